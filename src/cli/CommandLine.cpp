// Option parsing for vst_c: every option is a row of kOptions.
#include "cli/CommandLine.h"

#include <cstring>

namespace vst {

namespace {

struct OptionSpec {
    const char* name;       // as written, e.g. "-I" or "--strict"
    const char* alias;      // a second spelling, or none
    const char* valueName;  // none: the option takes no value
    // '=': the value follows after "=" in the same word (--name=value);
    // ' ': in the next word (-I DIR, --depfile FILE), or in the same word,
    // glued on for a short option (-IDIR), after "=" for a long one
    // (--depfile=FILE).
    char valueForm;
    const char* help;
    // Applies the option; false when the value is not acceptable.
    bool (*apply)(CommandLine& line, const char* value);
};

const OptionSpec kOptions[] = {
    {"-I", nullptr, "DIR", ' ', "look for syntax modules in DIR too (repeatable, searched in order)",
     [](CommandLine& l, const char* v) {
         l.searchDirs.emplace_back(v);
         return true;
     }},
    {"--diagnostics", nullptr, "plain", '=', "print only the 'error:at line:' lines, nothing on standard error",
     [](CommandLine& l, const char* v) {
         if (std::strcmp(v, "plain") == 0) l.plainDiagnostics = true;
         else if (std::strcmp(v, "human") == 0) l.plainDiagnostics = false;
         else return false;
         return true;
     }},
    {"--strict", nullptr, nullptr, 0, "treat every warning as an error",
     [](CommandLine& l, const char*) { return l.strict = true; }},
    {"-w", nullptr, nullptr, 0, "do not print warnings",
     [](CommandLine& l, const char*) {
         l.warnings = false;
         return true;
     }},
    {"--syntax", nullptr, "FILE", ' ', "d: read with the syntax module FILE loaded (repeatable, in order)",
     [](CommandLine& l, const char* v) {
         l.syntaxModules.emplace_back(v);
         return v[0] != '\0';
     }},
    {"--tree", nullptr, nullptr, 0, "d: write the chunk tree (offsets, ids, sizes, names, values)",
     [](CommandLine& l, const char*) { return l.tree = true; }},
    {"--salvage", nullptr, nullptr, 0, "d: keep damaged bytes as raw values instead of refusing the file",
     [](CommandLine& l, const char*) { return l.salvage = true; }},
    {"--depfile", nullptr, "FILE", ' ', "c: write FILE, a make rule: the destination depends on the source and every module read",
     [](CommandLine& l, const char* v) {
         l.depfile = v;
         return !l.depfile.empty();
     }},
    {"-h", "--help", nullptr, 0, "print the usage and the options",
     [](CommandLine& l, const char*) { return l.help = true; }},
    {"--version", nullptr, nullptr, 0, "print the version",
     [](CommandLine& l, const char*) { return l.version = true; }},
};

bool startsWith(const char* text, const char* prefix) {
    return std::strncmp(text, prefix, std::strlen(prefix)) == 0;
}

// Reads the options from argv[i] on and leaves i at the first word, or at the
// option that is wrong.
bool parseOptions(int argc, char** argv, CommandLine& out, int& i) {
    for (; i < argc; ++i) {
        const char* arg = argv[i];
        if (arg[0] != '-' || arg[1] == '\0') break;  // a word; "-" is one too
        if (std::strcmp(arg, "--") == 0) {
            ++i;
            break;
        }
        const OptionSpec* matched = nullptr;
        const char* value = nullptr;
        for (const OptionSpec& option : kOptions) {
            if (!option.valueName || option.valueForm == 0) {
                if (std::strcmp(arg, option.name) == 0 ||
                    (option.alias && std::strcmp(arg, option.alias) == 0))
                    matched = &option;
            } else if (option.valueForm == '=') {
                const std::size_t n = std::strlen(option.name);
                if (startsWith(arg, option.name) && arg[n] == '=') {
                    matched = &option;
                    value = arg + n + 1;
                } else if (std::strcmp(arg, option.name) == 0) {
                    out.error = std::string("option '") + arg + "' needs a value: " + arg + "=" +
                                option.valueName;
                    return false;
                }
            } else if (startsWith(arg, option.name)) {
                const std::size_t n = std::strlen(option.name);
                // A long option's value is the next word or follows '='
                // (--depfile=a.d); only a short one takes it glued on (-IDIR).
                const bool isLong = option.name[1] == '-';
                if (isLong && arg[n] != '\0' && arg[n] != '=') continue;
                matched = &option;
                if (arg[n] != '\0') {
                    value = arg + n + (isLong ? 1 : 0);
                } else if (i + 1 < argc) {
                    value = argv[++i];
                } else {
                    out.error = std::string("option '") + arg + "' needs a value: " + arg + " " +
                                option.valueName;
                    return false;
                }
            }
            if (matched) break;
        }
        if (!matched) {
            out.error = std::string("unknown option '") + arg + "'";
            return false;
        }
        if (!matched->apply(out, value)) {
            out.error = std::string("option '") + matched->name + "' does not take the value '" +
                        (value ? value : "") + "'";
            return false;
        }
    }
    for (; i < argc; ++i) out.words.push_back(argv[i]);
    return true;
}

}  // namespace

bool parseCommandLine(int argc, char** argv, CommandLine& out) {
    int i = 1;
    if (parseOptions(argc, argv, out, i)) return true;
    // The run fails on the option at i; one asked for further on still keeps
    // standard error silent while it is reported.
    for (++i; i < argc && std::strcmp(argv[i], "--") != 0; ++i)
        if (std::strcmp(argv[i], "--diagnostics=plain") == 0) out.plainDiagnostics = true;
    return false;
}

void printOptionHelp(std::FILE* to) {
    for (const OptionSpec& option : kOptions) {
        std::string left = option.name;
        if (option.alias) left += std::string(", ") + option.alias;
        if (option.valueName) left += (option.valueForm == '=' ? "=" : " ") + std::string(option.valueName);
        std::fprintf(to, "  %-20s %s\n", left.c_str(), option.help);
    }
}

}  // namespace vst
