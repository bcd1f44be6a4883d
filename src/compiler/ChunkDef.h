// Chunk definitions: what a chunk name means (its id and its ordered
// parameters, each with a value class). The parameter record also serves as
// the member record of structure classes.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

namespace vst {

class CompilerContext;
class SourceCursor;
class ValueClass;

class ChunkParam {
public:
    ChunkParam(const char* name, ValueClass* valueClass) : name(name), valueClass(valueClass) {}
    // Releases the following parameters of the chain iteratively, so that a
    // long chain cannot exhaust the stack.
    ~ChunkParam();
    ChunkParam(const ChunkParam&) = delete;
    ChunkParam& operator=(const ChunkParam&) = delete;

    std::string name;
    ValueClass* valueClass;            // owned by the registry
    std::unique_ptr<ChunkParam> next;  // the next parameter or member
};

// A chain of ChunkParam records with O(1) append.
class ParamChain {
public:
    void append(ChunkParam* param);
    ChunkParam* first() const { return head_.get(); }

private:
    std::unique_ptr<ChunkParam> head_;
    ChunkParam* tail_ = nullptr;
};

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
