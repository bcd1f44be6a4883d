// Writing the make rules for a compiled file: see DependencyRule.h.
#include "api/DependencyRule.h"

#include <cstddef>

namespace vst {

namespace {

// A path with forward slashes on every system (make and ninja read them on
// Windows too, where a backslash would also be make's escape character),
// escaped as make reads it: '$' doubled; a blank, a tab or '#' after a
// backslash, and the backslashes right before it doubled, as make undoes.
void appendPath(std::string& out, const std::string& path) {
    std::size_t backslashes = 0;
    for (char c : path) {
#ifdef _WIN32
        if (c == '\\') c = '/';
#endif
        if (c == ' ' || c == '\t' || c == '#') {
            out.append(backslashes + 1, '\\');
        } else if (c == '$') {
            out += '$';
        }
        backslashes = c == '\\' ? backslashes + 1 : 0;
        out += c;
    }
}

}  // namespace

std::string dependencyRule(const std::string& target, const std::vector<std::string>& prerequisites,
                           bool source) {
    std::string rule;
    appendPath(rule, target);
    rule += ':';
    for (const std::string& prerequisite : prerequisites) {
        rule += ' ';
        appendPath(rule, prerequisite);
    }
    rule += '\n';
    for (std::size_t i = source ? 1 : 0; i < prerequisites.size(); ++i) {
        appendPath(rule, prerequisites[i]);
        rule += ":\n";
    }
    return rule;
}

}  // namespace vst
