// A text that writes a vocabulary (module chunks) is checked as the loader
// will take it, and each finding is told at the element that wrote the
// chunk concerned: a warning, or an error under --strict.
#include <algorithm>
#include <limits>

#include "chunks/ChunkWriter.h"
#include "compiler/CompilerContext.h"
#include "compiler/Messages.h"
#include "syntax/VocabularyCheck.h"

namespace vst {

std::uint32_t CompilerContext::outputOffset() const {
    return outputWriter_ ? outputWriter_->treeSize() - static_cast<std::uint32_t>(kChunkHeaderSize) : 0;
}

const char* CompilerContext::elementAt(std::int64_t offset) const {
    const auto& chunks = parse_.moduleChunks;
    if (offset < 0 || chunks.empty()) return nullptr;
    // The last chunk that begins at or before the offset: the chunk itself,
    // or (for bytes that are no chunk of the text's, as a raw value read as
    // chunks) the one they lie in or behind.
    auto after = std::upper_bound(chunks.begin(), chunks.end(), offset,
                                  [](std::int64_t at, const ParseState::ModuleChunkAt& chunk) {
                                      return at < static_cast<std::int64_t>(chunk.offset);
                                  });
    if (after == chunks.begin()) return nullptr;
    return std::prev(after)->element;
}

bool CompilerContext::checkVocabulary(const std::uint8_t* data, std::uint32_t length) {
    // Nobody would hear of a finding; nor can the loader take more bytes.
    if (!warningsWanted()) return true;
    if (length > static_cast<std::uint32_t>(std::numeric_limits<std::int32_t>::max())) return true;

    VocabularyCheckSettings settings;
    settings.modulePath = options_.destinationName;
    settings.moduleName = options_.destinationName;
    settings.searchDirs = options_.searchDirs;
    settings.searchCurrentDirectory = options_.searchCurrentDirectory;
    std::vector<VocabularyFinding> findings =
        vst::checkVocabulary(data, static_cast<std::int32_t>(length), settings);

    bool passed = true;
    for (VocabularyFinding& finding : findings) {
        const char* at = elementAt(finding.offset);
        // Under --strict the standard-output line names the line of the
        // element.
        if (!warnOrFail(finding.code, at, nullptr, finding.line.c_str(), at ? at : parse_.textStart,
                        [&] { return std::move(finding.diagnostic.message); },
                        [&](Diagnostic& d) {
                            if (finding.earlier >= 0) addNote(d, elementAt(finding.earlier), finding.earlierNote);
                            for (DiagnosticNote& note : finding.diagnostic.notes) d.notes.push_back(std::move(note));
                        }))
            passed = false;
    }
    return passed;
}

}  // namespace vst
