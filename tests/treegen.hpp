// Random and structured test cases for sqdist, shared by the tests and the benchmark.
//
// A tree is first built on the nodes 0..n-1 (node 0 is the root of the shape), then given
// the ids that appear in the file: either 1..n in order, or n distinct ids drawn from the
// whole id range 0..100009 with node 1 among them. Edges can be shuffled and flipped.
#pragma once

#include <algorithm>
#include <cstdint>
#include <numeric>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace treegen {

inline constexpr int kMaxId = 100009; // the largest node id the file format allows
inline constexpr int kMaxNodes = kMaxId + 1;

using Edge = std::pair<int, int>;

struct Case {
    int n = 0; // the value written as n (normally the node count)
    std::vector<Edge> edges;
    std::vector<int> P, Q;
    long long mod = 1;
};

enum class Shape { Path, Star, Binary, Caterpillar, Broom, Random, DeepRandom, Spider };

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
    }
    return "?";
}

// Edges (parent, child) of a tree on 0..n-1 rooted at 0, in the order the shape grows.
inline std::vector<Edge> shapeEdges(Shape s, int n, std::mt19937_64& rng) {
    std::vector<Edge> e;
    e.reserve(n > 0 ? n - 1 : 0);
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
        }
        e.emplace_back(parent, v);
    }
    return e;
}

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

// Ids 1..n in order: node v gets id v+1.
inline std::vector<int> orderedIds(int n) {
    std::vector<int> ids(n);
    std::iota(ids.begin(), ids.end(), 1);
    return ids;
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

// The file text: header, one edge per line, then the two id lists on a line each.
inline std::string format(const Case& c) {
    std::string s;
    s.reserve(16 * (c.edges.size() + 4) + 8 * (c.P.size() + c.Q.size()));
    s += std::to_string(c.n) + ' ' + std::to_string(c.P.size()) + ' ' + std::to_string(c.Q.size()) +
         ' ' + std::to_string(c.mod) + '\n';
    for (auto [u, v] : c.edges) s += std::to_string(u) + ' ' + std::to_string(v) + '\n';
    for (size_t i = 0; i < c.P.size(); ++i) {
        if (i) s += ' ';
        s += std::to_string(c.P[i]);
    }
    s += '\n';
    for (size_t i = 0; i < c.Q.size(); ++i) {
        if (i) s += ' ';
        s += std::to_string(c.Q[i]);
    }
    s += '\n';
    return s;
}

} // namespace treegen
