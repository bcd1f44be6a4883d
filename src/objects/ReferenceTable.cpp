// Placeholder until the reference table is implemented.
#include "objects/ReferenceTable.h"

namespace vst {

void ReferenceTable::select(IHostObject* object) { currentObject = object; }
void ReferenceTable::record(std::int32_t, const char*, std::int32_t) {}
std::int32_t ReferenceTable::isRecorded(std::int32_t, std::int32_t) { return 0; }
std::int32_t ReferenceTable::mapIndex(std::int32_t, std::int32_t index) { return currentObject ? index : 0; }
ValueNode* ReferenceTable::findRecord(std::int32_t, std::int32_t) { return nullptr; }

}  // namespace vst
