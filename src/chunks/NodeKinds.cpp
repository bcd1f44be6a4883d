#include "chunks/NodeKinds.h"

#include <new>

namespace vst {

ObjectRefNode::ObjectRefNode(std::int32_t index, IUnknown* object, std::int32_t value)
    : ListNode(index), value(value), object(object) {
    if (object) object->AddRef();
}

ObjectRefNode::~ObjectRefNode() {
    if (object) object->Release();
}

DataNode::DataNode(std::int32_t index, std::uint32_t size)
    : IndexedSublistNode(index), size(size), bytes(size ? new std::uint8_t[size] : nullptr) {}

DataNode::~DataNode() { delete[] bytes; }

}  // namespace vst
