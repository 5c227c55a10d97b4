// Bad input: every fault must end the run with status 1, nothing on stdout and exactly one line
// on stderr that names the fault and, where a token is to blame, where it starts. The table
// (error_rows.hpp) holds one row per fault and per way of reaching it, then the rows where two
// faults compete and the earlier one in the file must win. Each row is run as a regular file and
// through a pipe on standard input, which cannot be read twice, and through the odd pipes a
// writer can make (packet mode, non-blocking; see reading.hpp): the line must be the same, but
// for the name of the file.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <unistd.h>

#include "error_rows.hpp"
#include "handworked.hpp"
#include "inputcheck.hpp"
#include "reading.hpp"
#include "testkit.hpp"

namespace {

using errorrows::allRows;
using errorrows::kKeptValid;
using errorrows::Row;
using reading::Reading;

// Exit 1, nothing on stdout, and `line` alone on stderr.
::testing::AssertionResult failsWith(const runner::Options& o, const std::string& line) {
    const runner::Result r = testkit::run(o);
    if (o.input != runner::Input::File) return testkit::endsAs(r, testkit::failed(line));
    return testkit::endsAs(r, testkit::failed(line), o.content);
}

class BadInput : public ::testing::TestWithParam<Row> {};

TEST_P(BadInput, FailsWithOneLine) {
    const Row& row = GetParam();
    for (Reading r : reading::withOddPipes(reading::kFileAndPipe))
        EXPECT_TRUE(testkit::endsAs(reading::runAs(row.input, r),
                                    reading::as(r, testkit::failed(row.line)), row.input))
            << reading::describe(r);
}

INSTANTIATE_TEST_SUITE_P(Table, BadInput, ::testing::ValuesIn(allRows()),
                         [](const auto& info) { return info.param.name; });

// The mutation test trusts inputcheck to say what a damaged file must give; on the hand-written
// rows the two must agree, so that neither a slip in a row nor one in the checker goes unseen.
TEST(BadInputTable, AgreesWithTheIndependentReading) {
    for (const Row& r : allRows()) {
        inputcheck::Verdict v = inputcheck::check(r.input);
        EXPECT_FALSE(v.valid) << r.name;
        EXPECT_EQ(v.message, r.line) << r.name;
        EXPECT_EQ(r.line.find('\n'), std::string::npos) << r.name;
    }
}

// Files that look wrong but are valid, as a regular file and through a pipe.
TEST(KeptValid, PrintsTheAnswer) {
    for (const auto& e : kKeptValid) {
        inputcheck::Verdict v = inputcheck::check(e.input);
        ASSERT_TRUE(v.valid) << e.name << ": " << v.message;
        EXPECT_EQ(testkit::expected(v.c, oracle::bruteForce(v.c)), e.output) << e.name;
        for (Reading r : reading::withOddPipes(reading::kFileAndPipe))
            EXPECT_TRUE(
                testkit::endsAs(reading::runAs(e.input, r), testkit::answered(e.output), e.input))
                << e.name << ", " << reading::describe(r);
    }
}

// ---------------------------------------------------------------------------------------------
// The file itself, and stdout.

TEST(InputFile, Missing) {
    runner::Options o;
    o.input = runner::Input::NoFile;
    EXPECT_TRUE(failsWith(o, "sqdist: .2.in: cannot open: No such file or directory"));
}

// Windows opens no directory as a file (the open fails with EACCES): the program tells that
// case apart, so the message is the same everywhere.
TEST(InputFile, IsADirectory) {
    runner::Options o;
    o.input = runner::Input::Directory;
    EXPECT_TRUE(failsWith(o, "sqdist: .2.in: cannot read: Is a directory"));
}

TEST(InputFile, Unreadable) {
    if (geteuid() == 0) GTEST_SKIP() << "root reads a file whatever its permission bits";
    runner::Options o;
    o.content = "2 1 1 9\n1 2\n1\n2\n";
    o.fileMode = 0;
    EXPECT_TRUE(failsWith(o, "sqdist: .2.in: cannot open: Permission denied"));
}

TEST(Stdout, CannotBeWritten) {
    runner::Options o;
    o.content = "2 1 1 9\n1 2\n1\n2\n";
    o.stdoutPath = "/dev/full";
    EXPECT_TRUE(failsWith(o, "sqdist: stdout: cannot write: No space left on device"));

    // the input's fault comes first and needs no stdout
    o.content = "2 1 1 0\n1 2\n1\n2\n";
    EXPECT_TRUE(failsWith(o, "sqdist: .2.in:1:7: mod (the modulus) must not be 0 when the tree "
                             "has an edge"));

    // the same redirection to a device that takes the line: a clean run
    o.content = "2 1 1 9\n1 2\n1\n2\n";
    o.stdoutPath = "/dev/null";
    runner::Result r = testkit::run(o);
    EXPECT_TRUE(r.cleanExit()) << r.status();
    EXPECT_EQ(r.err, "");
}

} // namespace
