// The program's own limits: for every constant of src/main.cpp that picks a code path or an
// integer width, files at the limit and one past it, shaped to reach the worst case that the
// constant guards (the rows are in limit_rows.hpp). One row is one file, run as a regular file and
// through a pipe on standard input (or, for a row about one of them, that way alone); what the
// run must give comes from an independent reading of its bytes (inputcheck): for a valid file the
// exact oracles' answer, for any other the message for its first fault, which names "-" through
// the pipe (and the odd pipes: packet mode, non-blocking; see reading.hpp). Row names say the
// constant, the side of its limit and the shape. Every limit comes from the program itself
// (program::limits, see program.hpp), so a retuned constant takes its rows along: a row at a limit
// stays at it, and a number in a row's name is the one the constant gives.
//
// tests/move-constants moves each constant by one in a copy of the program and runs this table
// on the copy (SQDIST_TEST_BINARY), to see which rows notice; see there which moves no row can
// notice, and why. Its retune mode moves a constant by one and by a factor of two in the program
// and in program.cpp alike, and this table, built against the moved constants, must pass.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>

#include <unistd.h>

#include "inputcheck.hpp"
#include "limit_rows.hpp"
#include "oracle.hpp"
#include "reading.hpp"
#include "testkit.hpp"

namespace {

using limitrows::allRows;
using limitrows::Row;
using limitrows::Want;
using reading::Reading;
using testkit::Case;

class Threshold : public ::testing::TestWithParam<Row> {};

// What a row's file must give, and whether it is valid. tests/move-constants runs this table
// once for every copy of the program it builds, and the independent reading and the oracles
// take most of a run's time: with SQDIST_TEST_VERDICTS naming a directory, each verdict is kept
// there under its file's hash and size, and read back by the runs after. A kept verdict is the
// one the same bytes gave, so it holds for any program.
struct Kept {
    bool valid = false;
    testkit::Outcome want;
};

Kept verdictOf(const std::string& file) {
    const char* dir = std::getenv("SQDIST_TEST_VERDICTS");
    // The verdict depends on the bytes and on the limits the reading takes from the program
    // (the retune mode moves them): those go into the key, and only those, so that a copy with
    // some other limit moved finds the verdicts of every row that did not move with it.
    const std::string limits = inputcheck::limitsKey() + "\n";
    uint64_t hash = 1469598103934665603u; // FNV-1a
    for (unsigned char ch : limits + file) hash = (hash ^ ch) * 1099511628211u;
    const std::string path = dir == nullptr ? ""
                                            : std::string(dir) + "/" + std::to_string(hash) + "-" +
                                                  std::to_string(file.size());
    Kept k;
    if (dir != nullptr) {
        std::ifstream in(path, std::ios::binary);
        size_t outBytes = 0, errBytes = 0;
        if (in >> k.valid >> k.want.exitCode >> outBytes >> errBytes && in.get() == '\n') {
            k.want.out.resize(outBytes), k.want.err.resize(errBytes);
            if (in.read(k.want.out.data(), static_cast<std::streamsize>(outBytes)) &&
                in.read(k.want.err.data(), static_cast<std::streamsize>(errBytes)))
                return k;
        }
    }
    const inputcheck::Verdict v = inputcheck::check(file);
    k.valid = v.valid, k.want = testkit::expectedFor(v);
    if (dir != nullptr) { // written whole, then renamed: runs at once may keep the same one
        const std::string part = path + "." + std::to_string(getpid());
        std::ofstream(part, std::ios::binary)
            << k.valid << ' ' << k.want.exitCode << ' ' << k.want.out.size() << ' '
            << k.want.err.size() << '\n'
            << k.want.out << k.want.err;
        std::rename(part.c_str(), path.c_str());
    }
    return k;
}

TEST_P(Threshold, MatchesTheExactReading) {
    const Row& row = GetParam();
    const std::string file = row.file();
    const Kept k = verdictOf(file);
    ASSERT_EQ(k.valid, row.want == Want::Answer)
        << "the row's file is not what the row means it to be: " << k.want.err;
    const testkit::Outcome& want = k.want;
    for (Reading r : reading::withOddPipes(row.readings))
        EXPECT_TRUE(testkit::endsAs(reading::runAs(file, r), reading::as(r, want), file))
            << reading::describe(r);
}

INSTANTIATE_TEST_SUITE_P(Limits, Threshold, ::testing::ValuesIn(allRows()),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// The largest count, 2^31 - 1, read to its end: m = 2147483647 ids of set P (all "1", 4.3 GB of
// "1 ") and then the one id of Q, streamed through a FIFO, which the program reads with its
// careful reader; the answer needs Q's id, which comes after them all. One more is out of range
// however the file goes on. Some 4 GiB cannot be written to a temporary file on every machine,
// and through a FIFO they cost no disk. The sanitized program is far too slow for it.
//
// In the release build the first test took 29 to 36 s here (gtest prints the time), nearly all
// of it the program's own reading: fed by `yes 1 | head` instead, it used 29.6 s of user and 2.0
// s of system time for the same stream.
//   build/release/tests/sqdist_tests --gtest_filter='LargestCount*'
// The runner's FIFO mode itself is checked on system programs in runner_test.cpp (FifoInput).

constexpr long long kLargestCount = INT32_MAX;

// Writes the header, then `ids` ids "1", then `tail`, as fast as the child reads them; stops
// early once the child has gone.
std::function<void(int)> streamOfOnes(const std::string& header, long long ids,
                                      const std::string& tail) {
    return [=](int fd) {
        if (!runner::writeAll(fd, header.data(), header.size())) return;
        std::string block;
        for (int i = 0; i < (1 << 19); ++i) block += "1 ";
        for (long long left = ids; left > 0;) {
            const long long now = std::min<long long>(left, 1 << 19);
            if (!runner::writeAll(fd, block.data(), static_cast<size_t>(2 * now))) return;
            left -= now;
        }
        runner::writeAll(fd, tail.data(), tail.size());
    };
}

TEST(LargestCount, IsReadToItsEndThroughAFifo) {
    // About 30 s in the release build, nearly all of it the careful reader's: run there alone.
    // The check build reads it the same way (a stream past the keeping's 8 MiB is the careful
    // reader's from its start, which that build lets pass), so it adds nothing there.
    if (testkit::build().sanitized || testkit::build().portable || testkit::build().check ||
        testkit::emulatorKind() != testkit::Emulator::None)
        GTEST_SKIP() << "some 4 GiB through the careful reader: the native release build runs it";
    const std::string header = "2 " + std::to_string(kLargestCount) + " 1 5\n1 2\n";
    runner::Options o;
    o.input = runner::Input::Fifo;
    o.feed = streamOfOnes(header, kLargestCount, "\n2\n");
    o.timeoutSeconds = 10 * testkit::timeoutSeconds();
    // What the oracles make of it: an id listed many times counts once.
    Case c;
    c.n = 2, c.edges = {{1, 2}}, c.P = {1}, c.Q = {2}, c.mod = 5;
    EXPECT_TRUE(testkit::endsAs(
        testkit::run(o), testkit::answered(testkit::expected(c, oracle::bruteForce(c))),
        header + "1 1 1 ... (" + std::to_string(kLargestCount) + " ids) 2\n"));
}

TEST(LargestCount, OneMoreIsRejectedThroughAFifo) {
    // A FIFO is no Windows file: under wine the program sometimes finds it empty.
    if (testkit::underWine()) GTEST_SKIP() << "a POSIX FIFO under wine";
    const std::string header = "2 " + std::to_string(kLargestCount + 1) + " 1 5\n1 2\n";
    runner::Options o;
    o.input = runner::Input::Fifo;
    o.feed = streamOfOnes(header, kLargestCount + 1, "\n2\n"); // cut short when the child exits
    o.timeoutSeconds = testkit::timeoutSeconds();
    const inputcheck::Verdict v = inputcheck::check(header);
    ASSERT_FALSE(v.valid);
    EXPECT_TRUE(testkit::endsAs(testkit::run(o), testkit::failed(v.message), header));
}

} // namespace
