#include "Bridge/KIVSettings.h"

#include "Bridge/KIVModels.h"
#include "Bridge/KIVPaths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"

#include <algorithm>

namespace
{
    constexpr const char* SettingsFile = "settings.json";
    constexpr const char* DefaultCodexModel = "gpt-6-astra";
    constexpr const char* OtherProviders[] = {"cloud", "codex", "gemini", "team"};
    constexpr int32 MinCompileAttempts = 1;
    constexpr int32 MaxCompileAttempts = 5;

    // Both game-thread only, as is every user of the predicate.
    FString GLanguageOverride;
    FString GCachedLanguage;

    bool IsItalian(const FString& Language)
    {
        return Str::EqualsIgnoreCase(Language, "it");
    }

    bool IsLightTheme(const FString& Theme)
    {
        return Str::EqualsIgnoreCase(Theme, "light");
    }

    void Repair(FKIVSettings& S)
    {
        S.CppMaxCompileAttempts = std::clamp(S.CppMaxCompileAttempts, MinCompileAttempts, MaxCompileAttempts);
        if (!IsLightTheme(S.Theme))
        {
            S.Theme = "dark";
        }
        if (KIVEditor::IsRetiredModel("claude", S.ClaudeModel))
        {
            S.ClaudeModel.clear();
        }
        if (S.CodexModel.empty())
        {
            S.CodexModel = DefaultCodexModel;
        }
        const bool bKnownProvider = std::any_of(std::begin(OtherProviders), std::end(OtherProviders),
                                                [&S](const char* Id) { return Str::EqualsIgnoreCase(S.Provider, Id); });
        if (!bKnownProvider)
        {
            S.Provider = "claude";
        }
    }
}

FKIVSettings FKIVSettings::FromJson(const TSharedPtr<FJsonObject>& Object)
{
    FKIVSettings S;
    if (!Object)
    {
        return S;
    }
    Object->TryGetStringField("claudePath", S.ClaudePath);
    Object->TryGetStringField("codexPath", S.CodexPath);
    Object->TryGetStringField("geminiPath", S.GeminiPath);
    Object->TryGetStringField("claudeModel", S.ClaudeModel);
    Object->TryGetStringField("claudeEffort", S.ClaudeEffort);
    Object->TryGetStringField("codexModel", S.CodexModel);
    Object->TryGetStringField("codexEffort", S.CodexEffort);
    Object->TryGetStringField("geminiModel", S.GeminiModel);
    Object->TryGetStringField("provider", S.Provider);
    Object->TryGetBoolField("fullPermissions", S.bFullPermissions);
    Object->TryGetBoolField("checkpoints", S.bCheckpoints);
    Object->TryGetBoolField("autoLayout", S.bAutoLayout);
    Object->TryGetBoolField("crashRestart", S.bCrashRestart);
    Object->TryGetNumberField("cppMaxCompileAttempts", S.CppMaxCompileAttempts);
    Object->TryGetStringField("blenderPath", S.BlenderPath);
    Object->TryGetStringField("language", S.Language);
    Object->TryGetStringField("theme", S.Theme);
    Object->TryGetBoolField("claudeRecommendedOff", S.bClaudeRecommendedOff);
    Repair(S);
    return S;
}

TSharedPtr<FJsonObject> FKIVSettings::ToJson() const
{
    TSharedPtr<FJsonObject> Object = MakeShared<FJsonObject>();
    Object->SetStringField("claudePath", ClaudePath);
    Object->SetStringField("codexPath", CodexPath);
    Object->SetStringField("geminiPath", GeminiPath);
    Object->SetStringField("claudeModel", ClaudeModel);
    Object->SetStringField("claudeEffort", ClaudeEffort);
    Object->SetStringField("codexModel", CodexModel);
    Object->SetStringField("codexEffort", CodexEffort);
    Object->SetStringField("geminiModel", GeminiModel);
    Object->SetStringField("provider", Provider);
    Object->SetBoolField("claudeRecommendedOff", bClaudeRecommendedOff);
    Object->SetBoolField("fullPermissions", bFullPermissions);
    Object->SetBoolField("checkpoints", bCheckpoints);
    Object->SetBoolField("autoLayout", bAutoLayout);
    Object->SetBoolField("crashRestart", bCrashRestart);
    Object->SetNumberField("cppMaxCompileAttempts", CppMaxCompileAttempts);
    Object->SetStringField("blenderPath", BlenderPath);
    Object->SetStringField("language", Language);
    Object->SetStringField("theme", IsLightTheme(Theme) ? "light" : "dark");
    return Object;
}

namespace KIVEditor
{
    FKIVSettings LoadUserSettings()
    {
        return FKIVSettings::FromJson(LoadJsonFile(UserDataDir(SettingsFile)));
    }

    bool SaveUserSettings(const FKIVSettings& Settings, FString* OutError)
    {
        return SaveJsonFile(UserDataDir(SettingsFile), Settings.ToJson(), OutError);
    }

    void SetUiLanguage(const FString& Language)
    {
        FKIVSettings Settings = LoadUserSettings();
        Settings.Language = Language;
        SaveUserSettings(Settings);
        GCachedLanguage.clear();
    }

    bool IsItalianUi()
    {
        if (!GLanguageOverride.empty())
        {
            return IsItalian(GLanguageOverride);
        }
        if (GCachedLanguage.empty())
        {
            GCachedLanguage = IsItalian(LoadUserSettings().Language) ? "it" : "en";
        }
        return GCachedLanguage == "it";
    }

    void SetUiLanguageOverride(const FString& Language)
    {
        GLanguageOverride = Language;
    }

    FString UiText(const FString& English, const FString& Italian)
    {
        return IsItalianUi() ? Italian : English;
    }

    FString UiText(std::span<const FKIVUiTextRow> Rows, std::string_view Key, const FKIVUiTextRow& Fallback)
    {
        const auto Row = std::find_if(Rows.begin(), Rows.end(),
                                      [Key](const FKIVUiTextRow& R) { return Str::EqualsIgnoreCase(R.Key, Key); });
        const FKIVUiTextRow& Chosen = Row != Rows.end() ? *Row : Fallback;
        return UiText(Chosen.English, Chosen.Italian);
    }
}
