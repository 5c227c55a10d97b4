// The yardstick for sqdist's speed: it does only what any solution must do with the input,
// namely get ".2.in" into memory and turn every token into an integer, and nothing else.
// sqdist's time is divided by this program's, so it has to be as quick as a careful
// tokenizer can be; a slow yardstick would flatter sqdist.
//
// Every value is folded into a checksum that is printed, so the parsing cannot be optimized
// away. The checksum is not meant to mean anything beyond that.

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

// The bytes isspace() accepts in the C locale: ' ', '\t', '\n', '\v', '\f', '\r'.
inline bool isSpace(unsigned char c) {
    return c == ' ' || static_cast<unsigned char>(c - '\t') < 5;
}

inline bool isDigit(unsigned char c) {
    return static_cast<unsigned char>(c - '0') < 10;
}

struct Sums {
    uint64_t sum = 0;
    uint64_t count = 0;
};

// Tokenizes [p, end). Requires *end to be readable and not a digit, sign or space (a NUL),
// so the inner loops need no bounds check: they stop on the sentinel like on any other byte.
// Bytes that can start no token are skipped, so garbage cannot make the loop run away.
Sums tokenize(const unsigned char* p, const unsigned char* end) {
    Sums s;
    while (p < end) {
        unsigned char c = *p;
        if (isSpace(c)) {
            ++p;
            continue;
        }
        bool negative = false;
        if (c == '-' || c == '+') {
            negative = c == '-';
            c = *++p;
        }
        if (!isDigit(c)) {
            ++p;
            continue;
        }
        // Unsigned, so an absurdly long token wraps instead of being undefined behaviour.
        uint64_t v = 0;
        do {
            v = v * 10 + (c - '0');
            c = *++p;
        } while (isDigit(c));
        s.sum += negative ? 0 - v : v;
        ++s.count;
    }
    return s;
}

// Reads the whole file into a buffer with one extra NUL byte as the sentinel.
bool readAll(int fd, size_t sizeHint, Sums& out) {
    size_t cap = sizeHint + 1, len = 0;
    auto* buf = static_cast<unsigned char*>(std::malloc(cap));
    if (!buf) return false;
    for (;;) {
        if (len + 1 == cap) {
            cap *= 2;
            auto* grown = static_cast<unsigned char*>(std::realloc(buf, cap));
            if (!grown) {
                std::free(buf);
                return false;
            }
            buf = grown;
        }
        ssize_t r = read(fd, buf + len, cap - 1 - len);
        if (r < 0) {
            std::free(buf);
            return false;
        }
        if (r == 0) break;
        len += static_cast<size_t>(r);
    }
    buf[len] = 0;
    out = tokenize(buf, buf + len);
    std::free(buf);
    return true;
}

} // namespace

int main() {
    int fd = open(".2.in", O_RDONLY);
    if (fd < 0) {
        std::perror(".2.in");
        return 1;
    }
    struct stat st {};
    if (fstat(fd, &st) != 0) {
        std::perror("fstat");
        return 1;
    }
    size_t size = static_cast<size_t>(st.st_size);
    long page = sysconf(_SC_PAGESIZE);

    Sums s;
    bool done = false;
    // A mapping is zero-filled from the end of the file to the end of its last page, and that
    // zero is the sentinel. When the file fills its last page exactly there is no such byte,
    // so that case (and an empty file, which cannot be mapped) goes through read().
    if (size > 0 && page > 0 && size % static_cast<size_t>(page) != 0) {
        void* m = mmap(nullptr, size, PROT_READ, MAP_PRIVATE | MAP_POPULATE, fd, 0);
        if (m != MAP_FAILED) {
            auto* p = static_cast<const unsigned char*>(m);
            s = tokenize(p, p + size);
            done = true;
            munmap(m, size);
        }
    }
    if (!done && !readAll(fd, size, s)) {
        std::perror("read .2.in");
        return 1;
    }
    close(fd);
    std::printf("%llu %llu\n", static_cast<unsigned long long>(s.sum),
                static_cast<unsigned long long>(s.count));
    return 0;
}
