#pragma once
// A fresh UI application on the manual clock, a throw-away user data folder, the English interface,
// the dark appearance and headless panels; the plug-in is found in the repository (its pictures and
// icons) unless a test hides it.
#include "Bridge/KIVSettings.h"
#include "Core/Files/Paths.h"
#include "Core/Modules/PluginManager.h"
#include "Core/Platform/PlatformMisc.h"
#include "Core/Time/Clock.h"
#include "Panel/KIVPanelRegistration.h"
#include "Panel/KIVSpaceStyle.h"
#include "Panel/KIVTheme.h"
#include "Panel/SKIVPanel.h"
#include "UI/Application/SlateApplication.h"
#include "UI/Application/SlateLayout.h"
#include "UI/Framework/Docking/TabManager.h"
#include "UI/Rendering/DrawElements.h"
#include "UI/Styling/SlateStyleSet.h"
#include "UI/Widgets/SButton.h"
#include "UI/Widgets/SRichTextBlock.h"
#include "UI/Widgets/STextBlock.h"
#include "UI/Widgets/SWindow.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

class FKIVPanelTest : public testing::Test
{
public:
    void SetUp() override
    {
        FClock::Get().SetManual();
        FSlateApplication::Create();
        FString Template = (std::filesystem::temp_directory_path() / "kiv-panel-XXXXXX").string();
        ASSERT_NE(::mkdtemp(Template.data()), nullptr);
        Root = Template;
        SavedData = FPlatformMisc::GetEnvironmentVariable("KIVLANE_DATA");
        FPlatformMisc::SetEnvironmentVar("KIVLANE_DATA", (Root + "/UserData").c_str());
        // A panel that is not headless keeps its tabs in the project: a throw-away one.
        ProjectDir = Root + "/Project";
        std::filesystem::create_directories(ProjectDir);
        std::ofstream(ProjectDir + "/TestGame.uproject") << "{}";
        FPaths::SetProjectFilePath(ProjectDir + "/TestGame.uproject");
        SavedPluginsDir = FPaths::EnginePluginsDir();
        UsePluginsDir(KIV_PLUGINS_DIR);
        KIVEditor::SetUiLanguageOverride("en");
        KIVEditor::SetPanelTestMode(true);
        KIVEditor::bLightPalette = false;
    }

    void TearDown() override
    {
        Panels.clear();
        KIVEditor::UnregisterPanel();
        FGlobalTabmanager::Get()->Reset();
        FSlateApplication::Shutdown();
        KIVEditor::bLightPalette = false;
        KIVEditor::SetPanelTestMode(false);
        KIVEditor::SetUiLanguageOverride("");
        UsePluginsDir(SavedPluginsDir);
        FPaths::SetProjectFilePath(FString());
        if (SavedData.empty())
        {
            FPlatformMisc::UnsetEnvironmentVar("KIVLANE_DATA");
        }
        else
        {
            FPlatformMisc::SetEnvironmentVar("KIVLANE_DATA", SavedData.c_str());
        }
        std::error_code Ignored;
        std::filesystem::remove_all(Root, Ignored);
    }

    static void UsePluginsDir(const FString& Dir)
    {
        FPaths::SetEnginePluginsDir(Dir);
        IPluginManager::Get().RefreshPluginsList();
    }

    // The style set as a build without the plug-in folder makes it.
    void HidePlugin()
    {
        const FString Empty = Root + "/NoPlugins";
        std::filesystem::create_directories(Empty);
        UsePluginsDir(Empty);
    }

    // A panel kept until the test ends (before the style set is released).
    TSharedRef<SKIVPanel> MakePanel()
    {
        if (!KIVEditor::GetSpaceStyle())
        {
            KIVEditor::CreateSpaceStyle();
        }
        TSharedRef<SKIVPanel> Panel = SNew(SKIVPanel);
        Panels.push_back(Panel);
        return Panel;
    }

    // A panel whose active tab runs a turn of Prompt, its request bubble, run view and timeline made.
    TSharedRef<SKIVPanel> MakeRunningPanel(const FString& Prompt)
    {
        TSharedRef<SKIVPanel> Panel = MakePanel();
        FKIVConversationTurn Turn;
        Turn.prompt = Prompt;
        Panel->ActiveTab->Conversation.turns.push_back(Turn);
        Panel->bBusy = true;
        Panel->RunningTab = Panel->ActiveTab;
        Panel->Task.Tab = Panel->ActiveTab;
        Panel->Task.TurnIndex = 0;
        Panel->MakeUserBubble(Prompt, {});
        return Panel;
    }

    static const FSlateStyleSet& Style() { return *KIVEditor::GetSpaceStyle(); }

    // Lays Content out in a shown window and paints it once.
    static TSharedRef<SWindow> ShowAndPaint(const TSharedRef<SWidget>& Content, FVector2D Size = FVector2D(480.0, 640.0))
    {
        TSharedRef<SWindow> Window = SNew(SWindow).ClientSize(Size)[Content];
        FSlateApplication::Get().AddWindow(Window);
        Window->LayoutWindow();
        FSlateWindowElementList Elements;
        Window->PaintWindow(Elements, 0.0);
        return Window;
    }

    // Every widget of a type ("*": any) under Root, a widget before its children.
    static TArray<TSharedRef<SWidget>> FindWidgets(const TSharedRef<SWidget>& Root, const FString& TypeName)
    {
        TArray<TSharedRef<SWidget>> Found;
        const TFunction<void(const TSharedRef<SWidget>&)> Walk = [&](const TSharedRef<SWidget>& Widget) {
            if (TypeName == "*" || Widget->GetTypeAsString() == TypeName)
            {
                Found.push_back(Widget);
            }
            FChildren* Children = Widget->GetChildren();
            for (int32 Index = 0; Children && Index < Children->Num(); ++Index)
            {
                Walk(Children->GetChildAt(Index));
            }
        };
        Walk(Root);
        return Found;
    }

    // The text of every plain and rich text block under Root, in tree order (rich text as its markup).
    static TArray<FString> ShownTexts(const TSharedPtr<SWidget>& Root)
    {
        TArray<FString> Texts;
        if (!Root)
        {
            return Texts;
        }
        for (const TSharedRef<SWidget>& Widget : FindWidgets(Root, "*"))
        {
            if (Widget->GetTypeAsString() == "STextBlock")
            {
                Texts.push_back(StaticCastSharedRef<STextBlock>(Widget)->GetText().ToString());
            }
            else if (Widget->GetTypeAsString() == "SRichTextBlock")
            {
                Texts.push_back(StaticCastSharedRef<SRichTextBlock>(Widget)->GetText().ToString());
            }
        }
        return Texts;
    }

    // The first text block under Root showing exactly Text, or null.
    static TSharedPtr<STextBlock> TextBlockShowing(const TSharedPtr<SWidget>& Root, const FString& Text)
    {
        for (const TSharedRef<SWidget>& Widget : FindWidgets(Root, "STextBlock"))
        {
            const TSharedRef<STextBlock> Block = StaticCastSharedRef<STextBlock>(Widget);
            if (Block->GetText().ToString() == Text)
            {
                return Block;
            }
        }
        return nullptr;
    }

    // The first button under Root whose content or tooltip shows Text, or null.
    static TSharedPtr<SButton> ButtonShowing(const TSharedPtr<SWidget>& Root, const FString& Text)
    {
        for (const TSharedRef<SWidget>& Widget : FindWidgets(Root, "SButton"))
        {
            if (TextBlockShowing(Widget, Text) || Widget->GetToolTipText().ToString() == Text)
            {
                return StaticCastSharedRef<SButton>(Widget);
            }
        }
        return nullptr;
    }

    static FString Hex(const FLinearColor& Color) { return Color.ToFColorSRGB().ToHex(); }
    static FString Hex(const FSlateColor& Color) { return Hex(Color.GetSpecifiedColor()); }

    FString Root;
    FString ProjectDir;
    FString SavedData;
    FString SavedPluginsDir;
    TArray<TSharedPtr<SKIVPanel>> Panels;
};
