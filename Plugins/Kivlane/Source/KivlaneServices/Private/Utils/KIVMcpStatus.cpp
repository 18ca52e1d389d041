#include "Utils/KIVMcpStatus.h"

#include "Editor/MCP/ModelContextProtocolModule.h"
#include "Net/Sockets/InternetAddr.h"
#include "Net/Sockets/Socket.h"
#include "Net/Sockets/SocketSubsystem.h"
#include "Utils/KIVUtilsLog.h"

void FKIVMcpStatus::Query(uint32& OutPort, bool& bOutListening)
{
    // The configured port is the fallback. It is kept when the module is absent, when the server
    // is stopped, or when the server reports port 0.
    OutPort = static_cast<uint32>(UE::ModelContextProtocol::GetServerPortNumber());
    bOutListening = false;
    if (const IModelContextProtocolModule* Module = IModelContextProtocolModule::Get())
    {
        bOutListening = Module->IsServerRunning();
        // A running server's own port wins over the configured one. For example, configured 8000
        // and running on 8001 gives 8001.
        if (bOutListening && Module->GetServerPort() != 0)
        {
            OutPort = static_cast<uint32>(Module->GetServerPort());
        }
    }
}

void FKIVMcpStatus::LogPortContradictionIfAny(uint32 Port, bool bListening)
{
    // There is nothing to contradict when the server does not claim to run.
    if (!bListening)
    {
        return;
    }
    ISocketSubsystem* Sockets = ISocketSubsystem::Get();
    TSharedPtr<FInternetAddr> Address = Sockets ? Sockets->CreateInternetAddr() : nullptr;
    // bValid stays false when there is no socket subsystem or no address, so the Socket expression
    // stops before it dereferences Address or Sockets.
    bool bValid = false;
    if (Address)
    {
        Address->SetIp("127.0.0.1", bValid);
        Address->SetPort(static_cast<int32>(Port));
    }
    FSocket* Socket = bValid && Address->IsValid()
                          ? Sockets->CreateSocket(NAME_Stream, "KIVMcpPortProbe", Address->GetProtocolType())
                          : nullptr;
    if (!Socket)
    {
        UE_LOG(LogKIVMcp, Error,
               "KIV: MCP is expected to listen on 127.0.0.1:%u but the socket bind probe could not run — unable to "
               "confirm a live MCP listener on this process.",
               Port);
        return;
    }
    // A connection, not a bind: binding the port, even for a moment, could take it from a server
    // that is just starting, and would succeed beside a listener that shares the address.
    const bool bAccepted = Socket->Connect(*Address);
    // The socket is closed and destroyed before the result is judged, so it is released on both
    // outcomes.
    Socket->Close();
    Sockets->DestroySocket(Socket);
    if (!bAccepted)
    {
        UE_LOG(LogKIVMcp, Error,
               "KIV: MCP is expected to listen on 127.0.0.1:%u but a socket bind probe found the port FREE — no HTTP "
               "listener is bound, so every MCP call to this editor will fail to connect. If a headless "
               "DazadiRazeva-Cmd and the GUI editor started together, one lost the port-%u fight (see LogHttpListener "
               "'unable to bind'); restart the loser.",
               Port, Port);
    }
}
