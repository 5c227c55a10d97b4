// Random trees of every shape and labeling against the oracles: small ones against brute force,
// medium ones against the linear oracle. Each suite has its own fixed seed; a failure names the
// seed and the case number, and the smallest failing file is printed whole.
#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <tuple>

#include "program.hpp"
#include "testkit.hpp"

namespace {

using treegen::Labeling;
using treegen::Shape;

// Runs `count` cases from `make`, checking each against `oracleFn`; stops after a few failures.
template <class Make, class Oracle>
void runCases(uint64_t seed, int count, Make make, Oracle oracleFn) {
    std::mt19937_64 rng(seed);
    int failures = 0;
    std::string smallest;
    for (int i = 0; i < count && failures < 5; ++i) {
        testkit::Generated g = make(rng);
        std::string text = treegen::format(g.c);
        auto r = testkit::printsExactly(text, testkit::expected(g.c, oracleFn(g.c)));
        if (!r) {
            ++failures;
            if (smallest.empty() || text.size() < smallest.size()) smallest = text;
        }
        EXPECT_TRUE(r) << "seed " << seed << " case " << i << ": " << g.what;
    }
    if (!smallest.empty()) ADD_FAILURE() << "smallest failing file:\n" << smallest;
}

// n from 1 to 60, the first few sizes several times as often: they hold most of the corners.
int smallSize(std::mt19937_64& rng) {
    return rng() % 4 == 0 ? 1 + static_cast<int>(rng() % 5) : 1 + static_cast<int>(rng() % 60);
}

// n from 100 to 20 times the program's small-component cutoff, spread evenly on a log scale:
// most of them are decomposed, the rest counted in one pass whole.
int mediumSize(std::mt19937_64& rng) {
    const double largest = 20.0 * program::limits.smallComponent;
    double x = std::uniform_real_distribution<double>(std::log(100.0), std::log(largest))(rng);
    return static_cast<int>(std::exp(x));
}

uint64_t seedOf(Shape s, Labeling l, uint64_t salt) {
    return salt * 1000 + static_cast<uint64_t>(s) * 10 + static_cast<uint64_t>(l);
}

class SmallTrees : public ::testing::TestWithParam<std::tuple<Shape, Labeling>> {};

TEST_P(SmallTrees, MatchBruteForce) {
    const Shape shape = std::get<0>(GetParam());
    const Labeling lab = std::get<1>(GetParam());
    runCases(
        seedOf(shape, lab, 1), testkit::scaled(100),
        [&](std::mt19937_64& rng) { return testkit::makeCase(shape, smallSize(rng), lab, rng); },
        oracle::bruteForce);
}

class MediumTrees : public ::testing::TestWithParam<std::tuple<Shape, Labeling>> {};

TEST_P(MediumTrees, MatchLinearOracle) {
    const Shape shape = std::get<0>(GetParam());
    const Labeling lab = std::get<1>(GetParam());
    runCases(
        seedOf(shape, lab, 2), testkit::scaled(8),
        [&](std::mt19937_64& rng) { return testkit::makeCase(shape, mediumSize(rng), lab, rng); },
        oracle::linear);
}

std::string paramName(const ::testing::TestParamInfo<std::tuple<Shape, Labeling>>& info) {
    std::string s = std::string(treegen::shapeName(std::get<0>(info.param))) + "_" +
                    treegen::labelingName(std::get<1>(info.param));
    for (char& ch : s)
        if (ch == '-') ch = '_';
    return s;
}

INSTANTIATE_TEST_SUITE_P(Shapes, SmallTrees,
                         ::testing::Combine(::testing::ValuesIn(treegen::allShapes()),
                                            ::testing::Values(Labeling::Ordered, Labeling::Shuffled,
                                                              Labeling::Random)),
                         paramName);

INSTANTIATE_TEST_SUITE_P(Shapes, MediumTrees,
                         ::testing::Combine(::testing::ValuesIn(treegen::allShapes()),
                                            ::testing::Values(Labeling::Ordered, Labeling::Random)),
                         paramName);

} // namespace
