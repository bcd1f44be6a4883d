// The formatter's layout (see Layout.h): one element per line, children
// indented by depth, heads normalised and broken when too wide, comments kept
// byte for byte where they stand, and regions that formatting is switched
// off for copied verbatim.
#include "format/Layout.h"

#include <algorithm>
#include <cstring>

#include "compiler/ChunkDef.h"

namespace vst {

namespace {

using Kind = LayoutEvent::Kind;

// Indentation stops growing at this depth, so that deep nesting costs
// linear text (as the decompiler indents).
constexpr std::uint32_t kMaxIndentDepth = 32;
// A tab in the indentation counts this many columns.
constexpr std::uint32_t kTabColumns = 8;

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// The columns a text takes from `column` on: one per character (UTF-8
// continuation bytes take none); a line end starts again at 0. `widest`
// keeps the widest line.
std::uint32_t advance(std::uint32_t column, std::uint32_t& widest, std::string_view s) {
    for (char c : s) {
        if (c == '\n')
            column = 0;
        else if ((static_cast<unsigned char>(c) & 0xC0) != 0x80)
            ++column;
        widest = std::max(widest, column);
    }
    return column;
}

std::uint32_t columnsOf(std::string_view s) {
    std::uint32_t widest = 0;
    return advance(0, widest, s);
}

// One line of the layout: a head (a chunk's or a directive's), a closing
// tag or a comment, and the events it spans.
struct Item {
    enum class Type { Head, Close, Comment } type = Type::Comment;
    std::size_t first = 0;  // its first event
    std::size_t last = 0;   // its last event
    std::uint32_t begin = 0;
    std::uint32_t end = 0;
    bool opens = false;  // a chunk head that children follow
};

class Layout {
public:
    Layout(std::string_view text, const std::vector<LayoutEvent>& events, const LayoutOptions& options)
        : text_(text), events_(events), options_(options) {}

    bool run(std::string& out);

private:
    bool itemAt(std::size_t i, Item& item) const;
    std::string_view slice(std::uint32_t begin, std::uint32_t end) const {
        return text_.substr(begin, end - begin);
    }
    std::uint32_t lineOf(std::uint32_t offset) const;
    bool selected(const Item& item) const;
    void chooseLineEnd();
    void chooseIndentation();
    void indent(std::uint32_t depth);
    void separate(const Item& item, bool trailing);
    void copyThrough(std::uint32_t end);
    void renderHead(const Item& item, bool collapse);
    void appendValue(const LayoutEvent& param, std::size_t firstMark);

    std::string_view text_;
    const std::vector<LayoutEvent>& events_;
    const LayoutOptions& options_;
    std::string* out_ = nullptr;

    std::string lineEnd_ = "\n";
    std::string unit_ = "  ";
    std::uint32_t unitColumns_ = 2;
    std::vector<std::uint32_t> lineStarts_;  // only when lines are chosen

    std::uint32_t done_ = 0;  // the text up to here is laid out
    std::uint32_t depth_ = 0;
    std::vector<TextSpan> openNames_;  // the names of the open chunks
    bool started_ = false;             // something stands in the output
    bool verbatim_ = false;            // formatting is off
    std::uint32_t verbatimFrom_ = 0;

    // The parameters of the head being laid out, one after another.
    std::string pieces_;
    std::vector<std::uint32_t> pieceEnds_;
};

bool Layout::itemAt(std::size_t i, Item& item) const {
    const std::size_t n = events_.size();
    const LayoutEvent& e = events_[i];
    item = Item();
    item.first = i;
    item.begin = e.begin;
    switch (e.kind) {
    case Kind::Comment:
        item.type = Item::Type::Comment;
        item.last = i;
        item.end = e.end;
        return true;
    case Kind::CloseTag:
        item.type = Item::Type::Close;
        item.last = i + 1 < n && events_[i + 1].kind == Kind::Closed ? i + 1 : i;
        item.end = e.end;
        return true;
    case Kind::Open: {
        item.type = Item::Type::Head;
        std::size_t j = i + 1;
        while (j < n && (events_[j].kind == Kind::Param || events_[j].kind == Kind::Mark)) ++j;
        if (j >= n) return false;
        if (e.directive) {
            if (events_[j].kind != Kind::Closed) return false;
            item.last = j;
            item.end = events_[j].end;
            return true;
        }
        if (events_[j].kind != Kind::HeadEnd) return false;
        item.end = events_[j].end;
        if (events_[j].selfClosing) {
            if (j + 1 >= n || events_[j + 1].kind != Kind::Closed) return false;
            item.last = j + 1;
        } else {
            item.last = j;
            item.opens = true;
        }
        return true;
    }
    default:
        return false;
    }
}

std::uint32_t Layout::lineOf(std::uint32_t offset) const {
    return static_cast<std::uint32_t>(std::upper_bound(lineStarts_.begin(), lineStarts_.end(), offset) -
                                      lineStarts_.begin());
}

// Whether the item touches one of the chosen lines.
bool Layout::selected(const Item& item) const {
    if (options_.lines.empty()) return true;
    const std::uint32_t first = lineOf(item.begin);
    const std::uint32_t last = lineOf(item.end > item.begin ? item.end - 1 : item.begin);
    for (const LineRange& range : options_.lines)
        if (range.first <= last && first <= range.last) return true;
    return false;
}

// CR LF when more lines end with it than with LF alone.
void Layout::chooseLineEnd() {
    std::size_t lf = 0, crlf = 0;
    for (const char* p = text_.data(), *end = p + text_.size();
         (p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p)))) != nullptr; ++p) {
        if (p > text_.data() && p[-1] == '\r')
            ++crlf;
        else
            ++lf;
    }
    lineEnd_ = crlf > lf ? "\r\n" : "\n";
}

// The file's own indentation unit when every line that begins an item
// inside a chunk is indented by its depth times one unit (a run of tabs,
// or of one to eight blanks); two blanks otherwise.
void Layout::chooseIndentation() {
    std::string unit;
    bool consistent = true;
    std::uint32_t depth = 0;
    std::uint32_t previousEnd = 0;
    bool verbatim = false;
    Item item;
    for (std::size_t i = 0; i < events_.size() && consistent; i = item.last + 1) {
        if (!itemAt(i, item)) return;
        if (item.type == Item::Type::Close && depth > 0) --depth;
        const std::string_view gap = slice(previousEnd, item.begin);
        previousEnd = item.end;
        const std::size_t lineEnd = gap.rfind('\n');
        const std::uint32_t level = std::min(depth, kMaxIndentDepth);
        if (!verbatim && lineEnd != std::string_view::npos && level > 0) {
            const std::string_view indentation = gap.substr(lineEnd + 1);
            const std::size_t size = indentation.size();
            const std::string_view own = indentation.substr(0, size / level);
            if (size == 0 || size % level != 0 || own.size() > 8 ||
                own.find_first_not_of(own[0]) != std::string_view::npos || (own[0] != ' ' && own[0] != '\t') ||
                indentation.find_first_not_of(own[0]) != std::string_view::npos)
                consistent = false;
            else if (unit.empty())
                unit.assign(own);
            else if (unit != own)
                consistent = false;
        }
        if (item.type == Item::Type::Comment) {
            const LayoutEvent& e = events_[item.first];
            const std::string_view body = slice(e.nameBegin, e.nameEnd);
            if (!verbatim && isFormatSwitch(body, false))
                verbatim = true;
            else if (verbatim && isFormatSwitch(body, true))
                verbatim = false;
        }
        if (item.opens) ++depth;
    }
    if (!consistent || unit.empty()) return;
    unit_ = unit;
    unitColumns_ = static_cast<std::uint32_t>(unit[0] == '\t' ? unit.size() * kTabColumns : unit.size());
}

void Layout::indent(std::uint32_t depth) {
    for (std::uint32_t level = std::min(depth, kMaxIndentDepth); level > 0; --level) *out_ += unit_;
}

// What stands between the text laid out so far and `item`: nothing before
// the first, one blank before a comment that stood on the line of what
// precedes it, else a line end (two where the text had a blank line) and
// the indentation of the current depth.
void Layout::separate(const Item& item, bool trailing) {
    if (!started_) {
        started_ = true;
        return;
    }
    const std::string_view gap = slice(done_, item.begin);
    const auto lineEnds = std::count(gap.begin(), gap.end(), '\n');
    if (trailing && lineEnds == 0) {
        *out_ += ' ';
        return;
    }
    *out_ += lineEnd_;
    if (lineEnds >= 2) *out_ += lineEnd_;
    indent(depth_);
}

// The text from where the layout stands through `end`, as it is.
void Layout::copyThrough(std::uint32_t end) {
    out_->append(text_.data() + done_, end - done_);
    done_ = end;
    started_ = true;
}

// The value of `param`, its composite values' blanks normalised: "{1, 2}".
// The marks of its braces and commas are the events from `firstMark` up to
// the parameter.
void Layout::appendValue(const LayoutEvent& param, std::size_t firstMark) {
    std::uint32_t at = param.begin;
    for (std::size_t m = firstMark; events_[m].kind == Kind::Mark; ++m) {
        const std::uint32_t mark = events_[m].begin;
        if (mark < at || mark >= param.end) continue;
        pieces_ += trimmed(slice(at, mark));
        const char c = text_[mark];
        pieces_ += c;
        if (c == ',') pieces_ += ' ';
        at = mark + 1;
    }
    if (at == param.begin)
        pieces_ += slice(param.begin, param.end);
    else
        pieces_ += trimmed(slice(at, param.end));
}

// '<' name {' ' param} end, on one line when it fits the width, else one
// parameter a line, aligned under the first.
void Layout::renderHead(const Item& item, bool collapse) {
    const LayoutEvent& open = events_[item.first];
    pieces_.clear();
    pieceEnds_.clear();
    std::uint32_t contentEnd = open.end;
    std::size_t firstMark = item.first + 1;
    for (std::size_t i = item.first + 1; i <= item.last; ++i) {
        const LayoutEvent& e = events_[i];
        if (e.kind != Kind::Param) continue;
        if (e.nameBegin != e.nameEnd) {
            pieces_ += slice(e.nameBegin, e.nameEnd);
            pieces_ += '=';
        } else if (e.equals != LayoutEvent::kNoEquals) {
            pieces_ += '=';
        }
        appendValue(e, firstMark);
        pieceEnds_.push_back(static_cast<std::uint32_t>(pieces_.size()));
        firstMark = i + 1;
        contentEnd = std::max(contentEnd, e.end);
    }
    // The end of the head: "/>" or '>' for a chunk; a directive's own end,
    // its blanks dropped.
    std::string end;
    if (open.directive) {
        for (char c : slice(contentEnd, item.end))
            if (!isBlank(c)) end += c;
    } else {
        end = events_[item.last].kind == Kind::HeadEnd && !events_[item.last].selfClosing && !collapse ? ">" : "/>";
    }

    const std::string_view name = slice(open.nameBegin, open.nameEnd);
    const std::uint32_t indentColumns = std::min(depth_, kMaxIndentDepth) * unitColumns_;
    std::uint32_t widest = indentColumns;
    std::uint32_t column = advance(indentColumns + 1, widest, name);
    std::uint32_t from = 0;
    for (std::uint32_t pieceEnd : pieceEnds_) {
        column = advance(column + 1, widest, std::string_view(pieces_).substr(from, pieceEnd - from));
        from = pieceEnd;
    }
    advance(column, widest, end);
    const bool breaks = pieceEnds_.size() >= 2 && widest > options_.width;

    *out_ += '<';
    *out_ += name;
    const std::uint32_t align = 1 + columnsOf(name) + 1;
    from = 0;
    for (std::size_t k = 0; k < pieceEnds_.size(); ++k) {
        if (breaks && k > 0) {
            *out_ += lineEnd_;
            indent(depth_);
            out_->append(align, ' ');
        } else {
            *out_ += ' ';
        }
        out_->append(pieces_, from, pieceEnds_[k] - from);
        from = pieceEnds_[k];
    }
    *out_ += end;
}

bool Layout::run(std::string& out) {
    out_ = &out;
    out.clear();
    out.reserve(text_.size() + text_.size() / 8 + 16);
    static const char kBom[] = "\xEF\xBB\xBF";
    if (text_.size() >= 3 && text_.compare(0, 3, kBom) == 0) {
        out += kBom;
        done_ = 3;
    }
    if (!options_.lines.empty()) {
        lineStarts_.push_back(0);
        for (std::uint32_t i = 0; i < text_.size(); ++i)
            if (text_[i] == '\n') lineStarts_.push_back(i + 1);
    }
    chooseLineEnd();
    chooseIndentation();

    bool lastSelected = true;
    std::uint32_t lastEnd = done_;
    Item item;
    for (std::size_t i = 0; i < events_.size();) {
        if (!itemAt(i, item)) return false;
        lastEnd = item.end;
        const bool chosen = !verbatim_ && selected(item);
        lastSelected = chosen || verbatim_;
        switch (item.type) {
        case Item::Type::Head: {
            Item close;
            const bool collapse = item.opens && chosen && item.last + 1 < events_.size() &&
                                  itemAt(item.last + 1, close) && close.type == Item::Type::Close && selected(close);
            if (verbatim_) {
            } else if (!chosen) {
                copyThrough(item.end);
            } else {
                separate(item, false);
                renderHead(item, collapse);
                done_ = item.end;
            }
            if (collapse) {
                done_ = close.end;
                lastEnd = close.end;
                i = close.last + 1;
                continue;
            }
            if (item.opens) {
                const LayoutEvent& open = events_[item.first];
                openNames_.push_back(TextSpan{open.nameBegin, open.nameEnd});
                ++depth_;
            }
            break;
        }
        case Item::Type::Close: {
            TextSpan name{0, 0};
            if (!openNames_.empty()) {
                name = openNames_.back();
                openNames_.pop_back();
                --depth_;
            }
            if (verbatim_) {
            } else if (!chosen) {
                copyThrough(item.end);
            } else {
                separate(item, false);
                *out_ += "</";
                *out_ += slice(name.begin, name.end);
                *out_ += '>';
                done_ = item.end;
            }
            break;
        }
        case Item::Type::Comment: {
            const LayoutEvent& e = events_[item.first];
            const std::string_view body = slice(e.nameBegin, e.nameEnd);
            if (verbatim_) {
                if (isFormatSwitch(body, true)) {
                    copyThrough(item.end);
                    verbatim_ = false;
                }
                break;
            }
            if (!chosen) {
                copyThrough(item.end);
            } else {
                separate(item, true);
                *out_ += slice(item.begin, item.end);
                done_ = item.end;
            }
            if (isFormatSwitch(body, false)) verbatim_ = true;
            break;
        }
        }
        i = item.last + 1;
    }
    if (verbatim_) copyThrough(lastEnd);
    if (!started_) {
        // Nothing but blanks: nothing, or the text as it is outside the
        // chosen lines.
        if (!options_.lines.empty()) out.assign(text_.data(), text_.size());
        return true;
    }
    if (lastSelected)
        *out_ += lineEnd_;
    else
        copyThrough(static_cast<std::uint32_t>(text_.size()));
    return true;
}

}  // namespace

void LayoutRecorder::elementOpened(TextSpan start, TextSpan name, const ChunkDef& def) {
    LayoutEvent e;
    e.kind = Kind::Open;
    e.directive = !def.name.empty() && def.name[0] == '!';
    e.begin = start.begin;
    e.end = start.end;
    e.nameBegin = name.begin;
    e.nameEnd = name.end;
    events.push_back(e);
}

void LayoutRecorder::parameter(TextSpan name, TextSpan equals, TextSpan value, const ValueClass*) {
    LayoutEvent e;
    e.kind = Kind::Param;
    e.begin = value.begin;
    e.end = value.end;
    e.nameBegin = name.begin;
    e.nameEnd = name.end;
    e.equals = equals.empty() ? LayoutEvent::kNoEquals : equals.begin;
    events.push_back(e);
}

void LayoutRecorder::valueMark(TextSpan mark) {
    LayoutEvent e;
    e.kind = Kind::Mark;
    e.begin = mark.begin;
    e.end = mark.end;
    events.push_back(e);
}

void LayoutRecorder::headEnded(TextSpan end, bool selfClosing) {
    LayoutEvent e;
    e.kind = Kind::HeadEnd;
    e.selfClosing = selfClosing;
    e.begin = end.begin;
    e.end = end.end;
    events.push_back(e);
}

void LayoutRecorder::closingTag(TextSpan tag, TextSpan) {
    LayoutEvent e;
    e.kind = Kind::CloseTag;
    e.begin = tag.begin;
    e.end = tag.end;
    events.push_back(e);
}

void LayoutRecorder::elementClosed(TextSpan element, const ChunkDef&) {
    LayoutEvent e;
    e.kind = Kind::Closed;
    e.begin = element.begin;
    e.end = element.end;
    events.push_back(e);
}

void LayoutRecorder::comment(TextSpan range, std::string_view text) {
    // The comment's text ends at its '>'.
    LayoutEvent e;
    e.kind = Kind::Comment;
    e.begin = range.begin;
    e.end = range.end;
    e.nameEnd = range.end - 1;
    e.nameBegin = e.nameEnd - static_cast<std::uint32_t>(text.size());
    events.push_back(e);
}

bool isFormatSwitch(std::string_view commentText, bool on) {
    std::string_view s = trimmed(commentText);
    if (s.size() >= 2 && s.substr(s.size() - 2) == "--") s = trimmed(s.substr(0, s.size() - 2));
    return s == (on ? "vst-format on" : "vst-format off");
}

bool layoutText(std::string_view text, const std::vector<LayoutEvent>& events, const LayoutOptions& options,
                std::string& out) {
    Layout layout(text, events, options);
    return layout.run(out);
}

}  // namespace vst
