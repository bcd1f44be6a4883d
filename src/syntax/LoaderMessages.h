// Every problem that loading a syntax module reports, in one table: the
// exact text of the standard-output line ("error:at line:<n>:", then the
// module file's name for the messages about a file, then this text), and the
// plain-English pattern of the diagnostic given to the sink, in which each
// "{}" is replaced by the next argument.
#pragma once

#include <cstddef>

namespace vst {

enum class LoaderMsg : unsigned {
    UnexpectedSubchunks,
    NoChunkName,
    UnknownClass,
    EnumeratorWithoutEnum,
    MemberWithoutStruct,
    CantOpen,
    CantRead,
    BadChunkSize,
    StringNotTerminated,
    NumberCutOff,
    DataBehindCount,
    NestingTooDeep,
    IncludeCycle,
    IncludesTooDeep,
    TooManyIncludes,
    LoadedTooOften,
    ReportsSuppressed,
    Count
};

struct LoaderMessageText {
    const char* line;   // the standard-output text, kept exactly as scripts see it
    bool namesFile;     // the line starts with the file's name
    const char* human;  // the diagnostic's pattern
    const char* code;   // its stable code (text/DiagnosticCodes.h)
};

inline constexpr LoaderMessageText kLoaderMessages[] = {
    {" invalid syntax module: unexpected subchunks ", false,
     "CHUNK_SYNTAX inside the definition of '{}': definitions do not nest", "VST-E0101"},
    {" invalid syntax module: chunkname not specified", false,
     "CPARAM outside any CHUNK_SYNTAX: there is no chunk for it to be a parameter of", "VST-E0102"},
    {" invalid syntax module: unknown class", false, "unknown class '{}' in {}", "VST-E0103"},
    {" invalid syntax module: enumerator w/o enum ", false,
     "CENUMITEM '{}' outside any CENUM: there is no enumeration for it to belong to", "VST-E0104"},
    {" invalid syntax module: member w/o structure", false,
     "CMEMBER outside any CSTRUCT: there is no structure for it to belong to", "VST-E0105"},
    {" cant open syntax file ", true, "cannot find the included module '{}'", "VST-E0106"},
    {" cant open syntax file ", true, "cannot read the included module '{}' (found as '{}')", "VST-E0107"},
    {" invalid syntax module: bad chunk size", false,
     "damaged chunk header: chunk {} gives its size as {} bytes, {}", "VST-E0108"},
    {" invalid syntax module: string not terminated", false,
     "the {} of a {} chunk has no terminating NUL inside the chunk", "VST-E0109"},
    {" invalid syntax module: number cut off", false,
     "the {} of a {} chunk is cut off by the end of the chunk", "VST-E0110"},
    {" invalid syntax module: data behind array count", false,
     "{} bytes behind the count of the CARRAY '{}': an array has no children", "VST-E0111"},
    {" invalid syntax module: nesting too deep", false,
     "chunks nested more than {} levels deep", "VST-E0112"},
    {" invalid syntax module: include cycle", true,
     "'{}' is the module '{}', which is still being loaded: an include cycle", "VST-E0113"},
    {" invalid syntax module: includes nested too deep", true,
     "'{}' would be included {} files deep; includes nest at most {} files deep", "VST-E0114"},
    {" invalid syntax module: too many includes", true,
     "'{}' is not included: one compilation makes at most {} includes", "VST-E0115"},
    {" invalid syntax module: loaded too often", true,
     "'{}' is not loaded: the modules of one compilation are walked at most {} times over", "VST-E0116"},
    {" invalid syntax module: too many problems, further reports suppressed", false,
     "{} problems in syntax modules; further problems are not reported and loading stops", "VST-E0117"},
};

static_assert(sizeof(kLoaderMessages) / sizeof(kLoaderMessages[0]) ==
                  static_cast<std::size_t>(LoaderMsg::Count),
              "one text for every loader message");

inline const LoaderMessageText& loaderMessage(LoaderMsg msg) {
    return kLoaderMessages[static_cast<std::size_t>(msg)];
}

}  // namespace vst
