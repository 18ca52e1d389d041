// The listener under hostile clients on the same machine: bodies refused before they are read, and
// slow connections that cannot crowd out a fresh client or grow the thread count.
#include "Net/HttpServer/HttpServerLimits.h"
#include "Net/HttpServer/HttpServerModule.h"
#include "Net/Testing/LoopbackPort.h"
#include "NetTestSupport.h"

#include <gtest/gtest.h>
#include <httplib.h>

#include <atomic>
#include <chrono>
#include <dirent.h>
#include <fstream>
#include <mutex>
#include <sys/resource.h>

namespace
{
    constexpr int64 Cap = 1 << 20;
    const FString Secret = "Bearer secret";

    size_t ResidentBytes()
    {
        std::ifstream Statm("/proc/self/statm");
        size_t Pages = 0;
        size_t Resident = 0;
        Statm >> Pages >> Resident;
        return Resident * static_cast<size_t>(::sysconf(_SC_PAGESIZE));
    }

    size_t ThreadCount()
    {
        size_t Count = 0;
        if (DIR* Tasks = ::opendir("/proc/self/task"))
        {
            while (const dirent* Entry = ::readdir(Tasks))
            {
                Count += Entry->d_name[0] != '.';
            }
            ::closedir(Tasks);
        }
        return Count;
    }

    class FHttpServerRobustness : public testing::Test
    {
    protected:
        void SetUp() override
        {
            // Room for the test's own client sockets; restored after.
            ::getrlimit(RLIMIT_NOFILE, &SavedLimit);
            rlimit Raised = SavedLimit;
            Raised.rlim_cur = std::min<rlim_t>(SavedLimit.rlim_max, 8192);
            ::setrlimit(RLIMIT_NOFILE, &Raised);

            Port = FLoopbackPort::FindFree();
            ASSERT_NE(Port, 0);
            TSharedPtr<IHttpRouter> Router = FHttpServerModule::Get().GetHttpRouter(Port);
            ASSERT_TRUE(Router);
            FHttpRouteOptions Options;
            Options.MaxBodyBytes = Cap;
            Options.CheckHeaders = [](const FHttpServerRequest& Head) -> TUniquePtr<FHttpServerResponse> {
                const auto Found = Head.Headers.find("Authorization");
                const bool bAuthorized = Found != Head.Headers.end() && Found->second.size() == 1 && Found->second[0] == Secret;
                return bAuthorized ? nullptr : FHttpServerResponse::Status(EHttpServerResponseCodes::Denied);
            };
            ASSERT_TRUE(Router->BindRoute("/mcp", EHttpServerRequestVerbs::VERB_POST,
                                          [this](const FHttpServerRequest& Request, const FHttpResultCallback& OnComplete) {
                                              ++Handled;
                                              OnComplete(FHttpServerResponse::Create(std::to_string(Request.Body.size()), "text/plain"));
                                              return true;
                                          },
                                          std::move(Options)));
            FHttpServerModule::Get().StartAllListeners();
        }

        void TearDown() override
        {
            FHttpServerModule::Get().StopAllListeners();
            ::setrlimit(RLIMIT_NOFILE, &SavedLimit);
        }

        FString Head(const FString& Extra) const
        {
            return "POST /mcp HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: text/plain\r\n" + Extra + "\r\n";
        }

        bool FreshClientIsAnswered() const
        {
            httplib::Client Client("127.0.0.1", Port);
            Client.set_connection_timeout(5, 0);
            // Far above what a loaded machine needs; the speed goal itself is a benchmark.
            Client.set_read_timeout(10, 0);
            const httplib::Result Result = Client.Post("/mcp", {{"Authorization", Secret}}, "ping", "text/plain");
            if (!Result)
            {
                ADD_FAILURE() << "fresh client: " << httplib::to_string(Result.error());
                return false;
            }
            return Result->status == 200 && Result->body == "4";
        }

        uint16 Port = 0;
        rlimit SavedLimit{};
        std::atomic<int> Handled{0};
    };

    TEST_F(FHttpServerRobustness, AnUnauthenticatedGigabyteBodyIsRefusedWithoutBeingRead)
    {
        constexpr size_t Gigabyte = size_t(1) << 30;
        const size_t Before = ResidentBytes();
        NetTest::FRawConnection Attacker("127.0.0.1", Port);
        ASSERT_TRUE(Attacker.Send(Head("Content-Length: " + std::to_string(Gigabyte) + "\r\n")));
        EXPECT_TRUE(Attacker.ReadResponse().starts_with("HTTP/1.1 401"));
        // The attacker keeps sending, as a client that never reads would, until the editor closes.
        const FString Chunk(1 << 20, 'x');
        size_t Sent = 0;
        while (Sent < Gigabyte && Attacker.Send(Chunk))
        {
            Sent += Chunk.size();
        }
        EXPECT_LT(Sent, Gigabyte) << "the connection was closed long before the body ended";
        EXPECT_LT(ResidentBytes(), Before + (10u << 20));
        EXPECT_EQ(Handled.load(), 0);
        EXPECT_TRUE(FreshClientIsAnswered());
    }

    TEST_F(FHttpServerRobustness, BodiesOverTheCapAreRefusedAsSoonAsTheyPassIt)
    {
        // Declared: refused on the head alone.
        NetTest::FRawConnection Declared("127.0.0.1", Port);
        ASSERT_TRUE(Declared.Send(Head("Authorization: " + Secret + "\r\nContent-Length: " + std::to_string(Cap + 1) + "\r\n")));
        EXPECT_TRUE(Declared.ReadResponse().starts_with("HTTP/1.1 413"));

        // Streamed in chunks with no length: refused once it passes the cap, while still sending.
        NetTest::FRawConnection Streamed("127.0.0.1", Port);
        ASSERT_TRUE(Streamed.Send(Head("Authorization: " + Secret + "\r\nTransfer-Encoding: chunked\r\n")));
        const FString Chunk = "10000\r\n" + FString(0x10000, 'x') + "\r\n";
        for (int64 Sent = 0; Sent <= Cap && Streamed.Send(Chunk); Sent += 0x10000)
        {
        }
        EXPECT_TRUE(Streamed.ReadResponse().starts_with("HTTP/1.1 413"));

        // Exactly the cap is read and handled.
        NetTest::FRawConnection Whole("127.0.0.1", Port);
        ASSERT_TRUE(Whole.Send(Head("Authorization: " + Secret + "\r\nContent-Length: " + std::to_string(Cap) + "\r\n") +
                               FString(Cap, 'x')));
        EXPECT_TRUE(Whole.ReadResponse().ends_with("\r\n\r\n" + std::to_string(Cap)));
        EXPECT_EQ(Handled.load(), 1);
    }

    TEST_F(FHttpServerRobustness, AKeptAliveConnectionClosesOnlyOnceItHasSatIdle)
    {
        const FString Ping = Head("Authorization: " + Secret + "\r\nContent-Length: 4\r\n") + "ping";
        NetTest::FRawConnection Quiet("127.0.0.1", Port);
        NetTest::FRawConnection Busy("127.0.0.1", Port);
        ASSERT_TRUE(Quiet.Send(Ping));
        ASSERT_TRUE(Quiet.ReadResponse().ends_with("\r\n\r\n4"));
        const auto Answered = std::chrono::steady_clock::now();

        // A connection asked something every two seconds is never idle long enough to be closed; the
        // quiet one stays open until its idle time has passed.
        for (int Round = 0; Round < 4; ++Round)
        {
            ASSERT_TRUE(Busy.Send(Ping)) << "round " << Round;
            ASSERT_TRUE(Busy.ReadResponse().ends_with("\r\n\r\n4")) << "round " << Round;
            EXPECT_FALSE(Busy.IsClosedByPeer(2000)) << "round " << Round;
            const bool bQuietClosed = Quiet.IsClosedByPeer(0);
            if (std::chrono::steady_clock::now() - Answered < HttpServerLimits::KeepAliveIdle)
            {
                EXPECT_FALSE(bQuietClosed) << "closed before its idle time, round " << Round;
            }
        }

        EXPECT_TRUE(Quiet.IsClosedByPeer(15000));
        EXPECT_TRUE(FreshClientIsAnswered());
    }

    TEST_F(FHttpServerRobustness, SlowAndIdleConnectionsNeitherShutOutAFreshClientNorAddThreads)
    {
        ASSERT_TRUE(FreshClientIsAnswered());
        const size_t Threads = ThreadCount();
        TArray<std::unique_ptr<NetTest::FRawConnection>> Slow;
        for (int32 I = 0; I < 2000; ++I)
        {
            Slow.push_back(std::make_unique<NetTest::FRawConnection>("127.0.0.1", Port));
            ASSERT_TRUE(Slow.back()->IsConnected()) << I;
            // Half a head, then nothing.
            Slow.back()->Send("POST /mcp HTTP/1.1\r\nHo");
        }
        EXPECT_TRUE(FreshClientIsAnswered());
        EXPECT_EQ(ThreadCount(), Threads);
    }

    // A listener whose cap is the floor of 32, with a route that holds every request unanswered.
    class FHttpServerAtTheCap : public FHttpServerRobustness
    {
    protected:
        void SetUp() override
        {
            FHttpServerRobustness::SetUp();
            rlimit Small = SavedLimit;
            Small.rlim_cur = std::min<rlim_t>(SavedLimit.rlim_max, 256);
            ::setrlimit(RLIMIT_NOFILE, &Small);
            HoldPort = FLoopbackPort::FindFree();
            ASSERT_NE(HoldPort, 0);
            TSharedPtr<IHttpRouter> Router = FHttpServerModule::Get().GetHttpRouter(HoldPort);
            rlimit Raised = SavedLimit;
            Raised.rlim_cur = std::min<rlim_t>(SavedLimit.rlim_max, 8192);
            ::setrlimit(RLIMIT_NOFILE, &Raised);
            ASSERT_TRUE(Router);
            // Kept, not called: a dropped answer would be a 503 at once. The listeners' stop answers them.
            ASSERT_TRUE(Router->BindRoute("/hold", EHttpServerRequestVerbs::VERB_POST,
                                          [this](const FHttpServerRequest&, const FHttpResultCallback& OnComplete) {
                                              const std::lock_guard<std::mutex> Lock(HeldMutex);
                                              HeldAnswers.push_back(OnComplete);
                                              ++Held;
                                              return true;
                                          }));
            ASSERT_TRUE(Router->BindRoute("/now", EHttpServerRequestVerbs::VERB_POST,
                                          [](const FHttpServerRequest&, const FHttpResultCallback& OnComplete) {
                                              OnComplete(FHttpServerResponse::Create("now", "text/plain"));
                                              return true;
                                          }));
            FHttpServerModule::Get().StartAllListeners();
        }

        std::unique_ptr<NetTest::FRawConnection> Connect() const
        {
            auto Connection = std::make_unique<NetTest::FRawConnection>("127.0.0.1", HoldPort);
            EXPECT_TRUE(Connection->IsConnected());
            return Connection;
        }

        static FString Request(const char* Path) { return FString("POST ") + Path + " HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Length: 0\r\n\r\n"; }

        bool HeldReaches(int Count) const { return NetTest::WaitFor([&] { return Held.load() >= Count; }, 10.0); }

        static constexpr int32 TheCap = 32;
        uint16 HoldPort = 0;
        std::atomic<int> Held{0};
        std::mutex HeldMutex;
        TArray<FHttpResultCallback> HeldAnswers;
    };

    TEST_F(FHttpServerAtTheCap, TheLongestWaiterMakesRoomAndRequestsInProgressStay)
    {
        const FString HalfHead = "POST /hold HTTP/1.1\r\nHo";
        const auto Busy = Connect();
        ASSERT_TRUE(Busy->Send(Request("/hold")));
        ASSERT_TRUE(HeldReaches(1));
        TArray<std::unique_ptr<NetTest::FRawConnection>> Waiting;
        for (int32 I = 1; I < TheCap; ++I)
        {
            Waiting.push_back(Connect());
            ASSERT_TRUE(Waiting.back()->Send(HalfHead));
        }

        // One over the cap: the first to wait goes, the newcomer is served, the held request stays.
        const auto Newcomer = Connect();
        ASSERT_TRUE(Newcomer->Send(Request("/now")));
        EXPECT_TRUE(Newcomer->ReadResponse().starts_with("HTTP/1.1 200"));
        EXPECT_TRUE(Waiting.front()->IsClosedByPeer(10000));
        EXPECT_FALSE(Waiting[1]->IsClosedByPeer(0));
        EXPECT_FALSE(Busy->IsClosedByPeer(0));

        // Every other waiter starts a request: the kept-alive newcomer is now the longest waiter.
        for (size_t I = 1; I < Waiting.size(); ++I)
        {
            ASSERT_TRUE(Waiting[I]->Send("st: 127.0.0.1\r\nContent-Length: 0\r\n\r\n"));
        }
        ASSERT_TRUE(HeldReaches(TheCap - 1));
        const auto Last = Connect();
        ASSERT_TRUE(Last->Send(Request("/hold")));
        ASSERT_TRUE(HeldReaches(TheCap));
        EXPECT_TRUE(Newcomer->IsClosedByPeer(10000));

        // Every connection is inside a request: the next one is told so and closed.
        const auto Refused = Connect();
        EXPECT_TRUE(Refused->ReadResponse().starts_with("HTTP/1.1 503"));
        EXPECT_FALSE(Busy->IsClosedByPeer(0));
    }
}
