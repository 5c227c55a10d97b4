// A batch on several processes (-j N, --jobs=N) and --progress. On any number of processes a
// batch prints what it prints on one, byte for byte: stdout, stderr and the exit status, the
// failing files' lines among the others in operand order, standard input and FIFOs read in their
// turn (the tables' batches of operands_test.cpp are run so too). Here: the spellings of -j and
// 0 (every CPU), names long enough that a file's output waits in its worker for its turn, a
// worker killed in the middle of a batch, a failed write to stdout, and the progress line.
// Every answer comes from the oracles.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include "oracle.hpp"
#include "runner.hpp"
#include "testkit.hpp"
#include "treegen.hpp"

namespace {

using testkit::Case;
using treegen::Labeling;
using treegen::Shape;

// A directory of files for batches, and what the oracles say each valid one must print.
class Files {
  public:
    const std::string& path() const { return dir_.path(); }
    std::string at(const std::string& name) const { return dir_.path() + "/" + name; }

    // A valid file of n nodes, and its answer.
    void valid(const std::string& name, Shape shape, int n, uint64_t seed) {
        std::mt19937_64 rng(seed);
        const testkit::Generated g = testkit::makeCase(shape, n, Labeling::Shuffled, rng);
        put(name, treegen::format(g.c));
        answers_.push_back({name, testkit::expected(g.c, testkit::exactSum(g.c))});
    }
    void put(const std::string& name, const std::string& bytes) const {
        std::filesystem::create_directories(std::filesystem::path(at(name)).parent_path());
        std::ofstream f(at(name), std::ios::binary);
        f << bytes;
        if (!f.flush()) throw std::runtime_error("writing " + name);
    }
    // The answer of a valid file put before.
    const std::string& answer(const std::string& name) const {
        for (const auto& [n, a] : answers_)
            if (n == name) return a;
        throw std::logic_error("no answer for " + name);
    }

  private:
    runner::detail::TempDir dir_;
    std::vector<std::pair<std::string, std::string>> answers_;
};

runner::Result runIn(const Files& files, std::vector<std::string> args,
                     const std::string& stdinBytes = "", const std::string& stdoutPath = "") {
    runner::Options o;
    o.workDir = files.path();
    o.input = runner::Input::NoFile;
    o.args = std::move(args);
    o.stdinBytes = stdinBytes;
    o.stdoutPath = stdoutPath;
    o.timeoutSeconds = testkit::timeoutSeconds();
    return testkit::run(o);
}

// A file's name: the prefix and the number (as a string, without GCC 12's false -Wrestrict).
std::string numbered(const char* prefix, int i) {
    char name[32];
    std::snprintf(name, sizeof name, "%s%d", prefix, i);
    return name;
}

std::vector<std::string> with(std::vector<std::string> options,
                              const std::vector<std::string>& operands) {
    options.insert(options.end(), operands.begin(), operands.end());
    return options;
}

// ---------------------------------------------------------------------------------------------
// The spellings of -j, and counts up to the most: every one prints the run of one, which prints
// the oracles' answers and the messages of the bad files.

struct Spelling {
    const char* name;
    std::vector<std::string> options;
};

class JobSpellings : public ::testing::TestWithParam<Spelling> {};

TEST_P(JobSpellings, PrintTheRunOfOne) {
    Files files;
    std::vector<std::string> operands;
    const Shape shapes[] = {Shape::Random, Shape::Path, Shape::Star, Shape::Binary};
    for (int i = 0; i < 12; ++i) {
        const std::string name = numbered("f", i) + ".in";
        files.valid(name, shapes[i % 4], i % 3 == 0 ? 60000 : 40 + 7 * i, 10 + i);
        operands.push_back(name);
    }
    files.put("bad.in", "3 1 1 9\n1 2\n2 x\n1\n3\n");
    files.put("short.in", "3 1 1 9\n1 2\n");
    std::filesystem::create_directories(files.at("dir"));
    for (const char* extra : {"bad.in", "missing.in", "dir", "short.in"})
        operands.insert(operands.begin() + static_cast<long>(operands.size() / 2), extra);
    operands.insert(operands.begin() + 3, "-");
    files.valid("piped.in", Shape::Caterpillar, 300, 99);
    std::ifstream piped(files.at("piped.in"), std::ios::binary);
    const std::string stdinBytes{std::istreambuf_iterator<char>(piped), {}};
    const std::vector<std::string> options = GetParam().options;
    for (const bool nulls : {false, true}) {
        std::vector<std::string> base =
            nulls ? std::vector<std::string>{"-z"} : std::vector<std::string>{};
        const runner::Result one = runIn(files, with(base, operands), stdinBytes);
        ASSERT_EQ(one.status(), "exit 1") << one.err;
        std::string want;
        for (const std::string& op : operands) {
            if (op == "-")
                want += files.answer("piped.in") + " -" + (nulls ? '\0' : '\n');
            else if (op[0] == 'f')
                want += files.answer(op) + " " + op + (nulls ? '\0' : '\n');
        }
        EXPECT_EQ(one.out, want) << "the run of one against the oracles";
        EXPECT_EQ(testkit::lines(one.err).size(), 4u) << one.err;
        base.insert(base.end(), options.begin(), options.end());
        const runner::Result many = runIn(files, with(base, operands), stdinBytes);
        EXPECT_EQ(many.status(), one.status());
        EXPECT_TRUE(many.out == one.out)
            << testkit::sameLines("stdout", many.out, one.out).message();
        EXPECT_EQ(many.err, one.err);
    }
}

INSTANTIATE_TEST_SUITE_P(Options, JobSpellings,
                         ::testing::Values(Spelling{"j_4", {"-j", "4"}},
                                           Spelling{"j4_joined", {"-j4"}},
                                           Spelling{"jobs_equals_3", {"--jobs=3"}},
                                           Spelling{"jobs_word_2", {"--jobs", "2"}},
                                           Spelling{"j_0_every_cpu", {"-j", "0"}},
                                           Spelling{"j_64_the_most", {"-j", "64"}},
                                           Spelling{"j_1", {"-j", "1"}},
                                           Spelling{"last_wins", {"-j", "1", "-j", "5"}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Three "-" among regular files: standard input read once, in its turn, by one process; the
// later "-" find it at its end, an empty file, as with -j 1. (FIFOs: the tables' batches.)
TEST(JobStreams, AreReadInTheirTurn) {
    if (testkit::underWine()) GTEST_SKIP() << "no FIFOs for a Windows program";
    Files files;
    for (int i = 0; i < 6; ++i) files.valid(numbered("f", i), Shape::Random, 20000, 40 + i);
    files.valid("in", Shape::Broom, 500, 7);
    std::ifstream in(files.at("in"), std::ios::binary);
    const std::string stdinBytes{std::istreambuf_iterator<char>(in), {}};
    const std::vector<std::string> operands = {"-", "f0", "f1", "-", "f2", "f3", "f4", "-", "f5"};
    const runner::Result one = runIn(files, operands, stdinBytes);
    EXPECT_EQ(one.out.substr(0, one.out.find('\n')), files.answer("in") + " -");
    EXPECT_EQ(testkit::lines(one.out).size(), operands.size()) << "the later - are empty files";
    for (const char* count : {"2", "4", "8"}) {
        const runner::Result many = runIn(files, with({"-j", count}, operands), stdinBytes);
        EXPECT_EQ(many.status(), one.status()) << count;
        EXPECT_EQ(many.out, one.out) << count;
        EXPECT_EQ(many.err, one.err) << count;
    }
}

// A list's bad entries and a list that does not open: each message in its turn among the
// answers, as with -j 1.
TEST(JobLists, MessagesComeInTheirTurn) {
    Files files;
    for (int i = 0; i < 6; ++i) files.valid(numbered("f", i), Shape::Random, 5000, 70 + i);
    files.put("bad.in", "2 1 1 9\n1 2\n1\nq\n");
    const std::string entries[] = {"f0", "", "f1", "missing", "bad.in", "f2", "3 1", "f3"};
    std::string list;
    for (const std::string& e : entries) list += e + '\0';
    files.put("names", list);
    const std::vector<std::string> runs[] = {{"--files0-from=names"},
                                             {"f4", "--files0-from", "names", "f5"},
                                             {"f4", "f5", "--files0-from=nolist"}};
    const size_t messages[] = {4, 4, 1};
    for (size_t i = 0; i < std::size(runs); ++i) {
        const runner::Result one = runIn(files, runs[i]);
        EXPECT_EQ(one.status(), "exit 1") << i;
        EXPECT_EQ(testkit::lines(one.err).size(), messages[i]) << i << ": " << one.err;
        const runner::Result many = runIn(files, with({"-j", "4"}, runs[i]));
        EXPECT_EQ(many.status(), one.status()) << i;
        EXPECT_EQ(many.out, one.out) << i;
        EXPECT_EQ(many.err, one.err) << i;
    }
}

// Batches around what two workers hold at once (two times four files): one short of it, all of
// it, one past it, the last file bad so that its line comes after every answer.
TEST(JobBatches, AroundWhatTheWorkersHoldPrintTheRunOfOne) {
    Files files;
    for (int i = 0; i < 9; ++i) files.valid(numbered("h", i), Shape::Random, 300 + 50 * i, 90 + i);
    files.put("bad.in", "2 1 1 9\n1 2\n1\nq\n");
    for (const int count : {7, 8, 9}) {
        std::vector<std::string> operands;
        std::string want;
        for (int i = 0; i < count; ++i) {
            operands.push_back(numbered("h", i));
            want += files.answer(operands.back()) + " " + operands.back() + "\n";
        }
        operands.push_back("bad.in");
        const runner::Result one = runIn(files, operands);
        EXPECT_EQ(one.status(), "exit 1") << count;
        EXPECT_EQ(one.out, want) << count << ": the run of one against the oracle";
        EXPECT_EQ(testkit::lines(one.err).size(), 1u) << count << ": " << one.err;
        const runner::Result many = runIn(files, with({"-j", "2"}, operands));
        EXPECT_EQ(many.status(), one.status()) << count;
        EXPECT_EQ(many.out, one.out) << count;
        EXPECT_EQ(many.err, one.err) << count;
    }
}

// ---------------------------------------------------------------------------------------------
// With -z a record names its file as given, without a bound: a record longer than the parent
// keeps of a file waits in its worker for its turn. Names of every length around two thousand
// bytes (the parent keeps two frames of a kilobyte), behind a slow first file so that the others
// are done before their turn.
TEST(JobLongNames, WaitForTheirTurn) {
    if (testkit::underWine()) GTEST_SKIP() << "a Windows path holds at most 260 characters";
    Files files;
    files.valid("slow.in", Shape::Path, 100000, 5);
    files.valid("small.in", Shape::Random, 30, 6);
    std::vector<std::string> operands = {"slow.in"};
    for (size_t length = 1950; length <= 2110; ++length) {
        // components of 200 bytes, the last one the 4 to 204 left
        std::string name;
        while (length - name.size() > 204) name += std::string(200, 'd') + "/";
        name += std::string(length - name.size() - 3, 'n') + ".in";
        std::filesystem::create_directories(std::filesystem::path(files.at(name)).parent_path());
        std::filesystem::copy_file(files.at("small.in"), files.at(name));
        operands.push_back(name);
    }
    std::string want = files.answer("slow.in") + " slow.in" + '\0';
    for (size_t i = 1; i < operands.size(); ++i)
        want += files.answer("small.in") + " " + operands[i] + '\0';
    for (const char* count : {"1", "4"}) {
        const runner::Result r = runIn(files, with({"-z", "-j", count}, operands));
        EXPECT_EQ(r.status(), "exit 0") << count << ": " << r.err;
        EXPECT_TRUE(r.out == want)
            << count << ": " << r.out.size() << " bytes, " << want.size() << " expected";
        EXPECT_EQ(r.err, "") << count;
    }
}

// ---------------------------------------------------------------------------------------------
// A worker killed in the middle of a batch: each file it held fails with one line that says so,
// in its turn, exit 1, and every other file is answered, in order, by the workers that remain or
// replace it. The parent keeps four files in each worker, the one being answered and the next
// three, and fills a worker up again as soon as it ends one: killed in the middle of a slow file,
// a worker holds four, never more.
constexpr size_t kHeldByAWorker = 4;

// The program's children, by /proc.
std::vector<pid_t> childrenOf(pid_t pid) {
    std::ifstream f("/proc/" + std::to_string(pid) + "/task/" + std::to_string(pid) + "/children");
    std::vector<pid_t> out;
    for (pid_t c; f >> c;) out.push_back(c);
    return out;
}

struct Killed {
    int status = -1;
    std::string out, err;
};

// Runs the batch, kills one of its workers once the first answer is out, and collects the rest.
Killed runAndKillAWorker(const Files& files, const std::vector<std::string>& args) {
    int outPipe[2], errPipe[2];
    if (pipe(outPipe) != 0 || pipe(errPipe) != 0) throw std::runtime_error("pipe");
    const pid_t pid = fork();
    if (pid == 0) {
        dup2(outPipe[1], 1), dup2(errPipe[1], 2);
        close(outPipe[0]), close(outPipe[1]), close(errPipe[0]), close(errPipe[1]);
        if (chdir(files.path().c_str()) != 0) _exit(126);
        std::vector<char*> argv{const_cast<char*>(testkit::binary().c_str())};
        for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
        argv.push_back(nullptr);
        execv(argv[0], argv.data());
        _exit(127);
    }
    close(outPipe[1]), close(errPipe[1]);
    Killed k;
    char c;
    while (read(outPipe[0], &c, 1) == 1) {
        k.out += c;
        if (c == '\n') break;
    }
    const std::vector<pid_t> children = childrenOf(pid);
    if (!children.empty()) kill(children.front(), SIGKILL);
    std::thread errReader([&] {
        char b[4096];
        for (ssize_t got; (got = read(errPipe[0], b, sizeof b)) > 0;) k.err.append(b, got);
    });
    char b[65536];
    for (ssize_t got; (got = read(outPipe[0], b, sizeof b)) > 0;) k.out.append(b, got);
    errReader.join();
    close(outPipe[0]), close(errPipe[0]);
    waitpid(pid, &k.status, 0);
    return k;
}

class JobWorkersKilled : public ::testing::TestWithParam<const char*> {};

TEST_P(JobWorkersKilled, FailTheFilesTheyHeldAlone) {
    if (!testkit::emulator().empty()) GTEST_SKIP() << "the workers are the emulator's processes";
    if (testkit::build().portable)
        GTEST_SKIP() << "standard C++ alone forks no workers: one process answers every file";
    Files files;
    files.valid("big.in", Shape::Random, 100000, 3);
    std::vector<std::string> operands;
    for (int i = 0; i < 1500; ++i) {
        char name[16];
        std::snprintf(name, sizeof name, "f%04d", i);
        std::filesystem::create_symlink("big.in", files.at(name));
        operands.push_back(name);
    }
    // The worker may be caught between two files, holding one less: then the run is tried again.
    for (int attempt = 0; attempt < 5; ++attempt) {
        const Killed k = runAndKillAWorker(files, with({"-j", GetParam()}, operands));
        const std::vector<std::string> err = testkit::lines(k.err);
        if (err.size() < kHeldByAWorker) continue;
        ASSERT_TRUE(WIFEXITED(k.status) && WEXITSTATUS(k.status) == 1) << k.status << k.err;
        ASSERT_EQ(err.size(), kHeldByAWorker) << k.err;
        const std::regex line("sqdist: (f[0-9]{4}): not answered: its worker process was killed "
                              "by signal 9 \\(Killed\\)");
        std::vector<std::string> failed;
        for (const std::string& l : err) {
            std::smatch m;
            ASSERT_TRUE(std::regex_match(l, m, line)) << l;
            failed.push_back(m[1].str());
        }
        EXPECT_TRUE(std::is_sorted(failed.begin(), failed.end())) << k.err << "in operand order";
        std::string want;
        for (const std::string& op : operands)
            if (std::find(failed.begin(), failed.end(), op) == failed.end())
                want += files.answer("big.in") + " " + op + "\n";
        EXPECT_TRUE(testkit::sameLines("stdout", k.out, want));
        return;
    }
    GTEST_FAIL() << "the killed worker held fewer files in every attempt";
}

INSTANTIATE_TEST_SUITE_P(Jobs, JobWorkersKilled, ::testing::Values("2", "3"),
                         [](const auto& info) { return "j_" + std::string(info.param); });

// ---------------------------------------------------------------------------------------------
// A write to stdout that fails (a full disk) ends the run as with -j 1, and leaves no worker
// running: none of the program's processes is left once the run is over.
TEST(JobWorkers, AFailedWriteEndsTheRunAsWithOne) {
    if (testkit::underWine()) GTEST_SKIP() << "no /dev/full for a Windows program";
    Files files;
    files.valid("big.in", Shape::Random, 100000, 4);
    std::vector<std::string> operands;
    for (int i = 0; i < 200; ++i) {
        const std::string name = numbered("g", i);
        std::filesystem::create_symlink("big.in", files.at(name));
        operands.push_back(name);
    }
    const runner::Result one = runIn(files, operands, "", "/dev/full");
    EXPECT_EQ(one.status(), "exit 1");
    EXPECT_EQ(one.err, "sqdist: stdout: cannot write: No space left on device\n");
    const runner::Result many = runIn(files, with({"-j", "4"}, operands), "", "/dev/full");
    EXPECT_EQ(many.status(), one.status());
    EXPECT_EQ(many.err, one.err);
    // Any process still running with this directory as its own is a worker left behind.
    int left = 0;
    for (const auto& p : std::filesystem::directory_iterator("/proc")) {
        std::error_code e;
        if (std::filesystem::read_symlink(p.path() / "cwd", e) == files.path()) ++left;
    }
    EXPECT_EQ(left, 0) << "processes left in the run's directory";
}

// ---------------------------------------------------------------------------------------------
// --progress: the line, redrawn in place, is on stderr alone; a message line blanks it first and
// stands whole on a line of its own; the last state ends with a line feed. What each line of
// stderr shows on a terminal is what follows its last carriage return.

std::vector<std::string> shown(const std::string& err) {
    std::vector<std::string> out;
    for (const std::string& l : testkit::lines(err)) out.push_back(l.substr(l.rfind('\r') + 1));
    return out;
}

TEST(Progress, IsOneLineOnStderrAlone) {
    Files files;
    std::vector<std::string> operands;
    for (int i = 0; i < 8; ++i) {
        operands.push_back(numbered("p", i));
        files.valid(operands.back(), Shape::Random, 2000, 60 + i);
    }
    files.put("bad.in", "2 1 1 9\n1 2\n1\nq\n");
    operands.insert(operands.begin() + 4, "bad.in");
    std::string list;
    for (const std::string& op : operands) list += op + '\0';
    files.put("names", list);
    const runner::Result plain = runIn(files, operands);
    ASSERT_EQ(testkit::lines(plain.err).size(), 1u) << plain.err;
    for (const char* count : {"1", "4"})
        for (const bool listed : {false, true}) {
            const std::vector<std::string> args =
                listed ? std::vector<std::string>{"--progress", "-j", count, "--files0-from=names"}
                       : with({"--progress", "-j", count}, operands);
            const runner::Result r = runIn(files, args);
            const std::string where = std::string(count) + (listed ? " a list" : " operands");
            EXPECT_EQ(r.status(), plain.status()) << where;
            EXPECT_EQ(r.out, plain.out) << where;
            ASSERT_FALSE(r.err.empty()) << where;
            EXPECT_EQ(r.err.back(), '\n') << where;
            EXPECT_EQ(r.err.front(), '\r') << where;
            const std::vector<std::string> lines = shown(r.err);
            ASSERT_EQ(lines.size(), 2u) << where << ": " << r.err;
            EXPECT_EQ(lines[0] + "\n", plain.err) << where;
            // blanked before the message: a carriage return, spaces, a carriage return
            const std::string before = testkit::lines(r.err)[0];
            EXPECT_TRUE(std::regex_search(before, std::regex("\r +\rsqdist: bad.in:"))) << before;
            const std::regex last(listed ? "sqdist: 9 files, [0-9]+\\.[0-9] files/s *"
                                         : "sqdist: 9 of 9 files, [0-9]+\\.[0-9] files/s *");
            EXPECT_TRUE(std::regex_match(lines[1], last)) << where << ": " << lines[1];
        }
}

// A single file, .2.in without an operand, shows its one file done too.
TEST(Progress, CountsTheDefaultFile) {
    Files files;
    files.valid(".2.in", Shape::Star, 50, 1);
    const runner::Result r = runIn(files, {"--progress"});
    EXPECT_EQ(r.status(), "exit 0") << r.err;
    EXPECT_EQ(r.out, files.answer(".2.in") + "\n");
    const std::vector<std::string> lines = shown(r.err);
    ASSERT_EQ(lines.size(), 1u) << r.err;
    EXPECT_TRUE(
        std::regex_match(lines[0], std::regex("sqdist: 1 of 1 files, [0-9]+\\.[0-9] files/s *")))
        << lines[0];
}

} // namespace
