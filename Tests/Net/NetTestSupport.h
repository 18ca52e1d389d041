#pragma once
// Small helpers shared by the network tests.
#include "Core/CoreTypes.h"

#include <arpa/inet.h>
#include <chrono>
#include <functional>
#include <netinet/in.h>
#include <poll.h>
#include <cerrno>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace NetTest
{
    // Waits (bounded, so a broken case fails instead of hanging) until Done says so.
    inline bool WaitFor(const std::function<bool()>& Done, double Seconds = 20.0)
    {
        const auto Deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(Seconds);
        while (!Done())
        {
            if (std::chrono::steady_clock::now() > Deadline)
            {
                return false;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        return true;
    }

    // One TCP connection speaking raw HTTP/1.1, to see exactly what travels on a kept-alive socket.
    class FRawConnection
    {
    public:
        FRawConnection(const char* Address, uint16 Port)
        {
            Socket = ::socket(AF_INET, SOCK_STREAM, 0);
            const timeval Timeout{10, 0};
            ::setsockopt(Socket, SOL_SOCKET, SO_RCVTIMEO, &Timeout, sizeof(Timeout));
            sockaddr_in Target{};
            Target.sin_family = AF_INET;
            Target.sin_port = htons(Port);
            ::inet_pton(AF_INET, Address, &Target.sin_addr);
            bConnected = ::connect(Socket, reinterpret_cast<sockaddr*>(&Target), sizeof(Target)) == 0;
        }
        ~FRawConnection() { ::close(Socket); }

        bool IsConnected() const { return bConnected; }

        // The peer closed it (waits up to TimeoutMs for the close to arrive); unread data counts as open.
        bool IsClosedByPeer(int TimeoutMs) const
        {
            pollfd Poll{Socket, POLLIN, 0};
            if (::poll(&Poll, 1, TimeoutMs) <= 0)
            {
                return false;
            }
            char Byte = 0;
            const ssize_t Got = ::recv(Socket, &Byte, 1, MSG_PEEK | MSG_DONTWAIT);
            return Got == 0 || (Got < 0 && errno == ECONNRESET);
        }

        bool Send(const FString& Bytes) const
        {
            return ::send(Socket, Bytes.data(), Bytes.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(Bytes.size());
        }

        // One whole response (head and Content-Length body); empty when the peer closed first.
        FString ReadResponse()
        {
            while (true)
            {
                const size_t HeadEnd = Pending.find("\r\n\r\n");
                if (HeadEnd != FString::npos)
                {
                    const size_t Total = HeadEnd + 4 + ContentLength(Pending.substr(0, HeadEnd));
                    if (Pending.size() >= Total)
                    {
                        FString Response = Pending.substr(0, Total);
                        Pending.erase(0, Total);
                        return Response;
                    }
                }
                char Buffer[4096];
                const ssize_t Got = ::recv(Socket, Buffer, sizeof(Buffer), 0);
                if (Got <= 0)
                {
                    return FString();
                }
                Pending.append(Buffer, static_cast<size_t>(Got));
            }
        }

    private:
        static size_t ContentLength(const FString& Head)
        {
            const FString Key = "\r\ncontent-length:";
            FString Lower = Head;
            for (char& C : Lower)
            {
                C = static_cast<char>(std::tolower(static_cast<unsigned char>(C)));
            }
            const size_t At = Lower.find(Key);
            return At == FString::npos ? 0 : std::stoul(Head.substr(At + Key.size()));
        }

        int Socket = -1;
        bool bConnected = false;
        FString Pending;
    };
}
