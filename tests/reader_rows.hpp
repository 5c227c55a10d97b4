// The files of the reader agreement table (reader_agreement_test.cpp): one small valid file with
// every byte value put at each position of a token, in the header, in an edge and in a set; and
// named rows, each a small file for one way a reader's guard can go wrong, with the ways it is to
// reach the program. operands_test.cpp answers them all in a few runs too.
#pragma once

#include <cstdint>
#include <functional>
#include <ostream>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

#include "program.hpp"
#include "reading.hpp"
#include "treegen.hpp"

namespace readerrows {

using namespace std::string_literals;
using reading::Reading;

// ---------------------------------------------------------------------------------------------
// The table: every byte at each position of a token.

enum class Section { N, EdgeId, SetId };
enum class Position { First, Inside, Last, Alone };

inline const char* describe(Section s) {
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

inline const char* describe(Position p) {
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

inline const Base& baseFile() {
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
inline std::string withByte(Section section, Position position, unsigned char byte, size_t& at) {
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

inline void PrintTo(Section s, std::ostream* os) {
    *os << describe(s);
}

inline void PrintTo(Position p, std::ostream* os) {
    *os << describe(p);
}

// A slot's name, in test and file names: "N_FirstByte".
inline std::string slotName(Section s, Position p) {
    static const char* const sections[] = {"N", "EdgeId", "SetId"};
    static const char* const positions[] = {"FirstByte", "InsideByte", "LastByte", "ByteAlone"};
    return std::string(sections[static_cast<int>(s)]) + "_" + positions[static_cast<int>(p)];
}

inline constexpr Section kSections[] = {Section::N, Section::EdgeId, Section::SetId};
inline constexpr Position kPositions[] = {Position::First, Position::Inside, Position::Last,
                                          Position::Alone};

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

inline void PrintTo(const Row& r, std::ostream* os) {
    *os << r.name;
}

// A regular file, which the program can read twice, and a FIFO and a pipe on standard input,
// which it cannot.
inline const std::vector<Reading> kEveryWay = {Reading::File, Reading::Fifo, Reading::Stdin};

// The path 0 - 1 - ... - last, edges in that order, n written as the number of nodes (or, with
// `extra`, one more, for the one more edge `extra` that closes a cycle).
inline std::string pathFile(int last, bool extra) {
    treegen::Case c;
    c.n = last + 1 + (extra ? 1 : 0);
    c.edges = treegen::path(last + 1).edges(); // node v is id v
    if (extra) c.edges.emplace_back(last, 0);
    c.P = {0, last, last / 2};
    c.Q = {1, 77777};
    c.mod = 1000000007;
    return treegen::format(c);
}

inline std::vector<Row> rows() {
    const std::string twoNodes = "2 1 1 7\n1 2\n";
    // n = 2000000 asks for 1999999 edges, more than the 100009 a forest on the ids 0..100009 can
    // have; the second "1 2" repeats the first, which the careful reader names at once.
    const std::string manyEdgesHead = "2000000 0 0 7\n1 2\n1 2\n";
    const int ids = program::limits.ids;
    return {
        // A byte test that took ':' (one past '9') for a digit would read "1:" as 20, an edge to
        // node 20, which Q names: the answer 1 instead of the message.
        {"ColonAfterTheDigitsOfAnEdgeId", Want::Error, [] { return "2 1 1 7\n1 1:\n1\n20\n"s; },
         kEveryWay},
        // ":2" read as 102, an id outside the tree: the answer 0 instead of the message.
        {"ColonBeforeTheDigitsOfAnId", Want::Error, [=] { return twoNodes + "1\n:2\n"; },
         kEveryWay},
        // 0x0e is one past '\r', the last of the whitespace bytes '\t'..'\r': taken for
        // whitespace, "1\x0e2" would be the ids 1 and 2, P = {1}, Q = {2}, and the answer 1.
        {"ShiftOutBetweenTheDigitsOfAnId", Want::Error,
         [=] {
             return twoNodes + "1\x0e"
                               "2\n2\n";
         },
         kEveryWay},
        // The edge count at the limit of the tables and one past it: M - 1 edges (100009), a
        // path over every id, and M, of which the last must close a cycle.
        {"EdgeCount_AtLimit_" + std::to_string(ids - 1) + "Edges", Want::Answer,
         [=] { return pathFile(ids - 1, false); }, kEveryWay},
        {"EdgeCount_PastLimit_" + std::to_string(ids) + "Edges", Want::Error,
         [=] { return pathFile(ids - 1, true); }, kEveryWay},
        // Far past it, so that edges taken in without the count checked first would run far
        // beyond the tables.
        {"EdgeCount_FarPastLimit_1999999Edges", Want::Error,
         [=] {
             std::string s = manyEdgesHead;
             for (int edge = 3; edge <= 1999999; ++edge) s += "1 2\n";
             return s;
         },
         kEveryWay, manyEdgesHead.size()},
        // A FIFO or a pipe may hand over fewer bytes than a read asks for: a byte order mark
        // that comes one byte a read must still be taken whole, a UTF-8 one skipped and a UTF-32
        // one named as such (its first two bytes alone are the UTF-16 mark).
        {"Utf8MarkHandedOverOneByteAtATime",
         Want::Answer,
         [=] { return "\xef\xbb\xbf" + twoNodes + "1\n2\n"; },
         {Reading::FifoByteAtATime, Reading::StdinByteAtATime}},
        {"Utf32MarkHandedOverOneByteAtATime",
         Want::Error,
         [=] { return "\xff\xfe\0\0"s + "2\0\0\0"s; },
         {Reading::FifoByteAtATime, Reading::StdinByteAtATime}},
        // A file that starts with one byte of a UTF-16 mark is no UTF-16 text: its first token is
        // simply not a number.
        {"ByteFfAloneIsNoMark", Want::Error, [] { return "\xff\n"s; }, kEveryWay},
        {"ByteFeAloneIsNoMark", Want::Error, [] { return "\xfe\n"s; }, kEveryWay},
    };
}

} // namespace readerrows
