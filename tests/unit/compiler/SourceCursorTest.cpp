/*
 * Checks how a text position moves over characters and how an error's line number is found from
 * it. The scanning tests build a cursor over a NUL-terminated text and compare where it stops. The
 * reporting tests point a context's parser at a text, put its cursor on a chosen character and
 * compare the captured output. There textStart and cursor.pos must point into the same text, since
 * the line is counted between them. DiagnosticsCapture gathers a context's reports in order, so
 * several reports are compared as one string.
 */
#include "text/SourceCursor.h"

#include <gtest/gtest.h>

#include <string>

#include "CompilerTestSupport.h"
#include "compiler/CompilerContext.h"

namespace vst {
namespace {

using test::diagnostic;
using test::DiagnosticsCapture;

// Blank, tab, carriage return, line feed and blank take offsets 0 to 4, so the cursor stops at 5.
// The form feed is white space to the C library's isspace, but not here.
TEST(SourceCursor, SkipWhitespacePassesExactlyBlankTabLineFeedCarriageReturn) {
    const std::string text = " \t\r\n \fx";
    SourceCursor cursor(text.c_str());
    cursor.skipWhitespace();
    EXPECT_EQ(cursor.pos - text.c_str(), 5);  // stops on the form feed
    EXPECT_EQ(cursor.peek(), '\f');
}

TEST(SourceCursor, SkipWhitespaceStopsOnTheTerminatingNul) {
    for (const char* text : {"", "   \n\t"}) {
        SourceCursor cursor(text);
        cursor.skipWhitespace();
        EXPECT_TRUE(cursor.atEnd()) << '"' << text << '"';
    }
}

TEST(SourceCursor, ScanNameStopsOnTheFirstDelimiterOrTheEnd) {
    struct Case {
        const char* text;
        std::uint32_t length;
    };
    // A length of 0 leaves the cursor where it was, so a caller has to step over the delimiter
    // itself. Quotes and '<' count as name characters: the fourth text gives 8 and stops on its
    // '>'.
    const Case cases[] = {
        {"CHUNK_SYNTAX Id", 12}, {"/>", 0},   {"a=b", 1},       {"<x!-.:\"'>", 8},
        {"abc", 3},              {"a,b", 1},  {"a{", 1},        {"a}", 1},
        {"a\tb", 1},             {"a\rb", 1}, {"a\nb", 1},      {"", 0},
    };
    for (const Case& c : cases) {
        SourceCursor cursor(c.text);
        EXPECT_EQ(cursor.scanName(), c.length) << c.text;
        EXPECT_EQ(cursor.pos, c.text + c.length) << c.text;
    }
}

TEST(SourceCursor, IsDelimiterHoldsForTheTenCharactersAndNulOnly) {
    const std::string delimiters(" =>\n\r\t/,{}");
    for (int ch = 0; ch < 256; ++ch) {
        // NUL is tested apart because a string built from the literal does not hold the
        // terminator, so find would miss it. Values above 127 turn negative where char is signed
        // and must still give 0.
        const bool expected = ch == 0 || delimiters.find(static_cast<char>(ch)) != std::string::npos;
        EXPECT_EQ(isDelimiter(static_cast<char>(ch)), expected ? 1 : 0) << "character " << ch;
    }
}

// Reports through a context whose cursor is placed by hand.
class ReportLine : public ::testing::Test {
protected:
    // Stores pointers into the text, not a copy, so the text must live until the report is made.
    // Returns everything captured so far, earlier reports included.
    std::string reportAt(const std::string& text, std::size_t offset, const char* message = "m") {
        context_.parser().textStart = text.c_str();
        context_.parser().cursor.pos = text.c_str() + offset;
        context_.reportError(message);
        return capture_.text();
    }

    // Declared before capture_, which is built on it: members are constructed in this order.
    CompilerContext context_;
    DiagnosticsCapture capture_{context_};
};

TEST(ReportLineNumber, CountsLineFeedsUpToAndIncludingTheCursorCharacter) {
    struct Case {
        const char* text;
        std::size_t offset;
        int line;
    };
    const Case cases[] = {
        {"no line feed here", 5, 1},
        {"a\nb\nc\nd", 4, 3},      // on "c"
        {"a\nb\nc\nd", 5, 4},      // on the line feed that ends line 3
        {"a\r\nb\r\nc", 6, 3},     // carriage returns are not counted
        {"a\nb\n", 4, 3},          // on the terminating NUL
        {"\n", 0, 2},
    };
    for (const Case& c : cases) {
        // A new context for each case keeps counts and captured text of the case before out of
        // this one.
        CompilerContext context;
        DiagnosticsCapture capture(context);
        context.parser().textStart = c.text;
        context.parser().cursor.pos = c.text + c.offset;
        context.reportError("m");
        EXPECT_EQ(capture.text(), diagnostic(c.line, "m")) << c.text << " @" << c.offset;
    }
}

TEST_F(ReportLine, PrintsTheMessageUnchangedWithItsBlanks) {
    EXPECT_EQ(reportAt("x", 0, " = expected "), "error:at line:1: = expected \n");
}

TEST_F(ReportLine, EveryReportPrintsAndTheFlagStaysSet) {
    const std::string text = "a\nb\nc";
    context_.parser().textStart = text.c_str();
    EXPECT_EQ(context_.parser().errorFlag, 0);
    context_.parser().cursor.pos = text.c_str() + 4;
    context_.reportError("first");
    // A later report at an earlier position is counted afresh.
    context_.parser().cursor.pos = text.c_str();
    context_.reportError("second");
    context_.parser().cursor.pos = text.c_str() + 4;
    context_.reportError("third");
    EXPECT_EQ(context_.parser().errorFlag, 1);
    EXPECT_EQ(capture_.text(),
              diagnostic(3, "first") + diagnostic(1, "second") + diagnostic(3, "third"));
}

TEST(ReportLineNumber, LaterReportsOfACompilationCountFromWhereverTheCursorStands) {
    const std::string text = "<CHUNK_SYNTAX Id=1 Name=a/>\n\n<X/>\n";
    CompilerContext context;
    DiagnosticsCapture capture(context);
    const std::uint8_t* start = nullptr;
    std::uint32_t length = 0;
    ASSERT_EQ(context.compile(text.c_str(), &start, &length), 0);
    context.reportError("again");  // the cursor has not moved
    context.parser().cursor.pos = text.c_str();
    context.reportError("back at the start");
    context.parser().cursor.pos = text.c_str() + text.size();
    context.reportError("at the end");
    EXPECT_EQ(capture.text(), diagnostic(3, "unknown chunk") + diagnostic(3, "again") +
                                  diagnostic(1, "back at the start") + diagnostic(4, "at the end"));
}

TEST_F(ReportLine, ContextsDoNotShareLineCounts) {
    const std::string first = "\n\n\nx";
    const std::string second = "y";
    reportAt(first, 3);
    CompilerContext other;
    DiagnosticsCapture capture(other);
    other.parser().textStart = second.c_str();
    other.parser().cursor.pos = second.c_str();
    other.reportError("m");
    EXPECT_EQ(capture.text(), diagnostic(1, "m"));
}

}  // namespace
}  // namespace vst
