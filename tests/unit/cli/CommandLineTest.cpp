// Options anywhere before the file names, the mode words, and the words left after them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/CommandLine.h"

namespace vst {
namespace {

// Feeds argument lists to parseCommandLine and mode words to modeOfWord, then compares what comes
// back. Tests that need only flags, option values or the error go through parse, which adds the
// program name and returns the verdict together with the filled CommandLine. Tests that look at
// the words build the argument vector in their own body, because the words point into those
// strings and must be read while they live.
struct Parsed {
    bool ok;
    CommandLine line;
};

// Takes the arguments by value, so the program name can be added and writable pointers handed out
// without touching the caller's table.
Parsed parse(std::vector<std::string> args) {
    // The name has to go in before any pointer is taken: inserting moves the strings, and pointers
    // collected earlier could then dangle.
    args.insert(args.begin(), "vst_c");
    std::vector<char*> argv;
    // The loop variable must be a reference, since a copy would die at the end of each turn and
    // leave its pointer behind.
    for (auto& arg : args) argv.push_back(arg.data());
    Parsed result{false, {}};
    result.ok = parseCommandLine(static_cast<int>(argv.size()), argv.data(), result.line);
    // Only the flags and the error are looked at: the words would point
    // into args, which ends here.
    return result;
}

// Copies the words into strings, so that a comparison looks at their text. Call it only while the
// argument strings still exist.
std::vector<std::string> words(const CommandLine& line) {
    return std::vector<std::string>(line.words.begin(), line.words.end());
}

TEST(CommandLineTest, WithoutOptionsEveryArgumentIsAWord) {
    std::vector<std::string> args{"vst_c", "c", "-", "-"};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    CommandLine line;
    // The count includes the program name, so 4 arguments leave three words. A lone "-" is a word
    // here, not an option.
    ASSERT_TRUE(parseCommandLine(4, argv.data(), line));
    EXPECT_EQ(words(line), (std::vector<std::string>{"c", "-", "-"}));
    EXPECT_TRUE(line.searchDirs.empty());
    // Warnings are the one flag that starts out on; "-w" turns them off.
    EXPECT_TRUE(line.warnings);
    EXPECT_FALSE(line.strict || line.plainDiagnostics || line.help || line.version);
}

TEST(CommandLineTest, OptionsStandAnywhereBeforeTheFileNames) {
    // The mode word "c" does not end the options, so "-Ib", "--strict" and the rest still count
    // after it. The first file name, "in.vst", does end them.
    std::vector<std::string> args{"vst_c", "-I", "a", "c", "-Ib", "--strict", "-w",
                                  "--diagnostics=plain", "in.vst", "-I", "x"};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    CommandLine line;
    ASSERT_TRUE(parseCommandLine(static_cast<int>(argv.size()), argv.data(), line)) << line.error;
    EXPECT_EQ(line.searchDirs, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(line.strict);
    EXPECT_FALSE(line.warnings);
    EXPECT_TRUE(line.plainDiagnostics);
    // After the first file name, "-I" is a file name like any other, and
    // noted as one that looks like an option.
    EXPECT_EQ(words(line), (std::vector<std::string>{"c", "in.vst", "-I", "x"}));
    // Stops the test on a wrong count, before the first element is read. Only "-I" is noted; "x"
    // does not look like an option.
    ASSERT_EQ(line.lateOptions.size(), 1u);
    EXPECT_STREQ(line.lateOptions[0], "-I");
}

TEST(CommandLineTest, ShortValuesGluedAfterAnEqualsSignOrAfterABlank) {
    // Four spellings give four directories: "-I=b" drops the sign and yields "b", while "=c" as an
    // argument of its own keeps it.
    const Parsed parsed = parse({"-Ia", "-I=b", "-I", "=c", "-I", "d"});
    ASSERT_TRUE(parsed.ok) << parsed.line.error;
    // -I=DIR means DIR; a directory whose name begins with '=' is given
    // after a blank.
    EXPECT_EQ(parsed.line.searchDirs, (std::vector<std::string>{"a", "b", "=c", "d"}));
}

TEST(CommandLineTest, ModeWords) {
    const struct {
        const char* word;
        char mode;
    } cases[] = {
        {"c", 'c'},     {"compile", 'c'}, {"cvsb", 'c'},   {"d", 'd'},  {"decompile", 'd'},
        {"diff", 0},    {"dump", 0},      {"decompiler", 0}, {"D", 0},  {"C", 0},
        {"x", 0},       {"", 0},          {"f", 'f'},      {"format", 'f'}, {"fmt", 0},
        {"formatter", 0},
    };
    for (const auto& c : cases) EXPECT_EQ(modeOfWord(c.word), c.mode) << c.word;
}

TEST(CommandLineTest, OptionsOfOneModeAreRecordedOnceInOrder) {
    // "--syntax" is given twice but recorded once, at its first position, and "a" is its value,
    // not a word. "-w" leaves no record.
    const Parsed parsed = parse({"--tree", "--syntax", "a", "--depfile=x.d", "--syntax=b", "-w"});
    ASSERT_TRUE(parsed.ok) << parsed.line.error;
    std::vector<std::string> names;
    // The ':' is a std::string so that each + joins text.
    for (const ModeOption& option : parsed.line.modeOptions) names.push_back(option.name + std::string(":") + option.modes);
    EXPECT_EQ(names, (std::vector<std::string>{"--tree:d", "--syntax:d", "--depfile:c"}));
}

TEST(CommandLineTest, ColourChoices) {
    EXPECT_EQ(parse({}).line.color, ColorMode::Auto);
    EXPECT_EQ(parse({"--color=always"}).line.color, ColorMode::Always);
    EXPECT_EQ(parse({"--color", "never"}).line.color, ColorMode::Never);
    // When the option is repeated the last value wins, so "auto" replaces "never".
    EXPECT_EQ(parse({"--color=never", "--color=auto"}).line.color, ColorMode::Auto);
}

TEST(CommandLineTest, DoubleDashEndsTheOptions) {
    // The "--" itself is dropped, and the "-w" behind it becomes a word, which is why warnings
    // stay on.
    std::vector<std::string> args{"vst_c", "--", "-w", "a", "b"};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    CommandLine line;
    ASSERT_TRUE(parseCommandLine(static_cast<int>(argv.size()), argv.data(), line));
    EXPECT_TRUE(line.warnings);
    EXPECT_EQ(words(line), (std::vector<std::string>{"-w", "a", "b"}));
}

TEST(CommandLineTest, HelpAndVersion) {
    EXPECT_TRUE(parse({"-h"}).line.help);
    EXPECT_TRUE(parse({"--help"}).line.help);
    EXPECT_TRUE(parse({"--version"}).line.version);
}

// Only the first '=' separates name from value: "--depfile==d" gives "=d". After a blank the next
// argument is taken whole, so "=m" keeps its sign.
TEST(CommandLineTest, LongOptionValuesAfterABlankOrAnEqualsSign) {
    const struct {
        std::vector<std::string> args;
        std::string depfile;
        std::vector<std::string> modules;
    } cases[] = {
        {{"--depfile", "out.d", "--syntax", "m.cvsb"}, "out.d", {"m.cvsb"}},
        {{"--depfile=out.d", "--syntax=m.cvsb"}, "out.d", {"m.cvsb"}},
        {{"--depfile==d", "--syntax", "=m"}, "=d", {"=m"}},
    };
    for (const auto& c : cases) {
        const Parsed result = parse(c.args);
        ASSERT_TRUE(result.ok) << c.args[0] << ": " << result.line.error;
        EXPECT_EQ(result.line.depfile, c.depfile) << c.args[0];
        EXPECT_EQ(result.line.syntaxModules, c.modules) << c.args[0];
    }
}

// Each list must fail with exactly this error and note. An option that needs a value takes the
// next argument even if it is a mode word: "--color c" is refused for the value 'c'. For an
// unknown option the error quotes the argument as typed, including any "=never".
TEST(CommandLineTest, BadOptionsAreRefusedWithAReason) {
    const struct {
        std::vector<std::string> args;
        const char* error;
        // Empty when the refusal carries no hint, so a case also fails if an unexpected note turns
        // up.
        const char* note;
    } cases[] = {
        {{"--frobnicate", "c", "a", "b"}, "unknown option '--frobnicate'", ""},
        {{"-I"}, "option '-I' needs a value: -I DIR", ""},
        {{"--diagnostics"}, "option '--diagnostics' needs a value: --diagnostics=FORMAT", ""},
        {{"--diagnostics=loud"}, "option '--diagnostics' does not take the value 'loud'",
         "it takes human, plain, json or sarif"},
        {{"--color", "c", "a", "b"}, "option '--color' does not take the value 'c'", "it takes auto, always or never"},
        // Options are spelt in one case; a near miss gets the nearest name.
        {{"-W"}, "unknown option '-W'", "did you mean '-w'?"},
        {{"--STRICT"}, "unknown option '--STRICT'", "did you mean '--strict'?"},
        {{"--strictly"}, "unknown option '--strictly'", "did you mean '--strict'?"},
        {{"--salvag", "d", "a", "b"}, "unknown option '--salvag'", "did you mean '--salvage'?"},
        {{"-strict"}, "unknown option '-strict'", "did you mean '--strict'?"},
        {{"--colour=never"}, "unknown option '--colour=never'", "did you mean '--color'?"},
        // A long option's value follows after a blank or '=', never glued on.
        {{"--depfilex", "c", "a", "b"}, "unknown option '--depfilex'", "did you mean '--depfile=x'?"},
        {{"--syntaxm.cvsb", "d", "a", "b"}, "unknown option '--syntaxm.cvsb'", "did you mean '--syntax=m.cvsb'?"},
        {{"--depfile"}, "option '--depfile' needs a value: --depfile FILE", ""},
        {{"--depfile="}, "option '--depfile' does not take the value ''", ""},
        {{"-I="}, "option '-I' does not take the value ''", ""},
        {{"--strict=yes"}, "option '--strict' takes no value", ""},
        // f's width is a count above 0, its lines a range from 1 on.
        {{"--width=0"}, "option '--width' does not take the value '0'", ""},
        {{"--width=wide"}, "option '--width' does not take the value 'wide'", ""},
        {{"--lines=5:2"}, "option '--lines' does not take the value '5:2'", ""},
        {{"--lines=0:2"}, "option '--lines' does not take the value '0:2'", ""},
        {{"--lines=3"}, "option '--lines' does not take the value '3'", ""},
        {{"--lines=3:x"}, "option '--lines' does not take the value '3:x'", ""},
    };
    for (const auto& c : cases) {
        const Parsed result = parse(c.args);
        EXPECT_FALSE(result.ok) << c.args[0];
        EXPECT_EQ(result.line.error, c.error);
        EXPECT_EQ(result.line.errorNote, c.note) << c.args[0];
    }
}

TEST(CommandLineTest, FormattingOptions) {
    // "--lines" may be repeated and its ranges are kept in order; 9:9, with equal ends, is
    // accepted. "--diff" is an option here, although the bare word "diff" names no mode.
    const Parsed parsed = parse({"--check", "--diff", "--width=72", "--lines=3:5", "--lines", "9:9", "f", "a.vst"});
    ASSERT_TRUE(parsed.ok) << parsed.line.error;
    EXPECT_TRUE(parsed.line.check);
    EXPECT_TRUE(parsed.line.diff);
    EXPECT_EQ(parsed.line.width, 72u);
    const std::vector<std::pair<std::uint32_t, std::uint32_t>> lines{{3, 5}, {9, 9}};
    EXPECT_EQ(parsed.line.lines, lines);
}

TEST(CommandLineTest, TheFirstFaultIsReported) {
    // "--strictly" would be refused on its own too, but it must not replace the error already set
    // by "--frob".
    const Parsed bad = parse({"--frob", "--strictly", "c", "a", "b"});
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.line.error, "unknown option '--frob'");
}

TEST(CommandLineTest, PlainDiagnosticsAfterABadOptionStillHold) {
    // Parsing goes on after the bad option, and "-I" still takes "x" as its value. Were "x" read
    // as a file name, the options would end there and the later two would be missed.
    const Parsed bad = parse({"--frobnicate", "-I", "x", "--diagnostics", "plain", "--color=never", "c", "a", "b"});
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.line.error, "unknown option '--frobnicate'");
    EXPECT_TRUE(bad.line.plainDiagnostics);
    EXPECT_EQ(bad.line.color, ColorMode::Never);
    // Behind "--" the same text is no longer an option, even when an earlier one was bad.
    EXPECT_FALSE(parse({"--frobnicate", "--", "--diagnostics=plain"}).line.plainDiagnostics);
}

}  // namespace
}  // namespace vst
