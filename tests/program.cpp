// Compiles the program without its main and hands its thresholds to the tests (program.hpp).
// The program's static functions are unused here.
#if defined(__GNUC__)
#pragma GCC diagnostic ignored "-Wunused-function"
#endif
#define SQDIST_NO_MAIN
#include "../src/main.cpp"

#include "program.hpp"

namespace program {

constinit const Limits limits = {
    .ids = M,
    .chunk = kChunk,
    .block = kBlock,
    .mostStarts = kMostStarts,
    .shown = kShown,
    .shownName = kShownName,
    .maxToken = kMaxToken,
    .maxDigits = kMaxDigits,
    .loadBytes = kLoadBytes,
    .linkLag = kLinkLag,
    .ends = kEnds,
    .sparseEnds = kSparseEnds,
    .pruneShare = kPruneShare,
    .lanes = kLanes,
    .shortRun = kShortRun,
    .smallComponent = kSmallComponent,
    .jump = kJump,
    .smallBranch = kSmallBranch,
    .keepBytes = kKeepBytes,
    .listName = kListName,
};

} // namespace program
