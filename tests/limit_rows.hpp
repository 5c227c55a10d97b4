// The rows of the limits table (limits_test.cpp): for every constant of src/main.cpp that picks a
// code path or an integer width, files at the limit and one past it, shaped to reach the worst
// case that the constant guards. One row is one file. Row names say the constant, the side of its
// limit and the shape. Every limit comes from the program itself (program::limits, see
// program.hpp), so a retuned constant takes its rows along: a row at a limit stays at it, and a
// number in a row's name is the one the constant gives. operands_test.cpp answers them all in a
// few runs too, and the fuzz target takes them as seeds.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include "oracle.hpp"
#include "program.hpp"
#include "reading.hpp"
#include "testkit.hpp"
#include "treegen.hpp"

namespace limitrows {

using program::limits;
using testkit::Case;
using Rng = std::mt19937_64;

// ---------------------------------------------------------------------------------------------
// Trees: treegen's, grown on the nodes 0 .. size-1, each node after its parent; node 0 is the
// root of the shape.

using treegen::path;
using treegen::spider;
using treegen::Tree;

// Every rooted tree of `nodes` nodes, once each, from its level sequence (the depths in
// preorder): each one's successor keeps the prefix up to the last node p deeper than 1 and
// repeats from there the subtree that holds p's parent, T. Beyer and S. M. Hedetniemi's order.
inline std::vector<Tree> rootedTrees(int nodes) {
    std::vector<Tree> all;
    std::vector<int> level(nodes);
    for (int i = 0; i < nodes; ++i) level[i] = i;
    for (;;) {
        Tree t;
        std::vector<int> last(nodes, 0); // the last node seen at each depth
        for (int i = 1; i < nodes; ++i) last[level[i]] = t.add(last[level[i] - 1]);
        all.push_back(t);
        int p = nodes - 1;
        while (p > 0 && level[p] <= 1) --p;
        if (p == 0) return all;
        int q = p - 1;
        while (level[q] != level[p] - 1) --q;
        for (int i = p; i < nodes; ++i) level[i] = level[i - (p - q)];
    }
}

// The centroid walk from `entry`: towards the neighbour that holds more than half of the nodes,
// until none does; its steps and the node where it ends.
struct Walk {
    int steps, end;
    bool operator==(const Walk&) const = default;
};
inline Walk centroidWalk(const Tree& t, int entry) {
    const int n = t.size();
    const Tree::Adjacency adj = t.neighbours();
    const treegen::Rooting r = adj.fromRoot(entry);
    std::vector<int> below(n, 1);
    for (size_t i = r.order.size(); i-- > 1;) below[r.up[r.order[i]]] += below[r.order[i]];
    int steps = 0;
    for (int v = entry;; ++steps) {
        int next = -1;
        for (int w : adj[v])
            if (w != r.up[v] && below[w] > n / 2) next = w;
        if (next < 0) return {steps, v};
        v = next;
    }
}

// ---------------------------------------------------------------------------------------------
// Cases: a tree written with ids, `entry` being id 1.
//
// The program lays the whole tree out from wherever its peeling ends, which depends on the ids
// and on how its chains meet. From the first decomposition step on, though, a component is
// entered at the neighbour of the centroid just removed, whatever the layout's root. So a row
// that wants a shape's walks to start at a node of its choice hangs two copies of the shape from
// a hub, each joined to it at that node: neither copy holds more than half of the nodes, so the
// hub is the only centroid, and each copy is then a component entered there. (The copy that holds
// the layout's root, if one does, is laid out as the branch above the hub; the other as a
// subtree, as layOut orders its children.)
inline Tree hung(const Tree& shape, int entry) {
    Tree t;
    for (int copy = 0; copy < 2; ++copy) t.graft(0, shape.rerooted(entry));
    return t;
}

enum class Ids { Ordered, Random };
enum class Sets { AllInBoth, Random };

inline Case caseOf(const Tree& t, int entry, Ids ids, Sets sets, long long mod, Rng& rng) {
    const int n = t.size();
    std::vector<int> id;
    if (ids == Ids::Random) {
        id = treegen::randomIds(n, entry, rng);
    } else {
        id = treegen::orderedIds(n);
        std::swap(id[0], id[entry]);
    }
    Case c;
    c.n = n;
    c.edges = t.edgesAs(id);
    if (ids == Ids::Random) treegen::scramble(c.edges, rng);
    for (int v = 0; v < n; ++v) {
        if (sets == Sets::AllInBoth || rng() % 2) c.P.push_back(id[v]);
        if (sets == Sets::AllInBoth || rng() % 2) c.Q.push_back(id[v]);
    }
    c.mod = mod;
    return c;
}

// A small tree with random ids and random sets, for the rows about reading.
inline Case readerCase(int nodes, long long mod, uint64_t seed) {
    Rng rng(seed);
    Tree t;
    for (int v = 1; v < nodes; ++v) t.add(static_cast<int>(rng() % static_cast<uint64_t>(v)));
    return caseOf(t, static_cast<int>(rng() % static_cast<uint64_t>(nodes)), Ids::Random,
                  Sets::Random, mod, rng);
}

// The full path on the ids 1 .. M - 1, both sets every node: its sum, about 1.67e19, exceeds
// every modulus, so a modulus read wrongly shows in the remainder.
inline Case fullPath(long long mod) {
    Rng rng(1);
    return caseOf(path(limits.ids - 1), 0, Ids::Ordered, Sets::AllInBoth, mod, rng);
}

// Zeros between the sign (if any) and the digits, up to `digits` digits.
inline std::string padded(const std::string& token, size_t digits) {
    const size_t signs = token[0] == '-' || token[0] == '+' ? 1 : 0;
    const size_t have = token.size() - signs;
    if (have >= digits) return token;
    return token.substr(0, signs) + std::string(digits - have, '0') + token.substr(signs);
}

inline std::vector<std::string> paddedTokens(const Case& c, size_t digits) {
    std::vector<std::string> t = testkit::tokens(c);
    for (std::string& s : t) s = padded(s, digits);
    return t;
}

// Whitespace, then `token` starting at byte `at` of the file (or right away if the file is
// already that long).
inline void putAt(std::string& file, size_t at, const std::string& token) {
    static const char kFill[] = {' ', '\n', '\t', ' ', '\r', ' ', '\f', '\v'};
    if (!file.empty() || at > 0) file += ' ';
    while (file.size() < at) file += kFill[file.size() % 8];
    file += token;
}

// A prime, so no power of 2 is a multiple of it, of 18 digits.
inline constexpr long long kPrime18 = 999999999999999989;

constexpr unsigned long long pow10(size_t e) {
    return e == 0 ? 1 : 10 * pow10(e - 1);
}

// ---------------------------------------------------------------------------------------------
// The table.

enum class Want { Answer, Error };

struct Row {
    std::string name;
    Want want;
    std::function<std::string()> file; // built when the row runs, not when the table is listed
    // the ways the file reaches the program, each run in turn: a regular file and a pipe on
    // standard input unless the row is about one of them alone
    std::vector<reading::Reading> readings = reading::kFileAndPipe;
};

inline void PrintTo(const Row& r, std::ostream* os) {
    *os << r.name;
}

inline std::string written(const Case& c) {
    return treegen::format(c);
}

// The start of a row's name: the constant, the side of its limit, and where that side stands.
inline std::string sideName(const char* constant, const char* side, long long at) {
    return std::string(constant) + "_" + side + "_" + std::to_string(at) + "_";
}

// kSmallBranch: the largest b for which 1^2 + ... + b^2, the most that the squared depths of a
// branch of b nodes can sum to, stays below 2^32 (the program's static_asserts hold it there).
// The worst branch of b nodes is a path hanging from the centroid by its end, every node in both
// sets: a path of 2b + 1 nodes (entered at an end: one branch above the centroid, one below;
// entered in the middle: both below) and a spider of three legs of b, each hung from a hub. The
// moduli, 2^63 - 1 and an odd prime, do not divide 2^32, whose multiples a 32-bit sum loses.
inline void smallBranchRows(std::vector<Row>& rows) {
    const std::pair<const char*, long long> mods[] = {{"ModMax", LLONG_MAX},
                                                      {"ModPrime", kPrime18}};
    for (int b : {limits.smallBranch, limits.smallBranch + 1}) {
        const std::string side =
            sideName("SmallBranch", b == limits.smallBranch ? "AtLimit" : "PastLimit", b);
        for (auto [modName, mod] : mods) {
            auto add = [&, mod = mod, modName = modName](const std::string& shape, Tree t,
                                                         int entry) {
                rows.push_back({side + shape + "_" + modName, Want::Answer, [t, entry, mod] {
                                    Rng rng(7);
                                    return written(caseOf(hung(t, entry), 0, Ids::Ordered,
                                                          Sets::AllInBoth, mod, rng));
                                }});
            };
            add("PathFromEnd", path(2 * b + 1), 0);
            add("PathFromMiddle", path(2 * b + 1), b);
            add("SpiderFromCentre", spider(3, b), 0);
            add("SpiderFromLegEnd", spider(3, b), b);
        }
    }
}

// Trees of `nodes` nodes in shapes that take the one-pass count of a small component to its
// extremes: a path (the deepest nodes and the longest subtrees), a star (every subtree but the
// root's a single entry), a complete binary tree, a caterpillar, a broom, a spider, and random
// trees, bushy (each parent drawn from all earlier nodes) and deep (from the last three).
inline std::vector<Tree> smallShapes(int nodes, Rng& rng) {
    std::vector<Tree> all{path(nodes), spider(nodes - 1, 1)};
    Tree binary;
    for (int v = 1; v < nodes; ++v) binary.add((v - 1) / 2);
    all.push_back(binary);
    Tree caterpillar;
    for (int spine = 0; caterpillar.size() < nodes;) {
        caterpillar.add(spine);
        if (caterpillar.size() < nodes) spine = caterpillar.add(spine);
    }
    all.push_back(caterpillar);
    Tree broom;
    broom.addLeaves(broom.addPath(0, nodes / 2), nodes - 1 - nodes / 2);
    all.push_back(broom);
    Tree legs;
    while (legs.size() < nodes) legs.addPath(0, std::min(3, nodes - legs.size()));
    all.push_back(legs);
    for (int deep = 0; deep < 2; ++deep)
        for (int i = 0; i < 2; ++i) {
            Tree t;
            for (int v = 1; v < nodes; ++v) {
                const int choices = deep ? std::min(v, 3) : v;
                t.add(v - 1 - static_cast<int>(rng() % static_cast<uint64_t>(choices)));
            }
            all.push_back(t);
        }
    return all;
}

// kSmallComponent: components of up to that many nodes are counted in one pass, over prefix sums
// that take all kPrefixEntries entries for one at the limit; larger ones are decomposed. Each
// shape of kSmallComponent and of one more node hangs from a hub, as a branch below the centroid
// (entered at its root) and as the branch above one (each shape, entered at some of its nodes,
// leads to a centroid that holds as many leaves again); then paths and spiders whose branches
// have as many nodes, hung from a hub.
inline void smallComponentRows(std::vector<Row>& rows) {
    for (int s : {limits.smallComponent, limits.smallComponent + 1}) {
        const std::string side =
            sideName("SmallComponent", s == limits.smallComponent ? "AtLimit" : "PastLimit", s);
        auto belowHub = [s] {
            Rng rng(static_cast<uint64_t>(s));
            Tree t;
            for (const Tree& branch : smallShapes(s, rng)) t.graft(0, branch);
            return t;
        };
        // The parts from `first` to `last` - 1, a part being one shape entered at one of 8
        // nodes, of 2 s + 1 nodes: as many as fit the id range go to one file.
        constexpr int kEntries = 8;
        auto aboveCentroid = [s](size_t first, size_t last) {
            Rng rng(static_cast<uint64_t>(s));
            Tree t;
            const std::vector<Tree> shapes = smallShapes(s, rng);
            size_t at = 0; // the part's number
            for (size_t i = 0; i < shapes.size(); ++i)
                for (int entry : {0, 1, 2, s / 3, s / 2, s - 2, s - 1,
                                  static_cast<int>(rng() % static_cast<uint64_t>(s))}) {
                    // every shape's random entry is drawn, so that a part is the same in
                    // whichever file it lands
                    if (const size_t part = at++; part < first || part >= last) continue;
                    // entry joined to the hub, the branch's root to a centroid of s leaves: the
                    // branch with one more node, rerooted at entry
                    Tree part = shapes[i];
                    part.addLeaves(part.add(0), s);
                    t.graft(0, part.rerooted(entry));
                }
            return t;
        };
        auto add = [&](const std::string& shape, std::function<Tree()> make, int entry, Ids ids,
                       Sets sets) {
            rows.push_back({side + shape, Want::Answer, [make, entry, ids, sets, s] {
                                Rng rng(static_cast<uint64_t>(100 + s));
                                return written(caseOf(make(), entry, ids, sets, kPrime18, rng));
                            }});
        };
        add("BelowHub_AllInBoth", belowHub, 0, Ids::Ordered, Sets::AllInBoth);
        add("BelowHub_RandomSets", belowHub, 0, Ids::Random, Sets::Random);
        Rng countRng(0);
        const size_t partCount = kEntries * smallShapes(s, countRng).size();
        const size_t perFile = std::max<size_t>(1, static_cast<size_t>(limits.ids - 1) /
                                                       (2 * static_cast<size_t>(s) + 1));
        for (size_t first = 0; first < partCount; first += perFile) {
            const size_t last = std::min(partCount, first + perFile);
            const std::string which =
                perFile >= partCount
                    ? ""
                    : "Parts" + std::to_string(first) + "To" + std::to_string(last - 1) + "_";
            auto make = [aboveCentroid, first, last] { return aboveCentroid(first, last); };
            add("AboveCentroid_" + which + "AllInBoth", make, 0, Ids::Ordered, Sets::AllInBoth);
            add("AboveCentroid_" + which + "RandomSets", make, 0, Ids::Random, Sets::Random);
        }
        auto pathOfTwoBranches = [s] { return hung(path(2 * s + 1), 0); };
        auto spiderOfThree = [s] { return hung(spider(3, s), 0); };
        auto spiderFromLegEnd = [s] { return hung(spider(3, s), s); };
        add("PathFromEnd", pathOfTwoBranches, 0, Ids::Ordered, Sets::AllInBoth);
        add("SpiderFromCentre", spiderOfThree, 0, Ids::Random, Sets::Random);
        add("SpiderFromLegEnd", spiderFromLegEnd, 0, Ids::Ordered, Sets::AllInBoth);
    }
    // and every rooted shape of 2 to 10 nodes, each entered at its root from a hub
    for (Sets sets : {Sets::AllInBoth, Sets::Random})
        rows.push_back({std::string("SmallComponent_EveryRootedTreeOf2To10_") +
                            (sets == Sets::Random ? "RandomSets" : "AllInBoth"),
                        Want::Answer, [sets] {
                            Tree t;
                            for (int nodes = 2; nodes <= 10; ++nodes)
                                for (const Tree& part : rootedTrees(nodes)) t.graft(0, part);
                            Rng rng(10);
                            return written(caseOf(t, 0, Ids::Random, sets, kPrime18, rng));
                        }});
}

// kJump: the centroid walk jumps along a run of first children once it runs at least kJump
// steps, and doubles the jump while it stays on the run (so 2 kJump is the next bound). Paths,
// caterpillars (a leaf on every spine node; the spine child is laid out first) and brooms whose
// walk runs one step short of each bound, to it and one past it from the entry node, and a broom
// whose walk leaves the run for a heavier later child after that many steps. Only a component of
// more than kSmallComponent nodes is walked at all: so each tree takes that many leaves more
// where its walk ends, which leaves the walk as it was (every node on the way holds them too, and
// none of the end's neighbours holds more than half), and is hung from a hub at its entry node.
inline void jumpRows(std::vector<Row>& rows) {
    const int j = limits.jump;
    const std::pair<int, const char*> walks[] = {
        {j - 1, "BelowLimit"},      {j, "AtLimit"},
        {j + 1, "PastLimit"},       {2 * j - 1, "Doubled_BelowLimit"},
        {2 * j, "Doubled_AtLimit"}, {2 * j + 1, "Doubled_PastLimit"}};
    for (auto [steps, sideOf] : walks) {
        const std::string side = sideName("Jump", sideOf, steps);
        // `after`: the steps the family's walk takes after the run
        auto add = [&, steps = steps](const std::string& shape, int after,
                                      std::function<Tree(int)> grow) {
            rows.push_back({side + shape, Want::Answer, [grow, steps, after] {
                                // the smallest tree of the family whose walk has that many
                                // steps; each family's walk takes a step for every one or two
                                // units of its size
                                for (int size = 1; size <= 4 * (steps + after) + 16; ++size) {
                                    Tree t = grow(size);
                                    const Walk walk = centroidWalk(t, 0);
                                    if (walk.steps != steps + after) continue;
                                    t.addLeaves(walk.end, limits.smallComponent);
                                    if (!(centroidWalk(t, 0) == walk))
                                        throw std::logic_error("the leaves moved the walk");
                                    Rng rng(static_cast<uint64_t>(steps));
                                    return written(caseOf(hung(t, 0), 0, Ids::Random,
                                                          Sets::AllInBoth, kPrime18, rng));
                                }
                                throw std::logic_error("no tree of the family has that walk");
                            }});
        };
        add("Path", 0, [](int size) { return path(size); });
        add("Caterpillar", 0, [](int spine) {
            Tree t;
            for (int v = 0, at = 0; v < spine; ++v) {
                t.addLeaves(at, 1);
                if (v + 1 < spine) at = t.add(at);
            }
            return t;
        });
        add("Broom", 0, [](int handle) {
            Tree t;
            t.addLeaves(t.addPath(0, handle), handle + 4);
            return t;
        });
        add("RunThenHeavierLaterChild", 1, [](int handle) {
            // the end of the handle has a path of 5 nodes, peeled last and so laid out first,
            // and a heavier star
            Tree t;
            const int end = t.addPath(0, handle);
            t.addPath(end, 5);
            t.addLeaves(t.add(end), handle + 9);
            return t;
        });
    }
}

// kShortRun: a side run of at most kShortRun entries is copied as exactly kShortRun. Caterpillars
// whose spine nodes carry side subtrees (paths and stars) of one node fewer, as many and one more,
// hung from a hub at the spine's end (so the runs are the sides of the branch above the centroid,
// the component's span ending right after the root's side run; some twice kSmallComponent nodes, so
// that it is decomposed) and hung from a hub with 31 spines of lengths from just over
// kSmallComponent nodes' worth up (so that each is decomposed, and the deeper levels hold
// components of many lengths).
inline void shortRunRows(std::vector<Row>& rows) {
    auto caterpillar = [](Tree& t, int from, int spine, int side, bool star) {
        for (int v = 0, at = from; v < spine; ++v) {
            at = t.add(at);
            if (star)
                t.addLeaves(t.add(at), side - 1);
            else
                t.addPath(at, side);
        }
    };
    const int r = limits.shortRun, s = limits.smallComponent;
    for (int side : {r - 1, r, r + 1}) {
        const std::string name = sideName("ShortRun",
                                          side < r    ? "BelowLimit"
                                          : side == r ? "AtLimit"
                                                      : "PastLimit",
                                          side);
        for (bool star : {false, true}) {
            const std::string sides = star ? "StarSides_" : "PathSides_";
            rows.push_back({name + sides + "FromSpineEnd", Want::Answer, [=] {
                                Tree t;
                                caterpillar(t, 0, 2 * s / (side + 1), side, star);
                                Rng rng(static_cast<uint64_t>(side));
                                return written(caseOf(hung(t, 0), 0, Ids::Ordered, Sets::AllInBoth,
                                                      kPrime18, rng));
                            }});
            // up to 31 spines, as many as the id range holds (a spine node and its side take
            // side + 1 ids)
            const int shortest = s / (side + 1) + 1;
            int spines = 0;
            for (int64_t ids = 1; spines < 31; ++spines) {
                ids += int64_t{shortest + spines} * (side + 1);
                if (ids > limits.ids) break;
            }
            rows.push_back(
                {name + sides + std::to_string(spines) + "SpinesFromHub", Want::Answer, [=] {
                     Tree t;
                     for (int spine = shortest; spine < shortest + spines; ++spine)
                         caterpillar(t, 0, spine, side, star);
                     Rng rng(static_cast<uint64_t>(side + 10));
                     return written(caseOf(t, 0, Ids::Random, Sets::Random, 1000000007, rng));
                 }});
        }
    }
    // sides of 1 to kShortRun + 2 nodes in turn, then at random, on up to 41 spines from the
    // shortest whose nodes and sides (on the average (sides + 3) / 2 nodes a spine node) pass
    // kSmallComponent, as many as the id range holds
    const int sides = r + 2, shortest = 2 * s / (sides + 3) + 1;
    // Each spine's side lengths, for the spines that fit: a spine's sides are drawn before it is
    // known to fit, so that the count and the row draw alike.
    auto mixedSides = [=](Rng& rng) {
        std::vector<std::vector<int>> spines;
        int64_t ids = 1;
        for (int spine = shortest; spine <= shortest + 40; ++spine) {
            std::vector<int> side(static_cast<size_t>(spine));
            int64_t nodes = spine;
            for (int v = 0; v < spine; ++v)
                nodes += side[static_cast<size_t>(v)] =
                    spine % 2 ? 1 + v % sides
                              : 1 + static_cast<int>(rng() % static_cast<uint64_t>(sides));
            if (ids + nodes > limits.ids) break;
            ids += nodes;
            spines.push_back(std::move(side));
        }
        return spines;
    };
    Rng countRng(4);
    const int longest = shortest + static_cast<int>(mixedSides(countRng).size()) - 1;
    rows.push_back({"ShortRun_MixedSides_SpinesOf" + std::to_string(shortest) + "To" +
                        std::to_string(longest) + "FromHub",
                    Want::Answer, [=] {
                        Rng rng(4);
                        Tree t;
                        for (const std::vector<int>& side : mixedSides(rng))
                            for (int at = 0; int length : side) {
                                at = t.add(at);
                                t.addPath(at, length);
                            }
                        return written(caseOf(t, 0, Ids::Random, Sets::Random, kPrime18, rng));
                    }});
}

// A token as a row's name spells it: a sign as a word.
inline std::string signWords(const std::string& token) {
    if (token[0] == '-') return "Minus" + token.substr(1);
    if (token[0] == '+') return "Plus" + token.substr(1);
    return token;
}

// kMaxDigits: a number of up to kMaxDigits significant digits is exact in 64 bits and is checked
// against its field's range; one of more is out of every range. Moduli of kMaxDigits digits at
// the signed 64-bit limits, of as many digits beyond them and of one more; counts and ids of
// kMaxDigits and one more significant digits behind leading zeros; and files whose every token is
// zero-padded to kMaxDigits and one more digits, which leading zeros leave valid. (The program's
// static_asserts hold kMaxDigits at the digits of 2^63, so the tokens at those limits have
// kMaxDigits digits.)
inline void maxDigitsRows(std::vector<Row>& rows) {
    const int d = limits.maxDigits;
    const std::string at = sideName("MaxDigits", "AtLimit", d),
                      past = sideName("MaxDigits", "PastLimit", d + 1);
    const oracle::u128 twoTo64 = oracle::u128{1} << 64;
    const unsigned long long twoTo63 = static_cast<unsigned long long>(LLONG_MAX) + 1;
    const long long smallest = static_cast<long long>(pow10(static_cast<size_t>(d - 1)));
    const std::pair<std::string, long long> mods[] = {
        {at, LLONG_MAX},
        {at, LLONG_MIN},
        {at, smallest},
        {sideName("MaxDigits", "BelowLimit", d - 1), -(smallest - 1)}};
    for (const auto& [side, mod] : mods)
        rows.push_back({side + "Mod_" + signWords(std::to_string(mod)), Want::Answer,
                        [mod = mod] { return written(fullPath(mod)); }});
    // counts, modulus and ids spelled with kMaxDigits significant digits or more, out of their
    // range
    auto bad = [&](const std::string& side, const char* fieldName, size_t field,
                   const std::string& token) {
        rows.push_back({side + fieldName + "_" + signWords(token), Want::Error, [field, token] {
                            std::vector<std::string> t = testkit::tokens(readerCase(50, 7, 20));
                            t.at(field) = token;
                            return testkit::join(t, " ");
                        }});
    };
    const std::string one = "1" + std::string(static_cast<size_t>(d - 1), '0'); // 10^(d - 1)
    bad(at, "Mod", 3, std::string(static_cast<size_t>(d), '9'));
    bad(at, "Mod", 3, "+" + std::to_string(twoTo63));
    bad(at, "Mod", 3, "-" + std::to_string(twoTo63 + 1));
    bad(past, "Mod", 3, one + "0");
    bad(past, "Mod", 3, "-00" + one + "1");
    bad(past, "M", 1, oracle::toString(twoTo64));
    bad(at, "K", 2, "000" + one);
    bad(at, "Id", 4, padded(std::to_string(limits.ids), static_cast<size_t>(d)));      // one past
    bad(past, "Id", 5, oracle::toString(twoTo64 + static_cast<unsigned>(limits.ids))); // wraps to M
    for (int digits : {d, d + 1})
        rows.push_back({sideName("MaxDigits", digits == d ? "AtLimit" : "PastLimit", digits) +
                            "EveryTokenZeroPadded",
                        Want::Answer, [digits] {
                            return testkit::join(paddedTokens(readerCase(300, -987654321, 19),
                                                              static_cast<size_t>(digits)),
                                                 "\n");
                        }});
}

// kMaxToken: the fast reader takes tokens of up to kMaxToken bytes, sign and leading zeros
// included, and leaves longer ones to the careful reader, which reads them the same. Files whose
// every token is padded to kMaxToken and one more byte, every other one with a sign. (A token
// that the end of a chunk cuts is held to the same length: see the chunk rows.)
inline void maxTokenRows(std::vector<Row>& rows) {
    for (size_t bytes : {limits.maxToken, limits.maxToken + 1})
        rows.push_back({sideName("MaxToken", bytes == limits.maxToken ? "AtLimit" : "PastLimit",
                                 static_cast<long long>(bytes)) +
                            "EveryToken",
                        Want::Answer, [bytes] {
                            std::vector<std::string> t =
                                testkit::tokens(readerCase(120, -1518500251, bytes));
                            for (size_t i = 0; i < t.size(); ++i) {
                                if (i % 2 && t[i][0] != '-') t[i] = "+" + t[i];
                                t[i] = padded(t[i], bytes - (t[i][0] == '-' || t[i][0] == '+'));
                            }
                            return testkit::join(t, " ") + "\n";
                        }});
}

// kLoadBytes: a token of up to kLoadBytes digits in a block of only digits and whitespace is
// converted from one load of that many bytes; every other token takes the general way, which
// converts up to kLoadBytes digits from one load and up to twice as many from two, and longer ones
// digit by digit. Every token of a file padded to kLoadBytes, one more, twice kLoadBytes and one
// more digits, the modulus of as many digits, in blocks that are plain, that all hold a sign, and
// that now and then hold one. (A u64 holds the load, as the program's static_assert has it, so
// the moduli of up to 2 kLoadBytes + 1 digits fit in 64 bits.)
inline void loadBytesRows(std::vector<Row>& rows) {
    const auto l = static_cast<size_t>(limits.loadBytes);
    for (size_t digits : {l, l + 1, 2 * l, 2 * l + 1}) {
        const std::string side = sideName("LoadBytes", digits % l == 0 ? "AtLimit" : "PastLimit",
                                          static_cast<long long>(digits));
        const long long mod = static_cast<long long>(pow10(digits) / 9 * 8); // 88..8
        const std::pair<const char*, int> signs[] = {
            {"PlainBlocks", 0}, {"SignOnEveryToken", 1}, {"SignOnEveryFifthToken", 5}};
        for (auto [signName, every] : signs)
            rows.push_back({side + signName, Want::Answer, [=, every = every] {
                                Case c = readerCase(300, every ? -mod : mod, l + digits);
                                std::vector<std::string> t = paddedTokens(c, digits);
                                for (size_t i = 0; every && i < t.size(); i += every)
                                    if (t[i][0] != '-') t[i] = "+" + t[i];
                                return testkit::join(t, " ") + "\n";
                            }});
    }
}

// kLinkLag: the fast reader links an edge no sooner than kLinkLag edge ends after reading it,
// and the last ones once the edges are read. Trees of one edge, of one edge fewer than kLinkLag /
// 2, as many and one and two more, and of 6 kLinkLag + 4 (all of them linked once the edges are
// read: see endsRows for the loops that link them on the way).
inline void linkLagRows(std::vector<Row>& rows) {
    const int h = limits.linkLag / 2;
    for (int edges : {1, h - 1, h, h + 1, h + 2, 6 * limits.linkLag + 4}) {
        const std::string side = std::string("LinkLag_") + (edges < h    ? "BelowLimit_"
                                                            : edges == h ? "AtLimit_"
                                                                         : "PastLimit_");
        rows.push_back({side + std::to_string(edges) + "Edges", Want::Answer,
                        [edges] { return written(readerCase(edges + 1, 1000003, 300 + edges)); }});
    }
}

// kEnds: the fast reader's edge ids wait in an array of kEnds, and after a block that leaves fewer
// than kMostStarts of it free, a loop links the edges of all but the last kLinkLag ids, which move
// to the front; the rest are linked once the edges are read. Files whose tokens take eight bytes
// each (seven digits, zero padded, and a space) from a block's start on, so that every block hands
// on eight: edges whose ends fill the array to kEnds - kMostStarts and no further (no loop), one
// run of kMostStarts ends more (one loop, after the block that passes the limit), and many loops.
inline void endsRows(std::vector<Row>& rows) {
    const int most = static_cast<int>(limits.mostStarts);
    const int full = (limits.ends - most) / 2; // edges whose ends fill the array to the limit
    for (int edges : {full, full + most / 2, 6 * limits.ends}) {
        const std::string side = sideName("Ends", edges == full ? "AtLimit" : "PastLimit", edges);
        rows.push_back({side + "Edges", Want::Answer, [edges] {
                            const Case c = readerCase(edges + 1, 1000003, 700 + edges);
                            const std::vector<std::string> t = paddedTokens(c, 7);
                            std::string file;
                            for (size_t i = 0; i < t.size(); ++i) {
                                if (i == 4) // the edges start a block
                                    file.append(limits.block - file.size() % limits.block, ' ');
                                file += t[i] + " ";
                            }
                            return file;
                        }});
    }
}

// kLanes: once the peeling has at most kLanes nodes queued, it climbs that many chains side by
// side, a lane each, a lane ending where its chain meets a node with children still to come (the
// last chain to arrive climbs on) or the last two lanes meet, at the root. Trees of kLanes and of
// one more leaves, the first chains through the queue until one ends: spiders with legs of
// different lengths, node 1 at the centre and at a leg's end (a leaf, peeled like any other), and
// a spine of long paths with a leg from every joint.
inline void lanesRows(std::vector<Row>& rows) {
    for (int leaves : {limits.lanes, limits.lanes + 1}) {
        const std::string side =
            sideName("Lanes", leaves == limits.lanes ? "AtLimit" : "PastLimit", leaves);
        auto spiderLegs = [leaves] {
            Tree t;
            for (int leg = 0; leg < leaves; ++leg) t.addPath(0, 3000 + 17 * leg);
            return t;
        };
        auto legsFromSpine = [leaves] {
            Tree t;
            int joint = 0;
            for (int leg = 0; leg + 1 < leaves; ++leg) {
                joint = t.addPath(joint, 800 + 31 * leg);
                t.addPath(joint, 500 + 97 * leg);
            }
            t.addPath(joint, 700);
            return t;
        };
        auto add = [&](const std::string& shape, std::function<Tree()> make, bool atLegEnd) {
            rows.push_back({side + shape, Want::Answer, [make, atLegEnd, leaves] {
                                const Tree t = make();
                                Rng rng(static_cast<uint64_t>(leaves));
                                return written(caseOf(t, atLegEnd ? t.size() - 1 : 0, Ids::Random,
                                                      Sets::Random, kPrime18, rng));
                            }});
        };
        add("SpiderFromCentre", spiderLegs, false);
        add("SpiderFromLegEnd", spiderLegs, true);
        add("LegsFromSpine", legsFromSpine, false);
    }
}

// kBlock: the fast reader finds a block's token starts from its whitespace mask, and a token that
// runs past the block takes the general way. Every token of a file straddles a block boundary
// with `offset` of its bytes before it (0: it starts the block), offsets up to kLoadBytes, the
// digits of one load; the tokens are 1 to kLoadBytes + 10 digits long, every other one with a
// sign.
inline void blockRows(std::vector<Row>& rows) {
    const size_t block = limits.block;
    for (size_t offset = 0; offset <= static_cast<size_t>(limits.loadBytes); ++offset)
        rows.push_back({"Block_StraddledAt_" + std::to_string(offset), Want::Answer, [=] {
                            const Case c = readerCase(120, -1518500251, block + offset);
                            std::string file;
                            size_t i = 0;
                            for (std::string t : testkit::tokens(c)) {
                                t = padded(t, std::max(t.size(), offset + 1 + i % 10));
                                if (i++ % 2 && t[0] != '-') t = "+" + t;
                                size_t at = (file.size() + 1 + offset + block - 1) / block * block;
                                putAt(file, at - offset, t);
                            }
                            if (file.size() >= limits.chunk)
                                throw std::logic_error("past one chunk");
                            return file;
                        }});
}

// kMostStarts: while at least that many tokens of a run (the edges, set P, set Q) are still to
// take, the fast reader takes every token of a block without counting them against the run; a
// block of single-digit tokens, each after one space, holds that many. Files of such blocks whose
// run from P to Q, and from Q to tokens after the last id of Q (never read), changes inside a
// block where kMostStarts and one fewer tokens of P or Q are still to take: in the block where
// set P starts, and after two blocks of it. Each run's ids are one id repeated, another than the
// next run's, so that a token handed to the wrong run shows.
inline void mostStartsRows(std::vector<Row>& rows) {
    const int most = static_cast<int>(limits.mostStarts), block = static_cast<int>(limits.block);
    for (int left : {most, most - 1})
        for (int before : {0, 2 * most}) {
            const std::string name =
                sideName("MostStarts", left == most ? "AtLimit" : "PastLimit", left) +
                (before == 0 ? "InTheFirstBlock" : "AfterTwoBlocks");
            rows.push_back({name, Want::Answer, [=] {
                                Rng rng(static_cast<uint64_t>(left + before));
                                Tree t; // on the nodes 0 .. 9, so that every id is one digit
                                for (int v = 1; v < 10; ++v)
                                    t.add(static_cast<int>(rng() % static_cast<uint64_t>(v)));
                                const int inP = before + left, inQ = 2 * most;
                                std::string file = std::to_string(t.size()) + " " +
                                                   std::to_string(inP) + " " + std::to_string(inQ) +
                                                   " 1000003\n";
                                for (auto [u, v] : t.edges())
                                    file += std::to_string(u) + " " + std::to_string(v) + "\n";
                                // the ids start a block; each takes a digit and a space
                                file.append(static_cast<size_t>(block) -
                                                file.size() % static_cast<size_t>(block),
                                            ' ');
                                // P's ids 1, Q's 2, the tokens after them 3: a token
                                // handed to the wrong run changes a set
                                for (int i = 0; i < inP + inQ + 2 * most; ++i)
                                    file += i < inP ? "1 " : i < inP + inQ ? "2 " : "3 ";
                                return file + "\n";
                            }});
        }
}

// kChunk and kMaxToken: a token that the end of the fast reader's chunk cuts is carried to the
// next chunk when it has at most kMaxToken bytes there; a longer one sends the file to the careful
// reader, which reads chunks of the same size. An id of 2 kMaxToken bytes (leading zeros) cut with
// one byte fewer than kMaxToken, as many and one more before the boundary, one of exactly
// kMaxToken and one more bytes that ends there, and files of one byte fewer than kChunk, as many
// and one more whose last token, of 18 digits or of kMaxToken or one more bytes, ends the file.
inline void chunkRows(std::vector<Row>& rows) {
    const size_t chunk = limits.chunk, most = limits.maxToken, longer = 2 * most;
    auto cutAt = [=](size_t before, size_t length) {
        std::vector<std::string> t = testkit::tokens(readerCase(40, 1000003, chunk + before));
        std::string file;
        for (size_t i = 0; i < t.size(); ++i) {
            if (i == 6) {
                putAt(file, chunk - before, padded(t[i], length));
            } else {
                putAt(file, 0, t[i]);
            }
        }
        return file;
    };
    auto tokenSide = [](size_t bytes) {
        return sideName("MaxToken",
                        bytes < limits.maxToken    ? "BelowLimit"
                        : bytes == limits.maxToken ? "AtLimit"
                                                   : "PastLimit",
                        static_cast<long long>(bytes));
    };
    for (size_t before : {most - 1, most, most + 1})
        rows.push_back({tokenSide(before) + "OfA" + std::to_string(longer) + "ByteToken",
                        Want::Answer, [=] { return cutAt(before, longer); }});
    for (size_t whole : {most, most + 1})
        rows.push_back({tokenSide(whole) + "WholeTokenEndsAtTheBoundary", Want::Answer,
                        [=] { return cutAt(whole, whole); }});
    for (size_t bytes : {chunk - 1, chunk, chunk + 1})
        for (size_t last : {size_t{18}, most, most + 1}) {
            const std::string side = bytes < chunk    ? "Chunk_BelowLimit_"
                                     : bytes == chunk ? "Chunk_AtLimit_"
                                                      : "Chunk_PastLimit_";
            rows.push_back({side + "FileOf" + std::to_string(bytes) + "Bytes_LastTokenOf" +
                                std::to_string(last),
                            Want::Answer, [=] {
                                std::vector<std::string> t =
                                    testkit::tokens(readerCase(30, -99991, bytes + last));
                                std::string file = testkit::join(t, "\n");
                                file.resize(file.size() - t.back().size());
                                const std::string tail = padded(t.back(), last);
                                putAt(file, bytes - tail.size(), tail);
                                if (file.size() != bytes) throw std::logic_error("wrong size");
                                return file;
                            }});
        }
}

// Files of 1023, 1024, 1025 and 2049 tokens, the 1025th and the 2049th token starting a block or
// wherever they fall, where an earlier fast reader ended its batches of converted tokens: now
// rows of sections that end at a block boundary and in the middle of a block.
inline void batchRows(std::vector<Row>& rows) {
    auto withTokens = [](size_t count, bool aligned) {
        Case c = readerCase(50, 1000000007, count);
        Rng rng(count);
        const size_t sets = count - testkit::tokens(c).size() + c.P.size() + c.Q.size();
        std::vector<int> ids;
        for (auto [u, v] : c.edges) ids.push_back(u), ids.push_back(v);
        c.P.clear(), c.Q.clear();
        for (size_t i = 0; i < sets; ++i) (i % 3 ? c.P : c.Q).push_back(ids[rng() % ids.size()]);
        const std::vector<std::string> t = testkit::tokens(c);
        if (t.size() != count) throw std::logic_error("wrong token count");
        std::string file;
        for (size_t i = 0; i < t.size(); ++i)
            putAt(file,
                  aligned && i % 1024 == 0 && i > 0
                      ? (file.size() / limits.block + 1) * limits.block
                      : 0,
                  t[i]);
        return file + "\n";
    };
    // aligned: the 1025th and the 2049th token start a block, so a batch ends at exactly 1024
    const std::tuple<const char*, size_t, bool> counts[] = {
        {"Batch_BelowLimit_1023Tokens", 1023, true},
        {"Batch_AtLimit_1024Tokens", 1024, true},
        {"Batch_PastLimit_1025Tokens_1025thStartsABlock", 1025, true},
        {"Batch_PastLimit_1025Tokens_1025thInTheBatchsLastBlock", 1025, false},
        {"Batch_TwicePastLimit_2049Tokens_2049thStartsABlock", 2049, true},
        {"Batch_TwicePastLimit_2049Tokens_Unaligned", 2049, false}};
    for (auto [name, count, aligned] : counts)
        rows.push_back({name, Want::Answer, [=, count = count, aligned = aligned] {
                            return withTokens(count, aligned);
                        }});
}

// kShown: a message quotes at most kShown bytes of a bad token and marks a longer one with "...".
// Bad tokens of kShown and one more bytes cut by the careful reader's chunk boundary after 1,
// half of kShown, one fewer than kShown and kShown of their bytes, quoted (not a number) and as
// written (a number out of range).
inline void shownRows(std::vector<Row>& rows) {
    const std::string letters = "abcdefghijklmnopqrstuvwxyz0123456789";
    const size_t shown = limits.shown, chunk = limits.chunk;
    for (size_t length : {shown, shown + 1})
        for (size_t before : {size_t{1}, shown / 2, shown - 1, shown}) {
            const std::string side = sideName("Shown", length == shown ? "AtLimit" : "PastLimit",
                                              static_cast<long long>(length));
            const std::string cut = "_CutAfter" + std::to_string(before);
            std::string word;
            for (size_t i = 0; i < length; ++i) word += letters[i % letters.size()];
            rows.push_back({side + "Quoted" + cut, Want::Error, [=] {
                                std::string file = "2 1 1 5\n1 2\n1";
                                putAt(file, chunk - before, word);
                                return file + "\n2\n";
                            }});
            rows.push_back({side + "OutOfRange" + cut, Want::Error, [=] {
                                std::string file = "2 1 1 5\n1";
                                putAt(file, chunk - before, "1" + std::string(length - 1, '0'));
                                return file + "\n1\n2\n";
                            }});
        }
}

// kSparseEnds: with at most that many edge ends (kSparseEnds / 2 edges, rounded down) the peeling
// finds the first leaves among the edges' ends as read, with more in a scan of all ids. Trees of
// kSparseEnds / 2 and one more edges of several shapes, random ids in a scrambled order (so the
// two scans meet the leaves in different orders), read by the fast reader and, with a modulus of
// kMaxToken + 1 bytes, by the careful one; and forests of as many edges, which the peeling must
// find not to be one tree.
inline void sparseEndsRows(std::vector<Row>& rows) {
    auto star = [](int edges) {
        Tree t;
        t.addLeaves(0, edges);
        return t;
    };
    auto caterpillar = [](int edges) {
        Tree t; // a leaf on every spine node
        for (int at = 0; t.size() <= edges;) {
            t.add(at);
            if (t.size() <= edges) at = t.add(at);
        }
        return t;
    };
    auto randomTree = [](int edges) {
        Rng rng(static_cast<uint64_t>(edges));
        Tree t;
        for (int v = 1; v <= edges; ++v) t.add(static_cast<int>(rng() % static_cast<uint64_t>(v)));
        return t;
    };
    auto pathOf = [](int edges) { return path(edges + 1); };
    const std::pair<const char*, std::function<Tree(int)>> shapes[] = {
        {"RandomTree", randomTree}, {"Star", star}, {"Caterpillar", caterpillar}, {"Path", pathOf}};
    const int most = limits.sparseEnds / 2;
    for (int edges : {most, most + 1}) {
        const std::string side = std::string("SparseEnds_") +
                                 (edges == most ? "AtLimit_" : "PastLimit_") +
                                 std::to_string(edges) + "Edges_";
        for (const auto& [shape, grow] : shapes)
            for (long long mod : {kPrime18, LLONG_MAX})
                rows.push_back({side + shape + (mod == LLONG_MAX ? "_ReadCarefully" : ""),
                                Want::Answer, [grow = grow, edges, mod] {
                                    const Tree t = grow(edges);
                                    if (t.size() != edges + 1) throw std::logic_error("size");
                                    Rng rng(static_cast<uint64_t>(edges + mod % 7));
                                    std::vector<std::string> tokens = testkit::tokens(
                                        caseOf(t, static_cast<int>(rng() % 100), Ids::Random,
                                               Sets::Random, mod, rng));
                                    // a modulus too long for the fast reader
                                    if (mod == LLONG_MAX)
                                        tokens[3] = padded(tokens[3], limits.maxToken + 1);
                                    return testkit::join(tokens, "\n");
                                }});
        // half of the edges a path on the ids 1 .. half + 1, the others one from 2 (half + 1) on
        rows.push_back({side + "Forest", Want::Error, [edges] {
                            Rng rng(static_cast<uint64_t>(edges));
                            Case c;
                            c.n = edges + 1, c.mod = kPrime18;
                            const int half = edges / 2, second = 2 * (half + 1);
                            for (int v = 1; v <= half; ++v) c.edges.emplace_back(v, v + 1);
                            for (int v = second; c.edges.size() < static_cast<size_t>(edges); ++v)
                                c.edges.emplace_back(v, v + 1);
                            treegen::scramble(c.edges, rng);
                            c.P = {1, second}, c.Q = {half + 1};
                            return written(c);
                        }});
    }
}

// kPruneShare: with fewer set ids (repeats counted) than one in kPruneShare of the tree's nodes,
// the layout drops every subtree that holds no set node before the decomposition. Trees of 20001
// nodes, whose sets name the most ids that still drop subtrees and one more, so few of them that
// what is kept is still decomposed: the set nodes drawn among a random tree's nodes, among its
// leaves alone (every path to the root kept, the rest dropped around it), on a caterpillar's spine
// (every leaf dropped) and at the far ends of a broom's bristles (the handle and two long chains
// kept, every other bristle dropped), each id of P and Q drawn with repeats, and read by both
// readers; and files with no set id at all, which keep the root alone.
inline void pruneShareRows(std::vector<Row>& rows) {
    static constexpr int kNodes = 20001;
    const int most =
        static_cast<int>((kNodes - 1) / limits.pruneShare); // the most ids that drop subtrees
    auto randomTree = [] {
        Rng rng(static_cast<uint64_t>(kNodes));
        Tree t;
        for (int v = 1; v < kNodes; ++v) t.add(static_cast<int>(rng() % static_cast<uint64_t>(v)));
        return t;
    };
    auto caterpillar = [] {
        Tree t;
        for (int at = 0; t.size() < kNodes;) {
            t.add(at);
            if (t.size() < kNodes) at = t.add(at);
        }
        return t;
    };
    auto broom = [] { // a handle of a third of the nodes, the rest bristles of 50 nodes
        Tree t;
        const int end = t.addPath(0, kNodes / 3);
        while (t.size() < kNodes) t.addPath(end, std::min(50, kNodes - t.size()));
        return t;
    };
    // The nodes that the set ids are drawn from: any node, the leaves, the nodes of degree 2 or
    // more, or the handle's far end, the last bristle's end and a node deep in the one before.
    using Pick = std::function<std::vector<int>(const Tree&)>;
    auto degrees = [](const Tree& t) {
        std::vector<int> degree(t.size());
        for (auto [u, v] : t.edges()) ++degree[u], ++degree[v];
        return degree;
    };
    const Pick anyNode = [](const Tree& t) {
        std::vector<int> all(t.size());
        for (int v = 0; v < t.size(); ++v) all[v] = v;
        return all;
    };
    const Pick leaves = [degrees](const Tree& t) {
        std::vector<int> chosen, degree = degrees(t);
        for (int v = 1; v < t.size(); ++v)
            if (degree[v] == 1) chosen.push_back(v);
        return chosen;
    };
    const Pick spine = [degrees](const Tree& t) {
        std::vector<int> chosen, degree = degrees(t);
        for (int v = 0; v < t.size(); ++v)
            if (degree[v] > 1) chosen.push_back(v);
        return chosen;
    };
    const Pick bristleEnds = [](const Tree& t) {
        return std::vector<int>{0, t.size() - 1, t.size() - 51};
    };
    const std::tuple<const char*, std::function<Tree()>, Pick> shapes[] = {
        {"RandomTree", randomTree, anyNode},
        {"RandomTreeLeaves", randomTree, leaves},
        {"CaterpillarSpine", caterpillar, spine},
        {"BroomBristleEnds", broom, bristleEnds}};
    for (int ids : {most, most + 1}) {
        const std::string side = sideName("PruneShare", ids == most ? "AtLimit" : "PastLimit", ids);
        for (const auto& [shape, grow, pick] : shapes)
            for (long long mod : {kPrime18, LLONG_MAX})
                rows.push_back(
                    {side + shape + (mod == LLONG_MAX ? "_ReadCarefully" : ""), Want::Answer,
                     [grow = grow, pick = pick, ids, mod] {
                         const Tree t = grow();
                         if (t.size() != kNodes) throw std::logic_error("size");
                         Rng rng(static_cast<uint64_t>(ids + mod % 7));
                         Case c = caseOf(t, static_cast<int>(rng() % 100), Ids::Random,
                                         Sets::AllInBoth, mod, rng);
                         const std::vector<int> id = c.P, from = pick(t);
                         c.P.clear(), c.Q.clear();
                         const int inP = ids / 3;
                         for (int i = 0; i < ids; ++i)
                             (i < inP ? c.P : c.Q).push_back(id[from[rng() % from.size()]]);
                         std::vector<std::string> tokens = testkit::tokens(c);
                         // a modulus too long for the fast reader
                         if (mod == LLONG_MAX) tokens[3] = padded(tokens[3], limits.maxToken + 1);
                         return testkit::join(tokens, "\n");
                     }});
    }
    rows.push_back({"PruneShare_NoSetId_RandomTree", Want::Answer, [randomTree] {
                        Rng rng(3);
                        Case c =
                            caseOf(randomTree(), 0, Ids::Random, Sets::AllInBoth, kPrime18, rng);
                        c.P.clear(), c.Q.clear();
                        return written(c);
                    }});
}

// kKeepBytes: the most of a pipe or FIFO that the fast reader keeps, for the careful reader to
// read again. Through a pipe, a file whose last token ends at the limit is read by the fast
// reader whole (the check build fails the run otherwise), one whose last token ends one byte
// past it by the careful reader, from the kept bytes and then the rest of the stream: valid, and
// with a fault at its start (a cycle, which only the whole edge list shows) or at its end. The
// bytes between are a run of spaces in the set P's list.
inline void keepBytesRows(std::vector<Row>& rows) {
    const size_t most = static_cast<size_t>(limits.keepBytes);
    auto sized = [](size_t bytes, bool cycle, bool badLast) {
        const std::string head = cycle ? "5 5 5 1000003\n1 2\n2 3\n3 1\n4 5\n1 2 3 4 5\n1 2 3 4 "
                                       : "5 5 5 1000003\n1 2\n2 3\n3 4\n4 5\n1 2 3 4 5\n1 2 3 4 ";
        const std::string last = badLast ? "5x" : "5";
        return head + std::string(bytes - head.size() - last.size(), ' ') + last;
    };
    for (size_t bytes : {most, most + 1}) {
        const std::string side = sideName("KeepBytes", bytes == most ? "AtLimit" : "PastLimit",
                                          static_cast<long long>(bytes));
        rows.push_back({side + "Valid",
                        Want::Answer,
                        [=] { return sized(bytes, false, false); },
                        {reading::Reading::Stdin}});
        rows.push_back({side + "CycleFirst",
                        Want::Error,
                        [=] { return sized(bytes, true, false); },
                        {reading::Reading::Stdin}});
        rows.push_back({side + "BadLastToken",
                        Want::Error,
                        [=] { return sized(bytes, false, true); },
                        {reading::Reading::Stdin}});
    }
}

// Every spelling of a valid file that the format allows takes the fast reader (the check build,
// -DSQDIST_CHECK_FAST_PATH, fails a run that does not): a byte order mark, CRLF and every kind of
// whitespace, signs on every token, "-0", the count limits that a small file can have, files of
// no token at all, and a last token with no line end.
inline void tokenFormRows(std::vector<Row>& rows) {
    const Case base = readerCase(60, 1000003, 77);
    const std::vector<std::string> t = testkit::tokens(base);
    auto spelled = [&](const std::string& name, std::function<std::string()> file) {
        rows.push_back({"TokenForm_" + name, Want::Answer, std::move(file)});
    };
    spelled("ByteOrderMark", [t] { return "\xef\xbb\xbf" + testkit::join(t, "\n") + "\n"; });
    spelled("CrLf", [t] { return testkit::join(t, "\r\n") + "\r\n"; });
    spelled("EveryWhitespace", [t] {
        static const char* const kSeparators[] = {" ", "\t", "\n", "\v", "\f", "\r", " \t\r\n"};
        std::string file;
        for (size_t i = 0; i < t.size(); ++i) file += kSeparators[i % 7] + t[i];
        return file;
    });
    spelled("PlusOnEveryToken", [t] {
        std::vector<std::string> s = t;
        for (std::string& x : s)
            if (x[0] != '-') x = "+" + x;
        return testkit::join(s, " ");
    });
    spelled("ThirtyTwoBytesEach", [t] {
        std::vector<std::string> s = t;
        for (std::string& x : s) x = padded(x[0] == '-' ? x : "+" + x, 31); // sign and 31 digits
        return testkit::join(s, " ");
    });
    spelled("NoLineEndAtTheEnd", [t] { return testkit::join(t, " "); });
    spelled("MinusZeroIds", [] { return std::string("2 1 1 -1000\n-0 1\n-0\n+1\n"); });
    spelled("NodeCountInt32Min", [] { return std::string("-2147483648 1 1 7 1 1"); });
    spelled("NodeCountZero_ModZero",
            [] { return "0 1 2 0 1 1 " + std::to_string(limits.ids - 1); });
    spelled("Empty", [] { return std::string(); });
    spelled("Blank", [] { return std::string(" \t\r\n\v\f\n"); });
    spelled("ByteOrderMarkOnly", [] { return std::string("\xef\xbb\xbf"); });
    spelled("ByteOrderMarkThenBlank", [] { return std::string("\xef\xbb\xbf \n"); });
}

inline std::vector<Row> allRows() {
    std::vector<Row> rows;
    for (auto part :
         {smallBranchRows, smallComponentRows, jumpRows, shortRunRows, maxDigitsRows, maxTokenRows,
          loadBytesRows, linkLagRows, endsRows, lanesRows, blockRows, chunkRows, batchRows,
          shownRows, sparseEndsRows, pruneShareRows, mostStartsRows, tokenFormRows, keepBytesRows})
        part(rows);
    return rows;
}

} // namespace limitrows
