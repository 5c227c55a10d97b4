// The odd pipes a writer can make, beyond the tables (the error, limits and reader tables run
// each of their pipe rows through them too; see reading.hpp): that the runner's packet-mode and
// non-blocking pipes are what they claim, and a full-size valid case past the keeping's 8 MiB,
// which the careful reader takes from the kept bytes and then from the stream itself, through
// each of them. Through a packet-mode pipe a read that asks for less than a packet loses the rest
// of it; through a non-blocking one a read of the empty pipe fails with EAGAIN.
#include <gtest/gtest.h>

#include <fstream>
#include <random>
#include <string>

#include <fcntl.h>
#include <unistd.h>

#include "error_rows.hpp"
#include "inputcheck.hpp"
#include "program.hpp"
#include "reading.hpp"
#include "testkit.hpp"

namespace {

using reading::Reading;

// The runner's packet-mode pipe drops what a short read leaves of a packet, as the program's
// pipes from such a writer do: were it a plain pipe, the packet rows would test nothing new.
TEST(OddPipes, PacketModeDropsTheRestOfACutPacket) {
    if (!runner::packetPipesWork()) GTEST_SKIP() << "no packet-mode pipes here";
    runner::detail::Pipe p(runner::packetMode());
    ASSERT_TRUE(runner::writeAll(p.writeEnd(), "first packet", 12));
    ASSERT_TRUE(runner::writeAll(p.writeEnd(), "second", 6));
    char got[64];
    ASSERT_EQ(read(p.readEnd(), got, 5), 5);
    EXPECT_EQ(std::string(got, 5), "first");
    ASSERT_EQ(read(p.readEnd(), got, sizeof got), 6); // one packet a read, however much is asked
    EXPECT_EQ(std::string(got, 6), "second");
}

TEST(OddPipes, NonBlockingReadOfTheEmptyPipeFails) {
    runner::detail::Pipe p;
    ASSERT_EQ(fcntl(p.readEnd(), F_SETFL, fcntl(p.readEnd(), F_GETFL) | O_NONBLOCK), 0);
    char got[4];
    EXPECT_EQ(read(p.readEnd(), got, sizeof got), -1);
    EXPECT_EQ(errno, EAGAIN);
}

// A full-size random tree, every token padded with leading zeros to 44 bytes (within what the
// fast reader takes), some 18 MB: past the keeping's limit, so the careful reader reads the kept
// bytes again and then the rest of the stream, through each odd pipe, as through a plain one.
TEST(OddPipes, FullSizePastTheKeepingIsAnswered) {
    constexpr size_t kPadded = 44;
    std::mt19937_64 rng(0x0dd919e5);
    const testkit::Generated g =
        testkit::makeCase(treegen::Shape::Random, treegen::kMaxId, treegen::Labeling::Random, rng);
    std::string file;
    for (const std::string& t : testkit::tokens(g.c)) {
        const size_t sign = t[0] == '-' ? 1 : 0;
        file.append(t, 0, sign).append(kPadded - t.size(), '0').append(t, sign).push_back(' ');
    }
    ASSERT_GT(file.size(), program::limits.keepBytes);
    const testkit::Outcome want = testkit::answered(testkit::expected(g.c, testkit::exactSum(g.c)));
    int ran = 0;
    for (Reading r : {Reading::Stdin, Reading::StdinOddPackets, Reading::StdinNonBlocking}) {
        if (const char* why = reading::whyNot(r)) {
            std::cout << "skipped, " << reading::describe(r) << ": " << why << "\n";
            continue;
        }
        ++ran;
        EXPECT_TRUE(testkit::endsAs(reading::runAs(file, r), want))
            << g.what << ", " << reading::describe(r);
    }
    if (ran == 1) GTEST_SKIP() << "no odd pipe here";
}

// The first bytes of a file, each a packet of its own, reach the careful reader one a read (a
// packet-mode pipe hands over one packet a read, also from the keeping pipes, whose slots are
// those packets): the look-ahead must gather them until it can tell a byte order mark or a
// compressed file's mark, as it must from a socket or a terminal.
TEST(OddPipes, MarksHandedOverAByteAPacketAreNamed) {
    if (const char* why = reading::whyNot(Reading::StdinPackets)) GTEST_SKIP() << why;
    constexpr size_t kMarkBytes = 12; // more than the longest mark
    for (const errorrows::Row& row : errorrows::encodingRows()) {
        runner::Options o;
        o.input = runner::Input::NoFile;
        o.args = {"-"};
        o.stdinPackets = true;
        o.stdinFeed = [&row](int fd) {
            reading::packets(row.input, fd, 0, 1, kMarkBytes, reading::kPagePacket);
        };
        o.timeoutSeconds = testkit::timeoutSeconds();
        EXPECT_TRUE(testkit::endsAs(testkit::run(o),
                                    testkit::failed(testkit::renamed(row.line, "-")), row.input))
            << row.name;
    }
}

// A list of names on a standard input left non-blocking, handed over in pieces each once the
// last is read: the list waits for its bytes as a file on it does.
TEST(OddPipes, ListOnANonBlockingPipeIsReadWhole) {
    if (const char* why = reading::whyNot(Reading::StdinNonBlocking)) GTEST_SKIP() << why;
    const std::string file = "3 2 2 1000\n1 2\n2 3\n1 3\n1 3\n";
    const inputcheck::Verdict v = inputcheck::check(file);
    ASSERT_TRUE(v.valid) << v.message;
    const std::string line = testkit::expected(v.c, testkit::exactSum(v.c)) + " a.in\n";
    runner::detail::TempDir dir;
    std::ofstream(dir.path() + "/a.in", std::ios::binary) << file;
    std::string list, want;
    for (int i = 0; i < 40; ++i) list += "a.in", list += '\0', want += line;
    runner::Options o;
    o.workDir = dir.path();
    o.input = runner::Input::NoFile;
    o.args = {"--files0-from=-"};
    o.stdinNonBlocking = true;
    o.stdinFeed = [&list](int fd) { reading::pieces(list, fd); };
    o.timeoutSeconds = testkit::timeoutSeconds();
    EXPECT_TRUE(
        testkit::endsAs(testkit::run(o), testkit::answered(want.substr(0, want.size() - 1))));
}

} // namespace
