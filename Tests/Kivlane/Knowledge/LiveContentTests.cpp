// Live content against the publisher's service (a loopback fake signing with a test key): what is
// signed and how, which versions are taken, what a bundle replaces, and the one pending request.
#include "Bridge/KIVTokens.h"
#include "Core/Logging/LogCapture.h"
#include "Core/Ticker/Ticker.h"
#include "KnowledgeTestFixture.h"
#include "Knowledge/KIVLiveService.h"

using namespace KIVEditor;

using KivlaneLiveContent = FKnowledgeTest;

namespace
{
    // The address LiveServiceBaseUrl falls back to when the variable is empty, is not https, or is
    // plain http without loopback test mode.
    const char* const DefaultBase = "https://live.kivlane.com";

    // Exact text of the refusal line; Log.Count compares the whole message, so any change here
    // must match the service's wording.
    FString NotSignedWarning()
    {
        return "live content refused: it is not signed by the publisher";
    }
}

TEST_F(KivlaneLiveContent, BaseAddressIsTheVariableOnlyWhenTrusted)
{
    struct FCase
    {
        const char* Variable;
        bool bTestMode;
        const char* Expected;
    };
    const FCase Cases[] = {
        {"https://example.test/", false, "https://example.test"},
        {"https://example.test//", false, "https://example.test/"},
        {"https://example.test", false, "https://example.test"},
        {"", false, DefaultBase},
        // Anything but https is ignored: the service's texts become every agent's instructions.
        {"http://example.test", false, DefaultBase},
        {"ftp://example.test", false, DefaultBase},
        {"http://127.0.0.1:8080/", false, DefaultBase},
        {"http://127.0.0.1:8080/", true, "http://127.0.0.1:8080"},
        {"http://example.test", true, DefaultBase},
    };
    for (const FCase& Case : Cases)
    {
        // Both the hook and the variable are set on every pass, because each persists into the
        // next case.
        StandIn::Hooks::Get<FKIVTrustHooks>().bAllowLoopbackHttp = Case.bTestMode;
        FPlatformMisc::SetEnvironmentVar("KIVLANE_LIVE_URL", Case.Variable);
        EXPECT_EQ(LiveServiceBaseUrl(), Case.Expected) << Case.Variable;
    }
}

TEST_F(KivlaneLiveContent, SignatureIsOverTheBase64Text)
{
    const FString Bundle = FFakePublisher::LiveBundle(
        "1.0", "\"prompts\":{\"ask\":\"Ask text\"},\"serverInstructions\":\"Signed instructions\"");
    // The fake answers the refreshes in this order: first a signature over the decoded JSON, then
    // one over the base64 text as sent.
    Publisher.ScriptLiveContent({FFakeAnswer::Reply(200, Publisher.SignedOverDecodedAnswer(Bundle)),
                                 FFakeAnswer::Reply(200, Publisher.SignedAnswer(Bundle))});
    int32 Broadcasts = 0;
    // The lambda captures a local by reference, so it is removed before the test returns.
    const FDelegateHandle Handle = OnLiveContentChanged().AddLambda([&Broadcasts] { ++Broadcasts; });

    FLogCapture Log;
    EXPECT_FALSE(Refresh()) << "a signature over the decoded JSON does not verify";
    EXPECT_EQ(Log.Count(NotSignedWarning(), "LogKivlane"), 1);
    EXPECT_FALSE(HasLiveContent());
    EXPECT_EQ(Broadcasts, 0);

    EXPECT_TRUE(Refresh());
    EXPECT_EQ(Broadcasts, 1);
    EXPECT_EQ(LiveContentVersion(), "1.0");
    EXPECT_EQ(LivePrompt("ASK"), "Ask text");
    EXPECT_EQ(LiveServerInstructions(), "Signed instructions");
    // One prompt ("ask") and no guides or skill files in the bundle give these counts.
    EXPECT_EQ(Log.Count("Kivlane: live content 1.0 (0 guides, 0 skill files, 1 prompts).", "LogKivlane"), 1);
    OnLiveContentChanged().Remove(Handle);

    // The request as the service expects it; the second one says what is held.
    const TArray<FFakeRecordedRequest> Requests = Publisher.Requests();
    // The two refreshes above, one request each.
    ASSERT_EQ(Requests.size(), 2u);
    EXPECT_EQ(Requests[0].Method, "POST");
    EXPECT_EQ(Requests[0].Header("Content-Type"), "application/json");
    EXPECT_EQ(Requests[0].Header("User-Agent"), "Kivlane/1.25.0");
    // Nothing is held yet, so "have" is empty; the key order is part of the expected body.
    EXPECT_EQ(Requests[0].Body, "{\"have\":\"\",\"plugin\":\"1.25.0\",\"engine\":\"5.8\"}");
    EXPECT_TRUE(Json::ParseObject(Requests[0].Body));
    EXPECT_EQ(Refresh(), true);
    // The third request carries the version now held.
    EXPECT_EQ(Publisher.Requests()[2].Body, "{\"have\":\"1.0\",\"plugin\":\"1.25.0\",\"engine\":\"5.8\"}");
}

TEST_F(KivlaneLiveContent, RefusedAnswersChangeNothing)
{
    // Apply takes bundle JSON directly, without a request to the service.
    ASSERT_TRUE(Apply(FFakePublisher::LiveBundle("2.0", "\"prompts\":{\"plan\":\"Held\"}")));
    const FString Newer = FFakePublisher::LiveBundle("3.0", "\"prompts\":{\"plan\":\"New\"}");
    struct FCase
    {
        const char* Label;
        FFakeAnswer Answer;
    };
    const FCase Cases[] = {
        {"server error", FFakeAnswer::Reply(500, Publisher.SignedAnswer(Newer))},
        {"not JSON", FFakeAnswer::Reply(200, "<html>", "text/html")},
        {"up to date, pack ignored", FFakeAnswer::Reply(200, "{\"upToDate\":true," + Publisher.SignedAnswer(Newer).substr(1))},
        {"no signature", FFakeAnswer::Reply(200, "{\"pack\":\"e30=\"}")},
        {"wrong kind", FFakeAnswer::Reply(200, Publisher.SignedAnswer("{\"kind\":\"kivlane-memory\",\"version\":\"3.0\"}"))},
        {"no version", FFakeAnswer::Reply(200, Publisher.SignedAnswer("{\"kind\":\"kivlane-live\"}"))},
        {"not an object", FFakeAnswer::Reply(200, Publisher.SignedAnswer("[1,2]"))},
        {"older version", FFakeAnswer::Reply(200, Publisher.SignedAnswer(FFakePublisher::LiveBundle("1.99")))},
    };
    for (const FCase& Case : Cases)
    {
        Publisher.ScriptLiveContent({Case.Answer});
        EXPECT_FALSE(Refresh()) << Case.Label;
        EXPECT_EQ(LiveContentVersion(), "2.0") << Case.Label;
        EXPECT_EQ(LivePrompt("plan"), "Held") << Case.Label;
    }
    // No answer at all.
    Publisher.GetServer().Stop();
    EXPECT_FALSE(Refresh());
    EXPECT_EQ(LiveContentVersion(), "2.0");
}

TEST_F(KivlaneLiveContent, KindIgnoresCaseAndVersionsCompareAsNumbers)
{
    // The kind is matched without regard to letter case.
    EXPECT_TRUE(Apply("{\"kind\":\"KIVLANE-LIVE\",\"version\":\"1.9\"}"));
    EXPECT_TRUE(Apply(FFakePublisher::LiveBundle("1.10"))) << "1.10 is newer than 1.9";
    EXPECT_FALSE(Apply(FFakePublisher::LiveBundle("1.9")));
    EXPECT_EQ(LiveContentVersion(), "1.10");

    int32 Broadcasts = 0;
    const FDelegateHandle Handle = OnLiveContentChanged().AddLambda([&Broadcasts] { ++Broadcasts; });
    Publisher.ScriptLiveContent({FFakeAnswer::Reply(200, Publisher.SignedAnswer(FFakePublisher::LiveBundle("1.10")))});
    // Apply refuses the older 1.9, yet an equal version coming back from the service is applied
    // and broadcast once.
    EXPECT_TRUE(Refresh()) << "the same version is applied again";
    EXPECT_EQ(Broadcasts, 1);
    OnLiveContentChanged().Remove(Handle);

    // Parts compare as numbers: "2" < "10", "1.0" equals "1", and "1.02" equals "1.2". "-beta"
    // sorts after "-ALPHA". The 20-digit parts, beyond any 64-bit integer, still compare equal, so
    // the last part decides.
    const std::tuple<const char*, const char*, int32> Orders[] = {
        {"1.10", "1.9", 1}, {"2", "10", -1}, {"1.0", "1", 0}, {"1.02", "1.2", 0}, {"1.0-beta", "1.0-ALPHA", 1},
        {"99999999999999999999.1", "99999999999999999999.0", 1},
    };
    for (const auto& [A, B, Order] : Orders)
    {
        EXPECT_EQ(CompareLiveVersions(A, B), Order) << A << " vs " << B;
        // Every pair is also checked reversed, so the order must be antisymmetric.
        EXPECT_EQ(CompareLiveVersions(B, A), -Order) << B << " vs " << A;
    }
}

// The highest version ever applied outlives the process, so a replayed older bundle cannot roll the
// content back after a restart.
TEST_F(KivlaneLiveContent, ReplayedOlderBundleIsRefusedAfterRestart)
{
    const FString Old = Publisher.SignedAnswer(FFakePublisher::LiveBundle("4.1", "\"serverInstructions\":\"old\""));
    const FString Current = Publisher.SignedAnswer(FFakePublisher::LiveBundle("4.2", "\"serverInstructions\":\"new\""));
    Publisher.ScriptLiveContent({FFakeAnswer::Reply(200, Current)});
    ASSERT_TRUE(Refresh());

    // ResetLiveContent drops the content but not the record of 4.2 as the highest version applied.
    ResetLiveContent();
    EXPECT_FALSE(HasLiveContent()) << "nothing of the content itself is kept";
    Publisher.ScriptLiveContent({FFakeAnswer::Reply(200, Old), FFakeAnswer::Reply(200, Current)});
    // The replayed 4.1 sits below the remembered 4.2 and is refused.
    EXPECT_FALSE(Refresh());
    EXPECT_FALSE(HasLiveContent());
    // No content is held after the reset, so the request still says "have" is empty.
    EXPECT_EQ(Publisher.Requests().back().Body, "{\"have\":\"\",\"plugin\":\"1.25.0\",\"engine\":\"5.8\"}");
    EXPECT_TRUE(Refresh()) << "the version held before the restart is taken again";
    EXPECT_EQ(LiveServerInstructions(), "new");
}

TEST_F(KivlaneLiveContent, SecondRefreshInFlightAnswersFalseAtOnce)
{
    // The 0.3 s delay keeps the first request pending while the second call is made.
    FFakeAnswer Slow = FFakeAnswer::Reply(200, Publisher.SignedAnswer(FFakePublisher::LiveBundle("5.0")));
    Slow.DelaySeconds = 0.3;
    Publisher.ScriptLiveContent({Slow});
    // First lives in a shared_ptr because its callback runs later, from the pump. Second can be
    // captured by reference since it is answered synchronously.
    auto First = std::make_shared<std::optional<bool>>();
    std::optional<bool> Second;
    RefreshLiveContent([First](bool bApplied) { *First = bApplied; });
    RefreshLiveContent([&Second](bool bApplied) { Second = bApplied; });
    ASSERT_TRUE(Second.has_value()) << "answered before returning";
    EXPECT_FALSE(*Second);
    EXPECT_FALSE(First->has_value());
    ASSERT_TRUE(PumpUntil([First] { return First->has_value(); }));
    EXPECT_TRUE(**First);
    // The refused second call sent nothing to the fake.
    EXPECT_EQ(Publisher.Requests().size(), 1u);
}

TEST_F(KivlaneLiveContent, BundleReplacesTheWholeStore)
{
    // The prompts mix a string, a number, a bool, an object, an array and null. The guides include
    // a plain string, an object without content, and the same name in two letter cases.
    ASSERT_TRUE(Apply(FFakePublisher::LiveBundle(
        "1", "\"prompts\":{\"agent\":\"A\",\"n\":3,\"b\":true,\"o\":{},\"a\":[],\"z\":null},"
             "\"skills\":{\"KIVCoding/SKILL.md\":\"skill\"},"
             "\"guides\":{\"kiv-unreal\":{\"content\":\"U\",\"description\":\"D\"},\"bad\":\"text\","
             "\"empty\":{\"description\":\"no content\"},\"KIV-UNREAL\":{\"content\":\"U2\"}},"
             "\"serverInstructions\":\"S\"")));
    // Prompt keys ignore letter case; numbers and bools come back as their text, while an object
    // reads as empty, just like a missing key.
    EXPECT_EQ(LivePrompt("Agent"), "A");
    EXPECT_EQ(LivePrompt("n"), "3");
    EXPECT_EQ(LivePrompt("b"), "true");
    EXPECT_EQ(LivePrompt("o"), "");
    EXPECT_EQ(LivePrompt("missing"), "");
    // Skill file paths are looked up in lower case.
    ASSERT_NE(LiveSkillFiles().Find("kivcoding/skill.md"), nullptr);
    ASSERT_EQ(LiveGuides().Num(), 1) << "a string or an object without content is no guide";
    EXPECT_EQ(LiveGuides().Find("kiv-unreal")->Content, "U2") << "the later guide of the same name wins";

    FLogCapture Log;
    // The same version "1" is accepted, and an empty bundle clears prompts, skills, guides and
    // server instructions alike.
    ASSERT_TRUE(Apply(FFakePublisher::LiveBundle("1")));
    EXPECT_EQ(LivePrompt("agent"), "");
    EXPECT_EQ(LiveSkillFiles().Num(), 0);
    EXPECT_EQ(LiveGuides().Num(), 0);
    EXPECT_EQ(LiveServerInstructions(), "");
    EXPECT_EQ(Log.Count("Kivlane: live content 1 (0 guides, 0 skill files, 0 prompts).", "LogKivlane"), 1);
}

// A second start must not add a second request or a second periodic timer. After 1790 s of ticks
// nothing is sent; 11 s more passes the 1800 s period and sends the second request. After
// StopLiveContent, a further 1801 s sends nothing.
TEST_F(KivlaneLiveContent, StartRefreshesNowAndEveryHalfHour)
{
    Publisher.ScriptLiveContent({FFakeAnswer::Reply(200, "{\"upToDate\":true}")});
    StartLiveContent();
    StartLiveContent();
    EXPECT_TRUE(PumpUntil([this] { return Publisher.Requests().size() == 1; }));
    // The answer lands; the second start found the first request pending.
    PumpUntil([] { return false; }, 0.3);
    FTSTicker::GetCoreTicker().Tick(1790.0f);
    PumpUntil([] { return false; }, 0.2);
    EXPECT_EQ(Publisher.Requests().size(), 1u) << "one periodic refresh however often it is started";
    FTSTicker::GetCoreTicker().Tick(11.0f);
    EXPECT_TRUE(PumpUntil([this] { return Publisher.Requests().size() == 2; }));
    PumpUntil([] { return false; }, 0.3);
    StopLiveContent();
    FTSTicker::GetCoreTicker().Tick(1801.0f);
    PumpUntil([] { return false; }, 0.2);
    EXPECT_EQ(Publisher.Requests().size(), 2u);
}
