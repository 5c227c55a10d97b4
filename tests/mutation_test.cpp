// Valid files damaged at random. Whatever the damage, a run must end in one of two ways: exit 0
// with one line holding a non-negative decimal number and nothing on stderr, or exit 1 with
// nothing on stdout and one "sqdist: " line on stderr. Which of the two, and the exact line,
// comes from inputcheck's reading of the damaged bytes: a file that is still valid must give
// the oracle's answer, any other the message for its first fault.
//
// Each damage family has its own fixed seed. A failure prints the seed, the case number, the
// damage done and the damaged file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "inputcheck.hpp"
#include "testkit.hpp"

namespace {

using Rng = std::mt19937_64;
using namespace std::string_literals;

size_t below(Rng& rng, size_t n) {
    return n == 0 ? 0 : static_cast<size_t>(rng() % n);
}

bool chance(Rng& rng, int percent) {
    return static_cast<int>(rng() % 100) < percent;
}

// A valid file, as tokens: mostly small trees (n up to 40, the first few sizes most often),
// sometimes a medium one, rarely one longer than the program's 64 KiB read buffer. A few carry
// text after the last id of Q, which damage earlier in the file may bring into play.
struct Source {
    std::vector<std::string> tokens;
    std::vector<int> ids; // the tree's node ids
    std::string what;
};

Source makeSource(Rng& rng) {
    int n = 0;
    const int pick = static_cast<int>(rng() % 100);
    if (pick < 25)
        n = 1 + static_cast<int>(rng() % 5);
    else if (pick < 92)
        n = 1 + static_cast<int>(rng() % 40);
    else if (pick < 99)
        n = static_cast<int>(std::exp(
            std::uniform_real_distribution<double>(std::log(100.0), std::log(3000.0))(rng)));
    else
        n = 6000 + static_cast<int>(rng() % 3000);
    const auto& shapes = treegen::allShapes();
    auto lab = static_cast<treegen::Labeling>(rng() % 3);
    testkit::Generated g = testkit::makeCase(shapes[below(rng, shapes.size())], n, lab, rng);
    Source s{testkit::tokens(g.c), g.ids, g.what};
    if (chance(rng, 15)) {
        static const char* const tails[] = {"7", "0", "1", "x", "100010", "-1", "2", "3.5"};
        for (size_t i = 0, count = 1 + below(rng, 4); i < count; ++i)
            s.tokens.push_back(tails[below(rng, std::size(tails))]);
        s.what += " +tail";
    }
    return s;
}

// ---------------------------------------------------------------------------------------------
// Damage to the tokens.

bool plainInt(const std::string& t, long long& v) {
    auto num = inputcheck::detail::number(t);
    v = num.value;
    return num.fits64;
}

// Adds `delta` to a count token that is still a plain number; returns false if it is not.
bool shiftCount(std::vector<std::string>& t, size_t at, long long delta) {
    long long v = 0;
    if (at >= t.size() || !plainInt(t[at], v) || v < -(1LL << 40) || v > (1LL << 40)) return false;
    t[at] = std::to_string(v + delta);
    return true;
}

std::string hugeDigits(Rng& rng) {
    std::string s(20 + below(rng, 60), '0');
    for (char& ch : s) ch = static_cast<char>('0' + rng() % 10);
    s[0] = static_cast<char>('1' + rng() % 9);
    return chance(rng, 30) ? "-" + s : s;
}

std::string extreme(Rng& rng) {
    static const char* const values[] = {"0",
                                         "-0",
                                         "-1",
                                         "1",
                                         "2",
                                         "100009",
                                         "100010",
                                         "-100009",
                                         "+100009",
                                         "2147483647",
                                         "2147483648",
                                         "-2147483648",
                                         "-2147483649",
                                         "4294967295",
                                         "4294967296",
                                         "9223372036854775807",
                                         "9223372036854775808",
                                         "-9223372036854775808",
                                         "-9223372036854775809",
                                         "18446744073709551615",
                                         "18446744073709551616",
                                         "000000000000000000000000000000000000100009",
                                         "-00000000000000000000000000000000000000001"};
    return chance(rng, 12) ? hugeDigits(rng) : values[below(rng, std::size(values))];
}

// A token index, the header's four a good part of the time: they steer the rest of the read.
size_t someToken(const std::vector<std::string>& t, Rng& rng) {
    return chance(rng, 35) ? below(rng, std::min<size_t>(4, t.size())) : below(rng, t.size());
}

// An id for a new edge or a set: in the tree, new to it, node 1, the ends of the range, or
// just outside it.
std::string someId(const Source& s, Rng& rng) {
    switch (rng() % 8) {
    case 0:
    case 1:
    case 2:
        return std::to_string(s.ids[below(rng, s.ids.size())]);
    case 3:
    case 4:
        return std::to_string(rng() % treegen::kMaxNodes);
    case 5:
        return "1";
    case 6:
        return rng() & 1 ? "0" : "100009";
    default:
        return rng() & 1 ? "-1" : "100010";
    }
}

using TokenDamage = std::function<std::string(std::vector<std::string>&, const Source&, Rng&)>;
using ByteDamage = std::function<std::string(std::string&, Rng&)>;

std::string dropTokens(std::vector<std::string>& t, const Source&, Rng& rng) {
    if (t.empty()) return "";
    size_t at = someToken(t, rng), count = 1 + below(rng, 3);
    count = std::min(count, t.size() - at);
    t.erase(t.begin() + static_cast<long>(at), t.begin() + static_cast<long>(at + count));
    return "drop " + std::to_string(count) + " at token " + std::to_string(at);
}

std::string duplicateToken(std::vector<std::string>& t, const Source&, Rng& rng) {
    if (t.empty()) return "";
    size_t at = someToken(t, rng);
    t.insert(t.begin() + static_cast<long>(at), t[at]);
    return "duplicate token " + std::to_string(at);
}

std::string swapTokens(std::vector<std::string>& t, const Source&, Rng& rng) {
    if (t.size() < 2) return "";
    size_t a = someToken(t, rng);
    size_t b = chance(rng, 50) ? (a + 1 < t.size() ? a + 1 : a - 1) : below(rng, t.size());
    std::swap(t[a], t[b]);
    return "swap tokens " + std::to_string(a) + " and " + std::to_string(b);
}

std::string extremeValue(std::vector<std::string>& t, const Source&, Rng& rng) {
    if (t.empty()) return "";
    size_t at = someToken(t, rng);
    t[at] = extreme(rng);
    return "token " + std::to_string(at) + " := " + t[at].substr(0, 24);
}

// The edges of the source sit at tokens 4, 5, 6, ... as long as the header is undamaged.
size_t edgeCount(const std::vector<std::string>& t) {
    long long n = 0;
    if (t.size() < 4 || !plainInt(t[0], n) || n < 2) return 0;
    return static_cast<size_t>(
        std::min<long long>(n - 1, static_cast<long long>(t.size() - 4) / 2));
}

std::string removeEdge(std::vector<std::string>& t, const Source&, Rng& rng) {
    size_t edges = edgeCount(t);
    if (edges == 0) return "";
    size_t j = below(rng, edges), at = 4 + 2 * j;
    t.erase(t.begin() + static_cast<long>(at), t.begin() + static_cast<long>(at + 2));
    bool recount = chance(rng, 60) && shiftCount(t, 0, -1);
    return "remove edge " + std::to_string(j + 1) + (recount ? ", n - 1" : "");
}

std::string addEdge(std::vector<std::string>& t, const Source& s, Rng& rng) {
    if (t.size() < 4) return "";
    std::string u =
        chance(rng, 80) ? std::to_string(s.ids[below(rng, s.ids.size())]) : someId(s, rng);
    std::string v = chance(rng, 10) ? u : someId(s, rng);
    size_t at = 4 + 2 * below(rng, edgeCount(t) + 1);
    t.insert(t.begin() + static_cast<long>(at), {u, v});
    bool recount = chance(rng, 75) && shiftCount(t, 0, +1);
    return "add edge " + u + " " + v + " at token " + std::to_string(at) +
           (recount ? ", n + 1" : "");
}

std::string reverseOrMoveEdge(std::vector<std::string>& t, const Source&, Rng& rng) {
    size_t edges = edgeCount(t);
    if (edges == 0) return "";
    size_t j = below(rng, edges), at = 4 + 2 * j;
    if (chance(rng, 50)) {
        std::swap(t[at], t[at + 1]);
        return "reverse edge " + std::to_string(j + 1);
    }
    size_t to = 4 + 2 * below(rng, edges);
    std::swap(t[at], t[to]), std::swap(t[at + 1], t[to + 1]);
    return "swap edges at tokens " + std::to_string(at) + " and " + std::to_string(to);
}

std::string shiftACount(std::vector<std::string>& t, const Source&, Rng& rng) {
    size_t at = below(rng, 3);
    static const long long deltas[] = {-2, -1, 1, 2, 1000};
    long long d = deltas[below(rng, std::size(deltas))];
    if (!shiftCount(t, at, d)) return "";
    return "count " + std::to_string(at) + " += " + std::to_string(d);
}

// Changes to the sets that keep the counts right: mostly still valid files.
std::string changeASet(std::vector<std::string>& t, const Source& s, Rng& rng) {
    long long n = 0, m = 0, k = 0;
    if (t.size() < 4 || !plainInt(t[0], n) || !plainInt(t[1], m) || !plainInt(t[2], k)) return "";
    const long long most = static_cast<long long>(t.size());
    if (n > most || m < 0 || m > most || k < 0 || k > most) return "";
    const size_t first = 4 + 2 * static_cast<size_t>(n > 1 ? n - 1 : 0);
    const size_t count = static_cast<size_t>(m + k);
    if (first + count > t.size()) return "";
    switch (rng() % 3) {
    case 0:
        if (count == 0) return "";
        {
            size_t at = first + below(rng, count);
            t[at] = someId(s, rng);
            return "set token " + std::to_string(at) + " := " + t[at];
        }
    case 1:
        if (m == 0) return "";
        t.erase(t.begin() + static_cast<long>(first + below(rng, static_cast<size_t>(m))));
        t[1] = std::to_string(m - 1);
        return "drop an id of P, m - 1";
    default: {
        std::string id = someId(s, rng);
        t.insert(t.begin() + static_cast<long>(first + count), id);
        t[2] = std::to_string(k + 1);
        return "add " + id + " to Q, k + 1";
    }
    }
}

// ---------------------------------------------------------------------------------------------
// Damage to the bytes.

std::string junk(Rng& rng) {
    static const std::string bytes = "axZe+-.,\"\\#"s + '\0' + "\x01\x7f\x80\xc3\xa9\xff";
    if (chance(rng, 8)) {
        std::string run(33 + below(rng, 50), 'j');
        for (char& ch : run) ch = bytes[below(rng, bytes.size())];
        return run;
    }
    std::string s;
    for (size_t i = 0, len = 1 + below(rng, 3); i < len; ++i) s += bytes[below(rng, bytes.size())];
    return s;
}

std::string insertJunk(std::string& text, Rng& rng) {
    size_t at = below(rng, text.size() + 1);
    std::string j = junk(rng);
    text.insert(at, j);
    return "insert \"" + testkit::excerpt(j, 20) + "\" at byte " + std::to_string(at);
}

std::string replaceByte(std::string& text, Rng& rng) {
    if (text.empty()) return "";
    size_t at = below(rng, text.size());
    text[at] = junk(rng)[0];
    return "replace byte " + std::to_string(at);
}

std::string splitOrJoin(std::string& text, Rng& rng) {
    if (text.empty()) return "";
    size_t at = below(rng, text.size());
    if (chance(rng, 50)) {
        text.insert(at, 1, " \t\n\r"[rng() % 4]);
        return "whitespace at byte " + std::to_string(at);
    }
    for (size_t i = at; i < text.size(); ++i)
        if (inputcheck::detail::isSpace(text[i])) {
            text.erase(i, 1);
            return "remove whitespace at byte " + std::to_string(i);
        }
    return "";
}

std::string cutShort(std::string& text, Rng& rng) {
    if (text.empty()) return "";
    size_t at = chance(rng, 20) ? text.size() - 1 - below(rng, std::min<size_t>(text.size(), 4))
                                : below(rng, text.size());
    text.resize(at);
    return "cut at byte " + std::to_string(at);
}

// The tokens written out with random whitespace: mostly spaces and line breaks, sometimes runs
// of every kind.
std::string render(const std::vector<std::string>& t, Rng& rng) {
    std::string s;
    for (size_t i = 0; i < t.size(); ++i) {
        if (i) {
            const int p = static_cast<int>(rng() % 100);
            s += p < 55 ? " " : p < 85 ? "\n" : testkit::randomSpace(rng);
        }
        s += t[i];
    }
    if (chance(rng, 70)) s += '\n';
    return s;
}

// ---------------------------------------------------------------------------------------------

struct Family {
    const char* name;
    uint64_t seed;
    std::vector<TokenDamage> tokenDamage;
    std::vector<ByteDamage> byteDamage;
    int mostDamages; // each file gets 1..mostDamages, drawn from both lists
};

void PrintTo(const Family& f, std::ostream* os) {
    *os << f.name;
}

const std::vector<TokenDamage> kAllTokenDamage = {dropTokens,   duplicateToken,    swapTokens,
                                                  extremeValue, removeEdge,        addEdge,
                                                  shiftACount,  reverseOrMoveEdge, changeASet};
const std::vector<ByteDamage> kAllByteDamage = {insertJunk, replaceByte, splitOrJoin, cutShort};

const Family kFamilies[] = {
    {"drop_duplicate_swap", 93001, {dropTokens, duplicateToken, swapTokens}, {}, 2},
    {"junk_bytes", 93002, {}, {insertJunk, replaceByte, splitOrJoin}, 2},
    {"cut_short", 93003, {}, {cutShort}, 1},
    {"extreme_numbers", 93004, {extremeValue}, {}, 2},
    {"edges_counts_and_sets",
     93005,
     {removeEdge, addEdge, reverseOrMoveEdge, shiftACount, changeASet},
     {},
     2},
    {"mixed", 93006, kAllTokenDamage, kAllByteDamage, 4},
};

// "" when the run ended in one of the two accepted ways, else what was wrong.
std::string shapeProblem(const runner::Result& r) {
    if (r.timedOut) return "no end within the time bound";
    if (!r.exited) return "ended by " + r.status();
    if (r.exitCode == 0) {
        if (!r.err.empty()) return "exit 0 with text on stderr";
        if (r.out.size() < 2 || r.out.back() != '\n' ||
            r.out.find_first_not_of("0123456789") != r.out.size() - 1)
            return "exit 0 without one line holding a decimal number";
        return "";
    }
    if (r.exitCode != 1) return r.status();
    if (!r.out.empty()) return "exit 1 with text on stdout";
    if (r.err.empty() || r.err.back() != '\n' ||
        std::count(r.err.begin(), r.err.end(), '\n') != 1 || r.err.rfind("sqdist: ", 0) != 0)
        return "exit 1 without exactly one \"sqdist: \" line on stderr";
    return "";
}

class Mutations : public ::testing::TestWithParam<Family> {};

TEST_P(Mutations, EndCleanlyAndAgreeWithTheIndependentReading) {
    const Family& f = GetParam();
    const double timeBound =
        testkit::build().sanitized ? 120 : 30; // only to turn a hang into a failure
    Rng rng(f.seed);
    const int cases = testkit::scaled(500);
    int valid = 0, invalid = 0, failures = 0;
    for (int i = 0; i < cases && failures < 5; ++i) {
        Source src = makeSource(rng);
        std::vector<std::string> t = src.tokens;
        std::vector<std::string> done;
        const int damages = 1 + static_cast<int>(below(rng, static_cast<size_t>(f.mostDamages)));
        // token damage first, on the token list; then the bytes of the written file
        std::vector<ByteDamage> bytePlan;
        for (int d = 0; d < damages; ++d) {
            const size_t choices = f.tokenDamage.size() + f.byteDamage.size();
            const size_t c = below(rng, choices);
            if (c < f.tokenDamage.size()) {
                if (std::string what = f.tokenDamage[c](t, src, rng); !what.empty())
                    done.push_back(what);
            } else {
                bytePlan.push_back(f.byteDamage[c - f.tokenDamage.size()]);
            }
        }
        std::string text = render(t, rng);
        for (const auto& damage : bytePlan)
            if (std::string what = damage(text, rng); !what.empty()) done.push_back(what);

        const inputcheck::Verdict v = inputcheck::check(text);
        ++(v.valid ? valid : invalid);
        const runner::Result r = testkit::run(text, 0, timeBound);
        const std::string shape = shapeProblem(r);
        const ::testing::AssertionResult ends = testkit::endsAs(r, testkit::expectedFor(v), text);
        if (shape.empty() && ends) continue;
        ++failures;
        std::string damage;
        for (const auto& d : done) damage += "\n  " + d;
        ADD_FAILURE() << f.name << " seed " << f.seed << " case " << i << ": " << src.what
                      << "\ndamage:" << damage << "\n"
                      << (shape.empty() ? "" : "outcome not accepted: " + shape + "\n")
                      << ends.message();
    }
    std::printf("[ mutated  ] %s: %d inputs, %d valid, %d invalid\n", f.name, valid + invalid,
                valid, invalid);
    // a family whose damage always (or never) leaves a valid file checks only half the contract
    EXPECT_GT(valid, 0) << f.name;
    EXPECT_GT(invalid, 0) << f.name;
    RecordProperty("inputs", valid + invalid);
    RecordProperty("valid", valid);
    RecordProperty("invalid", invalid);
}

INSTANTIATE_TEST_SUITE_P(Families, Mutations, ::testing::ValuesIn(kFamilies),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
