// The node kinds that the lists of the system are built from.
#pragma once

#include <cstdint>
#include <string>

#include "chunks/Component.h"
#include "chunks/ListNode.h"
#include "chunks/NodeList.h"

namespace vst {

// Holds one counted reference on a component object for its whole life.
class ObjectRefNode : public ListNode {
public:
    ObjectRefNode(std::int32_t index, IUnknown* object, std::int32_t value);
    ~ObjectRefNode() override;

    std::int32_t value;
    IUnknown* object;
};

class SublistNode : public ListNode {
public:
    explicit SublistNode(std::int32_t index) : ListNode(index) {}
    NodeList list;
};

class NamedSublistNode : public SublistNode {
public:
    NamedSublistNode(std::int32_t index, const char* name) : SublistNode(index), name(name) {}
    std::string name;
};

class NamedNode : public ListNode {
public:
    NamedNode(std::int32_t index, const char* name) : ListNode(index), name(name) {}
    std::string name;
};

class IndexedSublistNode : public ListNode {
public:
    explicit IndexedSublistNode(std::int32_t index) : ListNode(index) {}
    IndexedList list;
};

// A byte buffer of `size` bytes, owned (none when size is 0).
class DataNode : public IndexedSublistNode {
public:
    explicit DataNode(std::int32_t index) : IndexedSublistNode(index) {}
    // A buffer of `size` bytes whose contents are not set.
    DataNode(std::int32_t index, std::uint32_t size);
    ~DataNode() override;

    // Frees the current buffer and takes over `heapBytes` (allocated with
    // new[]) as the buffer of `newSize` bytes.
    void adoptBytes(std::uint8_t* heapBytes, std::uint32_t newSize);

    std::uint32_t size = 0;
    std::uint8_t* bytes = nullptr;

private:
    // Most writes are a few bytes: those are kept inside the node, which
    // saves one allocation and one release per written value.
    static constexpr std::uint32_t kInlineBytes = 16;
    void releaseBytes();
    std::uint8_t inlineBytes_[kInlineBytes];
};

class ValueNode : public ListNode {
public:
    ValueNode(std::int32_t index, std::int32_t value, std::uintptr_t data)
        : ListNode(index), value(value), data(data) {}
    std::int32_t value;
    std::uintptr_t data;  // one machine word, not owned
};

class PairNode : public ListNode {
public:
    PairNode(std::int32_t index, std::uintptr_t first, std::uintptr_t second)
        : ListNode(index), first(first), second(second) {}
    std::uintptr_t first;  // machine words, not owned
    std::uintptr_t second;
};

}  // namespace vst
