// A tool that embeds the compiler: it compiles Vestra texts in memory and
// prints each message as the compiler finds it. This file is the compiler
// example in the README's "Using the library".
//
//   vst_compile_host
#include <cstdio>

#include <vst_c/Compiler.h>

int main() {
    vst::CompileSettings settings;
    settings.sourceName = "inline.vst";
    settings.onMessage = [](const vst::CompileMessage& message) {
        const char* kind = message.severity == vst::MessageSeverity::Error     ? "error"
                           : message.severity == vst::MessageSeverity::Warning ? "warning"
                                                                               : "note";
        std::printf("%s:%u:%u: %s: %s\n", message.file.c_str(), static_cast<unsigned>(message.line),
                    static_cast<unsigned>(message.column), kind, message.text.c_str());
    };

    // A syntax module defining MESH: 28 bytes.
    const vst::CompileResult module = vst::compile(
        "<CHUNK_SYNTAX Id=0x1234 Name=MESH>\n"
        "  <CPARAM Class=str Name=File/>\n"
        "</CHUNK_SYNTAX>\n",
        settings);
    if (!module) return 1;
    std::printf("module: %u bytes\n", static_cast<unsigned>(module.size()));

    // A chunk name that nothing defined: no bytes, and the message above.
    const vst::CompileResult failed = vst::compile("<MESH File=a.x/>\n", settings);
    return failed ? 1 : 0;
}
