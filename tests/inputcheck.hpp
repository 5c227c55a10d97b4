// An independent reading of ".2.in": says whether a file is a valid input and, if it is not,
// the exact line sqdist must print on stderr. It shares no code with the program (it takes two
// of its limits from program.hpp: the id range and the bytes of a token a message quotes) and
// keeps to the plainest way of doing each step (split the whole file into tokens first, check each
// field in the order the file gives them, find components by relabelling), so that the two can only
// agree by both being right. The mutation test uses it on damaged files; the table of bad
// inputs is checked against it too, so that the hand-written messages and this reading
// confirm each other.
#pragma once

#include <algorithm>
#include <climits>
#include <cstdint>
#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "emulator.hpp"
#include "program.hpp"
#include "treegen.hpp"

namespace inputcheck {

struct Verdict {
    bool valid = false;
    std::string message; // when invalid: the whole stderr line, without its newline
    treegen::Case c;     // when valid: what the file says, for the oracles
};

// The program's limits that this reading takes, and the only place it takes them from: the id
// range and how many bytes of a token a message quotes. A verdict depends on the bytes and on
// these alone, so one kept for the same bytes and the same key holds for any program whose
// other limits differ (tests/limits_test.cpp keeps verdicts so, across the copies that
// tests/move-constants builds, most of which move some other limit).
struct Limits {
    int ids;
    size_t shown;
};

inline Limits limits() {
    return {program::limits.ids, program::limits.shown};
}

inline std::string limitsKey() {
    return std::to_string(limits().ids) + " " + std::to_string(limits().shown);
}

namespace detail {

struct Token {
    std::string text;
    long long line = 1, column = 1; // 1-based; columns count bytes, lines end at '\n' only
};

inline bool isSpace(char ch) {
    return ch == ' ' || ch == '\t' || ch == '\n' || ch == '\v' || ch == '\f' || ch == '\r';
}

// The tokens from byte `from` on, and where the file ends (as the position of a last, empty
// token).
inline std::vector<Token> tokenize(const std::string& s, size_t from, Token& end) {
    std::vector<Token> out;
    long long line = 1;
    size_t lineStart = 0;
    for (size_t i = from; i < s.size();) {
        if (isSpace(s[i])) {
            if (s[i] == '\n') ++line, lineStart = i + 1;
            ++i;
            continue;
        }
        size_t j = i;
        while (j < s.size() && !isSpace(s[j])) ++j;
        out.push_back({s.substr(i, j - i), line, static_cast<long long>(i - lineStart) + 1});
        i = j;
    }
    end = {"", line, static_cast<long long>(s.size() - lineStart) + 1};
    return out;
}

// A token inside a message: at most limits().shown bytes, then "..." if there were more.
inline std::string asWritten(const std::string& t) {
    const size_t shown = limits().shown;
    return t.size() <= shown ? t : t.substr(0, shown) + "...";
}

inline std::string quoted(const std::string& t) {
    static const char hex[] = "0123456789abcdef";
    const size_t shown = limits().shown;
    std::string o = "\"";
    for (size_t i = 0; i < t.size() && i < shown; ++i) {
        const auto ch = static_cast<unsigned char>(t[i]);
        if (ch == '"' || ch == '\\')
            o += '\\', o += static_cast<char>(ch);
        else if (ch >= 0x20 && ch <= 0x7e)
            o += static_cast<char>(ch);
        else
            o += "\\x", o += hex[ch >> 4], o += hex[ch & 15];
    }
    if (t.size() > shown) o += "...";
    return o + "\"";
}

struct Number {
    bool integer = false; // an optional sign and one or more decimal digits
    bool fits64 = false;  // and the value is a signed 64-bit one
    long long value = 0;
};

inline Number number(const std::string& t) {
    Number r;
    size_t at = t.empty() || (t[0] != '+' && t[0] != '-') ? 0 : 1;
    if (at == t.size()) return r;
    for (size_t i = at; i < t.size(); ++i)
        if (t[i] < '0' || t[i] > '9') return r;
    r.integer = true;
    const bool negative = t[0] == '-';
    std::string digits = t.substr(at);
    digits.erase(0, std::min(digits.find_first_not_of('0'), digits.size()));
    if (digits.size() > 19) return r;
    using u128 = unsigned __int128;
    u128 mag = 0;
    for (char d : digits) mag = mag * 10 + static_cast<unsigned>(d - '0');
    const u128 limit = (u128{1} << 63) - (negative ? 0 : 1);
    if (mag > limit) return r;
    r.fits64 = true;
    r.value = negative ? static_cast<long long>(0 - static_cast<uint64_t>(mag))
                       : static_cast<long long>(mag);
    return r;
}

struct Fault {
    std::string message;
};

class Reader {
  public:
    Reader(std::vector<Token> t, Token end) : tokens_(std::move(t)), end_(std::move(end)) {}

    bool empty() const { return tokens_.empty(); }

    [[noreturn]] static void fail(const std::string& what) {
        throw Fault{"sqdist: .2.in: " + what};
    }
    [[noreturn]] static void failAt(const Token& t, const std::string& what) {
        throw Fault{"sqdist: .2.in:" + std::to_string(t.line) + ":" + std::to_string(t.column) +
                    ": " + what};
    }

    // The next token, which must be an integer; `what` names the field for messages.
    std::pair<Token, Number> integer(const std::string& what) {
        if (at_ == tokens_.size()) {
            const std::string held = std::to_string(at_);
            failAt(end_, "unexpected end of file: expected " + what +
                             (asked_ < 0
                                  ? "; the file holds " + held + (at_ == 1 ? " number" : " numbers")
                                  : "; the header asks for " + std::to_string(asked_) +
                                        " numbers, the file holds " + held));
        }
        const Token& t = tokens_[at_++];
        Number v = number(t.text);
        // NUL bytes among those a message shows: UTF-16 text, most likely
        const bool nul = t.text.substr(0, limits().shown).find('\0') != std::string::npos;
        if (!v.integer)
            failAt(t,
                   "expected " + what + ", found " + quoted(t.text) +
                       (nul ? " (NUL bytes: UTF-16 text? save the file as ASCII or UTF-8)" : ""));
        return {t, v};
    }

    long long count(const std::string& what, bool sizeOfSet) {
        auto [t, v] = integer(what);
        if (!v.fits64 || v.value < INT32_MIN || v.value > INT32_MAX)
            failAt(t, what + " must be a signed 32-bit integer, found " + asWritten(t.text));
        if (sizeOfSet && v.value < 0)
            failAt(t, what + " must be 0 or more, found " + asWritten(t.text));
        return v.value;
    }

    std::pair<Token, int> id(const std::string& what) {
        auto [t, v] = integer(what);
        const int ids = limits().ids;
        if (!v.fits64 || v.value < 0 || v.value >= ids)
            failAt(t, what + ": node " + asWritten(t.text) + " is outside 0.." +
                          std::to_string(ids - 1));
        return {t, static_cast<int>(v.value)};
    }

    // Reads the last token read again.
    void back() { --at_; }

    // Once the header is read: how many numbers it asks for in all.
    void asks(long long numbers) { asked_ = numbers; }

    // The first token after those read, if any: what a strict reading refuses there.
    const Token* rest() const { return at_ < tokens_.size() ? &tokens_[at_] : nullptr; }

  private:
    std::vector<Token> tokens_;
    Token end_;
    size_t at_ = 0;
    long long asked_ = -1;
};

// Which ids are connected, by relabelling the smaller component into the larger one. Only the
// ids that edges touch get an entry; any other id is a component of its own.
class Components {
  public:
    bool connected(int a, int b) const { return label(a) == label(b); }
    void join(int a, int b) {
        int from = label(a), to = label(b);
        if (group(from).size() > group(to).size()) std::swap(from, to);
        std::vector<int>& into = group(to);
        for (int v : group(from)) label_[v] = to, into.push_back(v);
        members_.erase(from);
    }

  private:
    int label(int v) const {
        auto it = label_.find(v);
        return it == label_.end() ? v : it->second;
    }
    std::vector<int>& group(int l) {
        auto [it, fresh] = members_.try_emplace(l);
        if (fresh) it->second.push_back(l);
        return it->second;
    }
    std::map<int, int> label_;
    std::map<int, std::vector<int>> members_;
};

} // namespace detail

// `strict`: as with --strict, which also refuses anything after the last id of set Q, a set's id
// that is no node of the tree, n below 1 and a file without a number.
inline Verdict check(const std::string& bytes, bool strict = false) {
    using namespace detail;
    Verdict out;
    treegen::Case& c = out.c;
    // A UTF-8 byte order mark is skipped, columns still counting its bytes; a UTF-16 or UTF-32
    // one is named.
    auto startsWith = [&](const std::string& mark) {
        return bytes.compare(0, mark.size(), mark) == 0;
    };
    using namespace std::string_literals;
    const std::pair<std::string, const char*> wide[] = {
        {"\x00\x00\xfe\xff"s, "UTF-32 (big-endian)"},
        {"\xff\xfe\x00\x00"s, "UTF-32 (little-endian)"},
        {"\xfe\xff"s, "UTF-16 (big-endian)"},
        {"\xff\xfe"s, "UTF-16 (little-endian)"},
    };
    for (const auto& [mark, name] : wide)
        if (startsWith(mark)) {
            out.message = std::string("sqdist: .2.in:1:1: the file is ") + name +
                          " text; save it as ASCII or UTF-8";
            return out;
        }
    // Compressed data and programs, by their first bytes, with the command that gives the text
    // (on POSIX, and on Windows, which has none of the POSIX ones).
    const std::tuple<std::string, const char*, const char*, const char*> formats[] = {
        {"\x1f\x8b"s, "gzip-compressed data", "zcat", "7z e -so"},
        {"PK\x03\x04"s, "a ZIP archive", "unzip -p", "tar -xOf"},
        {"\x28\xb5\x2f\xfd"s, "zstd-compressed data", "zstdcat", "zstd -dc"},
        {"\xfd"
         "7zXZ\x00"s,
         "xz-compressed data", "xzcat", "7z e -so"},
        {"BZh"s, "bzip2-compressed data", "bzcat", "7z e -so"},
        {"\x7f"
         "ELF"s,
         "an ELF program, not a test case", nullptr, nullptr},
    };
    for (const auto& [mark, what, posixUndo, windowsUndo] : formats)
        if (startsWith(mark)) {
            const char* const undo = testkit::underWine() ? windowsUndo : posixUndo;
            out.message =
                std::string("sqdist: .2.in:1:1: the file is ") + what +
                (undo ? std::string(": give its text, as in ") + undo + " FILE | sqdist -" : "");
            return out;
        }
    Token end;
    std::vector<Token> tokens = tokenize(bytes, startsWith("\xef\xbb\xbf") ? 3 : 0, end);
    Reader in(std::move(tokens), end);
    if (in.empty() && !strict) {
        out.valid = true; // an empty test case: node 1 alone
        return out;
    }
    try {
        if (in.empty()) // only --strict gets here, and says so
            Reader::failAt(end, "--strict: unexpected end of file: expected n (the node count); "
                                "the file holds 0 numbers");
        auto [nToken, nValue] = in.integer("n (the node count)");
        in.back();
        const long long n = in.count("n (the node count)", false);
        const int ids = limits().ids;
        if (n > ids)
            Reader::failAt(nToken, "n (the node count) must be at most " + std::to_string(ids) +
                                       ", as the ids run 0.." + std::to_string(ids - 1) +
                                       "; found " + std::to_string(n));
        if (strict && n < 1)
            Reader::failAt(nToken, "--strict: n (the node count) must be 1 or more, found " +
                                       std::to_string(n));
        const long long m = in.count("m (the size of set P)", true);
        const long long k = in.count("k (the size of set Q)", true);
        auto [modToken, mod] = in.integer("mod (the modulus)");
        if (!mod.fits64)
            Reader::failAt(modToken, "mod (the modulus) must be a signed 64-bit integer, found " +
                                         asWritten(modToken.text));
        if (mod.value == 0 && n >= 2)
            Reader::failAt(modToken, "mod (the modulus) must not be 0 when the tree has an edge");
        c.n = static_cast<int>(n);
        c.mod = mod.value;

        Components comp;
        const long long total = n >= 2 ? n - 1 : 0;
        in.asks(4 + 2 * total + m + k);
        for (long long i = 1; i <= total; ++i) {
            const std::string what = "edge " + std::to_string(i) + " of " + std::to_string(total);
            auto [first, u] = in.id(what);
            const int v = in.id(what).second;
            const std::string edge =
                what + " (" + std::to_string(u) + " " + std::to_string(v) + ")";
            if (u == v)
                Reader::failAt(first, edge + " joins node " + std::to_string(u) + " to itself");
            if (comp.connected(u, v)) {
                // a repeated edge is also an edge between connected nodes: name it as such
                for (size_t j = 0; j < c.edges.size(); ++j) {
                    auto [a, b] = c.edges[j];
                    if ((a == u && b == v) || (a == v && b == u))
                        Reader::failAt(first, edge + " repeats edge " + std::to_string(j + 1) +
                                                  " (" + std::to_string(a) + " " +
                                                  std::to_string(b) + ")");
                }
                Reader::failAt(first, edge + " closes a cycle: nodes " + std::to_string(u) +
                                          " and " + std::to_string(v) + " are already connected");
            }
            comp.join(u, v);
            c.edges.emplace_back(u, v);
        }
        // A node of the tree, for a strict reading: an end of an edge, or node 1 without edges.
        std::vector<bool> ends(static_cast<size_t>(ids));
        for (auto [a, b] : c.edges)
            ends[static_cast<size_t>(a)] = ends[static_cast<size_t>(b)] = true;
        auto inTree = [&](int x) {
            return c.edges.empty() ? x == 1 : ends[static_cast<size_t>(x)];
        };
        auto setId = [&](long long i, long long of, char set) {
            const std::string what =
                "id " + std::to_string(i) + " of " + std::to_string(of) + " of set " + set;
            auto [t, x] = in.id(what);
            if (strict && !inTree(x))
                Reader::failAt(t, "--strict: " + what + ": node " + std::to_string(x) +
                                      " is no node of the tree (is n = " + std::to_string(n) +
                                      " right? the edges end after n - 1 of them)");
            return x;
        };
        for (long long i = 1; i <= m; ++i) c.P.push_back(setId(i, m, 'P'));
        for (long long i = 1; i <= k; ++i) c.Q.push_back(setId(i, k, 'Q'));
        // Anything after the last id of Q is not looked at, but by a strict reading.
        if (const Token* t = in.rest(); strict && t != nullptr)
            Reader::failAt(*t, "--strict: expected the end of the file after the last id of set "
                               "Q, found " +
                                   quoted(t->text));

        std::vector<int> touched;
        for (auto [a, b] : c.edges) touched.push_back(a), touched.push_back(b);
        std::sort(touched.begin(), touched.end());
        if (!touched.empty() && !std::binary_search(touched.begin(), touched.end(), 1))
            Reader::fail("node 1 is in no edge: the tree must hold it");
        for (int v : touched) {
            if (comp.connected(v, 1)) continue;
            size_t j = 0;
            while (c.edges[j].first != v && c.edges[j].second != v) ++j;
            Reader::fail("node " + std::to_string(v) + ", first in edge " + std::to_string(j + 1) +
                         " of " + std::to_string(c.edges.size()) + " (" +
                         std::to_string(c.edges[j].first) + " " +
                         std::to_string(c.edges[j].second) + "), is not connected to node 1");
        }
    } catch (const Fault& f) {
        out.message = f.message;
        out.c = {};
        return out;
    }
    out.valid = true;
    return out;
}

} // namespace inputcheck
