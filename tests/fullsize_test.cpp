// Trees of the full 100009 nodes (and a path on all 100010 ids) against the linear oracle. The
// path is where the sum is largest (n^2(n^2-1)/6 ~ 1.67e19, past 2^63) and the tree deepest, so
// it is run with many moduli and with a 512 KiB stack; every other shape gets full, partial and
// single-node sets.
#include <gtest/gtest.h>

#include <random>
#include <tuple>

#include "testkit.hpp"

namespace {

using testkit::Case;
using treegen::Labeling;
using treegen::Shape;
constexpr int kN = treegen::kMaxId; // 100009 nodes: every id but one

std::vector<int> shuffled(std::vector<int> v, std::mt19937_64& rng) {
    std::shuffle(v.begin(), v.end(), rng);
    return v;
}

void expectAnswer(const Case& c, oracle::u128 exact, const std::string& what, size_t stack = 0) {
    if (stack && !testkit::stackLimitHolds())
        GTEST_SKIP() << what << " mod=" << c.mod
                     << ": the run with a 512 KiB stack: " << testkit::kNoStackLimit;
    EXPECT_TRUE(testkit::printsExactly(treegen::format(c), testkit::expected(c, exact), stack))
        << what << " mod=" << c.mod << (stack ? " stack=512KiB" : "");
}

// ---------------------------------------------------------------------------------------------

enum class PathForm {
    Ascending,    // 1-2-...-100009, edges "i i+1" in increasing order
    Descending,   // the same path, edges "i+1 i" listed from the far end
    OneAtTheEnd,  // 2-3-...-100009-1: id 1 is the end the edges reach last
    RandomLabels, // random ids (0 and 100009 among them), edges shuffled and flipped
    EveryId,      // 0-1-2-...-100009: all 100010 ids, one node more than the other trees
};

struct PathCase {
    const char* name;
    PathForm form;
};

Case longPath(PathForm form, std::mt19937_64& rng) {
    Case c;
    std::vector<int> order; // the ids along the path
    switch (form) {
    case PathForm::Ascending:
    case PathForm::Descending:
        for (int i = 1; i <= kN; ++i) order.push_back(i);
        break;
    case PathForm::OneAtTheEnd:
        for (int i = 2; i <= kN; ++i) order.push_back(i);
        order.push_back(1);
        break;
    case PathForm::RandomLabels:
        order = treegen::randomIdsWithBothEnds(kN, static_cast<int>(rng() % kN), rng);
        break;
    case PathForm::EveryId:
        for (int i = 0; i <= treegen::kMaxId; ++i) order.push_back(i);
        break;
    }
    c.n = static_cast<int>(order.size());
    c.edges = treegen::path(c.n).edgesAs(order);
    if (form == PathForm::Descending) {
        std::reverse(c.edges.begin(), c.edges.end());
        for (auto& e : c.edges) std::swap(e.first, e.second);
    }
    if (form == PathForm::RandomLabels) treegen::scramble(c.edges, rng);
    c.P = order;
    c.Q = shuffled(order, rng);
    return c;
}

void PrintTo(const PathCase& p, std::ostream* os) {
    *os << p.name;
}

class LongPath : public ::testing::TestWithParam<PathCase> {};

TEST_P(LongPath, AllPairsUnderManyModuli) {
    std::mt19937_64 rng(4242 + static_cast<int>(GetParam().form));
    Case c = longPath(GetParam().form, rng);
    const oracle::u128 exact = oracle::linear(c);
    // Moduli around the limits of 64-bit arithmetic, and two that the exact sum is (or just
    // misses being) a multiple of, so that a remainder of 0 and |mod| - 1 style answers show up.
    const long long e2 = static_cast<long long>(exact / 2), e3 = static_cast<long long>(exact / 3);
    std::vector<long long> mods = {LLONG_MIN, 1518500250, LLONG_MAX, -LLONG_MAX, e2 + 1, -e3};
    if (GetParam().form == PathForm::Ascending) {
        for (long long m : {e2, e3 + 1, 1518500251LL, 3037000499LL, 3037000500LL, 4294967296LL,
                            -1000000007LL, 2LL, 1LL, (1LL << 62) + 1})
            mods.push_back(m);
    }
    for (long long m : mods) {
        c.mod = m;
        expectAnswer(c, exact, GetParam().name);
    }
    c.mod = LLONG_MIN;
    expectAnswer(c, exact, GetParam().name, testkit::kSmallStack);
}

TEST_P(LongPath, EndToEndAndOneToAll) {
    std::mt19937_64 rng(5151 + static_cast<int>(GetParam().form));
    Case c = longPath(GetParam().form, rng);
    std::vector<int> all = c.P;
    // from one end to the other: 100008^2
    c.P = {all.front()};
    c.Q = {all.back()};
    c.mod = LLONG_MAX;
    expectAnswer(c, oracle::linear(c), GetParam().name, testkit::kSmallStack);
    // the middle node to every node, and every node to one end, with a duplicate in each
    c.P = {all[all.size() / 2], all[all.size() / 2]};
    c.Q = all;
    c.Q.push_back(all[7]);
    c.mod = 1518500250;
    expectAnswer(c, oracle::linear(c), GetParam().name);
    std::swap(c.P, c.Q);
    c.Q = {all.back()};
    c.mod = -1518500251;
    expectAnswer(c, oracle::linear(c), GetParam().name, testkit::kSmallStack);
}

const PathCase kPaths[] = {
    {"ascending", PathForm::Ascending},        {"descending", PathForm::Descending},
    {"one_at_the_end", PathForm::OneAtTheEnd}, {"random_labels", PathForm::RandomLabels},
    {"every_id", PathForm::EveryId},
};

INSTANTIATE_TEST_SUITE_P(FullSize, LongPath, ::testing::ValuesIn(kPaths),
                         [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------

class FullSize : public ::testing::TestWithParam<std::tuple<Shape, Labeling>> {};

TEST_P(FullSize, MatchesLinearOracle) {
    const Shape shape = std::get<0>(GetParam());
    const Labeling lab = std::get<1>(GetParam());
    const uint64_t seed = 9000 + static_cast<uint64_t>(shape) * 10 + static_cast<uint64_t>(lab);
    std::mt19937_64 rng(seed);
    Case c;
    c.n = kN;
    const treegen::Tree tree = treegen::shaped(shape, kN, rng);
    std::vector<int> ids =
        lab == Labeling::Ordered
            ? treegen::orderedIds(kN)
            : treegen::randomIdsWithBothEnds(kN, static_cast<int>(rng() % kN), rng);
    c.edges = tree.edgesAs(ids);
    if (lab != Labeling::Ordered) treegen::scramble(c.edges, rng);
    const std::string what = std::string(treegen::shapeName(shape)) + " " +
                             treegen::labelingName(lab) + " seed=" + std::to_string(seed);
    const std::vector<int> outside = testkit::outsideIds(ids, 1, rng);

    // both sets every node
    c.P = ids;
    c.Q = shuffled(ids, rng);
    oracle::u128 exact = oracle::linear(c);
    for (long long m : {LLONG_MIN, testkit::randomMod(rng)}) {
        c.mod = m;
        expectAnswer(c, exact, what + " all-pairs");
    }

    // half and a third of the nodes, with repeats and the id that is not in the tree
    c.P = treegen::subset(ids, 0.5, rng);
    c.Q = treegen::subset(ids, 0.3, rng);
    for (int i = 0; i < 1000; ++i) c.Q.push_back(c.Q[rng() % c.Q.size()]);
    c.P.insert(c.P.end(), outside.begin(), outside.end());
    c.Q.insert(c.Q.end(), outside.begin(), outside.end());
    c.P = shuffled(c.P, rng);
    c.Q = shuffled(c.Q, rng);
    c.mod = std::uniform_int_distribution<long long>(1, 1518500250)(rng);
    expectAnswer(c, oracle::linear(c), what + " partial");

    // one node (id 1, then a random one) against every node
    c.P = {1};
    c.Q = ids;
    c.mod = testkit::randomMod(rng);
    expectAnswer(c, oracle::linear(c), what + " one-to-all");
    c.P = shuffled(ids, rng);
    c.Q = {ids[rng() % ids.size()]};
    c.mod = -static_cast<long long>((rng() >> 1) | 1);
    expectAnswer(c, oracle::linear(c), what + " all-to-one");
}

INSTANTIATE_TEST_SUITE_P(Shapes, FullSize,
                         ::testing::Combine(::testing::ValuesIn(treegen::allShapes()),
                                            ::testing::Values(Labeling::Ordered, Labeling::Random)),
                         [](const auto& info) {
                             std::string s =
                                 std::string(treegen::shapeName(std::get<0>(info.param))) + "_" +
                                 treegen::labelingName(std::get<1>(info.param));
                             for (char& ch : s)
                                 if (ch == '-') ch = '_';
                             return s;
                         });

} // namespace

namespace {

// A full-size file of some 5 MB in which every token may carry a sign or leading zeros and the
// separators are random runs of whitespace, and whose sets list every id several times: the
// reader crosses its buffer boundaries at every kind of place.
TEST(FullSizeFile, RespelledTokensAndRepeatedIds) {
    const uint64_t seed = 31337;
    std::mt19937_64 rng(seed);
    Case c;
    c.n = kN;
    const treegen::Tree tree = treegen::shaped(Shape::Uniform, kN, rng);
    std::vector<int> ids = treegen::randomIdsWithBothEnds(kN, static_cast<int>(rng() % kN), rng);
    c.edges = tree.edgesAs(ids);
    treegen::scramble(c.edges, rng);
    for (int i = 0; i < 3; ++i) c.P.insert(c.P.end(), ids.begin(), ids.end());
    for (int i = 0; i < 2; ++i) c.Q.insert(c.Q.end(), ids.begin(), ids.end());
    for (int id : testkit::outsideIds(ids, 1, rng)) c.P.push_back(id), c.Q.push_back(id);
    c.P = shuffled(c.P, rng);
    c.Q = shuffled(c.Q, rng);
    c.mod = LLONG_MIN;
    std::string text;
    for (const auto& tok : testkit::tokens(c)) {
        text += rng() % 2 ? testkit::respell(tok, rng) : tok;
        text += testkit::randomSpace(rng);
    }
    text += "the end";
    EXPECT_TRUE(testkit::printsExactly(text, testkit::expected(c, oracle::linear(c))))
        << "seed " << seed;
}

} // namespace
