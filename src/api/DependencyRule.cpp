// Writing a make rule for a compiled file: see DependencyRule.h.
#include "api/DependencyRule.h"

#include <filesystem>
#include <system_error>

namespace vst {

namespace {

// Paths with forward slashes on every system: make and ninja read them on
// Windows too, where a backslash would also be make's escape character.
void appendPath(std::string& out, const std::string& path) {
    std::error_code failed;
    std::filesystem::path absolute = std::filesystem::absolute(path, failed);
    const std::string full = failed ? path : absolute.lexically_normal().generic_string();
    for (const char c : full) {
        if (c == ' ' || c == '\t' || c == '#') out += '\\';
        if (c == '$') out += '$';
        out += c;
    }
}

}  // namespace

std::string dependencyRule(const std::string& target, const std::vector<std::string>& prerequisites) {
    std::string rule;
    appendPath(rule, target);
    rule += ':';
    for (const std::string& prerequisite : prerequisites) {
        rule += ' ';
        appendPath(rule, prerequisite);
    }
    rule += '\n';
    return rule;
}

}  // namespace vst
