#pragma once
// One listening port on a loopback address with its router. Every connection is served by
// asynchronous operations on the listener's one I/O thread: a deferred answer or an idle kept-alive
// connection holds no thread, and handlers run on that thread (they must not block).
#include "Core/CoreTypes.h"

#include <thread>

class FHttpRouter;
struct FHttpListenerState;

class FHttpListener
{
public:
    // Port 0 takes any free port (known once bound).
    FHttpListener(FString InAddress, uint32 InPort);
    ~FHttpListener();
    FHttpListener(const FHttpListener&) = delete;
    FHttpListener& operator=(const FHttpListener&) = delete;

    // Takes the port now, so that a port held by another program is known before any route binds.
    // Address reuse lets a restarted editor take its port back from TIME_WAIT; a port another
    // socket listens on is still refused.
    bool Bind();
    bool IsBound() const { return bBound; }
    uint32 GetPort() const { return Port; }
    // Accepts connections on the listener's thread.
    void Start();
    // Answers every request still waiting for its handler (503, connection closed), closes idle
    // connections and the port, and joins the thread. Final: a stopped listener does not start again.
    void Stop();

    const TSharedPtr<FHttpRouter>& GetRouter() const;

private:
    const FString Address;
    uint32 Port;
    TUniquePtr<FHttpListenerState> State;
    std::thread Thread;
    bool bBound = false;
    bool bStopped = false;
};
