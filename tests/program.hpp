// The program's own thresholds, as the tests see them: program.cpp compiles src/main.cpp itself
// (without its main) and copies each constant here, so that a row built from these stays at its
// limit, and one past it, when a constant is retuned.
#pragma once

#include <cstddef>
#include <cstdint>

namespace program {

struct Limits {
    int32_t ids;            // M: node ids run from 0 to ids - 1
    std::size_t chunk;      // kChunk: both readers take the file in pieces of this many bytes
    std::size_t block;      // kBlock: the fast reader scans its buffer in blocks of this size
    int64_t mostStarts;     // kMostStarts: the most tokens that can start in one block
    std::size_t shown;      // kShown: bytes of a bad token quoted in a message
    std::size_t shownName;  // kShownName: bytes of a file's name shown in a message
    std::size_t maxToken;   // kMaxToken: the longest token the fast reader takes
    int maxDigits;          // kMaxDigits: the most significant digits of a number in range
    int loadBytes;          // kLoadBytes: digits converted from one load
    int32_t linkLag;        // kLinkLag: edge ends read before an edge is linked
    int32_t ends;           // kEnds: edge ends that wait to be linked
    int32_t sparseEnds;     // kSparseEnds: edge ends up to which the peeling scans only them
    int64_t pruneShare;     // kPruneShare: set ids below one in this many nodes drop subtrees
    int32_t lanes;          // kLanes: queued nodes from which on the peeling climbs in lanes
    int32_t shortRun;       // kShortRun: runs of at most this many entries copied at once
    int32_t smallComponent; // kSmallComponent: components counted in one pass
    int32_t jump;           // kJump: the centroid walk jumps along runs of this length or more
    int32_t smallBranch;    // kSmallBranch: branches whose square sum fits 32 bits
    uint64_t keepBytes;     // kKeepBytes: the most of a pipe or FIFO kept for a second reading
    std::size_t listName;   // kListName: the longest name a list of --files0-from may hold
};

extern const Limits limits;

} // namespace program
