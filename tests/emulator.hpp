// Which emulator, if any, runs the program under test: the words SQDIST_TEST_EMULATOR names. Apart
// from the rest of the kit, so that the independent reading can ask it too: a Windows program
// names other commands in a message than a POSIX one does.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "runner.hpp"

namespace testkit {

// SQDIST_TEST_EMULATOR: the words put before the program when it is built for another machine
// ("qemu-s390x", "wine"); none when it runs here natively.
inline const std::vector<std::string>& emulator() {
    static const std::vector<std::string> prefix = [] {
        const char* e = std::getenv("SQDIST_TEST_EMULATOR");
        return runner::words(e ? e : "");
    }();
    return prefix;
}

enum class Emulator { None, Qemu, Wine, Other };

inline Emulator emulatorKind() {
    if (emulator().empty()) return Emulator::None;
    const std::string name = std::filesystem::path(emulator().front()).filename().string();
    if (name.rfind("qemu-", 0) == 0) return Emulator::Qemu;
    if (name == "wine" || name == "wine64") return Emulator::Wine;
    return Emulator::Other;
}

// The program is a Windows one, run by wine.
inline bool underWine() {
    return emulatorKind() == Emulator::Wine;
}

} // namespace testkit
