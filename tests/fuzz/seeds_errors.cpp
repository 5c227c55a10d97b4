// The rows of tests/errors_test.cpp, and the hand-worked files it includes, for the seeds.
#define SQDIST_BIN "sqdist" // testkit.hpp wants a program to run; the rows are only listed here
#include "../errors_test.cpp"

#include "seeds.hpp"

void seeds::errorsTable(const Sink& take) {
    for (const Row& r : allRows()) take("error-" + r.name, r.input);
    for (const auto& e : kKeptValid) take("valid-" + e.name, e.input);
    for (const auto& e : handworked::all()) take("handworked-" + e.name, e.input);
}
