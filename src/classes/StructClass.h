// A fixed sequence of members of registered classes, written in braces and
// separated by commas, stored back to back without padding.
#pragma once

#include <cstdint>
#include <string>

#include "classes/FormatDepthGuard.h"
#include "classes/TextBuffer.h"
#include "classes/ValueClass.h"
#include "classes/ChunkParam.h"
#include "text/SourceCursor.h"

namespace vst {

class StructClass : public ValueClass {
public:
    explicit StructClass(const char* name);

    const char* name() const override { return className.c_str(); }
    // Reads "{", the members' values separated by "," and "}". A structure
    // without members reads "{}" (blanks allowed inside) and writes nothing.
    int parse(SourceCursor& cursor, IWriteStream& stream) override;
    // Gives "{v1,v2,...}" without blanks; "{}" without members.
    int format(const std::uint8_t*& readPos, const char*& text) override;
    ValueLayout layout() const override;
    // Takes ownership of the member and links it behind the last one.
    virtual void addMember(ChunkParam* member);

    ParamChain members;
    std::string className;
    TextBuffer formatBuffer;
};

}  // namespace vst
