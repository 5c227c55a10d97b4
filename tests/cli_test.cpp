// The command line's options: the words that ask for help or the version, each alone, and the
// mistakes, which must not print an answer, least of all the answer for whatever .2.in lies in
// the current directory. (Files as operands: operands_test.cpp.)
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "testkit.hpp"

namespace {

const std::string kValid = "2 1 1 9\n1 2\n1\n2\n"; // a file that would print 1

runner::Result runWith(const std::vector<std::string>& args, runner::Input input) {
    runner::Options o;
    o.input = input;
    o.content = kValid;
    o.args = args;
    o.timeoutSeconds = testkit::timeoutSeconds();
    return testkit::run(o);
}

struct Asked {
    const char* name;
    std::vector<std::string> args;
};

class HelpAndVersion : public ::testing::TestWithParam<Asked> {};

// Answered on stdout with exit 0, whether or not there is a .2.in, and without reading it.
TEST_P(HelpAndVersion, AnswerWithoutReading) {
    const Asked& a = GetParam();
    const bool version = a.args[0] == "--version";
    for (auto input : {runner::Input::File, runner::Input::NoFile}) {
        runner::Result r = runWith(a.args, input);
        EXPECT_TRUE(r.cleanExit()) << r.status() << " " << r.err;
        EXPECT_EQ(r.err, "");
        if (version) {
            // the GNU layout: "sqdist VERSION", the copyright line, the license lines
            const std::string first = r.out.substr(0, r.out.find('\n'));
            EXPECT_EQ(first.rfind("sqdist ", 0), 0u) << r.out;
            EXPECT_EQ(first.find_first_of(" \t", 7), std::string::npos) << r.out;
            EXPECT_GT(first.size(), 7u) << r.out;
#ifdef SQDIST_EXPECTED_VERSION
            EXPECT_EQ(first, "sqdist " SQDIST_EXPECTED_VERSION);
#endif
            EXPECT_EQ(r.out.substr(first.size()),
                      "\nCopyright (C) 2026 the sqdist authors\n"
                      "License MIT: <https://opensource.org/licenses/MIT>\n"
                      "This is free software: you are free to change and redistribute it.\n"
                      "There is NO WARRANTY, to the extent permitted by law.\n");
        } else {
            EXPECT_EQ(r.out.rfind("usage: sqdist [-h | --help | --version] [--] [FILE]...\n", 0),
                      0u)
                << r.out;
            for (const char* says :
                 {".2.in", "not from standard input", "Exit status", "modulo |mod|", "  --  "})
                EXPECT_NE(r.out.find(says), std::string::npos) << says;
            // it ends by naming the manual
            EXPECT_NE(r.out.rfind("man sqdist"), std::string::npos);
            EXPECT_EQ(r.out.find('\n', r.out.rfind("man sqdist")), r.out.size() - 1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Words, HelpAndVersion,
                         ::testing::Values(Asked{"help", {"--help"}}, Asked{"h", {"-h"}},
                                           Asked{"version", {"--version"}}),
                         [](const auto& info) { return std::string(info.param.name); });

struct Mistake {
    const char* name;
    std::vector<std::string> args;
    std::string line; // the stderr line, without its newline
};

class Mistakes : public ::testing::TestWithParam<Mistake> {};

// Exit 2, nothing on stdout, one line naming the first word not understood; .2.in is not read,
// so a missing one makes no difference.
TEST_P(Mistakes, AreUsageErrors) {
    const Mistake& m = GetParam();
    for (auto input : {runner::Input::File, runner::Input::NoFile})
        EXPECT_TRUE(testkit::endsAs(runWith(m.args, input), {2, "", m.line + "\n"}))
            << (input == runner::Input::File ? "beside a .2.in" : "without a .2.in");
}

std::string unknown(const std::string& shown) {
    return "sqdist: unknown option '" + shown + "' (see sqdist --help)";
}

std::string alone(const std::string& option) {
    return "sqdist: option '" + option + "' must be the only argument (see sqdist --help)";
}

INSTANTIATE_TEST_SUITE_P(
    Words, Mistakes,
    ::testing::Values(
        Mistake{"unknown_option", {"-v"}, unknown("-v")},
        Mistake{"help_misspelt", {"--HELP"}, unknown("--HELP")},
        Mistake{"help_then_more", {"--help", "x"}, alone("--help")},
        Mistake{"file_then_version", {"x", "--version"}, alone("--version")},
        Mistake{"version_then_help", {"--version", "--help"}, alone("--version")},
        Mistake{"option_after_a_file", {".2.in", "-q"}, unknown("-q")},
        // shown as a bad token is: control bytes as \xHH, a quote and a backslash
        // behind a backslash, a space as it stands, 32 bytes at most
        Mistake{"control_bytes", {"-a\tb\x01"}, unknown("-a\\x09b\\x01")},
        Mistake{"quote_and_backslash", {"-a\"\\b"}, unknown("-a\\\"\\\\b")},
        Mistake{"space_inside", {"--no such"}, unknown("--no such")},
        Mistake{"long_word", {std::string(40, '-')}, unknown(std::string(32, '-') + "...")}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
