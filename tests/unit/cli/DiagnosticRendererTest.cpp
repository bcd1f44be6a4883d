// How diagnostics look on standard error.
#include <gtest/gtest.h>

#include "cli/DiagnosticRenderer.h"

namespace vst {
namespace {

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
    d.notes.push_back({SourcePlace{}, "did you mean 'PICKUP'?", ""});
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
    EXPECT_EQ(DiagnosticRenderer::render(d),
              "a.vst:2:16: error: unknown chunk 'Q'\n"
              "    2 | <S V=\"\xC3\xA9\xE2\x82\xAC\"/><Q/>\n"
              "      |             ^\n");
}

TEST(DiagnosticRendererTest, PlacesWithoutALine) {
    Diagnostic module;
    module.place.file = "game.cvsb";
    module.place.offset = 26;
    module.message = "m";
    EXPECT_EQ(DiagnosticRenderer::render(module), "game.cvsb: byte 26: error: m\n");

    Diagnostic none;
    none.message = "unknown mode 'x'";
    EXPECT_EQ(DiagnosticRenderer::render(none), "vst_c: error: unknown mode 'x'\n");

    Diagnostic input = at("-", 1, 1, "m", "");
    EXPECT_EQ(DiagnosticRenderer::render(input), "<stdin>:1:1: error: m\n");
}

}  // namespace
}  // namespace vst
