// Compiles the input as a Vestra source. Sources can load the bundled and the
// example vocabulary (see FuzzSupport.h), so every class and chunk kind of
// the language is within reach; vestra.dict gives the fuzzer its tokens.
// A successful compilation of a text without !raw (which may write free
// values at the top level) must give whole chunks.
#include <algorithm>
#include <cctype>
#include <cstddef>
#include <cstdint>
#include <string>

#include "FuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    vst::fuzz::prepareVocabularies();
    const std::string text(reinterpret_cast<const char*>(data), size);
    vst::CompilerContext context;
    vst::fuzz::Bytes output;
    if (!vst::fuzz::compileIn(context, text.c_str(), &output)) return 0;
    std::string folded = text.substr(0, text.find('\0'));
    std::transform(folded.begin(), folded.end(), folded.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    if (folded.find("!raw") == std::string::npos) vst::fuzz::expectWholeChunks(output);
    return 0;
}
