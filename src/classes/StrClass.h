// Text, written as a bare token or in double quotes (a doubled quote stands
// for one quote character), stored as its characters and a NUL byte.
#pragma once

#include <cstdint>
#include <string>

#include "classes/ValueClass.h"

namespace vst {

class StrClass : public ValueClass {
public:
    StrClass() = default;

    const char* name() const override { return "str"; }
    int parse(SourceCursor& cursor, IWriteStream& stream) override;
    int format(const std::uint8_t*& readPos, const char*& text) override;
    ValueLayout layout() const override;

    // Holds the text handed out by the last format, up to its NUL; reused
    // from call to call and only grown, so that more may stand behind it.
    std::string lastCopy;

private:
    static int parseQuoted(SourceCursor& cursor, IWriteStream& stream);
};

}  // namespace vst
