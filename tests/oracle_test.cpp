// The two oracles against the hand-worked answers, against each other on many small trees, and
// against closed forms on full-size trees (where only the linear one is fast enough).
#include <gtest/gtest.h>

#include <random>

#include "handworked.hpp"
#include "inputcheck.hpp"
#include "oracle.hpp"
#include "testkit.hpp"

namespace {

using oracle::u128;
using testkit::Case;

TEST(Oracle, MatchesHandWorkedExamples) {
    for (const auto& ex : handworked::all()) {
        SCOPED_TRACE(ex.name);
        const inputcheck::Verdict v = inputcheck::check(ex.input);
        ASSERT_TRUE(v.valid) << v.message;
        const Case& c = v.c;
        EXPECT_EQ(testkit::expected(c, oracle::linear(c)), ex.output);
        // one breadth-first search per node of P: skip only the all-pairs full-size path
        if (c.P.size() < 1000) {
            EXPECT_EQ(testkit::expected(c, oracle::bruteForce(c)), ex.output);
        }
    }
}

TEST(Oracle, BruteForceAndLinearAgreeOnRandomTrees) {
    std::mt19937_64 rng(20240611);
    const auto& shapes = treegen::allShapes();
    const treegen::Labeling labelings[] = {treegen::Labeling::Ordered, treegen::Labeling::Shuffled,
                                           treegen::Labeling::Random};
    for (int i = 0; i < 6000; ++i) {
        int n = i < 5000 ? 1 + static_cast<int>(rng() % 80) : 80 + static_cast<int>(rng() % 400);
        auto g = testkit::makeCase(shapes[rng() % shapes.size()], n, labelings[rng() % 3], rng);
        u128 a = oracle::bruteForce(g.c), b = oracle::linear(g.c);
        ASSERT_EQ(oracle::toString(a), oracle::toString(b)) << "case " << i << ": " << g.what;
    }
}

// Sums known in closed form, up to the full 100009 nodes where the sum passes 2^63.
TEST(Oracle, MatchesClosedFormsUpToFullSize) {
    for (u128 n : {u128{2}, u128{3}, u128{10}, u128{317}, u128{100009}}) {
        SCOPED_TRACE("n=" + oracle::toString(n));
        const int nodes = static_cast<int>(n);
        const std::vector<int> all = treegen::orderedIds(nodes);
        treegen::Tree centre;
        centre.addLeaves(0, nodes - 1);
        Case path, star;
        path.edges = treegen::path(nodes).edgesAs(all);
        star.edges = centre.edgesAs(all);
        path.P = path.Q = star.P = star.Q = all;

        // ordered pairs on a path: sum over i, j of (i-j)^2 = n^2 (n^2 - 1) / 6
        EXPECT_EQ(oracle::toString(oracle::linear(path)),
                  oracle::toString(n * n * (n * n - 1) / 6));
        // star with L leaves: L(L-1) leaf pairs at distance 2, 2L centre-leaf pairs at 1
        u128 L = n - 1;
        EXPECT_EQ(oracle::toString(oracle::linear(star)),
                  oracle::toString(4 * L * (L - 1) + 2 * L));
        // from one end of the path to every node: 0^2 + ... + (n-1)^2
        path.P = {1};
        EXPECT_EQ(oracle::toString(oracle::linear(path)),
                  oracle::toString((n - 1) * n * (2 * n - 1) / 6));
        EXPECT_EQ(oracle::toString(oracle::bruteForce(path)),
                  oracle::toString(oracle::linear(path)));
    }
}

TEST(Oracle, ReducesByTheMagnitudeOfTheModulus) {
    const u128 big = (u128{1} << 64) - 5; // past the signed and near the unsigned 64-bit limit
    EXPECT_EQ(oracle::reduce(big, LLONG_MIN), (uint64_t{1} << 63) - 5);
    EXPECT_EQ(oracle::reduce(big, LLONG_MAX), (uint64_t{1} << 63) - 4);
    EXPECT_EQ(oracle::reduce(big, -LLONG_MAX), (uint64_t{1} << 63) - 4);
    EXPECT_EQ(oracle::reduce(100, -7), 2u);
    EXPECT_EQ(oracle::reduce(0, 0), 0u);
}

} // namespace
