// Copyright (C) 2026 the sqdist authors. Released under the MIT License: see
// the file LICENSE.
//
// sqdist: reads a tree and two node sets P and Q from each file it is given
// (".2.in" when there is none) and prints the sum, over every ordered pair
// (x in P, y in Q), of the squared number of edges on the tree path from x to
// y, reduced modulo the given modulus. The sum is found by centroid
// decomposition in O(n log n).
//
// Free functions over file-scope state, in sections in the order the data
// flows, each with its main functions; n is the number of nodes, B the bytes
// of the file:
//
// Portability: the platform layer. SSE2, GNU C's builtins and attributes,
//   the AVX2 copies of the fast reader and of the decomposition, the AVX2 scan
//   for the peeling's first leaves (idsMatchingAvx2), POSIX or Windows calls:
//   each behind a guard with a standard fallback.
// Limits and solver state: the id range, the packed node word, why the exact
//   sum fits 64 bits; the arena, one 2 MiB page whose regions each phase hands
//   on to the next, the readers' buffer in its last one.
// The input file and standard output: one read per 64 KiB chunk (readInput),
//   a file read again by a seek or a pipe by a replay of what tee kept
//   (findRereading, rewindInput), writeOutput.
// Error reporting: one line on stderr (die); a file's fault ends that file only.
// Reading: the two readers, the buffer they share, and how both record an
//   edge (link) and a set id (join).
// The careful reader: line and column of every token, the first fault named
//   (readToken, addEdge, readCarefully). O(B), about four times the fast
//   reader's time.
// The fast reader: whole tokens in the buffer's window (fastRefill). On
//   anything unusual it gives up, and answer has the careful reader read the
//   file again from its start.
// The fast reader's numbers: a token's value from one or two 8-byte loads
//   (convert, digitsValue).
// The fast reader's blocks: 64 bytes classified in vectors, or eight bytes at a
//   time where there are none (classify), the tokens that start in them handed
//   on (stepBlock, fastTokens).
// The fast reader's test case: the header, the edges linked as they are read,
//   the sets (readFastIn). O(B) in all.
// Laying out the tree: peel takes leaves off one by one (parents, subtree
//   sizes, and whether the edges form a tree), dropping the subtrees that hold
//   no set node when the sets are sparse; layOut writes a preorder of what is
//   kept with depths and sizes; setsInTree checks a strict reading's set ids
//   against it. O(n), one pass each.
// Centroid decomposition: the level tables and the centroid walk (centroid),
//   O(size) per component, long paths crossed in jumps.
// Pair statistics around a centroid: per branch, counts and sums of depths
//   and squared depths (dfs), in 32 bits where the bounds allow, merged into
//   the exact 64-bit sum (combine, countPairs). O(size) per component.
// Small components: those of at most kSmallComponent nodes counted in one
//   pass with prefix sums, in 32 bits two to a word (smallPairs). O(size).
// The decomposition's steps: centroid, copy the branches to the next level,
//   count, descend (dnc, copy, copyAbove, solve). O(n log n) in all, every
//   walk a scan of a table.
// Printing: the sum reduced modulo |mod|, once (printAnswer).
// The command line: the options (takeArguments).
// The reset between files (forgetReading), the set-up before the first
//   (setUp: the arena, the copies for this CPU), then answer for each file,
//   from the operands or a list (answerList), and main.

// Files past 2 GiB open and seek on 32-bit targets too.
#define _FILE_OFFSET_BITS 64

#include <algorithm>
#include <array>
#include <bit>
#include <cerrno>
#include <csetjmp>
#include <cstdarg>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

// ---------------------------------------------------------------------------------------------
// Portability. The program is standard C++20 but for a few fast paths, each
// behind a guard with a standard fallback: SSE2 vectors, GNU C's restrict,
// prefetch, forced and forbidden inlining and lowest-bit builtin, the AVX2
// copies, and the platform's own file calls.
// Defining SQDIST_PORTABLE takes every fallback, for a build of standard C++
// alone.
#if !defined(SQDIST_PORTABLE) && defined(__SSE2__)
#define SQDIST_SSE2 1
#include <emmintrin.h>
#endif
#if !defined(SQDIST_PORTABLE) && defined(__GNUC__)
#define SQDIST_INLINE [[gnu::always_inline]] inline
#define SQDIST_FLATTEN [[gnu::flatten]] // every call in the function inlined, but noinline ones
#define SQDIST_INLINE_LAMBDA __attribute__((always_inline)) // after a lambda's parameter list
#define SQDIST_NOINLINE [[gnu::noinline]]
#define SQDIST_RESTRICT __restrict
#define SQDIST_PREFETCH(p) __builtin_prefetch(p)
// The index of the lowest set bit of x, which is not 0: one instruction, where
// std::countr_zero also tests for 0.
#define SQDIST_LOWEST_BIT(x) __builtin_ctzll(x)
#define SQDIST_GNU_C 1
#else
#define SQDIST_INLINE inline
#define SQDIST_FLATTEN
#define SQDIST_INLINE_LAMBDA
#define SQDIST_NOINLINE
#define SQDIST_RESTRICT
#define SQDIST_PREFETCH(p) static_cast<void>(p)
#define SQDIST_LOWEST_BIT(x) std::countr_zero(x)
#endif
// The fast reader classifies a block in GNU C's vectors of 16 bytes where the
// CPU can load the block into them and gather their top bits: with SSE2, or
// with Advanced SIMD on 64-bit Arm, which every ARMv8-A CPU has, so that no
// check at run time is needed. Big-endian Arm (whose gather would read the
// lanes in the other order), s390x (whose vectors start with z13, past
// Debian's baseline) and the rest classify a byte at a time.
#if defined(SQDIST_GNU_C) && defined(SQDIST_SSE2)
#define SQDIST_BYTE_VECTORS 1
#elif defined(SQDIST_GNU_C) && defined(__aarch64__) && defined(__ARM_NEON) &&                      \
    __BYTE_ORDER__ == __ORDER_LITTLE_ENDIAN__
#define SQDIST_BYTE_VECTORS 1
#define SQDIST_NEON 1
#include <arm_neon.h>
#endif
// On x86-64 ELF targets (not mingw-w64, whose GCC does not align the stack
// for AVX spills) the fast reader and the decomposition also have a copy
// compiled for AVX2, which main picks when the CPU has it (SQDIST_NO_AVX2 keeps
// to the baseline's, so that one can be tested on any machine). glibc has
// asked the CPU already, before main; its answer costs nothing, where asking
// again (the compiler's own dispatch) takes several cpuid instructions, each a
// trap to the hypervisor on a virtual machine and together a few percent of a
// small file's run. Elsewhere the AVX2 target is no target and the CPU never
// has it: the copies are still defined, the same code as the baseline's, and
// never called, so that no call site needs a guard.
#if defined(SQDIST_GNU_C) && defined(__x86_64__) && defined(__ELF__) && !defined(__AVX2__) &&      \
    !defined(SQDIST_NO_AVX2)
#define SQDIST_AVX2_COPY 1
#define SQDIST_AVX2_TARGET __attribute__((target("avx2,bmi,bmi2,popcnt")))
#include <immintrin.h>
#if __has_include(<sys/platform/x86.h>) && !defined(__clang__)
#include <sys/platform/x86.h>
#define SQDIST_CPU_HAS_AVX2()                                                                      \
    (CPU_FEATURE_ACTIVE(AVX2) && CPU_FEATURE_ACTIVE(BMI1) && CPU_FEATURE_ACTIVE(BMI2) &&           \
     CPU_FEATURE_ACTIVE(POPCNT))
#else
#define SQDIST_CPU_HAS_AVX2() SQDIST_COMPILER_FINDS_AVX2()
#endif
// The compiler's own test of the same features, against which the check build
// holds the choice (see setUp).
#define SQDIST_COMPILER_FINDS_AVX2()                                                               \
    (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&                            \
     __builtin_cpu_supports("bmi2") && __builtin_cpu_supports("popcnt"))
// For the peeling's first leaves: writes from out on, in order, the index of
// each of words[0 .. count) (count a multiple of 8) whose bits under mask are
// value, and returns the end of what it wrote. On the way it puts each word's
// two flag bits, from flags (four words a byte, from bit 0 up), in its top two
// bits, which must be 0. Eight words a turn, in two
// vectors: their eight compares gathered into one byte, and that byte's entry
// of kPacked moves the matching indices to the front of one vector, which is
// stored whole, and says how many there are. It writes up to 8 entries past
// the end it returns, but never past out + count. About 4 instructions a word.
struct alignas(64) PackedLanes {
    unsigned char lane[256][8]; // for each 8-bit match, the matching lanes in order
    unsigned char count[256];   // and how many they are
};
constexpr PackedLanes makePacked() {
    PackedLanes p{};
    for (int bits = 0; bits < 256; ++bits)
        for (int lane = 0, at = 0; lane < 8; ++lane)
            if ((bits >> lane) & 1)
                p.lane[bits][at] = static_cast<unsigned char>(lane),
                p.count[bits] = static_cast<unsigned char>(++at);
    return p;
}
constexpr PackedLanes kPacked = makePacked();
SQDIST_AVX2_TARGET static int32_t* idsMatchingAvx2(uint64_t* words, int32_t count, uint64_t mask,
                                                   uint64_t value, const unsigned char* flags,
                                                   int32_t* out) {
    const __m256i under = _mm256_set1_epi64x(static_cast<long long>(mask));
    // Lane j of the eight takes bits 2j and 2j + 1 of the flags' two bytes to
    // its top two by a left shift of 62 - 2j.
    const __m256i lowBy = _mm256_setr_epi64x(62, 60, 58, 56);
    const __m256i highBy = _mm256_setr_epi64x(54, 52, 50, 48);
    const __m256i topTwo = _mm256_set1_epi64x(static_cast<long long>(uint64_t{3} << 62));
    const __m256i is = _mm256_set1_epi64x(static_cast<long long>(value));
    const __m256i eight = _mm256_set1_epi32(8);
    __m256i ids = _mm256_setr_epi32(0, 1, 2, 3, 4, 5, 6, 7);
    for (int32_t at = 0; at < count; at += 8) {
        auto* w = reinterpret_cast<__m256i*>(words + at);
        const __m256i wLow = _mm256_loadu_si256(w), wHigh = _mm256_loadu_si256(w + 1);
        // The eight words' flags in every 16-bit lane, the first word's
        // lowest, as x86 is little-endian.
        uint16_t pairs;
        memcpy(&pairs, flags, sizeof pairs);
        flags += 2;
        const __m256i f = _mm256_set1_epi16(static_cast<short>(pairs));
        const auto top = [&](__m256i by) SQDIST_AVX2_TARGET {
            return _mm256_and_si256(_mm256_sllv_epi64(f, by), topTwo);
        };
        _mm256_storeu_si256(w, _mm256_or_si256(wLow, top(lowBy)));
        _mm256_storeu_si256(w + 1, _mm256_or_si256(wHigh, top(highBy)));
        const __m256i low = _mm256_cmpeq_epi64(_mm256_and_si256(wLow, under), is);
        const __m256i high = _mm256_cmpeq_epi64(_mm256_and_si256(wHigh, under), is);
        const auto bits = static_cast<unsigned>(_mm256_movemask_pd(_mm256_castsi256_pd(low)) |
                                                _mm256_movemask_pd(_mm256_castsi256_pd(high)) << 4);
        const __m256i lanes = _mm256_cvtepu8_epi32(
            _mm_loadl_epi64(reinterpret_cast<const __m128i*>(kPacked.lane[bits])));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out),
                            _mm256_permutevar8x32_epi32(ids, lanes));
        out += kPacked.count[bits];
        ids = _mm256_add_epi32(ids, eight);
    }
    return out;
}
#else
#define SQDIST_AVX2_TARGET
#define SQDIST_CPU_HAS_AVX2() false
#define SQDIST_COMPILER_FINDS_AVX2() false
// Never called: the CPU has no AVX2 here, and the scalar scan takes every word.
static int32_t* idsMatchingAvx2(uint64_t*, int32_t, uint64_t, uint64_t, const unsigned char*,
                                int32_t* out) {
    return out;
}
#endif
// The check build fails a run that should have taken a fast path and did not:
// the fast reader on a valid file, the keeping of a stream, the AVX2 copies.
#ifdef SQDIST_CHECK_FAST_PATH
constexpr bool kCheckFastPath = true;
#else
constexpr bool kCheckFastPath = false;
#endif
#if !defined(SQDIST_PORTABLE) && defined(_WIN32)
#define SQDIST_WINDOWS 1
#include <fcntl.h>
#include <io.h>
#include <sys/stat.h>
#ifdef __MINGW32__
// cmd.exe hands a program its wildcards unexpanded: mingw-w64's runtime expands
// them before main when this is set, as a Windows user expects of `sqdist t*.in`.
extern "C" {
int _dowildcard = -1;
}
#endif
#elif !defined(SQDIST_PORTABLE) && __has_include(<unistd.h>)
#define SQDIST_POSIX 1
#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/ioctl.h>
#include <sys/mman.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>
#if defined(__linux__)
#include <sched.h>
#include <sys/prctl.h>
// Linux's own calls, and their stand-ins on another POSIX system: the CPUs
// this process may run on (its affinity); a worker's end with its parent's (a
// SIGKILL when the parent dies, false when it is gone already); a send to a
// worker that has died failing with EPIPE rather than raising SIGPIPE, which
// would end the parent; the arena's advice to take a huge page.
static int cpusAllowed() {
    cpu_set_t set;
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0) return CPU_COUNT(&set);
    return static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
}
static bool endsWithParent(pid_t parent) {
    return prctl(PR_SET_PDEATHSIG, SIGKILL) == 0 && getppid() == parent;
}
static ssize_t sendQuietly(int d, const void* bytes, size_t count) {
    return send(d, bytes, count, MSG_NOSIGNAL);
}
static void adviseHugePage(void* at, size_t bytes) {
    (void)madvise(at, bytes, MADV_HUGEPAGE);
}
#else
static int cpusAllowed() {
    return static_cast<int>(sysconf(_SC_NPROCESSORS_ONLN));
}
static bool endsWithParent(pid_t parent) {
    return getppid() == parent; // an orphan's next read of its socket ends
}
// SIGPIPE ignored for the send alone, and set back as it was.
static ssize_t sendQuietly(int d, const void* bytes, size_t count) {
    void (*const before)(int) = signal(SIGPIPE, SIG_IGN);
    const ssize_t sent = send(d, bytes, count, 0);
    const int error = errno;
    signal(SIGPIPE, before);
    errno = error;
    return sent;
}
static void adviseHugePage(void*, size_t) {}
#endif
#endif
// On Linux a pipe's bytes can be kept while they are read (tee), so that the
// fast reader takes pipes and FIFOs too; elsewhere they go to the careful
// reader alone.
#if defined(SQDIST_POSIX) && defined(__linux__) && defined(SPLICE_F_NONBLOCK) &&                   \
    defined(F_SETPIPE_SZ)
#define SQDIST_KEEP_STREAMS 1
#endif
#ifndef SQDIST_VERSION
#define SQDIST_VERSION "unversioned" // a build without CMake, which passes the version
#endif

// ---------------------------------------------------------------------------------------------
// Limits and solver state.
//
// Node ids index fixed tables of M entries, so ids run from 0 to M - 1. A
// forest on M ids has at most M - 1 edges: any further edge closes a cycle and
// is rejected while reading, so the edge tables can never overflow however
// large n claims to be.

constexpr int M = 100010;
constexpr int kMaxId = M - 1;

using u64 = std::uint64_t;

// The exact sum fits in 64 bits. In a tree of N nodes at most C(N - k + 1, 2)
// unordered pairs lie k or more edges apart, for every k >= 1: by induction on
// N, remove a leaf l; the rest has at most C(N - k, 2) such pairs, and if some
// node lies k or more from l, the path to it passes nodes at 1 .. k - 1 from l,
// so at most N - k of the others do. With dist^2 = sum over j = 1 .. dist of
// (2j - 1), the sum of dist^2 over the ordered pairs is then at most the path's,
// N^2 (N^2 - 1) / 6, and the answer sums a subset of those pairs.
constexpr u64 kU64Max = ~u64{0};
constexpr bool pathSumFits(u64 nodes) {
    u64 a = nodes * nodes, b = a - 1; // nodes < 2^32, so a is exact
    (a % 2 == 0 ? a : b) /= 2;        // one of two neighbours is even
    (a % 3 == 0 ? a : b) /= 3;        // a square is 0 or 1 modulo 3
    return b == 0 || a <= kU64Max / b;
}

static int32_t n, m, k; // the counts of the header
static int64_t mod;     // the modulus as read; only its absolute value matters
static u64 ans;         // the exact sum, never reduced before printing
static_assert(pathSumFits(M), "the largest possible sum fits in 64 bits");

// Per input id, while reading and laying out, one 64-bit word packs
//   bits  0..16  x, the XOR of the node's neighbours' ids (every id is below 2^17),
//   bits 17..34  d, its degree (below 2^18: two per loop, at most 100009 edges),
//   bits 35..51  s, its subtree's size minus one, filled in by the peeling,
//   bits 62..63  its set flags, put there by the peeling's scan (see kFlagsShift),
// so that a node costs one cache access wherever the tree is taken apart.
constexpr int kDShift = 17, kSShift = 35;
constexpr u64 kOneD = u64{1} << kDShift, kOneS = u64{1} << kSShift;
constexpr u64 kXMask = (u64{1} << 17) - 1, kDMask = (u64{1} << 18) - 1, kSMask = kXMask;
// The fast reader links at most kMaxId edges (more cannot be a forest), and a
// loop adds 2 to its node's degree; ids, and subtree sizes minus one, are at
// most kMaxId, and s ends below bit 64.
static_assert(kMaxId <= kXMask && 2 * u64{kMaxId} <= kDMask, "x and d hold every id and degree");
static_assert(kDShift == 17 && kSShift == kDShift + 18 && kSShift + 17 <= 64,
              "the fields do not overlap");
static int32_t xOf(u64 word) {
    return static_cast<int32_t>(word & kXMask);
}
static int32_t dOf(u64 word) {
    return static_cast<int32_t>((word >> kDShift) & kDMask);
}
static int32_t sOf(u64 word) {
    return static_cast<int32_t>((word >> kSShift) & kSMask);
}
// Whether a word's degree is 1: one mask and one compare, where dOf shifts too.
constexpr u64 kDField = kDMask << kDShift, kSField = kSMask << kSShift;
static bool degreeOne(u64 word) {
    return (word & kDField) == kOneD;
}

// Storage. All tables live in one arena that asks for a 2 MiB page: on a
// full-size input the first touches of some 500 ordinary 4 KiB pages cost about
// as much as parsing the whole file, one huge page a fraction of that. Each
// phase takes over the tables of a finished one, so the arena fits one huge
// page, and the readers' buffer with them (bufR, see buf):
//
//   region    reading                  laying out            decomposition
//   nodeR     node                     node                  odd levels' sz, w
//   orderR    up (careful reader)      order                 chain, prefix sums
//   levelR    edges                    even levels' sz, w    even levels' sz, w
//   setsR     inSets                   inSets
//   bufR      buf (both readers)
constexpr size_t kHugePage = size_t{2} << 20;
constexpr size_t roundUp(size_t bytes) {
    return (bytes + 63) & ~size_t{63};
}
constexpr size_t kNodeBytes = roundUp(sizeof(u64) * M);
constexpr size_t kOrderBytes = roundUp(sizeof(int32_t) * M);
// A level table may be read this many entries past its end, see copy.
constexpr int32_t kShortRun = 4;
constexpr size_t kLevelBytes = roundUp(sizeof(int32_t) * (2 * M + kShortRun));
// Each id's set flags take two bits (see inSets).
constexpr size_t kSetBytes = roundUp((M + 3) / 4);
constexpr size_t kTableBytes = kNodeBytes + kOrderBytes + kLevelBytes + kSetBytes;
static_assert(sizeof(int32_t) * (2 * M + kShortRun) <= kNodeBytes,
              "odd levels fit where the nodes were");

static u64* node;      // by input id, see above
static int32_t* order; // the nodes in the order they were peeled, see peel
// How many edges were read; once peeled, the edges of the tree kept (see
// kPruneShare).
static int32_t ne;
static int32_t root; // the node the peeling ends at, where the layout starts
constexpr int32_t kInP = 1, kInQ = 2;
// The counting takes a flag as a 0 or 1 by its bit: w & kInP, (w & kInQ) >> 1.
static_assert(kInP == 1 && kInQ == 2, "the flags are the two lowest bits, in this order");
// Each id's set flags, kInP | kInQ, apart from the node words, two bits an id
// (id x in byte x / 4, from bit 2 (x mod 4) up): the sets' ids come in any
// order, and a table of 25 KiB stays in the first-level cache where the node
// words would not. In the arena it costs no page of its own; a table of a byte
// an id, 98 KiB, did not fit there, and its own pages were 3% of the run on a
// file of 1000 nodes.
static unsigned char* inSets;
static_assert((kInP | kInQ) < 4, "an id's flags take two bits");
static int32_t setsOf(int32_t x) {
    const auto id = static_cast<uint32_t>(x); // unsigned: no sign to extend
    return (inSets[id >> 2] >> (2 * (id & 3))) & (kInP | kInQ);
}
// Once the peeling's scan has run, a node's flags are also the top two bits of
// its word, where the layout takes them by one shift, not setsOf's five.
constexpr int kFlagsShift = 62;
constexpr u64 kFlagsField = u64{kInP | kInQ} << kFlagsShift;
static_assert(kSShift + 17 <= kFlagsShift && kFlagsShift + 2 == 64,
              "the flags sit above s, in the word's top two bits");
static int32_t flagsOf(u64 word) {
    return static_cast<int32_t>(word >> kFlagsShift);
}
constexpr int kDepthShift = 2; // a level entry's word is its depth shifted by this, plus its flags
static_assert((kInP | kInQ) < (1 << kDepthShift) && (int64_t{M} << kDepthShift) < INT32_MAX,
              "a level word holds any depth and both flags");

// The edges as read, edge j being edges[2j], edges[2j + 1] (both readers), and
// the careful reader's disjoint-set forest over the ids (see findRoot).
static int32_t* edges;
static int32_t* up;
static_assert(sizeof(int32_t) * 2 * kMaxId <= kLevelBytes, "the edges of a forest fit levelR");

// Forgets the test case: the counts, the sum and the edges.
static void forgetTestCase() {
    n = m = k = 0, mod = 0, ans = 0, ne = 0;
}
// Clears the node words and the set flags, which the readers need as zeros.
static void clearTables() {
    memset(node, 0, kNodeBytes), memset(inSets, 0, kSetBytes);
}
// With at most kSparseEnds edge ends, the peeling finds the first leaves among
// them rather than among all M ids (see peel), and the readers keep them.
constexpr int32_t kSparseEnds = M / 8;

// The decomposition's tables, one pair per parity of level (see dnc), the path
// of the centroid walk (see centroid) and the prefix sums of the one-pass count
// (see smallPairs). The last two share a region: a step's path is dead once
// its branches are copied, and the one-pass count runs only after that.
static int32_t* levelSz[2];
static int32_t* levelW[2];
static int32_t* chain;
struct PrefixSum;
static PrefixSum* prefixSums;

// ---------------------------------------------------------------------------------------------
// The input file and standard output: the platform's own calls where there are
// some, <cstdio> elsewhere. The input is read as bytes, so that a carriage
// return or a 0x1a byte reads the same everywhere. Every call that fails sets
// errno for the message.

// The platform's calls under one set of names, so that one body of each
// function below serves POSIX, Windows and <cstdio>: a handle, its status and
// its kind, reads, writes and seeks, and the wait of a non-blocking one; and a
// clock in seconds for the progress line: the monotonic one on POSIX, on
// Windows clock(), which the CRT counts in wall time from the start of the
// process, elsewhere the C library's calendar time (<chrono>'s clocks live in
// libstdc++, which the program otherwise does without, and loading it would
// cost every run). Windows opens in binary mode, so that a carriage return
// reaches the reader, and refuses a directory with EACCES, which openFile turns
// into the EISDIR that a read of one gives on POSIX. <cstdio> knows no kinds of file: a stream
// that seeks to its end and back counts as a regular file, none as a FIFO.
#if defined(SQDIST_WINDOWS)
using Handle = int;
using FileStat = struct _stat64;
constexpr Handle kNoFile = -1;
static Handle stdinHandle() {
    return 0;
}
static Handle stdoutHandle() {
    return 1;
}
static void stdinAsBytes() {
    _setmode(stdinHandle(), _O_BINARY);
}
static Handle openFile(const char* path) {
    const int d = _open(path, _O_RDONLY | _O_BINARY);
    FileStat st{};
    if (d < 0 && errno == EACCES && _stat64(path, &st) == 0 && (st.st_mode & _S_IFMT) == _S_IFDIR)
        errno = EISDIR;
    // A wildcard that matches nothing is left in the operand as it is, and no
    // Windows name may hold '*' or '?': so such a file does not exist, as a
    // POSIX shell's unmatched pattern says, rather than "Invalid argument".
    if (d < 0 && errno == EINVAL && strpbrk(path, "*?") != nullptr) errno = ENOENT;
    return d;
}
// What a message offers to turn a compressed file into text: Windows has none
// of zcat and its kin, but has tar (for a ZIP) and 7-Zip or zstd to install.
constexpr bool kWindowsCommands = true;
static int statOf(Handle d, FileStat& st) {
    return _fstat64(d, &st);
}
static bool isRegular(const FileStat& st) {
    return (st.st_mode & _S_IFMT) == _S_IFREG;
}
static bool isFifo(const FileStat& st) {
    return (st.st_mode & _S_IFMT) == _S_IFIFO;
}
static bool isSocket(const FileStat&) {
    return false; // the CRT shows no socket as a descriptor's kind
}
static int64_t seekTo(Handle d, int64_t at, int whence) {
    return _lseeki64(d, at, whence);
}
static std::ptrdiff_t readSome(Handle d, void* to, size_t want) {
    return _read(d, to, static_cast<unsigned>(want));
}
static bool awaitBytes(Handle) {
    return false; // the CRT's reads of a pipe wait for bytes
}
static bool bytesWaiting(Handle) {
    return false; // the CRT cannot look into a pipe without reading it
}
static bool awaitStream(std::FILE*) {
    return false; // and so do its streams' reads
}
static std::ptrdiff_t writeSome(Handle d, const void* from, size_t count) {
    return _write(d, from, static_cast<unsigned>(count));
}
static void closeFile(Handle d) {
    _close(d);
}
static double secondsNow() {
    return static_cast<double>(std::clock()) / CLOCKS_PER_SEC;
}
static void adviseHugePage(void*, size_t) {} // the arena takes ordinary pages
#elif defined(SQDIST_POSIX)
using Handle = int;
using FileStat = struct stat;
constexpr Handle kNoFile = -1;
static Handle stdinHandle() {
    return STDIN_FILENO;
}
static Handle stdoutHandle() {
    return STDOUT_FILENO;
}
static void stdinAsBytes() {}
static Handle openFile(const char* path) {
    return open(path, O_RDONLY | O_CLOEXEC);
}
constexpr bool kWindowsCommands = false;
static int statOf(Handle d, FileStat& st) {
    return fstat(d, &st);
}
static bool isRegular(const FileStat& st) {
    return S_ISREG(st.st_mode);
}
static bool isFifo(const FileStat& st) {
    return S_ISFIFO(st.st_mode);
}
static bool isSocket(const FileStat& st) {
    return S_ISSOCK(st.st_mode);
}
static int64_t seekTo(Handle d, int64_t at, int whence) {
    return lseek(d, at, whence);
}
static std::ptrdiff_t readSome(Handle d, void* to, size_t want) {
    return read(d, to, want);
}
// Waits until d has bytes to read or has ended: a descriptor that a parent left
// non-blocking fails a read with EAGAIN instead. False if the wait fails.
static bool awaitBytes(Handle d) {
    pollfd ready{d, POLLIN, 0};
    return poll(&ready, 1, -1) >= 0 || errno == EINTR;
}
static bool awaitStream(std::FILE* stream) {
    return awaitBytes(fileno(stream));
}
// Whether the pipe or socket d holds bytes now: looked at without waiting
// (poll's timeout 0) and without taking them (FIONREAD counts them).
static bool bytesWaiting(Handle d) {
    pollfd ready{d, POLLIN, 0};
    int count = 0;
    return poll(&ready, 1, 0) > 0 && (ready.revents & POLLIN) != 0 &&
           ioctl(d, FIONREAD, &count) == 0 && count > 0;
}
static std::ptrdiff_t writeSome(Handle d, const void* from, size_t count) {
    return write(d, from, count);
}
static void closeFile(Handle d) {
    close(d);
}
static double secondsNow() {
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}
#else
using Handle = std::FILE*;
struct FileStat {
    std::FILE* stream; // <cstdio> has no status: the kind is asked of the stream itself
};
constexpr Handle kNoFile = nullptr;
static Handle stdinHandle() {
    return stdin;
}
static Handle stdoutHandle() {
    return stdout;
}
static void stdinAsBytes() {} // <cstdio> has no way to set a stream's mode
static Handle openFile(const char* path) {
    return std::fopen(path, "rb");
}
constexpr bool kWindowsCommands = false;
static int statOf(Handle d, FileStat& st) {
    st.stream = d;
    return 0;
}
static bool isRegular(const FileStat& st) {
    const long at = std::ftell(st.stream);
    return at >= 0 && std::fseek(st.stream, 0, SEEK_END) == 0 &&
           std::fseek(st.stream, at, SEEK_SET) == 0;
}
static bool isFifo(const FileStat&) {
    return false;
}
static bool isSocket(const FileStat&) {
    return false;
}
// Where the stream is after the seek, as lseek answers, or -1.
static int64_t seekTo(Handle d, int64_t at, int whence) {
    return std::fseek(d, static_cast<long>(at), whence) == 0 ? std::ftell(d) : -1;
}
// The error indicator is cleared first, so that it tells of this read alone
// and a read tried again (see readWaiting) can end.
static std::ptrdiff_t readSome(Handle d, void* to, size_t want) {
    std::clearerr(d);
    const size_t got = std::fread(to, 1, want, d);
    return got == 0 && std::ferror(d) ? -1 : static_cast<std::ptrdiff_t>(got);
}
static bool awaitBytes(Handle) {
    return false; // standard C++ has no way to wait, and a stream's reads wait for bytes
}
static bool awaitStream(std::FILE*) {
    return false;
}
static bool bytesWaiting(Handle) {
    return false; // nor to look into a stream without reading it
}
// All of it, through the stream's buffer to the file, or -1.
static std::ptrdiff_t writeSome(Handle d, const void* from, size_t count) {
    const size_t wrote = std::fwrite(from, 1, count, d);
    return wrote == count && std::fflush(d) == 0 ? static_cast<std::ptrdiff_t>(wrote) : -1;
}
static void closeFile(Handle d) {
    std::fclose(d);
}
static double secondsNow() {
    std::timespec now{};
    std::timespec_get(&now, TIME_UTC);
    return static_cast<double>(now.tv_sec) + static_cast<double>(now.tv_nsec) / 1e9;
}
static void adviseHugePage(void*, size_t) {} // the arena takes ordinary pages
#endif

static Handle input = kNoFile; // the input being read

// One read of d: retried when a signal interrupts it or, on a non-blocking
// descriptor, when nothing is there yet. 0 is the end of the stream.
static std::ptrdiff_t readWaiting(Handle d, unsigned char* to, size_t want) {
    for (;;) {
        const std::ptrdiff_t got = readSome(d, to, want);
        if (got >= 0 || !(errno == EINTR || (errno == EAGAIN && awaitBytes(d)))) return got;
    }
}
constexpr size_t kChunk = 1 << 16; // the bytes asked for by one read

// The input being read: the path as given (".2.in" without an operand), and
// whether it is standard input (the operand "-").
static const char* inputPath;
static bool fromStdin;

// The input's name as messages and output lines show it: the path as given,
// but for every byte below 0x20 and 0x7f, shown as \xHH, so that no name can
// break a line or send the terminal a control sequence, and a backslash, shown
// as \\, so that the shown name reads back to the one given; of a longer name
// only the first kShownName bytes, then "...".
constexpr size_t kShownName = 1024;
static char inputName[4 * kShownName + 4];
static void nameInput(const char* path) {
    char* out = inputName;
    size_t i = 0;
    for (; i < kShownName && path[i] != 0; ++i) {
        const auto c = static_cast<unsigned char>(path[i]);
        if (c < 0x20 || c == 0x7f)
            out += snprintf(out, 5, "\\x%02x", c);
        else if (c == '\\')
            *out++ = '\\', *out++ = '\\';
        else
            *out++ = static_cast<char>(c);
    }
    if (path[i] != 0) *out++ = '.', *out++ = '.', *out++ = '.';
    *out = 0;
}

// Opens the input, or returns false with errno set. A directory is refused
// as a read of it would be on POSIX, where opening it succeeds: the Windows CRT
// refuses to open one at all, with EACCES.
static bool openInput() {
    if (fromStdin) stdinAsBytes();
    input = fromStdin ? stdinHandle() : openFile(inputPath);
    return input != kNoFile;
}

// A pipe or a FIFO cannot be read twice, so what the fast reader takes from
// one is kept, should the careful reader have to read it again: tee() hands
// the bytes waiting in the stream to a keeping pipe as well, as references to
// the same pages rather than a copy, and then they are read as usual. The
// careful reader reads the keeping pipes first, in order, then goes on with the
// stream. At most kKeepBytes of a stream are kept: the fast reader gives up on
// a longer one, which the careful reader then takes from its start. A pipe
// holds its bytes in pages, one reference a slot, and a tee takes whole slots:
// so kKeepPipes pipes of kKeepPipeBytes, when the stream's writer keeps ahead
// of the reading and fills its pages, hold kKeepBytes (see the static_assert
// below). A writer that hands over a few bytes at a time fills the
// slots with less, and the fast reader gives up sooner. The pages are the
// kernel's: they count for no process's memory, and nothing is left behind
// whatever ends the run. Of an input that is neither a regular file nor a kept
// stream nothing can be read again: it goes to the careful reader alone.
constexpr u64 kKeepBytes = u64{8} << 20;
constexpr int kKeepPipeBytes = 1 << 20; // the most an unprivileged process may give a pipe
constexpr int kKeepPipes = 9;
constexpr u64 kPipePage = 4096; // the bytes a pipe's slot holds at most, as on x86-64 Linux
// A tee takes all that the stream holds, which from a writer that keeps ahead
// is a full pipe, a chunk at least, of whole pages but the first, which the
// last read may have left part read: so every kChunk bytes take at most
// kChunk / kPipePage + 1 slots, and a keeping pipe of kKeepPipeBytes holds at
// least its slots times kChunk / (kChunk / kPipePage + 1) bytes.
static_assert(kKeepPipes * (kKeepPipeBytes / kPipePage) * kChunk / (kChunk / kPipePage + 1) >=
                  kKeepBytes,
              "the keeping pipes hold kKeepBytes of a stream that fills its pages");
enum class Rereading { kNo, kSeek, kReplay };
static Rereading rereading;
static int64_t inputStart; // the offset where the reading started, for kSeek
#ifdef SQDIST_KEEP_STREAMS
static int keepEnd[kKeepPipes][2]; // the keeping pipes' read and write ends
static int keepPipes;              // how many are open
static int replayAt = -1;          // the keeping pipe the careful reader reads, -1 none
static u64 keptBytes;

// Why nothing more of a stream could be kept, so that the fast reader gave up:
// the stream is longer than kKeepBytes, or was written in pieces so small that
// every keeping pipe filled with less; or no reason the input explains (no pipe
// or no tee to be had), which the check build fails, since the input is then
// read twice for nothing.
enum class KeepStop { kNone, kTooLong, kPipesFull, kCannot };
static KeepStop keepStop;
static u64 keptAhead;                 // bytes kept but not yet read
static unsigned char dropped[kChunk]; // where rewindInput reads the bytes kept ahead

// Reads up to `want` of the bytes kept ahead, which the stream holds: one read,
// since a packet-mode pipe (one its writer made with O_DIRECT) hands over at
// most one packet a read and drops the rest of a packet that a read cuts. No
// read here cuts one: the kept bytes end where a packet does (see keepAndRead)
// and every caller asks for kMinRead bytes or more, at least a packet.
static std::ptrdiff_t readKept(unsigned char* to, size_t want) {
    const std::ptrdiff_t got =
        readWaiting(input, to, static_cast<size_t>(std::min<u64>(want, keptAhead)));
    if (got > 0) keptAhead -= static_cast<u64>(got);
    return got;
}

static bool openKeepPipe() {
    if (keepPipes == kKeepPipes || pipe2(keepEnd[keepPipes], O_CLOEXEC) != 0) return false;
    // Only a wish: a pipe that stays smaller fills sooner, and the fast reader
    // gives up sooner.
    (void)fcntl(keepEnd[keepPipes][1], F_SETPIPE_SZ, kKeepPipeBytes);
    ++keepPipes;
    return true;
}

// Reads up to `want` bytes of the stream and keeps them: how many, 0 at its
// end, -1 on an error, or kCannotKeep (and keepStop) once nothing more can be
// kept. A stream longer than kKeepBytes cannot be kept whole.
constexpr std::ptrdiff_t kCannotKeep = -2;
static std::ptrdiff_t keepAndRead(unsigned char* to, size_t want) {
    if (keptAhead > 0) return readKept(to, want);
    KeepStop why = KeepStop::kCannot;
    while (keepPipes > 0 || openKeepPipe()) {
        // The tee takes exactly the bytes the stream holds now, all of them
        // whole slots: so it ends where a packet does, where a tee cut short by
        // a length would end inside one (each write to a packet-mode pipe is a
        // slot of its own). Bytes written after the count go to later slots.
        int unread = 0;
        if (ioctl(input, FIONREAD, &unread) != 0) break;
        if (unread == 0) {
            // Nothing yet: wait for bytes, or for the end, a hang-up with none left.
            pollfd ready{input, POLLIN, 0};
            if (poll(&ready, 1, -1) < 0 && errno != EINTR) return -1;
            if (ioctl(input, FIONREAD, &unread) != 0) break;
            if (unread == 0 && (ready.revents & POLLHUP) != 0) return 0;
            continue;
        }
        if (static_cast<u64>(unread) > kKeepBytes - keptBytes) {
            why = KeepStop::kTooLong;
            break;
        }
        const ssize_t got =
            tee(input, keepEnd[keepPipes - 1][1], static_cast<size_t>(unread), SPLICE_F_NONBLOCK);
        if (got > 0) {
            keptBytes += static_cast<u64>(got), keptAhead = static_cast<u64>(got);
            return readKept(to, want);
        }
        if (got < 0 && errno == EINTR) continue;
        // The stream holds bytes, so EAGAIN is the keeping pipe's: full, and the
        // next one takes over. Any other error: no tee here, keep nothing more.
        if (got >= 0 || errno != EAGAIN) break;
        if (keepPipes == kKeepPipes) {
            why = KeepStop::kPipesFull;
            break;
        }
        if (!openKeepPipe()) break;
    }
    keepStop = why;
    return kCannotKeep;
}

static void closeKeepPipes() {
    for (int i = 0; i < keepPipes; ++i) {
        closeFile(keepEnd[i][0]);
        if (keepEnd[i][1] >= 0) closeFile(keepEnd[i][1]);
    }
    keepPipes = 0, replayAt = -1, keptBytes = 0, keptAhead = 0, keepStop = KeepStop::kNone;
}

// Whether a FIFO's bytes can be kept, as they can here; its reads then go
// through readReplayed, and rewindInput replays them with replayKept.
static bool keepStream() {
    // Only a wish, as for the keeping pipes: a writer can then put more into
    // the pipe at a time, and a tee take more.
    (void)fcntl(input, F_SETPIPE_SZ, kKeepPipeBytes);
    return true;
}

// Reads a kept stream: kept as it is read the first time, replayed from the
// keeping pipes, in order, and then read on, once it has been rewound.
static std::ptrdiff_t readReplayed(unsigned char* to, size_t want) {
    if (replayAt < 0) return keepAndRead(to, want);
    while (replayAt < keepPipes) {
        const std::ptrdiff_t got = readWaiting(keepEnd[replayAt][0], to, want);
        if (got != 0) return got;
        ++replayAt;
    }
    return readWaiting(input, to, want);
}

// Sets the careful reader to replay what was kept.
static bool replayKept() {
    // The bytes kept ahead are in the keeping pipes and still in the stream:
    // taken out of the stream, so that the stream goes on where the kept ones
    // end, kChunk bytes a read, so that no read cuts a packet; a read of 0 is
    // the stream's end.
    for (std::ptrdiff_t got = 1; keptAhead > 0 && got != 0;)
        if ((got = readKept(dropped, sizeof dropped)) < 0) return false;
    // With the write ends closed, a keeping pipe reads as ended once empty.
    for (int i = 0; i < keepPipes; ++i) closeFile(keepEnd[i][1]), keepEnd[i][1] = -1;
    replayAt = 0;
    return true;
}

// For the check build: whether the input explains why its keeping stopped: a
// stream longer than kKeepBytes, or one written in pieces so small that all
// kKeepPipes pipes, each of its full size, filled with fewer bytes. Not a pipe
// kept at all, an end of stream taken for a failure, a pipe fewer or smaller:
// the program's fault.
static bool keepExplained() {
    if (keepStop == KeepStop::kTooLong) return true;
    if (keepStop != KeepStop::kPipesFull || keepPipes != kKeepPipes || keptBytes >= kKeepBytes)
        return false;
    for (int i = 0; i < keepPipes; ++i)
        if (fcntl(keepEnd[i][0], F_GETPIPE_SZ) < kKeepPipeBytes) return false;
    return true;
}

// For the check build: whether a pipe or FIFO is being read without being
// kept, which leaves it to the careful reader alone: here, the program's fault.
static bool streamNotKept() {
    FileStat st{};
    return statOf(input, st) == 0 && isFifo(st) && rereading != Rereading::kReplay;
}
#else
// The stand-ins where no stream is kept: a FIFO goes to the careful reader
// alone, so rereading is never kReplay and nothing is replayed.
static bool keepStream() {
    return false;
}
static std::ptrdiff_t readReplayed(unsigned char* to, size_t want) {
    return readWaiting(input, to, want);
}
static bool replayKept() {
    return false;
}
static void closeKeepPipes() {}
static bool keepExplained() {
    return false; // nothing is kept, so no keeping stopped
}
static bool streamNotKept() {
    return false; // a stream cannot be kept here
}
#endif

// Closes the input unless it is standard input, which stays open for a later
// "-" (that then reads whatever is left of it), and whatever kept it.
static void closeInput() {
    if (!fromStdin && input != kNoFile) closeFile(input);
    input = kNoFile;
    closeKeepPipes();
    rereading = Rereading::kNo;
}

// What standard input holds when it is not read (no operand, so .2.in is),
// for the hints that say to name it as -: then the user most likely meant it.
// A regular file counts when bytes lie past its offset (the offset is put back
// where it was); a pipe, a FIFO or a socket always, with or without bytes
// waiting in it now. A terminal, a device such as /dev/null, and a closed
// standard input hold nothing a user can have meant.
enum class Unread { kNothing, kIdlePipe, kPipeWithBytes, kFileWithBytes };
static Unread stdinUnread() {
    const Handle d = stdinHandle();
    FileStat st{};
    if (statOf(d, st) != 0) return Unread::kNothing;
    if (isFifo(st) || isSocket(st))
        return bytesWaiting(d) ? Unread::kPipeWithBytes : Unread::kIdlePipe;
    if (!isRegular(st)) return Unread::kNothing;
    const int64_t at = seekTo(d, 0, SEEK_CUR);
    const int64_t end = at < 0 ? -1 : seekTo(d, 0, SEEK_END);
    if (at >= 0) seekTo(d, at, SEEK_SET);
    return end > at ? Unread::kFileWithBytes : Unread::kNothing;
}

// Finds out whether the input can be read a second time from where its
// reading starts: a regular file by seeking back there (for standard input
// redirected from a file that need not be its first byte), a pipe or a FIFO by
// keeping what is read of it. The fast reader reads nothing else.
static void findRereading() {
    rereading = Rereading::kNo;
    FileStat st{};
    if (statOf(input, st) != 0) return;
    if (isFifo(st) && keepStream()) rereading = Rereading::kReplay;
    if (!isRegular(st)) return;
    inputStart = seekTo(input, 0, SEEK_CUR);
    if (inputStart >= 0) rereading = Rereading::kSeek;
}

// Goes back to where the reading started: seeks, or replays what was kept.
static bool rewindInput() {
    if (rereading == Rereading::kReplay) return replayKept();
    return seekTo(input, inputStart, SEEK_SET) == inputStart;
}

// Reads up to `want` bytes: how many, 0 at the end of the file, -1 on an error
// (or kCannotKeep, see keepAndRead).
static std::ptrdiff_t readInput(unsigned char* to, size_t want) {
    if (rereading == Rereading::kReplay) return readReplayed(to, want);
    return readWaiting(input, to, want);
}

// In a worker process of a batch (-j), what would go to standard output and
// to standard error goes to the parent instead, framed as the file's own (see
// Workers): toParent is the worker's end of its channel, -1 in the parent and
// in a run of one process.
static int toParent = -1;
static void sendToParent(char kind, const char* s, size_t count);
constexpr char kOutFrame = 'o', kErrFrame = 'e';

// Writes all of s to standard output, or returns false.
static bool writeOutput(const char* s, size_t count) {
    if (toParent >= 0) {
        sendToParent(kOutFrame, s, count);
        return true;
    }
    for (size_t done = 0; done < count;) {
        const std::ptrdiff_t wrote = writeSome(stdoutHandle(), s + done, count - done);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote < 0) return false;
        done += static_cast<size_t>(wrote);
    }
    return true;
}

// ---------------------------------------------------------------------------------------------
// Error reporting: one line on stderr, "sqdist: <where>: <what>". A fault of
// the file being answered ends that file: die returns to the loop over the
// operands (see answer), which goes on with the next one and exits with status
// 1 at the end. Anything else, a failed write to stdout say, ends the run with
// status 1 at once. Nothing between the loop and a die has a destructor to
// run, so the jump skips nothing.

static std::jmp_buf fileFailed;
static bool inFile; // a file is being answered: die returns to answer

// The line goes out in one piece: to the parent from a worker, else to stderr
// past the progress line, if one is shown (see writeErrorLine).
static void writeErrorLine(const char* text, size_t count);
static void vreport(const char* where, const char* fmt, va_list ap) {
    char msg[512];
    vsnprintf(msg, sizeof msg, fmt, ap);
    // A `where` is a shown name and at most its place in a file or a list,
    // some 48 bytes: far from filling a second name's room.
    char line[2 * sizeof inputName + sizeof msg];
    const int count = snprintf(line, sizeof line, "sqdist: %s: %s\n", where, msg);
    if (count > 0) writeErrorLine(line, std::min(static_cast<size_t>(count), sizeof line - 1));
}

// The line alone, for a fault that ends nothing (a bad entry of a list).
static void report(const char* where, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    vreport(where, fmt, ap);
    va_end(ap);
}

[[noreturn]] static void die(const char* where, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    vreport(where, fmt, ap);
    va_end(ap);
    if (inFile) std::longjmp(fileFailed, 1);
    exit(1);
}

// ---------------------------------------------------------------------------------------------
// Reading: the two readers, the buffer they share, and how both record what
// they read.
//
// The file is read by one of two readers. The fast one handles the common case
// and nothing else: it keeps no line count and knows no messages, and on
// anything unusual (a long or malformed token, a value out of range, an early
// end, edges that do not form a tree holding node 1) it gives up. The file is
// then read again from its start by the careful reader, which knows the line
// and column of every token and catches every fault where it happens: it names
// the first one, or, when the file was merely unusual (a number spelled with
// many leading zeros, say), reads the same test case.
//
// Both read through one fixed buffer that holds a NUL sentinel after its last
// byte (buf[len] for the careful reader, buf[lim] for the fast one): the
// scanning loops stop on it without a bounds test and only then ask whether
// they stand at the end of the buffer or on a real NUL byte of the file.

// --strict: also refuse what the format lets pass (see readCarefully).
static bool strict;

constexpr u64 kMaxMagnitude = u64{1} << 63; // |INT64_MIN|, the largest magnitude read

constexpr size_t kBlock = 64; // the fast reader scans the buffer in blocks of this many bytes
static_assert(kBlock == 64, "a block's bytes are the bits of one 64-bit mask");
constexpr int kLoadBytes = 8; // bytes taken by one load of digits, see swarDigits
static_assert(kLoadBytes == sizeof(u64), "one load fills a u64");
// The sentinel, and room past it for the widest read the fast reader makes
// from a byte before it: a block's classify, or a sign and a load of digits.
constexpr size_t kBufBytes = kChunk + 1 + kBlock;
static_assert(kChunk - 1 + kBlock <= kBufBytes && kChunk - 1 + 1 + kLoadBytes <= kBufBytes,
              "no read runs past buf");
// In the arena's last region, where its pages are the huge page's: 17 pages of
// its own were 16 page faults a file, each first touched inside read(), some
// 17 us each on a virtual machine.
static unsigned char* buf;
constexpr size_t kArenaBytes = kTableBytes + roundUp(kBufBytes);
static_assert(kArenaBytes <= kHugePage, "the tables and the buffer fit one huge page");
// The arena starts at the first huge page boundary inside arenaSpace, at most
// kHugePage - 1 bytes in, so that all of it lies inside wherever the linker and
// the loader put arenaSpace.
alignas(64) static unsigned char arenaSpace[kArenaBytes + kHugePage];
static size_t pos, len; // next byte, bytes in buf
static u64 base;        // file offset of buf[0]
static bool ended;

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

// Forgets what the buffer holds: nothing read yet, and the sentinel of the
// empty buffer at buf[0].
static void forgetBuffer() {
    pos = len = 0, base = 0, ended = false;
    buf[0] = 0;
}

// Records the edge u v in the XOR-linked form that the peeling needs (both
// readers, as they read each edge).
static void link(int32_t u, int32_t v) {
    node[u] = (node[u] ^ static_cast<u64>(v)) + kOneD;
    node[v] = (node[v] ^ static_cast<u64>(u)) + kOneD;
}

// Records that x is in the set with the given flag. An id is never negative,
// so its byte and bits are taken unsigned: no sign to extend.
static void join(int32_t x, int32_t flag) {
    const auto id = static_cast<uint32_t>(x);
    inSets[id >> 2] |= static_cast<unsigned char>(flag << (2 * (id & 3)));
}

// ---------------------------------------------------------------------------------------------
// The careful reader: refill and skipSpace move through the buffer counting
// lines, readToken reads one integer and names its field in any message, and
// readCarefully reads the whole test case, with addEdge catching the edge that
// closes a cycle as it is read.

constexpr size_t kShown = 32; // bytes of a bad token quoted in a message

static int64_t line = 1; // line of buf[pos]
static u64 lineStart;    // file offset where that line starts

// The token being read: where it starts, and its bytes that a refill moved out
// of the buffer.
static size_t tokStart;
static int64_t tokLine, tokCol;
static char carry[kShown + 1];
static size_t carryLen;
static bool inToken;

// How many numbers the file has given so far, and how many the header asks
// for (-1 until the header has been read), for the message at an early end.
static int64_t numbersRead, numbersAsked = -1;

// The longest token the careful reader has read. The fast reader takes every
// file of tokens of at most kPromisedToken bytes, and a build for the tests
// (SQDIST_CHECK_FAST_PATH) fails a valid one that it left to the careful reader.
static u64 longestToken;
constexpr size_t kPromisedToken = 64;

// For the check build, once the careful reader has read a valid file whole:
// whether the fast reader should have taken it, an input it could read again
// whose tokens all kept to kPromisedToken bytes, and whose keeping, if it was
// kept, did not stop for a reason the input explains.
static bool fastReaderPromised() {
    return rereading != Rereading::kNo && !keepExplained() && longestToken <= kPromisedToken;
}

// Forgets the careful reader's place: back to the first byte of the first
// line, with no token begun and no number read.
static void forgetCarefulReader() {
    line = 1, lineStart = 0;
    tokStart = 0, tokLine = tokCol = 0, carryLen = 0, inToken = false;
    numbersRead = 0, numbersAsked = -1;
    longestToken = 0;
}

// Loads the next chunk; false at the end of the file. Keeps the head of a token
// that the chunk boundary cuts, for the message should the token turn out to be
// bad.
static bool refill() {
    if (ended) return false;
    if (inToken) {
        for (size_t i = tokStart; i < len && carryLen <= kShown; ++i)
            carry[carryLen++] = static_cast<char>(buf[i]);
        tokStart = 0;
    }
    base += len;
    const std::ptrdiff_t got = readInput(buf, kChunk);
    if (got < 0) die(inputName, "cannot read: %s", strerror(errno));
    pos = 0;
    len = static_cast<size_t>(got);
    buf[len] = 0;
    ended = got == 0;
    return !ended;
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
        snprintf(out, sizeof out, "edge %lld of %lld", static_cast<long long>(i),
                 static_cast<long long>(total));
        break;
    case kIdP:
    case kIdQ:
        snprintf(out, sizeof out, "id %lld of %lld of set %c", static_cast<long long>(i),
                 static_cast<long long>(total), f == kIdP ? 'P' : 'Q');
        break;
    }
    return out;
}

// Bytes as a message shows them, at `out`: printable ASCII as it is but for a
// quote or a backslash, which get a backslash before them, any other byte as
// \xHH, and of `count` bytes only the first kShown, then "..." when there were
// more.
// Returns where the text ends; out needs room for kEscapedBytes.
constexpr size_t kEscapedBytes = 4 * kShown + 3;
static char* escape(const char* raw, size_t count, char* out) {
    for (size_t i = 0; i < count && i < kShown; ++i) {
        const auto c = static_cast<unsigned char>(raw[i]);
        if (c == '"' || c == '\\')
            *out++ = '\\', *out++ = static_cast<char>(c);
        else if (c >= 0x20 && c < 0x7f)
            *out++ = static_cast<char>(c);
        else
            out += snprintf(out, 5, "\\x%02x", c);
    }
    if (count > kShown) *out++ = '.', *out++ = '.', *out++ = '.';
    return out;
}

// The bytes of the current token up to buf[pos], a token longer than kShown
// bytes cut and marked with "...". Quoted, with non-printing bytes escaped,
// unless it is a well-formed number.
static const char* tokenText(bool quoted) {
    static char out[kEscapedBytes + 3]; // and two quotes and a NUL
    char raw[kShown + 1];
    size_t count = 0;
    for (size_t i = 0; i < carryLen && count <= kShown; ++i) raw[count++] = carry[i];
    for (size_t i = tokStart; i < pos && count <= kShown; ++i)
        raw[count++] = static_cast<char>(buf[i]);
    char* o = out;
    if (quoted) *o++ = '"';
    o = escape(raw, count, o);
    if (quoted) *o++ = '"';
    *o = 0;
    return out;
}

// Whether a NUL byte is among the bytes of the current token that a message
// shows, as it is between the digits of UTF-16 text.
static bool tokenHasNul() {
    size_t seen = 0;
    for (size_t i = 0; i < carryLen && seen < kShown; ++i, ++seen)
        if (carry[i] == 0) return true;
    for (size_t i = tokStart; i < pos && seen < kShown; ++i, ++seen)
        if (buf[i] == 0) return true;
    return false;
}

[[noreturn]] static void dieAtToken(const char* fmt, ...) {
    char where[sizeof inputName + 48], msg[384];
    snprintf(where, sizeof where, "%s:%lld:%lld", inputName, static_cast<long long>(tokLine),
             static_cast<long long>(tokCol));
    va_list ap;
    va_start(ap, fmt);
    vsnprintf(msg, sizeof msg, fmt, ap);
    va_end(ap);
    die(where, "%s", msg);
}

[[noreturn]] static void dieAtEnd(Field f, int64_t i, int64_t total) {
    tokLine = line, tokCol = static_cast<int64_t>(base + pos - lineStart) + 1;
    const char* const plural = numbersRead == 1 ? "" : "s";
    // A file without a number is a fault of --strict alone: without it, it is
    // the empty test case.
    const char* const rule = strict && numbersRead == 0 ? "--strict: " : "";
    if (numbersAsked < 0)
        dieAtToken("%sunexpected end of file: expected %s; the file holds %lld number%s", rule,
                   describe(f, i, total), static_cast<long long>(numbersRead), plural);
    dieAtToken("unexpected end of file: expected %s; the header asks for %lld numbers, the file "
               "holds %lld",
               describe(f, i, total), static_cast<long long>(numbersAsked),
               static_cast<long long>(numbersRead));
}

// Reads one integer token. Returns false when its value does not fit in signed
// 64 bits (the caller names the field's range); a token that is not an integer
// at all ends the run.
static bool readToken(Field f, int64_t i, int64_t total, int64_t& value) {
    skipSpace();
    if (pos == len) dieAtEnd(f, i, total);
    const u64 tokOffset = base + pos;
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
            if (mag > (kU64Max - d) / 10) over = true;
            mag = mag * 10 + d;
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
        dieAtToken("expected %s, found %s%s", describe(f, i, total), tokenText(true),
                   tokenHasNul() ? " (NUL bytes: UTF-16 text? save the file as ASCII or UTF-8)"
                                 : "");
    }
    inToken = false;
    ++numbersRead;
    longestToken = std::max(longestToken, base + pos - tokOffset);
    if (over || mag > kMaxMagnitude - (neg ? 0 : 1)) return false;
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
    if (v < 0) dieAtToken("%s must be 0 or more, found %s", describe(f, 0, 0), tokenText(false));
    return v;
}

[[noreturn]] static void dieIdRange(Field f, int64_t i, int64_t total) {
    dieAtToken("%s: node %s is outside 0..%d", describe(f, i, total), tokenText(false), kMaxId);
}

static int32_t readId(Field f, int64_t i, int64_t total) {
    int64_t v = 0;
    if (!readToken(f, i, total, v) || static_cast<u64>(v) > kMaxId) dieIdRange(f, i, total);
    return static_cast<int32_t>(v);
}

// A set's id. A strict reading takes only a node of the tree: one in an edge,
// or node 1 of a tree without edges. The edges are all in by now. The likely
// cause is an n that is one too small, which leaves an edge read as set ids:
// the message gives n.
static int32_t readSetId(Field f, int64_t i, int64_t total) {
    const int32_t x = readId(f, i, total);
    if (strict && dOf(node[x]) == 0 && !(ne == 0 && x == 1))
        dieAtToken("--strict: %s: node %d is no node of the tree (is n = %d right? the edges "
                   "end after n - 1 of them)",
                   describe(f, i, total), x, n);
    return x;
}

// A token after the last id of set Q, which a strict reading refuses.
[[noreturn]] static void dieAtTrailing() {
    tokStart = pos, tokLine = line, carryLen = 0, inToken = true;
    tokCol = static_cast<int64_t>(base + pos - lineStart) + 1;
    while (carryLen + pos - tokStart <= kShown && (pos < len || refill()) && !isSpace(buf[pos]))
        ++pos;
    dieAtToken("--strict: expected the end of the file after the last id of set Q, found %s",
               tokenText(true));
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
    link(u, v);
}

// Byte order marks and other files' first bytes. A UTF-8 mark is skipped, as
// most text tools do, and columns stay byte columns. Text in UTF-16 or UTF-32,
// compressed data and programs hold no number this program can read, and
// naming what the file is says more than quoting its first bytes. Each of these
// starts with a byte that no valid file starts with (no digit, sign or
// whitespace), so naming it changes no file's verdict, only its message.
struct Format {
    const char* magic;
    size_t bytes;
    const char* what;        // the file is ...
    const char* undo;        // the command that gives its text, or null
    const char* undoWindows; // the same on Windows
};
constexpr Format kFormats[] = {
    {"\x1f\x8b", 2, "gzip-compressed data", "zcat", "7z e -so"},
    {"PK\x03\x04", 4, "a ZIP archive", "unzip -p", "tar -xOf"},
    {"\x28\xb5\x2f\xfd", 4, "zstd-compressed data", "zstdcat", "zstd -dc"},
    {"\xfd"
     "7zXZ\x00",
     6, "xz-compressed data", "xzcat", "7z e -so"},
    {"BZh", 3, "bzip2-compressed data", "bzcat", "7z e -so"},
    {"\x7f"
     "ELF",
     4, "an ELF program, not a test case", nullptr, nullptr},
};
constexpr size_t kLongestMark = 6;
static_assert(
    [] {
        for (const Format& f : kFormats)
            if (f.bytes > kLongestMark) return false;
        return true;
    }(),
    "the first kLongestMark bytes show every format");

static void takeByteOrderMark() {
    // A pipe may hand over fewer bytes; each read still asks for the rest of a
    // chunk, as any read of a stream must (kMinRead), not for the mark's bytes.
    while (len < kLongestMark && !ended) {
        const std::ptrdiff_t got = readInput(buf + len, kChunk - len);
        if (got < 0) die(inputName, "cannot read: %s", strerror(errno));
        ended = got == 0;
        len += static_cast<size_t>(got);
    }
    buf[len] = 0;
    auto startsWith = [](const char* mark, size_t bytes) {
        return len >= bytes && memcmp(buf, mark, bytes) == 0;
    };
    if (startsWith("\xef\xbb\xbf", 3)) {
        pos = 3;
        return;
    }
    const char* const encoding = startsWith("\x00\x00\xfe\xff", 4)   ? "UTF-32 (big-endian)"
                                 : startsWith("\xff\xfe\x00\x00", 4) ? "UTF-32 (little-endian)"
                                 : startsWith("\xfe\xff", 2)         ? "UTF-16 (big-endian)"
                                 : startsWith("\xff\xfe", 2)         ? "UTF-16 (little-endian)"
                                                                     : nullptr;
    tokLine = tokCol = 1;
    if (encoding != nullptr) dieAtToken("the file is %s text; save it as ASCII or UTF-8", encoding);
    for (const Format& f : kFormats) {
        if (!startsWith(f.magic, f.bytes)) continue;
        if (f.undo == nullptr) dieAtToken("the file is %s", f.what);
        dieAtToken("the file is %s: give its text, as in %s FILE | sqdist -", f.what,
                   kWindowsCommands ? f.undoWindows : f.undo);
    }
}

static void readCarefully() {
    // The forest shares its table with the peeling's order and the centroid
    // walk's path, which an earlier file or the fast reader's try has written.
    memset(up, 0, kOrderBytes);
    refill();
    takeByteOrderMark();

    // An empty or blank file is an empty test case: the tree is node 1 alone and
    // prints 0; a strict reading takes it for one that ends before its header.
    skipSpace();
    if (pos == len && !strict) return;

    n = readCount(kN);
    // A tree on the ids 0 .. kMaxId has at most M nodes: a larger n asks for more
    // edges than any forest on them has, a fault whatever follows.
    if (n > M)
        dieAtToken("n (the node count) must be at most %d, as the ids run 0..%d; found %d", M,
                   kMaxId, n);
    if (strict && n < 1) dieAtToken("--strict: n (the node count) must be 1 or more, found %d", n);
    m = readSetSize(kM);
    k = readSetSize(kK);
    if (!readToken(kMod, 0, 0, mod))
        dieAtToken("mod (the modulus) must be a signed 64-bit integer, found %s", tokenText(false));
    if (mod == 0 && n >= 2) dieAtToken("mod (the modulus) must not be 0 when the tree has an edge");

    const int64_t total = n >= 2 ? int64_t{n} - 1 : 0;
    numbersAsked = 4 + 2 * total + m + k;
    for (int64_t i = 1; i <= total; ++i) {
        const int32_t u = readId(kEdge, i, total);
        const int64_t uLine = tokLine, uCol = tokCol;
        const int32_t v = readId(kEdge, i, total);
        // An edge's faults are reported at its first id.
        tokLine = uLine, tokCol = uCol;
        addEdge(u, v, total);
    }

    // 64-bit counters: m or k may be INT32_MAX.
    for (int64_t i = 1; i <= m; ++i) join(readSetId(kIdP, i, m), kInP);
    for (int64_t i = 1; i <= k; ++i) join(readSetId(kIdQ, i, k), kInQ);
    // Whatever follows the last id of set Q is never looked at, but by a strict
    // reading, which takes only whitespace there.
    if (strict) {
        skipSpace();
        if (pos < len) dieAtTrailing();
    }

    // The edges hold no cycle, so they form one tree holding node 1 exactly when
    // node 1's tree in the forest has one id more than there are edges.
    // Otherwise name the smallest id that they do not connect to node 1, and the
    // first edge that holds it: the fault is known only once every edge is in,
    // and the edges as read are still at hand, where their places in the file
    // are not (a table of them would not fit beside the others).
    const int32_t oneTree = findRoot(1);
    if (ne > 0 && 1 - up[oneTree] != ne + 1) {
        if (dOf(node[1]) == 0) die(inputName, "node 1 is in no edge: the tree must hold it");
        for (int32_t v = 0; v < M; ++v) {
            if (dOf(node[v]) == 0 || findRoot(v) == oneTree) continue;
            int32_t j = 0;
            while (edges[2 * j] != v && edges[2 * j + 1] != v) ++j; // v is in an edge
            die(inputName, "node %d, first in %s (%d %d), is not connected to node 1", v,
                describe(kEdge, j + 1, total), edges[2 * j], edges[2 * j + 1]);
        }
    }
}

// ---------------------------------------------------------------------------------------------
// The fast reader. It takes every file whose tokens are a sign and digits of at
// most kMaxToken bytes in all, and reads the same test case as the careful
// reader from it; on anything else it gives up, and then the file has a fault
// or a token longer than that (a number with very many leading zeros). The file
// is read in chunks, and buf[0, lim) holds only whole tokens: lim stands just
// past the last whitespace byte read, or at len once the file has ended. The
// bytes of a token that a chunk cuts are carried to the front of the buffer for
// the next, by fastRefill. Its numbers, its blocks and its test case follow in
// sections of their own.
constexpr size_t kMaxToken = 64;
static_assert(kMaxToken >= 32 && kMaxToken < kChunk,
              "every token of up to 32 bytes can be carried, and a carry leaves room to read");
static_assert(kMaxToken >= kPromisedToken, "the fast reader takes every token it promises to");
// The fewest bytes any read of the input asks for: the fast reader's refill
// asks for a chunk less the token it carries, the careful reader for a chunk
// (less the few bytes a first read handed over, for a byte order mark). A
// packet of a packet-mode pipe is at most a slot of it, and a read shorter than
// a packet loses the rest of it.
constexpr size_t kMinRead = kChunk - kMaxToken;
static_assert(kLongestMark <= kMaxToken, "the look-ahead for a mark asks for kMinRead at least");
static_assert(kMinRead >= kPipePage, "no read of a packet-mode pipe cuts a packet");
static size_t lim;
static unsigned char hidden; // the byte that the sentinel at buf[lim] stands in for

// Where the next block starts, and the block being taken apart: where it
// starts in buf, its whitespace bits, whether it holds only whitespace and
// digits, and the starts of the tokens in it not yet taken. A token starts at
// every byte that is not whitespace and follows one that is, so the starts of a
// whole block come out of its whitespace bits at once. The reader keeps all of
// it in locals while it takes tokens (fastTokens), and here between its
// sections.
struct FastBlock {
    size_t next = 0;   // where in buf the next block starts
    bool after = true; // whether the byte before next is whitespace
    size_t at = 0;
    u64 spaces = 0, starts = 0;
    bool plain = false; // only whitespace and digits: its short tokens take one load
};
static FastBlock cur;
static bool fastEnded; // the file ended where a token was looked for

// Forgets the fast reader's place: an empty window, and the next block the
// first of the file, which whitespace precedes.
static void forgetFastReader() {
    lim = 0, hidden = 0;
    cur = FastBlock{}, fastEnded = false;
}

// Reads the next chunk behind the bytes of a token that the last one cut; false
// when that token is too long to be one the fast reader takes, or on a read
// error (which the careful reader then meets and reports). A UTF-8 byte order
// mark that starts the file turns into whitespace, as the careful reader skips
// it. Out of line: it runs once a chunk.
SQDIST_NOINLINE static bool fastRefill(bool first) {
    buf[lim] = hidden;
    const size_t cut = len - lim;
    if (cut > kMaxToken) return false;
    memmove(buf, buf + lim, cut);
    len = cut;
    do { // a stream may hand over fewer bytes than a byte order mark has
        const std::ptrdiff_t got = readInput(buf + len, kChunk - len);
        if (got < 0) return false;
        len += static_cast<size_t>(got);
        ended = got == 0;
    } while (first && len < 3 && !ended);
    pos = 0;
    if (first && len >= 3 && memcmp(buf, "\xef\xbb\xbf", 3) == 0) memset(buf, ' ', 3);
    lim = len;
    if (!ended)
        while (lim > 0 && !isSpace(buf[lim - 1])) --lim;
    hidden = buf[lim];
    buf[lim] = 0;
    return true;
}

// ---------------------------------------------------------------------------------------------
// The fast reader's numbers: convert takes a token's value from one or two
// 8-byte loads of its digits (swarDigits, digitsValue), with no loop over them.

// The 8 bytes at s as one number whose lowest byte is s[0], whatever the
// machine's byte order: one load where that is little-endian, the bytes put
// together elsewhere, written out rather than in a loop, which a compiler need
// not unroll (and in the reader did not, on s390x) but, written out, takes for
// one load in reversed byte order.
SQDIST_INLINE static u64 loadLE(const unsigned char* s) {
    u64 v = 0;
    if constexpr (std::endian::native == std::endian::little) {
        memcpy(&v, s, sizeof v);
    } else {
        const auto at = [s](int i) { return static_cast<u64>(s[i]) << (8 * i); };
        v = at(0) | at(1) | at(2) | at(3) | at(4) | at(5) | at(6) | at(7);
    }
    return v;
}

// The value of the 1 to 8 digits at s, from the 8 bytes at s read as one
// number (the first byte is the lowest). XOR with '0' maps the digits to the
// bytes 0 to 9; shifted up, the digits sit in the top bytes behind zeros; then
// pairs, quads and the whole are combined, the more significant digit in the
// lower byte: 2561 = 10 * 2^8 + 1, 6553601 = 100 * 2^16 + 1, 42949672960001 =
// 10000 * 2^32 + 1. Eight digits are below 10^8 < 2^32, so no step carries out
// of its lane. The shift, 64 - 8 count, is spelled -8 count modulo 64, the same
// for every count from 1 to 8 and one instruction shorter.
constexpr u64 kEachByte = 0x0101010101010101;
static_assert(
    [] {
        for (unsigned count = 1; count <= kLoadBytes; ++count)
            if (((0u - 8u * count) & 63u) != 64 - 8 * count) return false;
        return true;
    }(),
    "-8 count modulo 64 is the shift for every count of digits in one load");
SQDIST_INLINE static u64 digitsValue(const unsigned char* s, int count) {
    u64 v = (loadLE(s) ^ (kEachByte * '0')) << ((0u - 8u * static_cast<unsigned>(count)) & 63u);
    v = ((v * 2561) >> 8) & 0x00ff00ff00ff00ff;
    v = ((v * 6553601) >> 16) & 0x0000ffff0000ffff;
    return (v * 42949672960001) >> 32;
}

// The number of digits at s, and their value, when there are fewer than
// kLoadBytes: 0 when s holds no digit, kLoadBytes when it holds that many or
// more (and then the value of those kLoadBytes). Adding 0x76 to the low seven
// bits of a byte XORed with '0' sets the byte's top bit exactly when the byte
// is no digit, and no sum carries into the next byte.
SQDIST_INLINE static int swarDigits(const unsigned char* s, u64& value) {
    const u64 x = loadLE(s) ^ (kEachByte * '0');
    const u64 nonDigit = (((x & (kEachByte * 0x7f)) + kEachByte * 0x76) | x) & (kEachByte * 0x80);
    const int count = nonDigit == 0 ? kLoadBytes : std::countr_zero(nonDigit) / 8;
    if (count > 0) value = digitsValue(s, count);
    return count;
}

// A number of more than kMaxDigits significant digits is out of every field's
// range, and one of at most that many is exact in 64 bits.
constexpr u64 pow10(int e) {
    return e == 0 ? 1 : 10 * pow10(e - 1);
}
constexpr int kMaxDigits = 19;
static_assert(pow10(kMaxDigits) / 10 == pow10(kMaxDigits - 1), "19 digits are exact in 64 bits");
static_assert(pow10(kMaxDigits) > kMaxMagnitude, "a number of more digits is out of range");
static_assert(pow10(kMaxDigits - 1) <= kMaxMagnitude, "a number of kMaxDigits digits may not be");
constexpr u64 kPow10[kLoadBytes] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000};

// Converts the token at t, which is not whitespace, or returns false when the
// fast reader does not take it: a sign and digits that end on whitespace or the
// file, at most kMaxToken bytes in all, of a value in the signed 64-bit range.
// The first kLoadBytes digits come from one load and the next from another;
// only a token of more digits than that goes digit by digit. Out of line: the
// tokens' loops keep to the quick way (see fastTokens).
SQDIST_NOINLINE static bool convert(const unsigned char* t, int64_t& value) {
    const unsigned char* s = t;
    const bool neg = *s == '-';
    s += *s == '-' || *s == '+';
    u64 mag = 0;
    int count = swarDigits(s, mag);
    if (count == 0) return false;
    if (count == kLoadBytes) {
        u64 low = 0;
        const int more = swarDigits(s + kLoadBytes, low);
        if (more < kLoadBytes) {
            mag = mag * kPow10[more] + low;
            count += more;
        } else {
            const unsigned char* d = s;
            while (*d == '0') ++d;
            mag = 0;
            count = static_cast<int>(d - s);
            for (unsigned digit; (digit = static_cast<unsigned>(s[count]) - '0') <= 9; ++count) {
                if (s + count - d == kMaxDigits) return false;
                mag = mag * 10 + digit;
            }
        }
    }
    // Before lim a token always ends on whitespace; only the file's last one
    // can end at lim.
    const unsigned char* const end = s + count;
    if (!(isSpace(*end) || (ended && end == buf + lim))) return false;
    if (static_cast<size_t>(end - t) > kMaxToken || mag > kMaxMagnitude - (neg ? 0 : 1))
        return false;
    value = static_cast<int64_t>(neg ? 0 - mag : mag);
    return true;
}

// ---------------------------------------------------------------------------------------------
// The fast reader's blocks: classify turns 64 bytes into a whitespace mask in
// vectors, stepBlock finds the tokens that start in the block, and fastTokens
// hands their values on, by digitsValue alone where the block is plain.

// Which of the kBlock bytes at p are whitespace, one bit per byte, the first
// byte the lowest, and whether every one of them is whitespace or a digit. Of
// a block that ends the buffer's window after `avail` bytes, the rest counts as
// whitespace. Whitespace is ' ' or a byte from '\t' to '\r', a digit one from
// '0' to '9': adding 0x77 takes '\t' .. '\r' to 0x80 .. 0x84, the five
// smallest signed bytes, and adding 0x50 takes the digits to the ten smallest.
constexpr int kControlAdd = 119; // 0x77
constexpr int kControlBelow = -128 + 5;
constexpr int kDigitAdd = 80; // 0x50
constexpr int kDigitBelow = -128 + 10;
static_assert(('\t' + kControlAdd) % 256 == 0x80 && ('\r' - '\t' + 1) == kControlBelow + 128 &&
                  ('0' + kDigitAdd) % 256 == 0x80 && 10 == kDigitBelow + 128,
              "the additions map each range to the smallest signed bytes");
// The end of both classifies: the bytes from avail on, past the buffer's
// window, count as whitespace, and whether the block is plain.
SQDIST_INLINE static bool windowEnds(size_t avail, u64& spaces, u64 ok) {
    if (avail < kBlock) {
        const u64 past = ~u64{0} << avail; // nothing starts at lim
        spaces |= past, ok |= past;
    }
    return ok == ~u64{0};
}

#ifdef SQDIST_BYTE_VECTORS
using Bytes = signed char __attribute__((vector_size(16)));
using UBytes = unsigned char __attribute__((vector_size(16)));
constexpr size_t kQuarters = 4; // vectors a block, which the NEON gather takes four at a time
struct BlockBytes {             // a block's bytes, or a mask of them, as four vectors
    Bytes q[kQuarters];
};
static_assert(kQuarters == 4 && sizeof(BlockBytes) == kBlock, "four vectors hold a block");

// -1 in each byte of v that, `add` added, is a signed byte below `below`, 0 in
// the others. The addition is made on unsigned bytes, which wrap by definition.
SQDIST_INLINE static Bytes belowOnceAdded(Bytes v, int add, int below) {
    return std::bit_cast<Bytes>(std::bit_cast<UBytes>(v) + static_cast<unsigned char>(add)) <
           static_cast<signed char>(below);
}

// The block at p as four vectors, and a mask of them gathered back into one
// bit a byte, byte i of the block at bit i. The load and the gather are made
// for each other, and the classify between them goes byte by byte, whichever
// byte sits in whichever lane.
#ifdef SQDIST_NEON
// LD4 deals the bytes out in turn, byte 4j + r to lane j of vector r, and the
// gather puts lane j of vector r at bit 4j + r: each SRI keeps the top bits of
// its first operand and shifts the second in below them, so that the top bits
// of vectors 3, 2, 1, 0 end as bits 7 to 4 of each lane, copied to bits 3 to
// 0; SHRN by 4 of each pair of lanes keeps bits 4 to 11, lane 2i's nibble low
// and lane 2i + 1's high, which puts lane j's four bits at 4j to 4j + 3 of the
// eight bytes read as one number (little-endian, see Portability).
SQDIST_INLINE static BlockBytes loadBlock(const unsigned char* p) {
    const uint8x16x4_t v = vld4q_u8(p);
    return {{std::bit_cast<Bytes>(v.val[0]), std::bit_cast<Bytes>(v.val[1]),
             std::bit_cast<Bytes>(v.val[2]), std::bit_cast<Bytes>(v.val[3])}};
}
SQDIST_INLINE static u64 gatherTopBits(const BlockBytes& mask) {
    const auto lanes = [&mask](size_t r) { return std::bit_cast<uint8x16_t>(mask.q[r]); };
    const uint8x16_t top =
        vsriq_n_u8(vsriq_n_u8(lanes(3), lanes(2), 1), vsriq_n_u8(lanes(1), lanes(0), 1), 2);
    const uint8x16_t twice = vsriq_n_u8(top, top, 4);
    return vget_lane_u64(vreinterpret_u64_u8(vshrn_n_u16(vreinterpretq_u16_u8(twice), 4)), 0);
}
#else
// SSE2 loads the four runs of 16 bytes, and movemask takes each run's top bits
// in order.
SQDIST_INLINE static BlockBytes loadBlock(const unsigned char* p) {
    BlockBytes v;
    for (size_t r = 0; r < kQuarters; ++r) memcpy(&v.q[r], p + sizeof(Bytes) * r, sizeof(Bytes));
    return v;
}
SQDIST_INLINE static u64 gatherTopBits(const BlockBytes& mask) {
    u64 bits = 0;
    for (size_t r = 0; r < kQuarters; ++r)
        bits |= static_cast<u64>(
                    static_cast<uint32_t>(_mm_movemask_epi8(std::bit_cast<__m128i>(mask.q[r]))))
                << (sizeof(Bytes) * r);
    return bits;
}
#endif
#else
// The same eight bytes at a time in a 64-bit word, where there are no such
// vectors. The top bit of each byte marks it: ascii for a byte below 0x80;
// atLeast(least) where its low seven bits are least or more (0x80 | low, less
// least, keeps the top bit exactly then, and borrows from no other byte, least
// being at most 0x80); blank where the byte XOR ' ' is 0 (its low seven bits
// plus 0x7f, ORed with it, have the top bit clear for that byte alone, and
// carry into no other). gather takes the eight top bits down into one byte,
// byte i's at bit i: shifted down to bit 8i, the multiplier's bit 7j + 7 takes
// it to 8i + 7j + 7, which is 56 + i where j = 7 - i, and no two of those bits
// meet, so nothing carries. Out of line, as the loop keeps to registers of its
// own only in a function of its own.
static_assert('9' + 1 <= 0x80 && '\r' + 1 <= 0x80, "atLeast takes a bound of at most 0x80");
SQDIST_INLINE static u64 atLeast(u64 low, unsigned least) {
    return ((low | kEachByte * 0x80) - kEachByte * least) & (kEachByte * 0x80);
}
SQDIST_INLINE static u64 gather(u64 top) {
    return ((top >> 7) * 0x0102040810204080) >> 56;
}
SQDIST_NOINLINE static void classifyBytes(const unsigned char* p, u64& spaces, u64& ok) {
    constexpr u64 kTop = kEachByte * 0x80;
    u64 white = 0, good = 0; // apart from the results, which p's bytes might alias
    for (size_t at = 0; at < kBlock; at += sizeof(u64)) {
        const u64 x = loadLE(p + at);
        const u64 low = x & ~kTop, ascii = ~x & kTop, y = x ^ (kEachByte * ' ');
        const u64 blank = ~(((y & ~kTop) + ~kTop) | y) & kTop;
        const u64 control = atLeast(low, '\t') & ~atLeast(low, '\r' + 1);
        const u64 digit = atLeast(low, '0') & ~atLeast(low, '9' + 1);
        const u64 space = (blank | control) & ascii;
        white |= gather(space) << at;
        good |= gather(space | (digit & ascii)) << at;
    }
    spaces = white, ok = good;
}
#endif

SQDIST_INLINE static bool classify(const unsigned char* p, size_t avail, u64& spaces) {
    u64 ok = 0;
    spaces = 0;
#ifdef SQDIST_BYTE_VECTORS
    const BlockBytes v = loadBlock(p);
    BlockBytes space, good;
    for (size_t r = 0; r < kQuarters; ++r) {
        space.q[r] = belowOnceAdded(v.q[r], kControlAdd, kControlBelow) | (v.q[r] == ' ');
        good.q[r] = space.q[r] | belowOnceAdded(v.q[r], kDigitAdd, kDigitBelow);
    }
    spaces = gatherTopBits(space), ok = gatherTopBits(good);
#else
    classifyBytes(p, spaces, ok);
#endif
    return windowEnds(avail, spaces, ok);
}

// The same with 32-byte vectors, for the AVX2 copy of the reader; without that
// copy, the baseline's.
#ifdef SQDIST_AVX2_COPY
// Its five byte constants, each filling a vector, are read from memory, as
// operands of the compares: a compiler that sees their values builds each one
// from an immediate instead, three instructions a constant on every block
// (some 0.35M instructions on a full-size file), so the empty asm hides where
// they point.
constexpr int kFilled = 5; // kControlAdd, kControlBelow, ' ', kDigitAdd, kDigitBelow
struct alignas(32) Fills {
    signed char b[kFilled][32];
};
constexpr Fills makeFills() {
    Fills f{};
    const int bytes[kFilled] = {kControlAdd, kControlBelow, ' ', kDigitAdd, kDigitBelow};
    for (int i = 0; i < kFilled; ++i)
        for (signed char& b : f.b[i]) b = static_cast<signed char>(bytes[i]);
    return f;
}
constexpr Fills kFills = makeFills();
SQDIST_AVX2_TARGET inline static bool classifyAvx2(const unsigned char* p, size_t avail,
                                                   u64& spaces) {
    u64 ok = 0;
    spaces = 0;
    const Fills* f = &kFills;
    __asm__("" : "+r"(f));
    const auto fill = [f](int i) SQDIST_AVX2_TARGET {
        return _mm256_load_si256(reinterpret_cast<const __m256i*>(f->b[i]));
    };
    // The two halves of the block, written out: a loop over them costs its
    // counting on every block.
    const auto half = [p, &fill, &spaces, &ok](size_t at) SQDIST_AVX2_TARGET SQDIST_INLINE_LAMBDA {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + at));
        const __m256i control = _mm256_cmpgt_epi8(fill(1), _mm256_add_epi8(v, fill(0)));
        const __m256i space = _mm256_or_si256(control, _mm256_cmpeq_epi8(v, fill(2)));
        const __m256i digit = _mm256_cmpgt_epi8(fill(4), _mm256_add_epi8(v, fill(3)));
        spaces |= static_cast<u64>(static_cast<uint32_t>(_mm256_movemask_epi8(space))) << at;
        ok |= static_cast<u64>(
                  static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_or_si256(space, digit))))
              << at;
    };
    static_assert(kBlock == 2 * 32, "a block is two 32-byte vectors");
    half(0), half(32);
    return windowEnds(avail, spaces, ok);
}
// Where a token starts, the lowest bit of a block's starts, which are not 0,
// as one TZCNT, for the AVX2 copy alone (which runs only where the CPU has
// BMI1, TZCNT's extension, see SQDIST_CPU_HAS_AVX2): for its own the compiler
// first clears the result's register, against a false dependency on it that
// Intel's cores before Skylake have (AMD's none), one instruction more for
// every token.
SQDIST_INLINE static size_t lowestBitAvx2(u64 starts) {
    u64 first;
    __asm__("tzcnt %1, %0" : "=r"(first) : "rm"(starts) : "cc");
    return first;
}
// How many tokens start in a block, its starts' bits, as one POPCNT (the AVX2
// copy runs only where the CPU has it, see SQDIST_CPU_HAS_AVX2): the tokens
// are then not counted one by one, which leaves the tokens' loop a register
// more.
SQDIST_INLINE static int64_t countBitsAvx2(u64 starts) {
    u64 count;
    __asm__("popcnt %1, %0" : "=r"(count) : "rm"(starts) : "cc");
    return static_cast<int64_t>(count);
}
#else
SQDIST_INLINE static bool classifyAvx2(const unsigned char* p, size_t avail, u64& spaces) {
    return classify(p, avail, spaces);
}
SQDIST_INLINE static size_t lowestBitAvx2(u64 starts) {
    return static_cast<size_t>(SQDIST_LOWEST_BIT(starts));
}
SQDIST_INLINE static int64_t countBitsAvx2(u64 starts) {
    return std::popcount(starts);
}
#endif

// Moves b to the next block that starts a token, refilling the buffer when its
// window is used up; false at the end of the file or when it cannot go on.
// kWide: with the AVX2 copy's classify.
template <bool kWide> SQDIST_INLINE static bool stepBlock(FastBlock& b) {
    for (;;) {
        if (b.next >= lim) {
            if (ended) {
                fastEnded = true;
                return false;
            }
            if (!fastRefill(false)) return false;
            b.next = 0, b.after = true;
            continue;
        }
        const size_t at = b.next;
        u64 spaces;
        const bool plain =
            kWide ? classifyAvx2(buf + at, lim - at, spaces) : classify(buf + at, lim - at, spaces);
        b.plain = plain;
        u64 starts = ~spaces & ((spaces << 1) | (b.after ? 1 : 0));
        b.next = at + kBlock;
        b.after = spaces >> (kBlock - 1);
        // A token that starts in the block and may run past its end is left to
        // the next block, which then starts with it: so every token of a plain
        // block ends inside it and takes the quick way. One that starts the
        // block runs through all of it and stays, for the general way.
        const int lastStart = static_cast<int>(kBlock) - 1 - std::countl_zero(starts | 1);
        if (!b.after && lastStart > 0) {
            starts &= ~(u64{1} << lastStart);
            b.next = at + static_cast<size_t>(lastStart);
            b.after = true;
        }
        b.starts = starts;
        b.at = at, b.spaces = spaces | u64{1} << (kBlock - 1); // a stop bit, see fastTokens
        if (starts != 0) return true;
    }
}

// Hands the values of the next `count` tokens to take, which returns false at
// a value it does not accept; false then, at a token that the fast reader does
// not take, or when the file ends first. In a plain block, one of only
// whitespace and digits, a token's length is the distance to the next
// whitespace bit, and all that is left for one of up to kLoadBytes digits is to
// convert them; a token that runs past the block, which can only be one that
// starts it (see stepBlock), finds the stop bit that its spaces have at 63, a
// length no plain number has, and like every token of any other block takes
// the general way. The loops over a block's tokens come in two, for plain
// blocks and for the others, so that a token asks its block nothing. The
// block's state lives in locals from block to block (the step to the next one
// inline), so that the stores that take makes need not be taken for stores to
// it.
//
// A start follows a whitespace byte, so no two starts of a block are
// neighbours: a block holds at most kMostStarts of them. While that many tokens
// or more are still to take, every token left in the block is one of them, and
// they are taken until the block's starts run out, with no test of the count
// for each, and then blockDone is called; the last fewer than that, one by
// one, with no call. The AVX2 copy takes the block's tokens off the count at
// once, with one POPCNT of its starts (see countBitsAvx2), the others one at
// a time.
constexpr int64_t kMostStarts = kBlock / 2;
static_assert(kMostStarts >= kBlock / 2, "no block holds more starts than kMostStarts");
template <bool kWide, typename Take, typename BlockDone>
SQDIST_INLINE static bool fastTokens(int64_t count, Take take, BlockDone blockDone) {
    FastBlock b = cur;
    const unsigned char* block = buf + b.at;
    // The block's next token, handed on; false where the reading stops. plain
    // is a constant where the caller knows the block's kind.
    auto token = [&](bool plain) SQDIST_INLINE_LAMBDA {
        size_t first = 0; // an index, with no sign to extend
        if constexpr (kWide)
            first = lowestBitAvx2(b.starts);
        else
            first = static_cast<size_t>(SQDIST_LOWEST_BIT(b.starts));
        b.starts &= b.starts - 1;
        const int length = SQDIST_LOWEST_BIT(b.spaces >> first);
        int64_t value;
        if (plain && length <= kLoadBytes) {
            value = static_cast<int64_t>(digitsValue(block + first, length));
        } else {
            int64_t general; // apart from value, which then stays in a register
            if (!convert(block + first, general)) return false;
            value = general;
        }
        return take(value);
    };
    while (count > 0) {
        if (b.starts == 0) {
            if (!stepBlock<kWide>(b)) return false;
            block = buf + b.at;
        }
        if (count >= kMostStarts) { // every token left in the block is one to take
            // What a token takes off the count: nothing once the block's all are.
            constexpr int64_t each = kWide ? 0 : 1;
            if constexpr (kWide) count -= countBitsAvx2(b.starts);
            if (b.plain) {
                do {
                    if (!token(true)) return false;
                    count -= each;
                } while (b.starts != 0);
            } else {
                do {
                    if (!token(false)) return false;
                    count -= each;
                } while (b.starts != 0);
            }
            blockDone();
        } else {
            if (!token(b.plain)) return false;
            --count;
        }
    }
    cur = b;
    return true;
}
template <bool kWide, typename Take>
SQDIST_INLINE static bool fastTokens(int64_t count, Take take) {
    return fastTokens<kWide>(count, take, [] {});
}

// ---------------------------------------------------------------------------------------------
// The fast reader's test case: readFastIn reads the header, the edges
// (fastEdges, linking each as it comes) and the sets, in the order of the file.

template <bool kWide> SQDIST_INLINE static bool fastCount(int32_t& out, int64_t least) {
    int64_t v = 0;
    if (!fastTokens<kWide>(1, [&v](int64_t value) { return v = value, true; }) || v < least ||
        v > INT32_MAX)
        return false;
    out = static_cast<int32_t>(v);
    return true;
}

// The edges, linked as they are read, but at least kLinkLag edge ends behind
// the reading: each id's node is fetched when the id is read, and linked once
// the reading has gone on, so that the fetches of many nodes are under way at
// once instead of one after the other. The ids wait in ends, kEnds of them at
// most, and once a block leaves fewer than kMostStarts free, a loop of its own
// links all their edges but those among the last kLinkLag ids, which move to
// the front; the rest are linked once the edges are read. After a block at
// most kEnds - kMostStarts ids wait, so the next block's fit, and so do the
// fewer than kMostStarts that are taken one by one at the end (see
// fastTokens). Linking some 200 ids in one loop, instead of one edge for
// every two ids in the loop over the tokens, takes the tests of where the
// reading stands out of the tokens' loop. With few edges their ends are kept
// in edges too, for the peeling's scan (see kSparseEnds).
constexpr int32_t kLinkLag = 16;
constexpr int32_t kEnds = 256;
static_assert(kLinkLag + 1 + kMostStarts <= kEnds - kMostStarts,
              "the ids kept back leave room for a block's");
template <bool kWide, bool keepEnds> SQDIST_INLINE static bool fastEdges(int64_t total) {
    int32_t ends[kEnds];
    int32_t* have = ends;  // past the last id read
    int32_t* kept = edges; // where the next linked edge's ends are kept
    u64* const nodes = node;
    // Links the edges in ends but those among the last `keep` ids, and moves
    // those to the front.
    const auto linkUpTo = [&](int32_t keep) {
        const int32_t* e = ends;
        for (auto pairs = (have - ends - keep) / 2; pairs > 0; --pairs, e += 2) {
            if constexpr (keepEnds) kept[0] = e[0], kept[1] = e[1], kept += 2;
            link(e[0], e[1]);
        }
        const auto left = static_cast<size_t>(have - e);
        memmove(ends, e, sizeof ends[0] * left);
        have = ends + left;
    };
    const bool read = fastTokens<kWide>(
        2 * total,
        [&have, nodes](int64_t id) {
            if (static_cast<u64>(id) > kMaxId) return false;
            const auto v = static_cast<int32_t>(id);
            SQDIST_PREFETCH(nodes + v);
            *have++ = v;
            return true;
        },
        [&] {
            if (have - ends > kEnds - kMostStarts) linkUpTo(kLinkLag);
        });
    if (!read) return false;
    linkUpTo(0);
    return true;
}

template <bool kWide, int32_t flag> SQDIST_INLINE static bool fastSet(int64_t count) {
    return fastTokens<kWide>(count, [](int64_t id) {
        if (static_cast<u64>(id) > kMaxId) return false;
        join(static_cast<int32_t>(id), flag);
        return true;
    });
}

// Reads the whole test case, or returns false where the careful reader must
// take over. It leaves the edges in node, and whether they form a tree is
// checked after the peeling. A file with no token at all is the empty test
// case, node 1 alone. Compiled twice, see chooseCopies: the AVX2 copy
// classifies a block in two 32-byte vectors instead of four of 16 bytes.
template <bool kWide> SQDIST_INLINE static bool readFastIn() {
    if (!fastRefill(true)) return false;
    if (!fastCount<kWide>(n, strict ? 1 : INT32_MIN)) return fastEnded && !strict;
    if (!fastCount<kWide>(m, 0) || !fastCount<kWide>(k, 0) ||
        !fastTokens<kWide>(1, [](int64_t value) { return mod = value, true; }) ||
        (mod == 0 && n >= 2))
        return false;
    const int64_t total = n >= 2 ? int64_t{n} - 1 : 0;
    if (total > kMaxId) return false; // more edges than a forest on M ids can have
    if (!(2 * total <= kSparseEnds ? fastEdges<kWide, true>(total)
                                   : fastEdges<kWide, false>(total)))
        return false;
    ne = static_cast<int32_t>(total);
    if (!fastSet<kWide, kInP>(m) || !fastSet<kWide, kInQ>(k)) return false;
    // A strict reading takes nothing but whitespace after the last id: no token
    // may start in the rest of this block nor in any block to the file's end.
    if (strict) return cur.starts == 0 && !stepBlock<kWide>(cur) && fastEnded;
    return true;
}

// Every call in them is inlined, classify's in the AVX2 copy too (which the
// compiler will not inline into a function of no target, as stepBlock is on
// its own), but the rare calls of fastRefill and convert.
SQDIST_FLATTEN static bool readFastBaseline() {
    return readFastIn<false>();
}
SQDIST_FLATTEN SQDIST_AVX2_TARGET static bool readFastAvx2() {
    return readFastIn<true>();
}
static bool (*readFast)(); // the copy for this CPU, see chooseCopies

// ---------------------------------------------------------------------------------------------
// Laying out the tree.
//
// The decomposition wants the tree in a preorder, from any node, every node with
// its depth and its subtree size: each subtree is then a run of consecutive
// entries. The tree is found without building adjacency lists. Each node keeps
// the XOR of its neighbours' ids and its degree; a node of degree 1 is a leaf
// whose one neighbour, its parent, is that XOR. Peeling it off (XOR its id out
// of the parent and lower the parent's degree) leaves a smaller tree, so
// peeling leaves until one node is left meets every node after all of its
// children, hands each one its parent and its size on the way, and ends at the
// root. Which node that is does not matter to the sum, so node 1 is peeled like
// any other leaf, and the last chains can be climbed from both ends.

constexpr int32_t kAhead = 16; // how many nodes ahead the peeling and the layout prefetch
// Whether the CPU has AVX2, and so the peeling's scan for the first leaves is
// idsMatchingAvx2's, kWideIds words a turn: see chooseCopies.
static bool wideLeaves;
constexpr int32_t kWideIds = 8;
static_assert(kWideIds == 8, "idsMatchingAvx2 takes eight words a turn");

// Peels every leaf it can, recording the order, and tells whether the edges
// form a tree holding node 1. They do exactly when node 1 is in an edge and
// every edge ends up peeled into the root's subtree, that is when the root's
// size counts one node per edge: each peel takes one node and its last edge, so
// a subtree of ne + 1 nodes grown that way holds all ne edges, and a cycle, a
// loop or a repeated edge is never peeled at all. The root is the node whose
// degree a peel takes to 0: the last of a tree's two leaves joined to each
// other (a forest has one such node per tree, and any of them is too small).
//
// The order doubles as the queue of leaves still to peel: first every leaf of
// the tree as read, taken without a branch, then each parent as its degree
// falls to 1. So the nodes to come are known well ahead and are prefetched.
//
// The first leaves are found by a scan of all M ids, in order, or, when there
// are far fewer edges than ids, of the edges' ends as read (both readers leave
// them in edges): a leaf is the end of exactly one edge, so each is queued once.
// The scan of all ids is a compare of each word's degree field alone, which
// the AVX2 copy makes in vectors, eight words a turn. Either scan also puts
// each id's set flags in its word's top bits (kFlagsShift), for the layout and
// the dropping of subtrees: every node of a tree with edges is an edge's end.
//
// A peel queues at most one node, its parent, for each one it takes: so the
// nodes waiting never grow in number. Once there are at most kLanes, the rest
// is that many chains of nodes climbing towards each other, each node the next
// one's leaf, and climbTails takes them on. Through the queue such chains would
// go one after the other, each node one cache miss that waits for the last:
// each queued node is read back from the order, at a place that depends on
// every peel before it. In lanes, the chains' misses overlap, up to kLanes at
// a time: a spider's three legs take about half the time they take through the
// queue, and a path, climbed from both ends, half that of a climb from one.
constexpr int32_t kLanes = 4; // chains climbed side by side, each in its own lane
// The last peel of a tree joins its last two nodes, both leaves then and both
// waiting: so it is always a lane's, and climbTails finds every root.
static_assert(kLanes >= 2, "the queue's loop never takes the last peel of a tree");

// When the sets name fewer ids than one in kPruneShare of the tree's nodes
// (repeats counted, as the header gives them), the peeling drops every subtree
// that holds no node of either set (kPrune). No path between two set nodes
// enters one: it runs from each end up to their lowest common ancestor,
// through nodes whose subtrees hold a set node. So the sum is the same over the
// tree that is left, and every node kept keeps its depth and its ancestors. A
// node is kept when it is in a set or one of its children is kept, and then
// its size is its own and its kept children's: a node's s counts only kept
// nodes, and only kept nodes are written to the order, so that the layout and
// everything after it see the kept tree alone, at no cost per dropped node
// beyond its peel. Full sets do not pay for the test of each node's flags.
constexpr int64_t kPruneShare = 4;

// How the peeling went: the peels made and the roots met, for the check that
// the edges form one tree when sizes no longer count every node (see peel), and
// where the order's next kept node goes.
struct Peeling {
    int32_t peels = 0, roots = 0, out = 0;
};

// Whether the peeling keeps a node whose word is leaf: a kept child makes
// s > 0, a set its flags; one test of both fields.
template <bool kPrune> SQDIST_INLINE static bool keeps(u64 leaf) {
    return !kPrune || (leaf & (kSField | kFlagsField)) != 0;
}

// Peels u, whose word leaf shows it a leaf, into its parent, and returns the
// parent's word after: the XOR and the degree without u, the size with u's
// subtree when u is kept. Dropping subtrees, it writes u to the order at
// tally.out when kept; without, the queue's loop leaves u where it stands.
// u's own word stays as it is, its degree 1: a node is queued once and peeled
// once, and after its peel only the layout reads its word, for its parent, s
// and flags.
template <bool kPrune> SQDIST_INLINE static u64 peelLeaf(u64 u, u64 leaf, Peeling& tally) {
    const u64 parent = leaf & kXMask; // xOf as an index: no sign to extend
    const auto id = static_cast<int32_t>(u);
    const bool keep = keeps<kPrune>(leaf);
    if constexpr (kPrune) order[tally.out] = id, tally.out += keep;
    // u's subtree: its s field where it lies, plus u itself.
    const u64 above = ((node[parent] ^ u) - kOneD) + (keep ? (leaf & kSField) + kOneS : 0);
    node[parent] = above;
    return above;
}

// One step of a lane: peels its leaf u, whose word is leaf, and returns the
// parent's word after.
template <bool kPrune> SQDIST_INLINE static u64 climbStep(u64 u, u64 leaf, Peeling& tally) {
    if constexpr (!kPrune) order[tally.out++] = static_cast<int32_t>(u);
    ++tally.peels;
    return peelLeaf<kPrune>(u, leaf, tally);
}

// Two lanes, the path's two ends or the last two chains of any tree, climbed
// in turn as climbTails's rounds would, but with both lanes in registers
// rather than in its arrays, until one of them ends (at the root, the other
// lane's leaf, or below a node that waits for another child). Returns the
// lanes left: 0 when they met at the root, or 1, the other lane moved to
// at[0], word[0]. Ids as 64-bit indices, which need no sign extended.
template <bool kPrune>
SQDIST_INLINE static int32_t climbTwo(int32_t* at, u64* word, Peeling& tally) {
    u64 a = static_cast<uint32_t>(at[0]), b = static_cast<uint32_t>(at[1]);
    u64 wa = word[0], wb = word[1];
    for (;;) {
        u64 parent = wa & kXMask;
        u64 above = climbStep<kPrune>(a, wa, tally);
        if (!degreeOne(above)) {
            if (dOf(above) == 0) return root = static_cast<int32_t>(parent), ++tally.roots, 0;
            return at[0] = static_cast<int32_t>(b), word[0] = wb, 1;
        }
        a = parent, wa = above;
        parent = wb & kXMask;
        above = climbStep<kPrune>(b, wb, tally);
        if (!degreeOne(above)) {
            if (dOf(above) == 0) return root = static_cast<int32_t>(parent), ++tally.roots, 0;
            return at[0] = static_cast<int32_t>(a), word[0] = wa, 1;
        }
        b = parent, wb = above;
    }
}

// Peels the queued nodes order[i] .. order[queued - 1], at most kLanes of them,
// and every node that turns into a leaf on the way, writing the order on from
// entry tally.out, which is at most i. Each lane holds a leaf and its word.
// Another lane changes that word only by peeling its own leaf into it, which
// takes its degree to 0: it is then the root, both lanes end there, and the one
// holding it drops its stale word unused. Kept out of line, so that the queue's
// loop keeps its registers.
template <bool kPrune>
SQDIST_NOINLINE static Peeling climbTails(int32_t i, int32_t queued, Peeling tally) {
    int32_t at[kLanes];
    u64 word[kLanes];
    int32_t lanes = 0;
    for (int32_t j = i; j < queued; ++j) {
        const u64 w = node[order[j]];
        if (degreeOne(w))
            at[lanes] = order[j], word[lanes] = w, ++lanes;
        else
            ++tally.roots; // a root that the queue's loop made, see peelAll
    }
    if constexpr (!kPrune) tally.out = i;
    while (lanes > 0) {
        if (lanes == 2) {
            lanes = climbTwo<kPrune>(at, word, tally);
            continue;
        }
        for (int32_t l = 0; l < lanes; ++l) {
            const int32_t u = at[l], parent = xOf(word[l]);
            const u64 above = climbStep<kPrune>(static_cast<uint32_t>(u), word[l], tally);
            if (degreeOne(above)) {
                at[l] = parent, word[l] = above;
                continue;
            }
            if (dOf(above) == 0) { // parent was a leaf too: another lane's, which ends
                root = parent, ++tally.roots;
                int32_t kept = 0;
                for (int32_t j = 0; j < lanes; ++j)
                    if (j != l && at[j] != parent) at[kept] = at[j], word[kept] = word[j], ++kept;
                lanes = kept; // a lane moved down to l or below waits for the next round
                continue;
            }
            --lanes; // the lane's chain ends here: the last lane takes its place
            at[l] = at[lanes], word[l] = word[lanes];
            --l;
        }
    }
    return tally;
}

// Peels *next, the queue's next node, and queues its parent at *end if that
// turns into a leaf. kFar: the queue holds the nodes 2 kAhead entries on, to
// prefetch. Pointers, not indices: an index of 32 bits is sign extended at
// every use.
template <bool kPrune, bool kFar>
SQDIST_INLINE static void peelQueued(const int32_t* next, int32_t*& end, Peeling& tally) {
    if (kFar || end - next > 2 * kAhead) SQDIST_PREFETCH(node + next[2 * kAhead]);
    if (kFar || end - next > kAhead) SQDIST_PREFETCH(node + xOf(node[next[kAhead]]));
    const u64 u = static_cast<uint32_t>(*next); // an id, not negative
    const u64 leaf = node[u];
    // Only where two leaves are joined to each other (a forest's two-node
    // tree) has the one been peeled into the other by now.
    if (!degreeOne(leaf)) {
        ++tally.roots;
        return;
    }
    const u64 above = peelLeaf<kPrune>(u, leaf, tally);
    *end = xOf(leaf);
    end += degreeOne(above);
}

// kPrune: dropping the subtrees without set nodes, see kPruneShare. The root's
// size then counts kept nodes only, and the edges form a tree holding node 1
// exactly when each edge was peeled, and into one root: peeling takes one edge
// each time, and only from a forest every edge, one root per tree of it. ne is
// then the kept tree's edges. Both counts stay off the queue's loop's path: a
// node waits in the queue only while its degree is 1, and a peel takes the
// degree of a waiting node to 0 only when it makes that node a root, so each
// root that the loop makes is a node it meets later with degree 0 (and skips),
// or one that climbTails finds so; every other node the loop meets is a peel.
template <bool kPrune> static bool peelAll() {
    const bool holdsOne = ne == 0 || dOf(node[1]) != 0;
    root = 1;
    int32_t queued = 0;
    if (2 * ne <= kSparseEnds) {
        for (int32_t e = 0; e < 2 * ne; ++e) {
            const int32_t v = edges[e];
            const u64 word = node[v] | static_cast<u64>(setsOf(v)) << kFlagsShift;
            node[v] = word, order[queued] = v;
            queued += degreeOne(word);
        }
    } else {
        // With AVX2, eight ids a turn in vectors (idsMatchingAvx2), the last
        // M mod kWideIds by the scalar loop. Elsewhere four ids a turn, whose
        // flags are one byte, and the queue's end as a pointer, which needs
        // no sign extended.
        int32_t* end = order;
        const auto scan = [&end](int32_t v, u64 flags) {
            const u64 word = node[v] | flags << kFlagsShift;
            node[v] = word, end[0] = v;
            end += degreeOne(word);
        };
        int32_t v = 0;
        if (wideLeaves)
            end = idsMatchingAvx2(node, v = M / kWideIds * kWideIds, kDField, kOneD, inSets, end);
        for (; v + 3 < M; v += 4) {
            const u64 flags = inSets[static_cast<uint32_t>(v) / 4];
            scan(v, flags & 3), scan(v + 1, flags >> 2 & 3), scan(v + 2, flags >> 4 & 3);
            scan(v + 3, flags >> 6);
        }
        for (; v < M; ++v) scan(v, static_cast<u64>(setsOf(v)));
        queued = static_cast<int32_t>(end - order);
    }
    Peeling tally;
    const int32_t* next = order;
    int32_t* end = order + queued;
    // While more than 2 kAhead nodes wait, the entries to prefetch are in the
    // queue, and no peel adds to the nodes waiting: so the loop tests nothing
    // before it prefetches until it hands on to the one that does. As each
    // peel takes at most one from the nodes waiting, the loop runs in rounds,
    // each as many peels as there are nodes waiting past 2 kAhead at its start,
    // with one compare a peel against the round's end.
    for (auto far = end - next - 2 * kAhead; far > 0; far = end - next - 2 * kAhead)
        for (const int32_t* const stop = next + far; next < stop; ++next)
            peelQueued<kPrune, true>(next, end, tally);
    for (; end - next > kLanes; ++next) peelQueued<kPrune, false>(next, end, tally);
    const auto i = static_cast<int32_t>(next - order);
    queued = static_cast<int32_t>(end - order);
    tally.peels = i - tally.roots;
    tally = climbTails<kPrune>(i, queued, tally);
    if constexpr (kPrune) {
        const bool tree = holdsOne && tally.peels == ne && tally.roots == (ne > 0 ? 1 : 0);
        ne = tally.out;
        return tree;
    }
    return holdsOne && sOf(node[root]) == ne;
}

static bool peel() {
    return (int64_t{m} + k) * kPruneShare < int64_t{ne} + 1 ? peelAll<true>() : peelAll<false>();
}

// Numbers the nodes in a preorder from the root and writes level 0 of the
// decomposition: entry i holds the size of node i's subtree (levelSz) and its
// depth shifted by kDepthShift plus its set flags (levelW). The peeling order
// reversed meets every parent before its children, and each parent hands its
// children the entries of its run: larger subtrees from the front, leaves from
// the back. A node with one child that is not a leaf (every node of a path, a
// caterpillar's spine, a broom's handle) thus has that child first, and the
// centroid walk finds it at the first look. A node's word is reused once the
// node is numbered, packed for this loop (see the table below): f the next
// entry for a subtree, b the next entry for a leaf, c its children's depth
// (held shifted by kDepthShift, as a level word has it), each where the loop
// takes it or adds to it in the fewest instructions. A peeled node's word has
// its degree below s, and above it only its flags, which the peeling's scan
// put there (see kFlagsShift): s is a shift and a mask, the flags one shift,
// where setsOf takes five (the root's, alone in a tree of no edge, is
// setsOf's). The leaves come last: the peeling queues every leaf of the tree
// as read before any node that turns into one, and only the lanes' first
// round can take one later (or, dropping subtrees, a kept node whose children
// were all dropped), so the test for a leaf is a branch that is all but never
// mispredicted, and a leaf, whose word no child reads, skips the writing of it.
//
// For example, with the peeling order 2 4 6 5 3, which ends at node 1 (3 peeled
// into it), layOut meets 3 5 6 4 2:
//
//       1       3 takes entry 1, from the front of 1's run; 5 entry 2, from
//      / \      the front of 3's; 6 entry 3, from the back of 5's; 4 entry 4,
//     2   3     from the back of 3's; 2 entry 5, from the back of 1's.
//        / \      entry  0  1  2  3  4  5
//       4   5     node   1  3  5  6  4  2
//           |     size   6  4  2  1  1  1
//           6     depth  0  1  2  3  2  1
//
// The root's word starts as f = 1, b = 5, c = 1 (entries 1 .. 5 free); 3 moves
// f to 5, past its 4 entries, and 2 moves b to 4. Node 3's word, once it is
// numbered at entry 1, is f = 2, b = 4, c = 2; 5 moves f to 4, and 4 moves b
// to 3.
//
//   bits  0..16  f, at the bottom so that a subtree's size is added as it is
//   bits 17..33  b
//   bits 44..63  c, taken by one shift: at most M << kDepthShift, a depth
//                being at most kMaxId
constexpr int kBackShift = 17, kDepthsShift = 44;
constexpr u64 kFrontMask = (u64{1} << kBackShift) - 1, kOneBack = u64{1} << kBackShift;
constexpr u64 kDepthsField = ~u64{0} << kDepthsShift;
constexpr u64 kOneDepth = u64{1} << (kDepthsShift + kDepthShift); // a level deeper in c
static_assert(kMaxId + 1 <= kFrontMask && kBackShift + kBackShift <= kDepthsShift &&
                  (u64{M} << kDepthShift) < (u64{1} << (64 - kDepthsShift)),
              "f and b hold every entry and one past the last, c every depth below M");
static void layOut() {
    int32_t* const size = levelSz[0];
    int32_t* const word = levelW[0];
    size[0] = ne + 1;
    word[0] = setsOf(root);
    // c = 1, b = ne, f = 1: depth 1 below it, entries 1 .. ne free.
    node[root] = kOneDepth + static_cast<u64>(ne) * kOneBack + 1;
    for (int32_t i = ne - 1; i >= 0; --i) {
        // Fetch ahead the nodes to come, and the parents of the nearer ones.
        if (i >= 2 * kAhead) SQDIST_PREFETCH(node + order[i - 2 * kAhead]);
        if (i >= kAhead) SQDIST_PREFETCH(node + xOf(node[order[i - kAhead]]));
        const int32_t x = order[i];
        const u64 self = node[x];
        const u64 sub = (self >> kSShift) & kSMask; // x's subtree less x
        const u64 above = node[self & kXMask];
        const int32_t level = static_cast<int32_t>(above >> kDepthsShift) + flagsOf(self);
        if (sub == 0) { // a leaf: the back entry
            const u64 at = (above >> kBackShift) & kFrontMask;
            node[self & kXMask] = above - kOneBack;
            size[at] = 1, word[at] = level;
            continue;
        }
        const u64 at = above & kFrontMask;
        node[self & kXMask] = above + sub + 1;
        size[at] = static_cast<int32_t>(sub + 1), word[at] = level;
        // f = at + 1, b = at + sub, c one more than the parent's.
        node[x] = (above & kDepthsField) + kOneDepth + (at + sub) * kOneBack + at + 1;
    }
}

// How many of the 32 bit pairs of x have a bit set. Summed in the word itself
// (pairs, then nibbles, then bytes, then one multiply): std::popcount on the
// x86-64 baseline calls libgcc, whose shared library every run would then load.
static u64 pairsSet(u64 x) {
    x = (x | x >> 1) & 0x5555555555555555u;                         // 0 or 1 a pair
    x = (x & 0x3333333333333333u) + (x >> 2 & 0x3333333333333333u); // 0 to 2 a nibble
    x = (x + (x >> 4)) & 0x0f0f0f0f0f0f0f0fu;                       // 0 to 4 a byte
    return (x * kEachByte) >> 56; // the bytes summed in the top one
}

// Whether every id of the sets is a node of the tree, as a strict reading asks,
// once the tree is laid out: as many entries of the layout carry a set's flag
// as ids do in all. Two counts that vectorize, against a walk of the tree that
// a strict run of a valid file would pay for.
SQDIST_NOINLINE static bool setsInTree() {
    const int32_t* const word = levelW[0];
    int32_t inTree = 0;
    for (int32_t at = 0; at <= ne; ++at) inTree += (word[at] & (kInP | kInQ)) != 0;
    u64 flagged = 0;
    static_assert(kSetBytes % sizeof(u64) == 0, "the flags are read a word at a time");
    for (size_t b = 0; b < kSetBytes; b += sizeof(u64)) {
        u64 flags; // two bits an id: either set means the id is in a set
        memcpy(&flags, inSets + b, sizeof flags);
        flagged += pairsSet(flags);
    }
    return static_cast<u64>(inTree) == flagged;
}

// ---------------------------------------------------------------------------------------------
// Centroid decomposition.
//
// A component is a run of entries of one level's tables, laid out in a preorder
// from its entry node at the run's start: entry v holds sz[v], the size of v's
// subtree with the component rooted at the entry node, and w[v], v's depth from
// that node shifted left by kDepthShift, plus v's set flags. The children of v
// are then the runs that tile v + 1 .. v + sz[v] - 1, each as long as its first
// entry's size.
//
// Removing the centroid c leaves its branches: the subtree of each child of c,
// already a run in preorder rooted where the next step must enter it, and the
// rest of the component, which is entered at c's parent. The step copies every
// branch into the next level's tables as a run of its own, in the same span of
// entries the component had, and recounts the depths while it copies; so no
// step walks a neighbour list or skips a removed node, and every walk of a
// level is a scan of consecutive entries. Levels alternate between two pairs of
// tables: a component's entries are dead once it is copied, so the next level
// but one can write over them.

// Components of at most kSmallComponent nodes are not decomposed but counted in
// one pass (see smallPairs); dnc takes only larger ones. Every node takes that
// pass once, whatever the cutoff, and a level of the decomposition at least
// halves every component: so each doubling of the cutoff saves a full-size
// tree one level, a copy and a scan of every node. The pass's table lives in
// the arena (see prefixSums), which has no page of its own to fault in.
constexpr int32_t kSmallComponent = 4095;

static int32_t *sz, *w;   // the level being decomposed
static int32_t *nsz, *nw; // the next level
static int32_t runs;      // the centroid walk's path is `runs` runs, see centroid

// Walks from the entry node v towards the child holding more than half of the
// component's nodes, and returns the node where no child does: a centroid, the
// one nearer to the entry node when there are two. Records the path above it
// as runs of first children: run i starts at entry chain[i] and goes down first
// children, each the next entry, to the parent of the next run's start (or of
// the centroid, after the last run), which is a later child. A run's length is
// thus the difference of the depths where it and the next one start.
//
// Long runs of first children (a path, a spine) are crossed in jumps: entry
// v + t is the t-th first child down from v exactly when it holds more than
// half and lies t levels below v, since then every node on the way down holds
// more than half too, and those t - 1 nodes fill the t - 1 entries between.
//
// For example, the tree of 23 nodes below, laid out from node 1; entries 8 ..
// 18 are node 20's eleven leaves, and half is 11:
//
//              1                 entry  0  1  2  3  4  5  6  7  8..18 19 20 21 22
//            / | \               node   1  2  9 10 11 12  3 20  ..    21 14 15 13
//           2  14  13            size  23 19  4  3  2  1 14 12  1      1  2  1  1
//          / \   \               depth  0  1  2  3  4  5  2  3  4      3  1  2  1
//         9   3   15
//         |   | \                The walk goes from entry 0 to its first child, 1,
//        10  20  21              which holds 19 > 11. Entry 1's first child, 2,
//         |   |                  holds only 4, and its next child starts at 2 + 4
//        11  11 leaves           = 6 and holds 14: a new run starts there. Entry 6's
//         |                      first child, 7, holds 12; none of 7's children holds
//        12                      more than 11, so 7 is the centroid, chain = {0, 6}.
//
// On a path of 100 nodes, half is 50 and entry t is on the run from entry 0
// while t < 50: the jump to 32 lands on it, 64 does not, and halving the gap
// finds 49, whose child holds only 50: the centroid, one run from entry 0.
constexpr int32_t kJump = 32; // shorter runs are walked step by step
static_assert(kJump >= 1, "a jump moves down the run");

static bool onFirstChildRun(int32_t v, int32_t t, int32_t half) {
    return t < sz[v] && sz[v + t] > half && (w[v + t] >> kDepthShift) == (w[v] >> kDepthShift) + t;
}

static int32_t centroid(int32_t v, int32_t half) {
    runs = 0;
    chain[runs++] = v;
    for (;;) {
        if (onFirstChildRun(v, kJump, half)) {
            int32_t lo = kJump, hi = 2 * kJump; // on the run at lo, off it at hi
            while (onFirstChildRun(v, hi, half)) lo = hi, hi *= 2;
            while (hi - lo > 1) {
                const int32_t mid = lo + (hi - lo) / 2;
                (onFirstChildRun(v, mid, half) ? lo : hi) = mid;
            }
            v += lo;
        }
        // The children after u hold end - u entries between them; once that is
        // no more than half, none of them can be the heavy one.
        const int32_t end = v + sz[v];
        int32_t u = v + 1;
        while (end - u > half && sz[u] <= half) u += sz[u];
        if (end - u <= half) {
            runs -= chain[runs - 1] == v; // the centroid starts no run of the path above it
            return v;
        }
        if (u != v + 1) chain[runs++] = u;
        v = u;
    }
}

// ---------------------------------------------------------------------------------------------
// Pair statistics around a centroid.
//
// For a branch of the centroid c and each set, the scan gathers the count of
// its nodes, the sum of their depths from c and the sum of their squared
// depths. A path from x in the branch to y in the part already merged passes c,
// so dist = d(x) + d(y) and
//   sum (d(x) + d(y))^2 = cntY * S(x) + cntX * S(y) + 2 * sum(x) * sum(y).
// All sums are exact. Each product, and each sum of products added to the
// answer, counts a part of the answer's pairs, so it fits in 64 bits like the
// answer (see pathSumFits). Reducing only once, at the end, gives the true
// remainder for every modulus.

// Over the part of the component merged so far, centroid included: cntP and
// cntQ count its nodes in set P and in set Q, P and Q sum their depths, SP and
// SQ their squared depths. The new* ones are the same over the branch being
// merged.
static int64_t cntP, cntQ, P, Q, SP, SQ;
static int64_t newcntP, newcntQ, newP, newQ, newSP, newSQ;

// Sums over one branch. A branch holds at most half of its component, so at
// most kMaxBranch nodes, and the i-th of them in order of depth lies at most i
// edges from the centroid: its ancestors up to the centroid are in the branch
// and nearer. So a branch of b nodes has depths summing to at most 1 + ... + b
// and squared depths summing to at most 1^2 + ... + b^2, a path's. The depths
// and their sums fit in 32 bits for every branch; the sums of squares only for
// a branch of at most kSmallBranch nodes.
constexpr u64 depthSumBound(u64 b) {
    return b * (b + 1) / 2;
}
constexpr u64 squareSumBound(u64 b) {
    return b * (b + 1) * (2 * b + 1) / 6;
}
constexpr u64 kU32Max = 0xffffffff;
constexpr int32_t kMaxBranch = M / 2;
static_assert(u64{kMaxBranch} * kMaxBranch <= kU32Max && depthSumBound(kMaxBranch) <= kU32Max,
              "a branch's squared depths and depth sums fit in 32 bits");
constexpr int32_t kSmallBranch = 2343;
static_assert(squareSumBound(kSmallBranch) <= kU32Max, "a small branch's square sum fits");
static_assert(squareSumBound(kSmallBranch + 1) > kU32Max, "kSmallBranch is the largest such");

template <typename SquareSum> SQDIST_INLINE static void gather(int32_t from, int32_t to) {
    const int32_t* SQDIST_RESTRICT const word = nw;
    uint32_t cp = 0, cq = 0, sp = 0, sq = 0;
    SquareSum ssp = 0, ssq = 0;
    for (int32_t i = from; i < to; ++i) {
        const auto wi = static_cast<uint32_t>(word[i]);
        const uint32_t d = (wi >> kDepthShift) + 1, dd = d * d;
        const uint32_t mp = 0u - (wi & kInP), mq = 0u - ((wi & kInQ) >> 1);
        cp += wi & kInP, cq += (wi & kInQ) >> 1;
        sp += d & mp, sq += d & mq;
        ssp += dd & mp, ssq += dd & mq;
    }
    newcntP = cp, newP = sp, newSP = static_cast<int64_t>(ssp);
    newcntQ = cq, newQ = sq, newSQ = static_cast<int64_t>(ssq);
}

// Sets the branch accumulators (newcntP ... newSQ, which combine then merges)
// to the sums over the next level's entries from .. to - 1, which make up one
// branch. Each lies one edge further from the centroid than from the entry
// node it has there. The loop is written so that the compiler can run it on
// vectors: the squares and the sums of depths fit in 32 bits (see kMaxBranch),
// and membership turns into masks instead of branches. Only the sums of
// squares of a branch of more than kSmallBranch nodes need 64 bits. The name is
// the depth-first search's that this once was: the layout made it a scan of
// the branch's entries, which are its subtree in preorder.
SQDIST_INLINE static void dfs(int32_t from, int32_t to) {
    if (to - from <= kSmallBranch)
        gather<uint32_t>(from, to);
    else
        gather<u64>(from, to);
}

// Every product is a part of the answer, so like the answer it fits in 64 bits.
static u64 mul(int64_t a, int64_t b) {
    return static_cast<u64>(a) * static_cast<u64>(b);
}

// Adds the pairs between the branch just gathered and the merged part, then
// merges the branch.
static void combine() {
    ans += mul(cntQ, newSP) + mul(cntP, newSQ);
    ans += mul(newcntP, SQ) + mul(newcntQ, SP);
    ans += 2 * (mul(newP, Q) + mul(P, newQ));
    cntP += newcntP, cntQ += newcntQ, P += newP, Q += newQ, SP += newSP, SQ += newSQ;
    newcntP = newcntQ = newP = newQ = newSP = newSQ = 0;
}

// Counts the pairs whose paths pass through c: those between c and each branch
// and between every two branches. The branch above c, if any, is the next
// level's entries r .. aboveEnd - 1; the subtrees of c's children follow up to
// end, their depths now taken from the child. Leaves are not combined one by
// one: all of them together meet the merged part like one branch of nodes at
// depth 1, and any two of them are 2 apart.
SQDIST_INLINE static void countPairs(int32_t c, int32_t r, int32_t aboveEnd, int32_t end) {
    cntP = w[c] & kInP, cntQ = (w[c] & kInQ) >> 1; // c itself, at depth 0
    if (aboveEnd > r) {
        dfs(r, aboveEnd);
        combine();
    }
    int64_t leavesP = 0, leavesQ = 0, leavesPQ = 0;
    for (int32_t g = aboveEnd; g < end; g += nsz[g]) {
        if (nsz[g] == 1) {
            const int32_t inP = nw[g] & kInP, inQ = (nw[g] & kInQ) >> 1;
            leavesP += inP, leavesQ += inQ, leavesPQ += inP & inQ;
        } else {
            dfs(g, g + nsz[g]);
            combine();
        }
    }
    if (leavesP + leavesQ > 0) {
        newcntP = newP = newSP = leavesP, newcntQ = newQ = newSQ = leavesQ;
        combine();
        ans += 4 * static_cast<u64>(leavesP * leavesQ - leavesPQ);
    }
    cntP = cntQ = P = Q = SP = SQ = 0;
}

// ---------------------------------------------------------------------------------------------
// Small components.

// Small components end the decomposition: one pass over a component's run
// counts all of its pairs in time linear in its size, where decomposing it
// would copy it once for each level below. With depths d from the entry node
// and l the deepest common ancestor of x and y, dist = d(x) + d(y) - 2 d(l), so
//   sum dist^2 = cntQ SP + cntP SQ + 2 P Q + sum (4 d(l)^2 - 4 d(l) (d(x) + d(y)))
// over the x in P and y in Q of the component. Both sums over l fall to the
// nodes v other than the entry node: d(l) counts the nodes v at depths 1 ..
// d(l) on the way from the entry node to l, d(l)^2 sums their 2 d(v) - 1, and
// a pair meets such a v exactly when both of its ends lie in v's subtree. So,
// with cntP(v), P(v), ... taken over v's subtree,
//   sum 4 d(l)^2 - ... = 4 sum_v ((2 d(v) - 1) cntP(v) cntQ(v) - P(v) cntQ(v) - cntP(v) Q(v)).
// A subtree is the run v .. v + size[v] - 1, so its counts and depth sums are
// differences of prefix sums over the run.
//
// The terms subtracted make the running sum wrap around, but unsigned
// arithmetic is exact modulo 2^64, and the true sum, a part of the answer's
// pairs, is below 2^64 (see pathSumFits): so it comes out exact. The 32-bit
// differences never wrap: each is a subtree's own count or depth sum.
//
// The prefix sums are kept in 32 bits, since a small component's bounds allow
// it: its counts are at most s <= kSmallComponent, and its depths, the i-th
// node in preorder at most i - 1 from the entry node, sum to at most
// 0 + 1 + ... + (s - 1), a path's. Two such sums share a 64-bit word, P's in
// its low half and Q's in its high half, so that one add updates both: no sum
// reaches 2^32, so no carry crosses into the high half, and a subtree's
// difference of two prefix words takes no borrow from it, each half's own
// difference being a count or sum that is not negative. An entry is one
// node's two words, 16 bytes. Only the products, and the squared depths,
// which sum to a path's 1^2 + ... + (s - 1)^2, take 64 bits. (One vector of
// four 32-bit lanes an entry takes fewer instructions, but more time: moving
// a node's values between general and vector registers costs more than two
// stores.)
struct PrefixSum {
    u64 counts, depths; // the nodes in P and in Q, and the sums of their depths
};
constexpr u64 kLowHalf = 0xffffffff;
constexpr int kHighHalf = 32;
static_assert(u64{kSmallComponent} <= kU32Max && depthSumBound(kSmallComponent - 1) <= kU32Max,
              "a small component's counts and depth sums fit in 32 bits");
constexpr int32_t kPrefixEntries = kSmallComponent + 1; // prefix sums over 0 .. s entries
static_assert(sizeof(PrefixSum) * kPrefixEntries <= kOrderBytes, "the pass's table fits orderR");

static u64 smallPairs(const int32_t* size, const int32_t* word, int32_t r, int32_t s) {
    // upTo[i]: over the entries r .. r + i - 1
    PrefixSum* const upTo = prefixSums;
    PrefixSum run{};
    upTo[0] = run;
    u64 squares[4] = {}; // by the flags kInP | kInQ, which pick the sum without a mask
    size += r, word += r;
    for (int32_t i = 0; i < s; ++i) {
        const auto wi = static_cast<uint32_t>(word[i]);
        const u64 d = wi >> kDepthShift, inP = wi & kInP, inQ = (wi & kInQ) >> 1;
        run.counts += inP | inQ << kHighHalf;
        run.depths += (d & (0 - inP)) | (d & (0 - inQ)) << kHighHalf;
        upTo[i + 1] = run;
        squares[wi & (kInP | kInQ)] += d * d;
    }
    const u64 squaresP = squares[kInP] + squares[kInP | kInQ];
    const u64 squaresQ = squares[kInQ] + squares[kInP | kInQ];
    const u64 sum = (run.counts >> kHighHalf) * squaresP + (run.counts & kLowHalf) * squaresQ +
                    2 * ((run.depths & kLowHalf) * (run.depths >> kHighHalf));
    u64 byAncestor = 0;
    for (int32_t v = 1; v < s; ++v) {
        const PrefixSum* const from = upTo + v;
        const PrefixSum* const to = from + size[v];
        const u64 counts = to->counts - from->counts, depths = to->depths - from->depths;
        const u64 d = static_cast<uint32_t>(word[v]) >> kDepthShift;
        const u64 cntPv = counts & kLowHalf, cntQv = counts >> kHighHalf; // over v's subtree
        const u64 Pv = depths & kLowHalf, Qv = depths >> kHighHalf;
        byAncestor += (2 * d - 1) * cntPv * cntQv - Pv * cntQv - cntPv * Qv;
    }
    return sum + 4 * byAncestor;
}

// ---------------------------------------------------------------------------------------------
// The decomposition's steps.
//
// A step finds a component's centroid, copies the centroid's branches to the
// next level, counts the pairs through the centroid and takes each branch in
// turn, down to the components small enough for the one-pass count.

// The step at one level reads that level's tables and writes the next one's
// through the four file-scope pointers sz, w, nsz and nw. aimAt is the one
// place that points them: each step aims them at its own level before it does
// anything else, and reads them only before it descends, since the steps
// nested below aim them at their own levels.
SQDIST_INLINE static void aimAt(int32_t level) {
    sz = levelSz[level & 1], w = levelW[level & 1];
    nsz = levelSz[~level & 1], nw = levelW[~level & 1];
}

// Copies the entries from .. to - 1 to the next level from entry `at` on, their
// depths raised by lift, and returns the next free entry there. The sizes stay
// as they are: a subtree that does not hold the centroid keeps its nodes.
//
// A run of at most kShortRun entries is copied as exactly kShortRun entries:
// the extra ones are written again before anything reads them, since a step
// writes every entry of its span in order, and the span's last copy, of the
// entries below the centroid, is no short run. That copy has no branch on the
// run's length, which would be mispredicted about once per run where short
// runs of varying length abound (the leaves along a caterpillar's spine). The
// tables have room for a read of kShortRun entries from any entry.
//
// The spill stays in the span: a decomposed component has s > kSmallComponent
// nodes, and the centroid's subtree more than s / 2, so the entries below the
// centroid, at least (kSmallComponent + 1) / 2 of them, follow every other
// copy, and the last copy takes at least kShortRun entries.
static_assert((kSmallComponent + 1) / 2 >= kShortRun, "a spill is written over in the span");

// Copies exactly kShortRun entries from `from` to the next level's entry `at`,
// adding shift to their words. All loads come before all stores, so g++ and
// clang++ move the run as one vector each of sizes and words.
SQDIST_INLINE static void copyRun(int32_t from, int32_t at, int32_t shift) {
    int32_t sizes[kShortRun], words[kShortRun];
    memcpy(sizes, sz + from, sizeof sizes);
    memcpy(words, w + from, sizeof words);
    for (int32_t& word : words) word += shift;
    memcpy(nsz + at, sizes, sizeof sizes);
    memcpy(nw + at, words, sizeof words);
}

SQDIST_INLINE static int32_t copy(int32_t from, int32_t to, int32_t lift, int32_t at) {
    const int32_t count = to - from, shift = lift * (1 << kDepthShift);
    if (count <= kShortRun) {
        copyRun(from, at, shift);
    } else {
        const int32_t* SQDIST_RESTRICT const size = sz + from;
        const int32_t* SQDIST_RESTRICT const word = w + from;
        int32_t* SQDIST_RESTRICT const nsize = nsz + at;
        int32_t* SQDIST_RESTRICT const nword = nw + at;
        for (int32_t i = 0; i < count; ++i) nsize[i] = size[i], nword[i] = word[i] + shift;
    }
    return at + count;
}

// Copies the branch above c, rerooted at c's parent a_0, to the next level
// from entry r on, and returns where it ends there (r when c is the entry node
// and there is no such branch). The path a_0, a_1, ... up to the entry node
// comes first, a_j at depth j, each the first child of the one before, so that
// the next step's centroid walk goes up it at one look per node. The other
// children's subtrees of every a_j follow, from the entry node's down to a_0's,
// their nodes keeping their depth below a_j. In the new rooting a_j's subtree
// is everything but the subtree, in the old rooting, of the child it was
// entered from: s minus that size.
//
// In preorder a_j's subtree is a_j, its children's subtrees before the one on
// the path, that one (the rest of the path with its subtrees), then its
// children's subtrees after it. Inside a run of first children nothing comes
// before the path's child, so each node's other subtrees are one range of
// entries; only a run's last node has two. Along the path the lift, from a
// node's depth below the entry node to its depth in the new rooting, falls by
// 2 a node.
//
// For the tree of 23 nodes drawn at centroid, with c at entry 7 (node 20) and
// the runs {0, 1} and {6}, the branch above is a_0 = 3, a_1 = 2, a_2 = 1, of
// sizes 23 - 12, 23 - 14 and 23 - 19; then node 1's other subtrees, entries
// 20 .. 22, lifted by 2; node 2's, the range 2 .. 5 before the path's child
// (the one after it is empty), lifted by 0; node 3's, entry 19 after the
// path's child, lifted by -2. The branches below c follow, lifted by -4:
//
//   entry  0  1  2 |  3  4  5 |  6  7  8  9 | 10 | 11..21
//   node   3  2  1 | 14 15 13 |  9 10 11 12 | 21 | 20's leaves
//   size  11  9  4 |  2  1  1 |  4  3  2  1 |  1 |  1
//   depth  0  1  2 |  3  4  3 |  2  3  4  5 |  1 |  0
SQDIST_INLINE static int32_t copyAbove(int32_t r, int32_t s, int32_t c) {
    const int32_t* SQDIST_RESTRICT const size = sz;
    const int32_t* SQDIST_RESTRICT const word = w;
    int32_t* SQDIST_RESTRICT const nsize = nsz;
    int32_t* SQDIST_RESTRICT const nword = nw;
    const int32_t depthR = word[r] >> kDepthShift, pathLen = (word[c] >> kDepthShift) - depthR;
    auto lastOfRun = [&](int32_t start, int32_t next) {
        return start + (word[next] >> kDepthShift) - (word[start] >> kDepthShift) - 1;
    };
    // The path, a_0 first: the runs from the last one, each from its last node up.
    for (int32_t run = runs - 1, j = 0, below = c; run >= 0; --run) {
        const int32_t start = chain[run], last = lastOfRun(start, below);
        nsize[r + j] = s - size[below];
        nword[r + j] = (j << kDepthShift) + (word[last] & (kInP | kInQ));
        for (int32_t i = 1; i <= last - start; ++i) {
            nsize[r + j + i] = s - size[last + 1 - i];
            nword[r + j + i] = ((j + i) << kDepthShift) + (word[last - i] & (kInP | kInQ));
        }
        j += last - start + 1, below = start;
    }
    int32_t at = r + pathLen;
    if (s - size[c] == pathLen) return at; // a bare path, or no branch at all
    // The other subtrees, the entry node's first. Inside a run the path goes on
    // at the next entry, so all of a node's other subtrees come after it.
    for (int32_t run = 0, lift = pathLen - 1 - depthR; run < runs; ++run) {
        const int32_t start = chain[run], next = run + 1 < runs ? chain[run + 1] : c;
        const int32_t last = lastOfRun(start, next);
        for (int32_t a = start; a < last; ++a, lift -= 2)
            at = copy(a + 1 + size[a + 1], a + size[a], lift, at);
        at = copy(last + 1, next, lift, at);
        at = copy(next + size[next], last + size[last], lift, at);
        lift -= 2;
    }
    return at;
}

// The decomposition step for this CPU, see chooseCopies: dncBaseline or dncAvx2.
static void (*decompose)(int32_t r, int32_t level);

// Counts the pairs of the component of s nodes whose run starts at entry r of
// the given level: a large one is decomposed, a small one is cheaper counted in
// one pass, and one node holds no pair.
SQDIST_INLINE static void solve(int32_t r, int32_t s, int32_t level) {
    if (s > kSmallComponent)
        decompose(r, level);
    else if (s > 1)
        ans += smallPairs(levelSz[level & 1], levelW[level & 1], r, s);
}

// Takes each branch, the next level's entries r .. end - 1, in turn, their
// sizes in `size`, the next level's table: passed by the step that wrote it,
// since the steps below aim nsz at their own next levels.
SQDIST_INLINE static void descend(const int32_t* size, int32_t r, int32_t end, int32_t level) {
    for (int32_t g = r; g < end;) {
        const int32_t branch = size[g]; // read before the step below writes over it
        solve(g, branch, level + 1);
        g += branch;
    }
}

// One decomposition step on the component whose run starts at entry r of the
// given level: find its centroid c, copy c's branches to the next level, count
// the pairs through c, and take each branch in turn.
SQDIST_INLINE static void dnc(int32_t r, int32_t level) {
    aimAt(level);
    const int32_t s = sz[r];
    const int32_t c = centroid(r, s >> 1);
    const int32_t aboveEnd = copyAbove(r, s, c);
    const int32_t end = copy(c + 1, c + sz[c], -((w[c] >> kDepthShift) + 1), aboveEnd);
    countPairs(c, r, aboveEnd, end);
    descend(nsz, r, end, level);
}

// The copies of dnc, with everything it inlines (the copies, the counting and
// its branch scans), see chooseCopies. A step's own recursion goes through
// decompose, so a run stays in the copy that it starts in. The AVX2 copy's
// gain, some 5-9% of a full-size run's instructions, is the -O3 vectorizer's,
// which widens the branch scans and the copies to ymm registers: at -O2 the
// two copies compile to nearly the same code, with no ymm instruction. CI
// checks that the release build's AVX2 copy holds ymm instructions.
static void dncBaseline(int32_t r, int32_t level) {
    dnc(r, level);
}
SQDIST_AVX2_TARGET static void dncAvx2(int32_t r, int32_t level) {
    dnc(r, level);
}

// ---------------------------------------------------------------------------------------------
// Printing: the exact sum reduced by |mod|, so the result is never negative.
// mod is 0 only when the tree has no edge, and then the sum is 0.

// With `named`, the record goes on with a space and the input's name, so that
// the answers of many files can be told apart (and split at the first space).
// A record is a line, the name shown escaped; with -z it ends with a NUL byte
// and the name is the path as given, which no byte of it can break, so that a
// script gets back the very names it gave. Such a name may be longer than the
// shown one (an operand has no bound): then it follows in writes of its own.
static bool nullEnded; // -z
static void printAnswer(bool named) {
    const u64 absMod = mod < 0 ? 0 - static_cast<u64>(mod) : static_cast<u64>(mod);
    u64 r = absMod ? ans % absMod : 0;
    const char* const name = nullEnded ? inputPath : inputName;
    const size_t length = named ? strlen(name) : 0;
    const bool inRecord = length < sizeof inputName; // always for a shown name
    const char end = nullEnded ? '\0' : '\n';
    char out[24 + sizeof inputName + 1];
    char* s = out + 24;
    char* e = s;
    if (named) *e++ = ' ';
    if (inRecord) e = std::copy(name, name + length, e), *e++ = end;
    do *--s = static_cast<char>('0' + r % 10);
    while (r /= 10);
    if (!writeOutput(s, static_cast<size_t>(e - s)) ||
        (!inRecord && !(writeOutput(name, length) && writeOutput(&end, 1))))
        die("stdout", "cannot write: %s", strerror(errno));
}

// ---------------------------------------------------------------------------------------------
// The command line: options, then the files to answer. Without a file sqdist
// reads .2.in in the current directory; "-" is standard input. Each file is a
// test case of its own, answered in turn with every table and reader state
// cleared in between; a bad one is reported and the others still answered.

constexpr char kInput[] = ".2.in"; // the file answered when none is named

constexpr char kUsage[] =
    "usage: sqdist [OPTION]... [--] [FILE]...\n"
    "       sqdist [OPTION]... --files0-from=F\n"
    "\n"
    "Reads a test case from each FILE, or from the file .2.in in the current\n"
    "directory when there is none (not from standard input: name it as -; a line\n"
    "on stderr says so when standard input holds data left unread): the\n"
    "integers n m k mod, then n - 1 edges as pairs of node ids in 0..100009, then\n"
    "the m ids of set P and the k ids of set Q, separated by any whitespace.\n"
    "Prints one line per test case: the sum, over every ordered pair (x in P,\n"
    "y in Q), of the squared number of edges on the tree path between x and y,\n"
    "modulo |mod|. With two or more files (or a list) each line is the answer, a\n"
    "space and the file's name; a file that cannot be answered gets one line on\n"
    "stderr instead, and the others are still answered.\n"
    "\n"
    "  -H, --with-filename  name the file on every answer line, even for one\n"
    "      --no-filename    print the answer alone, even for many files\n"
    "      --files0-from=F  answer the files named in F, each name ended by a NUL\n"
    "                       byte (F is - for standard input), after any FILE;\n"
    "                       a name of at most 16384 bytes, the option once\n"
    "  -z, --null           end each answer with a NUL byte, not a line feed,\n"
    "                       and name its file as given, unescaped\n"
    "  -j, --jobs=N         answer the files in N processes at once (0: one per\n"
    "                       CPU; at most 64), the output as with -j 1, in order;\n"
    "                       on Windows one process answers them all\n"
    "      --progress       show on stderr, in one line, how many files are done\n"
    "                       (of how many) and how fast\n"
    "      --strict         also reject what the format lets pass: anything but\n"
    "                       whitespace after the last id of set Q, a set id that\n"
    "                       is no node of the tree, n below 1, an empty file\n"
    "  -h, --help           print this and exit\n"
    "      --version        print the version and the license and exit\n"
    "      --               end of the options: every later word is a FILE\n"
    "\n"
    "A name is shown as given, but a byte below 0x20 or 0x7f as \\xHH and a\n"
    "backslash as \\\\, and cut after 1024 bytes with \"...\"; with -z an answer\n"
    "names its file as given.\n"
    "\n"
    "Exit status: 0 every answer was printed; 1 a file cannot be answered (one\n"
    "line on stderr says where and why); 2 the command line was wrong.\n"
    "\n"
#ifdef _WIN32
    "The manual: sqdist.txt beside sqdist.exe.\n";
#else
    "The manual: man sqdist (or man -l man/sqdist.1 in the source tree).\n";
#endif
constexpr int kUsageError = 2;
// The GNU layout: name and version, copyright, license.
constexpr char kVersion[] = "sqdist " SQDIST_VERSION "\n"
                            "Copyright (C) 2026 the sqdist authors\n"
                            "License MIT: <https://opensource.org/licenses/MIT>\n"
                            "This is free software: you are free to change and redistribute it.\n"
                            "There is NO WARRANTY, to the extent permitted by law.\n";

static void print(const char* text) {
    if (!writeOutput(text, strlen(text))) die("stdout", "cannot write: %s", strerror(errno));
}

[[noreturn]] static void usageError(const char* what, const char* word, const char* after) {
    size_t count = 0;
    while (count <= kShown && word[count] != 0) ++count;
    char shown[kEscapedBytes + 1];
    *escape(word, count, shown) = 0; // shown as a bad token is
    fprintf(stderr, "sqdist: %s '%s'%s (see sqdist --help)\n", what, shown, after);
    exit(kUsageError);
}

// What the options asked for. Names: kAuto names the files on their lines when
// there are two or more, or a list; -H and --no-filename override it, the last
// one given winning, as in grep.
enum class Names { kAuto, kAlways, kNever };
static Names names = Names::kAuto;
static const char* files0From; // --files0-from's F, or null
// -j N: how many processes answer a batch; 0 until takeArguments has read
// a -j 0 (every CPU the process may use), which main resolves.
constexpr int kMaxJobs = 64;
static int jobs = 1;
static bool progress; // --progress

// Answers --help and --version, or fails on a word it does not understand;
// leaves the files to answer in argv[1 ..] and returns how many there are.
// The words that must be the only argument, and the text each prints.
struct AloneWord {
    const char* word;
    const char* text;
};
constexpr AloneWord kAloneWords[] = {{"--help", kUsage}, {"-h", kUsage}, {"--version", kVersion}};

// The text of a word that must stand alone, or null for any other word.
static const char* aloneText(const char* word) {
    for (const AloneWord& alone : kAloneWords)
        if (strcmp(word, alone.word) == 0) return alone.text;
    return nullptr;
}

// The number of -j N, -jN, --jobs=N or --jobs N: the word that holds N (for
// the two-word forms the next one, taken with i), or null when `word` is no
// such option.
static const char* jobsWord(const char* word, int& i, int argc, char** argv) {
    constexpr char kJobs[] = "--jobs";
    constexpr size_t kJobsLength = sizeof kJobs - 1;
    const bool shortForm = strncmp(word, "-j", 2) == 0;
    const bool longForm = strncmp(word, kJobs, kJobsLength) == 0 &&
                          (word[kJobsLength] == '=' || word[kJobsLength] == 0);
    if (shortForm && word[2] != 0) return word + 2;
    if (longForm && word[kJobsLength] == '=') return word + kJobsLength + 1;
    if (!shortForm && !longForm) return nullptr;
    if (i + 1 == argc) usageError("option", word, " needs a number of jobs");
    return argv[++i];
}

// N as a count of jobs: decimal digits alone, 0 to kMaxJobs.
static int jobCount(const char* count) {
    int value = 0;
    size_t i = 0;
    for (; count[i] >= '0' && count[i] <= '9' && value <= kMaxJobs; ++i)
        value = 10 * value + (count[i] - '0');
    if (i == 0 || count[i] != 0 || value > kMaxJobs)
        usageError("number of jobs", count, " is not one of 0 to 64 (0: every CPU)");
    return value;
}
static_assert(kMaxJobs == 64, "the usage error, the usage text and the manual page say 64");

static int takeArguments(int argc, char** argv) {
    if (argc == 2 && aloneText(argv[1]) != nullptr) {
        print(aloneText(argv[1]));
        exit(0);
    }
    constexpr char kFiles0From[] = "--files0-from";
    constexpr size_t kFiles0FromLength = sizeof kFiles0From - 1;
    int files = 0;
    bool options = true, stdinOperand = false;
    for (int i = 1; i < argc; ++i) {
        const char* const word = argv[i];
        // An operand: any word after "--", "-" (standard input), or one not
        // starting with '-'.
        if (!options || word[0] != '-' || word[1] == 0) {
            stdinOperand = stdinOperand || strcmp(word, "-") == 0;
            argv[++files] = argv[i];
        } else if (strcmp(word, "--") == 0) {
            options = false;
        } else if (strcmp(word, "-H") == 0 || strcmp(word, "--with-filename") == 0) {
            names = Names::kAlways;
        } else if (strcmp(word, "--no-filename") == 0) {
            names = Names::kNever;
        } else if (strcmp(word, "-z") == 0 || strcmp(word, "--null") == 0) {
            nullEnded = true;
        } else if (strcmp(word, "--strict") == 0) {
            strict = true;
        } else if (strcmp(word, "--progress") == 0) {
            progress = true;
        } else if (const char* const count = jobsWord(word, i, argc, argv)) {
            jobs = jobCount(count);
        } else if (strncmp(word, kFiles0From, kFiles0FromLength) == 0 &&
                   (word[kFiles0FromLength] == '=' || word[kFiles0FromLength] == 0)) {
            // One list a run: keeping the last would drop the names of the first
            // without a word, fewer files answered than were asked for.
            if (files0From != nullptr) usageError("option", kFiles0From, " may be given once");
            if (word[kFiles0FromLength] == '=') {
                files0From = word + kFiles0FromLength + 1;
            } else if (i + 1 < argc) {
                files0From = argv[++i];
            } else {
                usageError("option", word, " needs a file of names");
            }
        } else if (strcmp(word, "--help") == 0 || strcmp(word, "--version") == 0) {
            // As GNU tools do: the first met wins, whatever words follow.
            print(aloneText(word));
            exit(0);
        } else {
            // -h alone is the help, but with files grep's -h drops the names.
            const bool alone = aloneText(word) != nullptr;
            usageError(alone ? "option" : "unknown option", word,
                       alone ? " must be the only argument (for answers without names: "
                               "--no-filename)"
                             : "");
        }
    }
    if (files0From != nullptr && strcmp(files0From, "-") == 0 && stdinOperand)
        usageError("operand", "-",
                   ": standard input cannot be a file to answer and the list of names too");
    if (files0From != nullptr && files0From[0] == 0)
        usageError("option", kFiles0From, " needs a file of names");
    return files;
}

// ---------------------------------------------------------------------------------------------
// The reset between files. Each section forgets what a file left in it with a
// reset of its own, beside its state: so nothing of one file reaches the next,
// and the careful reader, when the fast one gives up, starts on a clean slate
// at the input's start. State is cleared in one of five ways, each by what
// reads it next and when:
//   forgetReading: every reader's scalars and the test case (the forget*
//     functions), and the node words and set flags, which the readers add to
//     (clearTables, only once a reading has filled them): before every
//     reading, at each file's start and when the careful reader takes over;
//   closeInput: the input's handle and whatever kept it, once a file is read
//     or has failed;
//   the end of countPairs: the running totals, after every centroid, so that
//     one set of them serves every centroid;
//   aimAt: the level pointers, at every step, since the steps nested below it
//     aim them at their own levels;
//   memset(up): the careful reader's forest, as that reader starts, since its
//     table is the one the order and the chain were written in.
// The tables a phase writes whole before it reads them (the order, the levels,
// the chain, the prefix sums) need none.

// Whether the node words and the set flags may hold something: every reading
// fills them, and the decomposition uses the node words' region for its odd
// levels. At load they are zeros, so that a single file pays for no clearing.
static bool tablesDirty;

// Sets every reader and the test case back for a reading from the input's
// start, which then fills the tables.
static void forgetReading() {
    forgetBuffer();
    forgetCarefulReader();
    forgetFastReader();
    forgetTestCase();
    if (tablesDirty) clearTables();
    tablesDirty = true;
}

// For the careful reader to start afresh where the fast one gave up.
static void restart() {
    if (!rewindInput()) die(inputName, "cannot read: %s", strerror(errno));
    forgetReading();
}

// The set-up before the first file: the arena's regions handed to the tables
// that take them over phase by phase (see Storage).
static void setUpArena() {
    auto* const a = reinterpret_cast<unsigned char*>(
        (reinterpret_cast<uintptr_t>(arenaSpace) + kHugePage - 1) & ~(kHugePage - 1));
    // Only advice: where transparent huge pages are off, the arena is simply
    // faulted in ordinary pages, so the result does not matter.
    adviseHugePage(a, kHugePage);
    unsigned char* const nodeR = a;
    unsigned char* const orderR = nodeR + kNodeBytes;
    unsigned char* const levelR = orderR + kOrderBytes;
    unsigned char* const setsR = levelR + kLevelBytes;
    unsigned char* const bufR = setsR + kSetBytes;
    node = reinterpret_cast<u64*>(nodeR);
    order = up = chain = reinterpret_cast<int32_t*>(orderR);
    prefixSums = reinterpret_cast<PrefixSum*>(orderR);
    edges = levelSz[0] = reinterpret_cast<int32_t*>(levelR);
    levelW[0] = levelSz[0] + M;
    levelSz[1] = reinterpret_cast<int32_t*>(nodeR);
    levelW[1] = levelSz[1] + M;
    inSets = setsR;
    buf = bufR;
}

// The copies for this CPU. The fast reader (readFastIn) and the decomposition
// step (dnc) are each compiled twice, with everything they inline: for the
// baseline and, where the CPU may have it, for AVX2 (see Portability). Each
// copy's own calls stay in that copy, so one choice at the start of the run
// holds for all of it. The peeling's scan for the first leaves has an AVX2
// loop of its own (idsMatchingAvx2), which the same choice turns on.
static void chooseCopies() {
    if (SQDIST_CPU_HAS_AVX2()) {
        readFast = readFastAvx2, decompose = dncAvx2, wideLeaves = true;
    } else {
        readFast = readFastBaseline, decompose = dncBaseline, wideLeaves = false;
    }
}

// Where the path to answer comes from: an operand (or a list), or nowhere, so
// that .2.in is read.
enum class Operand { kGiven, kNone };

// The set-up before the first file, the one call for main and for a test or
// fuzz program that includes this file (see SQDIST_NO_MAIN).
static void setUp() {
    chooseCopies();
    // A CPU that has AVX2 runs the AVX2 copies, the compiler's own test says.
    if (kCheckFastPath && SQDIST_COMPILER_FINDS_AVX2() &&
        (readFast != readFastAvx2 || decompose != dncAvx2 || !wideLeaves))
        die("internal", "the baseline copies run on a CPU with AVX2");
    setUpArena();
}

// Reads, decomposes and answers one file; false when it could not be answered
// (its message is out). The tables and the readers start clean for every file.
// `named`: the file is named in its line.
static bool answer(const char* path, bool named, Operand operand) {
    forgetReading();
    inputPath = path;
    fromStdin = strcmp(path, "-") == 0;
    nameInput(path);
    if (setjmp(fileFailed) != 0) {
        inFile = false;
        closeInput();
        return false;
    }
    inFile = true;
    // A directory is found out by the open only on Windows; everywhere it is
    // "cannot read", as a read of it fails on POSIX.
    if (!openInput()) {
        const int error = errno;
        // Without an operand a pipe or a file on standard input is not read:
        // say how it would be.
        const Unread unread =
            error == ENOENT && operand == Operand::kNone ? stdinUnread() : Unread::kNothing;
        if (unread != Unread::kNothing)
            die(inputName, "cannot open: %s (standard input is %s: name it as - to read it)",
                strerror(error), unread == Unread::kFileWithBytes ? "a file" : "a pipe");
        die(inputName, error == EISDIR ? "cannot read: %s" : "cannot open: %s", strerror(error));
    }
    // The fast reader needs an input that can be read a second time.
    findRereading();
    if (kCheckFastPath && streamNotKept()) die(inputName, "internal: a pipe or FIFO is not kept");
    const bool rereadable = rereading != Rereading::kNo;
    bool fast = rereadable && readFast() && peel();
    if (fast) layOut();
    // The careful reader finds the first set id outside the tree, and where.
    if (fast && strict && !setsInTree()) fast = false;
    if (!fast) {
        if (rereadable) restart();
        readCarefully();
        if (kCheckFastPath && fastReaderPromised())
            die(inputName, "internal: the fast reader gave up on a valid file");
        peel(); // a tree now: the careful reader has rejected anything else
        layOut();
    }
    inFile = false;
    closeInput();
    solve(0, ne + 1, 0);
    printAnswer(named);
    return true;
}

// After .2.in is answered without an operand: standard input that holds bytes
// was most likely meant to be the input. The answer stands, as callers rely on
// it; one line on stderr says which file it is of. Looked at only now, so that
// a writer has had the time of the run to write; an empty or idle pipe says
// nothing, since harnesses run sqdist with one and expect an empty stderr.
static void warnUnreadStdin() {
    const Unread unread = stdinUnread();
    if (unread == Unread::kPipeWithBytes || unread == Unread::kFileWithBytes)
        report(kInput, "answered, but standard input holds data that is not read (name it as - to "
                       "read it)");
}

// The list of --files0-from: names, each ended by a NUL byte (the last may end
// with the list instead), each answered as soon as it is read, so that a list
// of any length takes no more room than one name. An empty name, one longer
// than any path (kListName bytes), and "-" in a list read from standard input
// are each reported, by the name's place in the list, and the list goes on.
// False when a name could not be answered.
// The list's next byte, or EOF. A list on a standard input that a parent left
// non-blocking fails a read with EAGAIN while the pipe is empty: then it waits.
static int nextListByte(std::FILE* list) {
    int c;
    while ((c = std::getc(list)) == EOF && std::ferror(list) && errno == EAGAIN &&
           awaitStream(list))
        std::clearerr(list);
    return c;
}

constexpr size_t kListName = 4096 * 4;
static_assert(kListName == 16384, "the usage text, the manual page and the README say 16384");
static char listName[kListName + 1];

// Whether a name opens, by the standard call alone: only for the names below.
static bool opens(const char* path) {
    std::FILE* const f = std::fopen(path, "rb");
    if (f != nullptr) std::fclose(f);
    return f != nullptr;
}

// Why the list's entry in listName (length bytes), which names no file, is
// most likely a mistake of the list, or null: an entry of whitespace and
// numbers alone is a test case given as the list; one that holds a line feed,
// of which the first line names a file, is a list of lines. Only such entries
// are tried, so that the other names are opened once, as before.
static const char* listMistake(size_t length) {
    const bool numbers = strspn(listName, "0123456789+- \t\n\v\f\r") == length &&
                         strpbrk(listName, "0123456789") != nullptr;
    char* const lineFeed = static_cast<char*>(memchr(listName, '\n', length));
    if ((!numbers && lineFeed == nullptr) || opens(listName)) return nullptr;
    if (numbers)
        return "names no file and holds only numbers: is the list a test case? name it as a FILE";
    *lineFeed = 0;
    const bool firstLineOpens = opens(listName);
    *lineFeed = '\n';
    return firstLineOpens ? "names no file, but its first line does: the list is split at NUL "
                            "bytes; for a list of lines use tr '\\n' '\\0'"
                          : nullptr;
}
// ---------------------------------------------------------------------------------------------
// Progress: with --progress, one line on stderr, redrawn in place (a carriage
// return, then the line padded over the longer one it replaces) at most every
// kRedrawMs as files are done: how many, of how many when the operands are all
// of them (a list's length is known only at its end), and how many a second.
// A message line first blanks it (writeErrorLine); the next file done draws it
// again, and the end of the run draws it a last time, ended by a line feed.
// Nothing of it reaches standard output.
constexpr int kRedrawMs = 250;
constexpr size_t kProgressLine = 96;         // a line drawn is cut to kProgressLine - 1 bytes
static long long filesDone, filesTotal = -1; // the total, -1 when unknown
static double progressStart, lastDraw;       // in seconds, see secondsNow
static size_t progressShown;                 // the bytes of the line now on stderr, 0 when none

static void hideProgress() {
    if (progressShown == 0) return;
    char blank[kProgressLine + 2];
    blank[0] = '\r';
    memset(blank + 1, ' ', progressShown);
    blank[progressShown + 1] = '\r';
    std::fwrite(blank, 1, progressShown + 2, stderr);
    progressShown = 0;
}

static void drawProgress(const char* end) {
    const double now = secondsNow();
    const double seconds = now - progressStart;
    const double rate = seconds > 0 ? static_cast<double>(filesDone) / seconds : 0;
    char text[kProgressLine];
    const int count =
        filesTotal >= 0
            ? snprintf(text, sizeof text, "sqdist: %lld of %lld files, %.1f files/s", filesDone,
                       filesTotal, rate)
            : snprintf(text, sizeof text, "sqdist: %lld files, %.1f files/s", filesDone, rate);
    const size_t length = std::min(static_cast<size_t>(std::max(count, 0)), sizeof text - 1);
    const size_t pad = progressShown > length ? progressShown - length : 0;
    std::fprintf(stderr, "\r%s%*s%s", text, static_cast<int>(pad), "", end);
    progressShown = *end == 0 ? length + pad : 0;
    lastDraw = now;
}

static void startProgress(long long total) {
    filesTotal = total;
    progressStart = lastDraw = secondsNow();
}

// One file is done, answered or not.
static void fileDone() {
    if (!progress) return;
    ++filesDone;
    if (progressShown == 0 || secondsNow() - lastDraw >= kRedrawMs / 1e3) drawProgress("");
}

// The final state, at any exit once files are being answered (but a
// worker's, which shows none).
static void endProgress() {
    if (progress) drawProgress("\n");
}

// A message line: from a worker to its parent, else on stderr past the
// progress line.
static void writeErrorLine(const char* text, size_t count) {
    if (toParent >= 0) return sendToParent(kErrFrame, text, count);
    hideProgress();
    std::fwrite(text, 1, count, stderr);
}

// ---------------------------------------------------------------------------------------------
// Workers: a batch on N processes (-j N, POSIX). The tables are the state of
// one file at a time, so each worker is a process of its own, forked from the
// set-up program, that answers one file at a time. The parent hands each
// worker files (an operand by its index in argv, a list's name by its bytes),
// up to kFilesAhead at once, so that a worker that ends one finds the next in
// its socket instead of waiting for the parent's turn to come round; it keeps,
// in a window of at most kWindow files, those handed out and not yet printed,
// and prints them in the order given, so that stdout, stderr and the exit
// status are byte for byte those of -j 1.
//
// A worker sends its file's output to the parent as frames on a socket, each
// a kind (stdout, stderr, done with ok or failed), a 4-byte length, most
// significant byte first, and at most kFramePayload bytes: an unbounded -z name
// is several frames. It gathers them and writes them out when the file is done
// (or when they fill kResultBytes): one write a file. Its frames are those of
// the oldest file it holds, and the done frame passes on to the next. The
// parent keeps a file's frames in its entry until the file's turn,
// kResultBytes at most: a file whose output is longer (a name of some thousand
// bytes) is read on only in its turn, its frames written out as they come,
// while its worker waits on the socket. So the parent holds at most kWindow
// entries, whatever the names.
//
// A file that is not a regular one (standard input as "-", a FIFO, a device)
// is read once and in its turn: handed to a worker once every file before it
// is printed, and waited for before any file after it is handed out. A name
// that fails to stat goes to a worker, which reports it as -j 1 does. A worker
// that dies (a signal, or an exit without its file's done frame) is reported
// for each file it held, in one line each in its turn; those files fail, and
// the batch goes on: a new worker is started when the next file needs one. At
// any exit of the parent, exit() stops the workers (kill, wait); a parent
// killed by a signal leaves them nothing to do: on Linux they get a SIGKILL
// with it, elsewhere their next read of the socket ends or their next write to
// it fails, and they exit.
static bool batchNamed; // the batch's files are named in their lines

#ifdef SQDIST_POSIX
constexpr int kWindow = 128;
static_assert(kWindow >= kMaxJobs, "every worker can be handed a file");
// A file of some thousand nodes takes some 40 us, about what the parent's turn
// round the workers takes (a wake-up, the frames, a write, the next task):
// holding one, a worker waits for that turn after every file. Holding two, it
// waits only when the parent is not on a CPU, which with as many workers as
// CPUs is often; four cover that (the bench's small row at -j 4: 0.56 of -j 1
// with two, 0.38 with four, 0.35 with six or eight), and more would only hold
// files back from a worker that goes idle. A pure speed knob.
constexpr int kFilesAhead = 4;
constexpr size_t kFrameHeader = 5;
static_assert(kFrameHeader == 1 + 4, "a frame's header is its kind and a 4-byte length");
constexpr size_t kFramePayload = 1024;
// A file's output is a line or two of a few dozen bytes but for a long name:
// two whole frames fit the entry, so that a full entry always holds a whole
// frame to write out. A longer output waits in the socket for its turn.
constexpr size_t kResultBytes = 2 * (kFrameHeader + kFramePayload);
static_assert(kResultBytes >= kFrameHeader + kFramePayload, "a full entry holds a whole frame");

constexpr char kDoneFrame = 'd';

struct Worker {
    pid_t pid;
    int channel;              // the parent's end of the socket
    int held;                 // files handed to it and not done, 0 when idle
    int entries[kFilesAhead]; // their window entries, in the order handed out
};
static Worker pool[kMaxJobs];
static int poolSize;

struct Entry {
    const char* path; // the operand, or name below
    char name[kListName + 1];
    unsigned char result[kResultBytes]; // the frames received and not yet written out
    size_t held, scanned;               // bytes in result; of them, whole frames
    bool done, ok, died;
    int status; // of a worker that died, as waitpid gives it
};
static Entry window[kWindow];           // untouched, and so no memory, but in a batch on workers
static long long firstEntry, nextEntry; // the oldest file not printed, the next handed out
static bool batchFailed;                // a file a worker had failed

// Moves all of count bytes through the socket d, read into `bytes` or written
// from them, retried when a signal interrupts it: false at its end or on an
// error.
static bool moveAll(int d, unsigned char* bytes, size_t count, bool reading) {
    for (size_t done = 0; done < count;) {
        const ssize_t moved =
            reading ? read(d, bytes + done, count - done) : write(d, bytes + done, count - done);
        if (moved < 0 && errno == EINTR) continue;
        if (moved <= 0) return false;
        done += static_cast<size_t>(moved);
    }
    return true;
}
static bool readAll(int d, void* to, size_t count) {
    return moveAll(d, static_cast<unsigned char*>(to), count, true);
}
static bool writeAll(int d, const void* from, size_t count) {
    return moveAll(d, static_cast<unsigned char*>(const_cast<void*>(from)), count, false);
}

static void putLength(unsigned char* to, uint32_t length) {
    for (int i = 0; i < 4; ++i) to[i] = static_cast<unsigned char>(length >> (24 - 8 * i));
}
static uint32_t lengthAt(const unsigned char* from) {
    uint32_t length = 0;
    for (int i = 0; i < 4; ++i) length = length << 8 | from[i];
    return length;
}

// A worker's frames not yet written to its parent; one whose parent is gone
// has no one to answer: it exits.
static unsigned char outgoing[kResultBytes];
static size_t outgoingHeld;

static void flushToParent() {
    if (!writeAll(toParent, outgoing, outgoingHeld)) _exit(1);
    outgoingHeld = 0;
}

static void sendToParent(char kind, const char* s, size_t count) {
    do {
        const size_t part = std::min(count, kFramePayload);
        if (outgoingHeld + kFrameHeader + part > sizeof outgoing) flushToParent();
        outgoing[outgoingHeld] = static_cast<unsigned char>(kind);
        putLength(outgoing + outgoingHeld + 1, static_cast<uint32_t>(part));
        memcpy(outgoing + outgoingHeld + kFrameHeader, s, part);
        outgoingHeld += kFrameHeader + part;
        s += part, count -= part;
    } while (count > 0);
}

// The worker's loop: a file's task is the 4-byte index of its operand in
// argv, or 0 and the 4-byte length and bytes of a list's name.
[[noreturn]] static void serve(int channel, char** argv) {
    toParent = channel;
    for (;;) {
        unsigned char task[4];
        if (!readAll(channel, task, sizeof task)) _exit(0);
        const uint32_t operand = lengthAt(task);
        const char* path = operand > 0 ? argv[operand] : listName;
        if (operand == 0) {
            if (!readAll(channel, task, sizeof task) || lengthAt(task) > kListName ||
                !readAll(channel, listName, lengthAt(task)))
                _exit(1);
            listName[lengthAt(task)] = 0;
        }
        const char ok = answer(path, batchNamed, Operand::kGiven) ? '1' : '0';
        sendToParent(kDoneFrame, &ok, 1);
        flushToParent();
    }
}

// Stops every worker: at the parent's exit, whatever its status.
static void stopWorkers() {
    for (int at = 0; at < poolSize; ++at) kill(pool[at].pid, SIGKILL), close(pool[at].channel);
    for (int at = 0; at < poolSize; ++at)
        while (waitpid(pool[at].pid, nullptr, 0) < 0 && errno == EINTR) {
        }
    poolSize = 0;
}

// Starts a worker; false when no socket or process can be had.
static bool startWorker(char** argv) {
    int ends[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0) return false;
    const pid_t parent = getpid();
    const pid_t pid = fork();
    if (pid < 0) {
        close(ends[0]), close(ends[1]);
        return false;
    }
    if (pid == 0) {
        // The other workers' channels end when the parent closes them, not
        // when this one does: so it holds none of them, nor their stopping.
        for (int at = 0; at < poolSize; ++at) close(pool[at].channel);
        poolSize = 0, progress = false;
        close(ends[0]);
        if (!endsWithParent(parent)) _exit(1);
        serve(ends[1], argv);
    }
    close(ends[1]);
    pool[poolSize++] = {pid, ends[0], 0, {}};
    return true;
}

// A worker whose socket has ended: reaped, and out of the pool; each file it
// held fails with a line of its own when its turn comes, what it sent of them
// dropped.
static void retire(int at) {
    Worker& worker = pool[at];
    int status = 0;
    close(worker.channel);
    while (waitpid(worker.pid, &status, 0) < 0 && errno == EINTR) {
    }
    for (int i = 0; i < worker.held; ++i) {
        Entry& e = window[worker.entries[i]];
        e.done = e.died = true, e.ok = false, e.status = status;
        e.held = e.scanned = 0;
    }
    worker = pool[--poolSize];
}

// Passes over the whole frames newly received into the worker's oldest file.
// Its done frame ends that file, and the bytes past it, read in the same
// piece, are the next file's: moved to its entry, which has nothing yet (so
// that they fit), and passed over in turn.
static void scanFrames(Worker& worker) {
    while (worker.held > 0) {
        Entry& e = window[worker.entries[0]];
        if (e.scanned + kFrameHeader > e.held) return;
        const size_t length = lengthAt(e.result + e.scanned + 1);
        if (e.held - e.scanned - kFrameHeader < length) return;
        const bool last = e.result[e.scanned] == kDoneFrame;
        e.scanned += kFrameHeader + length;
        if (!last) continue;
        e.done = true, e.ok = length == 1 && e.result[e.scanned - 1] == '1';
        const size_t past = e.held - e.scanned;
        e.held = e.scanned;
        std::copy(worker.entries + 1, worker.entries + worker.held, worker.entries);
        // A worker sends only for files it holds: bytes past its last are none.
        if (--worker.held == 0) return;
        Entry& next = window[worker.entries[0]];
        memcpy(next.result, e.result + e.held, past);
        next.held = past;
    }
}

static void receive(int at) {
    Worker& worker = pool[at];
    if (worker.held == 0) {
        char none;
        const ssize_t got = read(worker.channel, &none, 1);
        if (got == 0 || (got < 0 && errno != EINTR)) retire(at);
        return;
    }
    Entry& e = window[worker.entries[0]];
    const ssize_t got = read(worker.channel, e.result + e.held, kResultBytes - e.held);
    if (got == 0 || (got < 0 && errno != EINTR)) return retire(at);
    if (got < 0) return;
    e.held += static_cast<size_t>(got);
    scanFrames(worker);
}

// Writes out the files whose turn has come, each once its worker is done with
// it: a worker killed after its file's answer went out but before its done
// frame would otherwise leave that answer printed and the file reported as
// not answered as well. Only an output longer than the entry holds goes out
// as it comes, and of such a file a worker that dies leaves a part.
static void writeOut() {
    while (firstEntry < nextEntry) {
        Entry& e = window[firstEntry % kWindow];
        if (!e.done && e.held < kResultBytes) return;
        size_t at = 0;
        for (; at < e.scanned; at += kFrameHeader + lengthAt(e.result + at + 1)) {
            const char* const bytes = reinterpret_cast<const char*>(e.result + at + kFrameHeader);
            const size_t length = lengthAt(e.result + at + 1);
            if (e.result[at] == kOutFrame && !writeOutput(bytes, length))
                die("stdout", "cannot write: %s", strerror(errno));
            if (e.result[at] == kErrFrame) writeErrorLine(bytes, length);
        }
        memmove(e.result, e.result + at, e.held - at);
        e.held -= at, e.scanned = 0;
        if (!e.done) return;
        if (e.died) {
            nameInput(e.path);
            if (WIFSIGNALED(e.status))
                report(inputName, "not answered: its worker process was killed by signal %d (%s)",
                       WTERMSIG(e.status), strsignal(WTERMSIG(e.status)));
            else
                report(inputName, "not answered: its worker process exited with status %d",
                       WEXITSTATUS(e.status));
        }
        batchFailed = batchFailed || !e.ok;
        ++firstEntry;
        fileDone();
    }
}

// Waits for any worker to send something, takes it, and writes out what may be.
static void awaitWorkers() {
    pollfd ready[kMaxJobs];
    int watched[kMaxJobs];
    int count = 0;
    for (int at = 0; at < poolSize; ++at) {
        // A full entry is read on only in its turn (writeOut has just emptied the oldest).
        if (pool[at].held > 0 && window[pool[at].entries[0]].held == kResultBytes) continue;
        ready[count] = {pool[at].channel, POLLIN, 0};
        watched[count++] = at;
    }
    if (count > 0 && poll(ready, static_cast<nfds_t>(count), -1) > 0)
        // From the last, so that a retired worker's place, taken by the pool's
        // last, has been looked at already.
        for (int i = count - 1; i >= 0; --i)
            if (ready[i].revents != 0) receive(watched[i]);
    writeOut();
}

// Waits until every file handed out is printed.
static void settle() {
    writeOut();
    while (firstEntry < nextEntry) awaitWorkers();
}

// The worker to hand a file to once the window has room: an idle one, else a
// new one if the pool has room, else the one that holds the fewest files
// below kFilesAhead; -1 when there is none.
static int pickWorker(char** argv) {
    int fewest = -1;
    for (int at = 0; at < poolSize; ++at)
        if (fewest < 0 || pool[at].held < pool[fewest].held) fewest = at;
    if ((fewest < 0 || pool[fewest].held > 0) && poolSize < jobs && startWorker(argv))
        return poolSize - 1;
    return fewest >= 0 && pool[fewest].held < kFilesAhead ? fewest : -1;
}

// Hands the file to a worker (see pickWorker); false when no worker can be
// had, for the caller to answer it itself.
static bool handOut(const char* path, int operand, char** argv) {
    for (;;) {
        if (nextEntry - firstEntry < kWindow) {
            const int idle = pickWorker(argv);
            if (idle < 0 && poolSize == 0) return false;
            if (idle >= 0) {
                unsigned char task[8];
                const size_t length = operand > 0 ? 0 : strlen(path);
                putLength(task, static_cast<uint32_t>(operand));
                putLength(task + 4, static_cast<uint32_t>(length));
                const int channel = pool[idle].channel;
                // A worker that has died is retired (the files it held fail in
                // their turn), and the file goes to another.
                if (sendQuietly(channel, task, operand > 0 ? 4 : 8) < 0 ||
                    (length > 0 && sendQuietly(channel, path, length) < 0)) {
                    retire(idle);
                    continue;
                }
                Entry& e = window[nextEntry % kWindow];
                e.path = path;
                if (operand == 0) e.path = strcpy(e.name, path);
                e.held = e.scanned = 0, e.done = e.ok = e.died = false;
                pool[idle].entries[pool[idle].held++] = static_cast<int>(nextEntry++ % kWindow);
                return true;
            }
        }
        awaitWorkers();
    }
}

// A name is read in its turn by the parent unless it is a regular file.
static bool isStreamName(const char* path) {
    struct stat st {};
    return strcmp(path, "-") == 0 || (stat(path, &st) == 0 && !S_ISREG(st.st_mode));
}
#else
// One process answers every file, in order: nothing is ever waiting, and no
// file is handed out.
static bool batchFailed;
static void settle() {}
static bool isStreamName(const char*) {
    return false;
}
static bool handOut(const char*, int, char**) {
    return false;
}
static void stopWorkers() {}
static void sendToParent(char, const char*, size_t) {} // never: no worker is started
static int cpusAllowed() {
    return 1;
}
#endif

// The CPUs this process may run on (its affinity on Linux, else those
// online; 1 where no worker is forked), 1 to kMaxJobs.
static int usableCpus() {
    return std::clamp(cpusAllowed(), 1, kMaxJobs);
}

// Answers a file of the batch, operand > 0 its index in argv: with -j 1 (or
// without workers) at once, else handed out. False when it failed here; a
// worker's failures count at the batch's end.
static bool answerName(const char* path, int operand, char** argv) {
    if (jobs > 1 && !isStreamName(path) && handOut(path, operand, argv)) return true;
    settle();
    // A stream's turn: everything before it is printed, and nothing after it
    // is handed out before it is done. A worker answers it all the same, so
    // that the parent never fills tables of its own: with its window's pages
    // beside them it would pass what one process may take.
    if (jobs > 1 && handOut(path, operand, argv)) {
        settle();
        return true;
    }
    const bool ok = answer(path, batchNamed, Operand::kGiven);
    fileDone();
    return ok;
}

// Answers the list's names in turn, each as a file of the batch; a bad
// entry's line waits for every file before it.
static bool answerList(char** argv) {
    const bool listOnStdin = strcmp(files0From, "-") == 0;
    nameInput(files0From);
    char shownList[sizeof inputName];
    memcpy(shownList, inputName, sizeof inputName);
    if (listOnStdin) stdinAsBytes();
    std::FILE* const list = listOnStdin ? stdin : std::fopen(files0From, "rb");
    if (list == nullptr) {
        const int error = errno; // before the files ahead of it are printed
        settle();
        report(shownList, "cannot open: %s (the list of names of --files0-from)", strerror(error));
        return false;
    }
    bool ok = true;
    for (long long entry = 1;; ++entry) {
        size_t length = 0;
        int c;
        while ((c = nextListByte(list)) != EOF && c != 0)
            if (length <= kListName) listName[length++] = static_cast<char>(c);
        if (c == EOF && length == 0) break;
        listName[std::min(length, kListName)] = 0;
        char where[sizeof shownList + 24];
        snprintf(where, sizeof where, "%s:%lld", shownList, entry);
        const char* mistake = nullptr;
        if (length == 0)
            mistake = "an empty file name";
        else if (length > kListName)
            mistake = "a file name longer than 16384 bytes";
        else if (listOnStdin && strcmp(listName, "-") == 0)
            mistake = "'-' names standard input, which holds this list";
        else
            mistake = listMistake(length);
        if (mistake == nullptr) {
            ok = answerName(listName, 0, argv) && ok;
        } else {
            settle();
            report(where, "%s", mistake);
            ok = false;
        }
        if (c == EOF) break;
    }
    if (std::ferror(list)) {
        const int error = errno;
        settle();
        report(shownList, "cannot read: %s", strerror(error));
        ok = false;
    }
    if (!listOnStdin) std::fclose(list);
    return ok;
}

// SQDIST_NO_MAIN leaves main out, for a test or fuzz program that includes
// this file and calls answer itself, after setUp.
#ifndef SQDIST_NO_MAIN
int main(int argc, char** argv) {
    const int files = takeArguments(argc, argv);
    setUp();
    batchNamed =
        names == Names::kAlways || (names == Names::kAuto && (files > 1 || files0From != nullptr));
    if (jobs == 0) jobs = usableCpus();
    if (progress) {
        startProgress(files0From != nullptr ? -1 : std::max(files, 1));
        std::atexit(endProgress);
    }
    // Registered after endProgress, so run before it: the workers stop first.
    if (jobs > 1) std::atexit(stopWorkers);
    bool failed = false;
    if (files == 0 && files0From == nullptr) {
        failed = !answer(kInput, batchNamed, Operand::kNone);
        fileDone();
        if (!failed) warnUnreadStdin();
        return failed ? 1 : 0;
    }
    for (int i = 1; i <= files; ++i) failed = !answerName(argv[i], i, argv) || failed;
    if (files0From != nullptr) failed = !answerList(argv) || failed;
    settle();
    return failed || batchFailed ? 1 : 0;
}
#endif
