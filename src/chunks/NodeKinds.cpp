/*
 * Takes a reference when the node is built and releases it when the node is deleted.
 */
#include "chunks/NodeKinds.h"

namespace vst {

ObjectRefNode::ObjectRefNode(std::int32_t index, IUnknown* object, std::int32_t value)
    : ListNode(index), value(value), object(object) {
    if (object) object->AddRef();
}

ObjectRefNode::~ObjectRefNode() {
    if (object) object->Release();
}

}  // namespace vst
