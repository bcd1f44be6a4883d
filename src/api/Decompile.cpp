// The library's decompile: the decompiler (which never prints), its failure
// and the messages of a vocabulary that did not load handed back in the
// result. See vst_c/Decompile.h.
#include "vst_c/Decompile.h"

#include <utility>

#include "decompiler/Decompiler.h"

namespace vst {

DecompileResult decompile(const void* data, std::size_t size, const DecompileSettings& settings) {
    DecompileResult result;
    if (!data && size != 0) {
        result.error = "decompile: data is NULL with size " + std::to_string(size);
        return result;
    }
    Decompiler decompiler;
    decompiler.options.modules = settings.modules;
    decompiler.options.salvage = settings.salvage;
    decompiler.options.compile.sourceName = settings.sourceName;
    decompiler.options.compile.searchDirs = settings.searchDirs;
    if (!decompiler.loadVocabulary()) {
        // The head of the text is what loads the modules: its compilation
        // says what went wrong, as it would when the text is compiled.
        CompileSettings head;
        head.sourceName = settings.sourceName;
        head.searchDirs = settings.searchDirs;
        result.messages = compile(decompiler.head(), head).messages();
        result.error = "the syntax modules did not load";
        return result;
    }
    const auto* bytes = static_cast<const std::uint8_t*>(data);
    std::string text;
    const bool done = settings.tree ? decompiler.tree(bytes, size, text)
                                    : decompiler.decompile(bytes, size, text);
    if (!done) {
        const DecompileFailure& failure = decompiler.failure();
        result.error = failure.message;
        if (failure.fault != DecompileFailure::Fault::NoRawClasses)
            result.errorOffset = static_cast<std::int64_t>(failure.offset);
        return result;
    }
    result.ok = true;
    result.text = std::move(text);
    return result;
}

}  // namespace vst
