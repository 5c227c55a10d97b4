// The yardstick for sqdist's speed: the fastest pass over ".2.in" that can be written here
// which does only what any solution must do with the input, namely get every token into a
// register as an integer, and nothing else. sqdist's time is divided by this program's.
//
// It maps the file, finds the token starts of each 64-byte block from AVX2 whitespace masks
// (SSE2 where the CPU has no AVX2), converts each token of up to eight digits from one 8-byte
// load, and folds every value into a checksum that it prints, so that no step can be optimized
// away. The checksum means nothing beyond that. Tokens of more than eight digits, which
// sqdist's inputs hardly have, are converted digit by digit.
//
// The vector paths are x86-64's; elsewhere the masks are built a byte at a time, so that the
// benchmark builds on any Linux, though it is the x86-64 figure that the ratio is about.

#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#if defined(__x86_64__)
#include <immintrin.h>
#endif
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

constexpr size_t kBlock = 64;
constexpr uint64_t kEachByte = 0x0101010101010101;

// Whitespace bits of the 64 bytes at p: ' ' or '\t'..'\r'.
#if defined(__x86_64__)
__attribute__((target("avx2"))) uint64_t spacesAvx2(const unsigned char* p) {
    uint64_t m = 0;
    for (size_t k = 0; k < kBlock; k += 32) {
        const __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + k));
        const __m256i x = _mm256_sub_epi8(v, _mm256_set1_epi8('\t'));
        const __m256i ctl = _mm256_cmpeq_epi8(_mm256_min_epu8(x, _mm256_set1_epi8(4)), x);
        const __m256i sp = _mm256_or_si256(ctl, _mm256_cmpeq_epi8(v, _mm256_set1_epi8(' ')));
        m |= static_cast<uint64_t>(static_cast<uint32_t>(_mm256_movemask_epi8(sp))) << k;
    }
    return m;
}

uint64_t spacesSse2(const unsigned char* p) {
    uint64_t m = 0;
    for (size_t k = 0; k < kBlock; k += 16) {
        const __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + k));
        const __m128i x = _mm_sub_epi8(v, _mm_set1_epi8('\t'));
        const __m128i ctl = _mm_cmpeq_epi8(_mm_min_epu8(x, _mm_set1_epi8(4)), x);
        const __m128i sp = _mm_or_si128(ctl, _mm_cmpeq_epi8(v, _mm_set1_epi8(' ')));
        m |= static_cast<uint64_t>(static_cast<uint32_t>(_mm_movemask_epi8(sp))) << k;
    }
    return m;
}
#else
uint64_t spacesBytewise(const unsigned char* p) {
    uint64_t m = 0;
    for (size_t k = 0; k < kBlock; ++k)
        m |= static_cast<uint64_t>(p[k] == ' ' || static_cast<unsigned char>(p[k] - '\t') < 5) << k;
    return m;
}
#endif

// The token at t, which is not whitespace: an optional sign, then digits.
inline uint64_t token(const unsigned char* t) {
    const bool neg = *t == '-';
    t += *t == '-' || *t == '+';
    uint64_t bytes;
    std::memcpy(&bytes, t, sizeof bytes);
    const uint64_t x = bytes ^ (kEachByte * '0');
    const uint64_t nonDigit =
        (((x & (kEachByte * 0x7f)) + kEachByte * 0x76) | x) & (kEachByte * 0x80);
    uint64_t v;
    if (std::endian::native == std::endian::little && nonDigit != 0) {
        const int count = __builtin_ctzll(nonDigit) / 8;
        if (count == 0) return 0;
        v = x << (64 - 8 * count);
        v = ((v * 2561) >> 8) & 0x00ff00ff00ff00ff;
        v = ((v * 6553601) >> 16) & 0x0000ffff0000ffff;
        v = (v * 42949672960001) >> 32;
    } else {
        v = 0;
        for (unsigned d; (d = static_cast<unsigned>(*t) - '0') <= 9; ++t) v = v * 10 + d;
    }
    return neg ? 0 - v : v;
}

template <uint64_t (*Spaces)(const unsigned char*)>
uint64_t scan(const unsigned char* p, size_t size) {
    uint64_t sum = 0;
    bool after = true; // the byte before the block is whitespace
    for (size_t at = 0; at < size; at += kBlock) {
        uint64_t spaces = Spaces(p + at);
        if (size - at < kBlock) spaces |= ~uint64_t{0} << (size - at);
        uint64_t starts = ~spaces & ((spaces << 1) | (after ? 1 : 0));
        after = spaces >> 63;
        for (; starts != 0; starts &= starts - 1) sum += token(p + at + __builtin_ctzll(starts));
    }
    return sum;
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
    // The loads run up to a block and eight bytes past the last token, so the mapping has a
    // page of slack: it is mapped anonymous first and the file over it.
    const size_t page = static_cast<size_t>(sysconf(_SC_PAGESIZE));
    const size_t span = (size + kBlock + 8 + page - 1) / page * page + page;
    void* area = mmap(nullptr, span, PROT_READ, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (area == MAP_FAILED ||
        (size > 0 && mmap(area, size, PROT_READ, MAP_PRIVATE | MAP_FIXED | MAP_POPULATE, fd, 0) ==
                         MAP_FAILED)) {
        std::perror("mmap .2.in");
        return 1;
    }
    const auto* p = static_cast<const unsigned char*>(area);
#if defined(__x86_64__)
    const uint64_t sum =
        __builtin_cpu_supports("avx2") ? scan<spacesAvx2>(p, size) : scan<spacesSse2>(p, size);
#else
    const uint64_t sum = scan<spacesBytewise>(p, size);
#endif
    std::printf("%llu\n", static_cast<unsigned long long>(sum));
    return 0;
}
