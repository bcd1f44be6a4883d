#include "parallel/BlockScan.h"

#include <algorithm>
#include <cstring>
#include <utility>

namespace vst {
namespace parallel {

namespace {

// A text is divided into at most this many blocks, whatever size is asked
// for, so that the blocks' record stays small beside the text.
constexpr std::size_t kMaxBlocks = std::size_t{1} << 16;

// Where a block that covers [from, to) is scanned from: the first '<' in it
// that begins a line (behind blanks), which is almost always an element's
// start; else its first '<'; none when it holds no '<'.
const char* guessStart(const char* from, const char* to) {
    for (const char* p = from; p < to;) {
        const void* found = std::memchr(p, '\n', static_cast<std::size_t>(to - p));
        if (!found) break;
        const char* q = static_cast<const char*>(found) + 1;
        while (q < to && (*q == ' ' || *q == '\t')) ++q;
        if (q < to && *q == '<') return q;
        p = q;
    }
    return static_cast<const char*>(std::memchr(from, '<', static_cast<std::size_t>(to - from)));
}

}  // namespace

BlockScan::BlockScan(const char* text, const char* end, std::size_t blockBytes) : text_(text), end_(end) {
    const auto length = static_cast<std::size_t>(end - text);
    const std::size_t fewest = length / kMaxBlocks + 1;
    const std::size_t bytes = std::max({blockBytes, fewest, std::size_t{1}});
    const std::size_t count = length == 0 ? 1 : (length + bytes - 1) / bytes;
    blocks_.resize(count);
    for (std::size_t i = 0; i < count; ++i) {
        Block& block = blocks_[i];
        block.nominal = text + i * bytes;
        const char* to = i + 1 < count ? text + (i + 1) * bytes : end;
        block.guess = i == 0 ? text : guessStart(block.nominal, to);
    }
    // Each block is scanned up to the next guess; the last up to the end.
    const char* limit = end;
    for (std::size_t i = count; i > 0; --i) {
        blocks_[i - 1].limit = limit;
        if (blocks_[i - 1].guess) limit = blocks_[i - 1].guess;
    }
}

void BlockScan::scanBlock(std::size_t i) {
    Block& block = blocks_[i];
    const char* to = i + 1 < blocks_.size() ? blocks_[i + 1].nominal : end_;
    // One pass over the block's share finds a NUL and counts its line ends.
    const std::size_t lineEnds = countLineEnds(block.nominal, to, &block.nul);
    if (!block.guess || block.nul) return;
    block.summary = StructuralScan::scanBlock(text_, end_, block.guess, block.limit, false);
    // Those of [guess, reached): the share's, less those before the guess,
    // and those behind the share up to the place reached.
    const char* reached = block.summary.reached;
    if (block.summary.certain)
        block.summary.lineEnds = static_cast<std::uint32_t>(
            reached >= to ? lineEnds - countLineEnds(block.nominal, block.guess) + countLineEnds(to, reached)
                          : countLineEnds(block.guess, reached));
}

bool BlockScan::holdsNul() const {
    return std::any_of(blocks_.begin(), blocks_.end(), [](const Block& block) { return block.nul; });
}

bool BlockScan::next(SplitPoint& point) {
    if (!combined_) combine();
    if (nextPoint_ >= points_.size()) return false;
    point = std::move(points_[nextPoint_++]);
    return true;
}

void BlockScan::combine() {
    combined_ = true;
    // The state of the single pass where the blocks so far have brought it.
    std::size_t depth = 0;
    std::vector<OpenHead> open;  // the outermost kMaxCutDepth of them
    std::uint32_t line = 1;
    const char* lineStart = text_;
    const char* lastCut = text_;
    auto cut = [&](const char* at) {
        for (const char* p = at; p > lastCut; --p)
            if (p[-1] == '\n') {
                lineStart = p;
                break;
            }
        lastCut = at;
        SplitPoint point;
        point.at = at;
        point.open = open;
        point.line = line;
        point.lineStart = lineStart;
        point.loadsBefore = loads_.size();
        points_.push_back(std::move(point));
    };
    cut(text_);
    if (holdsNul()) {
        // The blocks were not scanned: a text with a NUL is not cut.
        cut(end_);
        return;
    }

    std::size_t index = 0;
    const BlockSummary* summary = &blocks_[0].summary;
    for (;;) {
        // What the block did: closed chunks open before it, opened its own,
        // loaded modules, passed line ends.
        if (!summary->certain || summary->closedBefore > depth) break;
        depth -= summary->closedBefore;
        if (open.size() > depth) open.resize(depth);
        // Every level is known below kMaxCutDepth; the block's own chunks
        // come on top, as deep as that.
        if (depth < kMaxCutDepth)
            for (const OpenHead& head : summary->open) {
                if (open.size() >= kMaxCutDepth) break;
                open.push_back(head);
            }
        depth += summary->depth;
        loads_.insert(loads_.end(), summary->loads.begin(), summary->loads.end());
        if (loads_.size() > kMaxLoads) break;
        line += summary->lineEnds;

        const char* at = summary->reached;
        if (at >= end_) break;
        // The block that the scan goes on in: the first whose end lies
        // behind the place reached.
        ++index;
        while (index < blocks_.size() && (!blocks_[index].guess || blocks_[index].limit <= at)) ++index;
        if (index == blocks_.size()) break;
        Block& block = blocks_[index];
        if (block.guess != at) block.summary = StructuralScan::scanBlock(text_, end_, at, block.limit);
        if (depth <= kMaxCutDepth) cut(at);
        summary = &block.summary;
    }
    cut(end_);
}

}  // namespace parallel
}  // namespace vst
