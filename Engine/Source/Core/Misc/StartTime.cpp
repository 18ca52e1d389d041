#include "Core/Misc/StartTime.h"

#include "Core/Time/PlatformTime.h"

// Taken when the engine's core library loads, which is before any module starts.
double GStartTime = FPlatformTime::Seconds();
