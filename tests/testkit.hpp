// What the test files share: where the program is, how to check one run of it (and the one
// report of a run that ended otherwise), and the random material (node sets, moduli, whole
// cases, token layouts) on top of treegen's trees.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "emulator.hpp"
#include "inputcheck.hpp"
#include "oracle.hpp"
#include "runner.hpp"
#include "treegen.hpp"

#ifndef SQDIST_BIN
#error "SQDIST_BIN must name the sqdist executable under test"
#endif

namespace testkit {

using treegen::Case;
using treegen::Edge;
using treegen::tokens;

// The program under test: the one built with these tests, unless SQDIST_TEST_BINARY names
// another (a build elsewhere, one for another machine, a deliberately broken copy to see that
// the tests notice). Absolute, since it runs in a directory of its own.
inline const std::string& binary() {
    static const std::string path = [] {
        const char* other = std::getenv("SQDIST_TEST_BINARY");
        return std::filesystem::absolute(other && *other ? other : SQDIST_BIN).string();
    }();
    return path;
}

// Whether a run can be given a small stack. RLIMIT_STACK reaches a native program; qemu-user
// gives its guest a stack of its own (8 MiB unless the limit is larger), so the limit is
// passed to it as "-s" as well; a Windows program's stack is the size its PE header asks for,
// and wine has no way to shrink it per run.
inline bool stackLimitHolds() {
    return !underWine();
}

inline constexpr const char* kNoStackLimit =
    "a Windows program's stack is the size its PE header asks for; RLIMIT_STACK does not reach "
    "it under wine";

// One run of the program under test, through the emulator if there is one. Under wine the C
// runtime writes stdout and stderr in text mode, each "\n" as "\r\n": there, and only there,
// each "\r\n" is taken back to the "\n" that was written. A "\r" before anything else stays.
inline runner::Result run(runner::Options o) {
    o.prefix = emulator();
    if (o.stackLimitBytes && !stackLimitHolds())
        throw std::logic_error(std::string("a stack limit cannot be applied here: ") +
                               kNoStackLimit);
    if (o.stackLimitBytes && emulatorKind() == Emulator::Qemu)
        o.prefix.insert(o.prefix.begin() + 1, {"-s", std::to_string(o.stackLimitBytes)});
    runner::Result r = runner::run(binary(), o);
    if (underWine())
        for (std::string* s : {&r.out, &r.err})
            for (size_t at = s->find("\r\n"); at != std::string::npos; at = s->find("\r\n", at))
                s->erase(at, 1);
    return r;
}

inline runner::Result run(const std::string& content, size_t stackLimit, double timeoutSeconds) {
    runner::Options o;
    o.content = content;
    o.stackLimitBytes = stackLimit;
    o.timeoutSeconds = timeoutSeconds;
    return run(o);
}

// Which build of the program is under test: the one this harness was built with (its build
// directory's options: the defines below), unless SQDIST_TEST_BUILD names the build that
// SQDIST_TEST_BINARY points to, as words among "sanitize", "portable" and "check" ("release" or
// nothing for the plain build). Every build of the program has the same constants (program.cpp),
// so one harness runs the suite on each: CI builds the harness once, not once per build.
struct Build {
    bool sanitized = false; // AddressSanitizer and UndefinedBehaviorSanitizer: several times slower
    bool portable = false;  // the program built from its standard fallbacks alone
    bool check = false;     // the program that fails a valid file the fast reader left
};

inline Build buildFromWords(const std::string& words) {
    Build b;
    for (const std::string& w : runner::words(words)) {
        if (w == "sanitize")
            b.sanitized = true;
        else if (w == "portable")
            b.portable = true;
        else if (w == "check")
            b.check = true;
        else if (w != "release")
            throw std::invalid_argument("SQDIST_TEST_BUILD: '" + w +
                                        "' is none of release, sanitize, portable, check");
    }
    return b;
}

inline const Build& build() {
    static const Build b = [] {
        if (const char* s = std::getenv("SQDIST_TEST_BUILD"); s && *s) return buildFromWords(s);
        Build compiled;
#ifdef SQDIST_TESTS_SANITIZED
        compiled.sanitized = true;
#endif
#ifdef SQDIST_TESTS_PORTABLE
        compiled.portable = true;
#endif
#ifdef SQDIST_TESTS_CHECK_FAST_PATH
        compiled.check = true;
#endif
        return compiled;
    }();
    return b;
}

// Random case counts: the sanitized program is several times slower, so it gets half of
// them. SQDIST_TEST_SCALE (a factor, e.g. 10 for a long soak) multiplies either.
inline int scaled(int count) {
    double f = build().sanitized ? 0.5 : 1.0;
    if (const char* s = std::getenv("SQDIST_TEST_SCALE")) f *= std::atof(s);
    return std::max(1, static_cast<int>(count * f));
}

// Generous: only there to turn a hang into a failure. SQDIST_TEST_TIMEOUT (seconds) overrides
// it, for runs on deliberately broken copies of the program, which may hang on many cases.
inline double timeoutSeconds() {
    if (const char* s = std::getenv("SQDIST_TEST_TIMEOUT"); s && std::atof(s) > 0)
        return std::atof(s);
    return build().sanitized ? 600 : 120;
}

inline constexpr size_t kSmallStack = 512 * 1024;

inline std::string excerpt(const std::string& s, size_t limit = 600) {
    std::string shown = s.size() <= limit ? s : s.substr(0, limit);
    std::string out;
    for (unsigned char ch : shown) {
        if (ch == '\n')
            out += "\\n\n";
        else if (ch == '\r')
            out += "\\r";
        else if (ch == '\t')
            out += "\\t";
        else if (ch == '\v')
            out += "\\v";
        else if (ch == '\f')
            out += "\\f";
        else if (ch < 32 || ch >= 127) {
            const char* hex = "0123456789abcdef";
            out += "\\x", out += hex[ch >> 4], out += hex[ch & 15];
        } else
            out += static_cast<char>(ch);
    }
    if (s.size() > limit) out += "... (" + std::to_string(s.size()) + " bytes in all)";
    return out;
}

// excerpt() of a long file, with the bytes around the position that a "sqdist: .2.in:L:C: ..."
// (or "sqdist: -:L:C: ...") message names, if it names one: a fault far into a file is rarely in
// its first lines.
inline std::string excerptNear(const std::string& s, const std::string& message) {
    const size_t head = 400;
    if (s.size() <= head + 200) return excerpt(s, head + 200);
    std::string out = excerpt(s, head);
    long long line = 0, column = 0;
    if (std::sscanf(message.c_str(), "sqdist: .2.in:%lld:%lld:", &line, &column) != 2 &&
        std::sscanf(message.c_str(), "sqdist: -:%lld:%lld:", &line, &column) != 2)
        return out;
    size_t at = 0;
    for (long long l = 1; l < line && at < s.size(); ++l) {
        at = s.find('\n', at);
        at = at == std::string::npos ? s.size() : at + 1;
    }
    at = std::min(s.size(), at + static_cast<size_t>(column > 0 ? column - 1 : 0));
    const size_t from = at > 120 ? at - 120 : 0;
    return out + "\n[bytes " + std::to_string(from) + ".. of " + std::to_string(s.size()) +
           ", line " + std::to_string(line) + " column " + std::to_string(column) + " at byte " +
           std::to_string(at) + "]\n" + excerpt(s.substr(from, 240), 240);
}

// The lines of a stream, the last marked if no newline ends it.
inline std::vector<std::string> lines(const std::string& s) {
    std::vector<std::string> out;
    for (size_t at = 0; at < s.size();) {
        const size_t end = s.find('\n', at);
        if (end == std::string::npos) {
            out.push_back(s.substr(at) + " [no newline]");
            break;
        }
        out.push_back(s.substr(at, end - at));
        at = end + 1;
    }
    return out;
}

// Line by line, so that a failure says which line is wrong (in a run on several files: which
// file's).
inline ::testing::AssertionResult sameLines(const char* stream, const std::string& got,
                                            const std::string& want) {
    const std::vector<std::string> g = lines(got), w = lines(want);
    ::testing::AssertionResult result = ::testing::AssertionSuccess();
    auto fault = [&] {
        if (result) result = ::testing::AssertionFailure() << stream << ":";
        return &result;
    };
    for (size_t i = 0; i < std::max(g.size(), w.size()); ++i) {
        const std::string gi = i < g.size() ? g[i] : "[none]";
        const std::string wi = i < w.size() ? w[i] : "[none]";
        if (gi != wi)
            *fault() << "\n  line " << i + 1 << ": got \"" << excerpt(gi, 300) << "\", expected \""
                     << excerpt(wi, 300) << "\"";
    }
    if (!result) *fault() << "\n  (" << g.size() << " lines, expected " << w.size() << ")";
    return result;
}

// How a run must end: its exit status, and all of stdout and all of stderr.
struct Outcome {
    int exitCode = 0;
    std::string out, err;
};

// An answer line on stdout alone, exit 0.
inline Outcome answered(const std::string& line) {
    return {0, line + "\n", ""};
}

// One line on stderr alone, exit 1.
inline Outcome failed(const std::string& line) {
    return {1, "", line + "\n"};
}

// Messages about ".2.in", the file read without an operand (the lines the independent reading
// and the tables give), as they read for a file named `name`.
inline std::string renamed(const std::string& messages, const std::string& name) {
    const std::string as = "sqdist: .2.in";
    std::string out;
    for (size_t at = 0; at < messages.size();) {
        const size_t end = std::min(messages.find('\n', at), messages.size() - 1) + 1;
        const std::string line = messages.substr(at, end - at);
        if (line.compare(0, as.size(), as) != 0 || line.size() == as.size() ||
            line[as.size()] != ':')
            throw std::logic_error("not a message about .2.in: " + line);
        out += "sqdist: " + name + line.substr(as.size());
        at = end;
    }
    return out;
}

namespace detail {

// The one report of a run that did not end as `want` says: both outcomes, the streams line by
// line where either holds several lines, and the input if there is one (near the position that
// the expected message names, or else the one the program named).
inline ::testing::AssertionResult endsAs(const runner::Result& r, const Outcome& want,
                                         const std::string* input) {
    if (r.exited && !r.timedOut && r.exitCode == want.exitCode && r.out == want.out &&
        r.err == want.err)
        return ::testing::AssertionSuccess();
    ::testing::AssertionResult report = ::testing::AssertionFailure();
    report << "expected exit " << want.exitCode << ", stdout \"" << excerpt(want.out, 200)
           << "\", stderr \"" << excerpt(want.err, 300) << "\"\n"
           << "got " << r.status() << " after " << r.seconds << " s\n"
           << "stdout: \"" << excerpt(r.out, 200) << "\"\n"
           << "stderr: \"" << excerpt(r.err, 400) << "\"\n";
    auto byLine = [&](const char* stream, const std::string& got, const std::string& wanted) {
        if (lines(got).size() < 2 && lines(wanted).size() < 2) return;
        if (const auto same = sameLines(stream, got, wanted); !same)
            report << same.message() << "\n";
    };
    byLine("stdout", r.out, want.out);
    byLine("stderr", r.err, want.err);
    if (input)
        report << "input (" << input->size() << " bytes):\n"
               << excerptNear(*input, want.err.empty() ? r.err : want.err);
    return report;
}

} // namespace detail

// A run that must end as `want` says, byte for byte: every check of a whole run goes through
// here, so that every failure reads the same.
inline ::testing::AssertionResult endsAs(const runner::Result& r, const Outcome& want) {
    return detail::endsAs(r, want, nullptr);
}

// The same, for a run on `input`, which the report shows.
inline ::testing::AssertionResult endsAs(const runner::Result& r, const Outcome& want,
                                         const std::string& input) {
    return detail::endsAs(r, want, &input);
}

// One run of the program on `content`: it must exit 0, print exactly `expected` and a newline,
// and write nothing to stderr.
inline ::testing::AssertionResult
printsExactly(const std::string& content, const std::string& expected, size_t stackLimit = 0) {
    return endsAs(run(content, stackLimit, timeoutSeconds()), answered(expected), content);
}

// ---------------------------------------------------------------------------------------------
// Node sets.

// `count` ids of 0..100009 that are not in `treeIds` (fewer if there are not that many).
inline std::vector<int> outsideIds(const std::vector<int>& treeIds, int count,
                                   std::mt19937_64& rng) {
    std::vector<int> sorted = treeIds;
    std::sort(sorted.begin(), sorted.end());
    auto inTree = [&](int id) { return std::binary_search(sorted.begin(), sorted.end(), id); };
    std::vector<int> out;
    if (sorted.size() * 2 < static_cast<size_t>(treegen::kMaxNodes)) {
        while (static_cast<int>(out.size()) < count) {
            // ids at the ends of the range are the likeliest to be mishandled: favour them
            int id = rng() % 4 == 0 ? (rng() & 1 ? 0 : treegen::kMaxId)
                                    : static_cast<int>(rng() % treegen::kMaxNodes);
            if (!inTree(id))
                out.push_back(id);
            else if (rng() % 4 == 0)
                break; // 0 and 100009 may both be in the tree
        }
    } else {
        std::vector<int> free;
        for (int id = 0; id <= treegen::kMaxId; ++id)
            if (!inTree(id)) free.push_back(id);
        for (int i = 0; i < count && !free.empty(); ++i) out.push_back(free[rng() % free.size()]);
    }
    return out;
}

// A random set over the tree's ids: empty, one id, sparse, half, or all of them; sometimes with
// repeated ids and ids that are not in the tree, in tree order or shuffled.
inline std::vector<int> randomSet(const std::vector<int>& treeIds, std::mt19937_64& rng) {
    std::vector<int> s;
    switch (rng() % 6) {
    case 0:
        break;
    case 1:
        s.push_back(treeIds[rng() % treeIds.size()]);
        break;
    case 2:
        s = treegen::subset(treeIds, 0.05, rng);
        break;
    case 3:
        s = treegen::subset(treeIds, 0.5, rng);
        break;
    default:
        s = treeIds;
        break;
    }
    if (!s.empty() && rng() % 3 == 0) {
        size_t extra = 1 + rng() % (s.size() / 2 + 1);
        for (size_t i = 0; i < extra; ++i) s.push_back(s[rng() % s.size()]);
    }
    if (rng() % 3 == 0)
        for (int id : outsideIds(treeIds, 1 + static_cast<int>(rng() % 3), rng)) s.push_back(id);
    if (rng() & 1) std::shuffle(s.begin(), s.end(), rng);
    return s;
}

// ---------------------------------------------------------------------------------------------
// Moduli. 1518500250 is the largest modulus for which two residues' product plus another fits
// a signed 64-bit value; past it a program needs wider arithmetic, up to |INT64_MIN| = 2^63.

inline long long randomMod(std::mt19937_64& rng) {
    auto uniform = [&](long long lo, long long hi) {
        return std::uniform_int_distribution<long long>(lo, hi)(rng);
    };
    static const long long edges[] = {1,
                                      2,
                                      3,
                                      1518500249,
                                      1518500250,
                                      1518500251,
                                      2147483647,
                                      2147483648LL,
                                      4294967295LL,
                                      4294967296LL,
                                      4294967297LL,
                                      3037000499LL,
                                      3037000500LL,
                                      1LL << 62,
                                      (1LL << 62) + 1,
                                      LLONG_MAX - 1,
                                      LLONG_MAX};
    long long m = 1;
    switch (rng() % 8) {
    case 0:
        m = uniform(1, 30);
        break;
    case 1:
    case 2:
        m = uniform(1, 1518500250);
        break;
    case 3:
        m = uniform(1518500251LL, LLONG_MAX);
        break;
    case 4:
        m = edges[rng() % std::size(edges)];
        break;
    case 5:
        m = uniform(1, 1000000);
        break;
    case 6:
        return LLONG_MIN;
    case 7:
        m = uniform(1, LLONG_MAX);
        break;
    }
    return rng() % 3 == 0 ? -m : m;
}

// ---------------------------------------------------------------------------------------------
// Whole cases.

struct Generated {
    Case c;
    std::vector<int> ids; // the tree's node ids
    std::string what;     // shape, size and labeling, for failure messages
};

inline Generated makeCase(treegen::Shape shape, int n, treegen::Labeling lab,
                          std::mt19937_64& rng) {
    Generated g;
    const treegen::Tree tree = treegen::shaped(shape, n, rng);
    g.ids = treegen::labels(lab, n, rng);
    g.c.edges = tree.edgesAs(g.ids);
    bool scrambled = rng() % 4 != 0;
    if (scrambled) treegen::scramble(g.c.edges, rng);
    g.c.n = n <= 1 && rng() % 2 ? 0 : n; // a lone node may be announced as n = 0 or 1
    g.c.P = randomSet(g.ids, rng);
    g.c.Q = randomSet(g.ids, rng);
    g.c.mod = randomMod(rng);
    g.what = std::string(treegen::shapeName(shape)) + " n=" + std::to_string(n) +
             " labels=" + treegen::labelingName(lab) + (scrambled ? " scrambled" : "") +
             " |P|=" + std::to_string(g.c.P.size()) + " |Q|=" + std::to_string(g.c.Q.size()) +
             " mod=" + std::to_string(g.c.mod);
    return g;
}

inline std::string expected(const Case& c, oracle::u128 exact) {
    return std::to_string(oracle::reduce(exact, c.mod));
}

// The exact sum: pair by pair on small trees, by rerooting on large ones.
inline oracle::u128 exactSum(const Case& c) {
    return c.edges.size() < 2000 ? oracle::bruteForce(c) : oracle::linear(c);
}

// How a run on a file must end, by the independent reading of its bytes: the oracles' answer for
// a valid file, the message for its first fault for any other.
inline Outcome expectedFor(const inputcheck::Verdict& v) {
    return v.valid ? answered(expected(v.c, exactSum(v.c))) : failed(v.message);
}

// ---------------------------------------------------------------------------------------------
// Tokens and layouts (the tokens themselves are treegen's, in the order the format gives them).

// The same value written differently: a "+" sign, leading zeros, "-0" for zero.
inline std::string respell(const std::string& tok, std::mt19937_64& rng) {
    bool negative = tok[0] == '-';
    std::string digits = negative ? tok.substr(1) : tok;
    std::string zeros(rng() % 4 == 0 ? rng() % 25 : rng() % 3, '0');
    std::string sign = negative ? "-" : "";
    if (!negative && rng() % 3 == 0) sign = digits == "0" && rng() % 2 ? "-" : "+";
    return sign + zeros + digits;
}

inline std::string randomSpace(std::mt19937_64& rng) {
    static const char ws[] = {' ', '\t', '\n', '\v', '\f', '\r'};
    std::string s;
    int len = 1 + static_cast<int>(rng() % (rng() % 4 == 0 ? 6 : 2));
    for (int i = 0; i < len; ++i) s += ws[rng() % 6];
    return s;
}

inline std::string join(const std::vector<std::string>& toks, const std::string& sep) {
    std::string s;
    for (size_t i = 0; i < toks.size(); ++i) {
        if (i) s += sep;
        s += toks[i];
    }
    return s;
}

} // namespace testkit
