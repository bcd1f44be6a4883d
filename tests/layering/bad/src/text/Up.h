// A text-layer file that reaches up into classes/, which the check refuses.
#include "classes/ValueClass.h"
