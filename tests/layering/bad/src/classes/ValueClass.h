// The class the bad text-layer file reaches for.
#pragma once
