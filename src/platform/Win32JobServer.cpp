// Jobserver slots on Windows: none are taken; a program runs the jobs it
// is told to run.
#include "platform/JobServer.h"

namespace vst::platform {

JobSlots::JobSlots(unsigned /*wanted*/) {}

JobSlots::~JobSlots() = default;

}  // namespace vst::platform
