// A named parameter of a chunk with its value class, chained to the next
// one. The same record serves as the member record of structure classes.
#pragma once

#include <memory>
#include <string>

namespace vst {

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

}  // namespace vst
