#pragma once

namespace vst {

class ChunkParam;
class CompilerContext;
class SourceCursor;

// Reads what stands before a parameter's value, as chunks and the
// !loadsyntax directive write it: whitespace, then the parameter's name
// (ignoring ASCII case), whitespace and "=", or a bare "=". On success the
// cursor stands on the first character of the value; otherwise the problem
// has been reported ("not enough params", "invalid chunk param",
// " = expected", " chunk not finished") and the result is false.
bool readParamIntro(CompilerContext& context, SourceCursor& cursor, const ChunkParam& param);

}  // namespace vst
