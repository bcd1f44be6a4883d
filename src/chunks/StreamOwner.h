// Forwards to the public header, which holds the definitions: code inside
// the library keeps including this path.
#pragma once

#include "vst_c/StreamOwner.h"
