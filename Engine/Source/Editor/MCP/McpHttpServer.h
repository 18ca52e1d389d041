#pragma once
// The engine MCP server's transport: JSON-RPC messages POSTed to one path of a loopback port,
// answered as JSON (202 with no body for notifications). Origin, Host and size are refused before
// the body is read; each message is handled on the game thread; the connection waits (holding no
// thread) for a tool that answers late.
#include "Core/CoreTypes.h"
#include "Net/HttpServer/HttpRouter.h"

class FMcpHttpServer
{
public:
    FMcpHttpServer() = default;
    ~FMcpHttpServer();
    FMcpHttpServer(const FMcpHttpServer&) = delete;
    FMcpHttpServer& operator=(const FMcpHttpServer&) = delete;

    // False when the port cannot be taken or the path is bound already.
    bool Start(int32 Port, const FString& Path);
    void Stop();
    bool IsRunning() const { return Route != nullptr; }
    int32 GetPort() const { return IsRunning() ? Port : 0; }

private:
    TSharedPtr<IHttpRouter> Router;
    FHttpRouteHandle Route;
    int32 Port = 0;
};
