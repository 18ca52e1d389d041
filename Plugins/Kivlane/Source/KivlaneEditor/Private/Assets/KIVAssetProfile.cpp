/*
 * Reads the project's asset profile, a JSON file in the project data folder, each time a check is
 * made; nothing is cached, so a change to the file takes effect on the next call. When the file is
 * absent, a default profile enables every catalogue type and turns on both blueprints and cpp. The
 * checks gate blueprint editing, type ids and asset classes, and FillAssetProfilePlaceholders puts
 * the same state into text.
 */
#include "Assets/KIVAssetProfile.h"

#include "Assets/KIVAssetCatalog.h"
#include "Bridge/KIVPaths.h"
#include "Core/Files/Paths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"
#include "Graph/Blueprint/Blueprint.h"

namespace
{
    const char* const ProfileFile = "asset-profile.json";
    // IsAssetTypeEnabled compares the profile's "version" with this exactly, so any other number
    // makes the profile invalid.
    constexpr double ProfileVersion = 1;

    const char* const BlueprintsDisabled =
        "Blueprint editing is disabled or the asset profile is invalid. Change Ostrelle Assets first.";
    const char* const InvalidProfile = "Invalid asset profile. Save the selection in Ostrelle Assets.";
    const char* const TypeDisabled = "%s is disabled in Ostrelle Assets for this project.";
    const char* const NotInCatalog = "Asset class is not in the project asset catalog";

    FKIVAssetProfile DefaultProfile()
    {
        FJsonArray Ids;
        for (const FKIVAssetCatalogEntry& Entry : KIVEditor::GetAssetCatalog())
        {
            // A catalogue entry without an "id" adds an empty text to the list.
            Ids.push_back(MakeShared<FJsonValueString>(KIVEditor::GetJsonStringOr(Entry, "id", FString())));
        }
        auto Profile = MakeShared<FJsonObject>();
        Profile->SetArrayField("enabledTypes", std::move(Ids));
        Profile->SetBoolField("blueprints", true);
        Profile->SetBoolField("cpp", true);
        Profile->SetNumberField("version", ProfileVersion);
        return Profile;
    }

    // The profile's boolean Key, or Default when there is no profile or the key holds no boolean.
    bool ProfileFlag(const FKIVAssetProfile& Profile, std::string_view Key, bool bDefault)
    {
        // A field that is present but is not a boolean falls back to the default, just as a
        // missing field does.
        const TSharedPtr<FJsonValue> Value = Profile ? Profile->TryGetField(Key) : nullptr;
        return Value && Value->Type == EJson::Boolean ? Value->AsBool() : bDefault;
    }

    // The "enabledTypes" elements as texts; null when the profile has no such array.
    const FJsonArray* EnabledTypes(const FKIVAssetProfile& Profile)
    {
        const FJsonArray* Types = nullptr;
        // TryGetArrayField must both find the field and read it as an array; otherwise the result
        // is null.
        return Profile && Profile->TryGetArrayField("enabledTypes", Types) ? Types : nullptr;
    }

    FString ElementText(const TSharedPtr<FJsonValue>& Value)
    {
        FString Text;
        return Value && Value->TryGetString(Text) ? Text : FString();
    }
}

namespace KIVEditor
{
    FKIVAssetProfile LoadAssetProfile()
    {
        const FString Path = ProjectDataDir(ProfileFile);
        // The default profile is used only when the file is absent; a file that exists is loaded
        // whatever it holds.
        return FPaths::FileExists(Path) ? LoadJsonFile(Path) : DefaultProfile();
    }

    bool IsBlueprintEditingEnabled(FString& OutReason)
    {
        // The default here is false, so a profile without a boolean "blueprints" disables
        // blueprint editing. The placeholders below default to true instead.
        if (ProfileFlag(LoadAssetProfile(), "blueprints", false))
        {
            return true;
        }
        OutReason = BlueprintsDisabled;
        return false;
    }

    bool IsAssetTypeEnabled(const FString& TypeId, FString& OutReason)
    {
        const FKIVAssetProfile Profile = LoadAssetProfile();
        const TSharedPtr<FJsonValue> Version = Profile ? Profile->TryGetField("version") : nullptr;
        const FJsonArray* Types = EnabledTypes(Profile);
        // The version must be the number 1 and the type array must be present. Otherwise the
        // profile is refused as invalid, even if it lists the type.
        if (!Version || Version->Type != EJson::Number || Version->AsNumber() != ProfileVersion || !Types)
        {
            OutReason = InvalidProfile;
            return false;
        }
        for (const TSharedPtr<FJsonValue>& Type : *Types)
        {
            // Ids are compared without regard to case, and an element that is not a string reads
            // as empty text.
            if (Str::EqualsIgnoreCase(ElementText(Type), TypeId))
            {
                return true;
            }
        }
        OutReason = Str::Printf(TypeDisabled, TypeId.c_str());
        return false;
    }

    bool IsAssetClassEnabled(const UObject* Object, FString& OutReason)
    {
        // Blueprints are checked first, and a refusal here keeps the blueprint reason; other
        // assets go straight to the catalogue check.
        if (Object && Object->IsA<UBlueprint>() && !IsBlueprintEditingEnabled(OutReason))
        {
            return false;
        }
        const FKIVAssetCatalogEntry Entry = FindCatalogEntryForObject(Object);
        if (!Entry)
        {
            OutReason = NotInCatalog;
            return false;
        }
        // An entry without an "id" checks the empty text against the profile.
        return IsAssetTypeEnabled(GetJsonStringOr(Entry, "id", FString()), OutReason);
    }

    FString FillAssetProfilePlaceholders(const FString& Text)
    {
        const FKIVAssetProfile Profile = LoadAssetProfile();
        TArray<FString> Selected;
        if (const FJsonArray* Types = EnabledTypes(Profile))
        {
            for (const TSharedPtr<FJsonValue>& Type : *Types)
            {
                Selected.push_back(ElementText(Type));
            }
        }
        // Here missing flags read as "true", unlike in IsBlueprintEditingEnabled.
        const auto Flag = [&Profile](std::string_view Key) { return ProfileFlag(Profile, Key, true) ? "true" : "false"; };
        // The selected count includes elements that are not strings, which read as empty texts.
        // Three elements where one is a number give "3".
        FString Out = Str::Replace(Text, "{{selectedCount}}", std::to_string(Selected.size()));
        Out = Str::Replace(Out, "{{totalCount}}", std::to_string(GetAssetCatalog().size()));
        Out = Str::Replace(Out, "{{blueprints}}", Flag("blueprints"));
        Out = Str::Replace(Out, "{{cpp}}", Flag("cpp"));
        // Replaced last, so a type name that contains a placeholder is not itself replaced.
        return Str::Replace(Out, "{{selectedTypes}}", Str::Join(Selected, ", "));
    }
}
