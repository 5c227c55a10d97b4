// File operands. Each FILE must be answered exactly as it would be alone, whichever way it
// reaches the program (".2.in" without an operand, a path, "-" from a pipe or a redirect); in a
// run of several, each answer is named by its operand and nothing of one file reaches the next,
// failed ones included. The options before "--" are checked before any file is read.
//
// Every expected answer and message comes from the independent reading of inputcheck.hpp and
// the oracles; the batch is also checked against one run of the program per file alone.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

#include "inputcheck.hpp"
#include "program.hpp"
#include "testkit.hpp"

namespace {

using treegen::Case;
using treegen::Labeling;
using treegen::Shape;

constexpr long long kMin64 = INT64_MIN;
constexpr long long kMax64 = INT64_MAX;
constexpr long long kMersenne61 = (1LL << 61) - 1; // 2305843009213693951: 19 digits

// A directory laid out by the test and run in; removed with everything in it.
class Layout {
  public:
    const std::string& path() const { return dir_.path(); }
    std::string at(const std::string& name) const { return dir_.path() + "/" + name; }
    // `name` is relative; its directories are made as needed.
    void put(const std::string& name, const std::string& bytes) const {
        const std::filesystem::path p = at(name);
        std::filesystem::create_directories(p.parent_path());
        std::ofstream f(p, std::ios::binary | std::ios::trunc);
        f.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
        if (!f.flush()) throw std::runtime_error("writing " + p.string());
    }
    void directory(const std::string& name) const { std::filesystem::create_directories(at(name)); }
    void fifo(const std::string& name) const {
        if (mkfifo(at(name).c_str(), 0600) != 0) throw std::runtime_error("mkfifo " + at(name));
    }

  private:
    runner::detail::TempDir dir_;
};

// What a run gets besides its operands: bytes on standard input (a pipe), and a FIFO of the
// layout that a thread writes to once the program opens it.
struct Feeds {
    std::optional<std::string> stdinBytes;
    std::string fifo, fifoBytes;
};

runner::Result runIn(const Layout& dir, const std::vector<std::string>& args,
                     const Feeds& feeds = {}) {
    runner::Options o;
    o.workDir = dir.path();
    o.input = runner::Input::NoFile; // ".2.in" is whatever the test put there
    o.args = args;
    o.stdinBytes = feeds.stdinBytes;
    o.timeoutSeconds = testkit::timeoutSeconds();
    std::function<void(int)> feed;
    if (!feeds.fifo.empty())
        feed = [&feeds](int fd) {
            runner::writeAll(fd, feeds.fifoBytes.data(), feeds.fifoBytes.size());
        };
    // Ends, and waits for its thread, after the run: the child is reaped by then.
    const runner::detail::Feeder feeder(feed, dir.at(feeds.fifo));
    return testkit::run(o);
}

// ---------------------------------------------------------------------------------------------
// Files, and what each must give.

// A tree of the shape, labelled as asked (edges shuffled and flipped unless the ids are in
// order), with sets big enough that the answer depends on most of the tree.
Case makeCase(Shape shape, int n, Labeling labeling, long long mod, uint64_t seed) {
    std::mt19937_64 rng(seed);
    Case c;
    c.n = n;
    c.mod = mod;
    const treegen::Tree tree = treegen::shaped(shape, n, rng);
    const std::vector<int> ids = treegen::labels(labeling, n, rng);
    c.edges = tree.edgesAs(ids);
    if (labeling != Labeling::Ordered) treegen::scramble(c.edges, rng);
    c.P = treegen::subset(ids, 0.5, rng);
    c.Q = treegen::subset(ids, 0.7, rng);
    c.P.push_back(ids[0]); // never empty, and one id listed twice now and then
    return c;
}

enum class Spelling {
    Plain,
    Crlf,      // CRLF line ends
    Plus,      // a '+' on every number that has no '-', and no line end after the last
    Bom,       // a UTF-8 byte order mark first
    Respelled, // leading zeros, signs, any whitespace between tokens
    LongToken, // one token past program::limits.maxToken (64) bytes: the fast reader gives up,
               // the careful one rereads
};

std::string spell(const Case& c, Spelling s, uint64_t seed = 1) {
    std::mt19937_64 rng(seed);
    std::vector<std::string> t = testkit::tokens(c);
    std::string out;
    switch (s) {
    case Spelling::Plain:
        return treegen::format(c);
    case Spelling::Crlf:
        for (char ch : treegen::format(c))
            out += ch == '\n' ? std::string("\r\n") : std::string(1, ch);
        return out;
    case Spelling::Plus:
        for (std::string& tok : t)
            if (tok[0] != '-') tok.insert(0, "+");
        return testkit::join(t, " ");
    case Spelling::Bom:
        return "\xef\xbb\xbf" + treegen::format(c);
    case Spelling::Respelled:
        for (size_t i = 0; i < t.size(); ++i)
            out += testkit::respell(t[i], rng) + testkit::randomSpace(rng);
        return out;
    case Spelling::LongToken:
        t.back().insert(t.back()[0] == '-' ? 1 : 0, std::string(program::limits.maxToken, '0'));
        return testkit::join(t, "\n") + "\n";
    }
    return out;
}

// What one file gives: its answer, or the one stderr line (without its newline) that names it.
struct Verdict {
    bool answered = false;
    std::string line;
};

// The independent reading's message names ".2.in"; an operand's names the operand.
std::string renamed(const std::string& message, const std::string& name) {
    const std::string as = "sqdist: .2.in";
    if (message.rfind(as, 0) != 0) throw std::logic_error("unexpected message: " + message);
    return "sqdist: " + name + message.substr(as.size());
}

Verdict judge(const std::string& bytes, const std::string& name) {
    const inputcheck::Verdict v = inputcheck::check(bytes);
    if (!v.valid) return {false, renamed(v.message, name)};
    return {true, testkit::expected(v.c, testkit::exactSum(v.c))};
}

// The stdout and stderr of one run that answers these files in this order, `named` when there
// are several (the answer, a space, the operand); the exit status is the caller's to say.
testkit::Outcome streamsOf(const std::vector<std::pair<std::string, Verdict>>& files, bool named) {
    testkit::Outcome s;
    for (const auto& [name, v] : files)
        (v.answered ? s.out : s.err) += v.line + (v.answered && named ? " " + name : "") + "\n";
    return s;
}

// A run that must end with `exitCode` and exactly these streams.
::testing::AssertionResult endsAs(const runner::Result& r, int exitCode, testkit::Outcome want) {
    want.exitCode = exitCode;
    return testkit::endsAs(r, want);
}

// ---------------------------------------------------------------------------------------------
// One file, four ways: ".2.in" without an operand, a FILE operand (relative, with spaces, and
// an absolute path in another directory), "-" from a pipe, "-" from a redirect. Beside the
// operand runs lies a ".2.in" that is no test case, so that reading it instead shows.

const std::string kDecoy = "decoy: not the file named\n";

struct FourWays {
    const char* name;
    Shape shape;
    int n;
    Labeling labeling;
    long long mod;
    Spelling spelling;
};

void PrintTo(const FourWays& f, std::ostream* os) {
    *os << f.name;
}

class OperandForms : public ::testing::TestWithParam<FourWays> {};

TEST_P(OperandForms, GiveTheSameLine) {
    const FourWays& f = GetParam();
    const std::string bytes = spell(makeCase(f.shape, f.n, f.labeling, f.mod, 7 + f.n), f.spelling);
    const Verdict v = judge(bytes, "-");
    ASSERT_TRUE(v.answered) << v.line;
    const testkit::Outcome want = testkit::answered(v.line);

    Layout here, elsewhere;
    here.put(".2.in", bytes);
    EXPECT_TRUE(endsAs(runIn(here, {}), 0, want)) << "no operand: .2.in";

    here.put(".2.in", kDecoy);
    const std::string relative = "sub dir/deeper/case 1.in";
    here.put(relative, bytes);
    elsewhere.put("case.in", bytes);
    const std::string absolute = elsewhere.at("case.in");
    EXPECT_TRUE(endsAs(runIn(here, {relative}), 0, want)) << relative;
    EXPECT_TRUE(endsAs(runIn(here, {absolute}), 0, want)) << absolute;

    Feeds piped;
    piped.stdinBytes = bytes;
    EXPECT_TRUE(endsAs(runIn(here, {"-"}, piped), 0, want)) << "- from a pipe";

    runner::Options o;
    o.workDir = here.path();
    o.input = runner::Input::NoFile;
    o.args = {"-"};
    o.stdinPath = absolute;
    o.timeoutSeconds = testkit::timeoutSeconds();
    EXPECT_TRUE(endsAs(testkit::run(o), 0, want)) << "- < " << absolute;
}

INSTANTIATE_TEST_SUITE_P(
    Operands, OperandForms,
    ::testing::Values(FourWays{"path_7", Shape::Path, 7, Labeling::Ordered, 1000, Spelling::Plain},
                      FourWays{"caterpillar_300_crlf", Shape::Caterpillar, 300, Labeling::Shuffled,
                               -998244353, Spelling::Crlf},
                      FourWays{"uniform_5000_bom", Shape::Uniform, 5000, Labeling::Random, kMin64,
                               Spelling::Bom},
                      FourWays{"deep_2000_long_token", Shape::DeepRandom, 2000, Labeling::Shuffled,
                               1000000007, Spelling::LongToken},
                      // the full size, so that the fast path runs on a regular file
                      FourWays{"random_full_size", Shape::Random, treegen::kMaxId,
                               Labeling::Shuffled, kMersenne61, Spelling::Plain}),
    [](const auto& info) { return std::string(info.param.name); });

// Standard input redirected from a file is read from where it stands, as after
// `{ head -n 1 >/dev/null; sqdist -; } < file`: the bytes before it are no part of the case,
// not even when the careful reader reads the file a second time (after the long token).
TEST(OperandStdin, RedirectIsReadFromWhereItStands) {
    for (Spelling s : {Spelling::Plain, Spelling::LongToken}) {
        const std::string bytes =
            spell(makeCase(Shape::Random, 500, Labeling::Shuffled, 1000000007, 70), s);
        const Verdict v = judge(bytes, "-");
        ASSERT_TRUE(v.answered) << v.line;
        const std::string before = "not part of the case\n";
        Layout dir;
        dir.put("case.in", before + bytes);
        runner::Options o;
        o.workDir = dir.path();
        o.input = runner::Input::NoFile;
        o.args = {"-"};
        o.stdinPath = "case.in";
        o.stdinOffset = static_cast<long long>(before.size());
        o.timeoutSeconds = testkit::timeoutSeconds();
        EXPECT_TRUE(endsAs(testkit::run(o), 0, testkit::answered(v.line)))
            << (s == Spelling::Plain ? "plain" : "long token");
    }
}

// ---------------------------------------------------------------------------------------------
// Many files in one run.

enum class Source { File, Directory, Missing, Stdin, Fifo };

struct Operand {
    std::string name; // the word on the command line
    Source source = Source::File;
    std::string bytes; // a File's, the Stdin's or the Fifo's
};

// Edges in the order the shape grows (edge j joins id j+2 to an earlier one, ids 1..n), with
// edge `at` replaced by one between two ids that the edges before it already join: the file
// fails half-way through its edges, after the program has linked `at` of them.
std::string cycleAt(int n, int at, uint64_t seed) {
    std::mt19937_64 rng(seed);
    Case c;
    c.n = n;
    c.mod = 1000000007;
    c.edges = treegen::shaped(Shape::Random, n, rng).edgesAs(treegen::orderedIds(n));
    c.edges[at] = {at + 1, 1 + static_cast<int>(rng() % static_cast<uint64_t>(at))};
    c.P = c.Q = treegen::orderedIds(n);
    return treegen::format(c);
}

// Two trees, one on ids 1..k and one on k+1..n+1: n - 1 edges, and node k+1 not connected to
// node 1, which shows only once every edge is linked.
std::string forest(int n, int k, uint64_t seed) {
    std::mt19937_64 rng(seed);
    Case c;
    c.n = n;
    c.mod = 97;
    c.edges = treegen::shaped(Shape::Random, k, rng).edgesAs(treegen::orderedIds(k));
    const treegen::Tree second = treegen::shaped(Shape::Random, n + 1 - k, rng);
    for (auto [u, v] : second.edges()) c.edges.emplace_back(u + k + 1, v + k + 1);
    treegen::scramble(c.edges, rng);
    c.P = c.Q = {1, 2, 3};
    return treegen::format(c);
}

// The token at index `at` of a valid file with junk glued to it.
std::string badToken(const Case& c, size_t at) {
    std::vector<std::string> t = testkit::tokens(c);
    t.at(at) += "abc";
    return testkit::join(t, "\n") + "\n";
}

std::vector<Operand> batch() {
    const Case two{2, {{2, 1}}, {1, 2}, {2, 1}, kMax64}; // 1 + 1 = 2, both orders
    const auto file = [](std::string name, std::string bytes) {
        return Operand{std::move(name), Source::File, std::move(bytes)};
    };
    const Operand tiny = file("two.in", treegen::format(two));
    const Operand fullRandom =
        file("full random.in", treegen::format(makeCase(Shape::Random, treegen::kMaxId,
                                                        Labeling::Shuffled, kMersenne61, 11)));
    Case path = makeCase(Shape::Path, treegen::kMaxId, Labeling::Ordered, kMax64, 12);
    path.P = path.Q = treegen::orderedIds(treegen::kMaxId); // the largest sum, past 2^63
    const Operand fullPath = file("full/path.in", treegen::format(path));
    const Operand path7 =
        file("small/path 7.in",
             spell(makeCase(Shape::Path, 7, Labeling::Shuffled, -1000000007, 13), Spelling::Crlf));
    const Operand caterpillar = file(
        "mid/caterpillar.in",
        spell(makeCase(Shape::Caterpillar, 300, Labeling::Random, kMin64, 14), Spelling::Plus));
    // ids 1..3000: the ids the cycle file below has linked part of
    const Operand ordered = file(
        "mid/ordered.in",
        spell(makeCase(Shape::Random, 3000, Labeling::Ordered, 1000000007, 15), Spelling::Bom));
    const Operand empty = file("empty.in", "");
    const Operand star =
        file("star.in", spell(makeCase(Shape::Star, 50, Labeling::Shuffled, -kMax64, 16),
                              Spelling::Respelled, 16));
    const Operand binary =
        file("binary.in",
             treegen::format(makeCase(Shape::Binary, 1023, Labeling::Shuffled, 4294967296LL, 17)));
    const Operand longToken =
        file("long token.in", spell(makeCase(Shape::Uniform, 500, Labeling::Random, 1518500251, 18),
                                    Spelling::LongToken));
    const Operand lone = file("lone.in", "0 1 1 -9223372036854775808\n1\n1");
    const Operand spider =
        file("spider.in",
             treegen::format(makeCase(Shape::Spider, 3001, Labeling::Random, -kMersenne61, 19)));
    const Operand deep = file(
        "deep.in",
        spell(makeCase(Shape::DeepRandom, 20000, Labeling::Shuffled, 1000000000000000009LL, 20),
              Spelling::Crlf));
    const Operand uniform =
        file("uniform.in",
             treegen::format(makeCase(Shape::Uniform, 100, Labeling::Random, 1000003, 21)));
    const Operand fromStdin{
        "-", Source::Stdin,
        treegen::format(makeCase(Shape::Mixed, 1000, Labeling::Random, 998244353, 22))};
    const Operand fromFifo{
        "in.fifo", Source::Fifo,
        treegen::format(makeCase(Shape::Broom, 200, Labeling::Shuffled, 2147483648LL, 23))};

    Case outOfRange = makeCase(Shape::Random, 1000, Labeling::Shuffled, 1000, 24);
    outOfRange.Q.push_back(treegen::kMaxNodes);
    Case modZero = makeCase(Shape::Random, 10, Labeling::Ordered, 0, 25);
    const std::string early =
        treegen::format(makeCase(Shape::Uniform, 3000, Labeling::Ordered, 1000, 26));
    const Operand token =
        file("bad/token.in",
             badToken(makeCase(Shape::Random, 40, Labeling::Ordered, 1000, 27), 4 + 2 * 20 + 1));
    const Operand cycle = file("bad/cycle midway.in", cycleAt(5000, 2500, 28));
    const Operand endsEarly = file("bad/ends early.in", early.substr(0, early.size() * 2 / 5));
    const Operand unconnected = file("bad/forest.in", forest(2000, 1200, 29));
    const Operand missing{"no such dir/missing.in", Source::Missing, ""};
    const Operand directory{"a directory", Source::Directory, ""};
    const Operand idOutside = file("bad/id outside.in", treegen::format(outOfRange));
    const Operand zero = file("bad/mod zero.in", treegen::format(modZero));
    // a fault in the first token: after a file that ended where a token was looked for (the
    // empty one, the one that ends early), it must not pass for an empty file
    const Operand header = file("bad/header.in", "2147483648 1 1 5\n1 2\n1\n2\n");

    // Bad files of each kind are followed by good ones; a large file follows a small one and
    // the other way round; a regular file follows each file read by the careful reader alone
    // (the pipe, the FIFO) and the one it rereads (the long token); some files come twice.
    return {tiny,      fullRandom, path7,     token,       caterpillar, cycle,    ordered,
            endsEarly, header,     star,      unconnected, empty,       header,   missing,
            tiny,      directory,  fromStdin, binary,      longToken,   fullPath, idOutside,
            fromFifo,  path7,      cycle,     fullRandom,  zero,        lone,     spider,
            token,     deep,       uniform,   caterpillar, unconnected, tiny};
}

// A POSIX FIFO is no Windows file: under wine the program sometimes finds it empty.
bool runsHere(const Operand& op) {
    return !testkit::underWine() || op.source != Source::Fifo;
}

class OperandBatch : public ::testing::Test {
  protected:
    struct Shared {
        Layout dir;
        std::vector<Operand> operands;
        std::map<std::string, Verdict> verdicts;     // by operand
        std::map<std::string, runner::Result> alone; // the run on that operand alone
        Feeds feeds;                                 // for the pipe and the FIFO
    };
    static inline std::unique_ptr<Shared> shared;

    static void SetUpTestSuite() {
        shared = std::make_unique<Shared>();
        Shared& s = *shared;
        for (Operand& op : batch())
            if (runsHere(op)) s.operands.push_back(std::move(op));
        for (const Operand& op : s.operands) {
            if (s.verdicts.count(op.name)) continue;
            switch (op.source) {
            case Source::File:
                s.dir.put(op.name, op.bytes);
                break;
            case Source::Directory:
                s.dir.directory(op.name);
                break;
            case Source::Fifo:
                s.dir.fifo(op.name);
                s.feeds.fifo = op.name, s.feeds.fifoBytes = op.bytes;
                break;
            case Source::Stdin:
                s.feeds.stdinBytes = op.bytes;
                break;
            case Source::Missing:
                break;
            }
            Verdict& v = s.verdicts[op.name];
            if (op.source == Source::Missing)
                v = {false, "sqdist: " + op.name + ": cannot open: No such file or directory"};
            else if (op.source == Source::Directory)
                v = {false, "sqdist: " + op.name + ": cannot read: Is a directory"};
            else
                v = judge(op.bytes, op.name);
            Feeds alone;
            if (op.source == Source::Stdin) alone.stdinBytes = op.bytes;
            if (op.source == Source::Fifo) alone.fifo = op.name, alone.fifoBytes = op.bytes;
            s.alone.emplace(op.name, runIn(s.dir, {op.name}, alone));
        }
    }
    static void TearDownTestSuite() { shared.reset(); }

    static std::vector<std::string> names(const std::vector<Operand>& ops) {
        std::vector<std::string> out;
        for (const Operand& op : ops) out.push_back(op.name);
        return out;
    }
    // What the run on these operands must print, by the independent reading and by the runs
    // on each file alone.
    static testkit::Outcome byVerdicts(const std::vector<Operand>& ops) {
        std::vector<std::pair<std::string, Verdict>> files;
        for (const Operand& op : ops) files.emplace_back(op.name, shared->verdicts.at(op.name));
        return streamsOf(files, ops.size() > 1);
    }
    static testkit::Outcome byRunsAlone(const std::vector<Operand>& ops) {
        testkit::Outcome s;
        for (const Operand& op : ops) {
            const runner::Result& r = shared->alone.at(op.name);
            if (r.cleanExit() && !r.out.empty())
                s.out += r.out.substr(0, r.out.size() - 1) + " " + op.name + "\n";
            else
                s.err += r.err;
        }
        return s;
    }
};

// Each file alone is answered as the independent reading says, its messages naming the operand.
TEST_F(OperandBatch, EachFileAloneAsTheReadingSays) {
    for (const auto& [name, v] : shared->verdicts)
        EXPECT_TRUE(
            endsAs(shared->alone.at(name), v.answered ? 0 : 1, streamsOf({{name, v}}, false)))
            << name;
}

// One line per answered file, in operand order, each the line of that file alone with its name;
// one stderr line per failed file, in order; exit 1.
TEST_F(OperandBatch, AnswersEachFileAsIfAlone) {
    const std::vector<Operand>& ops = shared->operands;
    std::set<bool> outcomes;
    for (const Operand& op : ops) outcomes.insert(shared->verdicts.at(op.name).answered);
    ASSERT_EQ(outcomes.size(), 2u) << "the batch holds good and bad files";
    const runner::Result r = runIn(shared->dir, names(ops), shared->feeds);
    EXPECT_TRUE(endsAs(r, 1, byVerdicts(ops))) << "against the independent reading";
    EXPECT_TRUE(endsAs(r, 1, byRunsAlone(ops))) << "against the runs on each file alone";
}

TEST_F(OperandBatch, OfGoodFilesOnlyExitsZero) {
    std::vector<Operand> good;
    for (const Operand& op : shared->operands)
        if (shared->verdicts.at(op.name).answered) good.push_back(op);
    const runner::Result r = runIn(shared->dir, names(good), shared->feeds);
    EXPECT_TRUE(endsAs(r, 0, byVerdicts(good))) << "against the independent reading";
    EXPECT_TRUE(endsAs(r, 0, byRunsAlone(good))) << "against the runs on each file alone";
}

// Each file is closed once it is answered or has failed: run with a few dozen descriptors to
// spare, hundreds of files are all answered (a leak would end in "Too many open files").
TEST(OperandDescriptors, AreClosedAfterEachFile) {
    if (testkit::underWine())
        GTEST_SKIP() << "RLIMIT_NOFILE does not reach the descriptors of a Windows C runtime";
    Layout dir;
    const std::pair<std::string, std::string> kinds[] = {
        {"good.in",
         treegen::format(makeCase(Shape::Random, 20, Labeling::Shuffled, 1000000007, 60))},
        {"loop.in", "2 1 1 5\n1 1\n1\n2\n"}, // fails at its first edge
        {"short.in", "3 1 1 5\n1 2\n"},      // ends early
    };
    std::vector<std::string> args;
    std::vector<std::pair<std::string, Verdict>> files;
    for (const auto& [name, bytes] : kinds) dir.put(name, bytes);
    for (int i = 0; i < 100; ++i)
        for (const auto& [name, bytes] : kinds)
            args.push_back(name), files.emplace_back(name, judge(bytes, name));

    // The child inherits the soft limit; this process opens nothing meanwhile.
    rlimit was{};
    ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &was), 0);
    rlimit few = was;
    few.rlim_cur = std::min<rlim_t>(was.rlim_cur, 64);
    ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &few), 0);
    struct Restore {
        const rlimit& to;
        ~Restore() { setrlimit(RLIMIT_NOFILE, &to); }
    } restore{was};
    EXPECT_TRUE(endsAs(runIn(dir, args), 1, streamsOf(files, true)));
}

// ---------------------------------------------------------------------------------------------
// Options, and standard input closed. Three small files with different answers: "-x", ".2.in"
// and "a.in", and a fourth on standard input.

class OperandOptions : public ::testing::Test {
  protected:
    struct Shared {
        Layout dir;
        std::map<std::string, std::string> answers; // by operand
        std::string stdinBytes;
    };
    static inline std::unique_ptr<Shared> shared;

    static void SetUpTestSuite() {
        shared = std::make_unique<Shared>();
        Shared& s = *shared;
        const std::pair<const char*, Shape> files[] = {{"-x", Shape::Random},
                                                       {".2.in", Shape::Path},
                                                       {"a.in", Shape::Star},
                                                       {"-", Shape::Binary}};
        uint64_t seed = 40;
        for (const auto& [name, shape] : files) {
            const std::string bytes =
                treegen::format(makeCase(shape, 30, Labeling::Shuffled, 1000000007, ++seed));
            const Verdict v = judge(bytes, name);
            if (!v.answered) throw std::logic_error(v.line);
            s.answers[name] = v.line;
            if (std::string(name) == "-")
                s.stdinBytes = bytes;
            else
                s.dir.put(name, bytes);
        }
    }
    static void TearDownTestSuite() { shared.reset(); }

    static runner::Result run(const std::vector<std::string>& args) {
        Feeds f;
        f.stdinBytes = shared->stdinBytes; // read only where "-" says
        return runIn(shared->dir, args, f);
    }
};

TEST_F(OperandOptions, FilesHaveDifferentAnswers) {
    std::set<std::string> distinct;
    for (const auto& [name, answer] : shared->answers) distinct.insert(answer);
    EXPECT_EQ(distinct.size(), shared->answers.size()) << "else a mix-up could pass unseen";
}

struct AfterDoubleDash {
    const char* name;
    std::vector<std::string> args;
    std::vector<std::string> files;   // the files answered, in order
    std::vector<std::string> missing; // operands that name no file
};

// After "--" every word is a FILE: "-x" the file of that name, "-" still standard input, a
// second "--" or "-q" a file that does not exist (exit 1, not a usage error).
TEST_F(OperandOptions, DoubleDashEndsTheOptions) {
    const AfterDoubleDash rows[] = {
        {"file_named_like_an_option", {"--", "-x"}, {"-x"}, {}},
        {"nothing_after_it", {"--"}, {".2.in"}, {}},
        {"dash_after_it", {"--", "-"}, {"-"}, {}},
        {"dash_before_it", {"-", "--", "-x"}, {"-", "-x"}, {}},
        {"several_after_it", {"--", "-x", "-", "a.in"}, {"-x", "-", "a.in"}, {}},
        {"second_double_dash", {"--", "--"}, {}, {"--"}},
        {"missing_file_like_an_option", {"--", "a.in", "-q"}, {"a.in"}, {"-q"}},
    };
    for (const AfterDoubleDash& row : rows) {
        std::vector<std::pair<std::string, Verdict>> files;
        for (const std::string& f : row.files)
            files.emplace_back(f, Verdict{true, shared->answers.at(f)});
        for (const std::string& m : row.missing)
            files.emplace_back(
                m, Verdict{false, "sqdist: " + m + ": cannot open: No such file or directory"});
        EXPECT_TRUE(
            endsAs(run(row.args), row.missing.empty() ? 0 : 1, streamsOf(files, files.size() > 1)))
            << row.name;
    }
}

struct Usage {
    const char* name;
    std::vector<std::string> args;
    const char* shown; // the word the message quotes, if it must quote one
};

// Exit 2, nothing on stdout, one line on stderr, whatever files are named too.
// A name is shown as given but for the bytes below 0x20 and 0x7f (as \xHH), so that no name
// breaks its line, and cut after program::limits.shownName (1024) bytes: names of that many bytes
// and one more (short components, so that the open fails for the missing file and not for the
// length), and control bytes.
TEST_F(OperandOptions, NamesAreShownAsGivenButForControlBytes) {
    const size_t limit = program::limits.shownName;
    std::string atLimit;
    while (atLimit.size() + 2 < limit) atLimit += "d/";
    atLimit += std::string("xy").substr(0, limit - atLimit.size());
    const std::string past = atLimit + "z";
    struct Name {
        std::string name;
        std::string given, shown;
    };
    const Name rows[] = {
        {"at_the_limit_" + std::to_string(limit) + "_bytes", atLimit, atLimit},
        {"past_the_limit_" + std::to_string(limit + 1) + "_bytes", past, atLimit + "..."},
        {"control_bytes", "a\tb\nc\x7f.in", "a\\x09b\\x0ac\\x7f.in"},
    };
    for (const Name& row : rows) {
        const runner::Result r = run({row.given, "a.in"});
        EXPECT_TRUE(r.exited && !r.timedOut && r.exitCode == 1) << row.name << ": " << r.status();
        EXPECT_EQ(r.out, shared->answers.at("a.in") + " a.in\n") << row.name;
        EXPECT_EQ(r.err.rfind("sqdist: " + row.shown + ": cannot open: ", 0), 0u)
            << row.name << ": " << testkit::excerpt(r.err);
        EXPECT_EQ(testkit::lines(r.err).size(), 1u) << row.name << ": " << testkit::excerpt(r.err);
    }
}

TEST_F(OperandOptions, UnknownOptionsAreUsageErrors) {
    const Usage rows[] = {
        {"short", {"-q"}, "'-q'"},
        {"long", {"--frob"}, "'--frob'"},
        {"with_a_space", {"--no such"}, "'--no such'"},
        {"a_file_of_that_name_needs_double_dash", {"-x"}, "'-x'"},
        {"after_a_file", {"a.in", "-q"}, "'-q'"},
        {"before_double_dash", {"-q", "--", "a.in"}, "'-q'"},
        {"help_with_a_file", {"--help", "a.in"}, nullptr},
        {"version_after_a_file", {"a.in", "--version"}, nullptr},
    };
    for (const Usage& row : rows) {
        const runner::Result r = run(row.args);
        EXPECT_TRUE(r.exited && !r.timedOut && r.exitCode == 2) << row.name << ": " << r.status();
        EXPECT_EQ(r.out, "") << row.name;
        EXPECT_EQ(r.err.rfind("sqdist: ", 0), 0u) << row.name << ": " << r.err;
        EXPECT_EQ(testkit::lines(r.err).size(), 1u) << row.name << ": " << r.err;
        EXPECT_TRUE(r.err.empty() || r.err.back() == '\n') << row.name << ": " << r.err;
        if (row.shown) {
            EXPECT_NE(r.err.find(row.shown), std::string::npos) << row.name << ": " << r.err;
        }
    }
}

// Started with no descriptor 0, the program may get a file it opens as descriptor 0: it is a
// file like any other, answered and closed, and "-" then still has nothing to read.
TEST_F(OperandOptions, StandardInputClosed) {
    struct Closed {
        const char* name;
        std::vector<std::string> args;
        std::vector<std::string> files;
        bool dashFails;
    };
    const Closed rows[] = {
        {"no_operand", {}, {".2.in"}, false},
        {"one_file", {"a.in"}, {"a.in"}, false},
        {"two_files", {"a.in", ".2.in"}, {"a.in", ".2.in"}, false},
        {"dash_between_files", {"a.in", "-", ".2.in"}, {"a.in", ".2.in"}, true},
    };
    for (const Closed& row : rows) {
        runner::Options o;
        o.workDir = shared->dir.path();
        o.input = runner::Input::NoFile;
        o.args = row.args;
        o.stdinClosed = true;
        o.timeoutSeconds = testkit::timeoutSeconds();
        const runner::Result r = testkit::run(o);
        std::vector<std::pair<std::string, Verdict>> files;
        for (const std::string& f : row.files)
            files.emplace_back(f, Verdict{true, shared->answers.at(f)});
        const testkit::Outcome want = streamsOf(files, row.args.size() > 1);
        if (!row.dashFails) {
            EXPECT_TRUE(endsAs(r, 0, want)) << row.name;
            continue;
        }
        // what reading a closed descriptor says is the system's: only its name is checked
        EXPECT_TRUE(r.exited && r.exitCode == 1) << row.name << ": " << r.status();
        EXPECT_TRUE(testkit::sameLines("stdout", r.out, want.out)) << row.name;
        EXPECT_EQ(testkit::lines(r.err).size(), 1u) << row.name << ": " << r.err;
        EXPECT_EQ(r.err.rfind("sqdist: -: ", 0), 0u) << row.name << ": " << r.err;
    }
}

} // namespace
