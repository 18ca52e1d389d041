// An appearance switch on a panel that holds 2,000 rich text blocks: the style set rewritten in place,
// every block restyled and the body rebuilt. Goal: under 15 ms per switch.
#include "Bridge/KIVSettings.h"
#include "Core/Platform/PlatformMisc.h"
#include "Panel/KIVSpaceStyle.h"
#include "Panel/SKIVPanel.h"
#include "UI/Application/SlateApplication.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SRichTextBlock.h"

#include <benchmark/benchmark.h>

#include <filesystem>

namespace
{
    constexpr int32 RichTextBlocks = 2000;

    void AppearanceSwitch(benchmark::State& State)
    {
        // A headless panel never writes settings; the user data folder is still a throw-away one.
        const std::filesystem::path UserData = std::filesystem::temp_directory_path() / "kiv-bench-panel-style";
        FPlatformMisc::SetEnvironmentVar("KIVLANE_DATA", UserData.string().c_str());
        FSlateApplication::Create();
        KIVEditor::SetPanelTestMode(true);
        KIVEditor::SetUiLanguageOverride("en");
        KIVEditor::CreateSpaceStyle();
        {
            TSharedRef<SKIVPanel> Panel = SNew(SKIVPanel);
            TSharedRef<SVerticalBox> Transcript = SNew(SVerticalBox);
            for (int32 Index = 0; Index < RichTextBlocks; ++Index)
            {
                Transcript->AddSlot().AutoHeight()[Panel->MakeRichText("A <KIV.Bold>reply</> with <KIV.Code>code</>", "KIV.Text")];
            }
            bool bLight = false;
            for (auto _ : State)
            {
                bLight = !bLight;
                Panel->ApplyAppearance("", bLight ? "light" : "dark");
            }
        }
        KIVEditor::ReleaseSpaceStyle();
        KIVEditor::SetPanelTestMode(false);
        KIVEditor::SetUiLanguageOverride("");
        FSlateApplication::Shutdown();
        std::error_code Ignored;
        std::filesystem::remove_all(UserData, Ignored);
    }
}

BENCHMARK(AppearanceSwitch)->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
