// The formatter's layout (see Layout.h): one element per line, children
// indented by depth, heads normalised and broken when too wide, comments kept
// byte for byte where they stand, and regions that formatting is switched
// off for copied verbatim.
#include "format/Layout.h"

#include <algorithm>
#include <cstring>

#include "text/LayoutRules.h"
#include "vocabulary/ChunkDef.h"

namespace vst {

namespace {

using layout::advance;
using layout::columnsOf;
using layout::isBlank;
using layout::kMaxIndentDepth;
using layout::trimmed;

// A tab in the indentation counts this many columns.
constexpr std::uint32_t kTabColumns = 8;
const char kTwoBlanks[] = "  ";

const char* majorityLineEnd(std::string_view text) { return layout::crLfIsMajority(text) ? "\r\n" : "\n"; }

}  // namespace

LayoutWriter::LayoutWriter(std::string_view text, const LayoutOptions& options, std::string& out)
    : text_(text), options_(options), out_(out), lineEnd_(majorityLineEnd(text)),
      lineEndSize_(std::strlen(lineEnd_)) {
    out_.clear();
    // Untouched capacity costs no memory: enough that the text is not
    // copied as it grows (broken heads and indentation make it longer).
    out_.reserve(2 * text.size() + 4096);
    static const char kBom[] = "\xEF\xBB\xBF";
    if (text_.size() >= 3 && text_.compare(0, 3, kBom) == 0) {
        out_ += kBom;
        done_ = 3;
    }
    lastEnd_ = done_;
}

// The line of `offset`, counted on from the offset asked last: the layout
// asks in the order of the text, stepping back at most over one head.
std::uint32_t LayoutWriter::lineOf(std::uint32_t offset) {
    for (; lineAt_ > offset; --lineAt_) line_ -= text_[lineAt_ - 1] == '\n';
    const char* p = text_.data() + lineAt_;
    const char* end = text_.data() + offset;
    while ((p = static_cast<const char*>(std::memchr(p, '\n', static_cast<std::size_t>(end - p))))) {
        ++line_;
        ++p;
    }
    lineAt_ = offset;
    return line_;
}

// Whether [begin, end) touches one of the chosen lines.
bool LayoutWriter::selected(std::uint32_t begin, std::uint32_t end) {
    if (options_.lines.empty()) return true;
    const std::uint32_t first = lineOf(begin);
    const std::uint32_t last = lineOf(end > begin ? end - 1 : begin);
    for (const LineRange& range : options_.lines)
        if (range.first <= last && first <= range.last) return true;
    return false;
}

// The text's own unit: every line that begins an item inside a chunk is
// indented by its depth times one unit (a run of tabs, or of one to eight
// blanks).
void LayoutWriter::observeIndentation(std::uint32_t begin, std::uint32_t depth) {
    const std::uint32_t level = std::min(depth, kMaxIndentDepth);
    if (level == 0 || inconsistent_ || !options_.unit.empty()) return;
    std::uint32_t p = begin;
    while (p > done_ && (text_[p - 1] == ' ' || text_[p - 1] == '\t')) --p;
    if (p == 0 || text_[p - 1] != '\n') return;  // not the first on its line
    const std::string_view indentation = slice(p, begin);
    const std::size_t size = indentation.size();
    // The common case: the unit found, repeated `level` times.
    if (foundKnown_ && size == level * found_.size() &&
        indentation.find_first_not_of(found_[0]) == std::string_view::npos)
        return;
    const std::string_view own = indentation.substr(0, size / level);
    if (size == 0 || size % level != 0 || own.size() > 8 ||
        indentation.find_first_not_of(own[0]) != std::string_view::npos) {
        inconsistent_ = true;
    } else if (!foundKnown_) {
        found_.assign(own);
        foundKnown_ = true;
    } else if (found_ != own) {
        inconsistent_ = true;
    }
}

// The bytes of a unit, at most: for the test that a head fits.
std::size_t LayoutWriter::currentUnitBytes() const {
    if (!options_.unit.empty()) return options_.unit.size();
    return foundKnown_ && !inconsistent_ ? found_.size() : 2;
}

const std::string& LayoutWriter::currentUnit() {
    static const std::string twoBlanks(kTwoBlanks);
    if (!options_.unit.empty()) return options_.unit;
    if (foundKnown_ && !inconsistent_) {
        usedFound_ = true;
        return found_;
    }
    usedDefault_ = true;
    return twoBlanks;
}

void LayoutWriter::indent(std::uint32_t depth) {
    const std::uint32_t level = std::min(depth, kMaxIndentDepth);
    if (level == 0) return;
    const std::string& unit = currentUnit();
    for (std::uint32_t i = 0; i < level; ++i) out_ += unit;
}

// What stands between the text laid out so far and an item at `begin`:
// nothing before the first, one blank before a comment that stood on the
// line of what precedes it, else a line end (two where the text had a
// blank line) and the indentation of the current depth.
void LayoutWriter::separate(std::uint32_t begin, bool trailing) {
    if (!started_) {
        started_ = true;
        return;
    }
    int lineEnds = 0;
    for (std::uint32_t i = done_; i < begin && lineEnds < 2; ++i) lineEnds += text_[i] == '\n';
    if (trailing && lineEnds == 0) {
        out_ += ' ';
        return;
    }
    out_.append(lineEnd_, lineEndSize_);
    if (lineEnds >= 2) out_.append(lineEnd_, lineEndSize_);
    indent(depth_);
}

// The text from where the layout stands through `end`, as it is.
void LayoutWriter::copyThrough(std::uint32_t end) {
    if (end > done_) out_.append(text_.data() + done_, end - done_);
    done_ = std::max(done_, end);
    started_ = true;
}

// '<' name {' ' param} end, on one line when it fits the width, else one
// parameter a line, aligned under the first. `collapseEnd`: the end of the
// closing tag that this head, written "/>", stands for (0: none).
void LayoutWriter::emitHead(std::uint32_t end, std::string_view endText, bool opens, std::uint32_t collapseEnd) {
    const std::uint32_t begin = headBegin_;
    lastEnd_ = collapseEnd ? collapseEnd : end;
    if (verbatim_) {
        lastSelected_ = true;
    } else {
        observeIndentation(begin, depth_);
        const bool chosen = selected(begin, end);
        lastSelected_ = chosen;
        if (!chosen) {
            copyThrough(end);
        } else {
            separate(begin, false);
            const std::string_view name = slice(headName_.begin, headName_.end);
            const std::uint32_t level = std::min(depth_, kMaxIndentDepth);
            bool breaks = false;
            // Columns never exceed bytes: a head whose bytes fit needs no
            // count. Each piece begins with its blank.
            const std::size_t bytes =
                level * currentUnitBytes() * kTabColumns + 1 + name.size() + pieces_.size() + endText.size();
            if (pieceEnds_.size() >= 2 && bytes > options_.width) {
                const std::uint32_t unitColumns =
                    level == 0 ? 0
                               : static_cast<std::uint32_t>(currentUnit().size()) *
                                     (currentUnit()[0] == '\t' ? kTabColumns : 1);
                std::uint32_t widest = 0;
                std::uint32_t column = advance(level * unitColumns + 1, widest, name);
                column = advance(column, widest, pieces_);
                advance(column, widest, endText);
                breaks = widest > options_.width;
            }
            out_ += '<';
            out_ += name;
            if (!breaks) {
                out_ += pieces_;
            } else {
                const std::uint32_t align = 1 + columnsOf(name) + 1;
                std::uint32_t from = 0;
                for (std::size_t k = 0; k < pieceEnds_.size(); ++k) {
                    if (k > 0) {
                        out_.append(lineEnd_, lineEndSize_);
                        indent(depth_);
                        out_.append(align - 1, ' ');
                    }
                    out_.append(pieces_, from, pieceEnds_[k] - from);
                    from = pieceEnds_[k];
                }
            }
            out_ += endText;
            done_ = collapseEnd ? collapseEnd : end;
        }
    }
    if (opens) {
        openNames_.push_back(headName_);
        ++depth_;
    }
}

void LayoutWriter::emitClose(TextSpan tag) {
    TextSpan name{0, 0};
    if (!openNames_.empty()) {
        name = openNames_.back();
        openNames_.pop_back();
        --depth_;
    }
    lastEnd_ = tag.end;
    if (verbatim_) return;
    observeIndentation(tag.begin, depth_);
    lastSelected_ = selected(tag.begin, tag.end);
    if (!lastSelected_) {
        copyThrough(tag.end);
        return;
    }
    separate(tag.begin, false);
    out_ += "</";
    out_ += slice(name.begin, name.end);
    out_ += '>';
    done_ = tag.end;
}

// A head ended by '>' that something other than its closing tag follows:
// it has children.
void LayoutWriter::flushPending() {
    if (!pending_) return;
    pending_ = false;
    emitHead(pendingEnd_, ">", true, 0);
}

void LayoutWriter::elementOpened(TextSpan start, TextSpan name, const ChunkDef& def) {
    flushPending();
    headBegin_ = start.begin;
    headName_ = name;
    inDirective_ = !def.name.empty() && def.name[0] == '!';
    contentEnd_ = start.end;
    pieces_.clear();
    pieceEnds_.clear();
    marks_.clear();
}

void LayoutWriter::valueMark(TextSpan mark) { marks_.push_back(mark.begin); }

// name '=' value, '=' value or a free value; the blanks of composite
// values normalised, "{1, 2}", from the marks of their braces and commas.
void LayoutWriter::parameter(TextSpan name, TextSpan equals, TextSpan value, const ValueClass*) {
    pieces_ += ' ';
    // Written as it is laid out already: "Name=Value", "=Value", a free value.
    const std::uint32_t from = !name.empty() ? name.begin : !equals.empty() ? equals.begin : value.begin;
    if (marks_.empty() && (name.empty() || name.end == equals.begin) && (equals.empty() || equals.end == value.begin)) {
        pieces_ += slice(from, value.end);
        pieceEnds_.push_back(static_cast<std::uint32_t>(pieces_.size()));
        contentEnd_ = std::max(contentEnd_, value.end);
        return;
    }
    if (!name.empty()) {
        pieces_ += slice(name.begin, name.end);
        pieces_ += '=';
    } else if (!equals.empty()) {
        pieces_ += '=';
    }
    layout::appendMarkedValue(pieces_, text_, value.begin, value.end, marks_);
    marks_.clear();
    pieceEnds_.push_back(static_cast<std::uint32_t>(pieces_.size()));
    contentEnd_ = std::max(contentEnd_, value.end);
}

void LayoutWriter::headEnded(TextSpan end, bool selfClosing) {
    if (selfClosing) {
        emitHead(end.end, "/>", false, 0);
        return;
    }
    pending_ = true;
    pendingEnd_ = end.end;
}

void LayoutWriter::closingTag(TextSpan tag, TextSpan) {
    if (pending_) {
        // Nothing between the head and its closing tag: "/>", where both
        // are laid out.
        pending_ = false;
        if (!verbatim_ && selected(headBegin_, pendingEnd_) && selected(tag.begin, tag.end)) {
            emitHead(pendingEnd_, "/>", false, tag.end);
            return;
        }
        emitHead(pendingEnd_, ">", true, 0);
    }
    emitClose(tag);
}

void LayoutWriter::elementClosed(TextSpan element, const ChunkDef&) {
    if (!inDirective_) return;
    inDirective_ = false;
    // A directive's own end, its blanks dropped.
    std::string end;
    for (char c : slice(contentEnd_, element.end))
        if (!isBlank(c)) end += c;
    emitHead(element.end, end, false, 0);
}

void LayoutWriter::comment(TextSpan range, std::string_view body) {
    flushPending();
    lastEnd_ = range.end;
    if (verbatim_) {
        if (isFormatSwitch(body, true)) {
            copyThrough(range.end);
            verbatim_ = false;
        }
        return;
    }
    observeIndentation(range.begin, depth_);
    lastSelected_ = selected(range.begin, range.end);
    if (!lastSelected_) {
        copyThrough(range.end);
    } else {
        separate(range.begin, true);
        out_ += slice(range.begin, range.end);
        done_ = range.end;
    }
    if (isFormatSwitch(body, false)) {
        verbatim_ = true;
        verbatimFrom_ = range.end;
    }
}

bool LayoutWriter::finish() {
    flushPending();
    if (verbatim_) {
        copyThrough(lastEnd_);
        lastSelected_ = true;
    }
    if (!started_) {
        // Nothing but blanks: nothing, or the text as it is outside the
        // chosen lines.
        if (!options_.lines.empty()) out_.assign(text_.data(), text_.size());
    } else if (lastSelected_) {
        out_.append(lineEnd_, lineEndSize_);
    } else {
        copyThrough(static_cast<std::uint32_t>(text_.size()));
    }
    if (!options_.unit.empty()) {
        finalUnit_ = options_.unit;
        return true;
    }
    const bool own = foundKnown_ && !inconsistent_;
    finalUnit_ = own ? found_ : kTwoBlanks;
    return own ? !usedDefault_ : !(usedFound_ && found_ != kTwoBlanks);
}

bool isFormatSwitch(std::string_view commentText, bool on) {
    std::string_view s = trimmed(commentText);
    if (s.size() >= 2 && s.substr(s.size() - 2) == "--") s = trimmed(s.substr(0, s.size() - 2));
    return s == (on ? "vst-format on" : "vst-format off");
}

}  // namespace vst
