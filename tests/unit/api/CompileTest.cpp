// The compiler as a library: bytes for a text in memory, messages through
// the callback and in the result, the module search path, the settings that
// change what is reported, and the C interface beside it.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "CompileTestSupport.h"
#include "chunks/TestOwner.h"
#include "vst_c/Compiler.h"
#include "vst_c/vst_c.h"

namespace vst {
namespace {

using test::bytesOf;
using test::hex;
using test::ScratchDir;

// The expected bytes are a little-endian id 0x3101, the size 0x0C, the defined id 0x10 and the
// name with its terminating zero. The size counts its own header: 6 + 2 + 4 = 12.
constexpr char kDefinition[] = "<CHUNK_SYNTAX Id=0x10 Name=Foo/>";
constexpr char kDefinitionBytes[] = "01 31 0C 00 00 00 10 00 46 6F 6F 00";

// Puts place and severity into one string such as "level.vst:2:4: error". It leaves out the text
// and the code, so tests that care about those compare them separately.
std::string describe(const CompileMessage& m) {
    const char* kind = m.severity == MessageSeverity::Error     ? "error"
                       : m.severity == MessageSeverity::Warning ? "warning"
                                                                : "note";
    return m.file + ":" + std::to_string(m.line) + ":" + std::to_string(m.column) + ": " + kind;
}

TEST(LibraryCompile, TextInMemoryGivesTheChunkFileBytes) {
    const CompileResult result = compile(kDefinition);
    ASSERT_TRUE(result);
    EXPECT_EQ(bytesOf(result), hex(kDefinitionBytes));
    EXPECT_TRUE(result.messages().empty());
    EXPECT_TRUE(result.loadedFiles().empty());
    // An empty text compiles successfully to zero bytes, so a size of 0 alone does not mean
    // failure; the result's own truth value has to be asked.
    const CompileResult empty = compile("");
    ASSERT_TRUE(empty);
    EXPECT_EQ(empty.size(), 0u);
}

TEST(LibraryCompile, FailureGivesNoBytesAndEveryMessageInOrder) {
    std::vector<std::string> seen;
    CompileSettings settings;
    settings.sourceName = "level.vst";
    // The callback captures `seen` by reference, so `seen` has to outlive the compile call that
    // uses these settings.
    settings.onMessage = [&seen](const CompileMessage& m) { seen.push_back(describe(m)); };
    // The first definition is sound, yet the result holds no bytes: one error discards the whole
    // output. The second line is indented by two spaces, so its `<` is column 3 and the reported
    // name starts at column 4.
    const CompileResult result = compile("<CHUNK_SYNTAX Id=1 Name=A/>\n  <MESHH File=a/>\n", settings);
    EXPECT_FALSE(result);
    EXPECT_EQ(result.data(), nullptr);
    EXPECT_EQ(result.size(), 0u);
    ASSERT_FALSE(result.messages().empty());
    EXPECT_EQ(describe(result.messages()[0]), "level.vst:2:4: error");
    EXPECT_NE(result.messages()[0].text.find("MESHH"), std::string::npos);
    // The list is rebuilt from the result and compared whole, so a message that is missing,
    // repeated or out of order on either side fails the test.
    std::vector<std::string> kept;
    for (const CompileMessage& m : result.messages()) kept.push_back(describe(m));
    EXPECT_EQ(seen, kept) << "the callback sees what the result keeps";
}

// A note that names no place of its own (a suggestion, say) is about the
// place of the message it follows, and carries that place, as the command
// line prints it; a note with a place of its own keeps it.
TEST(LibraryCompile, NotesCarryAPlace) {
    ScratchDir dir;
    const std::string mesh = dir.write("mesh.cvsb", test::meshModule());
    CompileSettings settings;
    settings.sourceName = "level.vst";
    std::vector<std::string> seen;
    settings.onMessage = [&seen](const CompileMessage& m) { seen.push_back(describe(m) + ": " + m.text); };
    const CompileResult misspelt =
        compile("<!loadsyntax file=\"" + mesh + "\"/>\n<MESHH/>\n", settings);
    ASSERT_FALSE(misspelt);
    ASSERT_EQ(misspelt.messages().size(), 2u);
    EXPECT_EQ(describe(misspelt.messages()[0]), "level.vst:2:2: error");
    EXPECT_EQ(describe(misspelt.messages()[1]), "level.vst:2:2: note");
    EXPECT_NE(misspelt.messages()[1].text.find("MESH"), std::string::npos);
    ASSERT_EQ(seen.size(), 2u);
    EXPECT_EQ(seen[1], "level.vst:2:2: note: " + misspelt.messages()[1].text) << "the callback too";
    // The stable code, on the note too: it belongs to that diagnostic.
    EXPECT_EQ(misspelt.messages()[0].code, "VST-E0005");
    EXPECT_EQ(misspelt.messages()[1].code, "VST-E0005");

    const CompileResult unclosed = compile("<CHUNK_SYNTAX Id=1 Name=A>\n\n", settings);
    ASSERT_FALSE(unclosed);
    std::vector<std::string> kept;
    for (const CompileMessage& m : unclosed.messages()) kept.push_back(describe(m) + ": " + m.text);
    ASSERT_EQ(kept.size(), 3u);
    // Searching backwards from position 0 can only match at the start, so `rfind(..., 0) == 0` is
    // a prefix test. It leaves the wording after the prefix free.
    EXPECT_EQ(kept[0].rfind("level.vst:1:26: error: ", 0), 0u) << kept[0];
    EXPECT_EQ(kept[1].rfind("level.vst:1:26: note: ", 0), 0u) << kept[1];
    EXPECT_EQ(kept[2].rfind("level.vst:3:1: note: ", 0), 0u) << "a place of its own: " << kept[2];
}

TEST(LibraryCompile, SettingsDecideWhatAWarningDoes) {
    ScratchDir dir;
    // One text is compiled three times under different settings, so that differences in the
    // outcome come from the settings alone. The module file has to stay in place for all three,
    // hence the directory at test scope.
    const std::string text = test::byteTooLarge(dir.write("b.cvsb", test::byteModule()));
    const CompileResult warned = compile(text);
    ASSERT_TRUE(warned);
    ASSERT_EQ(warned.messages().size(), 1u);
    EXPECT_EQ(warned.messages()[0].severity, MessageSeverity::Warning);
    EXPECT_EQ(warned.messages()[0].code, "VST-W0002");
    // V is the chunk's only field and so the last byte written. 300 is 0x12C, of which a byte
    // keeps the low part, 0x2C.
    EXPECT_EQ(warned.data()[warned.size() - 1], 0x2C);

    CompileSettings quiet;
    quiet.warnings = false;
    const CompileResult silent = compile(text, quiet);
    ASSERT_TRUE(silent);
    EXPECT_TRUE(silent.messages().empty());
    // Turning warnings off hides the message but leaves the output alone: the value is still cut
    // to a byte.
    EXPECT_EQ(bytesOf(silent), bytesOf(warned));

    CompileSettings strict;
    strict.strict = true;
    const CompileResult refused = compile(text, strict);
    EXPECT_FALSE(refused);
    ASSERT_FALSE(refused.messages().empty());
    EXPECT_EQ(refused.messages()[0].severity, MessageSeverity::Error);
    EXPECT_EQ(refused.messages()[0].code, "VST-W0002") << "a warning made an error keeps its code";
}

TEST(LibraryCompile, ANulByteInTheTextFails) {
    // The length is given explicitly because a string built from the literal alone would end at
    // the zero byte. The definition takes 27 characters, offsets 0 to 26, so the zero sits at
    // offset 27, the number the message must contain; 27 + 1 + 4 makes 32.
    const std::string text("<CHUNK_SYNTAX Id=1 Name=A/>\0<x/>", 32);
    const CompileResult result = compile(text);
    EXPECT_FALSE(result);
    ASSERT_FALSE(result.messages().empty());
    EXPECT_NE(result.messages()[0].text.find("27"), std::string::npos) << result.messages()[0].text;
}

TEST(LibraryCompile, ModulesAreFoundOnTheSearchPathAndListedAsLoaded) {
    ScratchDir dir;
    ASSERT_FALSE(dir.path().empty());
    const std::string outer = dir.write("outer.cvsb", test::includingModule());
    // The included module lies in a subdirectory, not beside the module that includes it, so its
    // bare name can only be resolved through the search path.
    const std::string mesh = dir.write("lib/mesh.cvsb", test::meshModule());
    const std::string text = "<!loadsyntax file=\"" + outer + "\"/>\n<MESH File=a.x Count=3/>\n";

    const CompileResult missing = compile(text);
    EXPECT_FALSE(missing) << "mesh.cvsb is in no directory searched";

    CompileSettings settings;
    // Nothing is written to the first directory, so the lookup has to go on to the second one
    // instead of giving up.
    settings.searchDirs = {dir.file("elsewhere"), dir.file("lib")};
    const CompileResult result = compile(text, settings);
    ASSERT_TRUE(result);
    // The size 0x0E is 6 bytes of header, 4 for "a.x" with its zero and 4 for the int 3.
    EXPECT_EQ(bytesOf(result), hex("34 12 0E 00 00 00 61 2E 78 00 03 00 00 00"));
    // The including module comes before the one it includes, and both appear under the full paths
    // they were read from.
    EXPECT_EQ(result.loadedFiles(), (std::vector<std::string>{outer, mesh}));
}

// --- The C interface -----------------------------------------------------------

struct Collected {
    std::vector<std::string> texts;
    std::vector<vst_severity> severities;
};

// `user` is the pointer from the options, handed back unchanged, so it must point to a Collected.
// The text is copied into a string, which keeps it usable whatever happens to the message after
// the callback returns.
void collect(void* user, const vst_message* message) {
    auto* collected = static_cast<Collected*>(user);
    collected->texts.emplace_back(message->text);
    collected->severities.push_back(message->severity);
}

TEST(CInterface, CompilesAndHandsOutTheBytes) {
    // `sizeof` counts the literal's terminating zero, which is not part of the text. Passed along,
    // it would be a NUL byte in the source, and that fails the compilation.
    vst_result* result = vst_compile(kDefinition, sizeof kDefinition - 1, nullptr);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(vst_result_ok(result), 1);
    size_t size = 0;
    const unsigned char* data = vst_result_data(result, &size);
    ASSERT_NE(data, nullptr);
    // The bytes are copied and compared before the result is freed, since `data` points into
    // memory the result owns.
    EXPECT_EQ(std::vector<std::uint8_t>(data, data + size), hex(kDefinitionBytes));
    EXPECT_EQ(vst_result_message_count(result), 0u);
    vst_result_free(result);
    // Freeing NULL is allowed and does nothing, so callers need no check of their own.
    vst_result_free(nullptr);
}

TEST(CInterface, ReadsTheMessagesOfAFailure) {
    const char text[] = "<UNKNOWN/>";
    Collected collected;
    // Zeroed options leave struct_size at 0, which stands for the current layout with every field
    // read, so the fields set below do take effect.
    vst_compile_options options{};
    options.source_name = "t.vst";
    options.on_message = collect;
    options.user = &collected;
    vst_result* result = vst_compile(text, sizeof text - 1, &options);
    ASSERT_NE(result, nullptr);
    EXPECT_EQ(vst_result_ok(result), 0);
    // Starting from 99 shows that a failed result really writes 0 to the size and does not just
    // leave it untouched.
    size_t size = 99;
    EXPECT_EQ(vst_result_data(result, &size), nullptr);
    EXPECT_EQ(size, 0u);
    const size_t count = vst_result_message_count(result);
    ASSERT_GE(count, 1u);
    ASSERT_EQ(collected.texts.size(), count);
    vst_message message{};
    ASSERT_EQ(vst_result_message(result, 0, &message), 1);
    EXPECT_EQ(message.severity, VST_ERROR);
    EXPECT_STREQ(message.file, "t.vst");
    EXPECT_EQ(message.line, 1u);
    EXPECT_EQ(message.column, 2u);
    EXPECT_STREQ(message.code, "VST-E0005");
    EXPECT_EQ(collected.texts[0], message.text);
    // Valid indexes run from 0 to count - 1; asking for one past the last answers 0.
    EXPECT_EQ(vst_result_message(result, count, &message), 0);
    vst_result_free(result);
}

TEST(CInterface, SearchesTheDirectoriesGivenAndListsTheModulesRead) {
    ScratchDir dir;
    const std::string outer = dir.write("outer.cvsb", test::includingModule());
    const std::string mesh = dir.write("lib/mesh.cvsb", test::meshModule());
    const std::string source = "<!loadsyntax file=\"" + outer + "\"/>\n<MESH File=a.x Count=3/>\n";
    const std::string lib = dir.file("lib");
    // The array only points into `lib`, so both must stay alive and unchanged until vst_compile
    // has returned.
    const char* const dirs[] = {lib.c_str()};
    vst_compile_options options{};
    options.search_dirs = dirs;
    options.search_dir_count = 1;
    vst_result* result = vst_compile(source.c_str(), source.size(), &options);
    ASSERT_EQ(vst_result_ok(result), 1);
    ASSERT_EQ(vst_result_loaded_file_count(result), 2u);
    EXPECT_EQ(std::string(vst_result_loaded_file(result, 0)), outer);
    EXPECT_EQ(std::string(vst_result_loaded_file(result, 1)), mesh);
    EXPECT_EQ(vst_result_loaded_file(result, 2), nullptr);
    vst_result_free(result);
    EXPECT_EQ(vst_result_loaded_file_count(nullptr), 0u);
    EXPECT_EQ(vst_result_loaded_file(nullptr, 0), nullptr);
}

TEST(CInterface, OptionsReachTheCompiler) {
    ScratchDir dir;
    const std::string source = test::byteTooLarge(dir.write("b.cvsb", test::byteModule()));
    const char* text = source.c_str();
    const size_t length = source.size();
    vst_compile_options options{};
    options.strict = 1;
    vst_result* strict = vst_compile(text, length, &options);
    EXPECT_EQ(vst_result_ok(strict), 0);
    vst_result_free(strict);
    // The options are reused, so strict is switched off again; otherwise the second call would not
    // test no_warnings by itself.
    options.strict = 0;
    options.no_warnings = 1;
    vst_result* quiet = vst_compile(text, length, &options);
    EXPECT_EQ(vst_result_ok(quiet), 1);
    EXPECT_EQ(vst_result_message_count(quiet), 0u);
    vst_result_free(quiet);
    // No text at all is an empty one; a NULL text with a length is refused
    // (CInterfaceChecks).
    vst_result* none = vst_compile(nullptr, 0, nullptr);
    EXPECT_EQ(vst_result_ok(none), 1);
    vst_result_free(none);
}

}  // namespace
}  // namespace vst
