// A value of any registered class, named in angle brackets in front of it:
// "<int>5", "<str>text", or "<void>" for no value at all.
#pragma once

#include <string>

#include <cstdint>

#include "classes/ValueClass.h"

namespace vst {

class ClassRegistry;

// The class is named among the classes that the cursor gives (the
// compilation's vocabulary), so one raw class serves every compilation.
class RawClass : public ValueClass {
public:
    RawClass() = default;

    const char* name() const override { return "raw"; }
    // Reads "<", a class name, ">" and then lets the named class read its
    // value. Raw values nest ("<raw><raw><int>1"), so the nesting is counted
    // on the cursor and fails beyond kMaxValueDepth.
    int parse(SourceCursor& cursor, IWriteStream& stream) override;
    // A raw value does not record its class, so it cannot be formatted:
    // always fails without moving readPos.
    int format(const std::uint8_t*& readPos, const char*& text) override;
    ValueLayout layout() const override;

private:
    static std::string unknownClassText(const ClassRegistry& classes, const std::string& name);
};

}  // namespace vst
