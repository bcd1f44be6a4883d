// The formatter's layout: what the parser reported about a text, kept as a
// flat list of events, and the canonical text laid out from them and from
// the original bytes. The layout reads no grammar of its own: everything it
// knows of the text's structure comes from the parser's events, and between
// their spans it looks at nothing but whitespace and line ends.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "compiler/ParseListener.h"

namespace vst {

// One thing the parser read, as the layout needs it.
struct LayoutEvent {
    enum class Kind : std::uint8_t { Open, Param, HeadEnd, CloseTag, Closed, Comment, Mark };
    Kind kind = Kind::Open;
    bool selfClosing = false;  // HeadEnd: "/>"
    bool directive = false;    // Open: a name beginning with '!'
    // Open: '<' to the end of the name; Param: the value; HeadEnd: "/>" or
    // '>'; CloseTag: the tag; Closed: the element; Comment: the comment;
    // Mark: a brace or comma of a composite value.
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    // Open: the name; Param: the parameter's name (empty: positional or a
    // free value).
    std::uint32_t nameBegin = 0;
    std::uint32_t nameEnd = 0;
    // Param: the '=' (kNoEquals: none, a free value of !raw).
    std::uint32_t equals = 0;
    static constexpr std::uint32_t kNoEquals = 0xFFFFFFFFu;
};

// Keeps what the parser reports, in order.
class LayoutRecorder final : public ParseListener {
public:
    void elementOpened(TextSpan start, TextSpan name, const ChunkDef& def) override;
    void parameter(TextSpan name, TextSpan equals, TextSpan value, const ValueClass* valueClass) override;
    void valueMark(TextSpan mark) override;
    void headEnded(TextSpan end, bool selfClosing) override;
    void closingTag(TextSpan tag, TextSpan name) override;
    void elementClosed(TextSpan element, const ChunkDef& def) override;
    void comment(TextSpan range, std::string_view text) override;

    std::vector<LayoutEvent> events;
};

// Lines [first, last] of a text, counted from 1.
struct LineRange {
    std::uint32_t first = 1;
    std::uint32_t last = 0xFFFFFFFFu;
};

struct LayoutOptions {
    // Heads wider than this many columns break, one parameter a line.
    std::uint32_t width = 100;
    // Only the elements touching these lines are laid out; none: all.
    std::vector<LineRange> lines;
};

// Lays out `text` from `events`, which the parser reported for it (a text
// that compiled), into `out`. False when the events do not describe a
// whole text.
bool layoutText(std::string_view text, const std::vector<LayoutEvent>& events, const LayoutOptions& options,
                std::string& out);

// Whether a comment's text (between "!--" and '>') is the marker that
// turns formatting off (`on` false) or back on.
bool isFormatSwitch(std::string_view commentText, bool on);

}  // namespace vst
