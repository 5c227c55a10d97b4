// The command line's options: the words that ask for help or the version, each alone, and the
// mistakes, which must not print an answer, least of all the answer for whatever .2.in lies in
// the current directory; then the options for many files (-H, --no-filename, --files0-from)
// and --strict. (Files as operands: operands_test.cpp.)
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "inputcheck.hpp"
#include "program.hpp"
#include "reading.hpp"
#include "testkit.hpp"

namespace {

using namespace std::string_literals;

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
    // the first of --help and --version wins, whatever words follow, as in GNU tools
    const auto first = std::find_if(a.args.begin(), a.args.end(), [](const std::string& w) {
        return w == "--help" || w == "-h" || w == "--version";
    });
    const bool version = *first == "--version";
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
            EXPECT_EQ(r.out.rfind("usage: sqdist [OPTION]... [--] [FILE]...\n"
                                  "       sqdist [OPTION]... --files0-from=F\n",
                                  0),
                      0u)
                << r.out;
            for (const char* says :
                 {".2.in", "not from standard input", "Exit status", "modulo |mod|", "  --  ",
                  "-H, --with-filename", "--no-filename", "--files0-from=F", "--strict"})
                EXPECT_NE(r.out.find(says), std::string::npos) << says;
            // it ends by naming the manual: on Windows the text beside the program
            const std::string manual = testkit::underWine() ? "sqdist.txt" : "man sqdist";
            EXPECT_NE(r.out.rfind(manual), std::string::npos);
            EXPECT_EQ(r.out.find('\n', r.out.rfind(manual)), r.out.size() - 1);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(Words, HelpAndVersion,
                         ::testing::Values(Asked{"help", {"--help"}}, Asked{"h", {"-h"}},
                                           Asked{"version", {"--version"}},
                                           Asked{"help_then_more", {"--help", "x"}},
                                           Asked{"file_then_version", {"x", "--version"}},
                                           Asked{"version_then_help", {"--version", "--help"}},
                                           Asked{"help_among_options", {"-H", "--help", "-z"}}),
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

std::string badJobs(const std::string& shown) {
    return "sqdist: number of jobs '" + shown +
           "' is not one of 0 to 64 (0: every CPU) (see "
           "sqdist --help)";
}

// -h must stand alone; with files, grep's -h is --no-filename, and the message says so.
const std::string kHWithOthers = "sqdist: option '-h' must be the only argument (for answers "
                                 "without names: --no-filename) (see sqdist --help)";

INSTANTIATE_TEST_SUITE_P(
    Words, Mistakes,
    ::testing::Values(
        Mistake{"unknown_option", {"-v"}, unknown("-v")},
        Mistake{"help_misspelt", {"--HELP"}, unknown("--HELP")},
        Mistake{"h_with_a_file", {"-h", "a.in"}, kHWithOthers},
        Mistake{"file_then_h", {"a.in", "-h"}, kHWithOthers},
        Mistake{"unknown_before_help", {"-q", "--help"}, unknown("-q")},
        Mistake{"option_after_a_file", {".2.in", "-q"}, unknown("-q")},
        // shown as a bad token is: control bytes as \xHH, a quote and a backslash
        // behind a backslash, a space as it stands, 32 bytes at most
        Mistake{"control_bytes", {"-a\tb\x01"}, unknown("-a\\x09b\\x01")},
        Mistake{"quote_and_backslash", {"-a\"\\b"}, unknown("-a\\\"\\\\b")},
        Mistake{"space_inside", {"--no such"}, unknown("--no such")},
        Mistake{"long_word", {std::string(40, '-')}, unknown(std::string(32, '-') + "...")},
        // the options of many files: a list without a name, and standard input asked for twice
        Mistake{"list_without_name",
                {"--files0-from"},
                "sqdist: option '--files0-from' needs a file of names (see sqdist --help)"},
        Mistake{"list_with_empty_name",
                {"--files0-from="},
                "sqdist: option '--files0-from' needs a file of names (see sqdist --help)"},
        Mistake{"list_and_operand_both_stdin",
                {"--files0-from=-", "a", "-"},
                "sqdist: operand '-': standard input cannot be a file to answer and the list of "
                "names too (see sqdist --help)"},
        Mistake{"list_and_operand_both_stdin_dash_first",
                {"--files0-from=-", "-", "a"},
                "sqdist: operand '-': standard input cannot be a file to answer and the list of "
                "names too (see sqdist --help)"},
        Mistake{"list_twice",
                {"--files0-from=a", "--files0-from", "b"},
                "sqdist: option '--files0-from' may be given once (see sqdist --help)"},
        // -j N: N is 0 to 64, in decimal digits alone, in any of its four spellings
        Mistake{"jobs_past_the_most", {"-j", "65"}, badJobs("65")},
        Mistake{"jobs_past_the_most_joined", {"-j65", "a"}, badJobs("65")},
        Mistake{"jobs_long_past_the_most", {"--jobs=65"}, badJobs("65")},
        Mistake{"jobs_long_word_past_the_most", {"--jobs", "65"}, badJobs("65")},
        Mistake{"jobs_far_past_the_most",
                {"-j", "99999999999999999999"},
                badJobs("99999999999999999999")},
        Mistake{"jobs_negative", {"-j", "-1"}, badJobs("-1")},
        Mistake{"jobs_signed", {"-j", "+4"}, badJobs("+4")},
        Mistake{"jobs_not_a_number", {"--jobs=four"}, badJobs("four")},
        Mistake{"jobs_trailing_bytes", {"-j4x"}, badJobs("4x")},
        Mistake{"jobs_empty", {"--jobs="}, badJobs("")},
        Mistake{"jobs_empty_word", {"-j", ""}, badJobs("")},
        Mistake{"jobs_without_number",
                {"-j"},
                "sqdist: option '-j' needs a number of jobs (see sqdist --help)"},
        Mistake{"jobs_long_without_number",
                {"--jobs"},
                "sqdist: option '--jobs' needs a number of jobs (see sqdist --help)"},
        Mistake{"jobs_misspelt", {"--job=4"}, unknown("--job=4")},
        Mistake{"with_filename_misspelt", {"--with-filenames"}, unknown("--with-filenames")},
        Mistake{"h_and_H", {"-hH"}, unknown("-hH")}),
    [](const auto& info) { return std::string(info.param.name); });

// ---------------------------------------------------------------------------------------------
// Many files: which lines name their file, and lists of names. The files lie in a directory of
// their own; what each must give comes from the independent reading of its bytes.

class Dir {
  public:
    Dir() {
        std::string t = (std::filesystem::temp_directory_path() / "sqdist-cli-XXXXXX").string();
        if (mkdtemp(t.data()) == nullptr) throw std::runtime_error("mkdtemp");
        path_ = t;
    }
    ~Dir() {
        std::error_code e;
        std::filesystem::remove_all(path_, e);
    }
    Dir(const Dir&) = delete;
    Dir& operator=(const Dir&) = delete;
    void put(const std::string& name, const std::string& bytes) const {
        std::filesystem::create_directories((std::filesystem::path(path_) / name).parent_path());
        std::ofstream(std::filesystem::path(path_) / name, std::ios::binary) << bytes;
    }
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

// Three small files with three different answers, and the line each gives. The third has a
// backslash in its name, shown doubled; on Windows, where a backslash separates directories,
// a quote stands in for it.
const std::string kOdd = testkit::underWine() ? "c'd.in" : "c\\d.in";
const std::string kOddShown = testkit::underWine() ? "c'd.in" : "c\\\\d.in";
const std::vector<std::pair<std::string, std::string>> kFiles = {
    {"a.in", "2 1 1 9\n1 2\n1\n2\n"},
    {"sub dir/b.in", "3 2 2 1000\n1 2\n2 3\n1 3\n1 3\n"},
    {kOdd, "5 1 1 1000\n1 2\n2 3\n3 4\n4 5\n1\n5\n"},
};

std::string answerOf(const std::string& bytes) {
    const inputcheck::Verdict v = inputcheck::check(bytes);
    if (!v.valid) throw std::logic_error("a fixture file is not valid: " + v.message);
    return testkit::expected(v.c, testkit::exactSum(v.c));
}

// A run in d, which holds no .2.in unless the caller asks for one.
runner::Options optionsIn(const Dir& d) {
    runner::Options o;
    o.workDir = d.path();
    o.input = runner::Input::NoFile;
    o.timeoutSeconds = testkit::timeoutSeconds();
    return o;
}

runner::Result runIn(const Dir& d, const std::vector<std::string>& args,
                     std::optional<std::string> stdinBytes = std::nullopt) {
    runner::Options o = optionsIn(d);
    o.args = args;
    o.stdinBytes = std::move(stdinBytes);
    o.timeoutSeconds = testkit::timeoutSeconds();
    return testkit::run(o);
}

struct Naming {
    const char* name;
    std::vector<std::string> args; // before the operands
    std::vector<size_t> files;     // of kFiles, as operands; none: .2.in, which holds kFiles[0]
    bool named;
};

class Names : public ::testing::TestWithParam<Naming> {};

// -H names every line, --no-filename none, the last of them winning; without either, two files
// or more are named. A shown name reads back: a backslash is shown doubled.
TEST_P(Names, FollowTheOptions) {
    const Naming& n = GetParam();
    Dir d;
    for (const auto& [name, bytes] : kFiles) d.put(name, bytes);
    d.put(".2.in", kFiles[0].second);
    std::vector<std::string> args = n.args;
    std::string want;
    for (size_t f : n.files) args.push_back(kFiles[f].first);
    auto shown = [](const std::string& name) {
        std::string out;
        for (char ch : name) out += ch == '\\' ? std::string("\\\\") : std::string(1, ch);
        return out;
    };
    auto line = [&](const std::string& bytes, const std::string& name) {
        want += answerOf(bytes);
        if (n.named) want += ' ', want += shown(name);
        want += '\n';
    };
    if (n.files.empty()) line(kFiles[0].second, ".2.in");
    for (size_t f : n.files) line(kFiles[f].second, kFiles[f].first);
    EXPECT_TRUE(testkit::endsAs(runIn(d, args), {0, want, ""}));
}

INSTANTIATE_TEST_SUITE_P(
    Options, Names,
    ::testing::Values(Naming{"one_file", {}, {0}, false}, Naming{"two_files", {}, {0, 1}, true},
                      Naming{"H_one_file", {"-H"}, {2}, true},
                      Naming{"H_no_file", {"--with-filename"}, {}, true},
                      Naming{"no_filename_two", {"--no-filename"}, {0, 1, 2}, false},
                      Naming{"H_then_no_filename", {"-H", "--no-filename"}, {1}, false},
                      Naming{"no_filename_then_H", {"--no-filename", "-H"}, {1, 2}, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A shell's pattern that matches nothing reaches the program as it is: on POSIX such a name is
// looked for and not found; on Windows the runtime expands the operands itself, a pattern that
// matches nothing stays, and its '*' or '?' is no name's byte. Either way the message is the one
// of a file that does not exist, and the files that do are still answered.
TEST(Wildcards, ThatMatchNothingNameNoFile) {
    Dir d;
    d.put("a1.in", kFiles[0].second);
    const std::string none = ": cannot open: No such file or directory\n";
    EXPECT_TRUE(testkit::endsAs(runIn(d, {"zz*.in", "a1.in", "zz?.in"}),
                                {1, answerOf(kFiles[0].second) + " a1.in\n",
                                 "sqdist: zz*.in" + none + "sqdist: zz?.in" + none}));
    if (!testkit::underWine()) return;
    // and one that matches is expanded there, in the order of the names
    d.put("a2.in", kFiles[1].second);
    EXPECT_TRUE(testkit::endsAs(
        runIn(d, {"a?.in"}),
        {0, answerOf(kFiles[0].second) + " a1.in\n" + answerOf(kFiles[1].second) + " a2.in\n",
         ""}));
}

// A list of NUL-ended names, the last perhaps without its NUL: each answered in turn, after the
// operands, and named; a bad entry is reported by its place and the list goes on.
TEST(FilesFrom, AnswersEachNameInTurn) {
    Dir d;
    for (const auto& [name, bytes] : kFiles) d.put(name, bytes);
    const std::string a = answerOf(kFiles[0].second), b = answerOf(kFiles[1].second),
                      c = answerOf(kFiles[2].second);
    const std::string list = "a.in\0sub dir/b.in\0"s + kOdd;
    d.put("list", list);
    // from a file, as one word or two, and from standard input
    const std::string all = a + " a.in\n" + b + " sub dir/b.in\n" + c + " " + kOddShown + "\n";
    EXPECT_TRUE(testkit::endsAs(runIn(d, {"--files0-from=list"}), {0, all, ""}));
    EXPECT_TRUE(testkit::endsAs(runIn(d, {"--files0-from", "list"}), {0, all, ""}));
    EXPECT_TRUE(testkit::endsAs(runIn(d, {"--files0-from=-"}, list + '\0'), {0, all, ""}));
    // operands first; --no-filename drops the names
    EXPECT_TRUE(testkit::endsAs(runIn(d, {kOdd, "--files0-from=list"}),
                                {0, c + " " + kOddShown + "\n" + all, ""}));
    EXPECT_TRUE(testkit::endsAs(runIn(d, {"--no-filename", "--files0-from=list"}),
                                {0, a + "\n" + b + "\n" + c + "\n", ""}));
    // a list of one name still names it
    EXPECT_TRUE(testkit::endsAs(runIn(d, {"--files0-from=-"}, std::string("a.in")),
                                {0, a + " a.in\n", ""}));
    // an empty list answers nothing
    EXPECT_TRUE(testkit::endsAs(runIn(d, {"--files0-from=-"}, std::string()), {0, "", ""}));
    // a list that names standard input reads it
    d.put("with stdin", "a.in\0-\0"s);
    EXPECT_TRUE(testkit::endsAs(runIn(d, {"--files0-from=with stdin"}, kFiles[1].second),
                                {0, a + " a.in\n" + b + " -\n", ""}));
    // bad entries: an empty name, "-" in a list on standard input, a missing file
    const std::string bad = "a.in\0\0-\0missing\0"s + kOdd + '\0';
    EXPECT_TRUE(testkit::endsAs(runIn(d, {"--files0-from=-"}, bad),
                                {1, a + " a.in\n" + c + " " + kOddShown + "\n",
                                 "sqdist: -:2: an empty file name\n"
                                 "sqdist: -:3: '-' names standard input, which holds this list\n"
                                 "sqdist: missing: cannot open: No such file or directory\n"}));
    EXPECT_TRUE(testkit::endsAs(runIn(d, {"--files0-from=none"}),
                                {1, "",
                                 "sqdist: none: cannot open: No such file or directory (the list "
                                 "of names of --files0-from)\n"}));
    // an empty name alone fails the run, the others answered
    EXPECT_TRUE(testkit::endsAs(runIn(d, {"--files0-from=-"}, "a.in\0\0"s),
                                {1, a + " a.in\n", "sqdist: -:2: an empty file name\n"}));
}

std::string replaced(std::string s, const std::string& from, const std::string& to) {
    s.replace(s.find(from), from.size(), to);
    return s;
}

// The list's likely mistakes, each said where the list names no file: a list of lines (find
// without -print0), of which the first names a file, and a test case given as the list. A file
// that is named so after all is answered.
struct ListMistake {
    const char* name;
    std::string list;
    testkit::Outcome want;
};

class ListMistakes : public ::testing::TestWithParam<ListMistake> {};

TEST_P(ListMistakes, AreNamed) {
    const ListMistake& m = GetParam();
    Dir d;
    for (const auto& [name, bytes] : kFiles) d.put(name, bytes);
    d.put("list", m.list);
    d.put("1 2", kFiles[0].second);
    EXPECT_TRUE(testkit::endsAs(runIn(d, {"--files0-from=list"}), m.want));
    EXPECT_TRUE(testkit::endsAs(runIn(d, {"--files0-from=-"}, m.list),
                                {m.want.exitCode, m.want.out,
                                 m.want.err.rfind("sqdist: list:", 0) != 0
                                     ? m.want.err
                                     : replaced(m.want.err, "sqdist: list", "sqdist: -")}));
}

const std::string kLines = "sqdist: list:1: names no file, but its first line does: the list is "
                           "split at NUL bytes; for a list of lines use tr '\\n' '\\0'\n";
// A Windows name cannot hold a line feed: its runtime refuses such a name as invalid where
// POSIX looks for it and finds none.
const std::string kNoSuchOdd = testkit::underWine() ? "cannot open: Invalid argument\n"
                                                    : "cannot open: No such file or directory\n";
const std::string kCase = "sqdist: list:1: names no file and holds only numbers: is the list a "
                          "test case? name it as a FILE\n";

INSTANTIATE_TEST_SUITE_P(
    Lists, ListMistakes,
    ::testing::Values(
        ListMistake{"lines", "a.in\nsub dir/b.in\n", {1, "", kLines}},
        ListMistake{"lines_then_a_name",
                    "a.in\nb.in\0a.in"s,
                    {1, answerOf(kFiles[0].second) + " a.in\n", kLines}},
        // a line feed in a name whose first line names nothing is a name like any other
        ListMistake{"odd_name", "x\na.in\n", {1, "", "sqdist: x\\x0aa.in\\x0a: " + kNoSuchOdd}},
        ListMistake{"test_case", kFiles[0].second, {1, "", kCase}},
        ListMistake{"test_case_on_one_line", "2 1 1 9 1 2 1 2", {1, "", kCase}},
        ListMistake{
            "numbers_that_name_a_file", "1 2"s, {0, answerOf(kFiles[0].second) + " 1 2\n", ""}}),
    [](const auto& info) { return std::string(info.param.name); });

// A name in a list may be program::limits.listName (16384) bytes long, which the open then
// refuses as too long a name; one byte more is refused by the list, by the name's place.
TEST(FilesFrom, NamesUpToTheLimitAreOpened) {
    Dir d;
    d.put("a.in", kFiles[0].second);
    const size_t limit = program::limits.listName, shown = program::limits.shownName;
    const std::string atLimit(limit, 'n'), past(limit + 1, 'n');
    const std::string a = answerOf(kFiles[0].second) + " a.in\n";
    const runner::Result r = runIn(d, {"--files0-from=-"}, atLimit + '\0' + "a.in");
    EXPECT_TRUE(r.exited && r.exitCode == 1) << r.status();
    EXPECT_EQ(r.out, a);
    EXPECT_EQ(r.err.rfind("sqdist: " + std::string(shown, 'n') + "...: cannot open: ", 0), 0u)
        << testkit::excerpt(r.err);
    EXPECT_EQ(testkit::lines(r.err).size(), 1u) << testkit::excerpt(r.err);
    EXPECT_TRUE(testkit::endsAs(
        runIn(d, {"--files0-from=-"}, past + '\0' + "a.in"),
        {1, a, "sqdist: -:1: a file name longer than " + std::to_string(limit) + " bytes\n"}));
}

// A name is shown as given but for control bytes and a backslash: a byte above 0x7f, as in a
// UTF-8 name, stands as it is, in an answer's line and in a message.
TEST(FilesFrom, NamesWithBytesAbove0x7fAreShownAsGiven) {
    if (testkit::underWine())
        GTEST_SKIP() << "a Windows program gets its arguments through the ANSI code page";
    Dir d;
    const std::string good = "\xc3\xa9.in", bad = "bad-\xc3\xa9.in"; // é in UTF-8
    d.put(good, kFiles[0].second);
    d.put(bad, "2 1 1 9\n1 x\n");
    const inputcheck::Verdict v = inputcheck::check("2 1 1 9\n1 x\n");
    ASSERT_FALSE(v.valid);
    EXPECT_TRUE(
        testkit::endsAs(runIn(d, {good, bad}), {1, answerOf(kFiles[0].second) + " " + good + "\n",
                                                testkit::renamed(v.message, bad) + "\n"}));
}

// A list far longer than an argument list may be is answered name by name, one line each.
TEST(FilesFrom, TakesListsOfAnyLength) {
    Dir d;
    d.put("a.in", kFiles[0].second);
    constexpr int kNames = 3000;
    std::string list, want;
    for (int i = 0; i < kNames; ++i) list += "a.in", list += '\0';
    const std::string line = answerOf(kFiles[0].second) + " a.in\n";
    for (int i = 0; i < kNames; ++i) want += line;
    EXPECT_TRUE(testkit::endsAs(runIn(d, {"--files0-from=-"}, list), {0, want, ""}));
}

// -z: every record ends with a NUL byte and names its file as given, unescaped, whatever bytes
// the name holds: a space, a line feed, a backslash, bytes above 0x7f, and a name longer than
// the shown one is cut at. Stderr stays escaped lines.
TEST(NullEnded, RecordsHoldTheNamesAsGiven) {
    if (testkit::underWine()) GTEST_SKIP() << "a Windows name holds no line feed or backslash";
    Dir d;
    // near the longest path Linux opens (4095 bytes): shown, it would be cut after 1024
    std::string deep;
    for (int i = 0; i < 2040; ++i) deep += "./";
    const std::vector<std::string> names = {"sp ace.in", "new\nline.in", "back\\slash.in",
                                            "hi\xc3\xa9\xff.in", deep + "x.in"};
    std::string list, want;
    for (size_t i = 0; i < names.size(); ++i) {
        const std::string& bytes = kFiles[i % kFiles.size()].second;
        d.put(names[i].rfind("./", 0) == 0 ? "x.in" : names[i], bytes); // the deep one is x.in
        list += names[i] + '\0';
        want += answerOf(bytes) + " " + names[i] + '\0';
    }
    EXPECT_TRUE(testkit::endsAs(runIn(d, {"--files0-from=-", "-z"}, list), {0, want, ""}));
    EXPECT_TRUE(testkit::endsAs(runIn(d, {"--null", "-H", names[1]}),
                                {0, answerOf(kFiles[1].second) + " " + names[1] + '\0', ""}));
    // without a name a record is the answer and its NUL; a message is still an escaped line
    EXPECT_TRUE(testkit::endsAs(runIn(d, {"-z", names[0], "no\nne"}),
                                {1, answerOf(kFiles[0].second) + " " + names[0] + '\0',
                                 "sqdist: no\\x0ane: cannot open: No such file or directory\n"}));
    EXPECT_TRUE(testkit::endsAs(runIn(d, {"-z", "--no-filename", names[2]}),
                                {0, answerOf(kFiles[2].second) + '\0', ""}));
}

// The README's round trip: find's NUL-ended names through sqdist -z, read back by bash record by
// record into one answer file beside each case, every odd name intact.
TEST(NullEnded, RoundTripFromFind) {
    if (testkit::underWine() || std::system("command -v bash find >/dev/null 2>&1") != 0)
        GTEST_SKIP() << "needs bash and find running the Linux program";
    Dir d;
    const std::vector<std::string> names = {"sp ace.in", "new\nline.in", "back\\slash.in",
                                            "hi\xc3\xa9\xff.in", "sub dir/-x.in"};
    for (size_t i = 0; i < names.size(); ++i)
        d.put("cases/" + names[i], kFiles[i % kFiles.size()].second);
    runner::Options o = optionsIn(d);
    // the program as the other tests start it: through the emulator's words, if any
    o.args = {"-c",
              "find cases -name '*.in' -print0 | \"$@\" --files0-from=- -z |\n"
              "  while IFS= read -r -d '' record; do printf '%s\\n' \"${record%% *}\" "
              ">\"${record#* }.answer\"; done",
              "bash"};
    o.args.insert(o.args.end(), testkit::emulator().begin(), testkit::emulator().end());
    o.args.push_back(testkit::binary());
    const runner::Result r = runner::run("/bin/bash", o);
    EXPECT_TRUE(testkit::endsAs(r, {0, "", ""}));
    for (size_t i = 0; i < names.size(); ++i) {
        std::ifstream in(std::filesystem::path(d.path()) / "cases" / (names[i] + ".answer"),
                         std::ios::binary);
        std::string got((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        EXPECT_EQ(got, answerOf(kFiles[i % kFiles.size()].second) + "\n") << names[i];
    }
}

// Without an operand sqdist reads .2.in, not standard input: when .2.in is missing and
// standard input is a pipe, the message says how to read it.
TEST(MissingInput, WithAPipeSaysToNameIt) {
    if (testkit::build().portable)
        GTEST_SKIP() << "standard C++ alone cannot tell a pipe on standard input";
    Dir d;
    EXPECT_TRUE(testkit::endsAs(runIn(d, {}, kFiles[0].second),
                                {1, "",
                                 "sqdist: .2.in: cannot open: No such file or directory (standard "
                                 "input is a pipe: name it as - to read it)\n"}));
    EXPECT_TRUE(testkit::endsAs(
        runIn(d, {}), {1, "", "sqdist: .2.in: cannot open: No such file or directory\n"}));
}

// A redirect that holds bytes is most likely meant as the input too; an empty one is not.
TEST(MissingInput, WithAFileOnStdinSaysToNameIt) {
    Dir d;
    d.put("case.in", kFiles[0].second);
    d.put("empty", "");
    runner::Options o = optionsIn(d);
    o.stdinPath = "case.in";
    EXPECT_TRUE(testkit::endsAs(testkit::run(o),
                                {1, "",
                                 "sqdist: .2.in: cannot open: No such file or directory (standard "
                                 "input is a file: name it as - to read it)\n"}));
    o.stdinPath = "empty";
    EXPECT_TRUE(testkit::endsAs(
        testkit::run(o), {1, "", "sqdist: .2.in: cannot open: No such file or directory\n"}));
}

// Without an operand .2.in is answered, stdout and the exit status as ever; when standard input
// holds bytes that are left unread, one line on stderr says so, and for nothing else: not for an
// empty or idle pipe, /dev/null, a closed standard input or a file read to its end, which
// harnesses give and whose stderr they may expect empty.
struct StdinHolds {
    const char* name;
    std::function<void(runner::Options&, const Dir&)> set;
    bool warned;
    bool needsPeek; // the bytes of a pipe: told only where a pipe can be looked into
};

class UnreadStdin : public ::testing::TestWithParam<StdinHolds> {};

const std::string kUnreadWarning = "sqdist: .2.in: answered, but standard input holds data that "
                                   "is not read (name it as - to read it)\n";

TEST_P(UnreadStdin, IsToldAfterTheAnswer) {
    const StdinHolds& h = GetParam();
    if (h.needsPeek && (testkit::build().portable || testkit::underWine()))
        GTEST_SKIP() << "standard C++ and the Windows CRT cannot look into a pipe";
    Dir d;
    d.put("case.in", kFiles[1].second);
    d.put("empty", "");
    runner::Options o = optionsIn(d);
    o.input = runner::Input::File;
    o.content = kValid;
    h.set(o, d);
    EXPECT_TRUE(testkit::endsAs(testkit::run(o),
                                {0, answerOf(kValid) + "\n", h.warned ? kUnreadWarning : ""}));
}

// A pipe's bytes are in it before .2.in can be answered: .2.in is a FIFO whose bytes come only
// once standard input's have been written.
void stdinBytesFirst(runner::Options& o, const std::string& bytes) {
    auto written = std::make_shared<std::atomic<bool>>(false);
    o.input = runner::Input::Fifo;
    o.stdinFeed = [written, bytes](int fd) {
        runner::writeAll(fd, bytes.data(), bytes.size());
        *written = true;
        while (*written) std::this_thread::sleep_for(std::chrono::milliseconds(1));
    };
    o.feed = [written, content = o.content](int fd) {
        while (!*written) std::this_thread::sleep_for(std::chrono::milliseconds(1));
        runner::writeAll(fd, content.data(), content.size());
        *written = false; // the pipe's writer may end: the answer comes after this
    };
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, UnreadStdin,
    ::testing::Values(
        StdinHolds{"file_with_bytes",
                   [](runner::Options& o, const Dir&) { o.stdinPath = "case.in"; }, true, false},
        StdinHolds{"file_past_its_start",
                   [](runner::Options& o, const Dir&) {
                       o.stdinPath = "case.in";
                       o.stdinOffset = static_cast<long long>(kFiles[1].second.size()) - 1;
                   },
                   true, false},
        StdinHolds{"file_read_to_its_end",
                   [](runner::Options& o, const Dir&) {
                       o.stdinPath = "case.in";
                       o.stdinOffset = static_cast<long long>(kFiles[1].second.size());
                   },
                   false, false},
        StdinHolds{"empty_file", [](runner::Options& o, const Dir&) { o.stdinPath = "empty"; },
                   false, false},
        StdinHolds{"dev_null", [](runner::Options&, const Dir&) {}, false, false},
        StdinHolds{"closed", [](runner::Options& o, const Dir&) { o.stdinClosed = true; }, false,
                   false},
        StdinHolds{"empty_pipe", [](runner::Options& o, const Dir&) { o.stdinBytes = ""; }, false,
                   false},
        StdinHolds{"idle_pipe",
                   [](runner::Options& o, const Dir&) {
                       o.stdinFeed = [](int) {
                           std::this_thread::sleep_for(std::chrono::milliseconds(200));
                       };
                   },
                   false, false},
        StdinHolds{"pipe_with_bytes",
                   [](runner::Options& o, const Dir&) { stdinBytesFirst(o, kFiles[1].second); },
                   true, true}),
    [](const auto& info) { return std::string(info.param.name); });

// A device on standard input (here /dev/null) can be read neither twice nor kept: the careful
// reader alone takes it, and finds an empty test case, 0, or with --strict an early end.
TEST(DeviceInput, IsReadByTheCarefulReaderAlone) {
    Dir d;
    EXPECT_TRUE(testkit::endsAs(runIn(d, {"-"}), {0, "0\n", ""}));
    EXPECT_TRUE(testkit::endsAs(runIn(d, {"-H", "-"}), {0, "0 -\n", ""}));
    EXPECT_TRUE(testkit::endsAs(runIn(d, {"--strict", "-"}),
                                {1, "",
                                 "sqdist: -:1:1: --strict: unexpected end of file: expected n "
                                 "(the node count); the file holds 0 numbers\n"}));
}

// ---------------------------------------------------------------------------------------------
// --strict: what a broken generator writes, each a change to examples/tree7 that the format lets
// pass; with --strict each is an error where the independent reading's strict mode says, as a
// file and through a pipe; without it, the answer it always had. A valid file gives the same
// answer either way.

const std::string kTree7 = "7 3 3 1000000007\n1 2\n1 3\n2 4\n2 5\n3 6\n3 7\n4 5 6\n7 1 4\n";

struct Broken {
    const char* name;
    std::string bytes;
};

class Strict : public ::testing::TestWithParam<Broken> {};

TEST_P(Strict, RefusesWhatTheFormatLetsPass) {
    const Broken& b = GetParam();
    const inputcheck::Verdict plain = inputcheck::check(b.bytes);
    const inputcheck::Verdict strict = inputcheck::check(b.bytes, true);
    const std::string as = "sqdist: .2.in";
    for (bool throughPipe : {false, true}) {
        Dir d;
        d.put("f.in", b.bytes);
        const std::string name = throughPipe ? "-" : "f.in";
        auto want = [&](const inputcheck::Verdict& v) {
            if (v.valid)
                return testkit::Outcome{0, testkit::expected(v.c, testkit::exactSum(v.c)) + "\n",
                                        ""};
            return testkit::Outcome{1, "", "sqdist: " + name + v.message.substr(as.size()) + "\n"};
        };
        std::optional<std::string> in;
        if (throughPipe) in = b.bytes;
        EXPECT_TRUE(testkit::endsAs(runIn(d, {name}, in), want(plain), b.bytes))
            << "without --strict, " << name;
        EXPECT_TRUE(testkit::endsAs(runIn(d, {"--strict", name}, in), want(strict), b.bytes))
            << "with --strict, " << name;
        if (!throughPipe) continue;
        // and through the odd pipes a writer can make, which must end as the plain one
        for (reading::Reading r : reading::kOddPipes) {
            if (!reading::works(r)) continue;
            EXPECT_TRUE(testkit::endsAs(reading::runAs(b.bytes, r), want(plain), b.bytes))
                << "without --strict, " << reading::describe(r);
            EXPECT_TRUE(
                testkit::endsAs(reading::runAs(b.bytes, r, {"--strict"}), want(strict), b.bytes))
                << "with --strict, " << reading::describe(r);
        }
    }
}

INSTANTIATE_TEST_SUITE_P(
    Tree7, Strict,
    ::testing::Values(
        Broken{"valid", kTree7},
        Broken{"valid_without_final_newline", kTree7.substr(0, kTree7.size() - 1)},
        Broken{"valid_trailing_whitespace", kTree7 + " \r\n\t\n"},
        Broken{"extra_edge_line", replaced(kTree7, "3 7\n", "3 7\n1 7\n")},
        Broken{"n_one_too_small", replaced(kTree7, "7 3 3", "6 3 3")},
        Broken{"m_one_too_small", replaced(kTree7, "7 3 3", "7 2 3")},
        Broken{"two_cases", kTree7 + kTree7}, Broken{"junk_after_last_id", kTree7 + "x\n"},
        Broken{"empty", ""}, Broken{"blank", " \n\n"},
        Broken{"typo_leaves_node_7_out", replaced(kTree7, "3 7\n", "3 8\n")},
        Broken{"n_negative", replaced(kTree7, "7 3 3", "-5 3 3")},
        Broken{"n_zero_node_1_in_sets", "0 1 1 5\n1\n1\n"},
        Broken{"n_one_other_node_in_set", "1 1 1 5\n1\n2\n"},
        Broken{"set_node_at_the_far_end", replaced(kTree7, "7 1 4\n", "7 1 100009\n")},
        // node 1 is a node of a tree without edges alone: with one edge, not hers,
        // the set's id 1 is the first fault, before the tree's
        Broken{"one_edge_without_node_1_in_set", "2 1 1 5\n2 3\n1\n2\n"},
        // a token after the last id longer than the fast reader takes, at the end
        // of the file, where that reader stops before it
        Broken{"long_token_after_last_id", kTree7 + std::string(program::limits.maxToken + 6, '7')},
        // the careful reader's (a long first token) with one byte after the last
        // id, the file's last
        Broken{"careful_reader_one_byte_after_last_id",
               std::string(program::limits.maxToken, '0') + kTree7 + "7"}),
    [](const auto& info) { return std::string(info.param.name); });

} // namespace
