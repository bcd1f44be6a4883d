// The command line of vst_c: the mode word, the two file names and the
// options, which may stand anywhere before the file names. One named table
// describes every option (kOptionTable in CommandLine.cpp) and one every
// mode (kModeTable), so that a new option or mode is one more row; the help
// text and the warnings about options of another mode are made from them.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace vst {

// When diagnostics on standard error are coloured.
enum class ColorMode { Auto, Always, Never };

// An option that applies to some modes only, as given on the command line.
struct ModeOption {
    const char* name;   // as the table spells it, e.g. "--syntax"
    const char* modes;  // the mode letters it applies to, e.g. "d"
};

struct CommandLine {
    std::vector<std::string> searchDirs;  // -I DIR, in order
    bool plainDiagnostics = false;         // --diagnostics=plain
    // --diagnostics=json or sarif: standard error gets diagnostics for
    // programs; empty: for people (or nothing, when plain).
    std::string machineDiagnostics;
    ColorMode color = ColorMode::Auto;     // --color=auto|always|never
    bool strict = false;                   // --strict
    bool warnings = true;                  // -w turns them off
    // --error-limit=N, --warning-limit=N: how many a person is shown on
    // standard error; 0: all.
    std::uint32_t errorLimit = 20;
    std::uint32_t warningLimit = 50;
    bool help = false;                     // -h, --help
    bool version = false;                  // --version
    std::vector<std::string> syntaxModules;  // --syntax FILE, for d, in order
    bool tree = false;                     // --tree: d writes the chunk tree
    bool salvage = false;                  // --salvage: d keeps damaged bytes as raw values
    std::string depfile;                   // --depfile FILE; empty: none
    unsigned jobs = 1;                     // -j N: threads for c; 0: one per core
    bool check = false;                    // --check: f names the files it would change
    bool diff = false;                     // --diff: f prints what it would change
    std::uint32_t width = 100;             // --width=N: f breaks heads wider than N columns
    // --lines=A:B, for f: only the elements touching these lines, in order
    // given (first and last line, from 1).
    std::vector<std::pair<std::uint32_t, std::uint32_t>> lines;
    // The options given that apply to some modes only, each once, in the
    // order they were first given.
    std::vector<ModeOption> modeOptions;
    // The words: the mode and the files, or "/?".
    std::vector<const char*> words;
    // Words after the first file name that are spelt like a known option:
    // there they are file names, which a wrong count can point out.
    std::vector<const char*> lateOptions;
    // What was wrong with the options; empty when nothing. The first fault
    // is kept; the options after it still apply, so that one asking for
    // plain diagnostics or no colour holds while the fault is reported.
    std::string error;
    std::string errorNote;  // "did you mean '--strict'?", or the values taken
};

// Reads argv[1] on. An argument that begins with '-' (other than "-" alone,
// a word: standard input or output) is an option until the first file name
// has been read or "--" has ended them. False, with `error` set, on an
// unknown option or a missing or wrong value.
bool parseCommandLine(int argc, char** argv, CommandLine& out);

// The mode letter that a mode word selects, or 0 for none: c by the first
// letter of the word (any word beginning with c), every other mode only by
// its letter or its whole word ("d", "decompile").
char modeOfWord(const char* word);

// "c (compile), d (decompile) or f (format)": the modes as a usage message
// lists them.
std::string modeList();

// "d (decompiling)": what a mode letter does, as warnings name it.
std::string modeDoing(char mode);

// One line per option, for the help text.
void printOptionHelp(std::FILE* to);

}  // namespace vst
