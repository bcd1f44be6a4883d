// JSON string literals for text that leaves as JSON: the diagnostics for
// programs (JSON lines, SARIF) and the language server's answers that are
// written as text rather than built as a tree. The text comes from files
// and clients, so it may hold any byte; the literal is always valid JSON.
#pragma once

#include <string>
#include <string_view>

namespace vst {

// Appends `text` as a JSON string literal, quotes included: '"' and '\'
// escaped, line feed, carriage return and tab as \n \r \t, the other
// control characters and DEL as \u00XX, well-formed UTF-8 as it is, and
// each byte that begins no well-formed UTF-8 sequence (overlong forms,
// surrogates, values beyond U+10FFFF, cut-off sequences) as U+FFFD.
void appendJsonString(std::string& out, std::string_view text);

// The literal appendJsonString appends.
std::string jsonString(std::string_view text);

}  // namespace vst
