// Recovery after an error: the parser goes on at the next element it can
// trust, so that each independent error is reported once and none that only
// follows from another; the first is reported exactly as without recovery,
// and only it has a standard-output line. A host gets every error through
// the library and the C interface.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CompilerTestSupport.h"
#include "vst_c/Compiler.h"
#include "vst_c/vst_c.h"

namespace vst {
namespace {

using test::Compiled;

Compiled compileWith(const std::string& text, bool recover, bool strict) {
    CompileOptions options;
    options.recover = recover;
    options.strict = strict;
    return test::compileWith(text, options);
}

// "E 2:9 VST-E0009": severity, place and code.
std::string brief(const Diagnostic& d) {
    return std::string(d.severity == Severity::Error ? "E " : "W ") + std::to_string(d.place.line) + ":" +
           std::to_string(d.place.column) + " " + (d.code ? d.code : "-");
}

// Every field that a reader sees.
std::string whole(const Diagnostic& d) {
    std::string text = brief(d) + " " + d.message + " | " + d.sourceLine + " | " + d.outputLine + " | " +
                       std::to_string(d.place.endLine) + ":" + std::to_string(d.place.endColumn);
    for (const DiagnosticNote& note : d.notes)
        text += "\n  " + std::to_string(note.place.line) + ":" + std::to_string(note.place.column) + " " +
                note.message;
    return text;
}

struct RecoveryCase {
    const char* what;
    const char* text;
    std::vector<const char*> found;  // brief() of each diagnostic, in order
    bool strict = false;
};

const RecoveryCase kCases[] = {
    {"bad values in siblings",
     "<CHUNK_SYNTAX Id=zz Name=a/>\n<CHUNK_SYNTAX Id=1 Name=b/>\n<CHUNK_SYNTAX Id=yy Name=c/>",
     {"E 1:18 VST-E0014", "E 3:18 VST-E0014"}},
    {"an unknown chunk: its values, children and closing tag are not errors",
     "<NOPE Id=zz>\n  <ALSO_NOPE/>\n</NOPE>\n<CPARAM Class=int Nmae=x/>", {"E 1:2 VST-E0005", "E 4:19 VST-E0009"}},
    {"errors among children; the parent's closing tag still closes it",
     "<CHUNK_SYNTAX Id=1 Name=a>\n  <CPARAM Class=int Name=b Extra=1/>\n  <CPARAM Class=int/>\n"
     "</CHUNK_SYNTAX>\n</CHUNK_SYNTAX>",
     {"E 2:28 VST-E0017", "E 3:20 VST-E0009", "E 5:1 VST-E0020"}},
    {"text where an element is due", "<CPARAM =int =x/>\nstray words\n<CPARAM =int/>",
     {"E 2:1 VST-E0001", "E 3:13 VST-E0009"}},
    {"a failed head that opened children: a tag naming the parent closes both",
     "<CHUNK_SYNTAX Id=1 Name=a>\n  <CPARAM Class=int Name=b Extra=1>\n    <NOPE/>\n  </CHUNK_SYNTAX>\n"
     "<CPARAM Nope=1/>",
     {"E 2:28 VST-E0017", "E 5:9 VST-E0009"}},
    {"a closing tag without its '>' still closes", "<CHUNK_SYNTAX Id=1 Name=a>\n</CHUNK_SYNTAX\n<CPARAM Nope=1/>",
     {"E 3:1 VST-E0003", "E 3:9 VST-E0009"}},
    {"an unquoted '>' and the rest of the value ending in '/>'", "<CPARAM Class=int Name=a>b/>\n<CPARAM Nope=1/>",
     {"E 1:26 VST-E0001", "E 2:9 VST-E0009"}},
    {"an unquoted '>' and text: the chunk's children are quiet",
     "<CHUNK_SYNTAX Id=1 Name=a>b\n<NOPE/>\n</CHUNK_SYNTAX>\n<CPARAM Nope=1/>",
     {"E 1:27 VST-E0001", "E 4:9 VST-E0009"}},
    {"a closing tag with nothing open, which has no standard-output line", "</a>\n<CPARAM Nope=1/>",
     {"E 1:1 VST-E0020", "E 2:9 VST-E0009"}},
    {"a chunk left open after an error among its children",
     "<CHUNK_SYNTAX Id=1 Name=a>\n<CPARAM Class=int Name=b Bad/>\n", {"E 2:26 VST-E0017", "E 1:26 VST-E0016"}},
    {"a warning after an error", "<CHUNK_SYNTAX Id=zz Name=a/>\n<CHUNK_SYNTAX Id=70000 Name=b/>",
     {"E 1:18 VST-E0014", "W 2:18 VST-W0002"}},
    {"a raw value of no class", "<!raw <nope>1>\n<CPARAM Nope=1/>", {"E 1:8 VST-E0028", "E 2:9 VST-E0009"}},
    {"a closing tag's name refused by --strict", "<CHUNK_SYNTAX Id=1 Name=a></CPARAM>\n<CPARAM Nope=1/>",
     {"E 1:29 VST-W0010", "E 2:9 VST-E0009"}, true},
    // Where nothing after the error can be trusted, it is the only one.
    {"a quote that never closes", "<CPARAM =int =x/>\n<CPARAM =int =\"never/>\n<CPARAM =int =y Bad/>",
     {"E 2:15 VST-E0014"}},
    {"a brace that never closes", "<CPARAM Class={1,2 Name=a/>\n<CPARAM Nope=1/>", {"E 1:15 VST-E0009"}},
    {"a comment that never closes", "<CPARAM Nope=1/>\n<!-- open\n<CPARAM Nope=1/>", {"E 1:9 VST-E0009"}},
    {"a module that does not load", "<!loadsyntax file=missing.cvsb/>\n<NOPE/>", {"E 1:19 VST-E0025"}},
    {"the text ends where a value is due", "<CHUNK_SYNTAX Id=1 Name=a>\n<CPARAM Class=", {"E 2:15 VST-E0013"}},
    // A head that never ends may have meant children: what follows is quiet.
    {"a head without its end", "<CPARAM Class=int Name=a\n<CPARAM Nope=1/>", {"E 2:1 VST-E0017"}},
};

class Recovery : public ::testing::TestWithParam<RecoveryCase> {};

TEST_P(Recovery, FindsEachErrorOnceAndTheFirstAsWithoutRecovery) {
    const RecoveryCase& c = GetParam();
    const Compiled first = compileWith(c.text, false, c.strict);
    const Compiled every = compileWith(c.text, true, c.strict);
    EXPECT_FALSE(every.ok);
    std::vector<std::string> found;
    for (const Diagnostic& d : every.diagnostics) found.push_back(brief(d));
    EXPECT_EQ(found, std::vector<std::string>(c.found.begin(), c.found.end()));
    // What a compilation without recovery reports comes first, unchanged;
    // nothing after it has a standard-output line.
    ASSERT_GE(every.diagnostics.size(), first.diagnostics.size());
    for (std::size_t i = 0; i < every.diagnostics.size(); ++i) {
        if (i < first.diagnostics.size()) EXPECT_EQ(whole(every.diagnostics[i]), whole(first.diagnostics[i]));
        else EXPECT_EQ(every.diagnostics[i].outputLine, "") << whole(every.diagnostics[i]);
    }
}

INSTANTIATE_TEST_SUITE_P(Table, Recovery, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<RecoveryCase>& info) {
                             return "case" + std::to_string(info.index);
                         });

TEST(Recovery, ManyErrorsCostOnePassOfTheText) {
    // Each error's place is found from the one before and each failed head
    // is stepped over once: 20000 lines of errors finish at once.
    std::string text;
    for (int i = 0; i < 20000; ++i) text += i % 2 ? "<CPARAM Nope=1/>\n" : "<NOPE a=\"x>y\"><ALSO/></NOPE>\n";
    const Compiled every = compileWith(text, true, false);
    ASSERT_EQ(every.diagnostics.size(), 20000u);
    EXPECT_EQ(every.diagnostics.back().place.line, 20000u);
}

const char kTwoErrors[] = "<CHUNK_SYNTAX Id=zz Name=a/>\n<CPARAM Nope=1/>\n";

TEST(RecoveryForHosts, TheLibraryGivesEveryError) {
    const CompileResult result = compile(kTwoErrors);
    EXPECT_FALSE(result.ok());
    std::vector<std::uint32_t> lines;
    for (const CompileMessage& m : result.messages())
        if (m.severity == MessageSeverity::Error) lines.push_back(m.line);
    EXPECT_EQ(lines, (std::vector<std::uint32_t>{1, 2}));
}

TEST(RecoveryForHosts, TheCInterfaceGivesEveryError) {
    vst_result* result = vst_compile(kTwoErrors, sizeof kTwoErrors - 1, nullptr);
    ASSERT_NE(result, nullptr);
    EXPECT_FALSE(vst_result_ok(result));
    std::vector<unsigned> lines;
    for (std::size_t i = 0; i < vst_result_message_count(result); ++i) {
        vst_message m{};
        ASSERT_TRUE(vst_result_message(result, i, &m));
        if (m.severity == VST_ERROR) lines.push_back(m.line);
    }
    EXPECT_EQ(lines, (std::vector<unsigned>{1, 2}));
    vst_result_free(result);
}

}  // namespace
}  // namespace vst
