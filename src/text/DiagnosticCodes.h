// The stable codes of diagnostics, in one table: every error and warning that
// vst_c reports carries one, so that a script, a CI system or an editor can
// tell findings apart without matching their words. A code names one kind of
// finding for good: a kind that goes away leaves its code unused, and a new
// kind gets the next free number, never an old one.
//
//   VST-E0001..E0099  the text: elements, parameters, values, directives
//   VST-E0101..E0199  syntax modules being loaded
//   VST-E0201..E0299  chunk files being decompiled
//   VST-E0301..E0399  the command line and the files it names
//   VST-E0401..E0499  the library's calls
//   VST-W0001..W0099  warnings about the text and its values
//   VST-W0101..W0199  warnings about a vocabulary the text writes or loads
//   VST-W0201..W0299  warnings about chunk files being decompiled
//   VST-W0301..W0399  warnings about the command line
//
// The README's table lists the same rows; a test holds the two together.
#pragma once

#include <cstddef>
#include <string_view>

namespace vst {

struct DiagnosticCode {
    const char* id;       // "VST-E0005"
    const char* summary;  // what it reports, in a few words
};

inline constexpr DiagnosticCode kDiagnosticCodes[] = {
    {"VST-E0001", "expected '<' to start an element"},
    {"VST-E0002", "the text ends right after '<'"},
    {"VST-E0003", "expected '>' to end a closing tag"},
    {"VST-E0004", "comment not closed"},
    {"VST-E0005", "unknown chunk name"},
    {"VST-E0006", "unknown directive"},
    {"VST-E0007", "expected a chunk name after '<'"},
    {"VST-E0008", "a parameter is missing"},
    {"VST-E0009", "a name other than the parameter due"},
    {"VST-E0010", "parameter out of order"},
    {"VST-E0011", "parameter given twice"},
    {"VST-E0012", "expected '=' after a parameter name"},
    {"VST-E0013", "the text ends where a value is due"},
    {"VST-E0014", "invalid value for the parameter's class"},
    {"VST-E0015", "expected '>' after '/'"},
    {"VST-E0016", "chunk not closed at the end of the text"},
    {"VST-E0017", "expected '/>' or '>' after the parameters"},
    {"VST-E0018", "chunks nested too deeply"},
    {"VST-E0019", "output larger than a chunk can hold"},
    {"VST-E0020", "closing tag without an open chunk"},
    {"VST-E0021", "NUL byte in the source"},
    {"VST-E0022", "invalid file name for !loadsyntax"},
    {"VST-E0023", "expected '/>' to end !loadsyntax"},
    {"VST-E0024", "expected '>' after '/' to end !loadsyntax"},
    {"VST-E0025", "syntax module not found"},
    {"VST-E0026", "syntax module cannot be read"},
    {"VST-E0027", "the text ends inside !raw"},
    {"VST-E0028", "expected a raw value"},
    {"VST-E0029", "expected '>' after '/' to end !raw"},

    {"VST-E0101", "syntax module: CHUNK_SYNTAX inside a definition"},
    {"VST-E0102", "syntax module: CPARAM outside CHUNK_SYNTAX"},
    {"VST-E0103", "syntax module: unknown class"},
    {"VST-E0104", "syntax module: CENUMITEM outside CENUM"},
    {"VST-E0105", "syntax module: CMEMBER outside CSTRUCT"},
    {"VST-E0106", "syntax module: included module not found"},
    {"VST-E0107", "syntax module: included module cannot be read"},
    {"VST-E0108", "syntax module: damaged chunk header"},
    {"VST-E0109", "syntax module: string without its NUL"},
    {"VST-E0110", "syntax module: number cut off"},
    {"VST-E0111", "syntax module: data behind an array count"},
    {"VST-E0112", "syntax module: chunks nested too deeply"},
    {"VST-E0113", "syntax module: include cycle"},
    {"VST-E0114", "syntax module: includes nested too deeply"},
    {"VST-E0115", "syntax module: too many includes"},
    {"VST-E0116", "syntax module: modules loaded too often"},
    {"VST-E0117", "syntax module: too many problems, further reports suppressed"},

    {"VST-E0201", "chunk size below its 6-byte header"},
    {"VST-E0202", "chunk reaches past the end of the file"},
    {"VST-E0203", "chunk reaches past the end of its parent"},
    {"VST-E0204", "string without its NUL"},
    {"VST-E0205", "no class of the vocabulary can write bytes as raw values"},

    {"VST-E0301", "wrong number of arguments"},
    {"VST-E0302", "unknown option or option value"},
    {"VST-E0303", "unknown mode"},
    {"VST-E0304", "source file cannot be opened"},
    {"VST-E0305", "source file cannot be read"},
    {"VST-E0306", "destination is the source file"},
    {"VST-E0307", "dependency file is the source or the destination"},
    {"VST-E0308", "destination cannot be created"},
    {"VST-E0309", "destination cannot be written"},
    {"VST-E0310", "text too large for one file"},
    {"VST-E0311", "dependency file cannot be written"},
    {"VST-E0312", "decompile destination is a chunk file"},
    {"VST-E0313", "--depfile without a destination file"},
    {"VST-E0340", "formatter defect: the formatted text would compile to other bytes"},

    {"VST-E0401", "a library call refused its arguments"},

    {"VST-W0001", "integer value without digits, read as 0"},
    {"VST-W0002", "integer value out of its class's range"},
    {"VST-W0003", "minus sign of a hexadecimal value ignored"},
    {"VST-W0004", "more hexadecimal digits than the class holds"},
    {"VST-W0005", "real value without a number, read as 0"},
    {"VST-W0006", "real value read only in part"},
    {"VST-W0007", "real value too large, written as infinity"},
    {"VST-W0008", "real value too small, written as 0"},
    {"VST-W0009", "enumerator taken by its number or a prefix"},
    {"VST-W0010", "closing tag names another chunk than the one it closes"},
    {"VST-W0011", "empty value followed by a parameter, whose name is read as the value"},

    {"VST-W0101", "vocabulary: unknown class"},
    {"VST-W0102", "vocabulary: included module not found"},
    {"VST-W0103", "vocabulary: item outside its parent"},
    {"VST-W0104", "vocabulary: chunk id defined twice"},
    {"VST-W0105", "vocabulary: chunk name defined twice"},
    {"VST-W0106", "vocabulary: parameter or member named twice"},
    {"VST-W0107", "vocabulary: enumerator named twice"},
    {"VST-W0108", "vocabulary: enumerator valued twice"},
    {"VST-W0109", "vocabulary: enumerator shadowed by an earlier one that begins it"},
    {"VST-W0110", "vocabulary: chunk given the root chunk's id"},
    {"VST-W0111", "vocabulary: a problem that loading would report"},
    {"VST-W0112", "loaded module defines nothing"},

    {"VST-W0201", "damaged bytes kept as raw values by --salvage"},

    {"VST-W0301", "option of the other mode ignored"},
    {"VST-W0302", "search directory missing or not a directory"},
};

inline constexpr std::size_t kDiagnosticCodeCount = sizeof(kDiagnosticCodes) / sizeof(kDiagnosticCodes[0]);

// The row of `id`, or none; its place in the table (SARIF's rule index)
// is the row's distance from kDiagnosticCodes.
inline const DiagnosticCode* findDiagnosticCode(std::string_view id) {
    for (const DiagnosticCode& code : kDiagnosticCodes)
        if (id == code.id) return &code;
    return nullptr;
}

}  // namespace vst
