// Chunk definitions: what a chunk name means (its id and its ordered
// parameters, each with a value class; see ChunkParam).
#pragma once

#include <cstdint>
#include <string>

#include "classes/ChunkParam.h"

namespace vst {

class CompilerContext;
class SourceCursor;

class ChunkDef {
public:
    ChunkDef(const char* name, std::uint16_t id) : name(name), id(id) {}
    virtual ~ChunkDef() = default;
    ChunkDef(const ChunkDef&) = delete;
    ChunkDef& operator=(const ChunkDef&) = delete;

    // Appends the parameter (taking ownership) after the last one.
    void addParam(ChunkParam* param) { params.append(param); }
    ChunkParam* firstParam() const { return params.first(); }

    // Reads the rest of a directive element; the default reads nothing and
    // returns ChunkDone.
    virtual int handleDirective(SourceCursor& cursor, CompilerContext& context);

    std::string name;
    std::uint16_t id;
    ParamChain params;
    ChunkDef* next = nullptr;  // the next definition of the same bucket
};

}  // namespace vst
