#include "Net/HttpClient/HttpClientHooks.h"
#include "Net/HttpClient/HttpModule.h"
#include "Net/Testing/FakeHttpServer.h"
#include "Net/Testing/LoopbackPort.h"
#include "NetTestSupport.h"

#include "Core/Async/TaskGraph.h"
#include "Core/Hooks/Hooks.h"
#include "Core/Ticker/EngineLoop.h"
#include "Core/Time/Clock.h"

#include <gtest/gtest.h>

#include <atomic>

namespace
{
    using NetTest::WaitFor;

    // What one completion delivered.
    struct FOutcome
    {
        std::atomic<int32> Calls{0};
        int32 Code = -1;
        bool bConnected = false;
        bool bHasResponse = false;
        FString Body;
        FString ContentType;
        bool bOnGameThread = false;
    };

    TSharedRef<IHttpRequest> MakeRequest(const FString& Verb, const FString& Url, const TSharedPtr<FOutcome>& Outcome)
    {
        TSharedRef<IHttpRequest> Request = FHttpModule::Get().CreateRequest();
        Request->SetVerb(Verb);
        Request->SetURL(Url);
        Request->OnProcessRequestComplete().BindLambda([Outcome](FHttpRequestPtr, FHttpResponsePtr Response, bool bConnected) {
            Outcome->bConnected = bConnected;
            Outcome->bHasResponse = Response != nullptr;
            Outcome->Code = Response ? Response->GetResponseCode() : 0;
            Outcome->Body = Response ? Response->GetContentAsString() : FString();
            Outcome->ContentType = Response ? Response->GetContentType() : FString();
            Outcome->bOnGameThread = IsInGameThread();
            ++Outcome->Calls;
        });
        return Request;
    }

    // The blocking form some callers use: pump this thread's completions until one arrived.
    bool PumpUntilDone(const FOutcome& Outcome)
    {
        return WaitFor([&] {
            FHttpModule::Get().GetHttpManager().Tick(0.0f);
            return Outcome.Calls > 0;
        });
    }

    class FHttpClientTest : public testing::Test
    {
    protected:
        FFakeHttpServer Fake;
    };

    TEST_F(FHttpClientTest, EveryStatusOfASequenceReachesTheCompletion)
    {
        struct FCase
        {
            int32 Status;
            const char* Body;
            const char* ContentType;
        };
        const FCase Cases[] = {
            {401, R"({"message":"Bad credentials"})", "application/json"},
            {403, "forbidden", "text/plain"},
            {404, "", "application/json"},
            {429, R"({"retry":1})", "application/json"},
            {500, "boom", "text/plain"},
            {504, "gateway", "text/html"},
            {200, "<html>not json</html>", "text/html"},
            {206, "partial bytes", "application/octet-stream"},
        };
        TArray<FFakeAnswer> Answers;
        for (const FCase& Case : Cases)
        {
            Answers.push_back(FFakeAnswer::Reply(Case.Status, Case.Body, Case.ContentType));
        }
        Fake.Script("GET", "/user", Answers);

        for (const FCase& Case : Cases)
        {
            TSharedPtr<FOutcome> Outcome = MakeShared<FOutcome>();
            TSharedRef<IHttpRequest> Request = MakeRequest("GET", Fake.GetBaseUrl() + "/user", Outcome);
            ASSERT_TRUE(Request->ProcessRequest());
            ASSERT_TRUE(PumpUntilDone(*Outcome));
            EXPECT_EQ(Outcome->Calls, 1);
            EXPECT_TRUE(Outcome->bConnected);
            EXPECT_TRUE(Outcome->bOnGameThread);
            EXPECT_EQ(Outcome->Code, Case.Status);
            EXPECT_EQ(Outcome->Body, Case.Body);
            EXPECT_EQ(Outcome->ContentType, Case.ContentType);
            EXPECT_EQ(Request->GetStatus(), EHttpRequestStatus::Succeeded);
        }
    }

    TEST_F(FHttpClientTest, TheRequestCarriesItsVerbHeadersAndBody)
    {
        Fake.Script("POST", "/v1/search", {FFakeAnswer::Reply(200, "{}")});
        Fake.Script("GET", "/v1/users/me", {FFakeAnswer::Reply(200, "{}")});
        Fake.Script("DELETE", "/item", {FFakeAnswer::Reply(204)});

        TSharedPtr<FOutcome> Post = MakeShared<FOutcome>();
        TSharedRef<IHttpRequest> Search = MakeRequest("POST", Fake.GetBaseUrl() + "/v1/search", Post);
        Search->SetHeader("Authorization", "Bearer old");
        Search->SetHeader("Notion-Version", "2025-09-03");
        Search->SetHeader("authorization", "Bearer token");
        Search->SetHeader("Content-Type", "application/json");
        const FString LargeBody = R"({"page_size":100,"pad":")" + FString(4000, 'p') + "\"}";
        Search->SetContentAsString(LargeBody);
        ASSERT_TRUE(Search->ProcessRequest());
        ASSERT_TRUE(PumpUntilDone(*Post));

        TSharedPtr<FOutcome> Get = MakeShared<FOutcome>();
        TSharedRef<IHttpRequest> Me = MakeRequest("GET", Fake.GetBaseUrl() + "/v1/users/me", Get);
        ASSERT_TRUE(Me->ProcessRequest());
        ASSERT_TRUE(PumpUntilDone(*Get));

        TSharedPtr<FOutcome> Delete = MakeShared<FOutcome>();
        TSharedRef<IHttpRequest> Remove = MakeRequest("DELETE", Fake.GetBaseUrl() + "/item", Delete);
        ASSERT_TRUE(Remove->ProcessRequest());
        ASSERT_TRUE(PumpUntilDone(*Delete));
        EXPECT_EQ(Delete->Code, 204);

        const TArray<FFakeRecordedRequest> Seen = Fake.GetRequests();
        ASSERT_EQ(Seen.size(), 3u);
        EXPECT_EQ(Seen[0].Method, "POST");
        EXPECT_EQ(Seen[0].Header("Authorization"), "Bearer token");
        EXPECT_EQ(Seen[0].Header("Notion-Version"), "2025-09-03");
        EXPECT_EQ(Seen[0].Header("Expect"), "");
        EXPECT_EQ(Seen[0].Body, LargeBody);
        EXPECT_EQ(Seen[1].Method, "GET");
        EXPECT_EQ(Seen[1].Body, "");
        EXPECT_EQ(Seen[1].Header("Content-Length"), "");
        EXPECT_EQ(Seen[2].Method, "DELETE");
    }

    TEST_F(FHttpClientTest, ARefusedConnectionCompletesNotConnected)
    {
        TSharedPtr<FOutcome> Outcome = MakeShared<FOutcome>();
        const uint16 Closed = FLoopbackPort::FindFree();
        TSharedRef<IHttpRequest> Request = MakeRequest("GET", "http://127.0.0.1:" + std::to_string(Closed) + "/user", Outcome);
        ASSERT_TRUE(Request->ProcessRequest());
        ASSERT_TRUE(PumpUntilDone(*Outcome));
        EXPECT_FALSE(Outcome->bConnected);
        EXPECT_FALSE(Outcome->bHasResponse);
        EXPECT_EQ(Request->GetStatus(), EHttpRequestStatus::Failed);
        EXPECT_EQ(Request->GetResponse(), nullptr);
    }

    TEST_F(FHttpClientTest, ASilentServerTimesOutOnTheEngineClock)
    {
        FClock::Get().SetManual();
        Fake.Script("GET", "/silent", {FFakeAnswer::Silence()});
        TSharedPtr<FOutcome> Outcome = MakeShared<FOutcome>();
        TSharedRef<IHttpRequest> Request = MakeRequest("GET", Fake.GetBaseUrl() + "/silent", Outcome);
        Request->SetTimeout(20.0f);
        ASSERT_TRUE(Request->ProcessRequest());
        ASSERT_TRUE(WaitFor([&] { return Fake.GetRequests().size() == 1; }));

        FClock::Get().Advance(19.0);
        EXPECT_FALSE(WaitFor([&] { return Request->GetStatus() != EHttpRequestStatus::Processing; }, 0.2));
        FClock::Get().Advance(1.5);
        ASSERT_TRUE(PumpUntilDone(*Outcome));
        EXPECT_FALSE(Outcome->bConnected);
        EXPECT_EQ(Outcome->Code, 0);
        EXPECT_EQ(Request->GetStatus(), EHttpRequestStatus::Failed);
    }

    TEST_F(FHttpClientTest, CancelEndsATransferInFlightWithOneNotConnectedCompletion)
    {
        Fake.Script("GET", "/silent", {FFakeAnswer::Silence()});
        TSharedPtr<FOutcome> Outcome = MakeShared<FOutcome>();
        TSharedRef<IHttpRequest> Request = MakeRequest("GET", Fake.GetBaseUrl() + "/silent", Outcome);
        ASSERT_TRUE(Request->ProcessRequest());
        ASSERT_TRUE(WaitFor([&] { return Fake.GetRequests().size() == 1; }));
        Request->CancelRequest();
        Request->CancelRequest();
        ASSERT_TRUE(PumpUntilDone(*Outcome));
        FHttpModule::Get().GetHttpManager().Tick(0.0f);
        EXPECT_EQ(Outcome->Calls, 1);
        EXPECT_FALSE(Outcome->bConnected);
        EXPECT_EQ(Request->GetStatus(), EHttpRequestStatus::Failed);
        EXPECT_FALSE(Request->ProcessRequest()) << "a request runs once";
    }

    TEST_F(FHttpClientTest, ACancelRacingTheCompletionDeliversExactlyOnce)
    {
        constexpr int32 Count = 60;
        Fake.Script("GET", "/fast", {FFakeAnswer::Reply(200, "ok", "text/plain")});
        TArray<TSharedPtr<FOutcome>> Outcomes;
        TArray<TSharedRef<IHttpRequest>> Requests;
        for (int32 I = 0; I < Count; ++I)
        {
            Outcomes.push_back(MakeShared<FOutcome>());
            Requests.push_back(MakeRequest("GET", Fake.GetBaseUrl() + "/fast", Outcomes.back()));
            Requests.back()->SetDelegateThreadPolicy(EHttpRequestDelegateThreadPolicy::CompleteOnHttpThread);
        }
        // Cancels land before, during and after each transfer.
        std::thread Canceller([&] {
            for (int32 I = 0; I < Count; ++I)
            {
                WaitFor([&] { return Requests[I]->GetStatus() != EHttpRequestStatus::NotStarted; });
                for (int32 Spin = 0; Spin < I * 50; ++Spin)
                {
                    std::this_thread::yield();
                }
                Requests[I]->CancelRequest();
            }
        });
        for (TSharedRef<IHttpRequest>& Request : Requests)
        {
            Request->ProcessRequest();
        }
        Canceller.join();
        ASSERT_TRUE(WaitFor([&] {
            return std::all_of(Outcomes.begin(), Outcomes.end(), [](const TSharedPtr<FOutcome>& O) { return O->Calls > 0; });
        }));
        for (int32 I = 0; I < Count; ++I)
        {
            EXPECT_EQ(Outcomes[I]->Calls, 1);
            const bool bSucceeded = Requests[I]->GetStatus() == EHttpRequestStatus::Succeeded;
            EXPECT_EQ(Outcomes[I]->bConnected, bSucceeded);
            EXPECT_EQ(Outcomes[I]->bHasResponse, bSucceeded);
        }
    }

    TEST_F(FHttpClientTest, GameThreadCompletionsWaitForTheFrameDriver)
    {
        Fake.Script("GET", "/user", {FFakeAnswer::Reply(200, "{}")});
        TSharedPtr<FOutcome> Outcome = MakeShared<FOutcome>();
        TSharedRef<IHttpRequest> Request = MakeRequest("GET", Fake.GetBaseUrl() + "/user", Outcome);
        ASSERT_TRUE(Request->ProcessRequest());
        ASSERT_TRUE(WaitFor([&] { return Request->GetStatus() == EHttpRequestStatus::Succeeded; }));

        std::thread([] { FHttpModule::Get().GetHttpManager().Tick(0.0f); }).join();
        EXPECT_EQ(Outcome->Calls, 0) << "delivered off the game thread";
        FEngineLoop::Get().Tick(1.0f / 60.0f);
        EXPECT_EQ(Outcome->Calls, 1);
        EXPECT_TRUE(Outcome->bOnGameThread);
    }

    TEST_F(FHttpClientTest, HttpThreadCompletionsNeedNoFrame)
    {
        Fake.Script("GET", "/user", {FFakeAnswer::Reply(200, "{}")});
        TSharedPtr<FOutcome> Outcome = MakeShared<FOutcome>();
        TSharedRef<IHttpRequest> Request = MakeRequest("GET", Fake.GetBaseUrl() + "/user", Outcome);
        Request->SetDelegateThreadPolicy(EHttpRequestDelegateThreadPolicy::CompleteOnHttpThread);
        ASSERT_TRUE(Request->ProcessRequest());
        ASSERT_TRUE(WaitFor([&] { return Outcome->Calls > 0; }));
        EXPECT_FALSE(Outcome->bOnGameThread);
        EXPECT_EQ(Outcome->Code, 200);
    }

    TEST_F(FHttpClientTest, ARequestThatCannotStartStillCompletes)
    {
        StandIn::Hooks::Get<FHttpClientHooks>().CannotStart = [](const FString& Url) { return Url.find("/blocked") != FString::npos; };
        for (const FString& Url : {Fake.GetBaseUrl() + "/blocked", FString("not a url"), FString()})
        {
            TSharedPtr<FOutcome> Outcome = MakeShared<FOutcome>();
            TSharedRef<IHttpRequest> Request = MakeRequest("GET", Url, Outcome);
            EXPECT_FALSE(Request->ProcessRequest()) << Url;
            ASSERT_TRUE(PumpUntilDone(*Outcome)) << Url;
            EXPECT_FALSE(Outcome->bConnected);
            EXPECT_EQ(Request->GetStatus(), EHttpRequestStatus::Failed);
        }
        EXPECT_TRUE(Fake.GetRequests().empty());
    }

    TEST(FHttpClientLoopbackOnly, OnlyThisMachineCountsAsLoopback)
    {
        const struct
        {
            const char* Url;
            bool bOff;
        } Cases[] = {
            {"http://127.0.0.1:8080/x", false},
            {"https://127.0.0.1", false},
            {"http://localhost/", false},
            {"https://localhost:1", false},
            {"https://live.example.com/live/content", true},
            {"http://127.0.0.1.example.com/", true},
            {"http://localhost.example.com", true},
            {"http://127.0.0.10/", true},
            {"ftp://127.0.0.1/", true},
        };
        for (const auto& Case : Cases)
        {
            EXPECT_EQ(HttpClient::IsOffLoopback(Case.Url), Case.bOff) << Case.Url;
        }
    }

    TEST(FHttpClientRedirect, OnlyWholeOriginsGoOnlyToThisMachine)
    {
        const FString Pairs = "https://api.example.com=http://127.0.0.1:4321  https://evil.example.com=http://10.0.0.1 "
                              "https://local.example.com=http://localhost:9/base bad-pair";
        const struct
        {
            const char* Url;
            const char* Sent;
        } Cases[] = {
            {"https://api.example.com/user", "http://127.0.0.1:4321/user"},
            {"https://api.example.com", "http://127.0.0.1:4321"},
            {"https://api.example.com?q=1", "http://127.0.0.1:4321?q=1"},
            {"https://local.example.com/x", "http://localhost:9/base/x"},
            // Another host that only starts like the origin, another port, another scheme.
            {"https://api.example.com.attacker.net/user", "https://api.example.com.attacker.net/user"},
            {"https://api.example.com:8443/user", "https://api.example.com:8443/user"},
            {"http://api.example.com/user", "http://api.example.com/user"},
            // A target beyond this machine is ignored.
            {"https://evil.example.com/x", "https://evil.example.com/x"},
        };
        for (const auto& Case : Cases)
        {
            EXPECT_EQ(HttpClient::Redirected(Case.Url, Pairs), Case.Sent) << Case.Url;
        }
    }

    TEST_F(FHttpClientTest, AnUnboundCompletionIsNeverCalled)
    {
        Fake.Script("GET", "/silent", {FFakeAnswer::Silence()});
        TSharedPtr<FOutcome> Outcome = MakeShared<FOutcome>();
        TSharedRef<IHttpRequest> Request = MakeRequest("GET", Fake.GetBaseUrl() + "/silent", Outcome);
        Request->SetDelegateThreadPolicy(EHttpRequestDelegateThreadPolicy::CompleteOnHttpThread);
        ASSERT_TRUE(Request->ProcessRequest());
        Request->OnProcessRequestComplete().Unbind();
        Request->CancelRequest();
        ASSERT_TRUE(WaitFor([&] { return Request->GetStatus() == EHttpRequestStatus::Failed; }));
        FHttpModule::Get().GetHttpManager().Tick(0.0f);
        EXPECT_EQ(Outcome->Calls, 0);
    }

    TEST_F(FHttpClientTest, ManyRequestsRunInParallel)
    {
        constexpr size_t Count = 40;
        // Held answers: transfers made one at a time would never bring the second request in.
        Fake.Script("GET", "/held", {FFakeAnswer::Silence()});
        TArray<TSharedPtr<FOutcome>> Outcomes;
        TArray<TSharedRef<IHttpRequest>> Requests;
        for (size_t I = 0; I < Count; ++I)
        {
            Outcomes.push_back(MakeShared<FOutcome>());
            Requests.push_back(MakeRequest("GET", Fake.GetBaseUrl() + "/held", Outcomes.back()));
            ASSERT_TRUE(Requests.back()->ProcessRequest());
        }
        ASSERT_TRUE(WaitFor([&] { return Fake.GetRequests().size() == Count; })) << Fake.GetRequests().size();
        Fake.Stop();
        ASSERT_TRUE(WaitFor([&] {
            FHttpModule::Get().GetHttpManager().Tick(0.0f);
            return std::all_of(Outcomes.begin(), Outcomes.end(), [](const TSharedPtr<FOutcome>& O) { return O->Calls > 0; });
        }));
        for (const TSharedPtr<FOutcome>& Outcome : Outcomes)
        {
            EXPECT_EQ(Outcome->Code, 503);
        }
    }
}
