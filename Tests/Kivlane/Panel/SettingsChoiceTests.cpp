// The two settings edits behind the composer's model and effort choices: each touches only its
// provider's fields, fits a stored effort to a newly chosen model and never raises it again.
#include "Bridge/KIVSettings.h"
#include "Panel/SKIVPanel.h"

#include <gtest/gtest.h>

namespace
{
    // This is the subset of settings that a model or effort choice may change. The defaulted ==
    // compares all six fields at once, so one EXPECT_EQ catches a change to any field.
    struct FStored
    {
        FString ClaudeModel;
        FString ClaudeEffort;
        FString CodexModel;
        FString CodexEffort;
        FString GeminiModel;
        bool bRecommendedOff = false;

        bool operator==(const FStored&) const = default;
    };

    FStored Stored(const FKIVSettings& Settings)
    {
        return {Settings.ClaudeModel, Settings.ClaudeEffort, Settings.CodexModel,
                Settings.CodexEffort, Settings.GeminiModel,  Settings.bClaudeRecommendedOff};
    }

    // Lets gtest print an FStored on failure: each provider's model/effort pair, then the third
    // model, then " off" when the flag is set.
    std::ostream& operator<<(std::ostream& Out, const FStored& Value)
    {
        return Out << Value.ClaudeModel << "/" << Value.ClaudeEffort << " " << Value.CodexModel << "/" << Value.CodexEffort << " "
                   << Value.GeminiModel << (Value.bRecommendedOff ? " off" : "");
    }

    // Settings every case starts from: Opus unavailable, both efforts at the top.
    FKIVSettings Start()
    {
        // The third provider's model keeps its default, which every expected row shows as an empty
        // string.
        FKIVSettings Settings;
        Settings.ClaudeModel = "opus";
        Settings.ClaudeEffort = "max";
        Settings.CodexModel = "gpt-6-sol";
        Settings.CodexEffort = "ultra";
        Settings.bClaudeRecommendedOff = true;
        return Settings;
    }

    // Choose points at either static apply function, so model choices and effort choices share one
    // test body. Provider and Value are passed to it unchanged.
    struct FChoiceCase
    {
        const char* Name;
        void (*Choose)(FKIVSettings&, const FString&, const FString&);
        const char* Provider;
        const char* Value;
        FStored Expected;
    };

    class SettingsChoice : public testing::TestWithParam<FChoiceCase>
    {
    };

    TEST_P(SettingsChoice, TouchesOnlyItsProvidersFields)
    {
        FKIVSettings Settings = Start();
        GetParam().Choose(Settings, GetParam().Provider, GetParam().Value);
        EXPECT_EQ(Stored(Settings), GetParam().Expected);
    }

    // Provider names are given in mixed case ("Codex", "CLAUDE") and still match. An empty model
    // choice stores a default name for the second provider, keeping "ultra". For the first
    // provider it stores an empty model and clears the recommended-off flag. Choosing a specific
    // model keeps that flag, and the third provider's effort choice changes nothing.
    const FChoiceCase ChoiceCases[] = {
        {"CodexDefaultModelKeepsUltra", &SKIVPanel::ApplyModelChoice, "codex", "", {"opus", "max", "gpt-6-astra", "ultra", "", true}},
        {"LunaLowersUltraToMax", &SKIVPanel::ApplyModelChoice, "Codex", "gpt-6-luna", {"opus", "max", "gpt-6-luna", "max", "", true}},
        {"RecommendedClaudeTriesOpusAgain", &SKIVPanel::ApplyModelChoice, "claude", "", {"", "max", "gpt-6-sol", "ultra", "", false}},
        {"OpusLeavesTheRecommendedFlag", &SKIVPanel::ApplyModelChoice, "claude", "opus", {"opus", "max", "gpt-6-sol", "ultra", "", true}},
        {"GeminiModelOnly", &SKIVPanel::ApplyModelChoice, "gemini", "gemini-3-pro",
         {"opus", "max", "gpt-6-sol", "ultra", "gemini-3-pro", true}},
        {"ClaudeEffortStoredAsChosen", &SKIVPanel::ApplyEffortChoice, "CLAUDE", "ultra", {"opus", "ultra", "gpt-6-sol", "ultra", "", true}},
        {"CodexEffortStoredAsChosen", &SKIVPanel::ApplyEffortChoice, "codex", "low", {"opus", "max", "gpt-6-sol", "low", "", true}},
        {"GeminiEffortChangesNothing", &SKIVPanel::ApplyEffortChoice, "gemini", "high", {"opus", "max", "gpt-6-sol", "ultra", "", true}},
    };

    // Each case's Name becomes its test name, so names must be unique and usable as gtest
    // identifiers.
    INSTANTIATE_TEST_SUITE_P(Cases, SettingsChoice, testing::ValuesIn(ChoiceCases),
                             [](const testing::TestParamInfo<FChoiceCase>& Info) { return std::string(Info.param.Name); });

    // Effort is traced across three choices. From "ultra", the first model lowers it to "max". The
    // second lowers it to "xhigh". Choosing the starting model again leaves it at "xhigh" rather
    // than restoring "ultra".
    TEST(SettingsChoiceSequence, AStoredEffortNeverRisesAgainByItself)
    {
        FKIVSettings Settings = Start();
        SKIVPanel::ApplyModelChoice(Settings, "codex", "gpt-6-luna");
        SKIVPanel::ApplyModelChoice(Settings, "codex", "gpt-5.5");
        EXPECT_EQ(Settings.CodexEffort, "xhigh");
        SKIVPanel::ApplyModelChoice(Settings, "codex", "gpt-6-sol");
        EXPECT_EQ(Settings.CodexEffort, "xhigh");
    }
}
