// Benchmark harness: times sqdist against the fastest read-only pass over the same file
// (fastread.cpp) on thirteen full-size tree shapes, one small tree with ids spread over the
// range, and the full-size random tree spelled five other ways the format allows (a 19-digit
// modulus, a UTF-8 byte order mark, CRLF line ends, a '+' on every number, leading zeros).
//
// Each case is written afresh to <dir>/<shape>/.2.in from a fixed seed, and beside it, as
// <dir>/<shape>/expected, the answer of the linear oracle of tests/oracle.hpp (rerooting in
// O(n), nothing shared with sqdist's decomposition); the answer depends on the case alone, not
// on its spelling. Then, per case, the programs run a few warm-up times and after that in
// rounds: baseline and sqdist back to back, and with --yardstick a third program (a read-only
// pass from outside the project, which the baseline must be at least as fast as, or its ratios
// flatter sqdist) after them. The order rotates by one each round, so that no program always
// runs first, or on the machine the others warmed. Every run is fork + chdir + execv with
// stdout on a pipe; the wall time spans fork..wait4 on CLOCK_MONOTONIC, and the peak memory is
// wait4's ru_maxrss.
//
// The ratio column is the median of the per-round ratios sqdist/baseline, which cancels most of
// the slow drift of a noisy machine. It is not the quotient of the two median columns, which
// drift would move, so that quotient is not shown. The yardstick's columns are medians of
// per-round ratios in the same way: sqdist/yardstick and baseline/yardstick.
//
// Every round also runs /bin/true, since on this VM a process start can cost more than all of a
// full-size file's work; and with --yardstick-dir, floor.c and treefloor.c from there (the
// project's measuring sticks, kept outside it), built at run time into the build directory. A
// second table gives each program's cost above /bin/true (the median over the rounds of its time
// minus /bin/true's in the same round), the quotients of those medians, sqdist's over floor's and
// treefloor's and the baseline's over floor's, and, when valgrind is on PATH, the instructions
// that callgrind counts for sqdist and the yardsticks. A difference can be near zero, so these are
// quotients of medians, not medians of per-round quotients.
//
// After the shapes (or alone, with --shape batch) comes the batch: 1000 small random trees
// (n = 1000, ids spread over 0..100009, P and Q each either every node or a random subset, a
// 10-digit modulus of its own, seeds kBatchSeed + i), written to <dir>/batch/f0000.in ...
// f0999.in, each with the oracle's answer beside it as fNNNN.expected. Test pipelines make files
// like these by the thousand, and what they cost is mostly one process each. So the batch times,
// in rounds that alternate which comes first, one run of `sqdist f0000.in ... f0999.in` in that
// directory against 1000 runs of `sqdist fNNNN.in`, one per file, through the same fork/exec path
// and summed. Its ratio is the median of the per-round ratios singles/batch, as above. The batch
// run must print the 1000 lines "<answer> <name>" in operand order, and each single run the
// answer alone, each the oracle's. The baseline and the yardstick take no part: a read-only pass
// over one file says nothing about the cost of a process per file.
//
// Between the shapes and the batch come the pipe rows (pipe:random, pipe:deep-8,
// pipe:random-1000; --shape pipe runs them all), since generated cases are often piped straight
// into `sqdist -`. Each times, in pairs whose first side alternates, the shape's file through a
// pipe against the same file read as a file. Through the pipe, a forked writer (no exec: it
// copies the file in 128 KiB reads and writes, as `cat .2.in |` does) feeds a pipe that
// `sqdist -` reads as its stdin, the two running at once. From the file, the same writer copies
// the same bytes to /dev/null and is reaped, and then `sqdist .2.in` runs. Both sides pay for the
// writer, so their ratio (median of the per-pair ratios pipe/file) is what reading through the
// pipe costs sqdist. A side's time spans the writer's fork to the reaping of both; with --cpu
// the writer is pinned to the same CPU as sqdist, as a pipeline on a busy machine shares one.
// Every run's answer must be the oracle's; peak memory is sqdist's ru_maxrss, not the writer's.
//
// After the batch (or alone, with --shape jobs) come the jobs rows: a batch answered on N worker
// processes (-j N) against one. `full-size` names every shape's file kJobsNamings times (20 x 4 =
// 80 operands, each some megabyte), `small` is the batch's 1000 files, `stream` those and then
// `-` on a pipe that a writer child fills from random/.2.in (a stream is answered in its turn, so
// whoever answers it fills a full-size file's tables last: the MiB columns show it). Each round
// runs `sqdist -j N` for every N of kJobCounts once, the first of them rotating from round to
// round; the ratio of N is the median over the rounds of its time over -j 1's in the same round.
// Each run must print every file's "<answer> <name>" line, in operand order, the oracle's answer.
// These runs are not pinned to one CPU (--cpu pins the others): they take the harness's own
// affinity (taskset), on as many CPUs as it holds. Peak memory is wait4's ru_maxrss, which on Linux
// is the largest of sqdist's and of every worker it reaped: each process's own peak.
//
// ru_maxrss of an exec'd child also counts the anonymous memory the child inherited from this
// process at fork time (Linux folds the pre-exec high-water mark in). So the cases are
// generated in a short-lived child process, and this process stays small while it launches.

#include "oracle.hpp"
#include "treegen.hpp"

#include <algorithm>
#include <cerrno>
#include <cinttypes>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fcntl.h>
#include <iterator>
#include <random>
#include <sched.h>
#include <string>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

#ifndef SQDIST_PATH
#define SQDIST_PATH "sqdist"
#endif
#ifndef BASELINE_PATH
#define BASELINE_PATH "fastread"
#endif
#ifndef BENCH_DATA_DIR
#define BENCH_DATA_DIR "bench-data"
#endif
#ifndef YARDSTICK_BUILD
#define YARDSTICK_BUILD "yardstick"
#endif

namespace {

using treegen::Shape;

constexpr int kN = treegen::kMaxId; // 100009 nodes, the largest the format allows
constexpr long long kMod = 1000000007;

// How a case's numbers are written. The answer depends only on the case, so every spelling
// is checked against the same oracle; what changes is the reading.
enum class Spelling {
    Plain,         // as treegen writes it: one space between numbers, LF line ends
    ByteOrderMark, // a UTF-8 byte order mark first
    Crlf,          // CR LF line ends
    PlusSigns,     // a '+' before every number
    LeadingZeros,  // every number padded with zeros to at least 10 characters
};

// Tree growers for shapes that only the benchmark uses; they live here so that treegen's Shape,
// which the tests run through all of, stays as the tests know it. Edges (parent, child) on
// 0..n-1 rooted at 0, as treegen::shapeEdges gives them.
using Grower = std::vector<treegen::Edge> (*)(int n, std::mt19937_64& rng);

// Deep without a spine: every node's parent is one of the W nodes just before it.
template <int W> std::vector<treegen::Edge> windowEdges(int n, std::mt19937_64& rng) {
    std::vector<treegen::Edge> e;
    e.reserve(n > 0 ? n - 1 : 0);
    for (int v = 1; v < n; ++v)
        e.emplace_back(v - 1 - static_cast<int>(rng() % static_cast<uint64_t>(std::min(v, W))), v);
    return e;
}

// A comb: a spine of about sqrt(n) nodes from node 0, each spine node the top of a leg (a path
// hanging from it) of about sqrt(n) nodes, the legs as even as n allows.
std::vector<treegen::Edge> combEdges(int n, std::mt19937_64&) {
    std::vector<treegen::Edge> e;
    e.reserve(n > 0 ? n - 1 : 0);
    int spine = 1;
    while ((spine + 1) * (spine + 1) <= n) ++spine;
    spine = std::min(spine, n);
    for (int v = 1; v < spine; ++v) e.emplace_back(v - 1, v);
    const int legNodes = n - spine;
    int v = spine;
    for (int i = 0; i < spine; ++i) {
        const int length = legNodes / spine + (i < legNodes % spine ? 1 : 0);
        for (int k = 0; k < length; ++k, ++v) e.emplace_back(k == 0 ? i : v - 1, v);
    }
    return e;
}

struct ShapeCase {
    const char* label;
    Shape shape;     // treegen's shape of the tree, unless `grow` is set
    bool orderedIds; // ids 1..n along the growth order instead of random ids
    bool scramble;   // shuffle the edge order and flip edges
    uint64_t seed;
    int n = kN;
    Grower grow = nullptr; // grows the tree instead of treegen (`shape` is then unused)
    Spelling spelling = Spelling::Plain;
    long long mod = kMod;
    double density = 1; // below 1: P and Q each take every node with this chance, apart
};

constexpr long long kMod19 = 2305843009213693951; // 2^61 - 1, 19 digits

// Node 0 of every shape (the path's end, the star's centre, the binary root, the end of the
// caterpillar's spine and of the broom's handle, the comb's first spine node) is the one that
// gets id 1.
const ShapeCase kCases[] = {
    {"path", Shape::Path, true, false, 0x5eed0001},
    {"random", Shape::Random, false, true, 0x5eed0002},
    {"star", Shape::Star, false, true, 0x5eed0003},
    {"binary", Shape::Binary, false, true, 0x5eed0004},
    {"caterpillar", Shape::Caterpillar, false, true, 0x5eed0005},
    {"broom", Shape::Broom, false, true, 0x5eed0006},
    // The deepest tree with nothing in its ids to follow: every step along the path is a miss.
    {"path-random", Shape::Path, false, true, 0x5eed0007},
    // The caterpillar above with its ids in growth order, for comparison.
    {"caterpillar-ordered", Shape::Caterpillar, true, false, 0x5eed0008},
    // Small trees come in thousands from test pipelines: here the fixed costs show.
    {"random-1000", Shape::Random, false, true, 0x5eed0009, 1000},
    // Deep without a spine: each node hangs from one of the three before it.
    {"deep-random", Shape::DeepRandom, false, true, 0x5eed000a},
    // Three legs of a third of the nodes each, entered at the centre.
    {"spider", Shape::Spider, false, true, 0x5eed000b},
    // The same with a window of two (nearly a path, with short side branches) and of eight.
    {"deep-2", Shape::Random, false, true, 0x5eed000c, kN, windowEdges<2>},
    {"deep-8", Shape::Random, false, true, 0x5eed000d, kN, windowEdges<8>},
    // Some 316 legs of some 316 nodes on a spine of 316: deep, and branched at every level.
    {"comb", Shape::Random, false, true, 0x5eed000e, kN, combEdges},
    // The random tree above, each time spelled another way that the format allows.
    {"mod-19-digits", Shape::Random, false, true, 0x5eed0002, kN, nullptr, Spelling::Plain, kMod19},
    {"bom", Shape::Random, false, true, 0x5eed0002, kN, nullptr, Spelling::ByteOrderMark},
    {"crlf", Shape::Random, false, true, 0x5eed0002, kN, nullptr, Spelling::Crlf},
    {"plus-signs", Shape::Random, false, true, 0x5eed0002, kN, nullptr, Spelling::PlusSigns},
    {"leading-zeros", Shape::Random, false, true, 0x5eed0002, kN, nullptr, Spelling::LeadingZeros},
    // A random tree of its own with sparse sets: P and Q each hold some 1% of the nodes.
    {"sparse-1pct", Shape::Random, false, true, 0x5eed000f, kN, nullptr, Spelling::Plain, kMod,
     0.01},
};

// The pipe rows: a shape's file as `cat .2.in | sqdist -` hands it over, timed against the same
// file read as a file. Each names the shape whose file it pipes.
struct PipeCase {
    const char* label;
    const char* shape;
};
const PipeCase kPipeCases[] = {
    {"pipe:random", "random"},
    {"pipe:deep-8", "deep-8"},
    {"pipe:random-1000", "random-1000"},
};
constexpr const char* kPipeAll = "pipe"; // --shape name for every pipe row

// The pipe rows' writer moves the file in pieces of this size, as cat does (coreutils reads and
// writes 128 KiB at a time).
constexpr size_t kCopyChunk = 128 * 1024;

// The batch: many small files, answered by one process or by one process each.
constexpr const char* kBatchLabel = "batch";
constexpr int kBatchFiles = 1000;
constexpr int kBatchN = 1000;
constexpr uint64_t kBatchSeed = 0x5eed1000; // file i from kBatchSeed + i, apart from the shapes'
constexpr int kBatchRounds = 7;             // default: odd, so that the median is one round's

// Batch file i is <stem>.in, its oracle answer <stem>.expected, in the batch directory.
std::string batchStem(int i) {
    char stem[16];
    std::snprintf(stem, sizeof stem, "f%04d", i);
    return stem;
}

treegen::Case makeBatchCase(int i) {
    std::mt19937_64 rng(kBatchSeed + static_cast<uint64_t>(i));
    treegen::Case c;
    c.n = kBatchN;
    c.mod = 1000000000 + static_cast<long long>(rng() % 9000000000); // always 10 digits
    c.edges = treegen::shapeEdges(Shape::Random, kBatchN, rng);
    std::vector<int> ids = treegen::randomIds(kBatchN, 0, rng);
    treegen::relabel(c.edges, ids);
    treegen::scramble(c.edges, rng);
    // Each set either holds every node or a random part of them, of a random density, so that
    // the files differ in what they ask and not only in their trees.
    std::uniform_real_distribution<double> density(0.05, 0.95);
    auto pick = [&]() -> std::vector<int> {
        if (rng() % 2) return ids;
        return treegen::subset(ids, density(rng), rng);
    };
    c.P = pick();
    c.Q = pick();
    return c;
}

treegen::Case makeCase(const ShapeCase& sc) {
    std::mt19937_64 rng(sc.seed);
    treegen::Case c;
    c.n = sc.n;
    c.mod = sc.mod;
    c.edges = sc.grow ? sc.grow(sc.n, rng) : treegen::shapeEdges(sc.shape, sc.n, rng);
    std::vector<int> ids =
        sc.orderedIds ? treegen::orderedIds(sc.n) : treegen::randomIds(sc.n, 0, rng);
    treegen::relabel(c.edges, ids);
    if (sc.scramble) treegen::scramble(c.edges, rng);
    if (sc.density < 1) {
        c.P = treegen::subset(ids, sc.density, rng);
        c.Q = treegen::subset(ids, sc.density, rng);
        return c;
    }
    c.P = ids;
    c.Q = std::move(ids);
    return c;
}

// The file text of the case in the case's spelling, from treegen's (numbers of digits alone,
// single spaces, LF line ends).
std::string spell(const std::string& plain, Spelling spelling) {
    if (spelling == Spelling::Plain) return plain;
    std::string s;
    s.reserve(plain.size() * 2);
    if (spelling == Spelling::ByteOrderMark) s += "\xEF\xBB\xBF";
    for (size_t i = 0; i < plain.size();) {
        const char c = plain[i];
        if (c < '0' || c > '9') {
            if (c == '\n' && spelling == Spelling::Crlf) s += '\r';
            s += c;
            ++i;
            continue;
        }
        size_t end = i;
        while (end < plain.size() && plain[end] >= '0' && plain[end] <= '9') ++end;
        if (spelling == Spelling::PlusSigns) s += '+';
        if (spelling == Spelling::LeadingZeros && end - i < 10) s.append(10 - (end - i), '0');
        s.append(plain, i, end - i);
        i = end;
    }
    return s;
}

// Closed forms for the two shapes that have an obvious one, with P = Q = all n nodes: a check of
// the oracle as much as of sqdist. Empty when there is none.
std::string expectedAnswer(const ShapeCase& sc) {
    if (sc.grow || sc.density < 1) return {};
    const Shape s = sc.shape;
    const __int128 n = sc.n;
    __int128 v;
    if (s == Shape::Path) {
        v = n * n * (n * n - 1) / 6; // sum over i, j in 0..n-1 of (i - j)^2
    } else if (s == Shape::Star) {
        v = 2 * (n - 1) + 4 * (n - 1) * (n - 2); // centre-leaf pairs at 1, leaf-leaf pairs at 2
    } else {
        return {};
    }
    return std::to_string(static_cast<long long>(v % sc.mod));
}

bool writeFile(const std::string& path, const std::string& text) {
    FILE* f = std::fopen(path.c_str(), "wb");
    if (!f) return false;
    bool ok = std::fwrite(text.data(), 1, text.size(), f) == text.size();
    return std::fclose(f) == 0 && ok;
}

bool makeDir(const std::string& path) {
    return mkdir(path.c_str(), 0777) == 0 || errno == EEXIST;
}

// What sqdist must print for the case: the linear oracle's exact sum reduced modulo |mod|.
std::string oracleAnswer(const treegen::Case& c) {
    return std::to_string(oracle::reduce(oracle::linear(c), c.mod));
}

// The first line of a small file, without its newline; empty when there is none.
std::string readLine(const std::string& path) {
    std::string line;
    if (FILE* f = std::fopen(path.c_str(), "r")) {
        char buf[64];
        if (std::fgets(buf, sizeof buf, f)) line = buf;
        std::fclose(f);
    }
    if (!line.empty() && line.back() == '\n') line.pop_back();
    return line;
}

// Writes every selected case, and the oracle's answer for it, in a child process, so the
// megabytes it takes never count towards this process's RSS (see the top of the file).
bool generateAll(const std::string& dir, const std::vector<const ShapeCase*>& cases, bool batch) {
    std::fflush(stdout);
    pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        if (!makeDir(dir)) {
            std::perror(dir.c_str());
            _exit(1);
        }
        for (const ShapeCase* sc : cases) {
            std::string sub = dir + "/" + sc->label;
            const treegen::Case c = makeCase(*sc);
            if (!makeDir(sub) ||
                !writeFile(sub + "/.2.in", spell(treegen::format(c), sc->spelling)) ||
                !writeFile(sub + "/expected", oracleAnswer(c) + "\n")) {
                std::perror(sub.c_str());
                _exit(1);
            }
        }
        const std::string sub = dir + "/" + kBatchLabel;
        if (batch && !makeDir(sub)) {
            std::perror(sub.c_str());
            _exit(1);
        }
        for (int i = 0; batch && i < kBatchFiles; ++i) {
            const treegen::Case c = makeBatchCase(i);
            const std::string stem = sub + "/" + batchStem(i);
            if (!writeFile(stem + ".in", treegen::format(c)) ||
                !writeFile(stem + ".expected", oracleAnswer(c) + "\n")) {
                std::perror(stem.c_str());
                _exit(1);
            }
        }
        _exit(0);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

struct Run {
    bool launched = false;
    int status = 0; // as from wait4
    double ms = 0;
    long maxrssKiB = 0;
    std::string out; // the first few KiB of stdout
};

double nowMs() {
    timespec ts{};
    clock_gettime(CLOCK_MONOTONIC, &ts);
    return static_cast<double>(ts.tv_sec) * 1e3 + static_cast<double>(ts.tv_nsec) / 1e6;
}

// Runs exe with `args` in cwd and keeps the first outCap bytes of its stdout (and of its stderr
// in the same string, with withStderr). Its stdin is /dev/null, or the descriptor `in` when one
// is given (the read end of a pipe rows' pipe).
Run runOnce(const std::string& exe, const std::string& cwd, int cpu,
            const std::vector<std::string>& args = {}, size_t outCap = 4096, int in = -1,
            bool withStderr = false) {
    Run r;
    // Built before the fork: the child may not allocate.
    std::vector<char*> argv;
    argv.reserve(args.size() + 2);
    argv.push_back(const_cast<char*>(exe.c_str()));
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    int fds[2];
    if (pipe2(fds, O_CLOEXEC) != 0) return r;
    r.out.reserve(outCap);
    double t0 = nowMs();
    pid_t pid = fork();
    if (pid < 0) {
        close(fds[0]);
        close(fds[1]);
        return r;
    }
    if (pid == 0) {
        // Only async-signal-safe calls from here to execv.
        if (cpu >= 0) {
            cpu_set_t set;
            CPU_ZERO(&set);
            CPU_SET(cpu, &set);
            sched_setaffinity(0, sizeof set, &set);
        }
        if (in >= 0) {
            dup2(in, 0);
        } else {
            int devnull = open("/dev/null", O_RDONLY);
            if (devnull >= 0) dup2(devnull, 0);
        }
        dup2(fds[1], 1);
        if (withStderr) dup2(fds[1], 2);
        if (chdir(cwd.c_str()) != 0) _exit(126);
        execv(exe.c_str(), argv.data());
        _exit(127);
    }
    close(fds[1]);
    char buf[4096];
    for (;;) {
        ssize_t got = read(fds[0], buf, sizeof buf);
        if (got < 0 && errno == EINTR) continue;
        if (got <= 0) break;
        size_t room = r.out.capacity() - r.out.size();
        r.out.append(buf, std::min(room, static_cast<size_t>(got)));
    }
    close(fds[0]);
    rusage ru{};
    int status = 0;
    while (wait4(pid, &status, 0, &ru) < 0 && errno == EINTR) {
    }
    double t1 = nowMs();
    r.launched = true;
    r.status = status;
    r.ms = t1 - t0;
    r.maxrssKiB = ru.ru_maxrss;
    return r;
}

// The writer children's buffer. Static, and touched only in a writer child after its fork:
// the harness itself never touches it, so none of it is ever in the anonymous memory a child
// inherits (see the top of the file).
char copyBuffer[kCopyChunk];

// How a writer child ends. A reader may stop before the end of the file (sqdist never reads
// past the last id of set Q), and then the writer dies of SIGPIPE, or, when SIGPIPE is ignored,
// exits with kWriterReaderGone.
constexpr int kWriterCannotRead = 1;
constexpr int kWriterReaderGone = 2;
constexpr int kWriterCannotWrite = 3;

// The body of a writer child: copies the file at `path` to `to` as `cat path` does, in read and
// write calls of kCopyChunk bytes, and exits 0 once every byte is out. It never execs, so it
// first closes every descriptor of the harness's it holds but `to`: one that held the read end
// of its own pipe would keep a reader that has stopped from ending it with EPIPE, and one that
// held sqdist's stdout would hold back the end of sqdist's output. Only async-signal-safe calls.
[[noreturn]] void copyAndExit(const char* path, int to, const int* others, size_t count, int cpu) {
    if (cpu >= 0) {
        cpu_set_t set;
        CPU_ZERO(&set);
        CPU_SET(static_cast<size_t>(cpu), &set);
        sched_setaffinity(0, sizeof set, &set);
    }
    for (size_t i = 0; i < count; ++i)
        if (others[i] >= 0 && others[i] != to) close(others[i]);
    const int from = open(path, O_RDONLY | O_CLOEXEC);
    if (from < 0) _exit(kWriterCannotRead);
    for (;;) {
        const ssize_t got = read(from, copyBuffer, sizeof copyBuffer);
        if (got < 0 && errno == EINTR) continue;
        if (got < 0) _exit(kWriterCannotRead);
        if (got == 0) break;
        for (ssize_t done = 0; done < got;) {
            const ssize_t put = write(to, copyBuffer + done, static_cast<size_t>(got - done));
            if (put < 0 && errno == EINTR) continue;
            if (put < 0 && errno == EPIPE) _exit(kWriterReaderGone);
            if (put <= 0) _exit(kWriterCannotWrite);
            done += put;
        }
    }
    _exit(0);
}

std::string describeStatus(int status) {
    if (WIFEXITED(status)) return "exit " + std::to_string(WEXITSTATUS(status));
    if (WIFSIGNALED(status)) return std::string("signal ") + strsignal(WTERMSIG(status));
    return "status " + std::to_string(status);
}

// Exactly one non-empty line, ending in a newline.
bool isSingleLine(const std::string& s) {
    return s.size() >= 2 && s.back() == '\n' && s.find('\n') == s.size() - 1;
}

std::string printable(std::string s) {
    if (s.size() > 200) s = s.substr(0, 200) + "...";
    for (char& c : s)
        if (c == '\n') c = '|';
    return s;
}

double median(std::vector<double> v) {
    if (v.empty()) return 0;
    std::sort(v.begin(), v.end());
    size_t h = v.size() / 2;
    return v.size() % 2 ? v[h] : (v[h - 1] + v[h]) / 2;
}

// The anonymous memory this process would hand down to a forked child, for the report.
long rssAnonKiB() {
    FILE* f = std::fopen("/proc/self/status", "r");
    if (!f) return -1;
    char line[256];
    long kib = -1;
    while (std::fgets(line, sizeof line, f))
        if (std::sscanf(line, "RssAnon: %ld", &kib) == 1) break;
    std::fclose(f);
    return kib;
}

struct Options {
    int pairs = 31;
    int warmups = 3;
    int batchRounds = kBatchRounds;
    int cpu = -1;
    bool raw = false;
    std::string dir = BENCH_DATA_DIR;
    std::string sqdist = SQDIST_PATH;
    std::string baseline = BASELINE_PATH;
    std::string yardstick; // none unless given
    std::string trueExe = "/bin/true";
    std::string yardstickDir;                     // floor.c and treefloor.c; none unless given
    std::string yardstickBuild = YARDSTICK_BUILD; // where they are built
    std::string cc = "gcc";
    bool callgrind = true;
    // Filled in by main: the yardsticks as built, timed and for callgrind (which cannot run
    // every instruction -march=native may choose), and valgrind; empty when there is none.
    std::string floorExe, treefloorExe, floorCg, treefloorCg, valgrind;
    std::vector<std::string> only;
    bool help = false;
};

// To stdout for --help, to stderr after a wrong argument.
void usage(FILE* to, const char* argv0) {
    std::fprintf(
        to,
        "usage: %s [--pairs N] [--warmups N] [--batch-rounds N] [--cpu K] [--dir DIR]\n"
        "          [--shape NAME]... [--raw] [--sqdist PATH] [--baseline PATH]\n"
        "          [--yardstick PATH] [--yardstick-dir DIR] [--yardstick-build DIR]\n"
        "          [--cc CC] [--true PATH] [--no-callgrind] [-h | --help]\n"
        "  --pairs N          timed rounds per shape (default 31): a baseline/sqdist pair,\n"
        "                     or a triple with --yardstick\n"
        "  --warmups N        untimed runs of each program per shape first (default 3);\n"
        "                     the batch takes one untimed round unless N is 0\n"
        "  --batch-rounds N   timed rounds of the batch (default %d): one run of sqdist on\n"
        "                     its %d files and %d runs of sqdist on one file each\n"
        "  --cpu K            pin every timed program to CPU K (in the pipe rows the\n"
        "                     writer too)\n"
        "  --dir DIR          where the generated inputs and the oracle's answers go\n"
        "                     (default %s)\n"
        "  --shape NAME       run only this shape (repeatable); a 'pipe:' name is a pipe\n"
        "                     row (that shape's file piped into `sqdist -`, against the\n"
        "                     same file read as a file), 'pipe' every pipe row, 'batch' the\n"
        "                     batch, 'jobs' the jobs rows (-j 1, 2, 4); the pipe rows, the\n"
        "                     batch and the jobs rows run after the shapes unless --shape\n"
        "                     leaves them out (--batch-rounds sets the jobs rows' rounds too):",
        argv0, kBatchRounds, kBatchFiles, kBatchFiles, BENCH_DATA_DIR);
    // the names as a filled paragraph under the option's text
    int column = 90;
    std::vector<const char*> names;
    for (const ShapeCase& sc : kCases) names.push_back(sc.label);
    for (const PipeCase& pc : kPipeCases) names.push_back(pc.label);
    names.push_back(kPipeAll);
    names.push_back(kBatchLabel);
    for (const char* label : names) {
        const int width = 1 + static_cast<int>(std::strlen(label));
        if (column + width > 90) {
            std::fprintf(to, "\n                    ");
            column = 20;
        }
        std::fprintf(to, " %s", label);
        column += width;
    }
    std::fprintf(to,
                 "\n"
                 "  --raw              also print every round's times\n"
                 "  --sqdist PATH      the program to time (default %s)\n"
                 "  --baseline PATH    the program to compare it with (default %s)\n"
                 "  --yardstick PATH   also time this program in every round (a read-only pass\n"
                 "                     from outside the project, say), and show sqdist's ratio to\n"
                 "                     it and the baseline's\n"
                 "  --yardstick-dir DIR  build DIR/floor.c and DIR/treefloor.c (CC -O2\n"
                 "                     -march=native) and time them in every round too; their\n"
                 "                     columns are skipped, with a line, without it\n"
                 "  --yardstick-build DIR  where to build them (default %s)\n"
                 "  --cc CC            the C compiler for them (default gcc)\n"
                 "  --true PATH        the empty process timed in every round (default /bin/true)\n"
                 "  --no-callgrind     count no instructions, even when valgrind is installed\n"
                 "  -h, --help         print this and exit\n",
                 SQDIST_PATH, BASELINE_PATH, YARDSTICK_BUILD);
}

bool parseInt(const char* s, int lo, int& out) {
    char* end = nullptr;
    errno = 0;
    long v = std::strtol(s, &end, 10);
    if (errno || end == s || *end || v < lo || v > 1000000) return false;
    out = static_cast<int>(v);
    return true;
}

// The options whose value is a word (a path, a compiler): where each goes, and whether it may be
// empty (the paths of the build's own programs were always taken as given).
struct WordOption {
    const char* name;
    std::string Options::*to;
    bool mayBeEmpty;
};
constexpr WordOption kWordOptions[] = {
    {"--dir", &Options::dir, true},
    {"--sqdist", &Options::sqdist, true},
    {"--baseline", &Options::baseline, true},
    {"--yardstick", &Options::yardstick, false},
    {"--yardstick-dir", &Options::yardstickDir, false},
    {"--yardstick-build", &Options::yardstickBuild, false},
    {"--cc", &Options::cc, false},
    {"--true", &Options::trueExe, false},
};

const WordOption* wordOption(const std::string& a) {
    for (const WordOption& w : kWordOptions)
        if (a == w.name) return &w;
    return nullptr;
}

bool parseArgs(int argc, char** argv, Options& o) {
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        auto value = [&]() -> const char* { return i + 1 < argc ? argv[++i] : nullptr; };
        const char* v = nullptr;
        if (a == "-h" || a == "--help") {
            o.help = true;
        } else if (a == "--pairs") {
            if (!(v = value()) || !parseInt(v, 1, o.pairs)) return false;
        } else if (a == "--warmups") {
            if (!(v = value()) || !parseInt(v, 0, o.warmups)) return false;
        } else if (a == "--batch-rounds") {
            if (!(v = value()) || !parseInt(v, 1, o.batchRounds)) return false;
        } else if (a == "--cpu") {
            if (!(v = value()) || !parseInt(v, 0, o.cpu)) return false;
        } else if (a == "--raw") {
            o.raw = true;
        } else if (const WordOption* w = wordOption(a)) {
            if (!(v = value()) || (!*v && !w->mayBeEmpty)) return false;
            o.*(w->to) = v;
        } else if (a == "--no-callgrind") {
            o.callgrind = false;
        } else if (a == "--shape") {
            if (!(v = value())) return false;
            o.only.emplace_back(v);
        } else {
            std::fprintf(stderr, "unknown argument: %s\n", argv[i]);
            return false;
        }
    }
    return true;
}

struct Row {
    const char* label;
    double sqdistMs, baselineMs, yardstickMs;
    double ratio;          // sqdist / baseline
    double yardstickRatio; // sqdist / yardstick
    double baselineToYardstick;
    double sqdistMiB, baselineMiB;
    // The in-process cost: medians over the rounds of a program's ms minus /bin/true's ms in the
    // same round; the yardsticks' are 0 when they did not run.
    double trueMs, sqAbove, baseAbove, floorAbove, treefloorAbove;
    bool floors; // the yardsticks ran on this row
    // Instructions by callgrind; -1 when not counted, and why in irWhy.
    long long sqIr = -1, floorIr = -1, treefloorIr = -1;
    std::string irWhy;
    std::string answer;
    std::string verdict; // "ok: ..." naming what the answer matched, or "FAIL ..." and why
};

// Checks one run; on failure says why in `why` (the first failure of a program wins). A silent
// program must exit 0 and print nothing.
void check(const Run& r, const char* who, std::string& firstOut, std::string& why,
           bool silent = false) {
    if (!why.empty()) return;
    if (!r.launched) {
        why = std::string(who) + ": could not launch";
    } else if (!WIFEXITED(r.status) || WEXITSTATUS(r.status) != 0) {
        why = std::string(who) + ": " + describeStatus(r.status);
    } else if (silent) {
        if (!r.out.empty()) why = std::string(who) + ": printed \"" + printable(r.out) + "\"";
    } else if (!isSingleLine(r.out)) {
        why = std::string(who) + ": output is not one line: \"" + printable(r.out) + "\"";
    } else if (firstOut.empty()) {
        firstOut = r.out;
    } else if (r.out != firstOut) {
        why = std::string(who) + ": output changed between runs: \"" + printable(firstOut) +
              "\" then \"" + printable(r.out) + "\"";
    }
}

// One program of a round and what its runs on one shape gave.
struct Timed {
    Timed(const char* w, const std::string* e, bool s = false) : who(w), exe(e), silent(s) {}
    const char* who;
    const std::string* exe;
    bool silent; // prints nothing (/bin/true): only its exit status is checked
    std::string firstOut, why;
    std::vector<double> ms;
    long maxrssKiB = 0;
};

// The full path of an executable named `name` on PATH; empty when there is none.
std::string findOnPath(const char* name) {
    const char* path = std::getenv("PATH");
    std::string dirs = path ? path : "/usr/bin:/bin";
    for (size_t pos = 0; pos <= dirs.size();) {
        size_t end = dirs.find(':', pos);
        if (end == std::string::npos) end = dirs.size();
        const std::string dir = end > pos ? dirs.substr(pos, end - pos) : ".";
        const std::string exe = dir + "/" + name;
        if (access(exe.c_str(), X_OK) == 0) return exe;
        pos = end + 1;
    }
    return {};
}

// Runs args (args[0] looked up on PATH) with stdin on /dev/null, and waits for it; true when it
// exited 0. Its stdout and stderr are this process's.
bool runCommand(const std::vector<std::string>& args) {
    std::vector<char*> argv;
    for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    std::fflush(stdout);
    const pid_t pid = fork();
    if (pid < 0) return false;
    if (pid == 0) {
        int devnull = open("/dev/null", O_RDONLY);
        if (devnull >= 0) dup2(devnull, 0);
        execvp(argv[0], argv.data());
        _exit(127);
    }
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

// Builds floor.c and treefloor.c from the yardstick directory into o.yardstickBuild, as their
// README says (CC -O2 -march=native), and prints the commands; false when one fails.
bool buildYardsticks(Options& o, const char* march, std::string& floorExe,
                     std::string& treefloorExe) {
    if (!makeDir(o.yardstickBuild)) {
        std::perror(o.yardstickBuild.c_str());
        return false;
    }
    const std::string suffix = std::strcmp(march, "native") == 0 ? "" : std::string("-") + march;
    for (const char* name : {"floor", "treefloor"}) {
        const std::string exe = o.yardstickBuild + "/" + name + suffix;
        const std::vector<std::string> cmd = {o.cc, "-O2", std::string("-march=") + march,
                                              "-o", exe,   o.yardstickDir + "/" + name + ".c"};
        std::printf("  build:   ");
        for (const std::string& a : cmd) std::printf(" %s", a.c_str());
        std::printf("\n");
        if (!runCommand(cmd)) {
            std::fprintf(stderr, "could not build %s\n", exe.c_str());
            return false;
        }
        (std::strcmp(name, "floor") == 0 ? floorExe : treefloorExe) = exe;
    }
    return true;
}

// The instructions that exe executes in cwd, by callgrind; -1, and why in `why`, when valgrind
// did not run it to a clean exit.
long long callgrindCount(const Options& o, const std::string& exe, const std::string& cwd,
                         std::string& why) {
    const Run r =
        runOnce(o.valgrind, cwd, -1, {"--tool=callgrind", "--callgrind-out-file=/dev/null", exe},
                1 << 16, -1, true);
    if (!r.launched) {
        why = "valgrind could not launch";
        return -1;
    }
    if (!WIFEXITED(r.status) || WEXITSTATUS(r.status) != 0) {
        why = "callgrind on " + exe + ": " + describeStatus(r.status);
        return -1;
    }
    const size_t at = r.out.find("Collected : ");
    if (at == std::string::npos) {
        why = "callgrind on " + exe + " printed no count";
        return -1;
    }
    return std::atoll(r.out.c_str() + at + std::strlen("Collected : "));
}

// The yardsticks read only files of digits and whitespace (treefloor.c stops with SIGSEGV on a
// byte order mark or on '+' signs), so they sit out the rows spelled otherwise.
bool yardsticksRead(Spelling s) {
    return s != Spelling::ByteOrderMark && s != Spelling::PlusSigns;
}

Row benchShape(const ShapeCase& sc, const Options& o) {
    const std::string cwd = o.dir + "/" + sc.label;
    const bool floors = !o.floorExe.empty() && yardsticksRead(sc.spelling);
    std::vector<Timed> progs = {{"baseline", &o.baseline}, {"sqdist", &o.sqdist}};
    if (!o.yardstick.empty()) progs.emplace_back("yardstick", &o.yardstick);
    const size_t yardAt = progs.size() - 1; // meaningful only with the yardstick
    progs.emplace_back("/bin/true", &o.trueExe, true);
    const size_t trueAt = progs.size() - 1;
    if (floors) {
        progs.emplace_back("floor", &o.floorExe);
        progs.emplace_back("treefloor", &o.treefloorExe);
    }
    Timed& base = progs[0];
    Timed& sq = progs[1];
    const bool yard = !o.yardstick.empty();

    for (int i = 0; i < o.warmups; ++i)
        for (Timed& t : progs)
            check(runOnce(*t.exe, cwd, o.cpu), t.who, t.firstOut, t.why, t.silent);

    // Each round runs every program once, back to back; the round's first program moves on by
    // one each round, so that none always runs first (or last) on a machine warmed by the others.
    std::vector<double> ratios, yardRatios, baseYardRatios;
    std::vector<double> sqAbove, baseAbove, floorAbove, treefloorAbove;
    const size_t count = progs.size();
    for (int i = 0; i < o.pairs; ++i) {
        for (size_t k = 0; k < count; ++k) {
            Timed& t = progs[(static_cast<size_t>(i) + k) % count];
            const Run r = runOnce(*t.exe, cwd, o.cpu);
            check(r, t.who, t.firstOut, t.why, t.silent);
            t.ms.push_back(r.ms);
            t.maxrssKiB = std::max(t.maxrssKiB, r.maxrssKiB);
        }
        ratios.push_back(sq.ms.back() / base.ms.back());
        if (yard) {
            yardRatios.push_back(sq.ms.back() / progs[yardAt].ms.back());
            baseYardRatios.push_back(base.ms.back() / progs[yardAt].ms.back());
        }
        const double empty = progs[trueAt].ms.back();
        sqAbove.push_back(sq.ms.back() - empty);
        baseAbove.push_back(base.ms.back() - empty);
        if (floors) {
            floorAbove.push_back(progs[trueAt + 1].ms.back() - empty);
            treefloorAbove.push_back(progs[trueAt + 2].ms.back() - empty);
        }
        if (o.raw) {
            std::printf("%s round %d: sqdist %.2f ms, baseline %.2f ms", sc.label, i, sq.ms.back(),
                        base.ms.back());
            if (yard) std::printf(", yardstick %.2f ms", progs[yardAt].ms.back());
            std::printf(", /bin/true %.2f ms", empty);
            if (floors)
                std::printf(", floor %.2f ms, treefloor %.2f ms", progs[trueAt + 1].ms.back(),
                            progs[trueAt + 2].ms.back());
            std::printf("\n");
        }
    }

    Row row{};
    row.label = sc.label;
    row.floors = floors;
    row.sqdistMs = median(sq.ms);
    row.baselineMs = median(base.ms);
    row.ratio = median(ratios);
    if (yard) {
        row.yardstickMs = median(progs[yardAt].ms);
        row.yardstickRatio = median(yardRatios);
        row.baselineToYardstick = median(baseYardRatios);
    }
    row.trueMs = median(progs[trueAt].ms);
    row.sqAbove = median(sqAbove);
    row.baseAbove = median(baseAbove);
    row.floorAbove = median(floorAbove);
    row.treefloorAbove = median(treefloorAbove);
    row.sqdistMiB = static_cast<double>(sq.maxrssKiB) / 1024;
    row.baselineMiB = static_cast<double>(base.maxrssKiB) / 1024;
    if (!sq.firstOut.empty()) row.answer = sq.firstOut.substr(0, sq.firstOut.size() - 1);

    if (!o.valgrind.empty()) {
        row.sqIr = callgrindCount(o, o.sqdist, cwd, row.irWhy);
        if (floors && row.irWhy.empty()) row.floorIr = callgrindCount(o, o.floorCg, cwd, row.irWhy);
        if (floors && row.irWhy.empty())
            row.treefloorIr = callgrindCount(o, o.treefloorCg, cwd, row.irWhy);
    }

    const std::string want = readLine(cwd + "/expected");
    const std::string closed = expectedAnswer(sc);
    std::string why = sq.why;
    for (const Timed& t : progs)
        if (why.empty()) why = t.why;
    if (why.empty() && !row.irWhy.empty()) why = row.irWhy;
    if (!why.empty()) {
        row.verdict = "FAIL " + why;
    } else if (want.empty()) {
        row.verdict = "FAIL no oracle answer in " + cwd + "/expected";
    } else if (row.answer != want) {
        row.verdict = "FAIL the linear oracle gives " + want;
    } else if (!closed.empty() && closed != want) {
        row.verdict = "FAIL the closed form gives " + closed + ", the oracle " + want;
    } else {
        row.verdict = closed.empty() ? "ok: = linear oracle" : "ok: = linear oracle = closed form";
    }
    return row;
}

// The lines of s, without their newlines (a last line without one counts too).
std::vector<std::string> splitLines(const std::string& s) {
    std::vector<std::string> out;
    for (size_t pos = 0; pos < s.size();) {
        size_t end = s.find('\n', pos);
        if (end == std::string::npos) end = s.size();
        out.push_back(s.substr(pos, end - pos));
        pos = end + 1;
    }
    return out;
}

// Where a batch run's output first departs from what it must print, for the verdict.
std::string firstDifference(const std::string& got, const std::string& want) {
    const std::vector<std::string> g = splitLines(got), w = splitLines(want);
    for (size_t i = 0; i < std::min(g.size(), w.size()); ++i)
        if (g[i] != w[i])
            return "line " + std::to_string(i + 1) + " is \"" + printable(g[i]) + "\", not \"" +
                   w[i] + "\"";
    if (g.size() != w.size())
        return std::to_string(g.size()) + " lines, not " + std::to_string(w.size());
    return "no newline after the last line";
}

// Why a run that must exit 0 and print exactly `want` did not; empty when it did.
std::string fault(const Run& r, const std::string& want) {
    if (!r.launched) return "could not launch";
    if (!WIFEXITED(r.status) || WEXITSTATUS(r.status) != 0) return describeStatus(r.status);
    if (r.out != want) return firstDifference(r.out, want);
    return {};
}

struct BatchRow {
    double batchMs = 0, singlesMs = 0; // medians: one run on every file, the runs on one each
    double ratio = 0;                  // singles / batch
    double batchMiB = 0;
    std::string verdict;
};

BatchRow benchBatch(const Options& o) {
    const std::string cwd = o.dir + "/" + kBatchLabel;
    std::vector<std::string> names, answers;
    std::string want; // what the batch run must print
    std::string why;
    for (int i = 0; i < kBatchFiles; ++i) {
        const std::string expected = cwd + "/" + batchStem(i) + ".expected";
        names.push_back(batchStem(i) + ".in");
        answers.push_back(readLine(expected));
        if (answers.back().empty() && why.empty()) why = "no oracle answer in " + expected;
        want += answers.back() + " " + names.back() + "\n";
    }
    // Room for more than the right output, so that extra lines show as such.
    const size_t outCap = want.size() + 4096;

    BatchRow row;
    long maxrssKiB = 0;
    std::vector<double> batchMs, singlesMs, ratios;
    auto runBatch = [&](bool timed) {
        const Run r = runOnce(o.sqdist, cwd, o.cpu, names, outCap);
        if (why.empty())
            if (std::string f = fault(r, want); !f.empty()) why = "batch run: " + f;
        if (!timed) return;
        batchMs.push_back(r.ms);
        maxrssKiB = std::max(maxrssKiB, r.maxrssKiB);
    };
    auto runSingles = [&](bool timed) {
        double sum = 0;
        for (int i = 0; i < kBatchFiles; ++i) {
            const Run r = runOnce(o.sqdist, cwd, o.cpu, {names[i]});
            sum += r.ms;
            if (why.empty())
                if (std::string f = fault(r, answers[i] + "\n"); !f.empty())
                    why = "single run on " + names[i] + ": " + f;
        }
        if (timed) singlesMs.push_back(sum);
    };

    if (o.warmups > 0) {
        runBatch(false);
        runSingles(false);
    }
    // Which of the two comes first alternates, so that neither always runs on a machine the
    // other warmed (or cooled).
    for (int i = 0; i < o.batchRounds; ++i) {
        if (i % 2 == 0) {
            runBatch(true);
            runSingles(true);
        } else {
            runSingles(true);
            runBatch(true);
        }
        ratios.push_back(singlesMs.back() / batchMs.back());
        if (o.raw)
            std::printf("batch round %d: batch %.2f ms, %d singles %.2f ms\n", i, batchMs.back(),
                        kBatchFiles, singlesMs.back());
    }

    row.batchMs = median(batchMs);
    row.singlesMs = median(singlesMs);
    row.ratio = median(ratios);
    row.batchMiB = static_cast<double>(maxrssKiB) / 1024;
    row.verdict = why.empty() ? "ok: = linear oracle, every file, every run" : "FAIL " + why;
    return row;
}

// The jobs rows: one batch at -j 1, 2 and 4.
constexpr const char* kJobsLabel = "jobs";
constexpr int kJobsNamings = 4; // times each shape's file is named in the full-size batch
constexpr int kJobCounts[] = {1, 2, 4};
constexpr int kJobSides = sizeof kJobCounts / sizeof kJobCounts[0];

struct JobsRow {
    const char* label;
    size_t files = 0;
    double ms[kJobSides] = {}, ratio[kJobSides] = {}, mib[kJobSides] = {};
    std::string verdict;
};

Run runFed(const std::string& exe, const std::string& cwd, const std::vector<std::string>& args,
           size_t outCap, const std::string& path, std::string& writerWhy);

// Times one batch: `names` in cwd, whose run must print `want`; with `fedFrom`, standard input is
// a pipe that a writer child fills from that file (for a "-" among the names).
JobsRow benchJobs(const char* label, const std::string& cwd, const std::vector<std::string>& names,
                  const std::string& want, std::string why, const Options& o,
                  const std::string& fedFrom = "") {
    JobsRow row;
    row.label = label;
    row.files = names.size();
    const size_t outCap = want.size() + 4096;
    std::vector<std::string> args[kJobSides];
    for (int j = 0; j < kJobSides; ++j) {
        args[j] = {"-j", std::to_string(kJobCounts[j])};
        args[j].insert(args[j].end(), names.begin(), names.end());
    }
    std::vector<double> ms[kJobSides], ratios[kJobSides];
    long maxrssKiB[kJobSides] = {};
    for (int round = -std::min(o.warmups, 1); round < o.batchRounds; ++round) {
        double roundMs[kJobSides] = {};
        for (int k = 0; k < kJobSides; ++k) {
            const int j = (k + std::max(round, 0)) % kJobSides;
            std::string writerWhy;
            const Run r = fedFrom.empty()
                              ? runOnce(o.sqdist, cwd, -1, args[j], outCap)
                              : runFed(o.sqdist, cwd, args[j], outCap, fedFrom, writerWhy);
            if (why.empty())
                if (std::string f = writerWhy.empty() ? fault(r, want) : "writer: " + writerWhy;
                    !f.empty())
                    why = "-j " + std::to_string(kJobCounts[j]) + ": " + f;
            roundMs[j] = r.ms;
            if (round >= 0) maxrssKiB[j] = std::max(maxrssKiB[j], r.maxrssKiB);
        }
        if (round < 0) continue; // the untimed round
        for (int j = 0; j < kJobSides; ++j) {
            ms[j].push_back(roundMs[j]);
            ratios[j].push_back(roundMs[j] / roundMs[0]);
        }
        if (o.raw)
            std::printf("jobs %s round %d: %.2f / %.2f / %.2f ms\n", label, round, roundMs[0],
                        roundMs[1], roundMs[2]);
    }
    for (int j = 0; j < kJobSides; ++j) {
        row.ms[j] = median(ms[j]);
        row.ratio[j] = median(ratios[j]);
        row.mib[j] = static_cast<double>(maxrssKiB[j]) / 1024;
    }
    row.verdict = why.empty() ? "ok: = linear oracle, every file, every run" : "FAIL " + why;
    return row;
}

// Times both jobs rows and prints their table and verdicts; true when both are ok.
bool runJobs(const Options& o, bool after) {
    if (after) std::printf("\n");
    std::printf("jobs rows: %s, then %d rounds of `sqdist -j N` for N = 1, 2, 4, the first "
                "rotated each round; not pinned to one CPU (the harness's own affinity)\n",
                o.warmups > 0 ? "one untimed round" : "no warm-up", o.batchRounds);
    std::printf("  full-size = every shape's %s/<shape>/.2.in named %d times, in shape order; "
                "small = the batch's %d files; stream = the batch's files, then - on a pipe that a "
                "writer child fills from random/.2.in, timed from its fork\n",
                o.dir.c_str(), kJobsNamings, kBatchFiles);
    std::printf("  ms = median over the rounds; jN/j1 = median over the rounds of -j N ms / -j 1 "
                "ms in the same round; MiB = max ru_maxrss over the timed runs (sqdist's and its "
                "workers', each its own)\n\n");
    std::fflush(stdout);
    std::vector<JobsRow> rows;
    {
        std::vector<std::string> names;
        std::string want, why;
        for (int k = 0; k < kJobsNamings; ++k)
            for (const ShapeCase& sc : kCases) {
                const std::string answer = readLine(o.dir + "/" + sc.label + "/expected");
                if (answer.empty() && why.empty())
                    why = std::string("no oracle answer for ") + sc.label;
                names.push_back(std::string(sc.label) + "/.2.in");
                want += answer + " " + names.back() + "\n";
            }
        rows.push_back(benchJobs("full-size", o.dir, names, want, why, o));
    }
    {
        std::vector<std::string> names;
        std::string want, why;
        for (int i = 0; i < kBatchFiles; ++i) {
            const std::string answer =
                readLine(o.dir + "/" + kBatchLabel + "/" + batchStem(i) + ".expected");
            if (answer.empty() && why.empty()) why = "no oracle answer for " + batchStem(i);
            names.push_back(batchStem(i) + ".in");
            want += answer + " " + names.back() + "\n";
        }
        rows.push_back(benchJobs("small", o.dir + "/" + kBatchLabel, names, want, why, o));
        // A stream is answered in its turn, once the window has emptied: whoever answers it
        // fills the tables of a full-size file, which shows in the MiB columns.
        const std::string fed = o.dir + "/random/.2.in";
        const std::string answer = readLine(o.dir + "/random/expected");
        if (answer.empty() && why.empty()) why = "no oracle answer for random";
        names.push_back("-");
        want += answer + " -\n";
        rows.push_back(benchJobs("stream", o.dir + "/" + kBatchLabel, names, want, why, o, fed));
    }
    std::printf("| %-9s | %5s | %8s | %8s | %8s | %5s | %5s | %6s | %6s | %6s |\n", "jobs row",
                "files", "j1 ms", "j2 ms", "j4 ms", "j2/j1", "j4/j1", "j1 MiB", "j2 MiB", "j4 MiB");
    std::printf("|-----------|-------|----------|----------|----------|-------|-------|--------|"
                "--------|--------|\n");
    for (const JobsRow& r : rows)
        std::printf("| %-9s | %5zu | %8.2f | %8.2f | %8.2f | %5.2f | %5.2f | %6.1f | %6.1f | "
                    "%6.1f |\n",
                    r.label, r.files, r.ms[0], r.ms[1], r.ms[2], r.ratio[1], r.ratio[2], r.mib[0],
                    r.mib[1], r.mib[2]);
    std::printf("\njobs rows' output (ok: every run exited 0 and printed every file's \"<answer> "
                "<name>\" line in operand order, the linear oracle's answer):\n");
    bool ok = true;
    for (const JobsRow& r : rows) {
        std::printf("  %-19s %s\n", r.label, r.verdict.c_str());
        ok = ok && r.verdict.rfind("ok", 0) == 0;
    }
    return ok;
}

// One side of a pipe row's pair: the writer child and sqdist, timed together.
struct PipedRun {
    Run sq; // sqdist's run; its ms is the whole side's, from the writer's fork on
    bool writerLaunched = false;
    int writerStatus = 0; // as from waitpid
};

// One side of a pipe row's pair, in cwd (the shape's directory). Through the pipe, a writer
// child copies .2.in into a pipe and `sqdist -` reads that pipe as its stdin, the two running at
// once, as in `cat .2.in | sqdist -`. From the file, the same writer copies the same bytes to
// /dev/null and is reaped before `sqdist .2.in` starts: this side pays for the writer too, so the
// ratio of the two is what reading through the pipe costs sqdist. Both times span the writer's
// fork to the reaping of the later of the two; sq.maxrssKiB is sqdist's alone (wait4 on its pid,
// and the writer is not its parent).
PipedRun runPiped(const std::string& exe, const std::string& cwd, int cpu, bool throughPipe) {
    PipedRun p;
    // Built before the fork: the child may not allocate.
    const std::string path = cwd + "/.2.in";
    const std::vector<std::string> args = {throughPipe ? "-" : ".2.in"};
    int data[2] = {-1, -1}; // the pipe, or [1] alone: /dev/null
    if (throughPipe) {
        if (pipe2(data, O_CLOEXEC) != 0) return p;
    } else {
        data[1] = open("/dev/null", O_WRONLY | O_CLOEXEC);
        if (data[1] < 0) return p;
    }
    auto reap = [&](pid_t pid) {
        int status = 0;
        while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
        }
        p.writerLaunched = true;
        p.writerStatus = status;
    };
    const double t0 = nowMs();
    const pid_t writer = fork();
    if (writer < 0) {
        for (int fd : data)
            if (fd >= 0) close(fd);
        return p;
    }
    if (writer == 0) copyAndExit(path.c_str(), data[1], data, 2, cpu);
    // sqdist's stdin ends only once no write end is left open but the writer's.
    close(data[1]);
    if (throughPipe) {
        p.sq = runOnce(exe, cwd, cpu, args, 4096, data[0]);
        // A writer still blocked on a full pipe now gets EPIPE and ends.
        close(data[0]);
        reap(writer);
    } else {
        reap(writer);
        p.sq = runOnce(exe, cwd, cpu, args);
    }
    p.sq.ms = nowMs() - t0;
    return p;
}

// Why a pipe row's writer did not do its part; empty when it did. Through the pipe, a writer
// ended by a reader that stopped before the end of the file did its part: the reader's own
// check then says whether that reader answered right.
std::string writerFault(const PipedRun& p, bool throughPipe) {
    if (!p.writerLaunched) return "could not launch";
    const int s = p.writerStatus;
    if (WIFEXITED(s) && WEXITSTATUS(s) == 0) return {};
    const bool readerGone = (WIFSIGNALED(s) && WTERMSIG(s) == SIGPIPE) ||
                            (WIFEXITED(s) && WEXITSTATUS(s) == kWriterReaderGone);
    if (readerGone) return throughPipe ? "" : "write to /dev/null failed with EPIPE";
    if (WIFEXITED(s) && WEXITSTATUS(s) == kWriterCannotRead) return "cannot read .2.in";
    if (WIFEXITED(s) && WEXITSTATUS(s) == kWriterCannotWrite) return "write failed";
    return describeStatus(s);
}

// A jobs run whose standard input is a pipe that a writer child fills from `path`, as in
// `cat path | sqdist ... -`, timed from the writer's fork to the reaping of both; writerWhy says
// why the writer did not do its part (empty when it did).
Run runFed(const std::string& exe, const std::string& cwd, const std::vector<std::string>& args,
           size_t outCap, const std::string& path, std::string& writerWhy) {
    PipedRun p;
    int data[2];
    if (pipe2(data, O_CLOEXEC) != 0) {
        writerWhy = "no pipe";
        return p.sq;
    }
    const double t0 = nowMs();
    const pid_t writer = fork();
    if (writer < 0) {
        close(data[0]), close(data[1]);
        writerWhy = "could not launch";
        return p.sq;
    }
    if (writer == 0) copyAndExit(path.c_str(), data[1], data, 2, -1);
    close(data[1]);
    p.sq = runOnce(exe, cwd, -1, args, outCap, data[0]);
    close(data[0]);
    while (waitpid(writer, &p.writerStatus, 0) < 0 && errno == EINTR) {
    }
    p.writerLaunched = true;
    p.sq.ms = nowMs() - t0;
    writerWhy = writerFault(p, true);
    return p.sq;
}

struct PipeRow {
    const char* label;
    double pipeMs = 0, fileMs = 0; // medians: through the pipe, from the file
    double ratio = 0;              // pipe / file
    double pipeMiB = 0, fileMiB = 0;
    std::string answer;
    std::string verdict;
};

PipeRow benchPipe(const PipeCase& pc, const ShapeCase& sc, const Options& o) {
    const std::string cwd = o.dir + "/" + sc.label;
    struct Side {
        const char* who;
        bool throughPipe;
        std::string firstOut, why;
        std::vector<double> ms;
        long maxrssKiB = 0;
    };
    Side sides[2] = {{"sqdist - (pipe)", true, {}, {}, {}},
                     {"sqdist .2.in (file)", false, {}, {}, {}}};
    Side& pipe = sides[0];
    Side& file = sides[1];
    auto runSide = [&](Side& side, bool timed) {
        const PipedRun p = runPiped(o.sqdist, cwd, o.cpu, side.throughPipe);
        if (side.why.empty())
            if (std::string f = writerFault(p, side.throughPipe); !f.empty())
                side.why = std::string(side.who) + ": writer: " + f;
        check(p.sq, side.who, side.firstOut, side.why);
        if (!timed) return;
        side.ms.push_back(p.sq.ms);
        side.maxrssKiB = std::max(side.maxrssKiB, p.sq.maxrssKiB);
    };

    for (int i = 0; i < o.warmups; ++i)
        for (Side& side : sides) runSide(side, false);
    // As for the shapes: the side that goes first alternates from pair to pair.
    std::vector<double> ratios;
    for (int i = 0; i < o.pairs; ++i) {
        for (size_t k = 0; k < 2; ++k) runSide(sides[(static_cast<size_t>(i) + k) % 2], true);
        ratios.push_back(pipe.ms.back() / file.ms.back());
        if (o.raw)
            std::printf("%s round %d: pipe %.2f ms, file %.2f ms\n", pc.label, i, pipe.ms.back(),
                        file.ms.back());
    }

    PipeRow row{};
    row.label = pc.label;
    row.pipeMs = median(pipe.ms);
    row.fileMs = median(file.ms);
    row.ratio = median(ratios);
    row.pipeMiB = static_cast<double>(pipe.maxrssKiB) / 1024;
    row.fileMiB = static_cast<double>(file.maxrssKiB) / 1024;
    if (!pipe.firstOut.empty()) row.answer = pipe.firstOut.substr(0, pipe.firstOut.size() - 1);

    const std::string want = readLine(cwd + "/expected");
    const std::string closed = expectedAnswer(sc);
    const std::string why = pipe.why.empty() ? file.why : pipe.why;
    if (!why.empty()) {
        row.verdict = "FAIL " + why;
    } else if (want.empty()) {
        row.verdict = "FAIL no oracle answer in " + cwd + "/expected";
    } else if (row.answer != want) {
        row.verdict = "FAIL the linear oracle gives " + want;
    } else if (file.firstOut != pipe.firstOut) {
        row.verdict =
            std::string("FAIL ") + file.who + " printed \"" + printable(file.firstOut) + "\"";
    } else if (!closed.empty() && closed != want) {
        row.verdict = "FAIL the closed form gives " + closed + ", the oracle " + want;
    } else {
        row.verdict = closed.empty() ? "ok: = linear oracle" : "ok: = linear oracle = closed form";
    }
    return row;
}
// Prints each row's answer and verdict, one line a row; true when every verdict is ok.
template <typename Rows> bool printVerdicts(const Rows& rows) {
    bool allOk = true;
    for (const auto& r : rows) {
        std::printf("  %-19s %-19s %s\n", r.label, r.answer.empty() ? "-" : r.answer.c_str(),
                    r.verdict.c_str());
        allOk = allOk && r.verdict.rfind("ok", 0) == 0;
    }
    return allOk;
}

// Times the selected pipe rows and prints their table and verdicts; true when all are ok.
bool runPipes(const std::vector<const PipeCase*>& pipes, const Options& o, bool afterShapes) {
    std::vector<const ShapeCase*> shapes;
    for (const PipeCase* pc : pipes)
        for (const ShapeCase& sc : kCases)
            if (std::strcmp(sc.label, pc->shape) == 0) shapes.push_back(&sc);

    if (afterShapes) std::printf("\n");
    const std::string pinned =
        o.cpu >= 0 ? ", the writer and sqdist both pinned to CPU " + std::to_string(o.cpu) : "";
    std::printf("pipe rows: %d warm-ups of each side, then %d pipe/file pairs per row, the order "
                "rotated each time%s\n",
                o.warmups, o.pairs, pinned.c_str());
    std::printf("  pipe = a forked writer copies %s/<shape>/.2.in into a pipe in %zu KiB reads "
                "and writes, as `cat .2.in |` does, while `sqdist -` reads the pipe as its stdin\n",
                o.dir.c_str(), kCopyChunk / 1024);
    std::printf("  file = the same writer copies the same bytes to /dev/null and is reaped, then "
                "`sqdist .2.in` runs there\n");
    std::printf("  ms = median over the pairs of the wall clock from the writer's fork until both "
                "are reaped; ratio = median over the pairs of pipe ms / file ms in the same pair; "
                "peak RSS = max ru_maxrss of sqdist (not of the writer) over the timed runs\n\n");
    std::fflush(stdout);
    std::vector<PipeRow> rows;
    for (size_t i = 0; i < pipes.size(); ++i) rows.push_back(benchPipe(*pipes[i], *shapes[i], o));

    std::printf("| %-19s | %9s | %11s | %6s | %10s | %12s |\n", "pipe row", "pipe ms", "file ms",
                "ratio", "pipe MiB", "file MiB");
    std::printf(
        "|---------------------|-----------|-------------|--------|------------|--------------|\n");
    for (const PipeRow& r : rows)
        std::printf("| %-19s | %9.2f | %11.2f | %6.2f | %10.1f | %12.1f |\n", r.label, r.pipeMs,
                    r.fileMs, r.ratio, r.pipeMiB, r.fileMiB);
    std::printf("\npipe rows' output (ok: every writer copied the whole file, or through the pipe "
                "was ended by sqdist's leaving before its end, every sqdist run exited 0 with one "
                "line, the same line every time through the pipe and from the file, and it is the "
                "linear oracle's answer):\n");
    return printVerdicts(rows);
}

// Times every selected shape and prints the table and the verdicts; true when all are ok.
bool runShapes(const std::vector<const ShapeCase*>& cases, const Options& o, bool yard) {
    const bool floors = !o.floorExe.empty();
    std::vector<Row> rows;
    for (const ShapeCase* sc : cases) rows.push_back(benchShape(*sc, o));

    std::printf("| %-19s | %9s | %11s | %6s | %10s | %12s |", "shape", "sqdist ms", "baseline ms",
                "ratio", "sqdist MiB", "baseline MiB");
    if (yard) std::printf(" %12s | %7s | %9s |", "yardstick ms", "vs yard", "base/yard");
    std::printf(
        "\n|---------------------|-----------|-------------|--------|------------|------------"
        "--|");
    if (yard) std::printf("--------------|---------|-----------|");
    std::printf("\n");
    for (const Row& r : rows) {
        std::printf("| %-19s | %9.2f | %11.2f | %6.2f | %10.1f | %12.1f |", r.label, r.sqdistMs,
                    r.baselineMs, r.ratio, r.sqdistMiB, r.baselineMiB);
        if (yard)
            std::printf(" %12.2f | %7.2f | %9.2f |", r.yardstickMs, r.yardstickRatio,
                        r.baselineToYardstick);
        std::printf("\n");
    }
    std::printf("\nin-process cost: each program's wall clock above that of %s in the same round "
                "(median over the rounds of the difference); /floor, /tfloor = the quotient of two "
                "such medians, sqdist's over floor's and over treefloor's; base/floor = the "
                "baseline's over floor's (above 1: the baseline is slower than floor.c, and "
                "flatters sqdist)",
                o.trueExe.c_str());
    if (!o.valgrind.empty())
        std::printf("; Ir = instructions executed, by callgrind (%s --tool=callgrind), the "
                    "yardsticks as built for it above; sq/tf = sqdist's Ir over treefloor's",
                    o.valgrind.c_str());
    std::printf("\n");
    if (!floors)
        std::printf("floor.c and treefloor.c: skipped, no yardstick directory given "
                    "(--yardstick-dir DIR, or cmake -DSQDIST_YARDSTICK_DIR=DIR)\n");
    else
        std::printf("floor.c and treefloor.c read only digits and whitespace: they sit out the "
                    "rows with a byte order mark or '+' signs (-)\n");
    if (o.valgrind.empty())
        std::printf("instructions: %s\n",
                    o.callgrind ? "valgrind not installed" : "not counted (--no-callgrind)");
    std::printf("\n| %-19s | %7s | %12s | %10s |", "shape", "true ms", "sqdist above",
                "base above");
    if (floors)
        std::printf(" %11s | %12s | %6s | %6s | %10s |", "floor above", "tfloor above", "/floor",
                    "/tfloor", "base/floor");
    if (!o.valgrind.empty()) {
        std::printf(" %11s |", "sqdist Ir");
        if (floors) std::printf(" %11s | %11s | %5s |", "floor Ir", "tfloor Ir", "sq/tf");
    }
    std::printf("\n|---------------------|---------|--------------|------------|");
    if (floors) std::printf("-------------|--------------|--------|---------|------------|");
    if (!o.valgrind.empty()) {
        std::printf("-------------|");
        if (floors) std::printf("-------------|-------------|-------|");
    }
    std::printf("\n");
    auto ir = [](long long v) {
        char b[32];
        if (v < 0) return std::string("-");
        std::snprintf(b, sizeof b, "%.1fM", static_cast<double>(v) / 1e6);
        return std::string(b);
    };
    for (const Row& r : rows) {
        std::printf("| %-19s | %7.2f | %12.2f | %10.2f |", r.label, r.trueMs, r.sqAbove,
                    r.baseAbove);
        if (floors && r.floors)
            std::printf(" %11.2f | %12.2f | %6.2f | %6.2f | %10.2f |", r.floorAbove,
                        r.treefloorAbove, r.sqAbove / r.floorAbove, r.sqAbove / r.treefloorAbove,
                        r.baseAbove / r.floorAbove);
        else if (floors)
            std::printf(" %11s | %12s | %6s | %6s | %10s |", "-", "-", "-", "-", "-");
        if (!o.valgrind.empty()) {
            std::printf(" %11s |", ir(r.sqIr).c_str());
            if (floors) {
                char q[16] = "-";
                if (r.sqIr > 0 && r.treefloorIr > 0)
                    std::snprintf(q, sizeof q, "%.2f",
                                  static_cast<double>(r.sqIr) / static_cast<double>(r.treefloorIr));
                std::printf(" %11s | %11s | %5s |", ir(r.floorIr).c_str(),
                            ir(r.treefloorIr).c_str(), q);
            }
        }
        std::printf("\n");
    }
    std::printf("\nsqdist output per shape (ok: every run of every program exited 0 with one "
                "line, each program printed the same line every time, and sqdist's is the linear "
                "oracle's answer, and the closed form's where the shape has one):\n");
    return printVerdicts(rows);
}

// Times the batch and prints its table and verdict; true when it is ok.
bool runBatch(const Options& o, const std::string& pinned, bool afterShapes) {
    if (afterShapes) std::printf("\n");
    std::printf("batch: %s, then %d round%s, batch run and singles alternately first%s\n",
                o.warmups > 0 ? "one untimed round" : "no warm-up", o.batchRounds,
                o.batchRounds == 1 ? "" : "s", pinned.c_str());
    std::printf("  batch   = one run of `sqdist f0000.in ... f%04d.in` in %s/%s\n", kBatchFiles - 1,
                o.dir.c_str(), kBatchLabel);
    std::printf("  singles = %d runs of `sqdist fNNNN.in` there, one per file, their wall clock "
                "fork..wait4 summed\n",
                kBatchFiles);
    std::printf("  ms = median over the rounds; ratio = median over the rounds of singles ms / "
                "batch ms in the same round; us/file = ms / %d; peak RSS = max ru_maxrss over the "
                "timed batch runs\n\n",
                kBatchFiles);
    std::fflush(stdout);
    const BatchRow r = benchBatch(o);
    const double perFile = 1000.0 / kBatchFiles; // ms in all to us per file
    std::printf("| batch ms | singles ms |  ratio | batch us/file | single us/file | batch MiB |\n"
                "|----------|------------|--------|---------------|----------------|-----------|\n"
                "| %8.2f | %10.2f | %6.2f | %13.2f | %14.2f | %9.1f |\n",
                r.batchMs, r.singlesMs, r.ratio, r.batchMs * perFile, r.singlesMs * perFile,
                r.batchMiB);
    std::printf("\nbatch output (ok: every batch run exited 0 and printed the %d lines \"<answer> "
                "<name>\" in operand order, every single run exited 0 and printed its file's "
                "answer alone, each the linear oracle's answer):\n",
                kBatchFiles);
    std::printf("  %-19s %s\n", kBatchLabel, r.verdict.c_str());
    return r.verdict.rfind("ok", 0) == 0;
}

} // namespace

int main(int argc, char** argv) {
    Options o;
    if (!parseArgs(argc, argv, o)) {
        usage(stderr, argv[0]);
        return 2;
    }
    if (o.help) {
        usage(stdout, argv[0]);
        return 0;
    }

    // Every name given must be a shape, a pipe row, 'pipe' or the batch; with none given,
    // everything runs.
    auto selected = [&](const char* label) {
        return o.only.empty() || std::find(o.only.begin(), o.only.end(), label) != o.only.end();
    };
    for (const std::string& name : o.only) {
        if (name != kBatchLabel && name != kPipeAll && name != kJobsLabel &&
            std::none_of(std::begin(kCases), std::end(kCases),
                         [&](const ShapeCase& sc) { return name == sc.label; }) &&
            std::none_of(std::begin(kPipeCases), std::end(kPipeCases),
                         [&](const PipeCase& pc) { return name == pc.label; })) {
            std::fprintf(stderr, "unknown shape: %s\n", name.c_str());
            usage(stderr, argv[0]);
            return 2;
        }
    }
    std::vector<const ShapeCase*> cases;
    for (const ShapeCase& sc : kCases)
        if (selected(sc.label)) cases.push_back(&sc);
    std::vector<const PipeCase*> pipeCases;
    for (const PipeCase& pc : kPipeCases)
        if (selected(pc.label) || selected(kPipeAll)) pipeCases.push_back(&pc);
    const bool jobs = selected(kJobsLabel); // needs every shape's file and the batch's
    // The files to write: the selected shapes', those the selected pipe rows pipe, and all of
    // them for the jobs rows.
    std::vector<const ShapeCase*> inputs;
    for (const ShapeCase& sc : kCases)
        if (selected(sc.label) || jobs ||
            std::any_of(pipeCases.begin(), pipeCases.end(),
                        [&](const PipeCase* pc) { return std::strcmp(pc->shape, sc.label) == 0; }))
            inputs.push_back(&sc);
    const bool shapes = !cases.empty();
    const bool pipes = !pipeCases.empty();
    const bool batch = selected(kBatchLabel);
    // The baseline and the yardstick only run on the shapes.
    const bool yard = shapes && !o.yardstick.empty();
    std::vector<const std::string*> exes = {&o.sqdist};
    if (shapes) exes.push_back(&o.baseline);
    if (yard) exes.push_back(&o.yardstick);
    if (shapes) exes.push_back(&o.trueExe);
    for (const std::string* exe : exes) {
        if (access(exe->c_str(), X_OK) != 0) {
            std::fprintf(stderr, "not executable: %s\n", exe->c_str());
            return 2;
        }
    }

    std::printf("sqdist:    %s\n", o.sqdist.c_str());
    if (shapes) std::printf("baseline:  %s\n", o.baseline.c_str());
    if (yard) std::printf("yardstick: %s\n", o.yardstick.c_str());
    if (shapes) std::printf("empty:     %s\n", o.trueExe.c_str());
    if (shapes && !o.yardstickDir.empty()) {
        std::printf("floors:    floor.c and treefloor.c from %s, built into %s\n",
                    o.yardstickDir.c_str(), o.yardstickBuild.c_str());
        if (!buildYardsticks(o, "native", o.floorExe, o.treefloorExe)) return 2;
        o.floorCg = o.floorExe;
        o.treefloorCg = o.treefloorExe;
    }
    if (shapes && o.callgrind) o.valgrind = findOnPath("valgrind");
    if (shapes || pipes)
        std::printf("inputs:    %s/<shape>/.2.in (n = %d unless the name says, P = Q = all nodes "
                    "unless the name says, mod = "
                    "%lld unless the name says)\n",
                    o.dir.c_str(), kN, kMod);
    if (batch || jobs)
        std::printf("batch:     %s/%s/f0000.in ... f%04d.in (n = %d random trees, ids spread over "
                    "0..%d, P and Q each all nodes or a random subset, a 10-digit mod each), the "
                    "oracle's answers as fNNNN.expected\n",
                    o.dir.c_str(), kBatchLabel, kBatchFiles - 1, kBatchN, treegen::kMaxId);
    if (!generateAll(o.dir, inputs, batch || jobs)) {
        std::fprintf(stderr, "could not write the inputs under %s\n", o.dir.c_str());
        return 1;
    }
    // valgrind may not run every instruction that -march=native picks (AVX-512): then the
    // yardsticks are counted in a build for x86-64-v3 (AVX2), which it runs.
    if (shapes && !o.valgrind.empty() && !o.floorExe.empty()) {
        std::string why;
        if (callgrindCount(o, o.floorExe, o.dir + "/" + cases[0]->label, why) < 0) {
            std::printf("  (%s; the yardsticks are counted in a build for x86-64-v3)\n",
                        why.c_str());
            if (!buildYardsticks(o, "x86-64-v3", o.floorCg, o.treefloorCg)) return 2;
        }
    }
    const std::string pinned = o.cpu >= 0 ? ", pinned to CPU " + std::to_string(o.cpu) : "";
    if (shapes) {
        std::string who = yard ? "baseline, sqdist, yardstick" : "baseline, sqdist";
        who += !o.floorExe.empty() ? ", /bin/true, floor and treefloor" : " and /bin/true";
        std::printf("%d warm-ups each, then %d rounds of %s per shape, the order rotated each "
                    "time%s; times are medians of wall clock fork..wait4\n",
                    o.warmups, o.pairs, who.c_str(), pinned.c_str());
        std::printf("ratio = median over the rounds of sqdist ms / baseline ms in the same round "
                    "(not the quotient of the two median columns); peak RSS = max ru_maxrss over "
                    "the timed runs\n");
        if (yard)
            std::printf("vs yard = the same for sqdist ms / yardstick ms, base/yard for baseline "
                        "ms / yardstick ms (above 1: the baseline is slower than the yardstick, "
                        "and flatters sqdist)\n");
    }
    std::printf(
        "(this harness's anonymous RSS, inherited into each child's ru_maxrss: %ld KiB)\n\n",
        rssAnonKiB());
    std::fflush(stdout);

    bool allOk = true;
    if (shapes) allOk = runShapes(cases, o, yard);
    if (pipes) allOk = runPipes(pipeCases, o, shapes) && allOk;
    if (batch) allOk = runBatch(o, pinned, shapes || pipes) && allOk;
    if (jobs) allOk = runJobs(o, shapes || pipes || batch) && allOk;
    return allOk ? 0 : 1;
}
