// The nesting guard, the optional lookup and the serialisation declared in
// Json.h.
#include "lsp/Json.h"

namespace vst::lsp {

// One counter serves both kinds of bracket and the loop never recurses, so the check itself cannot
// exhaust the stack. With limit 2, `[{` passes and `[{[` fails at its third bracket.
bool nestingWithin(std::string_view text, std::size_t limit) {
    std::size_t depth = 0;
    bool inString = false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;  // the escaped character cannot end the string
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > limit) return false;
        } else if ((c == ']' || c == '}') && depth > 0) {
            // Reached only above zero: the unsigned depth would otherwise wrap and hide one later
            // level.
            --depth;
        }
    }
    return true;
}

const Json* optionalMember(const Json& object, std::initializer_list<const char*> path) {
    const Json* at = &object;
    for (const char* name : path) {
        if (!at->is_object()) return nullptr;
        const auto found = at->find(name);
        if (found == at->end()) return nullptr;
        // The result points into `object` and lives no longer than it; an empty path gives
        // `object` itself.
        at = &*found;
    }
    return at;
}

std::string serialise(const Json& value) {
    return value.dump(-1, ' ', false, Json::error_handler_t::replace);
}

}  // namespace vst::lsp
