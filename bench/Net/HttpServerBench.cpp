// Round trip of a small JSON request through the editor's HTTP server on loopback, next to a plain
// socket echo that moves the same number of bytes each way: the echo is the floor, the gap is the
// server's own cost. Goals: within 1.2x the echo at one client; no request lost at eight. And a fresh
// client under 2,000 connections that sent half a request head and stopped: answered within 100 ms.
#include "Net/HttpServer/HttpServerModule.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <sys/resource.h>
#include <vector>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace
{
    const FString RequestBody = R"({"jsonrpc":"2.0","id":7,"method":"tools/call","params":{"name":"kiv_ping","arguments":{}}})";
    const FString ResponseBody = R"({"jsonrpc":"2.0","id":7,"result":{"content":[{"type":"text","text":"pong"}]}})";

    FString HttpRequest()
    {
        return "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: application/json\r\nContent-Length: " +
               std::to_string(RequestBody.size()) + "\r\n\r\n" + RequestBody;
    }

    int Connect(uint16 Port)
    {
        const int Socket = ::socket(AF_INET, SOCK_STREAM, 0);
        const int Yes = 1;
        ::setsockopt(Socket, IPPROTO_TCP, TCP_NODELAY, &Yes, sizeof(Yes));
        sockaddr_in Target{};
        Target.sin_family = AF_INET;
        Target.sin_port = htons(Port);
        Target.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (::connect(Socket, reinterpret_cast<sockaddr*>(&Target), sizeof(Target)) != 0)
        {
            ::close(Socket);
            return -1;
        }
        return Socket;
    }

    bool SendAll(int Socket, const char* Data, size_t Size)
    {
        while (Size > 0)
        {
            const ssize_t Put = ::send(Socket, Data, Size, MSG_NOSIGNAL);
            if (Put <= 0)
            {
                return false;
            }
            Data += Put;
            Size -= static_cast<size_t>(Put);
        }
        return true;
    }

    bool ReceiveExactly(int Socket, char* Buffer, size_t Size)
    {
        while (Size > 0)
        {
            const ssize_t Got = ::recv(Socket, Buffer, Size, 0);
            if (Got <= 0)
            {
                return false;
            }
            Buffer += Got;
            Size -= static_cast<size_t>(Got);
        }
        return true;
    }

    // One HTTP exchange at a time on a kept-alive connection, opened again when the server closes it.
    struct FHttpClient
    {
        explicit FHttpClient(uint16 InPort) : Port(InPort) {}
        ~FHttpClient() { ::close(Socket); }

        bool RoundTrip()
        {
            if (Socket < 0)
            {
                Socket = Connect(Port);
            }
            Received.clear();
            if (!SendAll(Socket, Request.data(), Request.size()))
            {
                return false;
            }
            size_t HeadEnd;
            while ((HeadEnd = Received.find("\r\n\r\n")) == FString::npos)
            {
                if (!ReceiveSome())
                {
                    return false;
                }
            }
            const FString Head = Received.substr(0, HeadEnd);
            const size_t LengthAt = Head.find("Content-Length: ");
            const size_t Total = HeadEnd + 4 + (LengthAt == FString::npos ? 0 : std::stoul(Head.substr(LengthAt + 16)));
            while (Received.size() < Total)
            {
                if (!ReceiveSome())
                {
                    return false;
                }
            }
            if (Head.find("Connection: close") != FString::npos)
            {
                ::close(Socket);
                Socket = -1;
            }
            return Head.starts_with("HTTP/1.1 200") && Received.size() == Total &&
                   Received.compare(HeadEnd + 4, FString::npos, ResponseBody) == 0;
        }

        bool ReceiveSome()
        {
            char Chunk[4096];
            const ssize_t Got = ::recv(Socket, Chunk, sizeof(Chunk), 0);
            if (Got <= 0)
            {
                return false;
            }
            Received.append(Chunk, static_cast<size_t>(Got));
            return true;
        }

        uint16 Port;
        int Socket = -1;
        const FString Request = HttpRequest();
        FString Received;
    };

    // The editor's server with one route that answers at once.
    uint16 HttpPort()
    {
        static const uint16 Port = [] {
            for (uint16 Candidate = 38100; Candidate < 38200; ++Candidate)
            {
                TSharedPtr<IHttpRouter> Router = FHttpServerModule::Get().GetHttpRouter(Candidate);
                if (!Router)
                {
                    continue;
                }
                Router->BindRoute("/mcp", EHttpServerRequestVerbs::VERB_POST,
                                  [](const FHttpServerRequest&, const FHttpResultCallback& OnComplete) {
                                      OnComplete(FHttpServerResponse::Create(ResponseBody, "application/json"));
                                      return true;
                                  });
                FHttpServerModule::Get().StartAllListeners();
                return Candidate;
            }
            return uint16(0);
        }();
        return Port;
    }

    // The size of one HTTP answer, so the echo moves the same bytes.
    size_t HttpAnswerSize()
    {
        static const size_t Size = [] {
            FHttpClient Client(HttpPort());
            Client.RoundTrip();
            return Client.Received.size();
        }();
        return Size;
    }

    // A plain echo: reads one request's bytes, writes one answer's bytes, per connection thread.
    uint16 EchoPort()
    {
        static const uint16 Port = [] {
            const int Listener = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in Address{};
            Address.sin_family = AF_INET;
            Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            socklen_t Length = sizeof(Address);
            ::bind(Listener, reinterpret_cast<sockaddr*>(&Address), sizeof(Address));
            ::listen(Listener, SOMAXCONN);
            ::getsockname(Listener, reinterpret_cast<sockaddr*>(&Address), &Length);
            const size_t In = HttpRequest().size();
            const size_t Out = HttpAnswerSize();
            std::thread([Listener, In, Out] {
                while (true)
                {
                    const int Connection = ::accept(Listener, nullptr, nullptr);
                    if (Connection < 0)
                    {
                        return;
                    }
                    std::thread([Connection, In, Out] {
                        const int Yes = 1;
                        ::setsockopt(Connection, IPPROTO_TCP, TCP_NODELAY, &Yes, sizeof(Yes));
                        FString Request(In, ' ');
                        const FString Answer(Out, 'x');
                        while (ReceiveExactly(Connection, Request.data(), In) && SendAll(Connection, Answer.data(), Out))
                        {
                        }
                        ::close(Connection);
                    }).detach();
                }
            }).detach();
            return ntohs(Address.sin_port);
        }();
        return Port;
    }

    void BM_HttpServerRoundTrip(benchmark::State& State)
    {
        FHttpClient Client(HttpPort());
        int64 Lost = 0;
        for (auto _ : State)
        {
            Lost += Client.RoundTrip() ? 0 : 1;
        }
        State.counters["lost"] = benchmark::Counter(static_cast<double>(Lost), benchmark::Counter::kAvgThreads);
        if (Lost > 0)
        {
            State.SkipWithError("requests lost");
        }
    }

    void BM_SocketEchoRoundTrip(benchmark::State& State)
    {
        const size_t In = HttpRequest().size();
        const size_t Out = HttpAnswerSize();
        const int Socket = Connect(EchoPort());
        const FString Request(In, 'r');
        FString Answer(Out, ' ');
        for (auto _ : State)
        {
            SendAll(Socket, Request.data(), In);
            ReceiveExactly(Socket, Answer.data(), Out);
        }
        ::close(Socket);
    }

    // From the fresh client's connect to its answer; the slow connections are opened before the clock
    // starts and closed after it stops.
    void BM_FreshClientUnderSlowConnections(benchmark::State& State)
    {
        constexpr int32 SlowConnections = 2000;
        const std::string_view HalfHead = "POST /mcp HTTP/1.1\r\nHo";
        rlimit Limit{};
        ::getrlimit(RLIMIT_NOFILE, &Limit);
        Limit.rlim_cur = std::max<rlim_t>(Limit.rlim_cur, std::min<rlim_t>(Limit.rlim_max, 8192));
        ::setrlimit(RLIMIT_NOFILE, &Limit);
        const uint16 Port = HttpPort();
        for (auto _ : State)
        {
            std::vector<int> Slow;
            for (int32 Index = 0; Index < SlowConnections; ++Index)
            {
                const int Socket = Connect(Port);
                if (Socket >= 0 && SendAll(Socket, HalfHead.data(), HalfHead.size()))
                {
                    Slow.push_back(Socket);
                }
            }
            const auto Start = std::chrono::steady_clock::now();
            FHttpClient Client(Port);
            const bool bAnswered = Client.RoundTrip();
            State.SetIterationTime(std::chrono::duration<double>(std::chrono::steady_clock::now() - Start).count());
            for (const int Socket : Slow)
            {
                ::close(Socket);
            }
            if (static_cast<int32>(Slow.size()) < SlowConnections || !bAnswered)
            {
                State.SkipWithError(bAnswered ? "slow connections refused" : "fresh client not answered");
                break;
            }
        }
    }
}

BENCHMARK(BM_SocketEchoRoundTrip)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_HttpServerRoundTrip)->Threads(1)->Threads(8)->UseRealTime();
BENCHMARK(BM_FreshClientUnderSlowConnections)->UseManualTime()->Iterations(5)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
