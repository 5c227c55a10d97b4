// The fuzz target's seed files, taken from the tables of the test suite: each table's source
// file is compiled into the seed writer for its rows (its tests are never run there).
#pragma once

#include <functional>
#include <string>

namespace seeds {

// Takes one file: a name for it and its bytes.
using Sink = std::function<void(const std::string& name, const std::string& bytes)>;

void errorsTable(
    const Sink& take); // tests/errors_test.cpp: bad files, valid look-alikes, hand-worked
void limitsTable(const Sink& take); // tests/limits_test.cpp: files at and past each threshold

} // namespace seeds
