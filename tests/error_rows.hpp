// The table of bad files: one row per fault and per way of reaching it (a field of each kind,
// positions after tabs and carriage returns, tokens cut by the 64 KiB read buffer, long tokens),
// then the rows where two faults compete and the earlier one in the file must win; and files
// that look wrong but are valid. Each row's message names ".2.in", as for a file read without an
// operand. errors_test.cpp runs the rows, operands_test.cpp answers them all in a few runs, and
// the fuzz target takes them as seeds.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "emulator.hpp"
#include "handworked.hpp"
#include "program.hpp"

namespace errorrows {

using namespace std::string_literals;

struct Row {
    std::string name;
    std::string input;
    std::string line; // the stderr line, without its newline
};

inline void PrintTo(const Row& r, std::ostream* os) {
    *os << r.name;
}

// "LINE:COLUMN" of a file offset: lines end at '\n' only, columns count bytes.
inline std::string position(const std::string& s, size_t offset) {
    size_t line = 1, lineStart = 0;
    for (size_t i = 0; i < offset; ++i)
        if (s[i] == '\n') ++line, lineStart = i + 1;
    return std::to_string(line) + ":" + std::to_string(offset - lineStart + 1);
}

// `before`, then whitespace up to file offset `at`, then `token` and `after`. The filler is
// lines of spaces, so a token far into the file sits on a late line at a modest column.
inline std::string placed(const std::string& before, size_t at, const std::string& token,
                          const std::string& after) {
    std::string s = before;
    while (s.size() < at) s += s.size() % 100 == 99 ? '\n' : ' ';
    return s + token + after;
}

inline std::string times(const std::string& s, size_t count) {
    std::string out;
    for (size_t i = 0; i < count; ++i) out += s;
    return out;
}

inline const std::string kPath5 = "5 1 1 1000\n1 2\n2 3\n3 4\n4 5\n"; // then P and Q
inline const std::string kForest = "5 1 1 9\n1 2\n2 3\n7 8\n8 9\n";   // node 7 not connected to 1

inline std::vector<Row> tokenRows() {
    const size_t shown = program::limits.shown;
    return {
        // The file is read as bytes everywhere: a 0x1a byte is a byte like any other, not the end
        // of a text file as on Windows, and carriage returns are whitespace.
        {"ctrl_z_before_the_last_id",
         "2 1 1 9\r\n1 2\r\n1\r\n\x1a"
         "2\r\n",
         R"(sqdist: .2.in:4:1: expected id 1 of 1 of set Q, found "\x1a2")"},
        {"ctrl_z_ending_the_last_id", "2 1 1 9\r\n1 2\r\n1\r\n2\x1a",
         R"(sqdist: .2.in:4:1: expected id 1 of 1 of set Q, found "2\x1a")"},
        // a token that is not an integer, in each field
        {"letters_as_n", "abc 1 1 5\n",
         R"(sqdist: .2.in:1:1: expected n (the node count), found "abc")"},
        {"letter_as_m", "2 x 1 5\n1 2\n1\n2\n",
         R"(sqdist: .2.in:1:3: expected m (the size of set P), found "x")"},
        {"decimal_point_as_k", "2 1 3.0 5\n1 2\n1\n2\n",
         R"(sqdist: .2.in:1:5: expected k (the size of set Q), found "3.0")"},
        {"hex_as_mod", "2 1 1 0x10\n1 2\n1\n2\n",
         R"(sqdist: .2.in:1:7: expected mod (the modulus), found "0x10")"},
        {"digits_then_letters_in_edge", "5 1 1 1000\n1 2\n2 3\n3 12abc\n4 5\n1\n5\n",
         R"(sqdist: .2.in:4:3: expected edge 3 of 4, found "12abc")"},
        {"comma_between_ids", "3 1 1 7\n1,2 2 3\n1\n3\n",
         R"(sqdist: .2.in:2:1: expected edge 1 of 2, found "1,2")"},
        {"lone_plus_in_P", "5 5 1 1000\n1 2\n2 3\n3 4\n4 5\n1 + 3 4 5\n1\n",
         R"(sqdist: .2.in:6:3: expected id 2 of 5 of set P, found "+")"},
        {"lone_minus_at_end_of_file", "2 1 1 1000\n1 2\n1\n-",
         R"(sqdist: .2.in:4:1: expected id 1 of 1 of set Q, found "-")"},
        {"double_minus", "2 1 1 1000\n1 2\n--5\n2\n",
         R"(sqdist: .2.in:3:1: expected id 1 of 1 of set P, found "--5")"},
        {"plus_minus", "2 1 1 1000\n1 2\n1\n+-5\n",
         R"(sqdist: .2.in:4:1: expected id 1 of 1 of set Q, found "+-5")"},
        {"sign_after_digits", "2 1 1 1000\n1 2-\n1\n2\n",
         R"(sqdist: .2.in:2:3: expected edge 1 of 1, found "2-")"},
        // bytes that are not printable ASCII are shown as \xHH; " and \ are escaped
        {"nul_byte", "2 1 1 10\n1 2\n1\n\0\n"s,
         R"(sqdist: .2.in:4:1: expected id 1 of 1 of set Q, found "\x00" (NUL bytes: UTF-16 )"
         "text? save the file as ASCII or UTF-8)"},
        {"nul_glued_to_a_number", "1 0 0 5\0"s,
         R"(sqdist: .2.in:1:7: expected mod (the modulus), found "5\x00" (NUL bytes: UTF-16 )"
         "text? save the file as ASCII or UTF-8)"},
        {"high_byte",
         "2 1 1 10\n1 \xff"
         "2\n1\n2\n",
         R"(sqdist: .2.in:2:3: expected edge 1 of 1, found "\xff2")"},
        {"utf8_letter", "2 1 1 10\n1 2\n\xc3\xa9\n2\n",
         R"(sqdist: .2.in:3:1: expected id 1 of 1 of set P, found "\xc3\xa9")"},
        {"control_byte_and_delete", "\x01\x7f 1 1 5\n",
         R"(sqdist: .2.in:1:1: expected n (the node count), found "\x01\x7f")"},
        {"quote_and_backslash", "2 1 1 10\n1 2\n1\na\"b\\c\n",
         R"(sqdist: .2.in:4:1: expected id 1 of 1 of set Q, found "a\"b\\c")"},
        // at most program::limits.shown (32) bytes of a token are shown
        {"token_of_" + std::to_string(shown) + "_bytes_shown_whole",
         "2 1 1 " + std::string(shown, 'x') + "\n",
         R"(sqdist: .2.in:1:7: expected mod (the modulus), found ")" + std::string(shown, 'x') +
             "\""},
        {"token_of_33_bytes_cut", "abcdefghijklmnopqrstuvwxyz0123456 1 1 5\n",
         R"(sqdist: .2.in:1:1: expected n (the node count), found "abcdefghijklmnopqrstuvwxyz012345...")"},
        {"digits_then_junk_cut", "123456789012345678901234567890abcdef 1 1 5\n",
         R"(sqdist: .2.in:1:1: expected n (the node count), found "123456789012345678901234567890ab...")"},
        {"escaped_bytes_cut_by_count_of_bytes", "2 1 " + std::string(40, '\xff') + " 5\n",
         "sqdist: .2.in:1:5: expected k (the size of set Q), found \"" + times("\\xff", shown) +
             "...\""},
        // positions: byte columns; only '\n' ends a line
        {"column_after_tabs", "2\t1\t1\t\tx\n",
         R"(sqdist: .2.in:1:8: expected mod (the modulus), found "x")"},
        {"crlf_lines", "2 1 1 5\r\n1 2\r\n\r1 y\r\n",
         R"(sqdist: .2.in:3:4: expected id 1 of 1 of set Q, found "y")"},
        {"carriage_returns_do_not_end_lines", "2 1 1 5\r1 2\r1\rz",
         R"(sqdist: .2.in:1:15: expected id 1 of 1 of set Q, found "z")"},
        {"vertical_tab_and_form_feed_do_not_end_lines", "2 1 1 5\v\f1 2\n\v1 q",
         R"(sqdist: .2.in:2:4: expected id 1 of 1 of set Q, found "q")"},
        {"blank_lines_first", "\n\n\n   abc",
         R"(sqdist: .2.in:4:4: expected n (the node count), found "abc")"},
        {"column_past_the_read_buffer", std::string(100000, ' ') + "x",
         R"(sqdist: .2.in:1:100001: expected n (the node count), found "x")"},
        {"line_past_the_read_buffer", std::string(70000, '\n') + "\tx",
         R"(sqdist: .2.in:70001:2: expected n (the node count), found "x")"},
    };
}

// An early end is reported where the file ends, with how many numbers the header asks for (once
// it is whole) against how many the file holds.
inline std::string eofAt(const std::string& where, const std::string& what, long long asked,
                         long long held) {
    std::string m = "sqdist: .2.in:" + where + ": unexpected end of file: expected " + what;
    if (asked < 0)
        return m + "; the file holds " + std::to_string(held) +
               (held == 1 ? " number" : " numbers");
    return m + "; the header asks for " + std::to_string(asked) + " numbers, the file holds " +
           std::to_string(held);
}

inline std::vector<Row> endOfFileRows() {
    return {
        {"eof_after_n", "5", eofAt("1:2", "m (the size of set P)", -1, 1)},
        {"eof_after_m", "5 1\n", eofAt("2:1", "k (the size of set Q)", -1, 2)},
        {"eof_after_k", "5 1 1 \t", eofAt("1:8", "mod (the modulus)", -1, 3)},
        {"eof_after_header_and_whitespace", "5 1 1 1000 \n\t\r\n\v\f",
         eofAt("3:3", "edge 1 of 4", 14, 4)},
        {"eof_between_edges", "5 1 1 1000\n1 2\n2 3\n", eofAt("4:1", "edge 3 of 4", 14, 8)},
        {"eof_inside_an_edge", "5 1 1 1000\n1 2\n2 3\n3", eofAt("4:2", "edge 3 of 4", 14, 9)},
        {"eof_before_P", kPath5, eofAt("6:1", "id 1 of 1 of set P", 14, 12)},
        {"eof_inside_P", "5 5 1 1000\n1 2\n2 3\n3 4\n4 5\n1 2 3",
         eofAt("6:6", "id 4 of 5 of set P", 18, 15)},
        {"eof_before_Q", kPath5 + "1\n", eofAt("7:1", "id 1 of 1 of set Q", 14, 13)},
        {"eof_after_long_whitespace", "5 1 1 1000" + std::string(200000, ' '),
         eofAt("1:200011", "edge 1 of 4", 14, 4)},
        // a count far beyond the file is only a promise: the run ends where the file does
        // a tree on the ids has at most as many nodes as there are ids: a larger n is the
        // header's fault, whatever follows it; at the limit, the file's end is
        {"largest_n_short_file", "2147483647 0 0 5\n1 2\n",
         "sqdist: .2.in:1:1: n (the node count) must be at most 100010, as the ids run "
         "0..100009; found 2147483647"},
        {"n_past_the_ids", "100011 0 0 5\n1 2\n",
         "sqdist: .2.in:1:1: n (the node count) must be at most 100010, as the ids run "
         "0..100009; found 100011"},
        {"n_at_the_ids", "100010 0 0 5\n1 2\n", eofAt("3:1", "edge 2 of 100009", 200022, 6)},
        {"largest_m_short_file", "1 2147483647 0 5\n1\n",
         eofAt("3:1", "id 2 of 2147483647 of set P", 2147483651, 5)},
        {"largest_k_short_file", "1 0 2147483647 5\n",
         eofAt("2:1", "id 1 of 2147483647 of set Q", 2147483651, 4)},
        // a UTF-8 byte order mark is skipped but its bytes still count as columns
        {"eof_after_byte_order_mark",
         "\xef\xbb\xbf"
         "5 1",
         eofAt("1:7", "k (the size of set Q)", -1, 2)},
    };
}

inline std::vector<Row> rangeRows() {
    const size_t shown = program::limits.shown;
    return {
        {"n_above_int32", "2147483648 0 0 5",
         "sqdist: .2.in:1:1: n (the node count) must be a signed 32-bit integer, found 2147483648"},
        {"n_below_int32", "-2147483649 0 0 5",
         "sqdist: .2.in:1:1: n (the node count) must be a signed 32-bit integer, found "
         "-2147483649"},
        {"n_shown_as_written", "\t+02147483648 0 0 5",
         "sqdist: .2.in:1:2: n (the node count) must be a signed 32-bit integer, found "
         "+02147483648"},
        {"n_beyond_int64", "99999999999999999999 0 0 5",
         "sqdist: .2.in:1:1: n (the node count) must be a signed 32-bit integer, found "
         "99999999999999999999"},
        {"n_of_40_digits_cut", "1234567890123456789012345678901234567890 0 0 5",
         "sqdist: .2.in:1:1: n (the node count) must be a signed 32-bit integer, found "
         "12345678901234567890123456789012..."},
        {"m_above_int32", "2 2147483648 0 5",
         "sqdist: .2.in:1:3: m (the size of set P) must be a signed 32-bit integer, found "
         "2147483648"},
        {"k_below_int32", "2 0 -2147483649 5",
         "sqdist: .2.in:1:5: k (the size of set Q) must be a signed 32-bit integer, found "
         "-2147483649"},
        {"m_negative", "2 -1 1 5\n1 2\n1\n2\n",
         "sqdist: .2.in:1:3: m (the size of set P) must be 0 or more, found -1"},
        {"k_most_negative", "2 0 -2147483648 5",
         "sqdist: .2.in:1:5: k (the size of set Q) must be 0 or more, found -2147483648"},
        {"m_negative_as_written", "2 -007 1 5",
         "sqdist: .2.in:1:3: m (the size of set P) must be 0 or more, found -007"},
        {"mod_above_int64", "2 1 1 9223372036854775808\n1 2\n1\n2\n",
         "sqdist: .2.in:1:7: mod (the modulus) must be a signed 64-bit integer, found "
         "9223372036854775808"},
        {"mod_below_int64", "1 0 0 -9223372036854775809",
         "sqdist: .2.in:1:7: mod (the modulus) must be a signed 64-bit integer, found "
         "-9223372036854775809"},
        {"mod_beyond_uint64", "1 0 0\n18446744073709551616\n",
         "sqdist: .2.in:2:1: mod (the modulus) must be a signed 64-bit integer, found "
         "18446744073709551616"},
        {"mod_of_70000_digits_cut", "1 0 0 " + std::string(70000, '7'),
         "sqdist: .2.in:1:7: mod (the modulus) must be a signed 64-bit integer, found " +
             std::string(shown, '7') + "..."},
        // node ids, shown as written
        {"edge_first_id_above_range", "5 1 1 1000\n100010 2\n",
         "sqdist: .2.in:2:1: edge 1 of 4: node 100010 is outside 0..100009"},
        {"edge_second_id_above_range", "5 1 1 1000\n1 2\n2 100010\n",
         "sqdist: .2.in:3:3: edge 2 of 4: node 100010 is outside 0..100009"},
        {"P_id_negative", "5 5 1 1000\n1 2\n2 3\n3 4\n4 5\n1 -1 3 4 5\n1\n",
         "sqdist: .2.in:6:3: id 2 of 5 of set P: node -1 is outside 0..100009"},
        {"Q_id_with_plus", "2 1 1 1000\n1 2\n1\n+100010\n",
         "sqdist: .2.in:4:1: id 1 of 1 of set Q: node +100010 is outside 0..100009"},
        {"id_minus_zeros_one", "2 1 1 1000\n1 -0001\n",
         "sqdist: .2.in:2:3: edge 1 of 1: node -0001 is outside 0..100009"},
        {"id_zero_padded_above_range", "2 1 1 1000\n1 2\n1\n0000100010\n",
         "sqdist: .2.in:4:1: id 1 of 1 of set Q: node 0000100010 is outside 0..100009"},
        {"id_beyond_int64", "2 1 1 1000\n1 2\n99999999999999999999999\n",
         "sqdist: .2.in:3:1: id 1 of 1 of set P: node 99999999999999999999999 is outside "
         "0..100009"},
        {"id_most_negative_int64", "2 1 1 1000\n1 2\n1 -9223372036854775808\n",
         "sqdist: .2.in:3:3: id 1 of 1 of set Q: node -9223372036854775808 is outside "
         "0..100009"},
        {"id_of_40_digits_cut", "2 1 1 1000\n" + std::string(40, '1') + " 2\n",
         "sqdist: .2.in:2:1: edge 1 of 1: node " + std::string(shown, '1') +
             "... is outside 0..100009"},
        // mod 0 needs a tree without edges
        {"mod_zero_with_an_edge", "2 1 1 0\n1 2\n1\n2\n",
         "sqdist: .2.in:1:7: mod (the modulus) must not be 0 when the tree has an edge"},
        {"mod_minus_zero_with_edges", "3 0 0 -0\n1 2\n2 3\n",
         "sqdist: .2.in:1:7: mod (the modulus) must not be 0 when the tree has an edge"},
        {"mod_plus_zeros_after_tabs", "3\t\t0 0\t+000\n1 2\n2 3\n",
         "sqdist: .2.in:1:8: mod (the modulus) must not be 0 when the tree has an edge"},
    };
}

inline std::vector<Row> structureRows() {
    const std::string apart = "sqdist: .2.in: node ";
    return {
        {"self_loop", "5 1 1 1000\n1 2\n3 3\n3 4\n4 5\n1\n5\n",
         "sqdist: .2.in:3:1: edge 2 of 4 (3 3) joins node 3 to itself"},
        {"self_loop_written_differently", "5 1 1 1000\n1 2\n+03 3\n",
         "sqdist: .2.in:3:1: edge 2 of 4 (3 3) joins node 3 to itself"},
        {"self_loop_reported_at_its_first_id", "3 0 0 5\n1\n2\n\n  2\n2\n",
         "sqdist: .2.in:5:3: edge 2 of 2 (2 2) joins node 2 to itself"},
        {"edge_repeated", "5 1 1 1000\n1 2\n2 3\n1 2\n4 5\n",
         "sqdist: .2.in:4:1: edge 3 of 4 (1 2) repeats edge 1 (1 2)"},
        {"edge_repeated_reversed", "5 1 1 1000\n1 2\n2 3\n2 1\n",
         "sqdist: .2.in:4:1: edge 3 of 4 (2 1) repeats edge 1 (1 2)"},
        {"later_edge_repeated", "5 0 0 9\n1 2\n2 3\n3 4\n\t3 2\n",
         "sqdist: .2.in:5:2: edge 4 of 4 (3 2) repeats edge 2 (2 3)"},
        {"cycle", "5 1 1 1000\n1 2\n2 3\n3 4\n4 2\n1\n5\n",
         "sqdist: .2.in:5:1: edge 4 of 4 (4 2) closes a cycle: nodes 4 and 2 are already "
         "connected"},
        {"cycle_away_from_node_1", "5 0 0 9\n2 3\n3 4\n4 2\n1 5\n",
         "sqdist: .2.in:4:1: edge 3 of 4 (4 2) closes a cycle: nodes 4 and 2 are already "
         "connected"},
        {"cycle_through_ids_0_and_largest", "4 0 0 9\n0 100009\n100009 1\n1 0\n",
         "sqdist: .2.in:4:1: edge 3 of 3 (1 0) closes a cycle: nodes 1 and 0 are already "
         "connected"},
        // not one tree with node 1: the smallest id of an edge that node 1 does not reach
        {"forest", kForest + "1\n5\n",
         apart + "7, first in edge 3 of 4 (7 8), is not connected to node 1"},
        // node 1 in no edge at all: that is the fault, not the edges it is missing from
        {"tree_without_node_1", "3 1 1 9\n2 3\n3 4\n2\n4\n",
         apart + "1 is in no edge: the tree must hold it"},
        {"node_0_and_no_node_1", "3 1 1 9\n0 2\n2 3\n1\n3\n",
         apart + "1 is in no edge: the tree must hold it"},
        {"node_1_on_an_edge_apart", "4 1 1 9\n0 2\n1 5\n2 3\n1\n3\n",
         apart + "0, first in edge 1 of 3 (0 2), is not connected to node 1"},
        {"unconnected_id_0", "4 0 0 9\n1 2\n5 0\n0 6\n",
         apart + "0, first in edge 2 of 3 (5 0), is not connected to node 1"},
        {"smallest_not_first_met", "5 0 0 9\n9 8\n1 2\n2 3\n8 7\n",
         apart + "7, first in edge 4 of 4 (8 7), is not connected to node 1"},
        // With sets that sparse the peeling drops subtrees and checks for one tree by counting
        // the roots it makes: two-node trees apart, each a root that the queue of leaves makes
        // and meets again, there or among the last chains, beside the tree with node 1.
        {"pairs_apart_met_again_in_the_queue",
         "10 0 0 9\n10 11\n12 13\n14 15\n16 17\n1 2\n1 3\n1 4\n1 5\n1 6\n",
         apart + "10, first in edge 1 of 9 (10 11), is not connected to node 1"},
        {"pairs_apart_met_again_in_the_chains", "8 0 0 9\n1 2\n1 3\n1 4\n1 5\n1 6\n10 11\n12 13\n",
         apart + "10, first in edge 6 of 7 (10 11), is not connected to node 1"},
        {"single_edge_without_node_1", "2 0 0 9\n100009 5\n",
         apart + "1 is in no edge: the tree must hold it"},
    };
}

// Two faults in one file: the one met first while reading is reported. The tree check comes
// after the whole file is read, so any fault in the sets comes before it.
inline std::vector<Row> orderRows() {
    return {
        {"n_range_before_bad_mod", "2147483648 0 0 x",
         "sqdist: .2.in:1:1: n (the node count) must be a signed 32-bit integer, found 2147483648"},
        {"negative_m_before_bad_k", "2 -1 x 5",
         "sqdist: .2.in:1:3: m (the size of set P) must be 0 or more, found -1"},
        {"mod_zero_before_bad_edges", "2 0 0 0\nx y\n",
         "sqdist: .2.in:1:7: mod (the modulus) must not be 0 when the tree has an edge"},
        {"range_fault_in_first_id_before_bad_second", "3 0 0 9\n100010 x\n",
         "sqdist: .2.in:2:1: edge 1 of 2: node 100010 is outside 0..100009"},
        {"bad_second_id_before_self_loop", "3 0 0 9\n3 3x\n",
         R"(sqdist: .2.in:2:3: expected edge 1 of 2, found "3x")"},
        {"bad_token_before_cycle", "5 0 0 9\n1 2\nx 3\n2 1\n",
         R"(sqdist: .2.in:3:1: expected edge 2 of 4, found "x")"},
        {"self_loop_before_range_fault", "4 0 0 9\n5 5\n100010 1\n",
         "sqdist: .2.in:2:1: edge 1 of 3 (5 5) joins node 5 to itself"},
        {"cycle_before_bad_token", "5 0 0 9\n1 2\n2 3\n3 1\nx y\n",
         "sqdist: .2.in:4:1: edge 3 of 4 (3 1) closes a cycle: nodes 3 and 1 are already "
         "connected"},
        {"cycle_before_forest", "5 0 0 9\n2 3\n3 4\n4 2\n5 6\n",
         "sqdist: .2.in:4:1: edge 3 of 4 (4 2) closes a cycle: nodes 4 and 2 are already "
         "connected"},
        {"repeat_before_eof", "5 0 0 9\n1 2\n2 1\n",
         "sqdist: .2.in:3:1: edge 2 of 4 (2 1) repeats edge 1 (1 2)"},
        {"bad_set_token_before_forest", kForest + "1\nz\n",
         R"(sqdist: .2.in:7:1: expected id 1 of 1 of set Q, found "z")"},
        {"set_range_fault_before_forest", kForest + "100010\n1\n",
         "sqdist: .2.in:6:1: id 1 of 1 of set P: node 100010 is outside 0..100009"},
        {"eof_in_sets_before_forest", kForest + "1\n", eofAt("7:1", "id 1 of 1 of set Q", 14, 13)},
        {"forest_and_faults_after_Q_never_read", kForest + "1\n2\nabc 100010\n",
         "sqdist: .2.in: node 7, first in edge 3 of 4 (7 8), is not connected to node 1"},
    };
}

// Tokens that the 64 KiB read buffer splits, and faults far into the file. The program keeps
// the head of a token across a refill: the message must show the token whole (up to 32 bytes)
// and only it.
inline std::vector<Row> bufferRows() {
    const size_t chunk = program::limits.chunk, shownBytes = program::limits.shown;
    std::vector<Row> rows;
    auto foundAt = [&](const std::string& name, const std::string& before, size_t at,
                       const std::string& token, const std::string& after, const std::string& what,
                       const std::string& shown) {
        std::string in = placed(before, at, token, after);
        // NUL bytes among those shown: the message asks whether the file is UTF-16
        const bool nul = token.substr(0, shownBytes).find('\0') != std::string::npos;
        rows.push_back(
            {name, in,
             "sqdist: .2.in:" + position(in, at) + ": expected " + what + ", found \"" + shown +
                 "\"" + (nul ? " (NUL bytes: UTF-16 text? save the file as ASCII or UTF-8)" : "")});
    };
    const std::string header = "2 1 1 ";
    foundAt("bad_token_across_the_boundary", header, chunk - 5, "12345abcdefg", "\n1 2\n1\n2\n",
            "mod (the modulus)", "12345abcdefg");
    foundAt("bad_token_from_last_byte_of_a_chunk", header, chunk - 1, "x123456789", " 1 2\n",
            "mod (the modulus)", "x123456789");
    foundAt("bad_token_ending_at_the_boundary", header, chunk - 6, "abcdef", " 1 2\n",
            "mod (the modulus)", "abcdef");
    foundAt("bad_token_at_start_of_a_chunk", header, chunk, "abcdef", " 1 2\n", "mod (the modulus)",
            "abcdef");
    // A UTF-8 byte order mark is skipped at the start of the file alone: one that starts a later
    // chunk is no mark but the head of a bad token, here the last id and an edge's first id.
    foundAt("utf8_mark_starting_a_chunk_as_the_last_id", "2 1 1 5\n1 2\n1\n", chunk,
            "\xef\xbb\xbf"
            "2",
            "\n", "id 1 of 1 of set Q", "\\xef\\xbb\\xbf2");
    foundAt("utf8_mark_starting_a_chunk_in_an_edge", "3 1 1 5\n1 2\n", chunk,
            "\xef\xbb\xbf"
            "2",
            " 3\n1\n3\n", "edge 2 of 2", "\\xef\\xbb\\xbf2");
    foundAt("digits_then_junk_across_the_boundary", "2 1 1 5\n1 ", chunk - 3, "12345#", "\n",
            "edge 1 of 1", "12345#");
    foundAt("nul_bytes_across_the_boundary", "2 1 1 5\n1 2\n", chunk - 2, "1\0\0\0\0"s, "\n2\n",
            "id 1 of 1 of set P", "1\\x00\\x00\\x00\\x00");
    const std::string forty = "abcdefghijklmnopqrstuvwxyz0123456789ABCD";
    foundAt("long_token_cut_after_the_boundary", header, chunk - 10, forty, "\n",
            "mod (the modulus)", forty.substr(0, shownBytes) + "...");
    foundAt("long_token_cut_before_the_boundary", header, chunk - 35, forty, "\n",
            "mod (the modulus)", forty.substr(0, shownBytes) + "...");
    foundAt("long_token_shown_bytes_end_at_the_boundary", header, chunk - shownBytes, forty, "\n",
            "mod (the modulus)", forty.substr(0, shownBytes) + "...");
    foundAt("token_over_two_boundaries", header, chunk - 1000, std::string(140000, 'w'), "\n",
            "mod (the modulus)", std::string(shownBytes, 'w') + "...");
    {
        // a good token across the first boundary, a bad one across the second: nothing of
        // the first may leak into the message
        std::string first = placed("3 1 1 5\n", chunk - 4, "00000001", " 2\n");
        foundAt("bad_token_across_second_boundary_after_good_one", first, 2 * chunk - 3, "7zz9",
                " 3\n", "edge 2 of 2", "7zz9");
    }
    auto rangeAt = [&](const std::string& name, const std::string& in, size_t at,
                       const std::string& message) {
        rows.push_back({name, in, "sqdist: .2.in:" + position(in, at) + ": " + message});
    };
    {
        std::string in = placed("", chunk - 4, "2147483648", " 0 0 5\n");
        rangeAt("n_above_int32_across_the_boundary", in, chunk - 4,
                "n (the node count) must be a signed 32-bit integer, found 2147483648");
    }
    {
        std::string in = placed("2 1 1 5\n", chunk - 5, "0000100010", " 1\n");
        rangeAt("id_above_range_across_the_boundary", in, chunk - 5,
                "edge 1 of 1: node 0000100010 is outside 0..100009");
    }
    {
        // the good token's head, carried over the refill, must not stay attached to later ones
        std::string before = placed("3 1 1 5\n", chunk - 3, "000001", " 2\n2 ");
        std::string in = before + "100010\n";
        rangeAt("id_above_range_after_good_token_across_the_boundary", in, before.size(),
                "edge 2 of 2: node 100010 is outside 0..100009");
    }
    {
        std::string before = placed("", chunk - 3, "000002", " ");
        std::string in = before + "2147483648 1 5\n";
        rangeAt("count_above_int32_after_good_token_across_the_boundary", in, before.size(),
                "m (the size of set P) must be a signed 32-bit integer, found 2147483648");
    }
    {
        std::string before = placed("2 1 1 5\n1 2\n", chunk - 2, "0001", "\n");
        std::string in = before + "-7\n";
        rangeAt("negative_id_after_good_token_across_the_boundary", in, before.size(),
                "id 1 of 1 of set Q: node -7 is outside 0..100009");
    }
    {
        std::string before = placed("", chunk - 1, "02", " 1 1 5\n");
        std::string in = before + "3 3\n";
        rangeAt("self_loop_after_good_token_across_the_boundary", in, before.size(),
                "edge 1 of 1 (3 3) joins node 3 to itself");
    }
    return rows;
}

// Text saved in a wide encoding: its byte order mark names it. The rest of the file is the
// worked path, as such an editor would have written it.
inline std::string wide(const std::string& mark, const std::string& text, int width,
                        bool bigEndian) {
    std::string out = mark;
    for (char ch : text) {
        std::string unit(static_cast<size_t>(width), '\0');
        unit[bigEndian ? unit.size() - 1 : 0] = ch;
        out += unit;
    }
    return out;
}

inline std::vector<Row> encodingRows() {
    const size_t shown = program::limits.shown;
    const std::string text = kPath5 + "1\n5\n";
    const std::string say = "sqdist: .2.in:1:1: the file is ";
    const std::string fix = " text; save it as ASCII or UTF-8";
    // the command that turns compressed data into text: Windows has no zcat and its kin
    auto undo = [](const char* posix, const char* windows) {
        return std::string(testkit::underWine() ? windows : posix);
    };
    return {
        {"utf16_little_endian", wide("\xff\xfe", text, 2, false),
         say + "UTF-16 (little-endian)" + fix},
        {"utf16_big_endian", wide("\xfe\xff", text, 2, true), say + "UTF-16 (big-endian)" + fix},
        {"utf32_little_endian", wide("\xff\xfe\0\0"s, text, 4, false),
         say + "UTF-32 (little-endian)" + fix},
        {"utf32_big_endian", wide("\0\0\xfe\xff"s, text, 4, true),
         say + "UTF-32 (big-endian)" + fix},
        {"utf16_mark_alone", "\xff\xfe", say + "UTF-16 (little-endian)" + fix},
        // compressed data and programs, by their first bytes, each with the command that gives
        // the text; one byte short of a mark is a bad token like any other
        {"gzip", "\x1f\x8b\x08\x00\x00\x00\x00\x00"s,
         say + "gzip-compressed data: give its text, as in " + undo("zcat", "7z e -so") +
             " FILE | sqdist -"},
        {"zip", "PK\x03\x04\x14\x00"s,
         say + "a ZIP archive: give its text, as in " + undo("unzip -p", "tar -xOf") +
             " FILE | sqdist -"},
        {"zstd", "\x28\xb5\x2f\xfd\x00"s,
         say + "zstd-compressed data: give its text, as in " + undo("zstdcat", "zstd -dc") +
             " FILE | sqdist -"},
        {"xz",
         "\xfd"
         "7zXZ\x00\x00"s,
         say + "xz-compressed data: give its text, as in " + undo("xzcat", "7z e -so") +
             " FILE | sqdist -"},
        {"xz_one_byte_short",
         "\xfd"
         "7zXZ"s,
         R"(sqdist: .2.in:1:1: expected n (the node count), found "\xfd7zXZ")"},
        {"bzip2", "BZh91AY&SY"s,
         say + "bzip2-compressed data: give its text, as in " + undo("bzcat", "7z e -so") +
             " FILE | sqdist -"},
        {"elf",
         "\x7f"
         "ELF\x02\x01\x01"s,
         say + "an ELF program, not a test case"},
        // without a mark, the NUL bytes between the digits give it away
        {"utf16_little_endian_without_mark", wide("", text, 2, false),
         R"(sqdist: .2.in:1:1: expected n (the node count), found "5\x00" (NUL bytes: UTF-16 )"
         "text? save the file as ASCII or UTF-8)"},
        {"utf16_big_endian_without_mark", wide("", text, 2, true),
         R"(sqdist: .2.in:1:1: expected n (the node count), found "\x005\x00" (NUL bytes: )"
         "UTF-16 text? save the file as ASCII or UTF-8)"},
        // a NUL past the bytes a message shows is not named
        {"nul_past_the_shown_bytes", "2 1 1 7\n" + std::string(shown, '1') + "a\0\n",
         R"(sqdist: .2.in:2:1: expected edge 1 of 1, found ")" + std::string(shown, '1') +
             R"(...")"},
        {"nul_just_past_the_shown_bytes", "2 1 1 7\n" + std::string(shown, '1') + "\0\n"s,
         R"(sqdist: .2.in:2:1: expected edge 1 of 1, found ")" + std::string(shown, '1') +
             R"(...")"},
        // the mark of UTF-8 is skipped, but only at the very start, and only once
        {"utf8_mark_twice",
         "\xef\xbb\xbf\xef\xbb\xbf"
         "3 0 0 5",
         R"(sqdist: .2.in:1:4: expected n (the node count), found "\xef\xbb\xbf3")"},
        {"utf8_mark_after_space",
         " \xef\xbb\xbf"
         "3 0 0 5",
         R"(sqdist: .2.in:1:2: expected n (the node count), found "\xef\xbb\xbf3")"},
        {"utf8_mark_then_bad_token",
         "\xef\xbb\xbf"
         "5 1 1 1000\n1 x\n",
         R"(sqdist: .2.in:2:3: expected edge 1 of 4, found "x")"},
        {"utf8_mark_cut_short",
         "\xef\xbb"
         "3 0 0 5",
         R"(sqdist: .2.in:1:1: expected n (the node count), found "\xef\xbb3")"},
    };
}

inline std::vector<Row> allRows() {
    std::vector<Row> all;
    for (auto part :
         {tokenRows, endOfFileRows, rangeRows, structureRows, orderRows, bufferRows, encodingRows})
        for (Row& r : part()) all.push_back(std::move(r));
    return all;
}

// Files that look wrong but are valid.
inline const handworked::Example kKeptValid[] = {
    // with n taken as 3, "1 1" would be read as an edge (a loop)
    {"negative_n_reads_no_edge", "-3 1 1 7\n1\n1\n", "0"},
    {"most_negative_n_and_mod_zero", "-2147483648 0 0 0\n", "0"},
    {"text_after_last_edge_when_sets_are_empty", "3 0 0 7\n1 2\n2 3\nnot read \0 -\n"s, "0"},
    {"faults_after_last_id_of_Q", "2 1 1 9\n1 2\n1\n2\n100010 2 2 x\n", "1"},
    {"high_byte_after_last_id_of_Q", "2 1 1 9\n1 2\n1\n2 \xff", "1"},
    {"huge_number_after_last_id_of_Q", "2 1 1 9\n1 2\n1\n2 99999999999999999999999999", "1"},
    {"id_twice_in_Q_counts_once", "3 1 2 100\n1 2\n2 3\n1\n3 3\n", "4"},
    // 0 and 100009 are in neither tree: only 3 in P and 1 in Q count, two edges apart
    {"set_ids_outside_the_tree", "3 3 3 1000\n1 2\n2 3\n0 100009 3\n1 100009 0\n", "4"},
    {"empty_sets_on_a_tree", "2 0 0 5\n1 2\n", "0"},
    {"largest_counts_and_mod_on_one_node", "1 0 0 -9223372036854775808\n", "0"},
    // an editor's UTF-8 byte order mark, and CRLF line ends
    {"utf8_byte_order_mark",
     "\xef\xbb\xbf"
     "5 1 1 1000\r\n1 2\r\n2 3\r\n3 4\r\n4 5\r\n1\r\n5\r\n",
     "16"},
    {"utf8_byte_order_mark_alone", "\xef\xbb\xbf", "0"},
    {"ctrl_z_after_the_last_line", "2 1 1 9\r\n1 2\r\n1\r\n2\r\n\x1a", "1"},
    {"utf8_byte_order_mark_then_blank", "\xef\xbb\xbf \n", "0"},
};

} // namespace errorrows
