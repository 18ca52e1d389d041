// A memory pack's download as the updater makes it: the archive streamed by the HTTP client into a
// part file, then its SHA-256 read back in chunks. Goal: at least 200 MB/s over loopback, with the
// client's memory bounded by its chunks, not by the archive (rss_growth_MB stays small whatever the
// size). The server is a plain socket that writes one repeating 1 MiB block, so its own memory stays
// flat too.
#include "Bridge/KIVTokens.h"
#include "Core/Files/Archive.h"
#include "Core/Files/FileManager.h"
#include "Net/HttpClient/HttpManager.h"
#include "Net/HttpClient/HttpModule.h"
#include "Net/HttpClient/IHttpResponse.h"

#include <benchmark/benchmark.h>

#include <arpa/inet.h>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <netinet/in.h>
#include <sys/resource.h>
#include <sys/socket.h>
#include <thread>
#include <unistd.h>

namespace
{
    constexpr size_t BlockBytes = 1 << 20;

    // Answers every connection with Size bytes of the repeating block, then closes it.
    class FArchiveServer
    {
    public:
        explicit FArchiveServer(int64 InSize) : Size(InSize), Block(BlockBytes)
        {
            for (size_t Index = 0; Index < Block.size(); ++Index)
            {
                Block[Index] = static_cast<char>(Index * 131 + 7);
            }
            Listener = ::socket(AF_INET, SOCK_STREAM, 0);
            sockaddr_in Address{};
            Address.sin_family = AF_INET;
            Address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
            ::bind(Listener, reinterpret_cast<sockaddr*>(&Address), sizeof(Address));
            socklen_t Length = sizeof(Address);
            ::getsockname(Listener, reinterpret_cast<sockaddr*>(&Address), &Length);
            Port = ntohs(Address.sin_port);
            ::listen(Listener, 8);
            Thread = std::thread([this] { Serve(); });
        }

        ~FArchiveServer()
        {
            bStopping = true;
            ::shutdown(Listener, SHUT_RDWR);
            ::close(Listener);
            Thread.join();
        }

        FString Url() const { return "http://127.0.0.1:" + std::to_string(Port) + "/live/memoryfile"; }

    private:
        void Serve()
        {
            while (!bStopping)
            {
                const int Client = ::accept(Listener, nullptr, nullptr);
                if (Client < 0)
                {
                    return;
                }
                ReadRequest(Client);
                const FString Head = "HTTP/1.1 200 OK\r\nContent-Type: application/zip\r\nContent-Length: " +
                                     std::to_string(Size) + "\r\nConnection: close\r\n\r\n";
                bool bOk = ::send(Client, Head.data(), Head.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(Head.size());
                for (int64 Left = Size; bOk && Left > 0;)
                {
                    const size_t Chunk = static_cast<size_t>(std::min<int64>(Left, static_cast<int64>(Block.size())));
                    const ssize_t Sent = ::send(Client, Block.data(), Chunk, MSG_NOSIGNAL);
                    bOk = Sent > 0;
                    Left -= bOk ? Sent : 0;
                }
                ::close(Client);
            }
        }

        // The head and its small JSON body; the answer does not depend on them.
        static void ReadRequest(int Client)
        {
            FString Received;
            char Buffer[4096];
            while (Received.find("\r\n\r\n") == FString::npos)
            {
                const ssize_t Got = ::recv(Client, Buffer, sizeof(Buffer), 0);
                if (Got <= 0)
                {
                    return;
                }
                Received.append(Buffer, static_cast<size_t>(Got));
            }
            const size_t Marker = Received.find("Content-Length: ");
            const size_t BodyBytes = Marker == FString::npos ? 0 : std::stoul(Received.substr(Marker + 16));
            const size_t HeadEnd = Received.find("\r\n\r\n") + 4;
            for (size_t Have = Received.size() - HeadEnd; Have < BodyBytes;)
            {
                const ssize_t Got = ::recv(Client, Buffer, sizeof(Buffer), 0);
                if (Got <= 0)
                {
                    return;
                }
                Have += static_cast<size_t>(Got);
            }
        }

        int64 Size;
        std::vector<char> Block;
        int Listener = -1;
        uint16 Port = 0;
        std::atomic<bool> bStopping{false};
        std::thread Thread;
    };

    long MaxRssKilobytes()
    {
        rusage Usage{};
        ::getrusage(RUSAGE_SELF, &Usage);
        return Usage.ru_maxrss;
    }

    bool Download(const FString& Url, const FString& Part)
    {
        TSharedPtr<FArchive> Writer(IFileManager::Get().CreateFileWriter(Part));
        TSharedRef<IHttpRequest> Request = FHttpModule::Get().CreateRequest();
        Request->SetVerb("POST");
        Request->SetURL(Url);
        Request->SetHeader("Content-Type", "application/json");
        Request->SetContentAsString("{\"file\":\"bench.zip\",\"plugin\":\"1.25.0\",\"engine\":\"5.8\"}");
        Request->SetResponseBodyReceiveStream(Writer);
        Request->SetActivityTimeout(120.0f);
        Request->SetDelegateThreadPolicy(EHttpRequestDelegateThreadPolicy::CompleteOnHttpThread);
        std::atomic<bool> bDone{false};
        bool bOk = false;
        Request->OnProcessRequestComplete().BindLambda([&](FHttpRequestPtr, FHttpResponsePtr Response, bool bConnected) {
            bOk = bConnected && Response && Response->GetResponseCode() == 200;
            bDone = true;
        });
        Request->ProcessRequest();
        while (!bDone)
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Writer->Close();
        return bOk;
    }

    void BM_MemoryPackDownloadAndDigest(benchmark::State& State)
    {
        const int64 Size = State.range(0) << 20;
        FArchiveServer Server(Size);
        const FString Part = (std::filesystem::temp_directory_path() / "kiv-bench-pack.zip.part").string();
        const long RssBefore = MaxRssKilobytes();
        for (auto _ : State)
        {
            if (!Download(Server.Url(), Part) || IFileManager::Get().FileSize(Part) != Size)
            {
                State.SkipWithError("the download did not arrive whole");
                break;
            }
            benchmark::DoNotOptimize(KIVEditor::Sha256FileHex(Part));
        }
        State.SetBytesProcessed(State.iterations() * Size);
        State.counters["rss_growth_MB"] = static_cast<double>(MaxRssKilobytes() - RssBefore) / 1024.0;
        std::filesystem::remove(Part);
    }
}

BENCHMARK(BM_MemoryPackDownloadAndDigest)->Arg(64)->Arg(512)->Unit(benchmark::kMillisecond)->UseRealTime();
BENCHMARK_MAIN();
