// What the program must do with a file, from the independent reading of its bytes and the
// linear oracle. A file of its own, compiled without libFuzzer's coverage and the sanitizers
// (see CMakeLists.txt): the search follows the program's branches, and the oracles,
// instrumented, took more than half of every run.
#pragma once

#include <string>

namespace fuzzoracle {

struct Prediction {
    bool valid = false;
    std::string line;    // valid: the answer line; else the stderr line, naming the file .2.in
    std::string refused; // why the oracle could not answer a file read as valid (then a fault)
};

// `strict`: as the program with --strict must read them.
Prediction predict(const std::string& bytes, bool strict);

} // namespace fuzzoracle
