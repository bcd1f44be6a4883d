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

class ValueNode : public ListNode {
public:
    ValueNode(std::int32_t index, std::int32_t value, std::uintptr_t data)
        : ListNode(index), value(value), data(data) {}
    std::int32_t value;
    std::uintptr_t data;  // one machine word, not owned
};

}  // namespace vst
