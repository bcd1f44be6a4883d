// A growable NUL-terminated text buffer in which formatted values are built.
#pragma once

#include <cstddef>
#include <cstdint>

namespace vst {

class TextBuffer {
public:
    TextBuffer();
    ~TextBuffer();
    TextBuffer(const TextBuffer&) = delete;
    TextBuffer& operator=(const TextBuffer&) = delete;

    // Reallocates to hold exactly n characters, cutting the text if longer.
    void resize(std::int32_t n);
    TextBuffer& assign(const char* s);
    TextBuffer& append(const char* s);
    // Takes note of a text that a caller wrote into `text` directly.
    void textWritten();

    std::int32_t capacity;  // characters, not counting the NUL
    char* text;             // capacity + 1 bytes, owned

private:
    // The length of `text`, kept so that appending does not measure the
    // whole text each time (building a long text stays linear).
    std::size_t length_ = 0;
};

}  // namespace vst
