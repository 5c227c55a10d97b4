// sqdist: reads one tree and two node sets P and Q from ".2.in" and prints the sum, over every
// ordered pair (x in P, y in Q), of the squared number of edges on the tree path from x to y,
// reduced modulo the given modulus. The sum is found by centroid decomposition in O(n log n).
//
// The program is a handful of free functions over file-scope state, in the order the data
// flows: read the file, decompose the tree at centroids, count the pairs around each centroid,
// print the answer.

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
// Node ids index fixed tables of M entries, so ids run from 0 to M - 1. A forest on M ids has
// at most M - 1 edges: any further edge closes a cycle and is rejected while reading, so the
// edge tables can never overflow however large n claims to be.

constexpr int M = 100010;
constexpr int kMaxId = M - 1;
constexpr int kMaxEdges = M - 1;
constexpr char kInput[] = ".2.in";

using u64 = std::uint64_t;
using u128 = unsigned __int128;

static int32_t n, m, k; // the counts of the header
static int64_t mod;     // the modulus as read; only its absolute value matters
static u128 ans;        // the exact sum (at most 10^10 pairs of at most 10^10 each)

static int32_t p[M], q[M]; // 1 when the node is in set P (set Q)
static int32_t sz[M];      // -1: removed (already a centroid); else the last computed size

// Flat adjacency: the neighbours of v are adj[off[v]] .. adj[off[v + 1] - 1], in the order
// their edges were read (an edge u v adds v to u's list first, then u to v's).
static int32_t off[M + 1];
static int32_t adj[2 * kMaxEdges];

static int32_t eu[kMaxEdges], ev[kMaxEdges]; // the edges in input order
static int32_t ne;                           // how many edges were read

// ---------------------------------------------------------------------------------------------
// Error reporting: one line on stderr, "sqdist: <where>: <what>", then exit status 1.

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
// The file is read in one pass through a fixed buffer with a hand-written tokenizer. Every
// token knows the line and column where it starts, so a bad one can be reported precisely.
// buf[len] always holds a NUL sentinel: the scanning loops stop on it without a bounds test and
// only then ask whether they stand at the end of the buffer or on a real NUL byte of the file.

constexpr size_t kChunk = 1 << 16;
constexpr size_t kShown = 32; // bytes of a bad token quoted in a message

static int fd = -1;
static unsigned char buf[kChunk + 1];
static size_t pos, len; // next byte, bytes in buf
static u64 base;        // file offset of buf[0]
static bool eof;

static int64_t line = 1; // line of buf[pos]
static u64 lineStart;    // file offset where that line starts

// The token being read: where it starts, and its bytes that a refill moved out of the buffer.
static size_t tokStart;
static int64_t tokLine, tokCol;
static char carry[kShown + 1];
static size_t carryLen;
static bool inToken;

static bool isSpace(unsigned char c) {
    return c == ' ' || (c >= '\t' && c <= '\r');
}

// Loads the next chunk; false at the end of the file. Keeps the head of a token that the
// chunk boundary cuts, for the message should the token turn out to be bad.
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

// What a read is for, so that a message can name it: "edge 3 of 4", "id 2 of 5 of set P".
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

// The bytes of the current token up to buf[pos], a token longer than kShown bytes cut and
// marked with "...". Quoted, with non-printing bytes escaped, unless it is a well-formed number.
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

// Reads one integer token. Returns false when its value does not fit in signed 64 bits (the
// caller names the field's range); a token that is not an integer at all ends the run.
static bool readToken(Field f, int64_t i, int64_t total, int64_t& value) {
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
        // Take the rest of the token into the message, up to the next whitespace or as much as
        // the message shows.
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

static int32_t readCount(Field f) {
    int64_t v = 0;
    if (!readToken(f, 0, 0, v) || v < INT32_MIN || v > INT32_MAX)
        dieAtToken("%s must be a signed 32-bit integer, found %s", describe(f, 0, 0),
                   tokenText(false));
    return static_cast<int32_t>(v);
}

static int32_t readSetSize(Field f) {
    int32_t v = readCount(f);
    if (v < 0) dieAtToken("%s must be 0 or more, found %d", describe(f, 0, 0), v);
    return v;
}

static int32_t readId(Field f, int64_t i, int64_t total) {
    int64_t v = 0;
    if (!readToken(f, i, total, v) || v < 0 || v > kMaxId)
        dieAtToken("node id %s in %s is outside 0..%d", tokenText(false), describe(f, i, total),
                   kMaxId);
    return static_cast<int32_t>(v);
}

// A disjoint-set forest over the ids catches the edge that closes a cycle as soon as it is
// read. up[v] is the parent plus one, so that the zeroed table starts as all roots.
static int32_t up[M];

static int32_t findRoot(int32_t v) {
    while (up[v]) {
        int32_t parent = up[v] - 1;
        if (up[parent]) up[v] = up[parent]; // path halving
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
        for (int32_t j = 0; j < ne; ++j)
            if ((eu[j] == u && ev[j] == v) || (eu[j] == v && ev[j] == u))
                dieAtToken("%s (%d %d) repeats edge %d (%d %d)", describe(kEdge, i, total), u, v,
                           j + 1, eu[j], ev[j]);
        dieAtToken("%s (%d %d) closes a cycle: nodes %d and %d are already connected",
                   describe(kEdge, i, total), u, v, u, v);
    }
    up[ru] = rv + 1;
    eu[ne] = u, ev[ne] = v;
    ++ne;
}

static void readInput() {
    fd = open(kInput, O_RDONLY | O_CLOEXEC);
    if (fd < 0) die(kInput, "cannot open: %s", strerror(errno));
    refill();

    // An empty or blank file is an empty test case: the tree is node 1 alone and prints 0.
    skipSpace();
    if (pos == len) return;

    n = readCount(kN);
    m = readSetSize(kM);
    k = readSetSize(kK);
    if (!readToken(kMod, 0, 0, mod))
        dieAtToken("mod (the modulus) must be a signed 64-bit integer, found %s", tokenText(false));
    if (mod == 0 && n >= 2) dieAtToken("mod (the modulus) must not be 0 when the tree has an edge");

    const int64_t edges = n >= 2 ? int64_t{n} - 1 : 0;
    for (int64_t i = 1; i <= edges; ++i) {
        int32_t u = readId(kEdge, i, edges);
        int64_t uLine = tokLine, uCol = tokCol;
        int32_t v = readId(kEdge, i, edges);
        tokLine = uLine, tokCol = uCol; // an edge's faults are reported at its first id
        addEdge(u, v, edges);
    }

    // With n - 1 edges and no cycle, the edges form one tree exactly when all of them hang
    // together with node 1.
    if (ne > 0) {
        const int32_t root = findRoot(1);
        for (int32_t j = 0; j < ne; ++j)
            if (findRoot(eu[j]) != root) die(kInput, "node %d is not connected to node 1", eu[j]);
    }

    for (int32_t i = 1; i <= m; ++i) p[readId(kIdP, i, m)] = 1;
    for (int32_t i = 1; i <= k; ++i) q[readId(kIdQ, i, k)] = 1;
    // Whatever follows the last id of set Q is never looked at.
}

// Lays the edges out as flat adjacency lists, each in input order.
static void buildAdjacency() {
    for (int32_t j = 0; j < ne; ++j) ++off[eu[j] + 1], ++off[ev[j] + 1];
    for (int v = 0; v < M; ++v) off[v + 1] += off[v];
    // off[v] serves as v's fill cursor and ends at the start of v + 1; shift it back after.
    for (int32_t j = 0; j < ne; ++j) {
        adj[off[eu[j]]++] = ev[j];
        adj[off[ev[j]]++] = eu[j];
    }
    for (int v = M; v > 0; --v) off[v] = off[v - 1];
    off[0] = 0;
}

// ---------------------------------------------------------------------------------------------
// Centroid decomposition.
//
// A path can be 100009 nodes deep, so every walk that follows the tree uses an explicit stack
// instead of recursion. Each walk pops a node, handles it, and pushes its live children in
// reverse adjacency order, so nodes are handled in the same preorder as a recursive walk that
// takes the neighbours in adjacency order. Only dnc recurses, and it nests about log2 n deep.

static int32_t stk[M];     // nodes waiting to be walked
static int32_t from[M];    // the node each walked node was reached from
static int32_t depthOf[M]; // depth below the centroid, for the counting walk
static int32_t order[M];   // nodes in the order the walk handled them
static int32_t walked;     // how many of them

// Sizes every node of r's component for the component rooted at r. The preorder leaves every
// descendant after its ancestor, so adding the sizes in reverse preorder completes each node's
// size before it is added to its parent.
static void dosize(int32_t parent, int32_t v) {
    int32_t top = 0;
    walked = 0;
    stk[top++] = v;
    from[v] = parent;
    while (top > 0) {
        int32_t x = stk[--top];
        order[walked++] = x;
        sz[x] = 1;
        for (int32_t j = off[x + 1] - 1; j >= off[x]; --j) {
            int32_t u = adj[j];
            if (u != from[x] && sz[u] >= 0) from[u] = x, stk[top++] = u;
        }
    }
    for (int32_t i = walked - 1; i > 0; --i) sz[from[order[i]]] += sz[order[i]];
}

// Walks from v away from parent towards the child holding more than half the component, and
// returns the node where no child does. Removed neighbours hold -1 and never qualify.
static int32_t centroid(int32_t parent, int32_t v, int32_t half) {
    for (;;) {
        int32_t next = -1;
        for (int32_t j = off[v]; j < off[v + 1]; ++j) {
            int32_t u = adj[j];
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
// For a branch of the centroid c and each set, the walk gathers the count of its nodes, the
// sum of their depths and the sum of their squared depths. A path from x in the branch to y in
// the part already merged passes c, so dist = d(x) + d(y) and
//   sum (d(x) + d(y))^2 = cntY * S(x) + cntX * S(y) + 2 * sum(x) * sum(y).
// All sums are exact: a branch or merged part holds at most 100009 nodes at depth at most
// 50004, so counts stay below 2^17, depth sums below 2^33 and squared-depth sums below 2^48;
// the products fit in 128 bits, and so does the whole answer (below 10^20). Reducing only once,
// at the end, gives the true remainder for every modulus.

static int64_t cntP, cntQ, P, Q, SP, SQ;
static int64_t newcntP, newcntQ, newP, newQ, newSP, newSQ;

// Adds v and everything beyond it, away from parent, to the branch accumulators.
static void dfs(int32_t parent, int32_t v, int32_t depth) {
    int32_t top = 0;
    stk[top++] = v;
    from[v] = parent;
    depthOf[v] = depth;
    while (top > 0) {
        int32_t x = stk[--top];
        int64_t d = depthOf[x];
        if (p[x]) ++newcntP, newP += d, newSP += d * d;
        if (q[x]) ++newcntQ, newQ += d, newSQ += d * d;
        for (int32_t j = off[x + 1] - 1; j >= off[x]; --j) {
            int32_t u = adj[j];
            if (u != from[x] && sz[u] >= 0)
                from[u] = x, depthOf[u] = depthOf[x] + 1, stk[top++] = u;
        }
    }
}

static u128 mul(int64_t a, int64_t b) {
    return u128(static_cast<u64>(a)) * static_cast<u64>(b);
}

// Counts every pair whose path passes through c inside c's component, branch by branch.
static void count(int32_t c) {
    cntP = p[c], cntQ = q[c]; // c itself, at depth 0
    for (int32_t j = off[c]; j < off[c + 1]; ++j) {
        int32_t u = adj[j];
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

// One decomposition step on the component entered at r: size it, find its centroid, count the
// pairs through it, remove it, and decompose each remaining branch in adjacency order.
static void dnc(int32_t r) {
    dosize(r, r);
    int32_t c = centroid(r, r, sz[r] >> 1);
    count(c);
    sz[c] = -1;
    for (int32_t j = off[c]; j < off[c + 1]; ++j)
        if (sz[adj[j]] >= 0) dnc(adj[j]);
}

// ---------------------------------------------------------------------------------------------
// Printing: the exact sum reduced by |mod|, so the result is never negative. mod is 0 only
// when the tree has no edge, and then the sum is 0.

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
    dnc(1);
    printAnswer();
    return 0;
}
