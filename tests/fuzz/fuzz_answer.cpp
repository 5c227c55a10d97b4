// A libFuzzer target: every input is a file for the program's own per-file entry, answer, and
// what that call writes to fd 1 and fd 2 must be what the independent reading of the bytes
// (inputcheck) and the linear oracle say: for a valid file the answer line alone, for any other
// nothing on stdout and exactly the predicted line on stderr. Half of the inputs, by a hash of
// their bytes (so that an artifact alone runs as it ran), are read with --strict, and judged by
// the independent reading's strict verdict. Any difference, and any
// sanitizer's report, ends the run; libFuzzer keeps the input as crash-<hash>.
//
// Built by tests/fuzz/CMakeLists.txt (SQDIST_FUZZ, clang only) and run by .ci/fuzz, twice: as
// fuzz_answer, on the copies of the fast reader and the decomposition that chooseCopies picks for
// the CPU, and as fuzz_answer_baseline, kept to the baseline copies by SQDIST_NO_AVX2.
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wunused-function" // the command line's functions, unused here
#endif
#define SQDIST_NO_MAIN
#include "../../src/main.cpp"

#include <sanitizer/common_interface_defs.h>
#include <sys/mman.h>
#include <sys/resource.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "fuzz_oracle.hpp"

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

namespace harness {

// The stderr the fuzzer started with, kept apart from fd 2, which holds the program's stderr
// while it answers: our own messages and the sanitizers' reports go here.
int fuzzerErr = STDERR_FILENO;

// This target's name, from argv[0]: fuzz_answer or fuzz_answer_baseline.
std::string self = "fuzz_answer";

void say(const std::string& message) {
    const std::string line = self + ": " + message + "\n";
    for (size_t done = 0; done < line.size();) {
        const ssize_t wrote = write(fuzzerErr, line.data() + done, line.size() - done);
        if (wrote <= 0) break;
        done += static_cast<size_t>(wrote);
    }
}

[[noreturn]] void fail(const std::string& message) {
    say(message);
    abort();
}

[[noreturn]] void failed(const char* what) {
    fail(std::string(what) + ": " + strerror(errno));
}

// The input, and the two files that take the program's stdout and stderr: memory files, so
// nothing is left behind however the run ends. The program opens the input by its name,
// /proc/self/fd/N, as it opens any operand: a regular file that it can read twice.
int inputFile = -1, outFile = -1, errFile = -1;
std::string filePath;
// Where libFuzzer keeps its artifacts (-artifact_prefix), and the last kHistory inputs: input i
// in history[i % kHistory].
std::string artifactPrefix;
constexpr size_t kHistory = 16;
std::string history[kHistory];
size_t inputsRun = 0;
// The open files the process may have: libFuzzer's, the sanitizers', ours and one input file.
constexpr rlim_t kDescriptors = 256;

int memoryFile(const char* name) {
    const int f = memfd_create(name, MFD_CLOEXEC);
    if (f < 0) failed("memfd_create");
    return f;
}

void empty(int f) {
    if (ftruncate(f, 0) != 0 || lseek(f, 0, SEEK_SET) != 0) failed("ftruncate");
}

void put(int f, const uint8_t* data, size_t size) {
    empty(f);
    for (size_t done = 0; done < size;) {
        const ssize_t wrote = pwrite(f, data + done, size - done, static_cast<off_t>(done));
        if (wrote <= 0) failed("pwrite");
        done += static_cast<size_t>(wrote);
    }
}

std::string contents(int f) {
    struct stat st {};
    if (fstat(f, &st) != 0) failed("fstat");
    std::string s(static_cast<size_t>(st.st_size), '\0');
    for (size_t done = 0; done < s.size();) {
        const ssize_t got = pread(f, s.data() + done, s.size() - done, static_cast<off_t>(done));
        if (got <= 0) failed("pread");
        done += static_cast<size_t>(got);
    }
    return s;
}

struct Outcome {
    bool answered = false; // what answer returned
    std::string out, err;
    bool operator==(const Outcome&) const = default;
};

// Bytes as C would write them, cut after 300.
std::string shown(const std::string& s) {
    static const char hex[] = "0123456789abcdef";
    std::string o = "\"";
    for (size_t i = 0; i < s.size() && i < 300; ++i) {
        const auto c = static_cast<unsigned char>(s[i]);
        if (c == '\n')
            o += "\\n";
        else if (c == '"' || c == '\\')
            o += '\\', o += static_cast<char>(c);
        else if (c >= 0x20 && c < 0x7f)
            o += static_cast<char>(c);
        else
            o += "\\x", o += hex[c >> 4], o += hex[c & 15];
    }
    return o + (s.size() > 300 ? "\"..." : "\"");
}

std::string shown(const Outcome& o) {
    return std::string(o.answered ? "answered" : "not answered") + ", stdout " + shown(o.out) +
           ", stderr " + shown(o.err);
}

void report(const std::string& what, const Outcome& want, const Outcome& got) {
    say(what + "\n  expected: " + shown(want) + "\n  got:      " + shown(got));
}

[[noreturn]] void mismatch(const std::string& what, const Outcome& want, const Outcome& got) {
    report(what, want, got);
    abort();
}

// One call of answer, fd 1 and fd 2 pointed at the capture files for its length and then put
// back as they were. The program writes stdout with write() and stderr through the unbuffered
// stderr stream, so nothing of the call is still buffered when it returns.
Outcome run() {
    empty(outFile), empty(errFile);
    const int keptOut = dup(STDOUT_FILENO), keptErr = dup(STDERR_FILENO);
    if (keptOut < 0 || keptErr < 0) failed("dup");
    if (dup2(outFile, STDOUT_FILENO) < 0 || dup2(errFile, STDERR_FILENO) < 0) failed("dup2");
    Outcome o;
    o.answered = answer(filePath.c_str(), false, Operand::kGiven);
    if (dup2(keptOut, STDOUT_FILENO) < 0 || dup2(keptErr, STDERR_FILENO) < 0) failed("dup2 back");
    close(keptOut), close(keptErr);
    o.out = contents(outFile), o.err = contents(errFile);
    return o;
}

// What the program must do with the file, read strictly or not. The independent reading names
// the file ".2.in", as a run without an operand does; the program names it by the path it was
// given.
Outcome expected(const std::string& bytes, bool strictly) {
    const fuzzoracle::Prediction p = fuzzoracle::predict(bytes, strictly);
    if (!p.refused.empty())
        fail("the oracle refuses a file that inputcheck reads as valid: " + p.refused);
    Outcome o;
    o.answered = p.valid;
    if (p.valid) {
        o.out = p.line + "\n";
        return o;
    }
    static const std::string name = "sqdist: .2.in";
    if (p.line.compare(0, name.size(), name) != 0)
        fail("inputcheck's message does not name .2.in: " + shown(p.line));
    o.err = "sqdist: " + filePath + p.line.substr(name.size()) + "\n";
    return o;
}

void initialize(int argc, char** argv) {
    if (argc > 0 && argv[0] != nullptr) {
        const char* slash = strrchr(argv[0], '/');
        self = slash != nullptr ? slash + 1 : argv[0];
    }
    static constexpr char kFlag[] = "-artifact_prefix=";
    for (int i = 1; i < argc; ++i)
        if (strncmp(argv[i], kFlag, sizeof kFlag - 1) == 0)
            artifactPrefix = argv[i] + sizeof kFlag - 1;
    // libFuzzer's -close_fd_mask=2 sends fd 2 to /dev/null only after this; the copy made here
    // stays the terminal.
    fuzzerErr = fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 3);
    if (fuzzerErr < 0) {
        fuzzerErr = STDERR_FILENO;
        failed("dup of stderr");
    }
    __sanitizer_set_report_fd(reinterpret_cast<void*>(static_cast<intptr_t>(fuzzerErr)));
    inputFile = memoryFile("sqdist-input");
    outFile = memoryFile("sqdist-stdout");
    errFile = memoryFile("sqdist-stderr");
    filePath = "/proc/self/fd/" + std::to_string(inputFile);
    const int probe = open(filePath.c_str(), O_RDONLY | O_CLOEXEC);
    if (probe < 0) failed(filePath.c_str());
    close(probe);
    // A descriptor that the program leaves open on some path, one a file, shows within a few
    // hundred files, not only once the usual limit of thousands runs out.
    rlimit files{};
    if (getrlimit(RLIMIT_NOFILE, &files) == 0 && files.rlim_cur > kDescriptors) {
        files.rlim_cur = kDescriptors;
        if (setrlimit(RLIMIT_NOFILE, &files) != 0) failed("setrlimit");
    }
    setUp();
}

// Nothing may carry over from one file to the next. The check of every input against the
// oracle, which reads that input alone, catches whatever the files before it left behind that
// changes an outcome (state that changes none is no fault a user could see), and libFuzzer runs
// most inputs right after the one they are a mutation of, a file much like them. The second run of
// each input is the input after itself: what it left behind lies on the very ids, table entries and
// buffer positions that it uses, which makes it the file most likely to be misled by that, and the
// two runs must give the same bytes. A leaked descriptor shows too: the open fails once they run
// out, which initialize brings down to kDescriptors. What this cannot see is a leftover that only
// one particular later file trips over, until libFuzzer happens to run that pair.
//
// A fault that only a file before brings out does not show when libFuzzer's artifact is run
// alone, so on a difference the last kHistory inputs are saved beside the artifacts too, in a
// directory of files 00 (the oldest) to 15, to be run first; a leftover of a file further back
// shows no more than that.
void saveHistory(const std::string& bytes) {
    const std::string dir = artifactPrefix + "before-" + std::to_string(bytes.size()) + "-" +
                            std::to_string(std::hash<std::string>{}(bytes));
    if (mkdir(dir.c_str(), 0755) != 0 && errno != EEXIST) failed(dir.c_str());
    const size_t kept = std::min(inputsRun, kHistory), oldest = inputsRun - kept;
    for (size_t i = 0; i < kept; ++i) {
        const std::string& file = history[(oldest + i) % kHistory];
        const std::string path = dir + "/" + (i < 10 ? "0" : "") + std::to_string(i);
        const int f = open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (f < 0) failed(path.c_str());
        put(f, reinterpret_cast<const uint8_t*>(file.data()), file.size());
        close(f);
    }
    fail("the inputs before this one are in " + dir + "; when the artifact alone runs clean, " +
         self + " " + dir + "/* ARTIFACT runs them and it in turn");
}

void testOne(const uint8_t* data, size_t size) {
    const std::string bytes(reinterpret_cast<const char*>(data), size);
    put(inputFile, data, size);
    strict = std::hash<std::string>{}(bytes) % 2 == 1; // the program's --strict
    const Outcome want = expected(bytes, strict);
    const Outcome first = run();
    if (!(first == want)) {
        report("the program and the independent reading differ", want, first);
        saveHistory(bytes);
    }
    const Outcome again = run();
    if (!(again == first))
        mismatch("the same file answered again gives another outcome", first, again);
    history[inputsRun++ % kHistory] = bytes;
}

// The values at the format's limits, from the program's own constants where it has them.
const std::vector<std::string>& limitValues() {
    static const std::vector<std::string> values = {
        // ids: the ends of the range, one past them, node 1
        "0", "-1", std::to_string(kMaxId), std::to_string(kMaxId + 1), "1",
        // the smallest tree with an edge, zero with a sign, a sign on a count
        "2", "-0", "+1",
        // the ends of 32 and 64 bits and one past each
        std::to_string(INT32_MAX), std::to_string(int64_t{INT32_MAX} + 1),
        std::to_string(INT32_MIN), std::to_string(int64_t{INT32_MIN} - 1),
        std::to_string(INT64_MAX), std::to_string(u64{INT64_MAX} + 1), std::to_string(INT64_MIN),
        "-" + std::to_string(u64{INT64_MAX} + 2)};
    return values;
}
constexpr const char* kGaps[] = {" ", "\t", "\n", "\r\n", "\v", "\f", "\r", "\n\n"};

std::string pick(const std::vector<std::string>& from, std::minstd_rand& rng) {
    return from[rng() % from.size()];
}

std::string respelled(const std::string& token, std::minstd_rand& rng) {
    const size_t sign = !token.empty() && (token[0] == '+' || token[0] == '-') ? 1 : 0;
    std::string head = token.substr(0, sign), digits = token.substr(sign);
    switch (rng() % 3) {
    case 0:
        return head + std::string(1 + rng() % 3, '0') + digits;
    case 1:
        return sign ? digits : "+" + digits;
    default: {
        // as long as the longest token the fast reader takes, or one byte longer
        const size_t to = kMaxToken + rng() % 2;
        return head + std::string(to > token.size() ? to - token.size() : 0, '0') + digits;
    }
    }
}

std::string neighbour(const std::string& token, std::minstd_rand& rng) {
    errno = 0;
    char* end = nullptr;
    const long long v = std::strtoll(token.c_str(), &end, 10);
    if (errno != 0 || end == token.c_str() || *end != 0) return pick(limitValues(), rng);
    const long long step = static_cast<long long>(rng() % 3) + 1;
    const bool up = rng() % 2 == 0;
    if (up ? v > LLONG_MAX - step : v < LLONG_MIN + step) return std::to_string(v);
    return std::to_string(up ? v + step : v - step);
}

// Mutations of the format's tokens. libFuzzer's own work on bytes, and nearly every one of them
// breaks a valid file: in a session of those alone one run in twenty was of a file the program
// answers, and faults that give a wrong answer for some values only (an even modulus, a modulus
// of -1), where no branch tells the values apart, went unseen for 120 s. So a quarter of the
// mutations here are libFuzzer's, and the others change one token or one gap and leave the rest
// of the file as it is: a valid file mostly stays valid, with an id, a count or the modulus at
// another value. A quarter of those take one of the four tokens of the header, which steer the
// whole file. With these, each of the two faults was found within 90 s, most often in a few.
size_t mutate(uint8_t* data, size_t size, size_t maxSize, unsigned seed) {
    std::minstd_rand rng(seed);
    if (rng() % 4 == 0) return LLVMFuzzerMutate(data, size, maxSize);
    std::vector<std::pair<size_t, size_t>> tokens; // [first, end) of each
    for (size_t i = 0; i < size;) {
        size_t j = i;
        while (j < size && !isSpace(data[j])) ++j;
        if (j > i) tokens.emplace_back(i, j);
        i = j + 1;
    }
    if (tokens.empty()) return LLVMFuzzerMutate(data, size, maxSize);
    constexpr size_t kHeader = 4; // n m k mod
    const size_t at =
        rng() % 4 == 0 ? rng() % std::min(kHeader, tokens.size()) : rng() % tokens.size();
    auto [first, end] = tokens[at];
    const std::string token(data + first, data + end);
    std::string by;
    switch (rng() % 5) {
    case 0:
        by = pick(limitValues(), rng);
        break;
    case 1:
        by = neighbour(token, rng);
        break;
    case 2: {
        auto [f, e] = tokens[rng() % tokens.size()];
        by.assign(data + f, data + e);
        break;
    }
    case 3:
        by = respelled(token, rng);
        break;
    default: // the gap after the token instead
        first = end;
        while (end < size && isSpace(data[end])) ++end;
        by = kGaps[rng() % std::size(kGaps)];
        break;
    }
    const size_t grown = size - (end - first) + by.size();
    if (grown > maxSize) return LLVMFuzzerMutate(data, size, maxSize);
    memmove(data + first + by.size(), data + end, size - end);
    memcpy(data + first, by.data(), by.size());
    return grown;
}

} // namespace harness

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv) {
    harness::initialize(*argc, *argv);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    harness::testOne(data, size);
    return 0;
}

extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize,
                                          unsigned int seed) {
    return harness::mutate(data, size, maxSize, seed);
}
