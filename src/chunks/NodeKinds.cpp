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
    : IndexedSublistNode(index), size(size) {
    if (size == 0)
        bytes = nullptr;
    else if (size <= kInlineBytes)
        bytes = inlineBytes_;
    else
        bytes = new std::uint8_t[size];
}

DataNode::~DataNode() { releaseBytes(); }

void DataNode::releaseBytes() {
    if (bytes != inlineBytes_) delete[] bytes;
    bytes = nullptr;
}

void DataNode::adoptBytes(std::uint8_t* heapBytes, std::uint32_t newSize) {
    releaseBytes();
    bytes = heapBytes;
    size = newSize;
}

}  // namespace vst
