#pragma once
// Closes kept-alive connections that have waited too long for their next request. One timer per
// listener, armed while it has connections, instead of a timer set for every request: re-arming a
// timer costs a system call per request, a sweep a second costs one per second.
struct FHttpListenerState;

namespace HttpIdleSweep
{
    // I/O thread. Starts the sweep unless it runs or the listener stops.
    void Arm(FHttpListenerState& State);
}
