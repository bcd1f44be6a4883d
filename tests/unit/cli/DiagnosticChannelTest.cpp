// The command line's channel: the standard-output line of each diagnostic,
// the limits on what a person is shown, and the lines that end a run (how
// many were not shown, and the count).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "cli/DiagnosticChannel.h"

namespace vst {
namespace {

// Records the message of each diagnostic it is handed, a line each.
class Recorder : public DiagnosticSink {
public:
    void report(const Diagnostic& d) override { shown += d.message + "\n"; }
    std::string shown;
};

std::string readBack(std::FILE* file) {
    std::string text;
    std::rewind(file);
    for (int c; (c = std::fgetc(file)) != EOF;) text += static_cast<char>(c);
    return text;
}

struct ChannelCase {
    int errors;
    int warnings;
    DiagnosticLimits limits;
    const char* shown;    // what reached the renderer
    const char* summary;  // what finish() wrote
};

TEST(DiagnosticChannelTest, ShowsUpToTheLimitsAndCountsWhenTheRunEnds) {
    const ChannelCase cases[] = {
        {1, 0, {}, "e1\n", ""},  // a lone error is its own count
        {2, 0, {}, "e1\ne2\n", "2 errors\n"},
        {0, 1, {}, "w1\n", "1 warning\n"},
        {1, 2, {}, "w1\nw2\ne1\n", "1 error, 2 warnings\n"},
        {3, 0, {2, 50}, "e1\ne2\n", "1 more error not shown (--error-limit=2)\n3 errors\n"},
        {0, 4, {20, 1}, "w1\n", "3 more warnings not shown (--warning-limit=1)\n4 warnings\n"},
        {3, 3, {0, 0}, "w1\nw2\nw3\ne1\ne2\ne3\n", "3 errors, 3 warnings\n"},
    };
    for (const ChannelCase& c : cases) {
        std::FILE* lines = std::tmpfile();
        std::FILE* summary = std::tmpfile();
        ASSERT_TRUE(lines && summary);
        Recorder renderer;
        {
            DiagnosticChannel channel(lines, &renderer, summary, c.limits);
            Diagnostic d;
            d.severity = Severity::Warning;
            for (int i = 1; i <= c.warnings; ++i) {
                d.message = "w" + std::to_string(i);
                channel.report(d);
            }
            d.severity = Severity::Error;
            for (int i = 1; i <= c.errors; ++i) {
                d.message = "e" + std::to_string(i);
                // Every standard-output line is written, shown or not.
                d.outputLine = "error:at line:" + std::to_string(i) + ":x";
                channel.report(d);
            }
        }
        std::string expectedLines;
        for (int i = 1; i <= c.errors; ++i) expectedLines += "error:at line:" + std::to_string(i) + ":x\n";
        EXPECT_EQ(renderer.shown, c.shown);
        EXPECT_EQ(readBack(summary), c.summary);
        EXPECT_EQ(readBack(lines), expectedLines);
        std::fclose(lines);
        std::fclose(summary);
    }
}

TEST(DiagnosticChannelTest, WithoutASummaryStreamNothingIsLimitedOrCounted) {
    Recorder renderer;
    {
        DiagnosticChannel channel(nullptr, &renderer, nullptr, DiagnosticLimits{1, 1});
        Diagnostic d;
        for (const char* message : {"e1", "e2"}) {
            d.message = message;
            channel.report(d);
        }
    }
    EXPECT_EQ(renderer.shown, "e1\ne2\n");
}

}  // namespace
}  // namespace vst
