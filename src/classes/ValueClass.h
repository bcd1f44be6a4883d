// The interface through which parameter values are parsed from Vestra text
// into bytes and formatted back into text, and through which a class tells
// how its values lie in bytes. Every class is also a node of the class
// registry's list.
#pragma once

#include <cstdint>

#include "chunks/ListNode.h"

namespace vst {

class ChunkParam;
class IWriteStream;
class NodeList;
class SourceCursor;
class ValueClass;

// How the values of a class lie in bytes, as the class describes itself:
// what a reader of chunk files needs to measure a value without formatting
// it, and to know whether formatting can be trusted to read back.
struct ValueLayout {
    enum class Kind : std::uint8_t {
        Unknown,      // the bytes do not tell how long a value is
        Fixed,        // `width` bytes: an integer or a real
        Enumeration,  // `width` bytes holding an enumerator's value
        String,       // characters up to and including a NUL
        LPData,       // a 4-byte little-endian count, then that many bytes
        Structure,    // the members from `firstMember` on, back to back
        Array,        // `count` values of `element` back to back (none when count <= 0)
        Alias,        // as `target`
        Raw,          // a value of a class named in the text; the bytes do not record which
    };
    // Whether every text that format gives parses back to the bytes it
    // came from, so that a reader may skip parsing it again.
    enum class ReadBack : std::uint8_t {
        Parse,      // not known: parse the text to find out
        Always,     // always
        UnlessNan,  // always but for "nan", the text of a NaN, which no text parses to
    };

    Kind kind = Kind::Unknown;
    ReadBack readBack = ReadBack::Parse;
    bool integer = false;        // Fixed: an integer, written in hexadecimal when hexFormat
    bool hexFormat = false;
    std::uint32_t width = 0;     // Fixed, Enumeration
    const ChunkParam* firstMember = nullptr;  // Structure
    ValueClass* element = nullptr;            // Array
    std::int32_t count = 0;                   // Array
    ValueClass* target = nullptr;             // Alias: the class at the end of its chain
    const NodeList* enumerators = nullptr;    // Enumeration: a NamedNode each, in order, index = value
};

class ValueClass : public ListNode {
public:
    // The registry renumbers a class when it is added (its registration
    // number); until then it has index 1.
    ValueClass() : ListNode(1) {}
    ~ValueClass() override = default;

    // The class name; kept by the class for its whole life.
    virtual const char* name() const = 0;
    // Reads one value at the cursor (after skipping whitespace), writes its
    // bytes into the stream's current chunk and leaves the cursor directly
    // after it. Non-zero on success; reports nothing on failure.
    virtual int parse(SourceCursor& cursor, IWriteStream& stream) = 0;
    // Reads one value's bytes at readPos, advancing it, and points text at a
    // NUL-terminated text owned by the class, valid until the next format.
    virtual int format(const std::uint8_t*& readPos, const char*& text) = 0;
    // How the class's values lie in bytes. A class that parses or formats
    // otherwise than the class it derives from describes itself anew; one
    // that does not describe itself is Unknown, and its values are then
    // kept as raw bytes by readers of chunk files.
    virtual ValueLayout layout() const { return {}; }
};

}  // namespace vst
