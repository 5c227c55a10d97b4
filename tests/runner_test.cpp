// The runner itself, on system programs whose behaviour is known: a test of sqdist is only as
// good as the runner's report of how the process ended and what it wrote where.
#include <gtest/gtest.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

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

} // namespace
