// The ways a file reaches the program: a regular file, which can be read twice, and a FIFO and
// standard input from a pipe ("-"), which cannot, written at once or one byte at a time.
// Whichever way a file comes, the run must end the same, but for the name its messages give it:
// ".2.in" for the file read without an operand, "-" for standard input.
#pragma once

#include <chrono>
#include <string>
#include <vector>

#include <poll.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include "runner.hpp"
#include "testkit.hpp"

namespace reading {

enum class Reading {
    File,             // ".2.in", a regular file
    Fifo,             // ".2.in", a FIFO written at once
    FifoByteAtATime,  // ".2.in", a FIFO written one byte at a time, each once the last is read
    Stdin,            // "-", standard input from a pipe written at once: `printf ... | sqdist -`
    StdinByteAtATime, // "-", that pipe written one byte at a time, each once the last is read
};

inline const char* describe(Reading r) {
    switch (r) {
    case Reading::File:
        return "read as a regular file";
    case Reading::Fifo:
        return "read through a FIFO";
    case Reading::FifoByteAtATime:
        return "read through a FIFO that hands over one byte at a time";
    case Reading::Stdin:
        return "read as \"-\" from a pipe on standard input";
    case Reading::StdinByteAtATime:
        return "read as \"-\" from a pipe on standard input that hands over one byte at a time";
    }
    return "?";
}

inline bool fromStdin(Reading r) {
    return r == Reading::Stdin || r == Reading::StdinByteAtATime;
}

// A POSIX FIFO is no Windows file: under wine the program sometimes finds it empty. A pipe on
// standard input works there as here.
inline bool works(Reading r) {
    return !testkit::underWine() || (r != Reading::Fifo && r != Reading::FifoByteAtATime);
}

// The regular file, and standard input from a pipe: the two ways every table is run.
inline const std::vector<Reading> kFileAndPipe = {Reading::File, Reading::Stdin};

// Waits until the program has read every byte written to the pipe or FIFO whose write end is
// fd, so that each read it makes returns the one byte written before it; false once the program
// has closed its end (the rest would never be read) or after the time bound.
inline bool readByTheProgram(int fd) {
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::duration<double>(testkit::timeoutSeconds());
    for (;;) {
        int unread = 0;
        if (ioctl(fd, FIONREAD, &unread) != 0) return false;
        if (unread == 0) return true;
        pollfd p{fd, POLLOUT, 0};
        if (poll(&p, 1, 0) < 0 || (p.revents & POLLERR) != 0) return false;
        if (std::chrono::steady_clock::now() > until) return false;
        usleep(50);
    }
}

// Writes the file one byte at a time, each once the program has read the one before.
inline void byteAtATime(const std::string& file, int fd) {
    for (const char& ch : file)
        if (!runner::writeAll(fd, &ch, 1) || !readByTheProgram(fd)) return;
}

// One run of the program on the file, arriving this way.
inline runner::Result runAs(const std::string& file, Reading reading) {
    runner::Options o;
    o.timeoutSeconds = testkit::timeoutSeconds();
    switch (reading) {
    case Reading::File:
        o.content = file;
        break;
    case Reading::Fifo:
        o.input = runner::Input::Fifo;
        o.feed = [&file](int fd) { runner::writeAll(fd, file.data(), file.size()); };
        break;
    case Reading::FifoByteAtATime:
        o.input = runner::Input::Fifo;
        o.feed = [&file](int fd) { byteAtATime(file, fd); };
        break;
    case Reading::Stdin:
        o.input = runner::Input::NoFile;
        o.args = {"-"};
        o.stdinBytes = file;
        break;
    case Reading::StdinByteAtATime:
        o.input = runner::Input::NoFile;
        o.args = {"-"};
        o.stdinFeed = [&file](int fd) { byteAtATime(file, fd); };
        break;
    }
    return testkit::run(o);
}

// How a run on the file, arriving this way, must end, given how a run on it as ".2.in" must.
inline testkit::Outcome as(Reading r, testkit::Outcome o) {
    if (fromStdin(r)) o.err = testkit::renamed(o.err, "-");
    return o;
}

} // namespace reading
