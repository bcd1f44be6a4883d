// The f mode of the command line (see FormatMode.h): the formatter of the
// library, its diagnostics and its defects reported through the sink.
#include "cli/FormatMode.h"

#include <string_view>
#include <utility>

#include "cli/ExitCodes.h"
#include "format/Formatter.h"
#include "format/UnifiedDiff.h"
#include "text/LayoutRules.h"

namespace vst {

namespace {

FormatOptions formatOptionsOf(const CommandLine& line) {
    FormatOptions options;
    options.width = line.width;
    for (const auto& range : line.lines) options.lines.push_back(LineRange{range.first, range.second});
    options.compile.searchDirs = line.searchDirs;
    options.compile.strict = line.strict;
    options.compile.warnings = line.warnings;
    return options;
}

}  // namespace

int formatSource(const CommandLine& line, const char* path, const platform::FileBytes& source,
                 DiagnosticSink* sink, std::string& formatted, bool& changed) {
    FormatOptions options = formatOptionsOf(line);
    options.compile.sourceName = path;
    FormatResult result = formatText(source.data.get(), source.size, options);
    changed = false;
    switch (result.status) {
        case FormatResult::Status::DoesNotCompile:
            // As the compiler gives them: nothing is written.
            if (sink)
                for (const Diagnostic& diagnostic : result.diagnostics) sink->report(diagnostic);
            return ExitCompileFailed;
        case FormatResult::Status::Defect: {
            if (sink) {
                Diagnostic d;
                d.code = "VST-E0340";
                d.place.file = path;
                d.message = "the formatter's text would not compile to the file's bytes (" + result.defect +
                            "): a defect of the formatter; the file is left as it is";
                d.outputLine = std::string("formatter defect: ") + path;
                d.notes.push_back(DiagnosticNote{SourcePlace{},
                                                 "<!-- vst-format off --> ... <!-- vst-format on --> around "
                                                 "the element keeps it as written",
                                                 std::string()});
                sink->report(d);
            }
            return ExitCompileFailed;
        }
        case FormatResult::Status::Formatted:
            break;
    }
    changed = result.changed;
    formatted = std::move(result.text);
    return ExitOk;
}

void printChange(const CommandLine& line, const char* path, const platform::FileBytes& original,
                 const std::string& formatted, std::FILE* out) {
    if (line.diff) {
        const std::string diff = unifiedDiff(std::string_view(original.data.get(), original.size), formatted, path, path);
        std::fwrite(diff.data(), 1, diff.size(), out);
    } else {
        std::fprintf(out, "%s\n", path);
    }
    std::fflush(out);
}

std::string formattedDecompiledText(std::string text, const char* destination,
                                    const std::vector<std::string>& searchDirs) {
    // The decompiler writes the layout itself, with LF line ends; only a
    // text whose values hold more CR LF line ends than it has lines takes
    // CR LF throughout, which the formatter gives it.
    if (!layout::crLfIsMajority(text)) return text;
    FormatOptions options;
    options.compile.sourceName = destination;
    options.compile.searchDirs = searchDirs;
    options.compile.warnings = false;
    // The decompiler's unit, whatever its values hold.
    options.unit = "  ";
    FormatResult result = formatText(text.c_str(), text.size(), options);
    if (result.status != FormatResult::Status::Formatted) return text;
    return std::move(result.text);
}

}  // namespace vst
