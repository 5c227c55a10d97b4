// The program has two readers of ".2.in": a fast one, taken for a regular file, which gives up on
// anything unusual, and a careful one, which then reads the file again and names the first fault
// by line and column. A FIFO cannot be read twice, so through one the careful reader is the only
// one. Whichever reader takes a file, the run must end as the independent reading (inputcheck)
// says: for a valid file the oracle's answer, exit 0 and nothing on stderr; for any other the
// message for its first fault, exit 1 and nothing on stdout. Each file is run both ways, so a
// byte that one reader takes differently from the other cannot hide behind either.
//
// First a table: every byte value 0..255 put at each position of a token (its first byte, one
// inside it, its last byte, the byte alone as the token) in the header, in an edge and in a set,
// on one small valid file: 3 * 4 * 256 files, each run twice (once under wine, where a POSIX
// FIFO is no file), 6144 runs. Every byte is the point, so SQDIST_TEST_SCALE does not thin them.
// Then named rows, each a small file for one way a reader's guard can go wrong: a byte next to the
// digits that a byte test takes for a digit or for whitespace, more edges than the tables hold, a
// byte order mark that a FIFO hands over a byte at a time, and a high byte that starts a file
// without being a byte order mark.
#include <gtest/gtest.h>

#include <chrono>
#include <cstdio>
#include <functional>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <tuple>
#include <vector>

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "inputcheck.hpp"
#include "program.hpp"
#include "testkit.hpp"

namespace {

using namespace std::string_literals;

// ---------------------------------------------------------------------------------------------
// How a file reaches the program, and what the run must give.

enum class Reading {
    File,            // a regular file: the fast reader first
    Fifo,            // a FIFO written at once: the careful reader alone
    FifoByteAtATime, // a FIFO written one byte at a time, each once the program has read the last
};

const char* describe(Reading r) {
    switch (r) {
    case Reading::File:
        return "read as a regular file (the fast reader first)";
    case Reading::Fifo:
        return "read through a FIFO (the careful reader alone)";
    case Reading::FifoByteAtATime:
        return "read through a FIFO that hands over one byte at a time";
    }
    return "?";
}

// A POSIX FIFO is no Windows file: under wine the program sometimes finds it empty.
bool fifosWork() {
    return !testkit::underWine();
}

// Waits until the program has read every byte written to the FIFO, so that each read it makes
// returns the one byte written before it; false once the program has closed the FIFO (the rest
// would never be read) or after the time bound.
bool readByTheProgram(int fd) {
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(testkit::timeoutSeconds());
    for (;;) {
        int unread = 0;
        if (ioctl(fd, FIONREAD, &unread) != 0) return false;
        if (unread == 0) return true;
        pollfd p{fd, POLLOUT, 0};
        if (poll(&p, 1, 0) < 0 || (p.revents & POLLERR) != 0) return false;
        if (std::chrono::steady_clock::now() > until) return false;
        usleep(50);
    }
}

runner::Result runAs(const std::string& file, Reading reading) {
    runner::Options o;
    o.timeoutSeconds = testkit::timeoutSeconds();
    switch (reading) {
    case Reading::File:
        o.content = file;
        break;
    case Reading::Fifo:
        o.input = runner::Input::Fifo;
        o.feed = [&file](int fd) { runner::writeAll(fd, file.data(), file.size()); };
        break;
    case Reading::FifoByteAtATime:
        o.input = runner::Input::Fifo;
        o.feed = [&file](int fd) {
            for (const char& ch : file)
                if (!runner::writeAll(fd, &ch, 1) || !readByTheProgram(fd)) return;
        };
        break;
    }
    return testkit::run(o);
}

// ---------------------------------------------------------------------------------------------
// The table: every byte at each position of a token.

enum class Section { N, EdgeId, SetId };
enum class Position { First, Inside, Last, Alone };

const char* describe(Section s) {
    switch (s) {
    case Section::N:
        return "n (the node count, the file's first token)";
    case Section::EdgeId:
        return "the leaf's id in an edge";
    case Section::SetId:
        return "the last id of set Q (the file's last token)";
    }
    return "?";
}

const char* describe(Position p) {
    switch (p) {
    case Position::First:
        return "as the first byte of";
    case Position::Inside:
        return "inside";
    case Position::Last:
        return "as the last byte of";
    case Position::Alone:
        return "alone as";
    }
    return "?";
}

// The file every byte goes into: 105 nodes, all of them in P, three in Q, and a modulus larger
// than any answer, so that an id read wrongly shows in the answer. Each edge joins a node to an
// earlier one, node 1 first, so that every n below 105 still reads a tree with node 1 (and the
// rest of the file as the sets); the changed edge id is a leaf's, 305, so that most other ids in
// its place leave a tree too. The three changed tokens have three digits each, and the last id of
// Q ends the file without a newline, so that its last byte is the file's.
struct Base {
    std::string text;
    size_t at[3] = {}; // where the changed token of each section starts
};

const Base& baseFile() {
    static const Base base = [] {
        constexpr int kNodes = 105;
        constexpr int kLeaf = 305; // with the ids 1..104, the tree's nodes
        std::mt19937_64 rng(105);
        treegen::Case c;
        c.n = kNodes;
        c.mod = 1000000007;
        size_t leafEdge = 0;
        for (int child = 2; child < kNodes; ++child) {
            const int parent = 1 + static_cast<int>(rng() % static_cast<uint64_t>(child - 1));
            c.edges.emplace_back(parent, child);
            c.P.push_back(child - 1);
            if (child == kNodes / 2) {
                leafEdge = c.edges.size();
                c.edges.emplace_back(child, kLeaf);
            }
        }
        c.P.push_back(kNodes - 1);
        c.P.push_back(kLeaf);
        c.Q = {kLeaf, 1, 103};
        Base b;
        b.text = treegen::format(c);
        b.text.pop_back(); // the line end after the last id of Q
        // With no set empty, format() follows every token with one byte, a space or a line end.
        const std::vector<std::string> t = treegen::tokens(c);
        const size_t changed[] = {0, 4 + 2 * leafEdge + 1, t.size() - 1};
        for (int section = 0; section < 3; ++section) {
            const size_t token = changed[section];
            for (size_t i = 0; i < token; ++i) b.at[section] += t[i].size() + 1;
            if (t[token].size() != 3)
                throw std::logic_error("a changed token of other than 3 bytes");
        }
        return b;
    }();
    return base;
}

// The base file with `byte` put at `position` of the token of `section`; `at` is where it went.
std::string withByte(Section section, Position position, unsigned char byte, size_t& at) {
    const Base& b = baseFile();
    std::string s = b.text;
    at = b.at[static_cast<int>(section)];
    const char ch = static_cast<char>(byte);
    switch (position) {
    case Position::First:
        s[at] = ch;
        break;
    case Position::Inside:
        s[++at] = ch;
        break;
    case Position::Last:
        at += 2, s[at] = ch;
        break;
    case Position::Alone:
        s.replace(at, 3, 1, ch);
        break;
    }
    return s;
}

void PrintTo(Section s, std::ostream* os) {
    *os << describe(s);
}

void PrintTo(Position p, std::ostream* os) {
    *os << describe(p);
}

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

    std::vector<Reading> readings{Reading::File};
    if (fifosWork()) readings.push_back(Reading::Fifo);
    constexpr int kShownFailures = 8; // a reader that is wrong about a byte class is wrong often
    int runs = 0, wrong = 0, valid = 0;
    for (int byte = 0; byte < 256; ++byte) {
        size_t at = 0;
        const std::string file = withByte(section, position, static_cast<unsigned char>(byte), at);
        const inputcheck::Verdict verdict = inputcheck::check(file);
        const testkit::Outcome want = testkit::expectedFor(verdict);
        valid += verdict.valid;
        for (Reading reading : readings) {
            const runner::Result r = runAs(file, reading);
            ++runs;
            const ::testing::AssertionResult ends = testkit::endsAs(r, want);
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

std::string slotName(const ::testing::TestParamInfo<Slot>& info) {
    static const char* const sections[] = {"N", "EdgeId", "SetId"};
    static const char* const positions[] = {"FirstByte", "InsideByte", "LastByte", "ByteAlone"};
    return std::string(sections[static_cast<int>(std::get<0>(info.param))]) + "_" +
           positions[static_cast<int>(std::get<1>(info.param))];
}

INSTANTIATE_TEST_SUITE_P(Bytes, ReaderAgreement,
                         ::testing::Combine(::testing::Values(Section::N, Section::EdgeId,
                                                              Section::SetId),
                                            ::testing::Values(Position::First, Position::Inside,
                                                              Position::Last, Position::Alone)),
                         slotName);

// ---------------------------------------------------------------------------------------------
// Named rows: one small file for each way a reader's guard has been seen to go wrong unnoticed.

enum class Want { Answer, Error };

struct Row {
    std::string name;
    Want want;
    std::function<std::string()> file; // built when the row runs, not when the table is listed
    std::vector<Reading> readings;
    // When set, the verdict is taken on the file's first `judgedBytes` bytes: the file is too
    // large to split into tokens whole. A fault at a token depends on the tokens before it alone,
    // and what follows the last id of Q is never read, so the verdict on a prefix is the file's
    // unless it is an early end, which the test rules out.
    size_t judgedBytes = std::string::npos;
};

void PrintTo(const Row& r, std::ostream* os) {
    *os << r.name;
}

const std::vector<Reading> kBothReaders = {Reading::File, Reading::Fifo};

// The path 0 - 1 - ... - last, edges in that order, n written as the number of nodes (or, with
// `extra`, one more, for the one more edge `extra` that closes a cycle).
std::string pathFile(int last, bool extra) {
    treegen::Case c;
    c.n = last + 1 + (extra ? 1 : 0);
    c.edges = treegen::path(last + 1).edges(); // node v is id v
    if (extra) c.edges.emplace_back(last, 0);
    c.P = {0, last, last / 2};
    c.Q = {1, 77777};
    c.mod = 1000000007;
    return treegen::format(c);
}

std::vector<Row> rows() {
    const std::string twoNodes = "2 1 1 7\n1 2\n";
    // n = 2000000 asks for 1999999 edges, more than the 100009 a forest on the ids 0..100009 can
    // have; the second "1 2" repeats the first, which the careful reader names at once.
    const std::string manyEdgesHead = "2000000 0 0 7\n1 2\n1 2\n";
    const int ids = program::limits.ids;
    return {
        // A byte test that took ':' (one past '9') for a digit would read "1:" as 20, an edge to
        // node 20, which Q names: the answer 1 instead of the message.
        {"ColonAfterTheDigitsOfAnEdgeId", Want::Error, [] { return "2 1 1 7\n1 1:\n1\n20\n"s; },
         kBothReaders},
        // ":2" read as 102, an id outside the tree: the answer 0 instead of the message.
        {"ColonBeforeTheDigitsOfAnId", Want::Error, [=] { return twoNodes + "1\n:2\n"; },
         kBothReaders},
        // 0x0e is one past '\r', the last of the whitespace bytes '\t'..'\r': taken for
        // whitespace, "1\x0e2" would be the ids 1 and 2, P = {1}, Q = {2}, and the answer 1.
        {"ShiftOutBetweenTheDigitsOfAnId", Want::Error,
         [=] {
             return twoNodes + "1\x0e"
                               "2\n2\n";
         },
         kBothReaders},
        // The edge count at the limit of the tables and one past it: M - 1 edges (100009), a
        // path over every id, and M, of which the last must close a cycle.
        {"EdgeCount_AtLimit_" + std::to_string(ids - 1) + "Edges", Want::Answer,
         [=] { return pathFile(ids - 1, false); }, kBothReaders},
        {"EdgeCount_PastLimit_" + std::to_string(ids) + "Edges", Want::Error,
         [=] { return pathFile(ids - 1, true); }, kBothReaders},
        // Far past it, so that edges taken in without the count checked first would run far
        // beyond the tables.
        {"EdgeCount_FarPastLimit_1999999Edges", Want::Error,
         [=] {
             std::string s = manyEdgesHead;
             for (int edge = 3; edge <= 1999999; ++edge) s += "1 2\n";
             return s;
         },
         kBothReaders, manyEdgesHead.size()},
        // A FIFO may hand over fewer bytes than a read asks for: a byte order mark that comes
        // one byte a read must still be taken whole, a UTF-8 one skipped and a UTF-32 one named
        // as such (its first two bytes alone are the UTF-16 mark).
        {"Utf8MarkHandedOverOneByteAtATime",
         Want::Answer,
         [=] { return "\xef\xbb\xbf" + twoNodes + "1\n2\n"; },
         {Reading::FifoByteAtATime}},
        {"Utf32MarkHandedOverOneByteAtATime",
         Want::Error,
         [=] { return "\xff\xfe\0\0"s + "2\0\0\0"s; },
         {Reading::FifoByteAtATime}},
        // A file that starts with one byte of a UTF-16 mark is no UTF-16 text: its first token is
        // simply not a number.
        {"ByteFfAloneIsNoMark", Want::Error, [] { return "\xff\n"s; }, kBothReaders},
        {"ByteFeAloneIsNoMark", Want::Error, [] { return "\xfe\n"s; }, kBothReaders},
    };
}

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
    for (Reading reading : row.readings) {
        if (reading != Reading::File && !fifosWork()) continue;
        ++ran;
        EXPECT_TRUE(testkit::endsAs(runAs(file, reading), want, file))
            << row.name << ", " << describe(reading);
    }
    if (ran == 0) GTEST_SKIP() << "a POSIX FIFO under wine";
}

INSTANTIATE_TEST_SUITE_P(Rows, ReaderFault, ::testing::ValuesIn(rows()),
                         [](const auto& info) { return info.param.name; });

} // namespace
