#pragma once
// What a listener shares with its connections. Touched on the listener's I/O thread only, except
// the gate and the router (which lock for themselves).
#include "Net/HttpServer/HttpResponseGate.h"
#include "Net/HttpServer/HttpRouter.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/steady_timer.hpp>

#include <array>
#include <list>
#include <memory>

class FHttpConnection;

struct FHttpListenerState
{
    // Declared first: destroyed last, after everything that uses it.
    boost::asio::io_context Io{1};
    boost::asio::ip::tcp::acceptor Acceptor{Io};
    TSharedPtr<FHttpRouter> Router = MakeShared<FHttpRouter>();
    std::shared_ptr<FHttpResponseGate> Gate = std::make_shared<FHttpResponseGate>(Io);
    // Open connections in two lists, each ordered by the time its members entered their present wait:
    // those with no request in progress (oldest first, so the one to close for a newcomer is at the
    // front) and those inside a request.
    std::list<std::shared_ptr<FHttpConnection>> Waiting;
    std::list<std::shared_ptr<FHttpConnection>> Busy;
    size_t MaxConnections = 0;
    // Connections whose request is with its handler: while there are any, the I/O thread stays awake
    // a moment for their answers before it sleeps.
    int32 NumAnswering = 0;
    // Where every lingering connection drains the rest of a refused request; the bytes are thrown
    // away, and the reads all run on the one I/O thread, so one buffer serves them all.
    std::array<uint8, 16384> DrainBuffer;

    // Closes the kept-alive connections that waited too long for a request.
    boost::asio::steady_timer IdleSweep{Io};
    bool bSweepArmed = false;

    size_t NumConnections() const { return Waiting.size() + Busy.size(); }
    bool bStopping = false;
};
