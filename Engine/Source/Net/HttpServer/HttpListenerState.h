#pragma once
// What a listener shares with its connections. Touched on the listener's I/O thread only, except
// the gate and the router (which lock for themselves).
#include "Net/HttpServer/HttpResponseGate.h"
#include "Net/HttpServer/HttpRouter.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>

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
    std::list<std::shared_ptr<FHttpConnection>> Connections;
    size_t MaxConnections = 0;
    bool bStopping = false;
};
