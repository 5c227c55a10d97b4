// The program has two readers: a fast one, which gives up on anything unusual, and a careful one,
// which then reads the file again and names the first fault by line and column. A regular file
// can be read twice; a FIFO or a pipe on standard input cannot. Whichever reader takes a file,
// and whichever way it comes, the run must end as the independent reading (inputcheck) says: for
// a valid file the oracle's answer, exit 0 and nothing on stderr; for any other the message for
// its first fault (naming "-" for standard input), exit 1 and nothing on stdout. Each file is run
// every way, so a byte that one reader takes differently from the other cannot hide behind
// either.
//
// First a table: every byte value 0..255 put at each position of a token (its first byte, one
// inside it, its last byte, the byte alone as the token) in the header, in an edge and in a set,
// on one small valid file (reader_rows.hpp): 3 * 4 * 256 files, each run as a regular file,
// through a FIFO (but under wine, where a POSIX FIFO is no file) and through a pipe on standard
// input, 9216 runs. Every byte is the point, so SQDIST_TEST_SCALE does not thin them. Then named
// rows, each a small file for one way a reader's guard can go wrong: a byte next to the digits
// that a byte test takes for a digit or for whitespace, more edges than the tables hold, a byte
// order mark that a FIFO or a pipe hands over a byte at a time, and a high byte that starts a
// file without being a byte order mark.
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <tuple>
#include <vector>

#include "inputcheck.hpp"
#include "reader_rows.hpp"
#include "reading.hpp"
#include "testkit.hpp"

namespace {

using namespace readerrows;
using reading::describe;
using reading::Reading;

std::string byteName(unsigned char byte) {
    char hex[8];
    std::snprintf(hex, sizeof hex, "0x%02x", byte);
    std::string s = hex;
    if (byte >= 0x20 && byte < 0x7f) s += " '" + std::string(1, static_cast<char>(byte)) + "'";
    return s;
}

// The file for a failure message: whole if it is short, else its first line and the bytes around
// the changed one.
std::string shown(const std::string& file, size_t at) {
    if (file.size() <= 600) return testkit::excerpt(file);
    const size_t from = at > 100 ? at - 100 : 0;
    return testkit::excerpt(file.substr(0, file.find('\n') + 1)) + "[... bytes " +
           std::to_string(from) + ".. of " + std::to_string(file.size()) + ", the byte at " +
           std::to_string(at) + "]\n" + testkit::excerpt(file.substr(from, 200), 200);
}

using Slot = std::tuple<Section, Position>;

class ReaderAgreement : public ::testing::TestWithParam<Slot> {};

TEST_P(ReaderAgreement, EveryByteGivesTheIndependentVerdict) {
    const auto [section, position] = GetParam();
    const testkit::Outcome base = testkit::expectedFor(inputcheck::check(baseFile().text));
    ASSERT_EQ(base.exitCode, 0) << "the base file is not valid: " << base.err;

    // A FIFO and a pipe on standard input take the same path through the program; under an
    // emulator, where every run costs a process start of tens of milliseconds, the pipe is left
    // to the other tables, which run every file through one (and under qemu the FIFO stands
    // for it here).
    const bool emulated = testkit::emulatorKind() != testkit::Emulator::None;
    std::vector<Reading> readings;
    for (Reading r : kEveryWay)
        if (reading::works(r) && !(emulated && r == Reading::Stdin)) readings.push_back(r);
    // And a packet-mode pipe whose first packet is one byte: the look-ahead for a byte order mark
    // reads past it, into the file's next packet.
    if (!emulated && reading::works(Reading::StdinOddPackets))
        readings.push_back(Reading::StdinOddPackets);
    constexpr int kShownFailures = 8; // a reader that is wrong about a byte class is wrong often
    int runs = 0, wrong = 0, valid = 0;
    for (int byte = 0; byte < 256; ++byte) {
        size_t at = 0;
        const std::string file = withByte(section, position, static_cast<unsigned char>(byte), at);
        const inputcheck::Verdict verdict = inputcheck::check(file);
        const testkit::Outcome want = testkit::expectedFor(verdict);
        valid += verdict.valid;
        for (Reading reading : readings) {
            const runner::Result r = reading::runAs(file, reading);
            ++runs;
            const ::testing::AssertionResult ends = testkit::endsAs(r, reading::as(reading, want));
            if (ends) continue;
            if (++wrong <= kShownFailures)
                ADD_FAILURE() << "byte " << byteName(static_cast<unsigned char>(byte)) << " "
                              << describe(position) << " " << describe(section) << ", "
                              << describe(reading) << "\n"
                              << ends.message() << "\nfile (" << file.size() << " bytes):\n"
                              << shown(file, at);
        }
    }
    EXPECT_EQ(wrong, 0) << wrong << " of " << runs << " runs disagree with the independent reading"
                        << (wrong > kShownFailures ? " (the first ones are shown)" : "");
    // A slot where every byte (or none) gives a valid file checks only half of the agreement.
    EXPECT_GT(valid, 0);
    EXPECT_LT(valid, 256);
    RecordProperty("runs", runs);
    RecordProperty("valid", valid);
}

std::string testName(const ::testing::TestParamInfo<Slot>& info) {
    return slotName(std::get<0>(info.param), std::get<1>(info.param));
}

INSTANTIATE_TEST_SUITE_P(Bytes, ReaderAgreement,
                         ::testing::Combine(::testing::ValuesIn(kSections),
                                            ::testing::ValuesIn(kPositions)),
                         testName);

// ---------------------------------------------------------------------------------------------
// Named rows: one small file for each way a reader's guard has been seen to go wrong unnoticed.

class ReaderFault : public ::testing::TestWithParam<Row> {};

TEST_P(ReaderFault, GivesTheIndependentVerdict) {
    const Row& row = GetParam();
    const std::string file = row.file();
    const bool whole = row.judgedBytes == std::string::npos;
    const inputcheck::Verdict v = inputcheck::check(whole ? file : file.substr(0, row.judgedBytes));
    ASSERT_EQ(v.valid, row.want == Want::Answer)
        << "the row's file is not what the row means it to be: " << v.message;
    if (!whole) {
        ASSERT_EQ(v.message.find("unexpected end of file"), std::string::npos)
            << "the first fault lies past the bytes judged: " << v.message;
    }
    const testkit::Outcome want = testkit::expectedFor(v);
    int ran = 0;
    for (Reading reading : reading::withOddPipes(row.readings)) {
        if (!reading::works(reading)) continue;
        ++ran;
        EXPECT_TRUE(
            testkit::endsAs(reading::runAs(file, reading), reading::as(reading, want), file))
            << row.name << ", " << describe(reading);
    }
    if (ran == 0) GTEST_SKIP() << "a POSIX FIFO under wine";
}

INSTANTIATE_TEST_SUITE_P(Rows, ReaderFault, ::testing::ValuesIn(rows()),
                         [](const auto& info) { return info.param.name; });

} // namespace
