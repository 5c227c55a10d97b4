// Runs the built sqdist the way a user does: in a fresh directory of its own (or one the test
// has laid out), with ".2.in" written there (or deliberately missing, or a directory in its
// place), standard input from /dev/null, a pipe, a file or closed, and collects what the
// process did: how it ended, everything on stdout and everything on stderr.
#pragma once

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/types.h>
#include <sys/wait.h>
#include <unistd.h>

namespace runner {

enum class Input {
    File,      // ".2.in" holds Options::content, byte for byte
    NoFile,    // the working directory is empty
    Directory, // ".2.in" is a directory
    Fifo,      // ".2.in" is a FIFO that Options::feed writes to from a thread while the child runs
};

struct Options {
    Input input = Input::File;
    std::string content;
    size_t stackLimitBytes = 0; // soft RLIMIT_STACK for the child; 0 keeps the inherited one
    double timeoutSeconds = 60;
    int fileMode = -1;      // permission bits given to ".2.in" after writing it; -1 keeps them
    std::string stdoutPath; // the child's stdout opened from this path (e.g. "/dev/full"), not
                            // a pipe; Result::out then stays empty
    std::vector<std::string> args;   // command-line arguments after the program's name
    std::vector<std::string> prefix; // words put before the binary: an emulator and its options
                                     // (the first is looked up on PATH unless it has a '/')
    // Input::Fifo: writes the file's bytes to the FIFO's write end (with writeAll), once the
    // child has opened it; the runner closes it afterwards, which ends the child's file.
    std::function<void(int fd)> feed;
    // The child's standard input is /dev/null unless one of these four (at most one) says:
    std::optional<std::string> stdinBytes; // a pipe that a thread writes these bytes to, then
                                           // closes: `printf ... | sqdist`
    std::function<void(int fd)> stdinFeed; // a pipe that this writes to from a thread (with
                                           // writeAll), which the runner then closes
    std::string stdinPath;     // this file, relative to the run's directory: `sqdist < path`
    long long stdinOffset = 0; // and where in it the child's reading starts, as after
                               // `{ head -c N >/dev/null; sqdist; } < path`
    bool stdinClosed = false;  // no descriptor 0 at all: `sqdist <&-`
    // The pipe of stdinBytes or stdinFeed made as a writer may make it:
    bool stdinPackets = false;     // in packet mode (pipe2 with O_DIRECT, Linux): each write a
                                   // packet, of at most a page, and a read that asks for less
                                   // than a packet loses the rest of it
    bool stdinNonBlocking = false; // with O_NONBLOCK left on the child's end, as a parent may:
                                   // a read of the empty pipe fails with EAGAIN
    // The directory to run in, laid out by the test (other files, names with spaces), in place
    // of a fresh one; it is left as it is afterwards. `input` still makes ".2.in" there as it
    // says; Input::NoFile leaves whatever the test put there.
    std::string workDir;
};

struct Result {
    bool exited = false;   // ended through exit(); exitCode is meaningful
    int exitCode = -1;     //
    int signal = 0;        // the signal that ended it, if it did not exit
    bool timedOut = false; // killed by us after Options::timeoutSeconds
    std::string out, err;
    double seconds = 0;

    bool cleanExit() const { return exited && exitCode == 0 && !timedOut; }

    std::string status() const {
        if (timedOut) return "killed after timeout";
        if (exited) return "exit " + std::to_string(exitCode);
        return std::string("signal ") + std::to_string(signal) + " (" + strsignal(signal) + ")";
    }
};

namespace detail {

[[noreturn]] inline void fail(const std::string& what) {
    throw std::runtime_error(what + ": " + std::strerror(errno));
}

// A directory under $TMPDIR (or /tmp) that removes itself with everything in it.
class TempDir {
  public:
    TempDir() {
        const char* base = std::getenv("TMPDIR");
        std::string tmpl = std::string(base && *base ? base : "/tmp") + "/sqdist-test-XXXXXX";
        if (!mkdtemp(tmpl.data())) fail("mkdtemp " + tmpl);
        path_ = tmpl;
    }
    ~TempDir() {
        std::error_code ec;
        std::filesystem::remove_all(path_, ec);
    }
    TempDir(const TempDir&) = delete;
    TempDir& operator=(const TempDir&) = delete;
    const std::string& path() const { return path_; }

  private:
    std::string path_;
};

class Pipe {
  public:
    explicit Pipe(int flags = 0) {
        if (pipe2(fd_, O_CLOEXEC | flags) != 0) fail("pipe2");
    }
    ~Pipe() {
        closeRead();
        closeWrite();
    }
    Pipe(const Pipe&) = delete;
    Pipe& operator=(const Pipe&) = delete;
    int readEnd() const { return fd_[0]; }
    int writeEnd() const { return fd_[1]; }
    void closeRead() { closeFd(fd_[0]); }
    void closeWrite() { closeFd(fd_[1]); }

  private:
    static void closeFd(int& fd) {
        if (fd >= 0) close(fd);
        fd = -1;
    }
    int fd_[2] = {-1, -1};
};

// The file exec would run for `name`: itself if it holds a '/', else the first executable of
// that name in a PATH directory. Looked up before the child starts, so that a missing emulator
// is an error of the test, not an exit status of the program.
inline std::string onPath(const std::string& name) {
    if (name.find('/') != std::string::npos) return name;
    const char* path = std::getenv("PATH");
    std::string dirs = path && *path ? path : "/usr/local/bin:/usr/bin:/bin";
    for (size_t from = 0; from <= dirs.size();) {
        size_t to = std::min(dirs.find(':', from), dirs.size());
        std::string dir = to > from ? dirs.substr(from, to - from) : ".";
        std::string file = dir + "/" + name;
        struct stat st {};
        if (stat(file.c_str(), &st) == 0 && S_ISREG(st.st_mode) && access(file.c_str(), X_OK) == 0)
            return std::filesystem::absolute(file); // the child runs in another directory
        from = to + 1;
    }
    errno = ENOENT;
    fail("\"" + name + "\" on PATH");
}

} // namespace detail

// The pipe2 flag of a packet-mode pipe, or -1 (which pipe2 refuses) where there is none.
inline int packetMode() {
#ifdef O_DIRECT
    return O_DIRECT;
#else
    return -1;
#endif
}

// Whether this system makes packet-mode pipes: Linux since 3.4.
inline bool packetPipesWork() {
    int fd[2];
    if (pipe2(fd, O_CLOEXEC | packetMode()) != 0) return false;
    close(fd[0]);
    close(fd[1]);
    return true;
}

// Writes all `size` bytes at `data` to fd, a FIFO's write end: false once the reader has gone
// (EPIPE) or on any other error, so that a feed can stop early.
inline bool writeAll(int fd, const char* data, size_t size) {
    while (size > 0) {
        const ssize_t wrote = write(fd, data, size);
        if (wrote < 0 && errno == EINTR) continue;
        if (wrote <= 0) return false;
        data += wrote, size -= static_cast<size_t>(wrote);
    }
    return true;
}

namespace detail {

// Runs a feed on a thread of its own while the child runs, and on destruction (after the child
// has been reaped) waits for it to end. The thread blocks SIGPIPE, which would end the whole
// test program, and takes the pending one: once the child is gone a write fails with EPIPE.
class Feeder {
  public:
    // Options::feed, to the FIFO at `path`. The FIFO is opened for writing without blocking,
    // retried until the child has opened it for reading, so that a child that never does
    // cannot leave the thread waiting.
    Feeder(const std::function<void(int)>& feed, const std::string& path) {
        if (!feed) return;
        start([this, feed, path] {
            int fd = -1;
            while ((fd = open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC)) < 0 &&
                   errno == ENXIO && !childGone_)
                usleep(200);
            if (fd >= 0) {
                if (fcntl(fd, F_SETFL, 0) == 0) feed(fd); // blocking writes from here on
                close(fd);
            }
        });
    }
    // Options::stdinBytes or Options::stdinFeed, to the write end of `pipe` (none: nothing to
    // do), which it then closes: the end of the child's standard input. The pipe, the bytes and
    // the feed outlive the feeder: a file of megabytes is not copied for the thread.
    Feeder(const std::optional<std::string>& bytes, const std::function<void(int)>& feed,
           Pipe* pipe) {
        if ((!bytes && !feed) || !pipe) return;
        start([bytes = bytes ? &*bytes : nullptr, &feed, pipe] {
            if (bytes)
                writeAll(pipe->writeEnd(), bytes->data(), bytes->size());
            else
                feed(pipe->writeEnd());
            pipe->closeWrite();
        });
    }
    ~Feeder() {
        childGone_ = true;
        if (thread_.joinable()) thread_.join();
    }
    Feeder(const Feeder&) = delete;
    Feeder& operator=(const Feeder&) = delete;

  private:
    void start(std::function<void()> body) {
        thread_ = std::thread([body = std::move(body)] {
            sigset_t pipeSignal;
            sigemptyset(&pipeSignal);
            sigaddset(&pipeSignal, SIGPIPE);
            pthread_sigmask(SIG_BLOCK, &pipeSignal, nullptr);
            body();
            const timespec now{};
            while (sigtimedwait(&pipeSignal, nullptr, &now) == SIGPIPE) {
            }
        });
    }
    std::atomic<bool> childGone_{false};
    std::thread thread_;
};

} // namespace detail

// The words of `s`, split at runs of whitespace (no quoting: an emulator's options are plain).
inline std::vector<std::string> words(const std::string& s) {
    std::vector<std::string> out;
    const char* space = " \t\n\v\f\r";
    for (size_t at = s.find_first_not_of(space); at != std::string::npos;) {
        size_t end = std::min(s.find_first_of(space, at), s.size());
        out.push_back(s.substr(at, end - at));
        at = s.find_first_not_of(space, end);
    }
    return out;
}

inline Result run(const std::string& binary, const Options& opt) {
    using Clock = std::chrono::steady_clock;
    if ((opt.stdinBytes ? 1 : 0) + (opt.stdinFeed ? 1 : 0) + (opt.stdinPath.empty() ? 0 : 1) +
            (opt.stdinClosed ? 1 : 0) >
        1)
        throw std::logic_error("runner: more than one standard input asked for");
    std::optional<detail::TempDir> fresh;
    if (opt.workDir.empty()) fresh.emplace();
    const std::string& cwd = opt.workDir.empty() ? fresh->path() : opt.workDir;
    const std::string inPath = cwd + "/.2.in";
    switch (opt.input) {
    case Input::File: {
        std::ofstream f(inPath, std::ios::binary);
        f.write(opt.content.data(), static_cast<std::streamsize>(opt.content.size()));
        if (!f.flush()) detail::fail("writing " + inPath);
        if (opt.fileMode >= 0 && chmod(inPath.c_str(), static_cast<mode_t>(opt.fileMode)) != 0)
            detail::fail("chmod " + inPath);
        break;
    }
    case Input::NoFile:
        break;
    case Input::Directory:
        if (mkdir(inPath.c_str(), 0755) != 0) detail::fail("mkdir " + inPath);
        break;
    case Input::Fifo:
        if (mkfifo(inPath.c_str(), 0600) != 0) detail::fail("mkfifo " + inPath);
        break;
    }

    detail::Pipe out, err;
    std::optional<detail::Pipe> in;
    if (opt.stdinBytes || opt.stdinFeed) in.emplace(opt.stdinPackets ? packetMode() : 0);
    if (in && opt.stdinNonBlocking &&
        fcntl(in->readEnd(), F_SETFL, fcntl(in->readEnd(), F_GETFL) | O_NONBLOCK) != 0)
        detail::fail("fcntl O_NONBLOCK");
    // Everything the child needs is prepared before it starts.
    std::vector<std::string> words = opt.prefix;
    words.push_back(binary);
    words.insert(words.end(), opt.args.begin(), opt.args.end());
    const std::string file = opt.prefix.empty() ? binary : detail::onPath(opt.prefix.front());
    std::vector<char*> argv;
    for (std::string& w : words) argv.push_back(w.data());
    argv.push_back(nullptr);
    const char* outPath = opt.stdoutPath.empty() ? nullptr : opt.stdoutPath.c_str();

    // The child is started by posix_spawn, which does not copy this process's memory as fork
    // does: a test that holds large files in memory starts its runs as fast as any other. The
    // actions run in this order in the child, standard input last, so that no descriptor opened
    // before takes a closed one's place.
    posix_spawn_file_actions_t actions;
    if (int e = posix_spawn_file_actions_init(&actions); e != 0) errno = e, detail::fail("spawn");
    struct Actions {
        posix_spawn_file_actions_t* a;
        ~Actions() { posix_spawn_file_actions_destroy(a); }
    } destroyActions{&actions};
    auto action = [](int e) {
        if (e != 0) errno = e, detail::fail("posix_spawn_file_actions");
    };
    if (outPath)
        action(posix_spawn_file_actions_addopen(&actions, 1, outPath, O_WRONLY, 0));
    else
        action(posix_spawn_file_actions_adddup2(&actions, out.writeEnd(), 1));
    action(posix_spawn_file_actions_adddup2(&actions, err.writeEnd(), 2));
    action(posix_spawn_file_actions_addchdir_np(&actions, cwd.c_str()));
    // The file of a redirect is opened here, so that its offset can be set: the child shares it.
    struct Fd {
        int fd = -1;
        ~Fd() {
            if (fd >= 0) close(fd);
        }
    } redirect;
    if (opt.stdinClosed) {
        action(posix_spawn_file_actions_addclose(&actions, 0));
    } else if (in) {
        // a descriptor dup2'd onto itself loses close-on-exec, as one onto another does
        action(posix_spawn_file_actions_adddup2(&actions, in->readEnd(), 0));
    } else if (opt.stdinPath.empty()) {
        action(posix_spawn_file_actions_addopen(&actions, 0, "/dev/null", O_RDONLY, 0));
    } else {
        const std::string path =
            opt.stdinPath[0] == '/' ? opt.stdinPath : cwd + "/" + opt.stdinPath;
        redirect.fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
        if (redirect.fd < 0) detail::fail("open " + path);
        if (opt.stdinOffset && lseek(redirect.fd, opt.stdinOffset, SEEK_SET) != opt.stdinOffset)
            detail::fail("lseek " + path);
        action(posix_spawn_file_actions_adddup2(&actions, redirect.fd, 0));
    }
    // The child inherits the soft stack limit: this process's is lowered for the spawn alone
    // (its own stack is far smaller, and no other thread of it runs meanwhile).
    struct StackLimit {
        rlimit was{};
        bool set = false;
        ~StackLimit() {
            if (set) setrlimit(RLIMIT_STACK, &was);
        }
    } stackLimit;
    if (opt.stackLimitBytes) {
        if (getrlimit(RLIMIT_STACK, &stackLimit.was) != 0) detail::fail("getrlimit");
        rlimit rl = stackLimit.was;
        rl.rlim_cur = opt.stackLimitBytes;
        if (rl.rlim_max != RLIM_INFINITY && rl.rlim_max < rl.rlim_cur) rl.rlim_cur = rl.rlim_max;
        if (setrlimit(RLIMIT_STACK, &rl) != 0) detail::fail("setrlimit");
        stackLimit.set = true;
    }

    const auto start = Clock::now();
    pid_t pid = -1;
    if (int e = posix_spawn(&pid, file.c_str(), &actions, nullptr, argv.data(), environ); e != 0)
        errno = e, detail::fail("posix_spawn " + file);
    if (stackLimit.set) setrlimit(RLIMIT_STACK, &stackLimit.was), stackLimit.set = false;
    out.closeWrite();
    err.closeWrite();
    if (in) in->closeRead(); // the child's alone: once it is gone, a write fails with EPIPE
    // These end, and wait for their threads, only once the child has been reaped below.
    const detail::Feeder feeder(opt.input == Input::Fifo ? opt.feed : nullptr, inPath);
    const detail::Feeder stdinFeeder(opt.stdinBytes, opt.stdinFeed, in ? &*in : nullptr);

    Result r;
    const auto deadline = start + std::chrono::duration_cast<Clock::duration>(
                                      std::chrono::duration<double>(opt.timeoutSeconds));
    pollfd fds[2] = {{out.readEnd(), POLLIN, 0}, {err.readEnd(), POLLIN, 0}};
    std::string* sinks[2] = {&r.out, &r.err};
    int streams = 2;
    char buf[1 << 16];
    while (streams > 0) {
        auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now());
        if (left.count() <= 0) {
            r.timedOut = true;
            break;
        }
        int ready = poll(fds, 2, static_cast<int>(std::min<long long>(left.count(), 1000)));
        if (ready < 0) {
            if (errno == EINTR) continue;
            detail::fail("poll");
        }
        for (int i = 0; i < 2; ++i) {
            if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            ssize_t got = read(fds[i].fd, buf, sizeof buf);
            if (got > 0) {
                sinks[i]->append(buf, static_cast<size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                fds[i].fd = -1; // end of stream: the child closed it (or exited)
                --streams;
            }
        }
    }
    // The pipes may close before the process is gone (or never, if it hangs): wait with the
    // same deadline.
    int status = 0;
    unsigned pause = 20;
    for (;;) {
        pid_t w = r.timedOut ? 0 : waitpid(pid, &status, WNOHANG);
        if (w == pid) break;
        if (w < 0 && errno != EINTR) detail::fail("waitpid");
        if (r.timedOut || Clock::now() >= deadline) {
            r.timedOut = true;
            kill(pid, SIGKILL);
            while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
            }
            break;
        }
        usleep(pause);
        pause = std::min(pause * 2, 20000u); // an exiting child is reaped within microseconds
    }
    r.seconds = std::chrono::duration<double>(Clock::now() - start).count();
    if (WIFEXITED(status)) {
        r.exited = true;
        r.exitCode = WEXITSTATUS(status);
    } else if (WIFSIGNALED(status)) {
        r.signal = WTERMSIG(status);
    }
    return r;
}

} // namespace runner
