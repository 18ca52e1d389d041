// Tabs, tool menus, notifications, dialogs, rich text.
#include "UITestSupport.h"

#include "Core/Hooks/Hooks.h"
#include "Core/Ticker/EngineLoop.h"
#include "UI/Framework/Dialogs/MessageDialog.h"
#include "UI/Framework/ToolMenus/ToolMenus.h"
#include "UI/Platform/DesktopPlatform.h"
#include "UI/Styling/SlateStyleSet.h"
#include "UI/Text/RichTextMarkup.h"
#include "UI/Widgets/SRichTextBlock.h"
#include "UI/Widgets/STextBlock.h"
#include "Support/ScopedEnvironment.h"

TEST_F(FUITest, NomadTabSpawnsOnceThenComesToTheFront)
{
    int32 Spawned = 0;
    bool bClosed = false;
    const TSharedRef<FGlobalTabmanager>& Tabs = FGlobalTabmanager::Get();
    Tabs->RegisterNomadTabSpawner("Panel", FOnSpawnTab::CreateLambda([&](const FSpawnTabArgs&) {
            ++Spawned;
            return SNew(SDockTab).TabRole(ETabRole::NomadTab).OnTabClosed_Lambda([&](TSharedRef<SDockTab>) { bClosed = true; });
        }))
        .SetDisplayName(FText::FromString("Panel"));
    Tabs->RegisterNomadTabSpawner("Other", FOnSpawnTab::CreateLambda([](const FSpawnTabArgs&) { return SNew(SDockTab); }));

    const TSharedPtr<SDockTab> First = Tabs->TryInvokeTab(FTabId("Panel"));
    Tabs->TryInvokeTab(FTabId("Other"));
    EXPECT_NE(Tabs->GetActiveTab(), First);
    EXPECT_EQ(Tabs->TryInvokeTab(FTabId("Panel")), First);
    EXPECT_EQ(Spawned, 1);
    EXPECT_EQ(Tabs->GetActiveTab(), First);
    EXPECT_EQ(First->GetTabLabel().ToString(), "Panel") << "the spawner's display name";
    EXPECT_EQ(Tabs->FindExistingLiveTab(FTabId("Panel")), First);
    EXPECT_EQ(Tabs->TryInvokeTab(FTabId("Missing")), nullptr);

    EXPECT_TRUE(Tabs->UnregisterNomadTabSpawner("Panel"));
    EXPECT_FALSE(Tabs->HasTabSpawner("Panel"));
    EXPECT_EQ(Tabs->FindExistingLiveTab(FTabId("Panel")), First) << "an open tab stays open";
    EXPECT_TRUE(First->RequestCloseTab());
    EXPECT_TRUE(bClosed);
    EXPECT_EQ(Tabs->FindExistingLiveTab(FTabId("Panel")), nullptr);
}

TEST_F(FUITest, ToolMenuEntriesAreRecordedByOwnerAndRemovedByOwner)
{
    int32 Runs = 0;
    bool bStartedAtOnce = false;
    UToolMenus::RegisterStartupCallback(FSimpleMulticastDelegate::FDelegate::CreateLambda([&] {
        bStartedAtOnce = true;
        FToolMenuOwnerScoped Owner("Panel");
        UToolMenu* Menu = UToolMenus::Get()->ExtendMenu("Test.ToolBar");
        Menu->FindOrAddSection("PluginTools").AddEntry(FToolMenuEntry::InitToolBarButton(
            "Open", FUIAction(FExecuteAction::CreateLambda([&] { ++Runs; })), FText::FromString("Open"), FText::FromString("Open it")));
    }));
    EXPECT_TRUE(bStartedAtOnce);
    UToolMenu* Menu = UToolMenus::Get()->FindMenu("Test.ToolBar");
    ASSERT_NE(Menu, nullptr);
    FToolMenuEntry* Entry = Menu->FindOrAddSection("PluginTools").FindEntry("Open");
    ASSERT_NE(Entry, nullptr);
    EXPECT_EQ(Entry->Owner, FToolMenuOwner("Panel"));
    EXPECT_EQ(Entry->Type, EMultiBlockType::ToolBarButton);
    EXPECT_TRUE(Entry->Action.Execute());
    EXPECT_EQ(Runs, 1);
    UToolMenus::Get()->UnregisterOwner("Panel");
    EXPECT_EQ(Menu->FindOrAddSection("PluginTools").FindEntry("Open"), nullptr);
    StandIn::Hooks::Get<FToolMenusHooks>().bUIDisabled = true;
    EXPECT_FALSE(UToolMenus::IsToolMenuUIEnabled());
    UToolMenus::Get()->Reset();
}

TEST_F(FUITest, NotificationsExpireOnTheClockAndTheirButtonsCanBePressed)
{
    int32 Pressed = 0;
    FNotificationInfo Info(FText::FromString("Build finished"));
    Info.ExpireDuration = 2.f;
    Info.FadeInDuration = 0.f;
    Info.FadeOutDuration = 1.f;
    Info.ButtonDetails.emplace_back(FText::FromString("Retry"), FText(), FSimpleDelegate::CreateLambda([&] { ++Pressed; }),
                                    SNotificationItem::CS_Fail);
    Info.ButtonDetails.emplace_back(FText::FromString("Dismiss"), FText(), FSimpleDelegate::CreateLambda([&] { Pressed += 10; }));
    const TSharedPtr<SNotificationItem> Item = FSlateNotificationManager::Get().AddNotification(Info);
    ASSERT_NE(Item, nullptr);
    EXPECT_EQ(Item->GetVisibleButtonLabels().size(), 1u) << "Retry shows only on failure";
    Item->SetCompletionState(SNotificationItem::CS_Fail);
    ASSERT_EQ(Item->GetVisibleButtonLabels().size(), 2u);
    EXPECT_TRUE(Item->PressButton(0));
    EXPECT_TRUE(Item->PressButton(1));
    EXPECT_FALSE(Item->PressButton(2));
    EXPECT_EQ(Pressed, 11);

    FSlateNotificationManager& Manager = FSlateNotificationManager::Get();
    Manager.Tick(FClock::Get().Seconds() + 2.9);
    EXPECT_EQ(Manager.GetActiveNotifications().size(), 1u);
    Manager.Tick(FClock::Get().Seconds() + 3.0);
    EXPECT_TRUE(Manager.GetActiveNotifications().empty());
    EXPECT_EQ(Manager.GetAllNotifications().size(), 1u) << "still recorded";

    Info.ExpireDuration = 0.f;
    const TSharedPtr<SNotificationItem> Sticky = Manager.AddNotification(Info);
    Manager.Tick(FClock::Get().Seconds() + 1000.0);
    EXPECT_EQ(Manager.GetActiveNotifications().size(), 1u) << "an expire time of 0 keeps it";
    Sticky->ExpireAndFadeout();
    Manager.Tick(FClock::Get().Seconds() + 1.0);
    EXPECT_TRUE(Manager.GetActiveNotifications().empty());
}

TEST(UIHeadless, NotificationIsNullWithoutTheUIApplication)
{
    EXPECT_EQ(FSlateNotificationManager::Get().AddNotification(FNotificationInfo(FText::FromString("x"))), nullptr);
}

TEST(UIDialogs, ScriptedAnswersThenTheSafeDefault)
{
    FMessageDialogHooks& Hooks = StandIn::Hooks::Get<FMessageDialogHooks>();
    Hooks.ScriptedAnswers = {EAppReturnType::Yes};
    EXPECT_EQ(FMessageDialog::Open(EAppMsgType::YesNo, FText::FromString("Undo all?")), EAppReturnType::Yes);
    EXPECT_EQ(FMessageDialog::Open(EAppMsgType::YesNo, FText::FromString("Undo all?")), EAppReturnType::No);
    EXPECT_EQ(FMessageDialog::Open(EAppMsgType::YesNoCancel, FText::FromString("Save?")), EAppReturnType::Cancel);
    EXPECT_EQ(FMessageDialog::Open(EAppMsgType::Ok, FText::FromString("Done")), EAppReturnType::Ok);
    ASSERT_EQ(Hooks.Records.size(), 4u);
    EXPECT_EQ(Hooks.Records[0].Message, "Undo all?");

    FDesktopPlatformHooks& Desktop = StandIn::Hooks::Get<FDesktopPlatformHooks>();
    Desktop.ScriptedAnswers = {{true, {"/tmp/project"}}, {false, {}}};
    FString Folder;
    EXPECT_TRUE(FDesktopPlatformModule::Get()->OpenDirectoryDialog(nullptr, "Pick", "/tmp", Folder));
    EXPECT_EQ(Folder, "/tmp/project");
    EXPECT_FALSE(FDesktopPlatformModule::Get()->OpenDirectoryDialog(nullptr, "Pick", "/tmp", Folder)) << "cancelled";
    TArray<FString> Files;
    EXPECT_FALSE(FDesktopPlatformModule::Get()->OpenFileDialog(nullptr, "Pick", "/tmp", "", "", 0, Files))
        << "an unscripted dialog is cancelled";
    EXPECT_EQ(Desktop.Records.size(), 3u);
}

// An editor driven from its browser view picks the files its environment names; a scripted answer
// still comes first, and a single-file dialog keeps one file.
TEST(UIDialogs, OpenFileDialogPicksTheFilesTheEnvironmentNames)
{
    FScopedEnvironment Environment(DesktopPlatform::OpenFileDialogVariable, "/tmp/one.png\n/tmp/two.png\n");
    IDesktopPlatform& Platform = *FDesktopPlatformModule::Get();
    TArray<FString> Files;
    ASSERT_TRUE(Platform.OpenFileDialog(nullptr, "Pick", "", "", "", EFileDialogFlags::Multiple, Files));
    EXPECT_EQ(Files, (TArray<FString>{"/tmp/one.png", "/tmp/two.png"}));
    ASSERT_TRUE(Platform.OpenFileDialog(nullptr, "Pick", "", "", "", EFileDialogFlags::None, Files));
    EXPECT_EQ(Files, TArray<FString>{"/tmp/one.png"});

    StandIn::Hooks::Get<FDesktopPlatformHooks>().ScriptedAnswers = {{false, {}}};
    EXPECT_FALSE(Platform.OpenFileDialog(nullptr, "Pick", "", "", "", EFileDialogFlags::Multiple, Files)) << "scripted: cancelled";
    FString Folder;
    EXPECT_FALSE(Platform.OpenDirectoryDialog(nullptr, "Pick", "", Folder)) << "only open-file dialogs read the environment";

    Environment.Set(DesktopPlatform::OpenFileDialogVariable, "");
    EXPECT_FALSE(Platform.OpenFileDialog(nullptr, "Pick", "", "", "", EFileDialogFlags::Multiple, Files)) << "nothing named: cancelled";
}

TEST(UIRichText, MarkupRunsEntitiesAndLiteralTags)
{
    using RichTextMarkup::FRun;
    struct FCase
    {
        const char* Markup;
        TArray<TArray<FRun>> Lines;
    };
    const FCase Cases[] = {
        {"plain", {{{"", "plain"}}}},
        {"a <KIV.Bold>b</> c", {{{"", "a "}, {"KIV.Bold", "b"}, {"", " c"}}}},
        {"&lt;x&gt; &amp; &quot;", {{{"", "<x> & \""}}}},
        {"<KIV.Code>one\ntwo</>", {{{"KIV.Code", "one"}}, {{"KIV.Code", "two"}}}},
        {"not <closed", {{{"", "not <closed"}}}},
        {"<bad name>x</>", {{{"", "<bad name>x</>"}}}},
        {"a\n\nb", {{{"", "a"}}, {}, {{"", "b"}}}},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(RichTextMarkup::Parse(Case.Markup), Case.Lines) << Case.Markup;
    }
}

TEST(UIRichText, RunStylesComeFromTheDecoratorSetAtEveryLayout)
{
    FSlateStyleSet Style("RichTest");
    FTextBlockStyle Bold = FTextBlockStyle::GetDefault();
    Bold.SetFont(FSlateFontInfo("Bold", 20.f));
    Style.Set("KIV.Bold", Bold);
    TSharedRef<SRichTextBlock> Text = SNew(SRichTextBlock).Text(FText::FromString("ab <KIV.Bold>cd</> <Unknown>ef</>")).DecoratorStyleSet(&Style);
    const TArray<FStyledLine> Lines = Text->GetStyledLines();
    ASSERT_EQ(Lines.size(), 1u);
    ASSERT_EQ(Lines[0].Runs.size(), 4u);
    EXPECT_EQ(Lines[0].Runs[1].Font.Size, 20.f);
    EXPECT_EQ(Lines[0].Runs[3].Font, FTextBlockStyle::GetDefault().Font) << "an unknown run name takes the block's style";
    Text->SlatePrepass();
    // "ab " and " " at 6, "cd" at 12, "ef" at 6; the line is as tall as its biggest run.
    EXPECT_EQ(Text->GetDesiredSize(), FVector2D(3 * 6.0 + 2 * 12.0 + 1 * 6.0 + 2 * 6.0, 24.0));
    const_cast<FTextBlockStyle&>(Style.GetWidgetStyle<FTextBlockStyle>("KIV.Bold")).SetFontSize(10.f);
    Text->SlatePrepass();
    EXPECT_DOUBLE_EQ(Text->GetDesiredSize().Y, 12.0) << "a style updated in place restyles the block";
}
