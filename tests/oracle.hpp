// Two exact reference answers for a sqdist case, computed in different ways so that each checks
// the other and both check the program.
//
// Both return the exact sum over ordered pairs (x in P, y in Q) of dist(x, y)^2 as an unsigned
// 128-bit integer (the largest possible sum, both sets holding every node of a 100009-node path,
// is n^2(n^2-1)/6 ~ 1.67e19: more than a signed 64-bit value holds). The input semantics are
// applied here once, in Component and members(): only the tree that contains id 1 counts, an id
// that is listed twice counts once, an id outside that tree adds nothing.
#pragma once

#include <algorithm>
#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

#include "treegen.hpp"

namespace oracle {

using u128 = unsigned __int128;
using i128 = __int128;

// The component of id 1 in the graph of the case's edges: the edges on compact indices
// 0..size()-1 (the ids the edges name, and 1, in increasing order) as a treegen::Tree, walked
// breadth-first from id 1.
class Component {
  public:
    explicit Component(const std::vector<treegen::Edge>& edges) {
        ids_.reserve(2 * edges.size() + 1);
        ids_.push_back(1);
        for (auto [u, v] : edges) {
            if (u < 0 || u > treegen::kMaxId || v < 0 || v > treegen::kMaxId)
                throw std::invalid_argument("oracle: edge id out of range");
            ids_.push_back(u), ids_.push_back(v);
        }
        std::sort(ids_.begin(), ids_.end());
        ids_.erase(std::unique(ids_.begin(), ids_.end()), ids_.end());
        std::vector<treegen::Edge> compact;
        compact.reserve(edges.size());
        for (auto [u, v] : edges) compact.emplace_back(find(u), find(v));
        const treegen::Tree graph = treegen::Tree::fromEdges(size(), std::move(compact));
        adj_ = graph.neighbours();
        walk_ = adj_.fromRoot(find(1));
        size_t inside = 0;
        for (auto [u, v] : graph.edges()) inside += walk_.reaches(u);
        if (inside + 1 != walk_.order.size())
            throw std::invalid_argument("oracle: the component of id 1 is not a tree");
    }

    int size() const { return static_cast<int>(ids_.size()); }
    int root() const { return walk_.order.front(); }
    // Nodes of the component of id 1, each after its parent.
    const std::vector<int>& order() const { return walk_.order; }
    int parent(int v) const { return walk_.up[v]; }
    treegen::Tree::Adjacency::Range neighbours(int v) const { return adj_[v]; }

    // Compact index of `id` if it is a node of the component of id 1, else -1.
    int nodeOf(int id) const {
        auto it = std::lower_bound(ids_.begin(), ids_.end(), id);
        if (it == ids_.end() || *it != id) return -1;
        int v = static_cast<int>(it - ids_.begin());
        return walk_.reaches(v) ? v : -1;
    }

  private:
    int find(int id) const {
        return static_cast<int>(std::lower_bound(ids_.begin(), ids_.end(), id) - ids_.begin());
    }
    std::vector<int> ids_;
    treegen::Tree::Adjacency adj_;
    treegen::Rooting walk_;
};

// The distinct nodes of the tree named by a set's ids.
inline std::vector<int> members(const Component& t, const std::vector<int>& ids) {
    std::vector<int> out;
    for (int id : ids)
        if (int v = t.nodeOf(id); v >= 0) out.push_back(v);
    std::sort(out.begin(), out.end());
    out.erase(std::unique(out.begin(), out.end()), out.end());
    return out;
}

// One breadth-first search per node of P: O(|P| * n), for small trees.
inline u128 bruteForce(const treegen::Case& c) {
    Component t(c.edges);
    auto P = members(t, c.P), Q = members(t, c.Q);
    std::vector<int> dist(t.size()), queue;
    u128 sum = 0;
    for (int x : P) {
        std::fill(dist.begin(), dist.end(), -1);
        queue.assign(1, x);
        dist[x] = 0;
        for (size_t head = 0; head < queue.size(); ++head) {
            int v = queue[head];
            for (int w : t.neighbours(v))
                if (dist[w] < 0) dist[w] = dist[v] + 1, queue.push_back(w);
        }
        for (int y : Q) sum += static_cast<u128>(static_cast<uint64_t>(dist[y]) * dist[y]);
    }
    return sum;
}

// Rerooting, O(n): for every node v, F(v) = sum over x in P of dist(v, x)^2, then the answer is
// the sum of F(y) over y in Q.
//
// Upwards pass, over the subtree of v: cnt = |P in it|, s1 = sum of distances to v, s2 = sum of
// squared distances to v. A child c's members are one edge further from v:
//   sum (d+1) = s1[c] + cnt[c],  sum (d+1)^2 = s2[c] + 2 s1[c] + cnt[c].
// Downwards pass: f1[v], f2[v] are the same sums over all of P. Stepping from v to its child c,
// the members outside c's subtree get one edge further, those inside one edge nearer, and the
// inside ones measured from c are just s1[c], s2[c]:
//   outside, from v:  o0 = C - cnt[c], o1 = f1[v] - (s1[c] + cnt[c]),
//                     o2 = f2[v] - (s2[c] + 2 s1[c] + cnt[c])
//   f1[c] = s1[c] + o1 + o0,  f2[c] = s2[c] + o2 + 2 o1 + o0.
inline u128 linear(const treegen::Case& c) {
    Component t(c.edges);
    const int n = t.size();
    std::vector<i128> cnt(n, 0), s1(n, 0), s2(n, 0);
    for (int v : members(t, c.P)) cnt[v] = 1;
    const auto& order = t.order();
    for (size_t i = order.size(); i-- > 1;) {
        int v = order[i], p = t.parent(v);
        cnt[p] += cnt[v];
        s2[p] += s2[v] + 2 * s1[v] + cnt[v];
        s1[p] += s1[v] + cnt[v];
    }
    std::vector<i128> f1(n, 0), f2(n, 0);
    const i128 total = cnt[t.root()];
    f1[t.root()] = s1[t.root()];
    f2[t.root()] = s2[t.root()];
    for (size_t i = 1; i < order.size(); ++i) {
        int v = order[i], p = t.parent(v);
        i128 o0 = total - cnt[v];
        i128 o1 = f1[p] - (s1[v] + cnt[v]);
        i128 o2 = f2[p] - (s2[v] + 2 * s1[v] + cnt[v]);
        f1[v] = s1[v] + o1 + o0;
        f2[v] = s2[v] + o2 + 2 * o1 + o0;
    }
    u128 sum = 0;
    for (int y : members(t, c.Q)) {
        if (f2[y] < 0) throw std::logic_error("oracle: negative sum of squares");
        sum += static_cast<u128>(f2[y]);
    }
    return sum;
}

// |mod| as an unsigned value: 2^63 for INT64_MIN.
inline uint64_t magnitude(long long mod) {
    return mod < 0 ? uint64_t{0} - static_cast<uint64_t>(mod) : static_cast<uint64_t>(mod);
}

// What the program prints for an exact sum: its remainder by |mod| (mod = 0 only goes with a
// tree without edges, whose sum is 0).
inline uint64_t reduce(u128 exact, long long mod) {
    if (mod == 0) {
        if (exact != 0) throw std::invalid_argument("oracle: mod 0 with a non-zero sum");
        return 0;
    }
    return static_cast<uint64_t>(exact % magnitude(mod));
}

inline std::string toString(u128 v) {
    std::string s;
    do s.insert(s.begin(), static_cast<char>('0' + static_cast<int>(v % 10))), v /= 10;
    while (v);
    return s;
}

} // namespace oracle
