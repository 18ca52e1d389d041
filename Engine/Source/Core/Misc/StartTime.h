#pragma once
// When the engine started, on the engine's monotonic clock (FPlatformTime::Seconds).
extern double GStartTime;
