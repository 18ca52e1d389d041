#pragma once
// The user's choices that are not tied to a project: settings.json in the user data folder. Nothing
// caches the record; every reader loads the file afresh, so a change saved by the settings page is
// seen by the next run. Also the one predicate behind every English/Italian text pair.
#include "Core/CoreTypes.h"

#include <span>
#include <string_view>

class FJsonObject;

// One row of a table of user-facing texts keyed by an id (an effort level, a team phase...).
struct FKIVUiTextRow
{
    const char* Key;
    const char* English;
    const char* Italian;
};

struct FKIVSettings
{
    FString ClaudePath;
    FString CodexPath;
    FString GeminiPath;
    FString ClaudeModel;
    FString ClaudeEffort;
    FString CodexModel = "gpt-6-astra";
    FString CodexEffort;
    FString GeminiModel;
    FString Provider = "claude";
    bool bClaudeRecommendedOff = false;
    bool bFullPermissions = false;
    bool bCheckpoints = true;
    bool bAutoLayout = true;
    bool bCrashRestart = false;
    int32 CppMaxCompileAttempts = 3;
    FString BlenderPath;
    FString Language;
    FString Theme = "dark";

    // Defaults overlaid with the object's readable keys, then repaired (compile attempts 1..5, theme
    // light or dark, retired Claude models dropped, unknown providers back to claude).
    static FKIVSettings FromJson(const TSharedPtr<FJsonObject>& Object);
    // All eighteen keys, in the file's order.
    TSharedPtr<FJsonObject> ToJson() const;

    bool operator==(const FKIVSettings&) const = default;
};

namespace KIVEditor
{
    FKIVSettings LoadUserSettings();
    bool SaveUserSettings(const FKIVSettings& Settings, FString* OutError = nullptr);

    // Stores the language in settings.json and makes IsItalianUi read it again.
    void SetUiLanguage(const FString& Language);
    // Read once per editor run (or after SetUiLanguage), unless an override is set.
    bool IsItalianUi();
    // Forces the answer without touching the user's file (tests check both languages); empty removes it.
    void SetUiLanguageOverride(const FString& Language);

    // The Italian text when the interface is Italian, else the English one.
    FString UiText(const FString& English, const FString& Italian);
    // The text of the row whose key matches (any case), else Fallback's.
    FString UiText(std::span<const FKIVUiTextRow> Rows, std::string_view Key, const FKIVUiTextRow& Fallback);
}
