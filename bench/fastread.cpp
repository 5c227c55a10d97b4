// The yardstick for sqdist's speed: the fastest pass over ".2.in" that can be written here
// which does only what any solution must do with the input, namely get every token into a
// register as an integer, and nothing else. sqdist's time is divided by this program's.
//
// It maps the file and scans it in 64-byte blocks. A byte counts as whitespace when it is below
// 0x21 as a signed char: one compare per byte finds every space, tab, line feed, vertical tab,
// form feed and carriage return (and, harmlessly, control and non-ASCII bytes, such as a UTF-8
// byte order mark). The token starts of a block come from that mask. A block of nothing but
// digits and whitespace, which is nearly every block, takes the plain path: each token is
// converted from one 8-byte load, its end found from bit 4 (0x10), which every digit has and no
// whitespace character has. So does a block that has '+' signs besides, each taken as a
// separator. Any other block (a '-', a letter) takes the general path, which reads an optional
// sign and the digits after it. Both fold every value into a checksum that is printed, so that
// no step can be optimized away; for a file of integers separated by whitespace it is their sum
// modulo 2^64, and beyond that it means nothing. Tokens of more than eight digits (leading
// zeros, a 19-digit modulus) go on eight digits per load.
//
// On x86-64 the whole scan is compiled twice, for AVX2 (with BMI1 and BMI2, which every AVX2
// CPU has) and for baseline SSE2, and the copy the CPU can run is chosen once, before the scan;
// SQDIST_NO_AVX2 (the build that keeps sqdist off AVX2) keeps this program off it as well. The
// AVX2 copy converts the plain tokens eight at a time in vector registers, which takes about
// half the instructions per token that converting them one by one does.
// Elsewhere the block masks are built a byte at a time, and on a machine that is not
// little-endian the tokens are converted a byte at a time, so that the benchmark builds and runs
// on any Linux, though it is the x86-64 figure that the ratio is about. Every path gives the
// same checksum for the same file: the byte-at-a-time rules are the vector ones bit for bit.
//
// Every fixed cost counts too, since a small file takes well under a millisecond: the file is
// mapped with one call where it can be, the CPU's features are read from what the C library
// found at start-up rather than asked of the CPU again, and the line is written without stdio.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

// SQDIST_PORTABLE (the build of sqdist from its standard fallbacks alone) forces this program's
// fallbacks too.
#if defined(__SSE2__) && !defined(SQDIST_PORTABLE)
#include <emmintrin.h>
#define FASTREAD_SSE2 1
#endif
#if defined(__x86_64__) && defined(__GNUC__) && !defined(SQDIST_NO_AVX2) &&                        \
    !defined(SQDIST_PORTABLE)
#include <immintrin.h>
#define FASTREAD_AVX2 1
#define FASTREAD_AVX2_TARGET __attribute__((target("avx2,bmi,bmi2")))
// glibc's own record of the CPU's features (2.33 and later), filled in before main anyway. The
// compiler's __builtin_cpu_supports asks the CPU again, with several cpuid instructions, and in
// a virtual machine each one traps to the hypervisor (some 10 us apiece here): that was a
// measured 5% or more of this program's time on a small file, which would flatter sqdist's
// ratio.
// clang cannot read that header as C++ (it uses C's _Bool), so clang asks the CPU.
#if __has_include(<sys/platform/x86.h>) && !defined(__clang__)
#include <sys/platform/x86.h>
#define FASTREAD_HAS_AVX2()                                                                        \
    (CPU_FEATURE_ACTIVE(AVX2) && CPU_FEATURE_ACTIVE(BMI1) && CPU_FEATURE_ACTIVE(BMI2))
#else
#define FASTREAD_HAS_AVX2()                                                                        \
    (__builtin_cpu_supports("avx2") && __builtin_cpu_supports("bmi") &&                            \
     __builtin_cpu_supports("bmi2"))
#endif
#endif

// The scan of each path is one function with everything inlined into it: a call per block or
// per token would cost as much as the work it does.
#if defined(__GNUC__) && !defined(SQDIST_PORTABLE)
#define FASTREAD_INLINE inline __attribute__((always_inline))
#else
#define FASTREAD_INLINE inline
#endif

namespace {

constexpr size_t kBlock = 64;
static_assert(kBlock == 64, "a block's masks are one uint64_t, and the SSE2 masks four loads");
// The mapping runs this far past the end of the file, in zero bytes (whitespace): the last
// block is loaded whole, and a token that ends the file is loaded up to 8 bytes past its end.
constexpr size_t kSlack = kBlock + 8;

constexpr uint64_t kEachByte = 0x0101010101010101;
constexpr uint64_t kLowNibbles = kEachByte * 0x0f;
constexpr uint64_t kBit4s = kEachByte * 0x10;
constexpr uint64_t kTopBits = kEachByte * 0x80;
constexpr uint64_t kAsciiZeros = kEachByte * '0';

constexpr bool kSwar = std::endian::native == std::endian::little;

FASTREAD_INLINE uint64_t load8(const unsigned char* p) {
    uint64_t v;
    std::memcpy(&v, p, sizeof v);
    return v;
}

// `v`, which the optimizer cannot see through. GCC's generic tuning turns a multiplication by
// 2561 into three shifts and adds, two instructions more than the multiplication, and that cost
// a measured 5% of a full-size run when every token went through eightDigits; as an unknown
// value the multiplier stays in a register, and the multiplication stays one instruction. The
// empty statement is hoisted out of every loop.
FASTREAD_INLINE uint64_t opaque(uint64_t v) {
#if defined(__x86_64__) && defined(__GNUC__) && !defined(SQDIST_PORTABLE)
    __asm__("" : "+r"(v));
#endif
    return v;
}

// The number spelled by eight digit values, one per byte, the first in the lowest byte (as a
// little-endian load puts it); leading zero bytes stand for leading zeros. Each step merges
// neighbouring groups: pairs, then fours, then the eight. A byte may hold up to 15 (a nibble):
// no step overflows its lane even then, so the result is the same as the digit-by-digit sum.
FASTREAD_INLINE uint64_t eightDigits(uint64_t v) {
    v = ((v * opaque(1 + (10 << 8))) >> 8) & 0x00ff00ff00ff00ff;
    v = ((v * (1 + (100 << 16))) >> 16) & 0x0000ffff0000ffff;
    return (v * (1 + (uint64_t{10000} << 32))) >> 32;
}

// The values of the first `count` bytes of `v` (0..8), moved to the top bytes, the rest
// dropped. The shift is split so that a count of 0 is no shift by 64.
FASTREAD_INLINE uint64_t firstBytes(uint64_t v, unsigned count) {
    return (v << (63 - 8 * count)) << 1;
}

constexpr uint64_t kPow10[9] = {1, 10, 100, 1000, 10000, 100000, 1000000, 10000000, 100000000};

// A digit-run rule: which bytes of an 8-byte load end the run (the top bit or bit 4 of each
// such byte set, and no other bits), and the digit value each byte stands for.
struct Plain {
    // In a plain block (digits, whitespace and '+' alone), bit 4 tells the digits from the
    // rest. Such a token starts with a digit, so its first load holds at least one.
    static constexpr bool kFirstIsDigit = true;
    static uint64_t stops(uint64_t bytes) { return ~bytes & kBit4s; }
    static uint64_t values(uint64_t bytes) { return bytes & kLowNibbles; }
    static bool digit(unsigned char c) { return (c & 0x10) != 0; }
    static unsigned value(unsigned char c) { return c & 0x0f; }
};
struct General {
    static constexpr bool kFirstIsDigit = false;
    // Anything but '0'..'9': after the xor a digit is 0..9, and 9 + 0x76 is the largest sum
    // without the top bit; the mask keeps each byte's sum from carrying into the next.
    static uint64_t stops(uint64_t bytes) {
        const uint64_t x = bytes ^ kAsciiZeros;
        return (((x & (kEachByte * 0x7f)) + kEachByte * 0x76) | x) & kTopBits;
    }
    static uint64_t values(uint64_t bytes) { return bytes ^ kAsciiZeros; }
    static bool digit(unsigned char c) { return static_cast<unsigned char>(c - '0') <= 9; }
    static unsigned value(unsigned char c) { return static_cast<unsigned>(c - '0'); }
};

// The value of the run of digits at t, modulo 2^64: eight digits per load, as many loads as the
// run needs. The run ends at a whitespace byte at the latest, and the mapping ends in them.
template <class Rule> FASTREAD_INLINE uint64_t digitRun(const unsigned char* t) {
    if constexpr (kSwar) {
        uint64_t bytes = load8(t);
        uint64_t stops = Rule::stops(bytes);
        if (stops != 0) [[likely]] { // the whole run is in this load
            const unsigned stop = static_cast<unsigned>(std::countr_zero(stops));
            if constexpr (Rule::kFirstIsDigit) // one shift: the lowest stop bit is bit 4 of byte
                return eightDigits((Rule::values(bytes) << (68 - stop))); // 1..7, not 0
            return eightDigits(firstBytes(Rule::values(bytes), stop / 8));
        }
        uint64_t v = eightDigits(Rule::values(bytes));
        for (;;) {
            t += 8;
            bytes = load8(t);
            stops = Rule::stops(bytes);
            if (stops == 0) {
                v = v * kPow10[8] + eightDigits(Rule::values(bytes));
                continue;
            }
            const unsigned count = static_cast<unsigned>(std::countr_zero(stops)) / 8;
            return v * kPow10[count] + eightDigits(firstBytes(Rule::values(bytes), count));
        }
    } else {
        uint64_t v = 0;
        for (; Rule::digit(*t); ++t) v = v * 10 + Rule::value(*t);
        return v;
    }
}

// A token of the general path: an optional sign, then the digits after it.
FASTREAD_INLINE uint64_t signedToken(const unsigned char* t) {
    const bool negative = *t == '-';
    t += negative || *t == '+';
    const uint64_t v = digitRun<General>(t);
    return negative ? 0 - v : v;
}

// The separators of a block (a bit per byte) and whether it takes the plain path. A block of
// digits and whitespace alone does, and so does one with '+' signs among them besides, with
// each '+' counted as a separator: it ends the token before it (in a valid file there is none)
// and starts the one after it, so a signed number is read as its digits, at the plain path's
// speed. Any other block (a '-', a letter) takes the general path, with whitespace alone as
// separators.
struct Block {
    uint64_t separators;
    bool plain;
};

// What the scan carries from block to block.
struct Scan {
    uint64_t sum = 0;
    uint64_t separatorBefore = 1; // the byte before the block separates (or the file starts)

    FASTREAD_INLINE void add(const unsigned char* p, Block b) {
        uint64_t starts = ~b.separators & ((b.separators << 1) | separatorBefore);
        separatorBefore = b.separators >> 63;
        if (b.plain) [[likely]] {
            for (; starts != 0; starts &= starts - 1)
                sum += digitRun<Plain>(p + std::countr_zero(starts));
        } else {
            for (; starts != 0; starts &= starts - 1)
                sum += signedToken(p + std::countr_zero(starts));
        }
    }
};

// The byte-at-a-time masks, the same as the vector ones bit for bit.
FASTREAD_INLINE bool isSpace(unsigned char c) {
    return c < 0x21 || c >= 0x80;
}

Block bytewiseBlock(const unsigned char* p) {
    uint64_t spaces = 0, pluses = 0;
    bool digitsAndSpaces = true, plusesBesides = true;
    for (size_t k = 0; k < kBlock; ++k) {
        const bool space = isSpace(p[k]), plus = p[k] == '+';
        spaces |= static_cast<uint64_t>(space) << k;
        pluses |= static_cast<uint64_t>(plus) << k;
        digitsAndSpaces = digitsAndSpaces && (space || General::digit(p[k]));
        plusesBesides = plusesBesides && (space || plus || General::digit(p[k]));
    }
    if (digitsAndSpaces) return {spaces, true};
    if (plusesBesides) return {spaces | pluses, true};
    return {spaces, false};
}

[[maybe_unused]] uint64_t scanBytewise(const unsigned char* p, size_t size) {
    Scan s;
    for (size_t at = 0; at < size; at += kBlock) s.add(p + at, bytewiseBlock(p + at));
    return s.sum;
}

#if defined(FASTREAD_SSE2)
FASTREAD_INLINE Block sse2Block(const unsigned char* p) {
    const __m128i below = _mm_set1_epi8(0x21), beforeZero = _mm_set1_epi8('0' - 1),
                  afterNine = _mm_set1_epi8('9' + 1);
    __m128i v[kBlock / 16], ok[kBlock / 16]; // ok: whitespace or a digit
    uint64_t spaces = 0;
    for (size_t k = 0; k < kBlock / 16; ++k) {
        v[k] = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * k));
        const __m128i space = _mm_cmpgt_epi8(below, v[k]);
        const __m128i digit =
            _mm_and_si128(_mm_cmpgt_epi8(v[k], beforeZero), _mm_cmpgt_epi8(afterNine, v[k]));
        ok[k] = _mm_or_si128(space, digit);
        spaces |= uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(space))} << 16 * k;
    }
    const __m128i all = _mm_and_si128(_mm_and_si128(ok[0], ok[1]), _mm_and_si128(ok[2], ok[3]));
    if (_mm_movemask_epi8(all) == 0xffff) [[likely]]
        return {spaces, true};
    uint64_t pluses = 0;
    __m128i allOrPlus = _mm_set1_epi8(-1);
    for (size_t k = 0; k < kBlock / 16; ++k) {
        const __m128i plus = _mm_cmpeq_epi8(v[k], _mm_set1_epi8('+'));
        allOrPlus = _mm_and_si128(allOrPlus, _mm_or_si128(ok[k], plus));
        pluses |= uint64_t{static_cast<uint32_t>(_mm_movemask_epi8(plus))} << 16 * k;
    }
    return _mm_movemask_epi8(allOrPlus) == 0xffff ? Block{spaces | pluses, true}
                                                  : Block{spaces, false};
}

uint64_t scanSse2(const unsigned char* p, size_t size) {
    Scan s;
    for (size_t at = 0; at < size; at += kBlock) s.add(p + at, sse2Block(p + at));
    return s.sum;
}
#endif

#if defined(FASTREAD_AVX2)
FASTREAD_AVX2_TARGET FASTREAD_INLINE Block avx2Block(const unsigned char* p) {
    const __m256i below = _mm256_set1_epi8(0x21), beforeZero = _mm256_set1_epi8('0' - 1),
                  afterNine = _mm256_set1_epi8('9' + 1);
    const __m256i lo = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p));
    const __m256i hi = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + 32));
    const __m256i spaceLo = _mm256_cmpgt_epi8(below, lo), spaceHi = _mm256_cmpgt_epi8(below, hi);
    const __m256i digitLo =
        _mm256_and_si256(_mm256_cmpgt_epi8(lo, beforeZero), _mm256_cmpgt_epi8(afterNine, lo));
    const __m256i digitHi =
        _mm256_and_si256(_mm256_cmpgt_epi8(hi, beforeZero), _mm256_cmpgt_epi8(afterNine, hi));
    const __m256i okLo = _mm256_or_si256(spaceLo, digitLo),
                  okHi = _mm256_or_si256(spaceHi, digitHi);
    const uint64_t spaces = static_cast<uint32_t>(_mm256_movemask_epi8(spaceLo)) |
                            uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(spaceHi))} << 32;
    if (_mm256_movemask_epi8(_mm256_and_si256(okLo, okHi)) == -1) [[likely]]
        return {spaces, true};
    const __m256i plus = _mm256_set1_epi8('+');
    const __m256i plusLo = _mm256_cmpeq_epi8(lo, plus), plusHi = _mm256_cmpeq_epi8(hi, plus);
    const uint64_t pluses = static_cast<uint32_t>(_mm256_movemask_epi8(plusLo)) |
                            uint64_t{static_cast<uint32_t>(_mm256_movemask_epi8(plusHi))} << 32;
    const __m256i ok =
        _mm256_and_si256(_mm256_or_si256(okLo, plusLo), _mm256_or_si256(okHi, plusHi));
    return _mm256_movemask_epi8(ok) == -1 ? Block{spaces | pluses, true} : Block{spaces, false};
}

// The values of eight plain tokens of up to seven digits each, as four 64-bit sums: each token
// is eight ASCII bytes with its digits in the top ones and zero bytes below (the first load of
// a token, shifted), the eight side by side at any alignment. It is eightDigits for eight
// tokens at once, one instruction per step for all of them: pairs from bytes, fours from pairs,
// eights from fours. A byte's low nibble may be up to 15 here too, and no step overflows then
// either (165, 16665, 166666665 against 255, 32767 and 2^31 - 1), so the sums are eightDigits'
// to the bit.
FASTREAD_AVX2_TARGET FASTREAD_INLINE __m256i eightTokens(const uint64_t* tokens) {
    const __m256i nibbles = _mm256_set1_epi8(0x0f);
    const __m256i a =
        _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(tokens)), nibbles);
    const __m256i b =
        _mm256_and_si256(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(tokens + 4)), nibbles);
    // multipliers for the lower and the upper half of each pair, the lower one the higher digit
    const __m256i tens = _mm256_set1_epi16(10 | 1 << 8),
                  hundreds = _mm256_set1_epi32(100 | 1 << 16),
                  tenThousands = _mm256_set1_epi32(10000 | 1 << 16);
    const __m256i fourA = _mm256_madd_epi16(_mm256_maddubs_epi16(a, tens), hundreds);
    const __m256i fourB = _mm256_madd_epi16(_mm256_maddubs_epi16(b, tens), hundreds);
    // the fours fit 16 bits: packed, each token's two are neighbours again, the higher first
    const __m256i eights = _mm256_madd_epi16(_mm256_packus_epi32(fourA, fourB), tenThousands);
    const __m256i zero = _mm256_setzero_si256();
    return _mm256_add_epi64(_mm256_unpacklo_epi32(eights, zero),
                            _mm256_unpackhi_epi32(eights, zero));
}

// The scan of Scan::add, but for the plain tokens of up to seven digits, which are nearly all:
// each is shifted into place, kept, and converted eight at a time by eightTokens. The order
// the values are summed in does not change the sum.
FASTREAD_AVX2_TARGET uint64_t scanAvx2(const unsigned char* p, size_t size) {
    static_assert(kSwar, "x86-64 is little-endian");
    uint64_t sum = 0, separatorBefore = 1;
    // at most 32 tokens start in a block, and fewer than eight are left from the blocks before
    uint64_t kept[kBlock / 2 + 8];
    size_t count = 0;
    __m256i sums = _mm256_setzero_si256();
    for (size_t at = 0; at < size; at += kBlock) {
        const unsigned char* block = p + at;
        const Block b = avx2Block(block);
        uint64_t starts = ~b.separators & ((b.separators << 1) | separatorBefore);
        separatorBefore = b.separators >> 63;
        if (b.plain) [[likely]] {
            for (; starts != 0; starts &= starts - 1) {
                const unsigned char* t = block + std::countr_zero(starts);
                const uint64_t bytes = load8(t);
                const uint64_t stops = Plain::stops(bytes);
                if (stops == 0) [[unlikely]] { // eight digits or more
                    sum += digitRun<Plain>(t);
                    continue;
                }
                kept[count++] = bytes << (68 - std::countr_zero(stops)); // as in digitRun
            }
            for (; count >= 8; count -= 8)
                sums = _mm256_add_epi64(sums, eightTokens(kept + count - 8));
        } else {
            for (; starts != 0; starts &= starts - 1)
                sum += signedToken(block + std::countr_zero(starts));
        }
    }
    for (size_t i = 0; i < count; ++i) sum += eightDigits(kept[i] & kLowNibbles);
    alignas(32) uint64_t lanes[4];
    _mm256_store_si256(reinterpret_cast<__m256i*>(lanes), sums);
    return sum + lanes[0] + lanes[1] + lanes[2] + lanes[3];
}
#endif

uint64_t scan(const unsigned char* p, size_t size) {
#if defined(FASTREAD_AVX2)
    if (FASTREAD_HAS_AVX2()) return scanAvx2(p, size);
#endif
#if defined(FASTREAD_SSE2)
    return scanSse2(p, size);
#else
    return scanBytewise(p, size);
#endif
}

} // namespace

int main() {
    const int fd = open(".2.in", O_RDONLY);
    struct stat st {};
    if (fd < 0 || fstat(fd, &st) != 0) {
        std::perror(".2.in");
        return 1;
    }
    const size_t size = static_cast<size_t>(st.st_size);
    // The scan reads up to kSlack bytes past the end of the file and needs zeros there. The tail
    // of the file's last page is zero-filled; when it is too short, zero pages are reserved first
    // and the file is mapped over their start. Only then: a full-size file mapped over a
    // reservation took some 10% longer to run here than one mapped where the kernel chose.
    const unsigned char* data = nullptr;
    if (size > 0) {
        const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
        const auto roundUp = [page](size_t n) { return (n + page - 1) / page * page; };
#if defined(MAP_POPULATE)
        constexpr int kPopulate = MAP_POPULATE; // fills the page table in one go, not by faults
#else
        constexpr int kPopulate = 0;
#endif
        void* area = nullptr;
        int fixed = 0;
        if (roundUp(size) - size < kSlack) {
            area = mmap(nullptr, roundUp(size + kSlack), PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1,
                        0);
            fixed = MAP_FIXED;
        }
        if (area != MAP_FAILED)
            area = mmap(area, size, PROT_READ, MAP_PRIVATE | fixed | kPopulate, fd, 0);
        if (area == MAP_FAILED) {
            std::perror("mmap .2.in");
            return 1;
        }
        data = static_cast<const unsigned char*>(area);
    }
    uint64_t sum = scan(data, size);
    // Written with one write(2): stdio would set up a buffer and the heap for the one line.
    char line[24];
    char* at = line + sizeof line;
    *--at = '\n';
    do *--at = static_cast<char>('0' + sum % 10);
    while ((sum /= 10) != 0);
    const auto length = static_cast<ssize_t>(line + sizeof line - at);
    return write(1, at, static_cast<size_t>(length)) == length ? 0 : 1;
}
