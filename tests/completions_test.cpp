// The shell completions in completions/: every option that `sqdist --help` lists (read from the
// program under test, so that an option added to the program and its help but not to a
// completion fails here) must be offered by the bash, the zsh and the fish completion, and one
// that takes a file (--files0-from=F) must be offered as taking an argument. The files are read
// from the source tree, as they are installed.
#include <gtest/gtest.h>

#include <algorithm>
#include <fstream>
#include <ostream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "testkit.hpp"

#ifndef SQDIST_COMPLETIONS_DIR
#error "SQDIST_COMPLETIONS_DIR must name the completions/ directory of the source tree"
#endif

namespace {

struct Option {
    std::string name; // "-H", "--with-filename"
    bool takesArgument = false;
};

// The options of the help text: the words at the start of each line of its option list
// ("  -H, --with-filename  name the file..."), up to the two spaces before the description.
// "--" alone ends the options and is no option to complete.
std::vector<Option> helpOptions(const std::string& help) {
    std::vector<Option> options;
    std::istringstream lines(help);
    const std::regex optionLine(R"(^ {2,6}(-[^ ].*?)(  |$))");
    const std::regex word(R"((--?[A-Za-z0-9][A-Za-z0-9-]*)(=[A-Z]+)?)");
    for (std::string line; std::getline(lines, line);) {
        std::smatch m;
        if (!std::regex_search(line, m, optionLine)) continue;
        const std::string column = m[1];
        for (std::sregex_iterator w(column.begin(), column.end(), word), end; w != end; ++w)
            options.push_back({(*w)[1], (*w)[2].matched});
    }
    return options;
}

std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream all;
    all << in.rdbuf();
    return in ? all.str() : std::string();
}

// The file without its comment lines, so that an option named only in a comment is not taken
// as completed.
std::string code(const std::string& text) {
    std::istringstream lines(text);
    std::string kept;
    for (std::string line; std::getline(lines, line);)
        if (line.find_first_not_of(" \t") == std::string::npos ||
            line[line.find_first_not_of(" \t")] != '#')
            kept += line + "\n";
    return kept;
}

enum class Shell { Bash, Zsh, Fish };

// The options a completion offers, each read in that shell's own way of listing one.
std::vector<Option> offered(Shell shell, const std::string& text) {
    std::vector<Option> options;
    auto add = [&](const std::string& word) {
        const size_t eq = word.find('=');
        options.push_back({word.substr(0, eq), eq != std::string::npos});
    };
    std::istringstream lines(text);
    switch (shell) {
    case Shell::Bash: {
        // the words given to compgen -W: local opts='-H --with-filename --files0-from= ...'
        const std::regex list(R"(\bopts='([^']*)')");
        for (std::string line; std::getline(lines, line);) {
            std::smatch m;
            if (!std::regex_search(line, m, list)) continue;
            std::istringstream words(m[1].str());
            for (std::string w; words >> w;)
                if (w != "--") add(w);
        }
        break;
    }
    case Shell::Zsh: {
        // _arguments option words: '--name[...]', '--name=-[...]:...:_files', {-H,--name}'[...]';
        // the names in an exclusion list, '(-H --name)', are not offered there
        const std::regex option(R"('(?:\([^)]*\))?(--?[A-Za-z0-9][A-Za-z0-9-]*)(=-?)?\[)");
        const std::regex braces(R"(\{([^}]*)\}'\[)");
        for (std::sregex_iterator m(text.begin(), text.end(), option), end; m != end; ++m)
            add((*m)[1].str() + ((*m)[2].matched ? "=" : ""));
        for (std::sregex_iterator m(text.begin(), text.end(), braces), end; m != end; ++m) {
            std::istringstream names((*m)[1].str());
            for (std::string name; std::getline(names, name, ',');) add(name);
        }
        break;
    }
    case Shell::Fish: {
        // complete -c sqdist -s H -l with-filename ...; -r: it takes an argument
        const std::regex shortName(R"( -s ([A-Za-z0-9])\b)");
        const std::regex longName(R"( -l ([A-Za-z0-9][A-Za-z0-9-]*))");
        const std::regex required(R"( -r\b)");
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("complete -c sqdist ", 0) != 0) continue;
            const bool arg = std::regex_search(line, required);
            auto option = [&](std::string dashes, const std::string& name) {
                dashes.append(name); // (an append: g++ 12 sees a false overlap in "-" + name)
                if (arg) dashes.push_back('=');
                add(dashes);
            };
            std::smatch m;
            if (std::regex_search(line, m, shortName)) option("-", m[1].str());
            if (std::regex_search(line, m, longName)) option("--", m[1].str());
        }
        break;
    }
    }
    return options;
}

// A short option's argument (-j N) is the next word, which the help shows only on its long
// spelling (--jobs=N) and bash's word list cannot show at all: for a short option the name alone
// counts.
bool sameOption(const Option& a, const Option& b) {
    const bool shortOption = a.name.size() == 2;
    return a.name == b.name && (shortOption || a.takesArgument == b.takesArgument);
}

struct Completion {
    const char* name;
    const char* file; // in completions/
    Shell shell;
};

void PrintTo(const Completion& c, std::ostream* os) {
    *os << "completions/" << c.file;
}

class Completions : public ::testing::TestWithParam<Completion> {};

TEST_P(Completions, OfferEveryOptionOfTheHelp) {
    const Completion& c = GetParam();
    runner::Options run;
    run.input = runner::Input::NoFile;
    run.args = {"--help"};
    run.timeoutSeconds = testkit::timeoutSeconds();
    const runner::Result help = testkit::run(run);
    ASSERT_TRUE(help.cleanExit()) << help.status() << " " << help.err;

    const std::vector<Option> options = helpOptions(help.out);
    // the reading of the help must find its option list, or nothing below could fail
    std::vector<std::string> names;
    for (const Option& o : options) names.push_back(o.name);
    for (const char* known : {"-H", "--strict", "--files0-from", "--help", "--version"})
        ASSERT_NE(std::find(names.begin(), names.end(), known), names.end())
            << known << " not found in the help:\n"
            << help.out;

    const std::string path = std::string(SQDIST_COMPLETIONS_DIR) + "/" + c.file;
    const std::string text = code(readFile(path));
    ASSERT_FALSE(text.empty()) << path << " cannot be read";
    const std::vector<Option> offers = offered(c.shell, text);
    auto listed = [](const std::vector<Option>& in, const Option& o) {
        return std::any_of(in.begin(), in.end(), [&](const Option& p) { return sameOption(p, o); });
    };
    for (const Option& o : options)
        EXPECT_TRUE(listed(offers, o)) << path << " does not offer " << o.name
                                       << (o.takesArgument ? " with its argument" : "");
    // and nothing that the program does not take (an option removed or renamed)
    for (const Option& o : offers)
        EXPECT_TRUE(listed(options, o))
            << path << " offers " << o.name << (o.takesArgument ? "=" : "")
            << ", which sqdist --help does not list";
}

INSTANTIATE_TEST_SUITE_P(Shells, Completions,
                         ::testing::Values(Completion{"bash", "sqdist.bash", Shell::Bash},
                                           Completion{"zsh", "_sqdist", Shell::Zsh},
                                           Completion{"fish", "sqdist.fish", Shell::Fish}),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
