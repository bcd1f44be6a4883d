// Option parsing for vst_c: every option is a row of kOptionTable, every
// mode a row of kModeTable.
#include "cli/CommandLine.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>

#include "text/NearestName.h"

namespace vst {

namespace {

struct OptionRow {
    const char* name;       // as written, e.g. "-I" or "--strict"
    const char* alias;      // a second spelling, or none
    const char* valueName;  // none: the option takes no value
    // The values it takes, separated by '|' ("auto|always|never"); none:
    // any value that `apply` accepts.
    const char* choices;
    // The mode letters it applies to; none: every mode.
    const char* modes;
    const char* help;
    // Applies the option; false when the value is not acceptable.
    bool (*apply)(CommandLine& line, const char* value);
};

bool is(const char* value, const char* word) { return std::strcmp(value, word) == 0; }

// A decimal count of at most nine digits.
bool readCount(const char* value, std::uint32_t& out) {
    const std::size_t length = std::strlen(value);
    if (length == 0 || length > 9 || std::strspn(value, "0123456789") != length) return false;
    out = static_cast<std::uint32_t>(std::strtoul(value, nullptr, 10));
    return true;
}

// A value is the next word or follows '=' in the same word (--depfile=a.d,
// --depfile a.d); a short option's value may also be glued on (-IDIR), and
// -I=DIR means DIR.
const OptionRow kOptionTable[] = {
    {"-I", nullptr, "DIR", nullptr, nullptr,
     "look for syntax modules in DIR too (repeatable, searched in order, before the bundled vocabulary)",
     [](CommandLine& l, const char* v) {
         l.searchDirs.emplace_back(v);
         return v[0] != '\0';
     }},
    {"--diagnostics", nullptr, "FORMAT", "human|plain|json|sarif", nullptr,
     "human (the default); plain: only the 'error:at line:' lines, nothing on standard error; json or sarif: "
     "for programs",
     [](CommandLine& l, const char* v) {
         l.plainDiagnostics = is(v, "plain");
         l.machineDiagnostics = is(v, "json") || is(v, "sarif") ? v : "";
         return true;
     }},
    {"--color", nullptr, "auto|always|never", "auto|always|never", nullptr,
     "colour the diagnostics: auto when standard error is a terminal and NO_COLOR is not set",
     [](CommandLine& l, const char* v) {
         l.color = is(v, "always") ? ColorMode::Always : is(v, "never") ? ColorMode::Never : ColorMode::Auto;
         return true;
     }},
    {"--strict", nullptr, nullptr, nullptr, nullptr, "treat every warning as an error",
     [](CommandLine& l, const char*) { return l.strict = true; }},
    {"-w", nullptr, nullptr, nullptr, nullptr, "do not print warnings",
     [](CommandLine& l, const char*) {
         l.warnings = false;
         return true;
     }},
    {"--error-limit", nullptr, "N", nullptr, nullptr,
     "show at most N errors on standard error, then how many more there were (default 20; 0: all)",
     [](CommandLine& l, const char* v) { return readCount(v, l.errorLimit); }},
    {"--warning-limit", nullptr, "N", nullptr, nullptr,
     "show at most N warnings on standard error, then how many more there were (default 50; 0: all)",
     [](CommandLine& l, const char* v) { return readCount(v, l.warningLimit); }},
    {"--syntax", nullptr, "FILE", nullptr, "d", "d: read with the syntax module FILE loaded (repeatable, in order)",
     [](CommandLine& l, const char* v) {
         l.syntaxModules.emplace_back(v);
         return v[0] != '\0';
     }},
    {"--tree", nullptr, nullptr, nullptr, "d", "d: write the chunk tree (offsets, ids, sizes, names, values)",
     [](CommandLine& l, const char*) { return l.tree = true; }},
    {"--salvage", nullptr, nullptr, nullptr, "d", "d: keep damaged bytes as raw values instead of refusing the file",
     [](CommandLine& l, const char*) { return l.salvage = true; }},
    {"--depfile", nullptr, "FILE", nullptr, "c",
     "c: write FILE ('-': standard output), a make rule: the destination depends on the source and every module read",
     [](CommandLine& l, const char* v) {
         l.depfile = v;
         return !l.depfile.empty();
     }},
    {"-j", nullptr, "N", nullptr, "c",
     "c: compile on N threads (0: one per core; default 1), under make's jobserver no more than it grants",
     [](CommandLine& l, const char* v) {
         // Digits only, and no more threads than anyone has.
         const std::size_t length = std::strlen(v);
         if (length == 0 || length > 4 || std::strspn(v, "0123456789") != length) return false;
         l.jobs = static_cast<unsigned>(std::atoi(v));
         return true;
     }},
    {"--check", nullptr, nullptr, nullptr, "f", "f: write nothing; name each file that would change (exit 1 if any)",
     [](CommandLine& l, const char*) { return l.check = true; }},
    {"--diff", nullptr, nullptr, nullptr, "f", "f: write nothing; print a unified diff of each change",
     [](CommandLine& l, const char*) { return l.diff = true; }},
    {"--width", nullptr, "N", nullptr, "f", "f: break heads wider than N columns, one parameter a line (default 100)",
     [](CommandLine& l, const char* v) { return readCount(v, l.width) && l.width > 0; }},
    {"--lines", nullptr, "A:B", nullptr, "f", "f: format only the elements touching lines A to B (repeatable)",
     [](CommandLine& l, const char* v) {
         const char* colon = std::strchr(v, ':');
         std::uint32_t first = 0, last = 0;
         if (!colon || !readCount(std::string(v, colon).c_str(), first) || !readCount(colon + 1, last) ||
             first == 0 || last < first)
             return false;
         l.lines.emplace_back(first, last);
         return true;
     }},
    {"-h", "--help", nullptr, nullptr, nullptr, "print the usage and the options",
     [](CommandLine& l, const char*) { return l.help = true; }},
    {"--version", nullptr, nullptr, nullptr, nullptr, "print the version",
     [](CommandLine& l, const char*) { return l.version = true; }},
};

struct ModeRow {
    char letter;
    const char* word;   // the whole word that selects it besides the letter
    bool anyWord;       // any word beginning with the letter selects it
    const char* doing;  // "compiling"
};

// c keeps the rule that the first letter alone counts ("compile",
// "cvsb"); every other mode needs its letter or its word, so that a
// mistyped command ("diff") never writes over a file.
const ModeRow kModeTable[] = {
    {'c', "compile", true, "compiling"},
    {'d', "decompile", false, "decompiling"},
    {'f', "format", false, "formatting"},
};

bool isLong(const char* name) { return name[1] == '-'; }

// How the help and the errors show the value: "--color=auto|always|never",
// "--depfile FILE", "-I DIR".
std::string withValue(const char* name, const OptionRow& option) {
    return std::string(name) + (option.choices ? "=" : " ") + option.valueName;
}

bool hasChoice(const char* choices, const char* value) {
    const std::size_t length = std::strlen(value);
    for (const char* at = choices; *at;) {
        const char* end = std::strchr(at, '|');
        const std::size_t n = end ? static_cast<std::size_t>(end - at) : std::strlen(at);
        if (n == length && std::strncmp(at, value, n) == 0) return true;
        if (!end) break;
        at = end + 1;
    }
    return false;
}

// "auto, always or never".
std::string choiceList(const char* choices) {
    std::string list = choices;
    const std::size_t last = list.rfind('|');
    if (last == std::string::npos) return list;
    list.replace(last, 1, " or ");
    for (std::size_t at; (at = list.find('|')) != std::string::npos;) list.replace(at, 1, ", ");
    return list;
}

// The option that `arg` names, and where its glued-on value begins (after
// '=' or, for a short option, right after the name); none when no row fits.
const OptionRow* findOption(const char* arg, const char*& glued) {
    glued = nullptr;
    for (const OptionRow& option : kOptionTable) {
        for (const char* name : {option.name, option.alias}) {
            if (!name) continue;
            const std::size_t n = std::strlen(name);
            if (std::strncmp(arg, name, n) != 0) continue;
            if (arg[n] == '\0') return &option;
            if (arg[n] == '=') {
                glued = arg + n + 1;
                return &option;
            }
            // A long option's value never follows without '='.
            if (option.valueName && !isLong(name)) {
                glued = arg + n;
                return &option;
            }
        }
    }
    return nullptr;
}

// "did you mean '--strict'?" for a misspelt option: the name written
// differs from a known one only in case, or by a few letters.
std::string nearestOption(const char* arg) {
    const char* equals = std::strchr(arg, '=');
    const std::string written(arg, equals ? static_cast<std::size_t>(equals - arg) : std::strlen(arg));
    NearestNames nearest(written);
    for (const OptionRow& option : kOptionTable) {
        // A long option with its value glued on: "--syntaxm.cvsb".
        const std::size_t n = std::strlen(option.name);
        if (option.valueName && isLong(option.name) && written.size() > n && written.compare(0, n, option.name) == 0)
            return std::string("did you mean '") + option.name + "=" + (arg + n) + "'?";

        for (const char* name : {option.name, option.alias}) {
            if (!name) continue;
            // Options are spelt in one case only: '-W' is no '-w', but meant it.
            if (written != name && sameName(written, name, std::strlen(name)))
                return std::string("did you mean '") + name + "'?";
            nearest.consider(name);
        }
    }
    return nearest.question();
}

void fail(CommandLine& out, std::string error, std::string note = std::string()) {
    if (!out.error.empty()) return;  // the first fault is the one reported
    out.error = std::move(error);
    out.errorNote = std::move(note);
}

void noteModeOption(CommandLine& out, const OptionRow& option) {
    if (!option.modes) return;
    for (const ModeOption& given : out.modeOptions)
        if (given.name == option.name) return;
    out.modeOptions.push_back(ModeOption{option.name, option.modes});
}

// Reads the option at argv[i]; i is left at its last word (the value, when
// that is the next one).
void parseOption(int argc, char** argv, int& i, CommandLine& out) {
    const char* arg = argv[i];
    const char* value = nullptr;
    const OptionRow* option = findOption(arg, value);
    if (!option) {
        fail(out, std::string("unknown option '") + arg + "'", nearestOption(arg));
        return;
    }
    if (!option->valueName) {
        if (value) {
            fail(out, std::string("option '") + option->name + "' takes no value");
            return;
        }
    } else if (!value) {
        if (i + 1 >= argc) {
            fail(out, std::string("option '") + arg + "' needs a value: " + withValue(arg, *option));
            return;
        }
        value = argv[++i];
    }
    if (option->choices && !hasChoice(option->choices, value)) {
        fail(out, std::string("option '") + option->name + "' does not take the value '" + value + "'",
             std::string("it takes ") + choiceList(option->choices));
        return;
    }
    if (!option->apply(out, value ? value : "")) {
        fail(out, std::string("option '") + option->name + "' does not take the value '" + (value ? value : "") + "'");
        return;
    }
    noteModeOption(out, *option);
}

bool looksLikeOption(const char* arg) {
    const char* glued = nullptr;
    return arg[0] == '-' && arg[1] != '\0' && findOption(arg, glued) != nullptr;
}

}  // namespace

bool parseCommandLine(int argc, char** argv, CommandLine& out) {
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const char* arg = argv[i];
        // Options stand before the file names: the mode word may come first.
        const bool fileNamesBegun = out.words.size() >= 2;
        if (!optionsEnded && !fileNamesBegun && arg[0] == '-' && arg[1] != '\0') {
            if (std::strcmp(arg, "--") == 0) optionsEnded = true;
            else parseOption(argc, argv, i, out);
            continue;
        }
        if (fileNamesBegun && !optionsEnded && looksLikeOption(arg)) out.lateOptions.push_back(arg);
        out.words.push_back(arg);
    }
    return out.error.empty();
}

char modeOfWord(const char* word) {
    for (const ModeRow& mode : kModeTable) {
        if (word[0] != mode.letter) continue;
        if (mode.anyWord || word[1] == '\0' || std::strcmp(word, mode.word) == 0) return mode.letter;
    }
    return 0;
}

std::string modeList() {
    std::string list;
    const std::size_t count = sizeof kModeTable / sizeof kModeTable[0];
    for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) list += i + 1 == count ? " or " : ", ";
        list += std::string(1, kModeTable[i].letter) + " (" + kModeTable[i].word + ")";
    }
    return list;
}

std::string modeDoing(char mode) {
    for (const ModeRow& row : kModeTable)
        if (row.letter == mode) return std::string(1, mode) + " (" + row.doing + ")";
    return std::string(1, mode);
}

void printOptionHelp(std::FILE* to) {
    std::vector<std::string> left;
    std::size_t width = 0;
    for (const OptionRow& option : kOptionTable) {
        std::string text = option.name;
        if (option.alias) text += std::string(", ") + option.alias;
        if (option.valueName) text = withValue(text.c_str(), option);
        width = std::max(width, text.size());
        left.push_back(std::move(text));
    }
    std::size_t row = 0;
    for (const OptionRow& option : kOptionTable)
        std::fprintf(to, "  %-*s  %s\n", static_cast<int>(width), left[row++].c_str(), option.help);
    std::fprintf(to, "  %-*s  %s\n", static_cast<int>(width), "-",
                 "as the source: read standard input; as the destination: write standard output");
    std::fprintf(to, "  %-*s  %s\n", static_cast<int>(width), "--", "ends the options: the words after it are files");
}

}  // namespace vst
