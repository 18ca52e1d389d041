// The way of a conversation through the history and back: a complete run journal and a conversation
// written to the project data folder, saved, loaded, listed, then opened in a fresh panel whose
// timeline is rebuilt from the journal with no live run. The test removes both files at its end.
#include "Bridge/KIVPaths.h"
#include "Context/KIVConversations.h"
#include "Core/Automation/AutomationTest.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Misc/Guid.h"
#include "Core/Text/Str.h"
#include "Core/Time/DateTime.h"
#include "Panel/KIVPanelTests.h"
#include "Panel/SKIVPanel.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SNullWidget.h"
#include "UI/Widgets/SWindow.h"

namespace
{
    // Used both as the turn's prompt and as the source of the conversation title.
    constexpr const char* Request = "Which Blueprints apply damage?";

    // The five lines of a finished run, each tagged with its run id and ended by a line break.
    FString RunJournal(const FString& RunId)
    {
        // Each line holds one %s that receives the run id. The events run from init through a tool
        // call and its result to the final answer and the process exit.
        const char* const Lines[] = {
            R"({"kind":"init","model":"gpt-6-astra","run":"%s"})",
            R"({"kind":"tool","id":"h1","server":"kiv-inspector","name":"kiv_asset_search","detail":"Damage","run":"%s"})",
            R"({"kind":"toolDone","id":"h1","ok":true,"summary":"3 Blueprints","seconds":0.5,"run":"%s"})",
            R"({"kind":"done","ok":true,"text":"**BP_Hero** handles AnyDamage.","seconds":4.2,"run":"%s"})",
            R"({"kind":"exit","code":0,"ok":true,"run":"%s"})",
        };
        FString Journal;
        for (const char* Line : Lines)
        {
            // A line break follows every line, the last one included.
            Journal += Str::Printf(Line, RunId.c_str()) + "\n";
        }
        return Journal;
    }

    // Builds a one-turn conversation linked to the run. The title comes from two-line text, and
    // the test expects only the first line to survive. A resume id is stored under the provider
    // key.
    FKIVConversation StoredConversation(const FString& RunId)
    {
        FKIVConversation Conversation;
        KIVEditor::NewConversation(Conversation);
        Conversation.title = KIVEditor::ConversationTitleFromText(FString(Request) + "\nSecond line");
        Conversation.provider = "codex";
        FKIVConversationTurn Turn;
        Turn.prompt = Request;
        Turn.mode = "ask";
        Turn.agents = "auto";
        Turn.provider = "codex";
        Turn.run = RunId;
        Turn.time = FDateTime::UtcNow().ToIso8601();
        Conversation.turns.push_back(Turn);
        Conversation.sessions = MakeShared<FJsonObject>();
        Conversation.sessions->SetStringField("codex", "thread-123");
        return Conversation;
    }

    // True when the stored list holds a conversation with this id, compared with
    // SameConversationId.
    bool IsListed(const FString& Id)
    {
        const TArray<FKIVConversation> Listed = KIVEditor::LoadConversations();
        return std::any_of(Listed.begin(), Listed.end(),
                           [&Id](const FKIVConversation& Each) { return KIVEditor::SameConversationId(Each.id, Id); });
    }

    // A null transcript list counts as zero children, so the check below fails instead of
    // crashing.
    int32 NumChildren(const TSharedPtr<SVerticalBox>& Box)
    {
        return Box ? Box->NumSlots() : 0;
    }
}

IMPLEMENT_SIMPLE_AUTOMATION_TEST(FKIVPanelHistoryTest, "Kivlane.Panel.History", KIVPanelTests::PanelTestFlags)

bool FKIVPanelHistoryTest::RunTest(const FString&)
{
    // When BeginPanelTest refuses, the test returns true without running any check.
    if (!KIVPanelTests::BeginPanelTest(*this, "en"))
    {
        return true;
    }
    // A fresh id per run keeps this run's folder apart from any other run's.
    const FString RunId = FGuid::NewGuid().ToString(EGuidFormats::DigitsWithHyphensLower);
    // The journal goes to runs/<id>/events.jsonl under the project data folder, where the replay
    // looks for the turn's run.
    const FString RunDir = KIVEditor::ProjectDataDir(FPaths::Combine("runs", RunId));
    TestTrue("Journal written", KIVEditor::WriteFileAtomic(FPaths::Combine(RunDir, "events.jsonl"), RunJournal(RunId)));

    const FKIVConversation Conversation = StoredConversation(RunId);
    TestEqual("Title from the first line", Conversation.title, FString(Request));
    TestTrue("Conversation saved", KIVEditor::SaveConversation(Conversation));
    FKIVConversation Loaded;
    TestTrue("Conversation loaded", KIVEditor::LoadConversation(Conversation.id, Loaded));
    TestEqual("Resume id kept", Loaded.sessions ? Loaded.sessions->GetStringField("codex") : FString(), FString("thread-123"));
    TestTrue("Listed in the history", IsListed(Conversation.id));
    // An id that climbs out of the folder must be rejected.
    TestFalse("Ids are checked", KIVEditor::IsConversationId("../../evil"));

    const TSharedRef<SKIVPanel> Panel = KIVPanelTests::CreateTestPanel();
    // A fresh panel has one empty tab; opening reuses it, so the tab count stays one.
    Panel->OpenConversation(Conversation.id);
    TestEqual("Opened in the empty tab", int32(Panel->Tabs.size()), 1);
    TestTrue("Active is the old conversation",
             Panel->ActiveTab && KIVEditor::SameConversationId(Panel->ActiveTab->Conversation.id, Conversation.id));
    // At least four transcript children and one request anchor, rebuilt from the journal alone.
    TestTrue("Its request and answer are shown again", Panel->ActiveTab && NumChildren(Panel->ActiveTab->TranscriptList) >= 4
                                                           && Panel->ActiveTab->RequestAnchors.size() == 1);
    TestFalse("Replay leaves no run live", Panel->bBusy);
    // The panel takes its provider from the opened conversation.
    TestEqual("Provider of the conversation", Panel->Provider, FString("codex"));

    const TSharedRef<SWindow> Window = KIVPanelTests::OpenTestWindow("KIV history");
    KIVPanelTests::QueueScreenshot(*this, Window, [Panel] { return TSharedRef<SWidget>(Panel); }, FVector2D(760.0, 640.0),
                                   "20-history-replay.png");
    KIVPanelTests::QueueScreenshot(*this, Window, [Panel] { return Panel->BuildHistoryMenu(); }, FVector2D(330.0, 220.0),
                                   "21-history-menu-listed.png");
    const FString Id = Conversation.id;
    // The cleanup runs after a 0.1 s delay. It deletes the stored conversation and the whole run
    // folder, clears and closes the window, and resets the UI language override to empty.
    KIVPanelTests::QueueDelayedStep(0.1f, [Panel, Id, RunDir, Window] {
        KIVEditor::DeleteConversation(Id);
        IFileManager::Get().DeleteDirectory(RunDir, false, true);
        Window->SetContent(SNullWidget::NullWidget);
        Window->RequestDestroyWindow();
        KIVEditor::SetUiLanguageOverride(FString());
    });
    return true;
}
