// The command line. sqdist takes no arguments; it knows only the words that ask for help or its
// version, and anything else is a mistake that must not print an answer, least of all the
// answer for whatever .2.in lies in the current directory.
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
            EXPECT_EQ(r.out.rfind("usage: sqdist [--help | --version]\n", 0), 0u) << r.out;
            for (const char* says : {".2.in", "Exit status", "modulo |mod|"})
                EXPECT_NE(r.out.find(says), std::string::npos) << says;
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
    const char* named; // the argument the message quotes, as it shows it
};

class Mistakes : public ::testing::TestWithParam<Mistake> {};

// Exit 2, nothing on stdout, one line naming the first word not understood; .2.in is not read,
// so a missing one makes no difference.
TEST_P(Mistakes, AreUsageErrors) {
    const Mistake& m = GetParam();
    const std::string line = std::string("sqdist: unexpected argument '") + m.named +
                             "': sqdist takes no arguments and reads .2.in in the current "
                             "directory (see sqdist --help)\n";
    for (auto input : {runner::Input::File, runner::Input::NoFile}) {
        runner::Result r = runWith(m.args, input);
        EXPECT_TRUE(r.exited && r.exitCode == 2) << r.status();
        EXPECT_EQ(r.out, "");
        EXPECT_EQ(r.err, line);
    }
}

INSTANTIATE_TEST_SUITE_P(
    Words, Mistakes,
    ::testing::Values(
        Mistake{"path", {"other/dir/.2.in"}, "other/dir/.2.in"},
        Mistake{"the_file_itself", {".2.in"}, ".2.in"}, Mistake{"empty_word", {""}, ""},
        Mistake{"unknown_option", {"-v"}, "-v"}, Mistake{"help_misspelt", {"--HELP"}, "--HELP"},
        Mistake{"help_then_more", {"--help", "x"}, "x"},
        Mistake{"version_then_help", {"--version", "--help"}, "--help"},
        Mistake{"two_words", {"a", "b"}, "a"},
        Mistake{"control_bytes", {"a\tb\x01"}, "a\\x09b\\x01"},
        // quoted as a bad token is: a quote and a backslash behind a backslash
        Mistake{"quote_and_backslash", {"a\"\\b"}, "a\\\"\\\\b"},
        Mistake{"long_word", {std::string(40, 'x')}, "xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxx..."}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
