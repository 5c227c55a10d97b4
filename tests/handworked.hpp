// The hand-worked cases: small files whose answers were worked out by hand, and the two answers on
// the full-size path worked out with pencil-and-paper formulas (100008^2 mod 1518500250, and
// n^2(n^2-1)/6 mod 1518500250 for n = 100009).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "treegen.hpp"

namespace handworked {

// Pairs complete input texts with the answers expected for them, worked out without running any
// solver. The table is built on the first call of all(), which has longPath generate the two
// inputs too long to write as literals. The seed writer takes only the names and inputs, and each
// name becomes part of a file name, so names must stay unique and free of slashes.
struct Example {
    std::string name;
    std::string input;
    std::string output; // the line printed, without its newline
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in Example's namespace.
inline void PrintTo(const Example& e, std::ostream* os) {
    *os << e.name;
}

// Path 1 - 2 - ... - 100009, edges "i i+1" in increasing order.
inline std::string longPath(bool allInBoth) {
    treegen::Case c;
    c.n = treegen::kMaxId;
    const std::vector<int> ids = treegen::orderedIds(treegen::kMaxId);
    // The tree's nodes count from 0, and node v is written as ids[v].
    c.edges = treegen::path(treegen::kMaxId).edgesAs(ids);
    if (allInBoth) {
        c.P = c.Q = ids;
    } else {
        c.P = {1};
        c.Q = {treegen::kMaxId};
    }
    // Smaller than either sum, so the reduction shows: 100008^2 = 10001600064, less 6 *
    // 1518500250, leaves 890598564.
    c.mod = 1518500250;
    return treegen::format(c);
}

inline const std::vector<Example>& all() {
    static const std::vector<Example> examples = [] {
        // The header fixes one id in each set, so a row appends exactly two ids.
        const std::string path5 = "5 1 1 1000\n1 2\n2 3\n3 4\n4 5\n";
        // No header here, so that rows can vary the modulus over the same edges and sets.
        const std::string path5all = "1 2\n2 3\n3 4\n4 5\n1 2 3 4 5\n1 2 3 4 5\n";
        const std::string star = "1 2\n1 3\n1 4\n1 5\n";
        // Answers sum squared distances over ordered pairs, a repeated id counting once:
        // path5_all_pairs is 2 * (4*1 + 3*4 + 2*9 + 1*16) = 100, which leaves 2 for modulus 7 or
        // -7.
        return std::vector<Example>{
            {"single_node", "1 1 1 5\n1\n1\n", "0"},
            {"empty_file", "", "0"},
            {"one_edge", "2 1 1 1000\n1 2\n1\n2\n", "1"},
            {"one_edge_both_sets_both_nodes", "2 2 2 1000 1 2 1 2 1 2", "2"},
            {"plus_signs", "+2 +1 +1 +1000 +1 +2 +1 +2", "1"},
            {"path5_end_to_end", path5 + "1\n5\n", "16"},
            {"path5_one_line_no_final_newline", "5 1 1 1000 1 2 2 3 3 4 4 5 1 5", "16"},
            {"path5_all_pairs", "5 5 5 1000\n" + path5all, "100"},
            {"path5_all_pairs_mod7", "5 5 5 7\n" + path5all, "2"},
            {"path5_all_pairs_mod_minus7", "5 5 5 -7\n" + path5all, "2"},
            {"path5_all_pairs_mod1", "5 5 5 1\n" + path5all, "0"},
            {"path5_middle_to_all", "5 1 5 1000\n1 2\n2 3\n3 4\n4 5\n3\n1 2 3 4 5\n", "10"},
            {"path5_all_to_middle", "5 5 1 1000\n1 2\n2 3\n3 4\n4 5\n1 2 3 4 5\n3\n", "10"},
            {"path5_duplicate_in_P", "5 2 1 1000\n1 2\n2 3\n3 4\n4 5\n1 1\n5\n", "16"},
            {"star_centre_to_leaves", "5 1 4 1000\n" + star + "1\n2 3 4 5\n", "4"},
            {"star_leaves_to_leaves", "5 4 4 1000\n" + star + "2 3 4 5\n2 3 4 5\n", "48"},
            {"star_Q_empty", "5 1 0 1000\n" + star + "1\n", "0"},
            {"path3_ends_both_sets", "3 2 2 1000\n1 2\n2 3\n1 3\n1 3\n", "8"},
            {"largest_id", "2 1 1 1000\n1 100009\n1\n100009\n", "1"},
            {"ids_0_and_largest", "3 2 2 1000\n0 1\n1 100009\n0 100009\n0 100009\n", "8"},
            {"ids_not_in_tree", "2 1 1 1000\n1 2\n5\n7\n", "0"},
            {"long_path_end_to_end", longPath(false), "890598564"},
            {"long_path_all_pairs", longPath(true), "43401330"},
        };
    }();
    return examples;
}

} // namespace handworked
