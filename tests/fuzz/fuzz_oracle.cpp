/*
 * Judges the bytes first, and only for a valid file has the linear oracle work out the answer
 * line.
 */
#include "fuzz_oracle.hpp"

#include <exception>

#include "../inputcheck.hpp"
#include "../oracle.hpp"

fuzzoracle::Prediction fuzzoracle::predict(const std::string& bytes, bool strict) {
    const inputcheck::Verdict v = inputcheck::check(bytes, strict);
    Prediction p;
    p.valid = v.valid;
    if (!v.valid) {
        p.line = v.message;
        return p;
    }
    try {
        p.line = oracle::toString(oracle::reduce(oracle::linear(v.c), v.c.mod));
    } catch (const std::exception& e) {
        // valid stays true and line stays empty here, so a caller must test refused before it uses
        // line.
        p.refused = e.what();
    }
    return p;
}
