#include "Net/Sockets/Socket.h"

#include "Core/Hooks/Hooks.h"
#include "Net/Sockets/InternetAddr.h"
#include "Net/Sockets/SocketSubsystem.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

FSocket::FSocket(int InDescriptor, FName InSocketType, FString InDescription)
    : Descriptor(InDescriptor), SocketType(std::move(InSocketType)), Description(std::move(InDescription))
{
}

FSocket::~FSocket()
{
    Close();
}

bool FSocket::SetReuseAddr(bool bAllowReuse)
{
    const int Value = bAllowReuse ? 1 : 0;
    return Descriptor >= 0 && ::setsockopt(Descriptor, SOL_SOCKET, SO_REUSEADDR, &Value, sizeof(Value)) == 0;
}

namespace
{
    sockaddr_in ToNative(const FInternetAddr& Address)
    {
        sockaddr_in Native{};
        Native.sin_family = AF_INET;
        Native.sin_port = htons(static_cast<uint16>(Address.GetPort()));
        Native.sin_addr.s_addr = htonl(Address.GetIp());
        return Native;
    }
}

bool FSocket::Bind(const FInternetAddr& Address)
{
    const FSocketHooks& Hooks = StandIn::Hooks::Get<FSocketHooks>();
    if (Descriptor < 0 || !Address.IsValid() || (Hooks.FailBind && Hooks.FailBind(Address.GetPort())))
    {
        return false;
    }
    const sockaddr_in Native = ToNative(Address);
    return ::bind(Descriptor, reinterpret_cast<const sockaddr*>(&Native), sizeof(Native)) == 0;
}

bool FSocket::Connect(const FInternetAddr& Address)
{
    if (Descriptor < 0 || !Address.IsValid())
    {
        return false;
    }
    const sockaddr_in Native = ToNative(Address);
    return ::connect(Descriptor, reinterpret_cast<const sockaddr*>(&Native), sizeof(Native)) == 0;
}

bool FSocket::Close()
{
    if (Descriptor < 0)
    {
        return false;
    }
    ::close(Descriptor);
    Descriptor = -1;
    return true;
}
