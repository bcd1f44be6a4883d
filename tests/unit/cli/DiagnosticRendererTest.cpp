// How diagnostics look on standard error.
#include <gtest/gtest.h>

#include "cli/DiagnosticRenderer.h"

namespace vst {
namespace {

// Compares the text that DiagnosticRenderer::render gives for a Diagnostic, mostly as whole
// strings, so that every blank counts: place, severity and message, then the source line with its
// caret, then the notes. The helper builds a diagnostic from a place, a message and a source line
// and leaves the severity at its default, which renders as an error. The last test covers
// wantColour, which makes the choice that render receives as its second argument.
Diagnostic at(const char* file, std::uint32_t line, std::uint32_t column, const char* message,
              const char* sourceLine) {
    Diagnostic d;
    d.place.file = file;
    d.place.line = line;
    d.place.column = column;
    d.message = message;
    d.sourceLine = sourceLine;
    return d;
}

TEST(DiagnosticRendererTest, PlaceMessageLineCaretAndNotes) {
    Diagnostic d = at("a.vst", 8, 2, "unknown chunk 'PIKCUP'", "<PIKCUP/>");
    // A note with an empty place borrows the diagnostic's own, 8:2, and without a source line it
    // prints no excerpt.
    d.notes.push_back({SourcePlace{}, "did you mean 'PICKUP'?", ""});
    // Column 7 lies one past the six characters of "<ROOT>", so the caret may stand just behind
    // the text.
    SourcePlace opened{"a.vst", 3, 7, -1};
    d.notes.push_back({opened, "opened here", "<ROOT>"});
    EXPECT_EQ(DiagnosticRenderer::render(d),
              "a.vst:8:2: error: unknown chunk 'PIKCUP'\n"
              "    8 | <PIKCUP/>\n"
              "      |  ^\n"
              "a.vst:8:2: note: did you mean 'PICKUP'?\n"
              "a.vst:3:7: note: opened here\n"
              "    3 | <ROOT>\n"
              "      |       ^\n");
}

TEST(DiagnosticRendererTest, TabsBeforeTheColumnKeepTheCaretUnderIt) {
    // Line numbers are padded to five places; this one has six, so the bar moves right on both
    // lines. The caret line repeats the two tabs and adds one blank for 'x', which puts column 4
    // under '<' at any tab width.
    Diagnostic d = at("a.vst", 123456, 4, "w", "\t\tx<y");
    d.severity = Severity::Warning;
    EXPECT_EQ(DiagnosticRenderer::render(d),
              "a.vst:123456:4: warning: w\n"
              "123456 | \t\tx<y\n"
              "       | \t\t ^\n");
}

TEST(DiagnosticRendererTest, TheCaretStandsUnderTheCharacterInAUtf8Line) {
    // Columns count bytes; "\xC3\xA9" (e with an accent) and "\xE2\x82\xAC"
    // (the euro sign) take one place each on the screen.
    Diagnostic d = at("a.vst", 2, 16, "unknown chunk 'Q'", "<S V=\"\xC3\xA9\xE2\x82\xAC\"/><Q/>");
    // Fifteen bytes stand before 'Q', but the two accented and currency characters use five of
    // them for two places, so twelve blanks precede the caret.
    EXPECT_EQ(DiagnosticRenderer::render(d),
              "a.vst:2:16: error: unknown chunk 'Q'\n"
              "    2 | <S V=\"\xC3\xA9\xE2\x82\xAC\"/><Q/>\n"
              "      |             ^\n");
}

TEST(DiagnosticRendererTest, PlacesWithoutALine) {
    Diagnostic module;
    module.place.file = "game.cvsb";
    // With an offset and no line, the byte position takes the place of line and column.
    module.place.offset = 26;
    module.message = "m";
    EXPECT_EQ(DiagnosticRenderer::render(module), "game.cvsb: byte 26: error: m\n");

    Diagnostic none;
    // With no place at all, the program name stands where the file would.
    none.message = "unknown mode 'x'";
    EXPECT_EQ(DiagnosticRenderer::render(none), "vst_c: error: unknown mode 'x'\n");

    // The file name "-" is shown as <stdin>, and an empty source line leaves out both excerpt and
    // caret.
    Diagnostic input = at("-", 1, 1, "m", "");
    EXPECT_EQ(DiagnosticRenderer::render(input), "<stdin>:1:1: error: m\n");
}

TEST(DiagnosticRendererTest, ColourMarksThePlaceTheSeverityAndTheCaret) {
    Diagnostic d = at("a.vst", 8, 2, "unknown chunk 'PIKCUP'", "<PIKCUP/>");
    d.notes.push_back({SourcePlace{}, "did you mean 'PICKUP'?", ""});
    // Each coloured part is followed by a reset, so the message and the source line stay plain.
    EXPECT_EQ(DiagnosticRenderer::render(d, true),
              "\033[1ma.vst:8:2:\033[m \033[1;31merror:\033[m unknown chunk 'PIKCUP'\n"
              "    8 | <PIKCUP/>\n"
              "      |  \033[1;32m^\033[m\n"
              "\033[1ma.vst:8:2:\033[m \033[1;36mnote:\033[m did you mean 'PICKUP'?\n");
    d.severity = Severity::Warning;
    EXPECT_NE(DiagnosticRenderer::render(d, true).find("\033[1;35mwarning:\033[m"), std::string::npos);
}

TEST(DiagnosticRendererTest, WhenToColour) {
    const struct {
        ColorMode mode;
        bool terminal;
        // Null stands for unset, and an empty text counts the same. Any other text, such as "1",
        // turns colour off under Auto but does not override Always.
        const char* noColor;
        bool colour;
    } cases[] = {
        {ColorMode::Auto, true, nullptr, true},     {ColorMode::Auto, false, nullptr, false},
        {ColorMode::Auto, true, "1", false},        {ColorMode::Auto, true, "", true},
        {ColorMode::Always, false, nullptr, true},  {ColorMode::Always, true, "1", true},
        {ColorMode::Never, true, nullptr, false},
    };
    // A null noColor is printed as "(unset)", because streaming a null character pointer is
    // undefined.
    for (const auto& c : cases)
        EXPECT_EQ(wantColour(c.mode, c.terminal, c.noColor), c.colour)
            << static_cast<int>(c.mode) << " " << c.terminal << " " << (c.noColor ? c.noColor : "(unset)");
}

}  // namespace
}  // namespace vst
