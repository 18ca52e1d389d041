#pragma once
// ParallelFor: Body(0 … Num-1) spread over worker threads and the calling thread; returns when every
// index has run. Each index runs exactly once, on one thread.
#include "Core/CoreTypes.h"

void ParallelFor(int32 Num, const TFunction<void(int32)>& Body);
