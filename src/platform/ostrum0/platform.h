// Clock and process queries of the platform.
#pragma once

#include "ostrum0/ostrum0_api.h"

#include <cstdint>
#include <string>

// Seconds on a monotonic clock, counted from the first call in the process.
OSTRUM0_API double Plat_FloatTime();
// Whole milliseconds on the same clock.
OSTRUM0_API uint32_t Plat_MSTime();
// True while a tracer (a debugger) is attached to this process.
OSTRUM0_API bool Plat_IsDebuggerPresent();
// The directory the running executable lives in ("." when it cannot be told).
OSTRUM0_API std::string Plat_GetExecutableDir();
