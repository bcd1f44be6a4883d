// Test helpers for value classes: parse a text with a class into a fresh
// write stream and return the bytes written, and format bytes back to text.
#pragma once

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "objects/TBWriteStream.h"
#include "classes/ValueClass.h"
#include "text/SourceCursor.h"
#include "platform/Platform.h"

namespace vst::test {

using Bytes = std::vector<std::uint8_t>;

struct ParseOutcome {
    bool ok = false;
    Bytes bytes;           // what the class wrote into the root chunk
    std::size_t consumed = 0;  // characters the cursor advanced
    char stoppedOn = 0;        // the character the cursor stands on afterwards
};

// `reporter`, if given, hears what the class tells about the value;
// `classes`, if given, are those that a raw value can name.
inline ParseOutcome parseWith(ValueClass& valueClass, const std::string& text,
                              ValueReporter* reporter = nullptr, const ClassRegistry* classes = nullptr) {
    auto* stream = new TBWriteStream();
    stream->AddRef();
    stream->setFlags(0);
    stream->start(0xFFFF);
    SourceCursor cursor(text.c_str());
    cursor.reporter = reporter;
    cursor.classes = classes;
    ParseOutcome outcome;
    outcome.ok = valueClass.parse(cursor, *stream) != 0;
    outcome.consumed = static_cast<std::size_t>(cursor.pos - text.c_str());
    outcome.stoppedOn = *cursor.pos;
    std::uint32_t length = 0;
    std::uint8_t* block = stream->finish(&length);
    if (block) {
        outcome.bytes.assign(block + 6, block + length);
        platform::fixedFree(block);
    }
    stream->Release();
    return outcome;
}

struct FormatOutcome {
    bool ok = false;
    std::string text;
    std::size_t advanced = 0;  // bytes the read position moved
};

inline FormatOutcome formatWith(ValueClass& valueClass, const Bytes& bytes) {
    // Padding behind the value keeps a faulty over-read inside the buffer.
    Bytes padded(bytes);
    padded.resize(bytes.size() + 16, 0);
    const std::uint8_t* pos = padded.data();
    const char* text = nullptr;
    FormatOutcome outcome;
    outcome.ok = valueClass.format(pos, text) != 0;
    outcome.advanced = static_cast<std::size_t>(pos - padded.data());
    if (outcome.ok && text) outcome.text = text;
    return outcome;
}

// Bytes written as blank-separated hexadecimal pairs, e.g. "01 31 0c".
inline Bytes hexBytes(const std::string& text) {
    Bytes bytes;
    std::istringstream in(text);
    unsigned value;
    while (in >> std::hex >> value) bytes.push_back(static_cast<std::uint8_t>(value));
    return bytes;
}

// One parse of a table: the text, whether it parses, and on success the
// bytes written and the character the cursor stops on.
struct ValueCase {
    const char* text;
    bool ok;
    Bytes bytes = {};
    char stop = 0;
};

inline void checkValueCase(ValueClass& cls, const ValueCase& c) {
    SCOPED_TRACE(::testing::Message() << '"' << c.text << '"');
    const ParseOutcome outcome = parseWith(cls, c.text);
    if (!c.ok) {
        EXPECT_FALSE(outcome.ok);
        return;
    }
    ASSERT_TRUE(outcome.ok);
    EXPECT_EQ(outcome.bytes, c.bytes);
    EXPECT_EQ(outcome.stoppedOn, c.stop);
}

}  // namespace vst::test
