#pragma once
// A TCP socket made by the socket subsystem. Callers only probe ports: reuse, bind, connect, close.
#include "Core/CoreTypes.h"
#include "Core/Text/Name.h"

class FInternetAddr;

class FSocket
{
public:
    FSocket(int InDescriptor, FName InSocketType, FString InDescription);
    ~FSocket();
    FSocket(const FSocket&) = delete;
    FSocket& operator=(const FSocket&) = delete;

    bool SetReuseAddr(bool bAllowReuse = true);
    bool Bind(const FInternetAddr& Address);
    // Blocking connect; true when something accepted the connection.
    bool Connect(const FInternetAddr& Address);
    bool Close();

    const FString& GetDescription() const { return Description; }
    const FName& GetSocketType() const { return SocketType; }

private:
    int Descriptor;
    FName SocketType;
    FString Description;
};
