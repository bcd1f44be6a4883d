// The decompiler's entry: the vocabulary from the text's own head, then a
// walk over the file with the text or the tree emitter.
#include "decompiler/Decompiler.h"

#include "classes/StrClass.h"
#include "compiler/CompilerContext.h"
#include "decompiler/ChunkWalk.h"
#include "decompiler/ReadingPlan.h"
#include "decompiler/Emitters.h"
#include "decompiler/TextOut.h"

namespace vst {

namespace {

using namespace decompiling;

// Walks the file and writes what it finds behind `start`, with the emitter
// that makeEmitter(vocabulary, writer) gives; the whole goes to `text` when
// the walk succeeded.
template <class MakeEmitter>
bool walkInto(const CompilerContext& context, bool salvage, DecompileFailure& failure,
              std::vector<SalvagedBytes>& salvaged, const std::uint8_t* data, std::size_t length, std::string start,
              std::string& text, MakeEmitter&& makeEmitter) {
    const ReadingPlan plan(context.vocabulary().definitions(), context.vocabulary().classes());
    salvaged.clear();
    {
        // The writer cuts the string to the text written when it goes.
        TextOut writer(start, 2 * length);
        auto emitter = makeEmitter(plan, writer);
        Walk walk(data, length, plan, emitter, salvage, context.parser().maxChunkDepth, failure, salvaged);
        if (!walk.run()) return false;
    }
    text = std::move(start);
    return true;
}

}  // namespace

Decompiler::Decompiler() = default;
Decompiler::~Decompiler() = default;

bool Decompiler::loadVocabulary() {
    head_.clear();
    StrClass str;
    for (const std::string& module : options.modules) {
        const std::string bytes = module + '\0';
        const auto* read = reinterpret_cast<const std::uint8_t*>(bytes.c_str());
        const char* text = nullptr;
        str.format(read, text);
        head_ += "<!loadsyntax file=";
        head_ += text;
        head_ += "/>\n";
    }
    context_ = std::make_unique<CompilerContext>(options.compile);
    const std::uint8_t* out = nullptr;
    std::uint32_t outLength = 0;
    return context_->compile(head_.c_str(), head_.size(), &out, &outLength) != 0;
}

bool Decompiler::decompile(const std::uint8_t* data, std::size_t length, std::string& text) {
    if (!context_ && !loadVocabulary()) return false;
    // One buffer: the head, then the body as it is written.
    return walkInto(*context_, options.salvage, failure_, salvaged_, data, length, head_, text,
                    [&](const ReadingPlan& plan, TextOut& writer) { return TextEmitter(data, plan, writer); });
}

bool Decompiler::tree(const std::uint8_t* data, std::size_t length, std::string& text) {
    if (!context_ && !loadVocabulary()) return false;
    return walkInto(*context_, options.salvage, failure_, salvaged_, data, length, std::string(), text,
                    [&](const ReadingPlan&, TextOut& writer) { return TreeEmitter(data, writer); });
}

}  // namespace vst
