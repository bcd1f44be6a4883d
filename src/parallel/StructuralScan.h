// The structural pass of a compilation on several threads: one quick scan of
// the text that finds where elements begin (respecting quoted values,
// comments, braces, raw values, tags and closing tags, and the directives)
// and how many chunks are open around each, so that the text can be cut
// into ranges of whole elements. Cuts fall between top-level elements and
// between the children of a chunk, at any depth up to kMaxCutDepth, once a
// range has grown to the size asked for, and right after every !loadsyntax.
//
// The scan reads as the parser does but knows no vocabulary: it takes every
// value to be a quoted text, a braced group, a raw value or a bare token. A
// compilation checks each cut as it reaches it (parallel/RangeCompiler), so
// a wrong guess costs speed, never a different result. Where the scan cannot
// be sure of what follows (an unclosed quote, brace or comment, a closing
// tag with nothing open, anything the parser would refuse, too many
// !loadsyntax) it cuts no further: the rest is one range.
//
// BlockScan runs the same pass on several threads: the text is divided into
// blocks, each block is scanned from a guessed element start with the chunks
// open there left unknown, and the blocks are put together in text order. A
// guess is kept where the block before it reached exactly that place, so
// that every cut is one the single pass could have made; a block whose guess
// was wrong is scanned again from where the block before it stopped.
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

namespace vst {
namespace parallel {

// A chunk whose head the scan has read and whose closing tag it has not:
// its name as written and the '>' that ended its head.
struct OpenHead {
    const char* name;
    std::uint32_t length;
    const char* headEnd;
    bool operator==(const OpenHead& o) const {
        return name == o.name && length == o.length && headEnd == o.headEnd;
    }
};

// A place where the text may be cut: an element begins there, or the text
// ends there.
struct SplitPoint {
    const char* at = nullptr;
    std::vector<OpenHead> open;   // the chunks open around it, outermost first
    std::uint32_t line = 1;       // the line `at` stands on, from 1
    const char* lineStart = nullptr;
    std::size_t loadsBefore = 0;  // how many !loadsyntax begin before it
};

// Cuts are made among chunks nested at most this deep, so that a point
// carries a bounded record of them.
constexpr std::size_t kMaxCutDepth = 64;
// A text with more !loadsyntax than this is not cut after the last of them:
// each range is given the places of all the loads before it.
constexpr std::size_t kMaxLoads = 16;

// What a scan of one block found, from an element start (`from`) to the
// first element start at or behind its limit (`reached`).
struct BlockSummary {
    const char* from = nullptr;
    const char* reached = nullptr;  // the text's end when it ended first
    bool certain = true;            // false: the scan met what it could not be sure of
    std::size_t closedBefore = 0;   // chunks closed that were open before `from`
    std::size_t depth = 0;          // chunks opened in the block and open at `reached`
    std::vector<OpenHead> open;     // the outermost of those, up to kMaxCutDepth
    std::vector<const char*> loads; // where each !loadsyntax in the block begins
    std::uint32_t lineEnds = 0;     // '\n' in [from, reached)
};

// How many '\n' stand in [from, to), sixteen (or eight) bytes at a time;
// with `nul`, whether a NUL stands there too, found in the same pass.
std::size_t countLineEnds(const char* from, const char* to, bool* nul = nullptr);

class StructuralScan {
public:
    // Scans [text, end); *end is the text's NUL and no NUL stands before
    // it. Ranges are cut once they reach `rangeBytes`.
    StructuralScan(const char* text, const char* end, std::size_t rangeBytes);

    // Scans from `from`, an element start of the text [text, end), up to
    // the first element start at or behind `limit`, knowing nothing of the
    // chunks open at `from`. Without `countLines` the summary's lineEnds are
    // left for the caller to count.
    static BlockSummary scanBlock(const char* text, const char* end, const char* from, const char* limit,
                                  bool countLines = true);

    // The next point: first the text's start, last its end (at == end);
    // false after that.
    bool next(SplitPoint& point);

    // Where each !loadsyntax found so far begins, in text order.
    const std::vector<const char*>& loads() const { return loads_; }
    // False once the scan met something that it could not be sure of and
    // stopped cutting.
    bool certain() const { return certain_; }

private:
    enum class Element { Complete, Opened, Closed, Load, Uncertain };
    // One element at pos_ (its '<'), up to the end of its head.
    Element readElement();
    // The head of an element after its name: parameters or raw values up
    // to '>' (Opened) or '/' '>' (Complete).
    Element readHead();
    void makePoint(SplitPoint& point, const char* at);

    const char* const text_;
    const char* const end_;
    const std::size_t rangeBytes_;
    const char* pos_;
    // The open chunks: how many, and the outermost kMaxCutDepth of them
    // (a cut never lies deeper, so the rest need not be known).
    std::size_t depth_ = 0;
    std::vector<OpenHead> open_;
    // Scanning a block: a closing tag with none of the block's chunks open
    // closes one opened before it, counted here.
    bool relative_ = false;
    std::size_t closedBefore_ = 0;
    std::vector<const char*> loads_;
    const char* lastCut_ = nullptr;
    std::uint32_t lastLine_ = 1;
    const char* lastLineStart_ = nullptr;
    bool started_ = false;
    bool finished_ = false;
    bool certain_ = true;
};

}  // namespace parallel
}  // namespace vst
