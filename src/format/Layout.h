// The formatter's layout: a parse listener that writes the canonical text
// as the parser reads the original, from the parser's events and the
// original bytes. It reads no grammar of its own: everything it knows of the
// text's structure comes from the events, and between their spans it looks
// at nothing but whitespace and line ends. It holds one head at a time and
// the names of the open chunks, never the whole list of events.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/ParseListener.h"
#include "text/LayoutRules.h"

namespace vst {

// Lines [first, last] of a text, counted from 1.
struct LineRange {
    std::uint32_t first = 1;
    std::uint32_t last = 0xFFFFFFFFu;
};

struct LayoutOptions {
    // Heads wider than this many columns break, one parameter a line.
    std::uint32_t width = layout::kDefaultWidth;
    // Only the elements touching these lines are laid out; none: all.
    std::vector<LineRange> lines;
    // The indentation unit; empty: the text's own when it is consistent,
    // else two blanks.
    std::string unit;
};

class LayoutWriter final : public ParseListener {
public:
    // Lays out `text` (the text being compiled, byte order mark and all)
    // into `out`.
    LayoutWriter(std::string_view text, const LayoutOptions& options, std::string& out);

    void elementOpened(TextSpan start, TextSpan name, const ChunkDef& def) override;
    void valueMark(TextSpan mark) override;
    void parameter(TextSpan name, TextSpan equals, TextSpan value, const ValueClass* valueClass) override;
    void headEnded(TextSpan end, bool selfClosing) override;
    void closingTag(TextSpan tag, TextSpan name) override;
    void elementClosed(TextSpan element, const ChunkDef& def) override;
    void comment(TextSpan range, std::string_view text) override;

    // Ends the layout of a text that compiled. False when the text's
    // indentation unit became known (or was found inconsistent) only after
    // some of it was laid out with another: it is then laid out again with
    // unit() as the unit.
    bool finish();
    const std::string& unit() const { return finalUnit_; }

private:
    std::string_view slice(std::uint32_t begin, std::uint32_t end) const {
        return text_.substr(begin, end - begin);
    }
    std::uint32_t lineOf(std::uint32_t offset);
    bool selected(std::uint32_t begin, std::uint32_t end);
    void observeIndentation(std::uint32_t begin, std::uint32_t depth);
    const std::string& currentUnit();
    std::size_t currentUnitBytes() const;
    void indent(std::uint32_t depth);
    void separate(std::uint32_t begin, bool trailing);
    void copyThrough(std::uint32_t end);
    void flushPending();
    void emitHead(std::uint32_t end, std::string_view endText, bool opens, std::uint32_t collapseEnd);
    void emitClose(TextSpan tag);

    std::string_view text_;
    const LayoutOptions& options_;
    std::string& out_;
    const char* lineEnd_;
    std::size_t lineEndSize_;

    // The unit: found from the text's indentation as it is read.
    std::string found_;
    bool foundKnown_ = false;
    bool inconsistent_ = false;
    bool usedDefault_ = false;  // something was indented with two blanks for want of a unit
    bool usedFound_ = false;    // something was indented with the found unit
    std::string finalUnit_;

    std::uint32_t done_ = 0;  // the text up to here is laid out
    std::uint32_t depth_ = 0;
    std::vector<TextSpan> openNames_;  // the names of the open chunks
    bool started_ = false;             // something stands in the output
    bool verbatim_ = false;            // formatting is off
    std::uint32_t verbatimFrom_ = 0;
    bool lastSelected_ = true;
    std::uint32_t lastEnd_ = 0;

    // Line counting for the chosen lines: the line of lineAt_.
    std::uint32_t lineAt_ = 0;
    std::uint32_t line_ = 1;

    // The head being read: its '<', its name, its parameters one after
    // another in `pieces_`, the marks of the value being read.
    std::uint32_t headBegin_ = 0;
    TextSpan headName_{0, 0};
    bool inDirective_ = false;
    std::uint32_t contentEnd_ = 0;
    std::string pieces_;
    std::vector<std::uint32_t> pieceEnds_;
    std::vector<std::uint32_t> marks_;
    // A chunk head ended by '>' whose next event decides whether children
    // follow (none: it is written "/>").
    bool pending_ = false;
    std::uint32_t pendingEnd_ = 0;
};

// Whether a comment's text (between "!--" and '>') is the marker that
// turns formatting off (`on` false) or back on.
bool isFormatSwitch(std::string_view commentText, bool on);

}  // namespace vst
