// Test cases for sqdist, shared by the tests and the benchmark: the one tree type that every
// test builds its trees with, the shapes it grows in, the ids a tree is given, and the one
// writer of the file format.
//
// A tree is first built on the nodes 0..n-1 (node 0 is the root of the shape), then given
// the ids that appear in the file: either 1..n in order, or n distinct ids drawn from the
// whole id range 0..100009 with node 1 among them. Edges can be shuffled and flipped.
#pragma once

#include <algorithm>
#include <cstdint>
#include <functional>
#include <numeric>
#include <ostream>
#include <queue>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace treegen {

inline constexpr int kMaxId = 100009; // the largest node id the file format allows
inline constexpr int kMaxNodes = kMaxId + 1;

using Edge = std::pair<int, int>;

// A test case as its file says it.
struct Case {
    int n = 0; // the value written as n (normally the node count)
    std::vector<Edge> edges;
    std::vector<int> P, Q;
    long long mod = 1;
};

// ---------------------------------------------------------------------------------------------
// The tree.

// The nodes that a breadth-first walk from a root reaches, in the order it reaches them, and
// each node's parent in that rooting.
struct Rooting {
    static constexpr int kRoot = -1;      // the root's parent
    static constexpr int kUnreached = -2; // the parent of a node the walk does not reach
    std::vector<int> order;               // the root first, each node after its parent
    std::vector<int> up;                  // by node

    bool reaches(int v) const { return up[v] != kUnreached; }
};

// A tree on the nodes 0..size()-1, before it is given the ids of a file: its edges in the order
// they were made. Grown by add, addPath, addLeaves and graft (and so in every Shape but
// Uniform), each edge is (parent, child), the child being the node the edge made: node 0 is the
// root, and each node comes after its parent. fromEdges takes edges as they come, those of a
// Pruefer decoding or a file's on compact indices (which need not make one tree: the oracles
// walk the part that id 1 reaches).
class Tree {
  public:
    Tree() = default; // node 0 alone

    static Tree fromEdges(int nodes, std::vector<Edge> edges) {
        Tree t;
        t.nodes_ = nodes;
        t.edges_ = std::move(edges);
        return t;
    }

    int size() const { return nodes_; }
    const std::vector<Edge>& edges() const { return edges_; }

    // A new node joined to `parent`; returns it.
    int add(int parent) {
        edges_.emplace_back(parent, nodes_);
        return nodes_++;
    }
    // A path of `count` new nodes hanging from `from`; returns its last node.
    int addPath(int from, int count) {
        for (int i = 0; i < count; ++i) from = add(from);
        return from;
    }
    void addLeaves(int from, int count) {
        for (int i = 0; i < count; ++i) add(from);
    }
    // Hangs a copy of `t` from `at`, t's node 0 joined to `at`: t's node v becomes node
    // size() + v, and its edges follow that joining edge in their order.
    void graft(int at, const Tree& t) {
        const int base = nodes_;
        edges_.emplace_back(at, base);
        for (auto [u, v] : t.edges_) edges_.emplace_back(base + u, base + v);
        nodes_ += t.nodes_;
    }

    // Each node's neighbours, in the order of the edges that join them to it: node v's are
    // to[start[v]] .. to[start[v + 1] - 1].
    class Adjacency {
      public:
        struct Range {
            const int *b, *e;
            const int* begin() const { return b; }
            const int* end() const { return e; }
        };
        Range operator[](int v) const {
            return {to_.data() + start_[v], to_.data() + start_[v + 1]};
        }
        int size() const { return static_cast<int>(start_.size()) - 1; }

        // Breadth-first from `root`, neighbours in their order here.
        Rooting fromRoot(int root) const {
            Rooting r;
            r.up.assign(static_cast<size_t>(size()), Rooting::kUnreached);
            r.up[root] = Rooting::kRoot;
            r.order.push_back(root);
            for (size_t head = 0; head < r.order.size(); ++head) {
                const int v = r.order[head];
                for (int w : (*this)[v])
                    if (r.up[w] == Rooting::kUnreached) r.up[w] = v, r.order.push_back(w);
            }
            return r;
        }

      private:
        friend class Tree;
        std::vector<int> start_, to_;
    };

    Adjacency neighbours() const {
        Adjacency a;
        a.start_.assign(static_cast<size_t>(nodes_) + 1, 0);
        for (auto [u, v] : edges_) ++a.start_[u + 1], ++a.start_[v + 1];
        for (int i = 0; i < nodes_; ++i) a.start_[i + 1] += a.start_[i];
        a.to_.resize(2 * edges_.size());
        std::vector<int> fill(a.start_.begin(), a.start_.end() - 1);
        for (auto [u, v] : edges_) a.to_[fill[u]++] = v, a.to_[fill[v]++] = u;
        return a;
    }
    Rooting fromRoot(int root) const { return neighbours().fromRoot(root); }

    // The same tree with `root` as its node 0, the others numbered in the breadth-first order
    // from it, each edge (parent, child) in that order.
    Tree rerooted(int root) const {
        const Rooting r = fromRoot(root);
        std::vector<int> as(static_cast<size_t>(nodes_));
        Tree t;
        for (int v : r.order)
            if (v != root) as[v] = t.add(as[r.up[v]]);
        return t;
    }

    // The edges, each node v written as ids[v].
    std::vector<Edge> edgesAs(const std::vector<int>& ids) const {
        std::vector<Edge> e;
        e.reserve(edges_.size());
        for (auto [u, v] : edges_) e.emplace_back(ids[u], ids[v]);
        return e;
    }

  private:
    int nodes_ = 1;
    std::vector<Edge> edges_;
};

inline Tree path(int nodes) {
    Tree t;
    t.addPath(0, nodes - 1);
    return t;
}

// `legs` paths of `length` nodes from node 0, one after the other.
inline Tree spider(int legs, int length) {
    Tree t;
    for (int i = 0; i < legs; ++i) t.addPath(0, length);
    return t;
}

// ---------------------------------------------------------------------------------------------
// Shapes.

enum class Shape {
    Path,
    Star,
    Binary,
    Caterpillar,
    Broom,
    Random,
    DeepRandom,
    Spider,
    Uniform, // uniformly random labelled tree (Pruefer sequence): depth about sqrt(n)
    Mixed,   // long runs, bushes and random attachments interleaved
};

inline const std::vector<Shape>& allShapes() {
    static const std::vector<Shape> all = {
        Shape::Path,   Shape::Star,       Shape::Binary, Shape::Caterpillar, Shape::Broom,
        Shape::Random, Shape::DeepRandom, Shape::Spider, Shape::Uniform,     Shape::Mixed};
    return all;
}

inline const char* shapeName(Shape s) {
    switch (s) {
    case Shape::Path:
        return "path";
    case Shape::Star:
        return "star";
    case Shape::Binary:
        return "binary";
    case Shape::Caterpillar:
        return "caterpillar";
    case Shape::Broom:
        return "broom";
    case Shape::Random:
        return "random";
    case Shape::DeepRandom:
        return "deep-random";
    case Shape::Spider:
        return "spider";
    case Shape::Uniform:
        return "uniform";
    case Shape::Mixed:
        return "mixed";
    }
    return "?";
}

inline void PrintTo(Shape s, std::ostream* os) {
    *os << shapeName(s);
}

namespace detail {

// The edges of a uniformly random tree on 0..n-1, from a random Pruefer sequence.
inline std::vector<Edge> prueferEdges(int n, std::mt19937_64& rng) {
    std::vector<Edge> e;
    if (n < 2) return e;
    std::vector<int> seq(n - 2), degree(n, 1);
    for (int& x : seq) x = static_cast<int>(rng() % static_cast<uint64_t>(n)), ++degree[x];
    std::priority_queue<int, std::vector<int>, std::greater<>> leaves;
    for (int v = 0; v < n; ++v)
        if (degree[v] == 1) leaves.push(v);
    for (int x : seq) {
        int leaf = leaves.top();
        leaves.pop();
        e.emplace_back(x, leaf);
        if (--degree[x] == 1) leaves.push(x);
    }
    int a = leaves.top();
    leaves.pop();
    e.emplace_back(a, leaves.top());
    return e;
}

} // namespace detail

// A tree of the shape on n nodes (at least 1); all but Uniform are grown from node 0, each node
// after its parent.
inline Tree shaped(Shape s, int n, std::mt19937_64& rng) {
    if (s == Shape::Uniform) return Tree::fromEdges(n, detail::prueferEdges(n, rng));
    Tree t;
    auto below = [&](int v) { return static_cast<int>(rng() % static_cast<uint64_t>(v)); };
    for (int v = 1; v < n; ++v) {
        int parent = 0;
        switch (s) {
        case Shape::Path:
            parent = v - 1;
            break;
        case Shape::Star:
            parent = 0;
            break;
        case Shape::Binary:
            parent = (v - 1) / 2;
            break;
        case Shape::Caterpillar: {
            // a spine of about n/2 nodes, each later node a leaf hanging off a random spine node
            int spine = std::max(1, n / 2);
            parent = v < spine ? v - 1 : below(spine);
            break;
        }
        case Shape::Broom: {
            // a handle of about n/2 nodes ending in a star of the rest
            int handle = std::max(1, n / 2);
            parent = v < handle ? v - 1 : handle - 1;
            break;
        }
        case Shape::Random:
            parent = below(v);
            break;
        case Shape::DeepRandom:
            parent = std::max(0, v - 1 - below(std::min(v, 3)));
            break;
        case Shape::Spider: {
            // a few long legs from the root
            int legs = 3;
            parent = v <= legs ? 0 : v - legs;
            break;
        }
        case Shape::Mixed:
            switch (rng() % 5) {
            case 0:
            case 1:
                parent = v - 1;
                break;
            case 2:
                parent = below(v);
                break;
            case 3:
                parent = std::max(0, v - 1 - static_cast<int>(rng() % 6));
                break;
            case 4:
                parent = below(std::min(v, 4));
                break;
            }
            break;
        case Shape::Uniform:
            break;
        }
        t.add(parent);
    }
    return t;
}

// The edges of shaped(s, n, rng): (parent, child) on 0..n-1 in the order the shape grows.
inline std::vector<Edge> shapeEdges(Shape s, int n, std::mt19937_64& rng) {
    return shaped(s, n, rng).edges();
}

// ---------------------------------------------------------------------------------------------
// Ids: which id each node of the tree gets in the file.

// Distinct ids for nodes 0..n-1 drawn from 0..kMaxId; the tree node `one` gets id 1.
inline std::vector<int> randomIds(int n, int one, std::mt19937_64& rng) {
    std::vector<int> ids(kMaxNodes);
    std::iota(ids.begin(), ids.end(), 0);
    std::swap(ids[1], ids[kMaxId]); // keep 1 out of the shuffled prefix, then place it
    std::shuffle(ids.begin(), ids.end() - 1, rng);
    ids.resize(n);
    ids[one] = 1;
    return ids;
}

// randomIds, with both ends of the id range, 0 and kMaxId, among them: each that is missing
// replaces the id of a random node other than `one` (and the node given the other end).
inline std::vector<int> randomIdsWithBothEnds(int n, int one, std::mt19937_64& rng) {
    std::vector<int> ids = randomIds(n, one, rng);
    std::vector<bool> used(kMaxNodes, false);
    for (int id : ids) used[id] = true;
    int placed = -1;
    for (int need : {0, kMaxId}) {
        if (used[need]) continue;
        int v = static_cast<int>(rng() % static_cast<uint64_t>(n));
        while (v == one || v == placed) v = (v + 1) % n;
        used[ids[v]] = false;
        ids[v] = need;
        used[need] = true;
        placed = v;
    }
    return ids;
}

// Ids 1..n in order: node v gets id v+1.
inline std::vector<int> orderedIds(int n) {
    std::vector<int> ids(n);
    std::iota(ids.begin(), ids.end(), 1);
    return ids;
}

enum class Labeling {
    Ordered,  // node v is id v+1: id 1 is the root of the shape
    Shuffled, // the ids 1..n in a random order
    Random,   // n distinct ids from all of 0..100009, id 1 on a random node
};

inline const char* labelingName(Labeling l) {
    switch (l) {
    case Labeling::Ordered:
        return "ordered";
    case Labeling::Shuffled:
        return "shuffled";
    case Labeling::Random:
        return "random";
    }
    return "?";
}

inline void PrintTo(Labeling l, std::ostream* os) {
    *os << labelingName(l);
}

inline std::vector<int> labels(Labeling l, int n, std::mt19937_64& rng) {
    switch (l) {
    case Labeling::Ordered:
        return orderedIds(n);
    case Labeling::Shuffled: {
        auto ids = orderedIds(n);
        std::shuffle(ids.begin(), ids.end(), rng);
        return ids;
    }
    case Labeling::Random:
        return randomIds(n, static_cast<int>(rng() % static_cast<uint64_t>(n)), rng);
    }
    return {};
}

inline void relabel(std::vector<Edge>& edges, const std::vector<int>& ids) {
    for (auto& [u, v] : edges) u = ids[u], v = ids[v];
}

// Shuffles the edge order and flips each edge's orientation at random.
inline void scramble(std::vector<Edge>& edges, std::mt19937_64& rng) {
    std::shuffle(edges.begin(), edges.end(), rng);
    for (auto& e : edges)
        if (rng() & 1) std::swap(e.first, e.second);
}

// Each id of `ids` independently with probability `density`.
inline std::vector<int> subset(const std::vector<int>& ids, double density, std::mt19937_64& rng) {
    std::bernoulli_distribution take(density);
    std::vector<int> out;
    for (int id : ids)
        if (take(rng)) out.push_back(id);
    return out;
}

// ---------------------------------------------------------------------------------------------
// The file.

// Each number of the file in the order the format gives them, as number(value), and lineEnd()
// after each line of format()'s layout: the header, one line per edge, the ids of P, the ids of
// Q (a set without ids still ends its line).
template <class Number, class LineEnd>
void eachNumber(const Case& c, Number number, LineEnd lineEnd) {
    for (long long v : {static_cast<long long>(c.n), static_cast<long long>(c.P.size()),
                        static_cast<long long>(c.Q.size()), c.mod})
        number(v);
    lineEnd();
    for (auto [u, v] : c.edges) number(u), number(v), lineEnd();
    for (const std::vector<int>* set : {&c.P, &c.Q}) {
        for (int id : *set) number(id);
        lineEnd();
    }
}

inline std::vector<std::string> tokens(const Case& c) {
    std::vector<std::string> t;
    t.reserve(4 + 2 * c.edges.size() + c.P.size() + c.Q.size());
    eachNumber(
        c, [&](long long v) { t.push_back(std::to_string(v)); }, [] {});
    return t;
}

// The file text: header, one edge per line, then the two id lists on a line each.
inline std::string format(const Case& c) {
    std::string s;
    s.reserve(16 * (c.edges.size() + 4) + 8 * (c.P.size() + c.Q.size()));
    bool lineStart = true;
    eachNumber(
        c,
        [&](long long v) {
            if (!lineStart) s += ' ';
            s += std::to_string(v);
            lineStart = false;
        },
        [&] { s += '\n', lineStart = true; });
    return s;
}

} // namespace treegen
