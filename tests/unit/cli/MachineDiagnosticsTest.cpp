// The diagnostics for programs, read back with a JSON library as a script
// or a CI system would: every field of --diagnostics=json, a SARIF log with
// its rules, locations, related locations and fixes, and text that is not
// UTF-8 still giving valid JSON.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

#include "cli/MachineDiagnostics.h"
#include "compiler/ParseListener.h"
#include "text/DiagnosticCodes.h"
#include "text/JsonString.h"

namespace vst {
namespace {

using nlohmann::json;

std::vector<Diagnostic> diagnosticsOf(const std::string& text) {
    CompileOptions options;
    options.sourceName = "dir/a b.vst";
    return compileListened(text, options, nullptr).diagnostics;
}

// A warning, then an error with a nearest name, on a line where a
// character of two bytes comes first.
const char kText[] = "<CHUNK_SYNTAX Id=70000 Name=A/>\n<!--\xC3\xA9--><CHUNK_SYNTAX Id=1 Nmae=B/>";

TEST(MachineDiagnosticsTest, JsonLinesCarryEveryField) {
    const std::vector<Diagnostic> diagnostics = diagnosticsOf(kText);
    ASSERT_EQ(diagnostics.size(), 2u);

    const json warning = json::parse(JsonLinesRenderer::render(diagnostics[0]));
    EXPECT_EQ(warning["severity"], "warning");
    EXPECT_EQ(warning["code"], "VST-W0002");
    EXPECT_EQ(warning["file"], "dir/a b.vst");
    EXPECT_EQ(warning["range"]["start"]["line"], 1);
    EXPECT_EQ(warning["range"]["start"]["column"], 18);
    EXPECT_EQ(warning["range"]["end"]["column"], 23);  // behind "70000"
    EXPECT_FALSE(warning.contains("output"));           // a warning has no standard-output line

    const std::string line = JsonLinesRenderer::render(diagnostics[1]);
    EXPECT_EQ(line.find('\n'), std::string::npos);
    const json error = json::parse(line);
    EXPECT_EQ(error["severity"], "error");
    EXPECT_EQ(error["code"], "VST-E0009");
    EXPECT_EQ(error["message"], "expected parameter 'Name' of chunk 'CHUNK_SYNTAX', found 'Nmae'");
    EXPECT_EQ(error["output"], "error:at line:2:invalid chunk param");
    const json& start = error["range"]["start"];
    EXPECT_EQ(start["line"], 2);
    EXPECT_EQ(start["column"], 29);     // bytes: the 'é' takes two
    EXPECT_EQ(start["character"], 28);  // characters
    EXPECT_EQ(error["range"]["end"]["character"], 32);
    ASSERT_EQ(error["notes"].size(), 2u);
    EXPECT_EQ(error["notes"][0]["message"], "did you mean 'Name'?");
    EXPECT_EQ(error["notes"][0]["range"]["start"]["line"], 2);
    ASSERT_EQ(error["fixes"].size(), 1u);
    EXPECT_EQ(error["fixes"][0]["replacement"], "Name");
    EXPECT_EQ(error["fixes"][0]["range"]["start"]["character"], 28);
    EXPECT_EQ(error["fixes"][0]["range"]["end"]["character"], 32);
}

// The fix for a value cut off at a blank quotes the whole value.
TEST(MachineDiagnosticsTest, QuotingFixCoversTheValueAsMeant) {
    const std::vector<Diagnostic> diagnostics = diagnosticsOf("<CPARAM Class=int Name=a b/>");
    ASSERT_EQ(diagnostics.size(), 1u);
    const json error = json::parse(JsonLinesRenderer::render(diagnostics[0]));
    ASSERT_EQ(error["fixes"].size(), 1u);
    EXPECT_EQ(error["fixes"][0]["replacement"], "\"a b\"");
    EXPECT_EQ(error["fixes"][0]["range"]["start"]["column"], 24);
    EXPECT_EQ(error["fixes"][0]["range"]["end"]["column"], 27);
}

TEST(MachineDiagnosticsTest, SarifLogHasRulesResultsLocationsAndFixes) {
    const std::vector<Diagnostic> diagnostics = diagnosticsOf(kText);
    const json log = json::parse(SarifRenderer::render(diagnostics, "1.2.3"));
    EXPECT_EQ(log["version"], "2.1.0");
    ASSERT_EQ(log["runs"].size(), 1u);
    const json& run = log["runs"][0];
    EXPECT_EQ(run["tool"]["driver"]["name"], "vst_c");
    EXPECT_EQ(run["tool"]["driver"]["version"], "1.2.3");
    EXPECT_EQ(run["columnKind"], "unicodeCodePoints");

    // One rule per code, in the table's order, so that ruleIndex finds it.
    const json& rules = run["tool"]["driver"]["rules"];
    ASSERT_EQ(rules.size(), kDiagnosticCodeCount);
    for (std::size_t i = 0; i < kDiagnosticCodeCount; ++i) {
        EXPECT_EQ(rules[i]["id"], kDiagnosticCodes[i].id);
        EXPECT_EQ(rules[i]["shortDescription"]["text"], kDiagnosticCodes[i].summary);
    }

    const json& results = run["results"];
    ASSERT_EQ(results.size(), 2u);
    EXPECT_EQ(results[0]["level"], "warning");
    EXPECT_EQ(results[1]["level"], "error");
    for (const json& result : results) {
        const std::size_t index = result["ruleIndex"];
        EXPECT_EQ(rules[index]["id"], result["ruleId"]);
    }
    const json& error = results[1];
    EXPECT_EQ(error["ruleId"], "VST-E0009");
    const json& location = error["locations"][0]["physicalLocation"];
    EXPECT_EQ(location["artifactLocation"]["uri"], "dir/a%20b.vst");
    EXPECT_EQ(location["region"]["startLine"], 2);
    EXPECT_EQ(location["region"]["startColumn"], 28);  // characters, as the run says
    EXPECT_EQ(location["region"]["endColumn"], 32);
    ASSERT_EQ(error["relatedLocations"].size(), 2u);
    EXPECT_EQ(error["relatedLocations"][0]["message"]["text"], "did you mean 'Name'?");
    const json& replacement = error["fixes"][0]["artifactChanges"][0]["replacements"][0];
    EXPECT_EQ(replacement["insertedContent"]["text"], "Name");
    EXPECT_EQ(replacement["deletedRegion"]["startColumn"], 28);
    EXPECT_EQ(replacement["deletedRegion"]["endColumn"], 32);
}

TEST(MachineDiagnosticsTest, EmptyLogIsStillALog) {
    const json log = json::parse(SarifRenderer::render({}, "x"));
    EXPECT_TRUE(log["runs"][0]["results"].empty());
}

// A place in a binary module has a byte offset and no lines.
TEST(MachineDiagnosticsTest, ModulePlacesGiveByteOffsets) {
    Diagnostic d;
    d.code = "VST-E0103";
    d.message = "unknown class 'flaot' in CPARAM";
    d.place.file = "m.cvsb";
    d.place.offset = 42;
    const json line = json::parse(JsonLinesRenderer::render(d));
    EXPECT_EQ(line["offset"], 42);
    EXPECT_FALSE(line.contains("range"));
    const json log = json::parse(SarifRenderer::render({d}, "x"));
    EXPECT_EQ(log["runs"][0]["results"][0]["locations"][0]["physicalLocation"]["region"]["byteOffset"], 42);
}

TEST(MachineDiagnosticsTest, TextThatIsNotUtf8StillParses) {
    const std::string texts[] = {
        std::string("a\xFF" "b"),          // a byte that begins nothing
        std::string("\xC3"),               // a sequence cut off
        std::string("\xC0\xAF"),           // an overlong '/'
        std::string("\xED\xA0\x80"),       // a surrogate
        std::string("q\"\\\n\t\x01\x7F"),  // what JSON escapes
        std::string("\xF0\x9F\x99\x82"),   // a character beyond the first plane stays as it is
    };
    for (const std::string& text : texts) {
        const json back = json::parse(jsonString(text));
        ASSERT_TRUE(back.is_string());
        if (text == "\xF0\x9F\x99\x82" || text[0] == 'q') EXPECT_EQ(back.get<std::string>(), text);
        else EXPECT_NE(back.get<std::string>().find("\xEF\xBF\xBD"), std::string::npos);
    }
}

}  // namespace
}  // namespace vst
