// The rows of tests/limits_test.cpp, for the seeds.
#define SQDIST_BIN "sqdist" // testkit.hpp wants a program to run; the rows are only listed here
#include "../limits_test.cpp"

#include "seeds.hpp"

void seeds::limitsTable(const Sink& take) {
    for (const Row& r : allRows()) take("limits-" + r.name, r.file());
}
