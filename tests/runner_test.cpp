// The runner itself, on system programs whose behaviour is known: a test of sqdist is only as
// good as the runner's report of how the process ended and what it wrote where.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

#include <sys/resource.h>

#include "runner.hpp"

namespace {

TEST(Runner, KillsAHungChildAndKeepsWhatItPrinted) {
    // `yes` writes forever: the pipes must keep draining and the deadline must still fire
    runner::Options o;
    o.timeoutSeconds = 0.3;
    runner::Result r = runner::run("/usr/bin/yes", o);
    EXPECT_TRUE(r.timedOut);
    EXPECT_FALSE(r.cleanExit());
    EXPECT_GT(r.out.size(), 1000u);
    EXPECT_EQ(r.out.substr(0, 4), "y\ny\n");
    EXPECT_LT(r.seconds, 10);
}

TEST(Runner, SeparatesStdoutStderrAndExitStatus) {
    runner::Result r = runner::run("/bin/sleep", runner::Options{}); // no operand: a usage error
    EXPECT_TRUE(r.exited);
    EXPECT_NE(r.exitCode, 0);
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find("sleep"), std::string::npos) << r.err;

    r = runner::run("/bin/true", runner::Options{});
    EXPECT_TRUE(r.cleanExit());
    EXPECT_TRUE(r.out.empty() && r.err.empty());
}

TEST(Runner, RunsInAFreshDirectoryThatIsRemovedAfterwards) {
    for (auto input : {runner::Input::File, runner::Input::NoFile, runner::Input::Directory}) {
        runner::Options o;
        o.input = input;
        o.content = "42\n";
        runner::Result r = runner::run("/bin/pwd", o);
        ASSERT_TRUE(r.cleanExit()) << r.status() << " " << r.err;
        ASSERT_FALSE(r.out.empty());
        std::string dir = r.out.substr(0, r.out.size() - 1);
        EXPECT_NE(dir.find("/sqdist-test-"), std::string::npos) << dir;
        EXPECT_FALSE(std::filesystem::exists(dir)) << dir;
    }
}

// An emulator's words go before the binary, split at any whitespace, the first found on PATH;
// the run still happens in the fresh directory, with ".2.in" in it.
TEST(Runner, PutsThePrefixBeforeTheBinary) {
    runner::Options o;
    o.content = "2 1 1 9\n1 2\n";
    o.prefix = runner::words(" cat\t");
    runner::Result r = runner::run(".2.in", o);
    EXPECT_TRUE(r.cleanExit()) << r.status() << " " << r.err;
    EXPECT_EQ(r.out, o.content);

    o.prefix = runner::words("\techo  -n\n a ");
    ASSERT_EQ(o.prefix, (std::vector<std::string>{"echo", "-n", "a"}));
    r = runner::run("b", o);
    EXPECT_TRUE(r.cleanExit()) << r.status() << " " << r.err;
    EXPECT_EQ(r.out, "a b");

    o.prefix = {"sqdist-no-such-emulator"};
    EXPECT_THROW(runner::run("b", o), std::runtime_error);
}

// Standard input as a shell gives it: /dev/null by default, the bytes of a pipe, a file by a
// path relative to the run's directory (from its start or from an offset), or no descriptor 0
// at all (cat then fails to read it).
// A directory the test laid out is run in and left in place.
TEST(Runner, GivesStandardInputEachWayAndRunsInTheDirectoryGiven) {
    std::string sent;
    for (int i = 0; i < 100000; ++i) sent += std::to_string(i) + "\n"; // more than a pipe holds
    runner::Options o;
    runner::Result r = runner::run("/bin/cat", o);
    EXPECT_TRUE(r.cleanExit() && r.out.empty()) << r.status() << " " << r.err;

    o.stdinBytes = sent;
    r = runner::run("/bin/cat", o);
    EXPECT_TRUE(r.cleanExit()) << r.status() << " " << r.err;
    EXPECT_TRUE(r.out == sent) << r.out.size() << " bytes of " << sent.size();

    o.stdinBytes.reset();
    o.content = "in the file\n";
    o.stdinPath = ".2.in";
    r = runner::run("/bin/cat", o);
    EXPECT_TRUE(r.cleanExit()) << r.status() << " " << r.err;
    EXPECT_EQ(r.out, o.content);
    o.stdinOffset = 3;
    r = runner::run("/bin/cat", o);
    EXPECT_TRUE(r.cleanExit()) << r.status() << " " << r.err;
    EXPECT_EQ(r.out, o.content.substr(3));

    o.stdinPath.clear();
    o.stdinClosed = true;
    r = runner::run("/bin/cat", o);
    EXPECT_TRUE(r.exited && r.exitCode != 0) << r.status();
    EXPECT_TRUE(r.out.empty());
    EXPECT_NE(r.err.find("Bad file descriptor"), std::string::npos) << r.err;

    o.stdinPath = ".2.in";
    EXPECT_THROW(runner::run("/bin/cat", o), std::logic_error);

    const runner::detail::TempDir dir;
    o = {};
    o.workDir = dir.path();
    o.content = "written\n";
    r = runner::run("/bin/pwd", o);
    EXPECT_TRUE(r.cleanExit()) << r.status() << " " << r.err;
    EXPECT_EQ(r.out, std::filesystem::canonical(dir.path()).string() + "\n");
    EXPECT_TRUE(std::filesystem::is_regular_file(dir.path() + "/.2.in"));
}

// The child gets the soft stack limit asked for, and this process keeps its own.
TEST(Runner, GivesTheChildTheStackLimitAsked) {
    rlimit before{};
    ASSERT_EQ(getrlimit(RLIMIT_STACK, &before), 0);
    if (before.rlim_max != RLIM_INFINITY && before.rlim_max < 512 * 1024)
        GTEST_SKIP() << "the hard stack limit is below 512 KiB";
    runner::Options o;
    o.args = {"-c", "ulimit -s"};
    o.stackLimitBytes = 512 * 1024;
    runner::Result r = runner::run("/bin/sh", o);
    EXPECT_TRUE(r.cleanExit()) << r.status() << " " << r.err;
    EXPECT_EQ(r.out, "512\n");
    rlimit after{};
    ASSERT_EQ(getrlimit(RLIMIT_STACK, &after), 0);
    EXPECT_EQ(after.rlim_cur, before.rlim_cur);
    EXPECT_EQ(after.rlim_max, before.rlim_max);
    o.stackLimitBytes = 0; // the one this process has
    r = runner::run("/bin/sh", o);
    EXPECT_TRUE(r.cleanExit()) << r.status() << " " << r.err;
    EXPECT_EQ(r.out, before.rlim_cur == RLIM_INFINITY
                         ? "unlimited\n"
                         : std::to_string(before.rlim_cur / 1024) + "\n");
}

// ".2.in" as a FIFO, which LargestCount (limits_test.cpp) streams gigabytes through: the bytes
// arrive whole and in order and the file ends where the feed does; a child that stops reading
// early, or never opens the FIFO, ends the run all the same.
TEST(FifoInput, DeliversTheFeedAndItsEnd) {
    std::string sent;
    for (int i = 0; i < 200000; ++i) sent += std::to_string(i) + (i % 7 ? " " : "\n");
    runner::Options o;
    o.input = runner::Input::Fifo;
    o.args = {".2.in"};
    o.feed = [&sent](int fd) { runner::writeAll(fd, sent.data(), sent.size()); };
    const runner::Result r = runner::run("/bin/cat", o);
    EXPECT_TRUE(r.cleanExit()) << r.status() << " " << r.err;
    EXPECT_EQ(r.out.size(), sent.size());
    EXPECT_TRUE(r.out == sent);
}

TEST(FifoInput, EndsWhenTheChildStopsReadingOrNeverStarts) {
    runner::Options o;
    o.input = runner::Input::Fifo;
    bool stopped = false;
    o.feed = [&stopped](int fd) {
        const std::string block(1 << 16, '7');
        while (runner::writeAll(fd, block.data(), block.size())) {
        }
        stopped = true; // the write failed: the child is gone
    };
    o.args = {"-c", "10", ".2.in"};
    runner::Result r = runner::run("/usr/bin/head", o);
    EXPECT_TRUE(r.cleanExit()) << r.status() << " " << r.err;
    EXPECT_EQ(r.out, "7777777777");
    EXPECT_TRUE(stopped);
    o.args = {};
    r = runner::run("/bin/true", o); // never opens .2.in
    EXPECT_TRUE(r.cleanExit()) << r.status();
}

} // namespace
