// What the compiler hands to a diagnostic sink beside its standard-output
// lines: places of the offending text, source lines, notes, warnings, and
// what --strict and -w change.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "CompilerTestSupport.h"
#include "compiler/CompilerContext.h"

namespace vst {
namespace {

using test::CollectingSink;
using test::Compiled;
using test::compileWith;

struct PlaceCase {
    const char* text;
    const char* line;  // the standard-output line, unchanged
    std::uint32_t diagnosticLine;
    std::uint32_t column;
    const char* message;
    const char* sourceLine;
};

TEST(DiagnosticSinkTest, ErrorsStandAtTheOffendingText) {
    const PlaceCase cases[] = {
        // The standard-output line counts the line feed after the name; the
        // diagnostic stands at the name.
        {"<NOPE\n/>", "error:at line:2:unknown chunk\n", 1, 2, "unknown chunk 'NOPE'", "<NOPE"},
        {"\n\n  <CHUNK_SYNTAX Id=1 Nmae=A/>", "error:at line:3:invalid chunk param\n", 3, 22,
         "expected parameter 'Name' of chunk 'CHUNK_SYNTAX', found 'Nmae'", "  <CHUNK_SYNTAX Id=1 Nmae=A/>"},
        // The not-found report is made behind the directive; the diagnostic
        // names the file where it is written.
        {"<!loadsyntax file=none.cvsb/>\n<X/>", "error:at line:2:none.cvsb syntax file not found \n", 1, 19,
         "cannot find syntax module 'none.cvsb'", "<!loadsyntax file=none.cvsb/>"},
        // CR LF: the carriage return is no part of the line shown.
        {"<CHUNK_SYNTAX Id=1 Name=A/>\r\nId", "error:at line:2:chunk start expected\n", 2, 1,
         "expected '<' to start an element, found 'Id'", "Id"},
        {"<CHUNK_SYNTAX Id=70x Name=A/>\r\n", "error:at line:1: wrong param format \n", 1, 18,
         "'70x' is not a valid ushort: 'x' after the digits", "<CHUNK_SYNTAX Id=70x Name=A/>"},
        // A byte order mark is skipped: columns count from after it.
        {"\xEF\xBB\xBF<NOPE/>", "error:at line:1:unknown chunk\n", 1, 2, "unknown chunk 'NOPE'", "<NOPE/>"},
    };
    for (const PlaceCase& c : cases) {
        SCOPED_TRACE(c.text);
        const Compiled run = compileWith(c.text);
        EXPECT_FALSE(run.ok);
        EXPECT_EQ(run.lines, c.line);
        ASSERT_EQ(run.diagnostics.size(), 1u);
        const Diagnostic& d = run.diagnostics[0];
        EXPECT_EQ(d.severity, Severity::Error);
        EXPECT_EQ(d.place.file, "a.vst");
        EXPECT_EQ(d.place.line, c.diagnosticLine);
        EXPECT_EQ(d.place.column, c.column);
        EXPECT_EQ(d.message, c.message);
        EXPECT_EQ(d.sourceLine, c.sourceLine);
    }
}

TEST(DiagnosticSinkTest, UnclosedChunkPointsAtTheHeadThatLacksItsSlash) {
    const Compiled run = compileWith(
        "<CHUNK_SYNTAX Id=1 Name=A>\n"
        "  <CPARAM Class=int Name=X>\n"
        "</CHUNK_SYNTAX>\n");
    EXPECT_EQ(run.lines, "error:at line:4: end of chunk expected \n");
    // The closing tag's warning first: it names another chunk than the one
    // it closes.
    ASSERT_EQ(run.diagnostics.size(), 2u);
    EXPECT_STREQ(run.diagnostics[0].code, "VST-W0010");
    EXPECT_EQ(run.diagnostics[0].place.line, 3u);
    const Diagnostic& d = run.diagnostics[1];
    EXPECT_EQ(d.message, "chunk 'CPARAM' is not closed: the text ends before its closing tag");
    EXPECT_EQ(d.place.line, 2u);
    EXPECT_EQ(d.place.column, 27u);
    ASSERT_EQ(d.notes.size(), 3u);
    EXPECT_EQ(d.notes[1].place.line, 3u);  // the closing tag that closed it
    EXPECT_EQ(d.notes[1].sourceLine, "</CHUNK_SYNTAX>");
    EXPECT_EQ(d.notes[2].message, "the text ends here");
    EXPECT_EQ(d.notes[2].place.line, 4u);
}

TEST(DiagnosticSinkTest, ClosingTagWithoutChunkIsReportedToTheSinkOnly) {
    const Compiled run = compileWith("</X>");
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(run.lines, "");
    ASSERT_EQ(run.diagnostics.size(), 1u);
    EXPECT_EQ(run.diagnostics[0].message, "closing tag '</X>' has no open chunk to close");
}

TEST(DiagnosticSinkTest, NulByteFailsWithItsLineAndOffset) {
    const std::string text("<CHUNK_SYNTAX Id=1 Name=A/>\n\0<X/>", 33);
    const Compiled run = compileWith(text);
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(run.lines, "error:at line:2:NUL byte in source\n");
    ASSERT_EQ(run.diagnostics.size(), 1u);
    EXPECT_EQ(run.diagnostics[0].place.line, 2u);
    EXPECT_EQ(run.diagnostics[0].message,
              "the source holds a NUL byte at byte offset 28; is this a binary file?");
}

const char kChanged[] = "<!raw <ushort>70000 <byte>1 <byte>300>";

TEST(DiagnosticSinkTest, WarningsLeaveTheOutputAsItWas) {
    const Compiled run = compileWith(kChanged);
    ASSERT_TRUE(run.ok);
    EXPECT_EQ(run.bytes, (test::Bytes{0x70, 0x11, 0x01, 0x2C}));
    EXPECT_EQ(run.lines, "");
    ASSERT_EQ(run.diagnostics.size(), 2u);
    EXPECT_EQ(run.diagnostics[0].severity, Severity::Warning);
    EXPECT_EQ(run.diagnostics[0].place.column, 15u);
    EXPECT_EQ(run.diagnostics[1].place.column, 35u);
}

TEST(DiagnosticSinkTest, StrictMakesTheFirstWarningAnError) {
    CompileOptions options;
    options.strict = true;
    const Compiled run = compileWith(kChanged, options);
    EXPECT_FALSE(run.ok);
    EXPECT_EQ(run.lines, "error:at line:1:raw data expected\n");
    ASSERT_EQ(run.diagnostics.size(), 1u);
    EXPECT_EQ(run.diagnostics[0].severity, Severity::Error);
    EXPECT_EQ(run.diagnostics[0].message,
              "'70000' does not fit in ushort (0 to 65535), written as 4464 "
              "(a warning, made an error by --strict)");
}

TEST(DiagnosticSinkTest, WarningsCanBeSilenced) {
    CompileOptions options;
    options.warnings = false;
    const Compiled run = compileWith(kChanged, options);
    EXPECT_TRUE(run.ok);
    EXPECT_TRUE(run.diagnostics.empty());
}

// The diagnostics of `run` with `code`.
std::vector<Diagnostic> withCode(const Compiled& run, const char* code) {
    std::vector<Diagnostic> found;
    for (const Diagnostic& d : run.diagnostics)
        if (d.code && std::string(d.code) == code) found.push_back(d);
    return found;
}

TEST(DiagnosticSinkTest, AnEmptyValueBeforeAParameterWarnsAtTheNameReadAsTheValue) {
    const struct Case {
        const char* text;
        std::uint32_t line, column;  // of the warning; 0: none
        std::uint32_t fixColumn;     // where "" goes, on line 1; 0: no fix
    } cases[] = {
        {"<CPARAM Class= Name=X/>", 1, 16, 15},
        {"<CPARAM Class=\n  Name=X/>", 2, 3, 15},
        // The name as the chunk spells it or not, a blank before its '='.
        {"<CPARAM Class=\tname =X/>", 1, 16, 15},
        // A class that takes no quotes gets no fix; it refuses the name.
        {"<CHUNK_SYNTAX Id= Name=X/>", 1, 19, 0},
        // Blanks around '=' before a value, a quoted empty value, and a
        // name that is no parameter of the chunk.
        {"<CPARAM Class = int Name = X/>", 0, 0, 0},
        {"<CPARAM Class= int Name=X/>", 0, 0, 0},
        {"<CPARAM Class=\"\" Name=X/>", 0, 0, 0},
        {"<CPARAM Class= Names=X/>", 0, 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Compiled run = compileWith(c.text);
        const std::vector<Diagnostic> found = withCode(run, "VST-W0011");
        if (c.line == 0) {
            EXPECT_TRUE(found.empty());
            continue;
        }
        ASSERT_EQ(found.size(), 1u);
        const Diagnostic& d = found[0];
        EXPECT_EQ(d.severity, Severity::Warning);
        EXPECT_EQ(d.place.line, c.line);
        EXPECT_EQ(d.place.column, c.column);
        EXPECT_EQ(d.outputLine, "");
        if (c.fixColumn == 0) {
            EXPECT_TRUE(d.fixes.empty());
            continue;
        }
        ASSERT_EQ(d.fixes.size(), 1u);
        // An insertion: the range ends where it begins.
        EXPECT_EQ(d.fixes[0].replacement, "\"\"");
        EXPECT_EQ(d.fixes[0].place.line, 1u);
        EXPECT_EQ(d.fixes[0].place.column, c.fixColumn);
        EXPECT_EQ(d.fixes[0].place.endLine, 1u);
        EXPECT_EQ(d.fixes[0].place.endColumn, c.fixColumn);
    }
}

TEST(DiagnosticSinkTest, StrictMakesAnEmptyValueBeforeAParameterTheError) {
    CompileOptions options;
    options.strict = true;
    // The warning's error comes before the refusal of "Name" as a ushort.
    const struct Case {
        const char* text;
        const char* line;  // on standard output: the line of the name read as the value
    } cases[] = {
        {"<CPARAM Class= Name=X/>", "error:at line:1: wrong param format \n"},
        {"<CHUNK_SYNTAX Id=\n Name=X/>", "error:at line:2: wrong param format \n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Compiled run = compileWith(c.text, options);
        EXPECT_FALSE(run.ok);
        EXPECT_EQ(run.lines, c.line);
        ASSERT_EQ(run.diagnostics.size(), 1u);
        EXPECT_EQ(run.diagnostics[0].severity, Severity::Error);
        EXPECT_STREQ(run.diagnostics[0].code, "VST-W0011");
    }
}

TEST(DiagnosticSinkTest, AnErrorAfterACommentEndedByAGreaterThanHasANoteThere) {
    const std::string note = "the comment ended here: a comment ends at its first '>', so write it without '>' inside";
    const struct Case {
        const char* text;
        std::uint32_t line, column;  // of the note; 0: none
    } cases[] = {
        {"<!-- a > b -->", 1, 8},
        {"<!-- a > <b> -->", 1, 8},
        // The last comment counts, on the line looked through already and
        // on a line after it.
        {"<!-- a ><!-- b > c -->", 1, 16},
        {"<!-- a >\n<!-- b > c -->", 2, 8},
        // Ended by "-->"; no "-->" on the rest of the line; the error
        // after the "-->".
        {"<!-- a --> b -->", 0, 0},
        {"<!-- a > b\n-->", 0, 0},
        {"<!-- a > b\r-->", 0, 0},
        {"<!-- a > <CHUNK_SYNTAX Id=1 Name=\"-->\"/> x", 0, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const Compiled run = compileWith(c.text);
        EXPECT_FALSE(run.ok);
        ASSERT_EQ(run.diagnostics.size(), 1u);
        std::vector<DiagnosticNote> found;
        for (const DiagnosticNote& n : run.diagnostics[0].notes)
            if (n.message == note) found.push_back(n);
        if (c.line == 0) {
            EXPECT_TRUE(found.empty());
            continue;
        }
        ASSERT_EQ(found.size(), 1u);
        EXPECT_EQ(found[0].place.line, c.line);
        EXPECT_EQ(found[0].place.column, c.column);
    }
}

TEST(DiagnosticSinkTest, ManyWarningsCostOneScanOfTheText) {
    // Each warning's place is found from the one before, so a text of many
    // warnings is still read once: 20000 lines of them finish at once.
    std::string text;
    for (int i = 0; i < 20000; ++i) text += "<!raw <byte>300>\n";
    const Compiled run = compileWith(text);
    ASSERT_TRUE(run.ok);
    ASSERT_EQ(run.diagnostics.size(), 20000u);
    EXPECT_EQ(run.diagnostics.back().place.line, 20000u);
}

TEST(DiagnosticSinkTest, NotesBehindTheirWarningAreFoundWithoutReadingFromTheTop) {
    // Each warning's note stands two lines behind it, at the head of the
    // chunk its closing tag closes: found among the line starts passed, not
    // by reading from the top of the text again, and on the right line.
    constexpr std::uint32_t kCount = 20000;
    std::string text;
    for (std::uint32_t i = 0; i < kCount; ++i)
        text += "<CHUNK_SYNTAX Id=" + std::to_string(0x1000 + i) + " Name=N" + std::to_string(i) +
                ">\n  <CPARAM Class=int Name=X/>\n</CSTRUCT>\n";
    const Compiled run = compileWith(text);
    ASSERT_TRUE(run.ok);
    ASSERT_EQ(run.diagnostics.size(), kCount);
    for (const std::uint32_t i : {0u, 1u, kCount / 2, kCount - 1}) {
        const Diagnostic& d = run.diagnostics[i];
        EXPECT_EQ(d.place.line, 3 * i + 3);
        ASSERT_EQ(d.notes.size(), 1u);
        EXPECT_EQ(d.notes[0].place.line, 3 * i + 1);
        EXPECT_EQ(d.notes[0].place.column, 2u);
        EXPECT_EQ(d.notes[0].place.character, 2u);
    }
}

}  // namespace
}  // namespace vst
