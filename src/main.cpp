// sqdist: reads one tree and two node sets P and Q from ".2.in" and prints the
// sum, over every ordered pair (x in P, y in Q), of the squared number of edges
// on the tree path from x to y, reduced modulo the given modulus. The sum is
// found by centroid decomposition in O(n log n).
//
// The program is a handful of free functions over file-scope state, in the
// order the data flows: read the file, decompose the tree at centroids, count
// the pairs around each centroid, print the answer.

#include <array>
#include <cerrno>
#include <cstdarg>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

// ---------------------------------------------------------------------------------------------
// Limits and solver state.
//
// Node ids index fixed tables of M entries, so ids run from 0 to M - 1. A
// forest on M ids has at most M - 1 edges: any further edge closes a cycle and
// is rejected while reading, so the edge tables can never overflow however
// large n claims to be.

constexpr int M = 100010;
constexpr int kMaxId = M - 1;
constexpr char kInput[] = ".2.in";

using u64 = std::uint64_t;
using u128 = unsigned __int128;

static int32_t n, m, k; // the counts of the header
static int64_t mod;     // the modulus as read; only its absolute value matters
static u128 ans;        // the exact sum (at most 10^10 pairs of at most 10^10 each)

// Storage. The first touch of every memory page costs a page fault, and on a
// full-size input those faults cost as much as a good part of the parsing, so
// the run touches as few pages as it can: each phase takes over the tables of a
// phase that is finished with them.
//
//   pool        reading                 renumbering walk          decomposition
//   edgePool    the edges               its stack -> adj          adj
//   idPool      disjoint-set forest     nid                       walkFrom
//   off0Pool                            off0                      walk
//   adj0Pool                            adj0 -> sz                sz
//   orderPool                           order -> off              off
static int32_t edgePool[2 * M]; // two ids per edge, or a node and its parent
                                // per stack entry
static int32_t idPool[M];
static int32_t off0Pool[M + 1];
static int32_t adj0Pool[2 * M];
static int32_t orderPool[M + 1];

// Reading, by input id. Edge j is the pair edges[2j], edges[2j + 1].
static int32_t* const edges = edgePool;
static int32_t ne;                 // how many edges were read
static int32_t* const up = idPool; // the disjoint-set forest, see findRoot
static uint8_t p[M], q[M];         // by input id: 1 when in set P (set Q)

// Laying out. Adjacency by input id: the neighbours of v are adj0[off0[v]] ..
// adj0[off0[v + 1] - 1], in the order their edges were read (an edge u v adds v
// to u's list first, then u to v's). The tree is then renumbered in a preorder
// from node 1 (see relabel): node 1 becomes 0, every subtree becomes a
// contiguous run of ids, and the decomposition's walks sweep memory almost in
// order instead of at random.
static int32_t* const off0 = off0Pool;
static int32_t* const adj0 = adj0Pool;
static int32_t* const nid = idPool;      // input id -> walk id
static int32_t* const order = orderPool; // walk id -> input id, while renumbering

// Decomposing, by walk id. adj[off[v]] .. adj[off[v + 1] - 1] are v's
// neighbours, in the same order as by input id.
static int32_t* const adj = edgePool;
static int32_t* const off = orderPool;
static uint8_t pq[M];                // kInP, kInQ and kLeaf, see below
static int32_t* const sz = adj0Pool; // -1: removed (already a centroid); else the last size
static int32_t tree;                 // the number of nodes of the tree
constexpr uint8_t kInP = 1, kInQ = 2, kLeaf = 4; // bits of pq: in set P, in set Q, a leaf

// ---------------------------------------------------------------------------------------------
// Error reporting: one line on stderr, "sqdist: <where>: <what>", then exit
// status 1.

[[noreturn]] static void die(const char* where, const char* fmt, ...) {
    char msg[512];
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(msg, sizeof msg, fmt, ap);
    va_end(ap);
    fprintf(stderr, "sqdist: %s: %s\n", where, msg);
    exit(1);
}

// ---------------------------------------------------------------------------------------------
// Reading.
//
// The file is read in one pass through a fixed buffer with a hand-written
// tokenizer. Every token knows the line and column where it starts, so a bad
// one can be reported precisely. buf[len] always holds a NUL sentinel: the
// scanning loops stop on it without a bounds test and only then ask whether
// they stand at the end of the buffer or on a real NUL byte of the file.

constexpr size_t kChunk = 1 << 16;
constexpr size_t kShown = 32; // bytes of a bad token quoted in a message

static int fd = -1;
static unsigned char buf[kChunk + 1];
static size_t pos, len; // next byte, bytes in buf
static u64 base;        // file offset of buf[0]
static bool eof;

static int64_t line = 1; // line of buf[pos]
static u64 lineStart;    // file offset where that line starts

// The token being read: where it starts, and its bytes that a refill moved out
// of the buffer.
static size_t tokStart;
static int64_t tokLine, tokCol;
static char carry[kShown + 1];
static size_t carryLen;
static bool inToken;

// The six whitespace bytes: space, tab, line feed, vertical tab, form feed,
// carriage return.
static constexpr char kSpaces[] = {' ', '\t', '\n', '\v', '\f', '\r'};
static constexpr std::array<bool, 256> kSpace = [] {
    std::array<bool, 256> is{};
    for (char c : kSpaces) is[static_cast<unsigned char>(c)] = true;
    return is;
}();

static bool isSpace(unsigned char c) {
    return kSpace[c];
}

// Loads the next chunk; false at the end of the file. Keeps the head of a token
// that the chunk boundary cuts, for the message should the token turn out to be
// bad.
static bool refill() {
    if (eof) return false;
    if (inToken) {
        for (size_t i = tokStart; i < len && carryLen <= kShown; ++i) carry[carryLen++] = buf[i];
        tokStart = 0;
    }
    base += len;
    ssize_t got;
    do got = read(fd, buf, kChunk);
    while (got < 0 && errno == EINTR);
    if (got < 0) die(kInput, "cannot read: %s", strerror(errno));
    pos = 0;
    len = static_cast<size_t>(got);
    buf[len] = 0;
    eof = got == 0;
    return !eof;
}

static void skipSpace() {
    for (;;) {
        unsigned char c = buf[pos];
        if (isSpace(c)) {
            if (c == '\n') ++line, lineStart = base + pos + 1;
            ++pos;
        } else if (pos < len || !refill()) {
            return;
        }
    }
}

// What a read is for, so that a message can name it: "edge 3 of 4", "id 2 of 5
// of set P".
enum Field { kN, kM, kK, kMod, kEdge, kIdP, kIdQ };

static const char* describe(Field f, int64_t i, int64_t total) {
    static char out[96];
    switch (f) {
    case kN:
        return "n (the node count)";
    case kM:
        return "m (the size of set P)";
    case kK:
        return "k (the size of set Q)";
    case kMod:
        return "mod (the modulus)";
    case kEdge:
        snprintf(out, sizeof out, "edge %lld of %lld", (long long)i, (long long)total);
        break;
    case kIdP:
    case kIdQ:
        snprintf(out, sizeof out, "id %lld of %lld of set %c", (long long)i, (long long)total,
                 f == kIdP ? 'P' : 'Q');
        break;
    }
    return out;
}

// The bytes of the current token up to buf[pos], a token longer than kShown
// bytes cut and marked with "...". Quoted, with non-printing bytes escaped,
// unless it is a well-formed number.
static const char* tokenText(bool quoted) {
    static char out[4 * kShown + 8];
    char raw[kShown + 1];
    size_t n = 0;
    for (size_t i = 0; i < carryLen && n <= kShown; ++i) raw[n++] = carry[i];
    for (size_t i = tokStart; i < pos && n <= kShown; ++i) raw[n++] = static_cast<char>(buf[i]);
    size_t o = 0;
    if (quoted) out[o++] = '"';
    for (size_t i = 0; i < n && i < kShown; ++i) {
        unsigned char c = static_cast<unsigned char>(raw[i]);
        if (c == '"' || c == '\\')
            out[o++] = '\\', out[o++] = static_cast<char>(c);
        else if (c >= 0x20 && c < 0x7f)
            out[o++] = static_cast<char>(c);
        else
            o += static_cast<size_t>(snprintf(out + o, 5, "\\x%02x", c));
    }
    if (n > kShown) out[o++] = '.', out[o++] = '.', out[o++] = '.';
    if (quoted) out[o++] = '"';
    out[o] = 0;
    return out;
}

[[noreturn]] static void dieAtToken(const char* fmt, ...) {
    char where[64], msg[384];
    snprintf(where, sizeof where, "%s:%lld:%lld", kInput, (long long)tokLine, (long long)tokCol);
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(msg, sizeof msg, fmt, ap);
    va_end(ap);
    die(where, "%s", msg);
}

// The common case, taken without a single bounds test: whitespace, then a
// number of at most 18 digits (below 10^18, so it cannot overflow) that ends on
// whitespace, all inside the buffer. It gives up on anything else (the buffer's
// end, a long or bad token), leaving pos at the token's first byte for the
// careful reader below, which handles every case.
[[gnu::always_inline]] static inline bool quickToken(int64_t& value) {
    const unsigned char* s = buf + pos;
    while (isSpace(*s)) {
        if (*s == '\n') ++line, lineStart = base + static_cast<u64>(s - buf) + 1;
        ++s;
    }
    pos = tokStart = static_cast<size_t>(s - buf);
    carryLen = 0; // whatever an earlier token carried over a refill is not this one's
    tokLine = line;
    tokCol = static_cast<int64_t>(base + pos - lineStart) + 1;
    const bool neg = *s == '-';
    s += *s == '-' || *s == '+';
    const unsigned char* digits = s;
    u64 mag = 0;
    for (unsigned d; (d = static_cast<unsigned>(*s) - '0') <= 9; ++s) mag = mag * 10 + d;
    constexpr size_t kQuickDigits = 18;
    if (s == digits || static_cast<size_t>(s - digits) > kQuickDigits || !isSpace(*s)) return false;
    pos = static_cast<size_t>(s - buf);
    value = neg ? -static_cast<int64_t>(mag) : static_cast<int64_t>(mag);
    return true;
}

// Reads one integer token. Returns false when its value does not fit in signed
// 64 bits (the caller names the field's range); a token that is not an integer
// at all ends the run.
[[gnu::noinline]] static bool carefulToken(Field f, int64_t i, int64_t total, int64_t& value) {
    skipSpace();
    if (pos == len) die(kInput, "unexpected end of file: expected %s", describe(f, i, total));
    tokStart = pos;
    tokLine = line;
    tokCol = static_cast<int64_t>(base + pos - lineStart) + 1;
    carryLen = 0;
    inToken = true;

    bool neg = false;
    if (buf[pos] == '+' || buf[pos] == '-') neg = buf[pos++] == '-';
    u64 mag = 0;
    bool over = false;
    int digits = 0;
    for (;;) {
        unsigned d = static_cast<unsigned>(buf[pos]) - '0';
        if (d <= 9) {
            if (__builtin_mul_overflow(mag, 10u, &mag) || __builtin_add_overflow(mag, d, &mag))
                over = true;
            ++digits, ++pos;
        } else if (pos < len || !refill()) {
            break;
        }
    }
    if (digits == 0 || (pos < len && !isSpace(buf[pos]))) {
        // Take the rest of the token into the message, up to the next whitespace or
        // as much as the message shows.
        while (carryLen + pos - tokStart <= kShown && (pos < len || refill()) && !isSpace(buf[pos]))
            ++pos;
        dieAtToken("expected %s, found %s", describe(f, i, total), tokenText(true));
    }
    inToken = false;
    constexpr u64 kMaxMag = u64{1} << 63; // |INT64_MIN|
    if (over || mag > kMaxMag - (neg ? 0 : 1)) return false;
    value = neg ? static_cast<int64_t>(0 - mag) : static_cast<int64_t>(mag);
    return true;
}

[[gnu::always_inline]] static inline bool readToken(Field f, int64_t i, int64_t total,
                                                    int64_t& value) {
    return quickToken(value) || carefulToken(f, i, total, value);
}

static int32_t readCount(Field f) {
    int64_t v = 0;
    if (!readToken(f, 0, 0, v) || v < INT32_MIN || v > INT32_MAX)
        dieAtToken("%s must be a signed 32-bit integer, found %s", describe(f, 0, 0),
                   tokenText(false));
    return static_cast<int32_t>(v);
}

static int32_t readSetSize(Field f) {
    int32_t v = readCount(f);
    if (v < 0) dieAtToken("%s must be 0 or more, found %s", describe(f, 0, 0), tokenText(false));
    return v;
}

[[noreturn]] static void dieIdRange(Field f, int64_t i, int64_t total) {
    dieAtToken("node id %s in %s is outside 0..%d", tokenText(false), describe(f, i, total),
               kMaxId);
}

[[gnu::always_inline]] static inline int32_t readId(Field f, int64_t i, int64_t total) {
    int64_t v = 0;
    if (!readToken(f, i, total, v) || static_cast<u64>(v) > kMaxId) dieIdRange(f, i, total);
    return static_cast<int32_t>(v);
}

// A disjoint-set forest over the ids catches the edge that closes a cycle as
// soon as it is read. up[v] > 0 names v's parent plus one; up[v] <= 0 marks a
// root whose tree holds 1 - up[v] ids, so the zeroed table starts as all single
// roots. Union by size and path halving keep every find short.
static int32_t findRoot(int32_t v) {
    while (up[v] > 0) {
        const int32_t parent = up[v] - 1;
        if (up[parent] > 0) up[v] = up[parent];
        v = parent;
    }
    return v;
}

static void addEdge(int32_t u, int32_t v, int64_t total) {
    const int32_t i = ne + 1;
    if (u == v)
        dieAtToken("%s (%d %d) joins node %d to itself", describe(kEdge, i, total), u, v, u);
    int32_t ru = findRoot(u), rv = findRoot(v);
    if (ru == rv) {
        for (int32_t j = 0; j < ne; ++j) {
            const int32_t a = edges[2 * j], b = edges[2 * j + 1];
            if ((a == u && b == v) || (a == v && b == u))
                dieAtToken("%s (%d %d) repeats edge %d (%d %d)", describe(kEdge, i, total), u, v,
                           j + 1, a, b);
        }
        dieAtToken("%s (%d %d) closes a cycle: nodes %d and %d are already connected",
                   describe(kEdge, i, total), u, v, u, v);
    }
    if (up[ru] < up[rv]) { // ru's tree is the larger: hang rv's below it
        const int32_t t = ru;
        ru = rv, rv = t;
    }
    up[rv] += up[ru] - 1;
    up[ru] = rv + 1;
    edges[2 * ne] = u, edges[2 * ne + 1] = v;
    ++ne;
}

static void readInput() {
    fd = open(kInput, O_RDONLY | O_CLOEXEC);
    if (fd < 0) die(kInput, "cannot open: %s", strerror(errno));
    refill();

    // An empty or blank file is an empty test case: the tree is node 1 alone and
    // prints 0.
    skipSpace();
    if (pos == len) return;

    n = readCount(kN);
    m = readSetSize(kM);
    k = readSetSize(kK);
    if (!readToken(kMod, 0, 0, mod))
        dieAtToken("mod (the modulus) must be a signed 64-bit integer, found %s", tokenText(false));
    if (mod == 0 && n >= 2) dieAtToken("mod (the modulus) must not be 0 when the tree has an edge");

    const int64_t total = n >= 2 ? int64_t{n} - 1 : 0;
    for (int64_t i = 1; i <= total; ++i) {
        const int32_t u = readId(kEdge, i, total);
        const int64_t uLine = tokLine, uCol = tokCol;
        const int32_t v = readId(kEdge, i, total);
        // An edge's faults are reported at its first id.
        tokLine = uLine, tokCol = uCol;
        addEdge(u, v, total);
    }

    for (int32_t i = 1; i <= m; ++i) p[readId(kIdP, i, m)] = 1;
    for (int32_t i = 1; i <= k; ++i) q[readId(kIdQ, i, k)] = 1;
    // Whatever follows the last id of set Q is never looked at.
}

// ---------------------------------------------------------------------------------------------
// Laying out the tree: adjacency by input id, then renumbered in walk order.

// Scratch of the walks. A path can be 100009 nodes deep, so no walk recurses:
// the renumbering walk keeps an explicit stack of the nodes still to number,
// and the counting walk a queue. A walk of a tree meets each node once, so M
// entries always suffice.
static int32_t* const stk = edgePool;         // the renumbering walk's stack (the edges are
static int32_t* const stkFrom = edgePool + M; // dead by then), and each entry's parent
static int32_t* const walk = off0Pool;        // the counting walk's queue of nodes
static int32_t* const walkFrom = idPool;      // the node each of them was reached from

// Lays the edges out as flat adjacency lists by input id, each in input order.
static void buildAdjacency() {
    for (int32_t j = 0; j < 2 * ne; ++j) ++off0[edges[j] + 1];
    for (int v = 0; v < M; ++v) off0[v + 1] += off0[v];
    // off0[v] serves as v's fill cursor and ends at the start of v + 1; shift it
    // back after.
    for (int32_t j = 0; j < ne; ++j) {
        const int32_t u = edges[2 * j], v = edges[2 * j + 1];
        adj0[off0[u]++] = v;
        adj0[off0[v]++] = u;
    }
    for (int v = M; v > 0; --v) off0[v] = off0[v - 1];
    off0[0] = 0;
}

// Walks the tree from node 1 by input id, numbers the nodes in that preorder,
// and rebuilds the adjacency, the set flags and the sizes of the whole tree
// rooted at node 1 by walk id. Any preorder serves; this one numbers a node's
// leaves right after it, before its other children, so that they sit beside it
// in memory (on a caterpillar or a broom, half of all nodes).
static void relabel() {
    auto number = [](int32_t x) {
        nid[x] = tree;
        order[tree++] = x;
    };
    auto leafInput = [](int32_t x) { return off0[x + 1] - off0[x] == 1; };
    int32_t top = 0;
    // Node 1 is its own parent: no neighbour equals it.
    stk[top] = 1, stkFrom[top] = 1, ++top;
    while (top > 0) {
        --top;
        const int32_t x = stk[top], parent = stkFrom[top];
        number(x);
        for (int32_t j = off0[x]; j < off0[x + 1]; ++j)
            if (adj0[j] != parent && leafInput(adj0[j])) number(adj0[j]);
        for (int32_t j = off0[x + 1] - 1; j >= off0[x]; --j)
            if (adj0[j] != parent && !leafInput(adj0[j]))
                stk[top] = adj0[j], stkFrom[top] = x, ++top;
    }
    // n - 1 edges without a cycle form one tree exactly when the walk from node 1
    // reaches n nodes; otherwise name the smallest id that it did not reach.
    if (tree != ne + 1) {
        for (int32_t v = 0; v < M; ++v)
            if (off0[v + 1] > off0[v] &&
                !(static_cast<uint32_t>(nid[v]) < static_cast<uint32_t>(tree) &&
                  order[nid[v]] == v))
                die(kInput, "node %d is not connected to node 1", v);
    }
    // off takes over order's storage one entry behind the reads.
    int32_t at = 0;
    for (int32_t id = 0; id < tree; ++id) {
        const int32_t x = order[id];
        off[id] = at;
        for (int32_t j = off0[x]; j < off0[x + 1]; ++j) adj[at++] = nid[adj0[j]];
        pq[id] = static_cast<uint8_t>((p[x] ? kInP : 0) | (q[x] ? kInQ : 0) |
                                      (leafInput(x) ? kLeaf : 0));
    }
    off[tree] = at;
    // Sizes: in a preorder a node's parent is its only neighbour with a smaller
    // id, and every descendant has a larger id, so adding sizes from the last id
    // down completes each node before it is added to its parent.
    for (int32_t id = 0; id < tree; ++id) sz[id] = 1;
    for (int32_t id = tree - 1; id > 0; --id) {
        int32_t parent = id;
        for (int32_t j = off[id]; j < off[id + 1]; ++j)
            if (adj[j] < parent) parent = adj[j];
        sz[parent] += sz[id];
    }
}

// ---------------------------------------------------------------------------------------------
// Centroid decomposition.
//
// Each step needs the sizes of its component rooted at its entry node. The
// first comes from the renumbering; every later component is a branch that the
// counting walk of the previous centroid has just walked from that same entry
// node, and that walk leaves exactly those sizes behind. So no step sizes its
// component again.

// Walks from v away from parent towards the child holding more than half the
// component, and returns the node where no child does. Removed neighbours hold
// -1 and never qualify.
static int32_t centroid(int32_t parent, int32_t v, int32_t half) {
    for (;;) {
        int32_t next = -1;
        for (int32_t j = off[v]; j < off[v + 1]; ++j) {
            const int32_t u = adj[j];
            if (u != parent && sz[u] > half) {
                next = u;
                break;
            }
        }
        if (next < 0) return v;
        parent = v, v = next;
    }
}

// ---------------------------------------------------------------------------------------------
// Pair statistics around a centroid.
//
// For a branch of the centroid c and each set, the walk gathers the count of
// its nodes, the sum of their depths and the sum of their squared depths. A
// path from x in the branch to y in the part already merged passes c, so dist =
// d(x) + d(y) and
//   sum (d(x) + d(y))^2 = cntY * S(x) + cntX * S(y) + 2 * sum(x) * sum(y).
// All sums are exact: a branch or merged part holds at most 100009 nodes at
// depth at most 50004, so counts stay below 2^17, depth sums below 2^33 and
// squared-depth sums below 2^48; the products fit in 128 bits, and so does the
// whole answer (below 10^20). Reducing only once, at the end, gives the true
// remainder for every modulus.

static int64_t cntP, cntQ, P, Q, SP, SQ;
static int64_t newcntP, newcntQ, newP, newQ, newSP, newSQ;

// A node's membership of both sets as two 32-bit counters in one word, P low
// and Q high, so that one addition counts it in both; no count can reach 2^32.
constexpr u64 kQ = u64{1} << 32;
static constexpr u64 kPacked[4] = {0, 1, kQ, kQ + 1};
static u64 member(int32_t v) {
    return kPacked[pq[v] & (kInP | kInQ)];
}

// Completes the sizes of the `queued` nodes the last walk queued. Each holds 1 plus its
// leaves (see dfs); adding each queued node's size to its parent from the back
// of the queue finishes every node before its parent takes it, since the queue
// lists every descendant after its ancestor.
static void dosize(int32_t queued) {
    for (int32_t i = queued - 1; i > 0; --i) sz[walkFrom[i]] += sz[walk[i]];
}

// Adds v and everything beyond it, away from parent, to the branch
// accumulators, and leaves the sizes of that branch rooted at v: the step that
// decomposes the branch next needs exactly these. The walk goes level by level:
// the sums do not depend on the order in which nodes are met, and the nodes of
// a level share their depth, so a level is counted with one addition per node
// and multiplied out once. A leaf of the tree is counted and sized as soon as
// its parent is handled instead of being queued, since nothing lies beyond it.
static void dfs(int32_t parent, int32_t v, int32_t depth) {
    int64_t cp = 0, cq = 0, sp = 0, sq = 0, ssp = 0, ssq = 0;
    // Adds one level's packed counts, at depth d.
    auto account = [&](u64 counts, int64_t d) {
        const int64_t np = static_cast<int64_t>(counts & (kQ - 1));
        const int64_t nq = static_cast<int64_t>(counts >> 32);
        cp += np, sp += np * d, ssp += np * d * d;
        cq += nq, sq += nq * d, ssq += nq * d * d;
    };
    walk[0] = v, walkFrom[0] = parent;
    int32_t head = 0, tail = 1, levelEnd = 1;
    u64 level = 0, next = 0; // packed counts of the current and of the next level
    while (head < tail) {
        const int32_t x = walk[head], px = walkFrom[head];
        ++head;
        level += member(x);
        int32_t size = 1;
        for (int32_t j = off[x], end = off[x + 1]; j < end; ++j) {
            const int32_t u = adj[j];
            if (u == px || sz[u] < 0) continue;
            if (pq[u] & kLeaf) {
                sz[u] = 1, ++size;
                next += member(u);
            } else {
                walk[tail] = u, walkFrom[tail] = x, ++tail;
            }
        }
        sz[x] = size;
        if (head == levelEnd) {
            account(level, depth++);
            level = next, next = 0, levelEnd = tail;
        }
    }
    account(level, depth); // leaves one level below the last queued one
    newcntP = cp, newcntQ = cq, newP = sp, newQ = sq, newSP = ssp, newSQ = ssq;
    dosize(tail);
}

static u128 mul(int64_t a, int64_t b) {
    return u128(static_cast<u64>(a)) * static_cast<u64>(b);
}

// Counts every pair whose path passes through c inside c's component, branch by
// branch.
static void count(int32_t c) {
    cntP = pq[c] & kInP ? 1 : 0, cntQ = pq[c] & kInQ ? 1 : 0; // c itself, at depth 0
    for (int32_t j = off[c]; j < off[c + 1]; ++j) {
        const int32_t u = adj[j];
        if (sz[u] < 0) continue;
        dfs(c, u, 1);
        ans += mul(cntQ, newSP) + mul(cntP, newSQ);
        ans += mul(newcntP, SQ) + mul(newcntQ, SP);
        ans += 2 * (mul(newP, Q) + mul(P, newQ));
        cntP += newcntP, cntQ += newcntQ, P += newP, Q += newQ, SP += newSP, SQ += newSQ;
        newcntP = newcntQ = newP = newQ = newSP = newSQ = 0;
    }
    cntP = cntQ = P = Q = SP = SQ = 0;
}

// One decomposition step on the component entered at r, whose sizes rooted at r
// are fresh: find its centroid, count the pairs through it, remove it, and
// decompose each remaining branch in adjacency order. A branch of one node
// holds no pair and is its own centroid: it is removed at once.
static void dnc(int32_t r) {
    const int32_t c = centroid(r, r, sz[r] >> 1);
    count(c);
    sz[c] = -1;
    for (int32_t j = off[c]; j < off[c + 1]; ++j) {
        const int32_t g = adj[j];
        if (sz[g] == 1)
            sz[g] = -1;
        else if (sz[g] > 1)
            dnc(g);
    }
}

// ---------------------------------------------------------------------------------------------
// Printing: the exact sum reduced by |mod|, so the result is never negative.
// mod is 0 only when the tree has no edge, and then the sum is 0.

static void printAnswer() {
    const u64 absMod = mod < 0 ? 0 - static_cast<u64>(mod) : static_cast<u64>(mod);
    u64 r = absMod ? static_cast<u64>(ans % absMod) : 0;
    char out[24];
    char* e = out + sizeof out;
    char* s = e;
    *--s = '\n';
    do *--s = static_cast<char>('0' + r % 10);
    while (r /= 10);
    for (size_t done = 0, want = static_cast<size_t>(e - s); done < want;) {
        ssize_t w = write(STDOUT_FILENO, s + done, want - done);
        if (w < 0 && errno == EINTR) continue;
        if (w < 0) die("stdout", "cannot write: %s", strerror(errno));
        done += static_cast<size_t>(w);
    }
}

int main() {
    readInput();
    buildAdjacency();
    relabel();
    dnc(0);
    printAnswer();
    return 0;
}
