// The characters a str value written in a text stands for, read by the str
// class itself, for tools that take names out of a text the parser has
// spanned (the language server's hover and completion, the golden cases'
// reader): the quoting rules stay the compiler's own.
#pragma once

#include <string>
#include <string_view>

#include "classes/StrClass.h"
#include "objects/TBWriteStream.h"

namespace vst {

// The characters that a str value written as `written` stands for, as the
// compiler's str class reads it (bare, or in quotes with each quote inside
// doubled); empty when the class refuses it. One reader serves many
// values: its stream and its copy of the text are reused.
class StrValueReader {
public:
    std::string operator()(std::string_view written);

private:
    StrClass str_;
    TBWriteStream stream_;
    std::string copy_;  // the value with a NUL behind it, as a cursor reads
};

// The same for one value.
std::string strValueText(std::string_view written);

}  // namespace vst
