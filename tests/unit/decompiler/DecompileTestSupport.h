// Test helpers for the decompiler: compile texts in a fresh context, keep
// modules in a scratch directory, decompile, compile the result again and
// format it.
#pragma once

#include <cctype>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "TempDirectory.h"
#include "compiler/CompilerContext.h"
#include "decompiler/Decompiler.h"
#include "format/Formatter.h"
#include "format/UnifiedDiff.h"
#include "text/LayoutRules.h"

namespace vst::test {

using Bytes = std::vector<std::uint8_t>;

struct Compiled {
    bool ok = false;
    Bytes bytes;
};

// The names of the module chunks, as the bundled vocabulary gives them.
inline const char kModuleNames[] = R"(
<CHUNK_SYNTAX Id=0x3103 Name=CENUM><CPARAM Class=str Name=Name/></CHUNK_SYNTAX>
<CHUNK_SYNTAX Id=0x3104 Name=CENUMITEM><CPARAM Class=str Name=Name/><CPARAM Class=int Name=Value/></CHUNK_SYNTAX>
<CHUNK_SYNTAX Id=0x3105 Name=CSTRUCT><CPARAM Class=str Name=Name/></CHUNK_SYNTAX>
<CHUNK_SYNTAX Id=0x3106 Name=CMEMBER><CPARAM Class=str Name=Class/><CPARAM Class=str Name=Name/></CHUNK_SYNTAX>
<CHUNK_SYNTAX Id=0x3108 Name=CARRAY><CPARAM Class=str Name=Name/><CPARAM Class=str Name=Class/><CPARAM Class=int Name=Count/></CHUNK_SYNTAX>
<CHUNK_SYNTAX Id=0x3109 Name=CALIAS><CPARAM Class=str Name=Class/><CPARAM Class=str Name=Name/></CHUNK_SYNTAX>
)";

// Compiles the text; its diagnostics go nowhere.
inline Compiled compileText(const std::string& text) {
    CompilerContext context;
    const std::uint8_t* start = nullptr;
    std::uint32_t length = 0;
    Compiled result;
    result.ok = context.compile(text.c_str(), &start, &length) != 0;
    if (result.ok) result.bytes.assign(start, start + length);
    return result;
}

// A scratch directory that also compiles texts into module files.
class ModuleDir : public ScratchDir {
public:
    // Compiles the text into a module file of the directory; returns its path.
    std::string module(const std::string& name, const std::string& text) const {
        const Compiled compiled = compileText(text);
        EXPECT_TRUE(compiled.ok) << text;
        return write(name, compiled.bytes);
    }
};

struct Decompiled {
    bool ok = false;
    std::string text;
    DecompileFailure failure;
    std::vector<SalvagedBytes> salvaged;
};

inline Decompiled decompileBytes(const Bytes& bytes, const std::vector<std::string>& modules = {},
                                 bool salvage = false) {
    Decompiler decompiler;
    decompiler.options.modules = modules;
    decompiler.options.salvage = salvage;
    Decompiled result;
    if (!decompiler.loadVocabulary()) return result;
    result.ok = decompiler.decompile(bytes.data(), bytes.size(), result.text);
    result.failure = decompiler.failure();
    result.salvaged = decompiler.salvaged();
    return result;
}

inline std::string treeOf(const Bytes& bytes, const std::vector<std::string>& modules = {}) {
    Decompiler decompiler;
    decompiler.options.modules = modules;
    std::string text;
    if (!decompiler.loadVocabulary() || !decompiler.tree(bytes.data(), bytes.size(), text))
        return "(failed: " + decompiler.failure().message + ")";
    return text;
}

// Bytes written as blank-separated hexadecimal pairs, e.g. "01 31 0c".
inline Bytes hexBytes(const std::string& text) {
    Bytes bytes;
    std::size_t i = 0;
    while (i < text.size()) {
        if (std::isxdigit(static_cast<unsigned char>(text[i])) && i + 1 < text.size()) {
            bytes.push_back(static_cast<std::uint8_t>(std::stoul(text.substr(i, 2), nullptr, 16)));
            i += 2;
        } else {
            ++i;
        }
    }
    return bytes;
}

// The decompiler writes the formatter's layout itself: formatting its text
// (as `vst_c f` does, the unit found in the text) changes nothing. A text
// whose values hold more CR LF line ends than it has lines is left out:
// the formatter gives it CR LF throughout, and the command line has it
// formatted.
inline void expectFormatted(const std::string& text) {
    if (layout::crLfIsMajority(text)) return;
    const FormatResult formatted = formatText(text, FormatOptions{});
    ASSERT_EQ(formatted.status, FormatResult::Status::Formatted) << formatted.defect << "\n" << text;
    EXPECT_FALSE(formatted.changed) << "formatting the decompiled text changed it:\n"
                                    << unifiedDiff(text, formatted.text, "decompiled", "formatted");
}

// Decompiles the bytes, compiles the text again (the same bytes come back)
// and formats it (it stays as it is).
inline void expectRoundTrip(const Bytes& bytes, const std::vector<std::string>& modules = {},
                            bool salvage = false) {
    const Decompiled decompiled = decompileBytes(bytes, modules, salvage);
    ASSERT_TRUE(decompiled.ok) << decompiled.failure.message << " at " << decompiled.failure.offset;
    const Compiled again = compileText(decompiled.text);
    ASSERT_TRUE(again.ok) << decompiled.text;
    EXPECT_EQ(again.bytes, bytes) << decompiled.text;
    expectFormatted(decompiled.text);
}

}  // namespace vst::test
