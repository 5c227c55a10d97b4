// Writes the fuzz target's seed corpus into a directory: the files of the test suite's tables
// (seeds.hpp), each as a file named after its row, all but those longer than kLongest bytes.
// Usage: fuzz_seeds DIR
#include <cstddef>
#include <cstdio>
#include <fstream>
#include <string>

#include "seeds.hpp"

namespace {

// libFuzzer's longest input is the corpus's longest, and a run costs time in proportion to the
// file's tokens. 160 KiB keeps the files around the first and the second boundary of the 64 KiB
// read buffer and the worst branches of the 32-bit sums (136 KB); it leaves out the hub trees of
// some 200 KB and the full-size trees of 1 to 2 MB, with which a run here fell from some 290
// files a second to 200 and below, for no more coverage.
constexpr size_t kLongest = 160 * 1024;

} // namespace

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: fuzz_seeds DIR\n");
        return 2;
    }
    const std::string dir = argv[1];
    size_t written = 0, left = 0, bytes = 0;
    bool ok = true;
    const seeds::Sink take = [&](const std::string& name, const std::string& file) {
        if (file.size() > kLongest) {
            ++left;
            return;
        }
        std::ofstream out(dir + "/" + name, std::ios::binary);
        out << file;
        out.close();
        if (!out) {
            std::fprintf(stderr, "fuzz_seeds: cannot write %s/%s\n", dir.c_str(), name.c_str());
            ok = false;
        }
        ++written, bytes += file.size();
    };
    seeds::errorsTable(take);
    seeds::limitsTable(take);
    std::printf("fuzz_seeds: %zu files of %zu bytes in %s, %zu longer than %zu bytes left out\n",
                written, bytes, dir.c_str(), left, kLongest);
    return ok ? 0 : 1;
}
