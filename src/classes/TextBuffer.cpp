#include "classes/TextBuffer.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <new>

namespace vst {

namespace {

constexpr std::int32_t kInitialCapacity = 63;

std::size_t lengthOf(const char* s) { return s ? std::strlen(s) : 0; }

// Capacities are 32-bit; a text that cannot be counted in one is treated like
// any other allocation that cannot be satisfied.
std::int32_t toCapacity(std::int64_t n) {
    if (n > INT32_MAX) throw std::bad_alloc();
    return static_cast<std::int32_t>(n);
}

}  // namespace

TextBuffer::TextBuffer() : capacity(kInitialCapacity), text(new char[kInitialCapacity + 1]) {
    text[0] = '\0';
}

TextBuffer::~TextBuffer() { delete[] text; }

// The new block is allocated before the old one is freed: if the allocation
// throws, the buffer keeps its old block and text unchanged.
void TextBuffer::resize(std::int32_t n) {
    if (n < 0) n = 0;
    if (n == capacity) return;
    char* block = new char[static_cast<std::size_t>(n) + 1];
    const std::size_t keep = std::min<std::size_t>(length_, static_cast<std::size_t>(n));
    std::memcpy(block, text, keep);
    block[keep] = '\0';
    delete[] text;
    text = block;
    capacity = n;
    length_ = keep;
}

TextBuffer& TextBuffer::assign(const char* s) {
    const std::size_t length = lengthOf(s);
    if (static_cast<std::int64_t>(capacity) < static_cast<std::int64_t>(length))
        resize(toCapacity(static_cast<std::int64_t>(length)));
    // memmove: s may be a piece of this buffer's own text.
    if (length) std::memmove(text, s, length);
    text[length] = '\0';
    length_ = length;
    return *this;
}

TextBuffer& TextBuffer::append(const char* s) {
    const std::size_t added = lengthOf(s);
    const std::size_t present = length_;
    const std::int64_t total = static_cast<std::int64_t>(present) + static_cast<std::int64_t>(added);
    if (total > capacity) {
        // Grow to the new total or to twice the present text, whichever is
        // larger, so that many short appends double the block. The text and s
        // go into the new block before the old one is freed, which also keeps
        // an s that points into this buffer valid while it is copied.
        const std::int64_t doubled = 2 * static_cast<std::int64_t>(present);
        const std::int32_t grown = toCapacity(total > doubled ? total : doubled);
        char* block = new char[static_cast<std::size_t>(grown) + 1];
        std::memcpy(block, text, present);
        std::memcpy(block + present, s, added);
        block[present + added] = '\0';
        delete[] text;
        text = block;
        capacity = grown;
        length_ = present + added;
        return *this;
    }
    if (added) std::memmove(text + present, s, added);
    text[present + added] = '\0';
    length_ = present + added;
    return *this;
}

void TextBuffer::textWritten() { length_ = std::strlen(text); }

}  // namespace vst
