#include "Bridge/KIVPorts.h"

#include "Net/Sockets/InternetAddr.h"
#include "Net/Sockets/Socket.h"
#include "Net/Sockets/SocketSubsystem.h"

namespace
{
    constexpr int32 FallbackFirst = 8100;
    constexpr int32 FallbackLast = 8199;
    constexpr int32 MaxPort = 65535;
    constexpr const char* ProbeDescription = "KivlanePortProbe";
}

namespace KIVEditor
{
    int32 FindFreeLocalPort(int32 Preferred, int32 Excluded)
    {
        if (Preferred >= 1 && Preferred != Excluded && IsLocalPortFree(Preferred))
        {
            return Preferred;
        }
        for (int32 Port = FallbackFirst; Port <= FallbackLast; ++Port)
        {
            if (Port != Excluded && IsLocalPortFree(Port))
            {
                return Port;
            }
        }
        return 0;
    }

    bool IsLocalPortFree(int32 Port)
    {
        if (Port < 1 || Port > MaxPort)
        {
            return false;
        }
        ISocketSubsystem* Sockets = ISocketSubsystem::Get();
        FSocket* Socket = Sockets ? Sockets->CreateSocket(NAME_Stream, ProbeDescription) : nullptr;
        if (!Socket)
        {
            return false;
        }
        const TSharedRef<FInternetAddr> Address = Sockets->CreateInternetAddr();
        bool bValidIp = false;
        Address->SetIp("127.0.0.1", bValidIp);
        Address->SetPort(Port);
        // Probed the way the listener binds: with address reuse a port that only keeps connections in
        // TIME_WAIT from before a restart is free again, while one another socket listens on is not.
        Socket->SetReuseAddr(true);
        const bool bBound = bValidIp && Socket->Bind(*Address);
        Socket->Close();
        Sockets->DestroySocket(Socket);
        return bBound;
    }
}
