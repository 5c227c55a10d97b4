// Hand-worked files, then one small tree written in every layout the reader has to accept:
// any mix of whitespace, signs, leading zeros, and anything at all after the last id of Q.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <random>

#include "handworked.hpp"
#include "program.hpp"
#include "testkit.hpp"

namespace {

using testkit::Case;
using testkit::printsExactly;
using namespace std::string_literals;

class HandWorked : public ::testing::TestWithParam<handworked::Example> {};

TEST_P(HandWorked, PrintsTheWorkedAnswer) {
    EXPECT_TRUE(printsExactly(GetParam().input, GetParam().output));
}

INSTANTIATE_TEST_SUITE_P(Files, HandWorked, ::testing::ValuesIn(handworked::all()),
                         [](const auto& info) { return info.param.name; });

// A tree without edges: the answer is 0 whatever the sets and the modulus, 0 included.
TEST(LoneNode, PrintsZero) {
    const char* files[] = {
        " ",
        "\n",
        " \t\v\f\r\n ",
        "\r\n\r\n",
        "1 0 0 5",
        "0 1 1 7 1 1",
        "1 1 1 0 1 1",
        "0 0 0 0",
        "1 0 0 -0",
        "1 3 2 -9223372036854775808 1 0 100009 1 1",
        "1 2 2 9223372036854775807 2 100009 0 5",
        "-0 1 1 +3 +1 -0",
    };
    for (const char* f : files) EXPECT_TRUE(printsExactly(f, "0"));
}

// Eight nodes over the whole id range (0 and 100009 included); P lists 0 twice and an id that is
// not in the tree; a negative modulus smaller than the sum.
Case sampleTree() {
    Case c;
    c.n = 8;
    c.edges = {{1, 0}, {7, 1}, {7, 42}, {42, 100009}, {0, 5000}, {5000, 3}, {3, 99999}};
    c.P = {0, 100009, 3, 0, 12345};
    c.Q = {1, 0, 99999, 42, 100009};
    c.mod = -13;
    return c;
}

struct Layout {
    const char* name;
    std::function<std::string(const std::vector<std::string>&)> write;
};

void PrintTo(const Layout& l, std::ostream* os) {
    *os << l.name;
}

// Zeros between the sign (if any) and the digits of every token.
std::string zeroPadded(const std::vector<std::string>& t, const std::string& zeros) {
    std::vector<std::string> out;
    for (const auto& s : t) out.push_back(s[0] == '-' ? "-" + zeros + s.substr(1) : zeros + s);
    return testkit::join(out, " ") + "\n";
}

const Layout kLayouts[] = {
    {"one_line_no_final_newline", [](const auto& t) { return testkit::join(t, " "); }},
    {"one_token_per_line", [](const auto& t) { return testkit::join(t, "\n") + "\n"; }},
    {"tabs", [](const auto& t) { return testkit::join(t, "\t"); }},
    {"crlf_lines", [](const auto& t) { return testkit::join(t, "\r\n") + "\r\n"; }},
    {"cr_only", [](const auto& t) { return testkit::join(t, "\r"); }},
    {"vertical_tab_and_form_feed", [](const auto& t) { return testkit::join(t, "\v\f"); }},
    {"long_runs_of_every_whitespace",
     [](const auto& t) { return "\n\n \t" + testkit::join(t, " \t\n\v\f\r  \r\n") + " \n\t\n"; }},
    {"leading_whitespace_only", [](const auto& t) { return "\r\n\t  " + testkit::join(t, " "); }},
    {"plus_on_every_unsigned_token",
     [](const auto& t) {
         std::vector<std::string> out;
         for (const auto& s : t) out.push_back(s[0] == '-' ? s : "+" + s);
         return testkit::join(out, " ");
     }},
    {"leading_zeros", [](const auto& t) { return zeroPadded(t, "00"); }},
    {"thirty_leading_zeros", [](const auto& t) { return zeroPadded(t, std::string(30, '0')); }},
    {"zero_written_as_minus_zero",
     [](const auto& t) {
         std::vector<std::string> out;
         for (const auto& s : t) out.push_back(s == "0" ? "-0" : s);
         return testkit::join(out, " ");
     }},
    {"zero_written_as_minus_zeros",
     [](const auto& t) {
         std::vector<std::string> out;
         for (const auto& s : t) out.push_back(s == "0" ? "-000" : s);
         return testkit::join(out, "\n");
     }},
    {"plus_zero_and_signed_leading_zeros",
     [](const auto& t) {
         std::vector<std::string> out;
         for (const auto& s : t)
             out.push_back(s == "0" ? "+0" : s[0] == '-' ? "-0" + s.substr(1) : "+0" + s);
         return testkit::join(out, " ");
     }},
    // the reader's buffer is refilled inside a token and inside a run of whitespace
    {"zeros_across_read_chunks",
     [](const auto& t) { return zeroPadded(t, std::string(70001, '0')); }},
    {"whitespace_across_read_chunks",
     [](const auto& t) {
         std::string run;
         for (int i = 0; i < 70001; ++i) run += " \t\n\v\f\r"[i % 6];
         return run + testkit::join(t, run) + run;
     }},
};

class Layouts : public ::testing::TestWithParam<Layout> {};

TEST_P(Layouts, ReadLikeThePlainFile) {
    Case c = sampleTree();
    auto t = testkit::tokens(c);
    EXPECT_TRUE(printsExactly(GetParam().write(t), testkit::expected(c, oracle::bruteForce(c))));
    // the same with extreme moduli, so that the sign and size of the modulus token vary too
    for (long long mod : {LLONG_MIN, LLONG_MAX, -LLONG_MAX, 1LL}) {
        c.mod = mod;
        t = testkit::tokens(c);
        EXPECT_TRUE(
            printsExactly(GetParam().write(t), testkit::expected(c, oracle::bruteForce(c))));
    }
}

INSTANTIATE_TEST_SUITE_P(Files, Layouts, ::testing::ValuesIn(kLayouts),
                         [](const auto& info) { return std::string(info.param.name); });

// The file is read in chunks of program::limits.chunk bytes (64 KiB), and a token that a chunk
// boundary cuts is carried over to the next. Whitespace in front shifts the sample so that a
// boundary falls at every offset of its first tokens; whitespace behind pads the file to end on,
// just before and just after a boundary.
TEST(ChunkBoundaries, CutNoToken) {
    const size_t chunk = program::limits.chunk;
    Case c = sampleTree();
    c.mod = -123456789012345678; // the longest number the quick reading takes
    const std::string body = testkit::join(testkit::tokens(c), " ");
    const std::string want = testkit::expected(c, oracle::bruteForce(c));
    for (size_t cut = 0; cut <= 40; ++cut)
        EXPECT_TRUE(printsExactly(std::string(chunk - cut, cut % 2 ? '\n' : ' ') + body, want))
            << "boundary " << cut << " bytes into the tokens";
    for (size_t extra : {chunk - 1, chunk, chunk + 1}) {
        std::string text = body;
        text += std::string(extra - text.size(), ' ');
        EXPECT_TRUE(printsExactly(text, want)) << "file of " << extra << " bytes";
        text = std::string(extra - body.size(), '\t') + body; // the last token ends the file
        EXPECT_TRUE(printsExactly(text, want)) << "file of " << extra << " bytes ending in a digit";
    }
}

// Text after the k-th id of Q is never read: numbers there would change the answer if they were
// taken as more edges or ids, and the rest is not even numbers.
const std::string kTrailers[] = {
    " hello world\n"s,
    "\n1 2\n2 3\n"s,
    "\n100009 0 42 7 1\n"s,
    "\n-5 abc 99999999999999999999999999 +-+ 0x10\n"s,
    "\n."s,
    " x"s,
    "\n\x00\x01\xff\xfe\x80 \x00"s, // NUL and bytes above 127
    "\t#"s,
    "\n-"s,
    "\n\n\n0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0 0\n"s,
    "\n"s + std::string(200000, 'z'), // longer than any read buffer
    "\n"s + std::string(100000, '9'),
};

TEST(TrailingText, IsIgnored) {
    std::vector<Case> cases;
    cases.push_back(sampleTree());
    cases.push_back(sampleTree());
    cases.back().Q.clear(); // the text follows the last id of P
    Case lone;              // the text follows the header
    lone.n = 1;
    lone.mod = 5;
    cases.push_back(lone);
    lone.P = lone.Q = {1};
    cases.push_back(lone);
    for (const Case& c : cases) {
        std::string body = testkit::join(testkit::tokens(c), " ");
        std::string want = testkit::expected(c, oracle::bruteForce(c));
        for (const auto& tail : kTrailers)
            EXPECT_TRUE(printsExactly(body + tail, want))
                << "after: " << testkit::excerpt(tail, 60);
    }
}

// Small random trees, every token respelled and separated by random whitespace, with random
// text after the end or none.
TEST(RandomLayouts, MatchBruteForce) {
    const uint64_t seed = 77001;
    std::mt19937_64 rng(seed);
    const auto& shapes = treegen::allShapes();
    const std::string tails[] = {""s,           ""s,    "\n"s, " \r\n"s, " garbage 1 2 3"s,
                                 "\n\x00\xff"s, "\t-0"s};
    const int cases = testkit::scaled(400);
    int failures = 0;
    for (int i = 0; i < cases && failures < 5; ++i) {
        auto lab = static_cast<treegen::Labeling>(rng() % 3);
        auto g = testkit::makeCase(shapes[rng() % shapes.size()], 1 + static_cast<int>(rng() % 30),
                                   lab, rng);
        std::string text = rng() % 4 == 0 ? testkit::randomSpace(rng) : "";
        bool first = true;
        for (const auto& tok : testkit::tokens(g.c)) {
            if (!first) text += testkit::randomSpace(rng);
            text += rng() % 2 ? testkit::respell(tok, rng) : tok;
            first = false;
        }
        const std::string& tail = tails[rng() % std::size(tails)];
        if (!tail.empty() && !std::isspace(static_cast<unsigned char>(tail[0]))) text += ' ';
        text += tail;
        auto r = printsExactly(text, testkit::expected(g.c, oracle::bruteForce(g.c)));
        if (!r) ++failures;
        EXPECT_TRUE(r) << "seed " << seed << " case " << i << ": " << g.what;
    }
}

} // namespace
