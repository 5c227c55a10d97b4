// The ways a file reaches the program: a regular file, which can be read twice, and a FIFO and
// standard input from a pipe ("-"), which cannot, written at once or one byte at a time; and the
// odd pipes a writer can make: in packet mode, where a read shorter than a packet loses the rest
// of it, or left non-blocking, where a read of the empty pipe fails with EAGAIN.
// Whichever way a file comes, the run must end the same, but for the name its messages give it:
// ".2.in" for the file read without an operand, "-" for standard input.
#pragma once

#include <algorithm>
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
    // "-" through a packet-mode pipe (pipe2 with O_DIRECT), each write a packet. Which reach
    // which of the program's reads, as undoing each fix showed: a read of kept bytes that fills
    // its count cuts packets of all three; the drain before the careful reader, filling 4096
    // bytes, cuts only the 4000-byte ones; the look-ahead for a byte order mark reads past a
    // first packet of 1 byte; a tee cut at the keeping's 8 MiB cuts a packet when they do not
    // line up with it, after that first byte:
    StdinPackets,      // packets of a page, 4096 bytes, the largest there are on x86 and s390x
    StdinOddPackets,   // a first packet of 1 byte, then packets of 4096: every packet after the
                       // first straddles each 4096- and 64 KiB boundary of the file
    StdinSmallPackets, // packets of kSmallPacket bytes for the first kSmallPacketBytes, then of
                       // kOddPacket
    StdinNonBlocking,  // "-", a pipe left non-blocking, written in pieces, each once the last is
                       // read: 1, 2, 4 .. 4096 bytes, then 4096 at a time
};

// Sizes that no read size of the program is a multiple of. The small packets cover the file's
// start in some 1200 packets, each a slot of a keeping pipe, fewer than nine pipes of 256 slots
// hold, so that the fast reader can still keep what follows; the odd ones after them straddle
// every 4096- and 64 KiB boundary, and two fill more than a 4096-byte read.
inline constexpr size_t kSmallPacket = 7;
inline constexpr size_t kSmallPacketBytes = 8 << 10;
inline constexpr size_t kOddPacket = 4000;
inline constexpr size_t kPagePacket = 4096;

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
    case Reading::StdinPackets:
        return "read as \"-\" from a packet-mode pipe, in packets of 4096 bytes";
    case Reading::StdinOddPackets:
        return "read as \"-\" from a packet-mode pipe, a packet of 1 byte, then packets of 4096";
    case Reading::StdinSmallPackets:
        return "read as \"-\" from a packet-mode pipe, in packets of 7 bytes, then of 4000";
    case Reading::StdinNonBlocking:
        return "read as \"-\" from a non-blocking pipe written in pieces, each once the last is "
               "read";
    }
    return "?";
}

inline bool packetMode(Reading r) {
    return r == Reading::StdinPackets || r == Reading::StdinOddPackets ||
           r == Reading::StdinSmallPackets;
}

inline bool fromStdin(Reading r) {
    return r == Reading::Stdin || r == Reading::StdinByteAtATime || packetMode(r) ||
           r == Reading::StdinNonBlocking;
}

// Why a way of reading cannot be tried here, or null when it can. A POSIX FIFO is no Windows
// file: under wine the program sometimes finds it empty. A pipe on standard input works there as
// here, but a packet-mode or non-blocking one is Linux's, which a Windows program reads through
// wine's own calls. qemu-user hands the guest's reads to the host's kernel as they are, so
// the odd pipes run under it too.
inline const char* whyNot(Reading r) {
    const bool fifo = r == Reading::Fifo || r == Reading::FifoByteAtATime;
    const bool odd = packetMode(r) || r == Reading::StdinNonBlocking;
    if (testkit::underWine() && (fifo || odd)) return "a POSIX FIFO or Linux pipe mode under wine";
    if (packetMode(r) && !runner::packetPipesWork()) return "no packet-mode pipes here";
    if (r == Reading::StdinNonBlocking && testkit::build().portable)
        return "the portable build reads with <cstdio>, which has no way to wait for bytes";
    return nullptr;
}

inline bool works(Reading r) {
    return whyNot(r) == nullptr;
}

// The odd pipes on standard input, each of which must end a run as a plain pipe does.
inline const std::vector<Reading> kOddPipes = {Reading::StdinPackets, Reading::StdinOddPackets,
                                               Reading::StdinSmallPackets,
                                               Reading::StdinNonBlocking};

// `readings`, and, when they hold the pipe on standard input, each odd pipe that works here.
inline std::vector<Reading> withOddPipes(std::vector<Reading> readings) {
    if (std::find(readings.begin(), readings.end(), Reading::Stdin) != readings.end())
        for (Reading r : kOddPipes)
            if (works(r)) readings.push_back(r);
    return readings;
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

// Writes the file as packets: the first `first` bytes (none if 0), then `small` bytes each for
// the first `smallBytes`, then `rest` each. Each write is one packet, the pipe being in packet
// mode.
inline void packets(const std::string& file, int fd, size_t first, size_t small, size_t smallBytes,
                    size_t rest) {
    for (size_t at = 0; at < file.size();) {
        const size_t size = at == 0 && first > 0 ? first : at < smallBytes ? small : rest;
        const size_t now = std::min(size, file.size() - at);
        if (!runner::writeAll(fd, file.data() + at, now)) return;
        at += now;
    }
}

// Writes the file in pieces of 1, 2, 4 .. kPagePacket bytes, then kPagePacket each, each once
// the program has read the last: so that the program's reads, on a non-blocking pipe, find it
// empty again and again, at the look-ahead and at every chunk.
inline void pieces(const std::string& file, int fd) {
    size_t size = 1;
    for (size_t at = 0; at < file.size(); size = std::min(2 * size, kPagePacket)) {
        const size_t now = std::min(size, file.size() - at);
        if (!runner::writeAll(fd, file.data() + at, now) || !readByTheProgram(fd)) return;
        at += now;
    }
}

// One run of the program on the file, arriving this way, with `options` (such as --strict)
// before the operand.
inline runner::Result runAs(const std::string& file, Reading reading,
                            const std::vector<std::string>& options = {}) {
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
    case Reading::StdinPackets:
    case Reading::StdinOddPackets:
    case Reading::StdinSmallPackets: {
        o.input = runner::Input::NoFile;
        o.args = {"-"};
        o.stdinPackets = true;
        const size_t first = reading == Reading::StdinOddPackets ? 1 : 0;
        const bool small = reading == Reading::StdinSmallPackets;
        o.stdinFeed = [&file, first, small](int fd) {
            packets(file, fd, first, kSmallPacket, small ? kSmallPacketBytes : 0,
                    small ? kOddPacket : kPagePacket);
        };
        break;
    }
    case Reading::StdinNonBlocking:
        o.input = runner::Input::NoFile;
        o.args = {"-"};
        o.stdinNonBlocking = true;
        o.stdinFeed = [&file](int fd) { pieces(file, fd); };
        break;
    }
    o.args.insert(o.args.begin(), options.begin(), options.end());
    return testkit::run(o);
}

// How a run on the file, arriving this way, must end, given how a run on it as ".2.in" must.
inline testkit::Outcome as(Reading r, testkit::Outcome o) {
    if (fromStdin(r)) o.err = testkit::renamed(o.err, "-");
    return o;
}

} // namespace reading
