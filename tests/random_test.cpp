// Random trees of every shape and labeling against the oracles: small ones against brute force,
// medium ones against the linear oracle. Each size class, shape and labeling has its own fixed
// seed; a failure names the seed and the case number, and the smallest failing file is printed
// whole.
#include <gtest/gtest.h>

#include <cmath>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "program.hpp"
#include "testkit.hpp"

namespace {

using treegen::Labeling;
using treegen::Shape;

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

// A size class: how large its trees are, how many cases each shape and labeling gets, the
// labelings, and the oracle that checks them. Brute force takes O(|P| n): the small trees alone
// have it.
struct Sizes {
    const char* name;
    uint64_t salt; // tells the classes' seeds apart (seedOf)
    int count;     // cases per shape and labeling, before testkit::scaled
    int (*size)(std::mt19937_64&);
    oracle::u128 (*oracleFn)(const treegen::Case&);
    std::vector<Labeling> labelings;
};

const std::vector<Labeling> kEveryLabeling = {Labeling::Ordered, Labeling::Shuffled,
                                              Labeling::Random};

const Sizes kSizes[] = {
    {"small", 1, 100, smallSize, oracle::bruteForce, kEveryLabeling},
    {"medium", 2, 8, mediumSize, oracle::linear, {Labeling::Ordered, Labeling::Random}},
};

struct Trees {
    const Sizes* sizes;
    Shape shape;
    Labeling lab;
};

void PrintTo(const Trees& t, std::ostream* os) {
    *os << t.sizes->name << ' ' << treegen::shapeName(t.shape) << ' '
        << treegen::labelingName(t.lab);
}

// Every size class with every shape and each of its labelings.
std::vector<Trees> allTrees() {
    std::vector<Trees> all;
    for (const Sizes& s : kSizes)
        for (Shape shape : treegen::allShapes())
            for (Labeling lab : s.labelings) all.push_back({&s, shape, lab});
    return all;
}

uint64_t seedOf(Shape s, Labeling l, uint64_t salt) {
    return salt * 1000 + static_cast<uint64_t>(s) * 10 + static_cast<uint64_t>(l);
}

class RandomTrees : public ::testing::TestWithParam<Trees> {};

// Runs the class's cases for one shape and labeling; stops after a few failures.
TEST_P(RandomTrees, MatchTheOracle) {
    const Trees& t = GetParam();
    const Sizes& sizes = *t.sizes;
    const uint64_t seed = seedOf(t.shape, t.lab, sizes.salt);
    const int count = testkit::scaled(sizes.count);
    std::mt19937_64 rng(seed);
    int failures = 0;
    std::string smallest;
    for (int i = 0; i < count && failures < 5; ++i) {
        testkit::Generated g = testkit::makeCase(t.shape, sizes.size(rng), t.lab, rng);
        std::string text = treegen::format(g.c);
        auto r = testkit::printsExactly(text, testkit::expected(g.c, sizes.oracleFn(g.c)));
        if (!r) {
            ++failures;
            if (smallest.empty() || text.size() < smallest.size()) smallest = text;
        }
        EXPECT_TRUE(r) << "seed " << seed << " case " << i << ": " << g.what;
    }
    if (!smallest.empty()) ADD_FAILURE() << "smallest failing file:\n" << smallest;
}

// small_path_ordered, medium_deep_random, ...
std::string paramName(const ::testing::TestParamInfo<Trees>& info) {
    std::string s = std::string(info.param.sizes->name) + "_" +
                    treegen::shapeName(info.param.shape) + "_" +
                    treegen::labelingName(info.param.lab);
    for (char& ch : s)
        if (ch == '-') ch = '_';
    return s;
}

INSTANTIATE_TEST_SUITE_P(Shapes, RandomTrees, ::testing::ValuesIn(allTrees()), paramName);

} // namespace
