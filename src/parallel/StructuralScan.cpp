// The structural pass that finds where a text may be cut for several threads,
// one element at a time, and its count of line ends: see StructuralScan.h.
#include "parallel/StructuralScan.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "text/NameCompare.h"
#include "text/SourceCursor.h"
#include "text/TextSkip.h"

namespace vst {
namespace parallel {

std::size_t countLineEnds(const char* from, const char* to, bool* nul) {
    std::size_t count = 0;
    bool zero = false;
    const char* p = from;
#if defined(__SSE2__)
    // Sixteen bytes at a time: each '\n' adds one to its lane (a compare
    // gives -1, subtracted), and the lanes are summed before they can wrap.
    const __m128i newline = _mm_set1_epi8('\n');
    __m128i zeros = _mm_setzero_si128();
    while (to - p >= 16) {
        __m128i lanes = _mm_setzero_si128();
        for (int i = 0; i < 255 && to - p >= 16; ++i, p += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
            lanes = _mm_sub_epi8(lanes, _mm_cmpeq_epi8(bytes, newline));
            zeros = _mm_or_si128(zeros, _mm_cmpeq_epi8(bytes, _mm_setzero_si128()));
        }
        const __m128i sums = _mm_sad_epu8(lanes, _mm_setzero_si128());
        count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
                 static_cast<std::size_t>(_mm_cvtsi128_si32(_mm_srli_si128(sums, 8)));
    }
    zero = _mm_movemask_epi8(zeros) != 0;
#else
    constexpr std::uint64_t kOnes = 0x0101010101010101ull;
    constexpr std::uint64_t kLow7 = 0x7F7F7F7F7F7F7F7Full;
    // The high bit of each byte of x that is not zero.
    auto nonZero = [](std::uint64_t x) { return (((x & kLow7) + kLow7) | x) & ~kLow7; };
    for (; to - p >= 8; p += 8) {
        std::uint64_t word;
        std::memcpy(&word, p, 8);
        // A zero byte for each '\n', and how many bytes are not zero.
        count += 8 - static_cast<std::size_t>(((nonZero(word ^ (kOnes * '\n')) >> 7) * kOnes) >> 56);
        zero = zero || nonZero(word) != ~kLow7;
    }
#endif
    for (; p < to; ++p) {
        count += *p == '\n';
        zero = zero || *p == '\0';
    }
    if (nul) *nul = zero;
    return count;
}

StructuralScan::StructuralScan(const char* text, const char* end, std::size_t rangeBytes)
    : text_(text), end_(end), rangeBytes_(std::max<std::size_t>(rangeBytes, 1)), pos_(text) {}

void StructuralScan::makePoint(SplitPoint& point, const char* at) {
    // Lines are counted only between cuts, in one quick pass each.
    const char* lineStart = lastLineStart_;
    for (const char* p = at; p > lastCut_; --p)
        if (p[-1] == '\n') {
            lineStart = p;
            break;
        }
    lastLine_ += static_cast<std::uint32_t>(countLineEnds(lastCut_, at));
    lastLineStart_ = lineStart;
    lastCut_ = at;
    point.at = at;
    point.open = open_;
    point.line = lastLine_;
    point.lineStart = lineStart;
    point.loadsBefore = loads_.size();
}

bool StructuralScan::next(SplitPoint& point) {
    if (finished_) return false;
    if (!started_) {
        started_ = true;
        lastCut_ = text_;
        lastLineStart_ = text_;
        makePoint(point, text_);
        return true;
    }
    while (certain_) {
        pos_ = skipBlanks(pos_);
        if (pos_ >= end_) break;
        if (static_cast<std::size_t>(pos_ - lastCut_) >= rangeBytes_ && depth_ <= kMaxCutDepth) {
            makePoint(point, pos_);
            return true;
        }
        if (readElement() == Element::Uncertain) certain_ = false;
    }
    finished_ = true;
    makePoint(point, end_);
    return true;
}

BlockSummary StructuralScan::scanBlock(const char* text, const char* end, const char* from,
                                       const char* limit, bool countLines) {
    StructuralScan scan(text, end, 1);
    scan.relative_ = true;
    scan.pos_ = from;
    BlockSummary summary;
    summary.from = from;
    for (;;) {
        scan.pos_ = skipBlanks(scan.pos_);
        if (scan.pos_ >= end || scan.pos_ >= limit) break;
        if (scan.readElement() == Element::Uncertain) {
            summary.certain = false;
            break;
        }
    }
    summary.reached = std::min(scan.pos_, end);
    summary.closedBefore = scan.closedBefore_;
    summary.depth = scan.depth_;
    summary.open = std::move(scan.open_);
    summary.loads = std::move(scan.loads_);
    if (summary.certain && countLines)
        summary.lineEnds = static_cast<std::uint32_t>(countLineEnds(from, summary.reached));
    return summary;
}

// element -> '<' ws ( closetag | comment | directive | chunk )
StructuralScan::Element StructuralScan::readElement() {
    const char* start = pos_;
    if (*start != '<') return Element::Uncertain;
    const char* p = skipBlanks(start + 1);
    if (*p == '/') {
        // closetag -> '/' name ws '>'
        p = skipBlanks(skipToken(p + 1));
        if (*p != '>') return Element::Uncertain;
        if (depth_ == 0) {
            if (!relative_) return Element::Uncertain;
            ++closedBefore_;
        } else {
            if (depth_ <= kMaxCutDepth) open_.pop_back();
            --depth_;
        }
        pos_ = p + 1;
        return Element::Closed;
    }
    if (p[0] == '!' && p[1] == '-' && p[2] == '-') {
        // comment -> '!--' {any but '>'} '>'
        const void* end = std::memchr(p, '>', static_cast<std::size_t>(end_ - p));
        if (!end) return Element::Uncertain;
        pos_ = static_cast<const char*>(end) + 1;
        return Element::Complete;
    }
    const char* name = p;
    pos_ = skipToken(p);
    const auto length = static_cast<std::uint32_t>(pos_ - name);
    if (length == 0) return Element::Uncertain;
    if (name[0] == '!') {
        // A directive ends at its '>' and has no children.
        if (sameName("!raw", 4, name, length)) {
            const Element head = readHead();
            return head == Element::Opened ? Element::Complete : head;
        }
        if (sameName("!loadsyntax", 11, name, length)) {
            if (readHead() != Element::Complete) return Element::Uncertain;
            loads_.push_back(start);
            return loads_.size() > kMaxLoads ? Element::Uncertain : Element::Load;
        }
        return Element::Complete;  // a '!' name that a module defines reads nothing
    }
    const Element head = readHead();
    if (head == Element::Opened) {
        if (depth_ < kMaxCutDepth) open_.push_back(OpenHead{name, length, pos_ - 1});
        ++depth_;
    }
    return head;
}

// head -> {ws ( [name ws] '=' value | value )} ws ( '>' | '/' ws '>' ), raw
// values among them (every head is read as !raw's may be).
StructuralScan::Element StructuralScan::readHead() {
    const char* p = pos_;
    switch (skipHead(p, true)) {
        case HeadEnd::Opened:
            pos_ = p;
            return Element::Opened;
        case HeadEnd::Complete:
            pos_ = p;
            return Element::Complete;
        case HeadEnd::Unsure:
            break;
    }
    return Element::Uncertain;
}

}  // namespace parallel
}  // namespace vst
