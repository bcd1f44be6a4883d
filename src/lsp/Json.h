// The JSON library the language server speaks through, and the two guards it
// puts around text that comes from a client: a nesting limit checked before
// a body is parsed (the library's copies and comparisons recurse), and a
// serialisation that never throws on text that is not valid UTF-8; and the
// lookup of members that a client may leave out.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace vst::lsp {

using Json = nlohmann::json;

// Deeper nesting than any message of the protocol needs.
inline constexpr std::size_t kMaxJsonDepth = 64;

// Whether the arrays and objects of `text` nest at most `limit` deep,
// counting brackets outside strings; a bracket inside a string, escaped
// quotes included, does not count. Malformed text may pass: the parser
// refuses it afterwards.
bool nestingWithin(std::string_view text, std::size_t limit);

// The value at the end of a path of members, each step an object, as a
// client sends what it may leave out (capabilities, options, settings);
// none where a step is missing or is no object.
const Json* optionalMember(const Json& object, std::initializer_list<const char*> path);

// The value as compact JSON; bytes that are not UTF-8 become U+FFFD.
std::string serialise(const Json& value);

// A result written as JSON text already, for answers too large to build as
// a tree first (the outline or the tokens of a large text).
struct RawJson {
    std::string text;
};

}  // namespace vst::lsp
