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
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

#include <sys/resource.h>
#include <sys/stat.h>

#include "error_rows.hpp"
#include "handworked.hpp"
#include "inputcheck.hpp"
#include "limit_rows.hpp"
#include "program.hpp"
#include "reader_rows.hpp"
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

// What a run gets besides its operands: bytes on standard input (a pipe), and FIFOs of the
// layout, each of which a thread writes its bytes to once the program opens it.
struct Feeds {
    std::optional<std::string> stdinBytes;
    std::map<std::string, std::string> fifos; // the bytes for each FIFO, by its name
};

runner::Result runIn(const Layout& dir, const std::vector<std::string>& args,
                     const Feeds& feeds = {}) {
    runner::Options o;
    o.workDir = dir.path();
    o.input = runner::Input::NoFile; // ".2.in" is whatever the test put there
    o.args = args;
    o.stdinBytes = feeds.stdinBytes;
    o.timeoutSeconds = testkit::timeoutSeconds();
    // These end, and wait for their threads, after the run: the child is reaped by then.
    std::vector<std::unique_ptr<runner::detail::Feeder>> feeders;
    for (const auto& [name, bytes] : feeds.fifos)
        feeders.push_back(std::make_unique<runner::detail::Feeder>(
            [&bytes = bytes](int fd) { runner::writeAll(fd, bytes.data(), bytes.size()); },
            dir.at(name)));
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
Verdict judge(const std::string& bytes, const std::string& name) {
    const inputcheck::Verdict v = inputcheck::check(bytes);
    if (!v.valid) return {false, testkit::renamed(v.message, name)};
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

// Standard input is no file of the program's to close: a later "-" reads what is left of it. A
// pipe that the first "-" has read to its end leaves nothing, an empty test case, which prints 0
// (and exits 0), whether the first was answered or failed, and with a file between them.
TEST(OperandStdin, IsLeftOpenForALaterDash) {
    const std::string good = "2 1 1 7\n1 2\n1\n2\n", bad = "2 1 1 7\n1 2\n1\nx\n";
    Layout dir;
    const std::string between =
        treegen::format(makeCase(Shape::Path, 30, Labeling::Shuffled, 1000000007, 71));
    dir.put("a.in", between);
    struct Twice {
        const char* name;
        std::string piped;
        std::vector<std::string> args;
    };
    const Twice rows[] = {
        {"answered_then_dash", good, {"-", "-"}},
        {"failed_then_dash", bad, {"-", "-"}},
        {"answered_then_a_file_then_dash", good, {"-", "a.in", "-"}},
    };
    for (const Twice& row : rows) {
        std::vector<std::pair<std::string, Verdict>> files;
        for (size_t i = 0; i < row.args.size(); ++i) {
            const std::string& name = row.args[i];
            files.emplace_back(name, judge(name == "a.in" ? between
                                           : i == 0       ? row.piped
                                                          : "",
                                           name));
        }
        const testkit::Outcome want = streamsOf(files, true);
        Feeds f;
        f.stdinBytes = row.piped;
        EXPECT_TRUE(endsAs(runIn(dir, row.args, f), want.err.empty() ? 0 : 1, want)) << row.name;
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

// Puts an operand where a run finds it: a file or a directory in the layout, a FIFO there and
// its bytes among the feeds, or the bytes for standard input (one "-" a run).
void lay(const Layout& dir, const Operand& op, Feeds& feeds) {
    switch (op.source) {
    case Source::File:
        dir.put(op.name, op.bytes);
        break;
    case Source::Directory:
        dir.directory(op.name);
        break;
    case Source::Fifo:
        dir.fifo(op.name);
        feeds.fifos[op.name] = op.bytes;
        break;
    case Source::Stdin:
        if (feeds.stdinBytes) throw std::logic_error("a second \"-\" in one run");
        feeds.stdinBytes = op.bytes;
        break;
    case Source::Missing:
        break;
    }
}

// What an operand gives by the independent reading.
Verdict verdictOf(const Operand& op) {
    if (op.source == Source::Missing)
        return {false, "sqdist: " + op.name + ": cannot open: No such file or directory"};
    if (op.source == Source::Directory)
        return {false, "sqdist: " + op.name + ": cannot read: Is a directory"};
    return judge(op.bytes, op.name);
}

// The run on an operand alone, laid out (by lay) and fed as in a run of several.
runner::Result runAlone(const Layout& dir, const Operand& op) {
    Feeds alone;
    if (op.source == Source::Stdin) alone.stdinBytes = op.bytes;
    if (op.source == Source::Fifo) alone.fifos[op.name] = op.bytes;
    return runIn(dir, {op.name}, alone);
}

// What a run on several operands must print, from the runs on each alone: the answer line of
// each answered one with its operand's name, the message of each other one, in operand order.
testkit::Outcome
streamsOfRunsAlone(const std::vector<std::pair<std::string, const runner::Result*>>& runs) {
    testkit::Outcome s;
    for (const auto& [name, r] : runs) {
        if (r->cleanExit() && !r->out.empty())
            s.out += r->out.substr(0, r->out.size() - 1) + " " + name + "\n";
        else
            s.err += r->err;
    }
    s.exitCode = s.err.empty() ? 0 : 1;
    return s;
}

std::vector<std::string> names(const std::vector<Operand>& ops) {
    std::vector<std::string> out;
    for (const Operand& op : ops) out.push_back(op.name);
    return out;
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
            lay(s.dir, op, s.feeds);
            s.verdicts[op.name] = verdictOf(op);
            s.alone.emplace(op.name, runAlone(s.dir, op));
        }
    }
    static void TearDownTestSuite() { shared.reset(); }
    // What the run on these operands must print, by the independent reading and by the runs
    // on each file alone.
    static testkit::Outcome byVerdicts(const std::vector<Operand>& ops) {
        std::vector<std::pair<std::string, Verdict>> files;
        for (const Operand& op : ops) files.emplace_back(op.name, shared->verdicts.at(op.name));
        return streamsOf(files, ops.size() > 1);
    }
    static testkit::Outcome byRunsAlone(const std::vector<Operand>& ops) {
        std::vector<std::pair<std::string, const runner::Result*>> runs;
        for (const Operand& op : ops) runs.emplace_back(op.name, &shared->alone.at(op.name));
        return streamsOfRunsAlone(runs);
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

// A soft limit of 64 descriptors while it lives, which a child started meanwhile inherits; this
// process opens nothing meanwhile.
struct FewDescriptors {
    rlimit was{};
    bool lowered = false;
    FewDescriptors() {
        if (getrlimit(RLIMIT_NOFILE, &was) != 0) return;
        rlimit few = was;
        few.rlim_cur = std::min<rlim_t>(was.rlim_cur, 64);
        lowered = setrlimit(RLIMIT_NOFILE, &few) == 0;
    }
    ~FewDescriptors() {
        if (lowered) setrlimit(RLIMIT_NOFILE, &was);
    }
    FewDescriptors(const FewDescriptors&) = delete;
    FewDescriptors& operator=(const FewDescriptors&) = delete;
};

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

    const FewDescriptors few;
    ASSERT_TRUE(few.lowered);
    EXPECT_TRUE(endsAs(runIn(dir, args), 1, streamsOf(files, true)));
}

// The same for streams: "-" two hundred times, the first reading a pipe's file and the others
// its end, an empty test case each. Each stream takes keeping pipes of its own (for the fast
// reader's sake), which must be closed with it: with a write end left open a stream, the pipes
// run out after some 60 streams, and each stream after that is the careful reader's alone,
// which the check build fails. The answers are the same either way.
TEST(OperandDescriptors, AreClosedAfterEachStream) {
    if (testkit::underWine())
        GTEST_SKIP() << "RLIMIT_NOFILE does not reach the descriptors of a Windows C runtime";
    constexpr int kStreams = 200;
    Layout dir;
    Feeds feeds;
    feeds.stdinBytes =
        treegen::format(makeCase(Shape::Random, 20, Labeling::Shuffled, 1000000007, 61));
    std::vector<std::string> args(kStreams, "-");
    std::vector<std::pair<std::string, Verdict>> files = {{"-", judge(*feeds.stdinBytes, "-")}};
    for (int i = 1; i < kStreams; ++i) files.emplace_back("-", judge("", "-"));
    const FewDescriptors few;
    ASSERT_TRUE(few.lowered);
    EXPECT_TRUE(endsAs(runIn(dir, args, feeds), 0, streamsOf(files, true)));
}

// ---------------------------------------------------------------------------------------------
// Options, and standard input closed. Four small files with different answers: "-x", ".2.in",
// "a.in" and "--strict", and a fifth on standard input.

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
                                                       {"--strict", Shape::Caterpillar},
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

    static runner::Result run(const std::vector<std::string>& args, bool fed = true) {
        Feeds f;
        if (fed) f.stdinBytes = shared->stdinBytes; // read only where "-" says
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
    // Standard input holds its case: false where no FILE is left, since a case left unread there
    // gets a line on stderr once it is in the pipe, which the feeder may not have written yet
    // (UnreadStdin in cli_test.cpp orders the two).
    bool fed = true;
};

// After "--" every word is a FILE: "-x" the file of that name, "-" still standard input, a
// second "--" or "-q" a file that does not exist (exit 1, not a usage error).
TEST_F(OperandOptions, DoubleDashEndsTheOptions) {
    const AfterDoubleDash rows[] = {
        {"file_named_like_an_option", {"--", "-x"}, {"-x"}, {}},
        {"nothing_after_it", {"--"}, {".2.in"}, {}, false},
        {"dash_after_it", {"--", "-"}, {"-"}, {}},
        {"dash_before_it", {"-", "--", "-x"}, {"-", "-x"}, {}},
        {"several_after_it", {"--", "-x", "-", "a.in"}, {"-x", "-", "a.in"}, {}},
        {"second_double_dash", {"--", "--"}, {}, {"--"}},
        {"file_named_like_an_option_of_the_program",
         {"--", "--strict", "a.in"},
         {"--strict", "a.in"},
         {}},
        {"missing_file_like_an_option", {"--", "a.in", "-q"}, {"a.in"}, {"-q"}},
    };
    for (const AfterDoubleDash& row : rows) {
        std::vector<std::pair<std::string, Verdict>> files;
        for (const std::string& f : row.files)
            files.emplace_back(f, Verdict{true, shared->answers.at(f)});
        for (const std::string& m : row.missing)
            files.emplace_back(
                m, Verdict{false, "sqdist: " + m + ": cannot open: No such file or directory"});
        EXPECT_TRUE(endsAs(run(row.args, row.fed), row.missing.empty() ? 0 : 1,
                           streamsOf(files, files.size() > 1)))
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
        // -h stands alone (--help and --version with files print their text: cli_test.cpp)
        {"h_with_a_file", {"-h", "a.in"}, "'-h'"},
        {"h_after_a_file", {"a.in", "-h"}, "'-h'"},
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

// ---------------------------------------------------------------------------------------------
// What one file leaves behind must not reach the next: short runs of files, each shaped so that a
// piece of state kept from an earlier file (of the fast reader, the careful reader or the
// peeling) changes what a later one gives. A run must print what the runs on each file alone
// print, and what the independent reading says.

struct Sequence {
    std::string name;
    std::function<std::vector<Operand>()> files; // built when the row runs
    // What the files must be for the row to mean what it says: checked before the run.
    std::function<::testing::AssertionResult(const std::vector<Operand>&)> premise;
};

void PrintTo(const Sequence& s, std::ostream* os) {
    *os << s.name;
}

Operand regular(std::string name, std::string bytes) {
    return {std::move(name), Source::File, std::move(bytes)};
}

Operand piped(std::string bytes) {
    return {"-", Source::Stdin, std::move(bytes)};
}

// The fast reader takes a block's token starts from its whitespace bits and the bit of the byte
// before the block, which a file that ends on a whole block of one token leaves unset. A file
// whose last token, the last id of Q, is a whole block from a block's start (leading zeros, one
// block of bytes in all: the longest token the fast reader takes), ending the file or followed
// by a line end.
std::string endsOnAWholeBlock(bool lineEnd) {
    const size_t block = program::limits.block;
    std::string file = "2 1 1 7\n1 2\n1\n";
    file.resize(block, ' ');
    file += std::string(block - 1, '0') + "2";
    return lineEnd ? file + "\n" : file;
}

// A file with a token at its first byte, which is no part of a token before it: a lone node,
// whose sets name the ids of the five-node path. Read from its second token on, it is the path's
// own file, with another answer: what a reader that took its first byte for the tail of a token
// would answer.
const std::string kPath5File = "5 1 1 1000\n1 2\n2 3\n3 4\n4 5\n1\n5\n";
const std::string kLoneNodeOverPath5 = "1 " + kPath5File;

::testing::AssertionResult firstTokenMatters(const std::vector<Operand>& ops) {
    const Verdict whole = judge(kLoneNodeOverPath5, "x"), rest = judge(kPath5File, "x");
    if (!whole.answered || !rest.answered || whole.line == rest.line)
        return ::testing::AssertionFailure() << "the lone node reads as \"" << whole.line
                                             << "\" and without its first token as \"" << rest.line
                                             << "\": the same, or not answered";
    const std::string& first = ops.front().bytes;
    const size_t block = program::limits.block;
    const size_t last = first.find_last_not_of('\n') + 1;
    if (last % block != 0 || first.find_last_of(" \n", last - 1) != last - block - 1)
        return ::testing::AssertionFailure() << "the first file's last token is no whole block";
    return ::testing::AssertionSuccess();
}

// The careful reader counts the numbers the header asks for, for the message at an early end,
// once the header is whole; a file that ends in its header gives the count of its numbers alone.
const std::string kEndsInItsHeader = "3 1";

::testing::AssertionResult countsItsOwnHeader(const std::vector<Operand>& ops) {
    const Verdict v = judge(ops.back().bytes, ops.back().name);
    if (v.answered || v.line.find("; the file holds 2 numbers") == std::string::npos ||
        v.line.find("asks") != std::string::npos)
        return ::testing::AssertionFailure() << "the last file reads as: " << v.line;
    for (size_t i = 0; i + 1 < ops.size(); ++i)
        if (judge(ops[i].bytes, ops[i].name).answered)
            return ::testing::AssertionFailure() << ops[i].name << " is answered";
    return ::testing::AssertionSuccess();
}

// A path of that many edges, on shuffled ids and its edges scrambled, or on the ids 1 .. edges + 1
// along it, its edges in that order.
std::string pathOfEdges(Labeling labeling, int edges) {
    return treegen::format(makeCase(Shape::Path, edges + 1, labeling, 1000000007, 90 + edges));
}

::testing::AssertionResult allAnswered(const std::vector<Operand>& ops) {
    for (const Operand& op : ops)
        if (const Verdict v = judge(op.bytes, op.name); !v.answered)
            return ::testing::AssertionFailure() << op.name << ": " << v.line;
    return ::testing::AssertionSuccess();
}

std::vector<Sequence> sequences() {
    std::vector<Sequence> rows;
    // the whole block of the fast reader, then a file that starts with a token
    for (const auto& [name, lineEnd, thenPipe] :
         {std::tuple{"WholeBlockLastToken_ThenAFileStartingWithAToken", false, false},
          std::tuple{"WholeBlockLastTokenAndLineEnd_ThenAFileStartingWithAToken", true, false},
          std::tuple{"WholeBlockLastToken_ThenAPipeStartingWithAToken", false, true}})
        rows.push_back({name,
                        [lineEnd = lineEnd, thenPipe = thenPipe] {
                            return std::vector<Operand>{regular("a.in", endsOnAWholeBlock(lineEnd)),
                                                        thenPipe
                                                            ? piped(kLoneNodeOverPath5)
                                                            : regular("b.in", kLoneNodeOverPath5)};
                        },
                        firstTokenMatters});
    // the careful reader past a header, then a file that ends in its own
    const std::pair<const char*, std::string> pastTheHeader[] = {
        {"BadLastToken", "2 1 1 7\n1 2\n1\nx\n"},
        {"EarlyEndInTheEdges", "5 1 1 1000\n1 2\n2 3\n"},
        {"CycleInTheEdges", "4 0 0 9\n1 2\n2 3\n3 1\n"}};
    for (const auto& [name, first] : pastTheHeader)
        rows.push_back({std::string(name) + "_ThenAFileEndingInItsHeader",
                        [first = first] {
                            return std::vector<Operand>{regular("a.in", first),
                                                        regular("b.in", kEndsInItsHeader)};
                        },
                        countsItsOwnHeader});
    rows.push_back({"BadLastTokenThroughAPipe_ThenAFileEndingInItsHeader",
                    [] {
                        return std::vector<Operand>{piped("2 1 1 7\n1 2\n1\nx\n"),
                                                    regular("b.in", kEndsInItsHeader)};
                    },
                    countsItsOwnHeader});
    // kSparseEnds: the fast reader keeps the ends of up to kSparseEnds / 2 edges as it reads
    // them, and the peeling scans those in place of every id. The table they are kept in holds
    // what the last file's decomposition left there, so that a reader and a peeling that disagree
    // about the limit go wrong only after another file. Paths (two leaves, which a scan of the
    // wrong ids misses or finds twice) of one edge more than that and of as many, and of far more
    // and somewhat more, a larger file before a smaller one and the other way round, on shuffled
    // ids and on ids in order.
    const int most = program::limits.sparseEnds / 2;
    auto side = [most](int edges) {
        return std::string(edges <= most ? "AtLimit_" : "PastLimit_") + std::to_string(edges) +
               "Edges";
    };
    const std::pair<const char*, Labeling> paths[] = {{"Path", Labeling::Shuffled},
                                                      {"PathOrderedIds", Labeling::Ordered}};
    for (const auto& [tree, labeling] : paths)
        for (const auto& [first, second] :
             {std::pair{most + 1, most}, std::pair{most, most + 1},
              std::pair{most + 750, most + 50}, std::pair{most + 50, most + 750}})
            rows.push_back(
                {"SparseEnds_" + std::string(tree) + "_" + side(first) + "_Then_" + side(second),
                 [labeling = labeling, first = first, second = second] {
                     return std::vector<Operand>{regular("a.in", pathOfEdges(labeling, first)),
                                                 regular("b.in", pathOfEdges(labeling, second))};
                 },
                 allAnswered});
    return rows;
}

class OperandSequence : public ::testing::TestWithParam<Sequence> {};

TEST_P(OperandSequence, AnswersEachFileAsIfAlone) {
    const Sequence& row = GetParam();
    const std::vector<Operand> ops = row.files();
    ASSERT_TRUE(row.premise(ops)) << "the row's files are not what the row means them to be";
    Layout dir;
    Feeds feeds;
    std::vector<std::pair<std::string, Verdict>> verdicts;
    std::vector<runner::Result> alone;
    for (const Operand& op : ops) {
        lay(dir, op, feeds);
        verdicts.emplace_back(op.name, verdictOf(op));
        alone.push_back(runAlone(dir, op));
    }
    std::vector<std::pair<std::string, const runner::Result*>> runs;
    for (size_t i = 0; i < ops.size(); ++i) runs.emplace_back(ops[i].name, &alone[i]);
    const testkit::Outcome byReading = streamsOf(verdicts, true), byRuns = streamsOfRunsAlone(runs);
    const runner::Result r = runIn(dir, names(ops), feeds);
    EXPECT_TRUE(endsAs(r, byReading.err.empty() ? 0 : 1, byReading))
        << "against the independent reading";
    EXPECT_TRUE(endsAs(r, byRuns.exitCode, byRuns)) << "against the runs on each file alone";
}

INSTANTIATE_TEST_SUITE_P(Runs, OperandSequence, ::testing::ValuesIn(sequences()),
                         [](const auto& info) { return info.param.name; });

// ---------------------------------------------------------------------------------------------
// Every file of the tables, and the hand-worked ones, in a few runs of many operands each, in a
// shuffled order: the bad files and the valid look-alikes of error_rows.hpp ("e/", "v/"), the
// hand-worked files ("h/"), the byte table and the named rows of reader_rows.hpp ("b/", "r/")
// and the limits table ("l/"), some thousands of files. Each run reads one of them as "-" from a
// pipe and a few through FIFOs (but under wine), the others as regular files. Every line must be
// that file's run alone, and what the independent reading says (or the hand-worked answer); and
// each run on four processes (-j 4), of the operands and of a list of the same names, must print
// what the run of one did, byte for byte.
//
// The independent reading takes about a tenth of a second a megabyte: it is taken for every file
// of up to kReadUpTo bytes, and a larger one is held to its run alone, which the limits and the
// reader rows' own tests hold to the reading. The byte table's thousands of small files are held
// to the reading alone: their runs alone are the byte table's own test, against that reading.
constexpr size_t kReadUpTo = size_t{256} << 10;
// A run's operands, in bytes: below the 32767 characters of a Windows command line.
constexpr size_t kArgumentBytes = 24000;
constexpr int kFifosARun = 4;

struct TableFile {
    std::string name;
    std::function<std::string()> bytes;               // made when the file is laid out
    std::optional<std::string> worked = std::nullopt; // the answer worked out by hand
    bool ranAloneByItsTable = false;                  // the byte table's: held to the reading alone
};

std::vector<TableFile> tableFiles() {
    std::vector<TableFile> files;
    auto fixed = [](std::string bytes) { return [bytes] { return bytes; }; };
    for (const errorrows::Row& r : errorrows::allRows())
        files.push_back({"e/" + r.name, fixed(r.input)});
    for (const handworked::Example& e : errorrows::kKeptValid)
        files.push_back({"v/" + e.name, fixed(e.input), e.output});
    for (const handworked::Example& e : handworked::all())
        files.push_back({"h/" + e.name, fixed(e.input), e.output});
    for (readerrows::Section section : readerrows::kSections)
        for (readerrows::Position position : readerrows::kPositions)
            for (int byte = 0; byte < 256; ++byte) {
                char hex[8];
                std::snprintf(hex, sizeof hex, "_%02x", byte);
                files.push_back({"b/" + readerrows::slotName(section, position) + hex,
                                 [=] {
                                     size_t at = 0;
                                     return readerrows::withByte(
                                         section, position, static_cast<unsigned char>(byte), at);
                                 },
                                 std::nullopt, true});
            }
    for (const readerrows::Row& r : readerrows::rows()) files.push_back({"r/" + r.name, r.file});
    for (const limitrows::Row& r : limitrows::allRows()) files.push_back({"l/" + r.name, r.file});
    return files;
}

// What one operand of a run must give: by the independent reading (or the hand-worked answer)
// where there is one, and by its run alone where there is one; never neither.
struct Expected {
    std::string name;
    std::optional<Verdict> reading;
    std::optional<runner::Result> alone;
};

// The streams of a run on these operands, each operand's part taken from its reading or, when
// that is asked for or there is none, from its run alone.
testkit::Outcome streamsOf(const std::vector<Expected>& ops, bool byReading) {
    testkit::Outcome s;
    for (const Expected& e : ops) {
        if (e.alone && (!byReading || !e.reading)) {
            const runner::Result& r = *e.alone;
            if (r.cleanExit() && !r.out.empty())
                s.out += r.out.substr(0, r.out.size() - 1) + " " + e.name + "\n";
            else
                s.err += r.err;
        } else {
            const Verdict& v = *e.reading;
            (v.answered ? s.out : s.err) += v.line + (v.answered ? " " + e.name : "") + "\n";
        }
    }
    s.exitCode = s.err.empty() ? 0 : 1;
    return s;
}

TEST(OperandTables, EveryFileInAFewRunsAsIfAlone) {
    std::vector<TableFile> files = tableFiles();
    std::mt19937_64 rng(2024);
    for (size_t i = files.size(); i > 1; --i) std::swap(files[i - 1], files[rng() % i]);
    // the runs: as many operands as kArgumentBytes hold, one of them "-", a few FIFOs
    std::vector<std::vector<Operand>> runs;
    std::vector<std::vector<Expected>> expected;
    Layout dir;
    std::vector<Feeds> feeds;
    std::set<bool> outcomes;
    for (size_t at = 0; at < files.size();) {
        size_t end = at, bytes = 0;
        while (end < files.size() && bytes + files[end].name.size() + 1 <= kArgumentBytes)
            bytes += files[end++].name.size() + 1;
        runs.emplace_back(), expected.emplace_back(), feeds.emplace_back();
        const size_t count = end - at, dash = rng() % count;
        std::set<size_t> fifos; // drawn under wine too, so that "-" is the same file there
        while (fifos.size() < kFifosARun && count > kFifosARun)
            if (const size_t i = rng() % count; i != dash) fifos.insert(i);
        for (size_t i = 0; i < count; ++i, ++at) {
            const TableFile& f = files[at];
            const Source source = i == dash                                     ? Source::Stdin
                                  : fifos.count(i) > 0 && !testkit::underWine() ? Source::Fifo
                                                                                : Source::File;
            Operand op{source == Source::Stdin ? "-" : f.name, source, f.bytes()};
            lay(dir, op, feeds.back());
            Expected e{op.name, std::nullopt, std::nullopt};
            if (op.bytes.size() <= kReadUpTo)
                e.reading = judge(op.bytes, op.name);
            else if (f.worked)
                e.reading = Verdict{true, *f.worked};
            if (!f.ranAloneByItsTable) e.alone = runAlone(dir, op);
            ASSERT_TRUE(e.reading || e.alone) << f.name << ": neither a reading nor a run alone";
            outcomes.insert(e.reading ? e.reading->answered : e.alone->cleanExit());
            op.bytes = {}; // on disk or among the feeds now
            runs.back().push_back(std::move(op));
            expected.back().push_back(std::move(e));
        }
    }
    ASSERT_EQ(outcomes.size(), 2u) << "the tables hold good and bad files";
    for (size_t i = 0; i < runs.size(); ++i) {
        const runner::Result r = runIn(dir, names(runs[i]), feeds[i]);
        const testkit::Outcome byRuns = streamsOf(expected[i], false);
        EXPECT_TRUE(endsAs(r, byRuns.exitCode, byRuns))
            << "run " << i + 1 << " of " << runs.size() << ", " << runs[i].size()
            << " files, against the runs on each file alone (or the reading)";
        const testkit::Outcome byReading = streamsOf(expected[i], true);
        EXPECT_TRUE(endsAs(r, byReading.exitCode, byReading))
            << "run " << i + 1 << " of " << runs.size() << ", " << runs[i].size()
            << " files, against the independent reading (or the run alone)";
        // On four processes, the operands and the same names in a list: byte for byte the run
        // of one, the failing files' lines among the others as there, "-" and the FIFOs read in
        // their turn (on Windows one process answers them all, as with -j 1).
        std::vector<std::string> onFour = names(runs[i]);
        onFour.insert(onFour.begin(), {"-j", "4"});
        const std::string list = "run-" + std::to_string(i + 1) + ".list";
        std::string listBytes;
        for (const Operand& op : runs[i]) listBytes += op.name + '\0';
        dir.put(list, listBytes);
        for (const auto& args :
             {onFour, std::vector<std::string>{"--jobs=4", "--files0-from", list}}) {
            const runner::Result j = runIn(dir, args, feeds[i]);
            EXPECT_EQ(j.status(), r.status())
                << "run " << i + 1 << ", " << args[0] << " " << args[1];
            EXPECT_TRUE(testkit::sameLines("stdout", j.out, r.out))
                << "run " << i + 1 << ", " << args[1];
            EXPECT_TRUE(testkit::sameLines("stderr", j.err, r.err))
                << "run " << i + 1 << ", " << args[1];
            EXPECT_TRUE(j.out == r.out && j.err == r.err)
                << "run " << i + 1 << ", " << args[1] << ": not byte for byte";
        }
    }
    RecordProperty("files", static_cast<int>(files.size()));
    RecordProperty("runs", static_cast<int>(runs.size()));
}

} // namespace
