/*
 * Works out where the library lives and reads what it holds from JSON files in that directory. The
 * root comes from the KIVLANE_LIBRARY environment variable when it is set and non-empty. Otherwise
 * it is the "library" member of kivlane-memory.json in the local app data folder, or a default
 * folder beside that file. No result is cached.
 */
#include "Knowledge/KIVLibraryRoot.h"

#include "Bridge/KIVPaths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Platform/PlatformMisc.h"
#include "Core/Text/Str.h"

#include <algorithm>

namespace
{
    // A null object, a missing key or a non-string member all give an empty string.
    FString StringMember(const TSharedPtr<FJsonObject>& Object, std::string_view Key)
    {
        return Object && Object->HasTypedField<EJson::String>(Key) ? Object->GetStringField(Key) : FString();
    }

    FString LibraryFile(const char* Name)
    {
        return KIVEditor::LibraryRootDir() + "/" + Name;
    }
}

namespace KIVEditor
{
    FString LibraryRootDir()
    {
        const FString Override = FPlatformMisc::GetEnvironmentVariable("KIVLANE_LIBRARY");
        if (!Override.empty())
        {
            return Override;
        }
        const FString KivlaneDir = LocalAppDataDir() + "/Kivlane";
        const FString Configured = StringMember(LoadJsonFile(KivlaneDir + "/kivlane-memory.json"), "library");
        return Configured.empty() ? KivlaneDir + "/KivlaneMemory" : Configured;
    }

    FString LibraryCorpusRoot()
    {
        return StringMember(LoadJsonFile(LibraryFile("library.json")), "corpusRoot");
    }

    // Each member of packs.json that is an object with a string "label" contributes its label.
    // Labels are sorted ignoring case and joined with ", ". Example: labels "beta" and "Alpha"
    // give "Alpha, beta". A missing file or no labels gives "".
    FString InstalledPackLabels()
    {
        const TSharedPtr<FJsonObject> Packs = LoadJsonFile(LibraryFile("packs.json"));
        TArray<FString> Labels;
        if (Packs)
        {
            for (const FJsonMember& Member : Packs->Values)
            {
                const TSharedPtr<FJsonObject> Pack =
                    Member.Value && Member.Value->Type == EJson::Object ? Member.Value->AsObject() : nullptr;
                if (Pack && Pack->HasTypedField<EJson::String>("label"))
                {
                    Labels.push_back(Pack->GetStringField("label"));
                }
            }
        }
        std::sort(Labels.begin(), Labels.end(),
                  [](const FString& A, const FString& B) { return Str::CompareIgnoreCase(A, B) < 0; });
        return Str::Join(Labels, ", ");
    }

    // True when a corpus root is configured or at least one pack has a label.
    bool HasLibraryContent()
    {
        return !LibraryCorpusRoot().empty() || !InstalledPackLabels().empty();
    }
}
