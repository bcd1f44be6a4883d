// The structural pass on several threads. The text is divided into blocks of
// about the same size; each block begins at a guessed element start (the
// first '<' that begins a line in it, else its first '<') and is scanned on
// its own (StructuralScan::scanBlock) up to the element start where the next
// block's guess lies, not knowing the chunks open at its start. The blocks
// are then put together in text order: where the block before reached
// exactly a block's guess, the guess is an element start the single pass
// would also have met there and the block's summary holds; where it did not
// (the guess lay inside a quoted value or a comment), that block is scanned
// again from where the block before stopped. Cuts are made at the blocks'
// starts, so every range is about a block long, with the single pass's
// rules: none deeper than kMaxCutDepth, none after anything uncertain.
#pragma once

#include <cstddef>
#include <vector>

#include "parallel/StructuralScan.h"

namespace vst {
namespace parallel {

class BlockScan {
public:
    // Blocks of about `blockBytes` (more when the text would need too many)
    // over [text, end); *end is the text's NUL.
    BlockScan(const char* text, const char* end, std::size_t blockBytes);

    std::size_t blocks() const { return blocks_.size(); }
    // Scans block i; blocks may be scanned on different threads at once,
    // each once, all before next is first called.
    void scanBlock(std::size_t i);
    // Whether the text holds a NUL byte (a single thread reports it): known
    // once every block is scanned.
    bool holdsNul() const;

    // The cuts, as StructuralScan::next gives them: first the text's start,
    // last its end (at == end); false after that.
    bool next(SplitPoint& point);
    // Where each !loadsyntax begins, up to the last cut's range, in text
    // order; complete once next has been called.
    const std::vector<const char*>& loads() const { return loads_; }

private:
    struct Block {
        const char* nominal;  // where its share of the text begins
        const char* guess;    // the element start it is scanned from; none
        const char* limit;    // the next block's guess, or the text's end
        bool nul = false;     // its share holds a NUL
        BlockSummary summary;
    };
    void combine();

    const char* const text_;
    const char* const end_;
    std::vector<Block> blocks_;
    std::vector<SplitPoint> points_;
    std::vector<const char*> loads_;
    std::size_t nextPoint_ = 0;
    bool combined_ = false;
};

}  // namespace parallel
}  // namespace vst
