// Options before the mode letter, and the words left after them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "cli/CommandLine.h"

namespace vst {
namespace {

struct Parsed {
    bool ok;
    CommandLine line;
};

Parsed parse(std::vector<std::string> args) {
    args.insert(args.begin(), "vst_c");
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    Parsed result{false, {}};
    result.ok = parseCommandLine(static_cast<int>(argv.size()), argv.data(), result.line);
    // Only the flags and the error are looked at: the words would point
    // into args, which ends here.
    return result;
}

std::vector<std::string> words(const CommandLine& line) {
    return std::vector<std::string>(line.words.begin(), line.words.end());
}

TEST(CommandLineTest, WithoutOptionsEveryArgumentIsAWord) {
    std::vector<std::string> args{"vst_c", "c", "-", "-"};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    CommandLine line;
    ASSERT_TRUE(parseCommandLine(4, argv.data(), line));
    EXPECT_EQ(words(line), (std::vector<std::string>{"c", "-", "-"}));
    EXPECT_TRUE(line.searchDirs.empty());
    EXPECT_TRUE(line.warnings);
    EXPECT_FALSE(line.strict || line.plainDiagnostics || line.help || line.version);
}

TEST(CommandLineTest, OptionsStopAtTheFirstWord) {
    std::vector<std::string> args{"vst_c", "-I", "a", "-Ib", "--strict", "-w",
                                  "--diagnostics=plain", "c", "-I", "x"};
    std::vector<char*> argv;
    for (auto& arg : args) argv.push_back(arg.data());
    CommandLine line;
    ASSERT_TRUE(parseCommandLine(static_cast<int>(argv.size()), argv.data(), line)) << line.error;
    EXPECT_EQ(line.searchDirs, (std::vector<std::string>{"a", "b"}));
    EXPECT_TRUE(line.strict);
    EXPECT_FALSE(line.warnings);
    EXPECT_TRUE(line.plainDiagnostics);
    // After the mode letter, "-I" is a file name like any other.
    EXPECT_EQ(words(line), (std::vector<std::string>{"c", "-I", "x"}));
}

TEST(CommandLineTest, DoubleDashEndsTheOptions) {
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

TEST(CommandLineTest, BadOptionsAreRefusedWithAReason) {
    const struct {
        std::vector<std::string> args;
        const char* error;
    } cases[] = {
        {{"--frobnicate", "c", "a", "b"}, "unknown option '--frobnicate'"},
        {{"-I"}, "option '-I' needs a value: -I DIR"},
        {{"--diagnostics"}, "option '--diagnostics' needs a value: --diagnostics=plain"},
        {{"--diagnostics=loud"}, "option '--diagnostics' does not take the value 'loud'"},
        {{"-W"}, "unknown option '-W'"},
        {{"--strictly"}, "unknown option '--strictly'"},
        // A long option's value follows after a blank or '=', never glued on.
        {{"--depfilex", "c", "a", "b"}, "unknown option '--depfilex'"},
        {{"--syntaxm.cvsb", "d", "a", "b"}, "unknown option '--syntaxm.cvsb'"},
        {{"--depfile"}, "option '--depfile' needs a value: --depfile FILE"},
        {{"--depfile="}, "option '--depfile' does not take the value ''"},
    };
    for (const auto& c : cases) {
        const Parsed result = parse(c.args);
        EXPECT_FALSE(result.ok) << c.args[0];
        EXPECT_EQ(result.line.error, c.error);
    }
}

TEST(CommandLineTest, PlainDiagnosticsAfterABadOptionStillHold) {
    const Parsed bad = parse({"--frobnicate", "-I", "x", "--diagnostics=plain", "c", "a", "b"});
    EXPECT_FALSE(bad.ok);
    EXPECT_EQ(bad.line.error, "unknown option '--frobnicate'");
    EXPECT_TRUE(bad.line.plainDiagnostics);
    EXPECT_FALSE(parse({"--frobnicate", "--", "--diagnostics=plain"}).line.plainDiagnostics);
}

}  // namespace
}  // namespace vst
