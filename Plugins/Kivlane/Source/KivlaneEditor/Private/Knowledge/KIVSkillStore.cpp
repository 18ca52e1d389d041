/*
 * Keeps one process-wide cache of skill files keyed by relative path. The cache is filled either
 * from the live bundle's skill files or by scanning the plug-in's Content/Skills folder. Every
 * reader calls EnsureSkillStoreLoaded first, which rebuilds only when the live version key changed
 * since the last build, so repeated reads do not touch disk. A live bundle lacking the coding
 * skill gets the plug-in's KIVCoding files merged in. Skill names and file lists are derived from
 * the keys alone.
 */
#include "Knowledge/KIVSkillStore.h"

#include "Bridge/KIVPaths.h"
#include "Context/KIVOrderedNameMap.h"
#include "Core/Files/FileHelper.h"
#include "Core/Files/FileManager.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/CaseInsensitive.h"
#include "Core/Text/Str.h"
#include "Knowledge/KIVLive.h"

#include <algorithm>

namespace
{
    constexpr const char* SkillsFolder = "Content/Skills";
    constexpr const char* SkillFileName = "SKILL.md";
    // The coding skill ships with the plug-in and survives a live bundle that does not bring its own.
    constexpr const char* CodingSkillPrefix = "KIVCoding/";
    constexpr const char* CodingSkillFile = "KIVCoding/SKILL.md";

    // bLoaded tells "never built" apart from "built with the empty key"; LoadedVersion is the live
    // version the Files came from, or empty when they came from the plug-in folder.
    struct FKIVSkillStore
    {
        TKIVOrderedNameMap<FString> Files;
        bool bLoaded = false;
        FString LoadedVersion;
    };

    FKIVSkillStore& Store()
    {
        // Built on the first call; ResetSkillStore replaces it wholesale with a fresh default.
        static FKIVSkillStore SkillStore;
        return SkillStore;
    }

    TKIVOrderedNameMap<FString> ReadPluginFolder()
    {
        TKIVOrderedNameMap<FString> Files;
        const FString PluginDir = KIVEditor::PluginBaseDir();
        // With no known plug-in folder the result is an empty map rather than a scan of a relative
        // path.
        if (PluginDir.empty())
        {
            return Files;
        }
        const FString Folder = PluginDir + "/" + SkillsFolder;
        TArray<FString> Found;
        IFileManager::Get().FindFilesRecursive(Found, Folder, "*", true, false);
        for (const FString& FullPath : Found)
        {
            if (!KIVEditor::IsSkillTextPath(FullPath))
            {
                continue;
            }
            // Drops the folder and the slash after it and turns backslashes into slashes, so
            // ".../Content/Skills/KIVCoding\SKILL.md" becomes "KIVCoding/SKILL.md", the form
            // compared with CodingSkillFile.
            const FString Relative = Str::Replace(Str::RightChop(FullPath, Str::Len(Folder) + 1), "\\", "/");
            FString Text;
            // A file that cannot be read is skipped silently and leaves no key.
            if (FFileHelper::LoadFileToString(Text, FullPath))
            {
                Files.Add(Relative, std::move(Text));
            }
        }
        return Files;
    }

    TKIVOrderedNameMap<FString> MergeLiveFiles(const TKIVOrderedNameMap<FString>& Live)
    {
        // A live bundle that brings its own coding skill is taken as is, and the plug-in copy is
        // not read at all.
        if (Live.Contains(CodingSkillFile))
        {
            return Live;
        }
        TKIVOrderedNameMap<FString> Files = Live;
        const TKIVOrderedNameMap<FString> Plugin = ReadPluginFolder();
        for (const auto& Entry : Plugin.Entries())
        {
            // Only files under KIVCoding/ are borrowed; the plug-in's other skills stay hidden
            // while live content is in use.
            if (Str::StartsWith(Entry.Key, CodingSkillPrefix))
            {
                Files.Add(Entry.Key, Entry.Value);
            }
        }
        return Files;
    }

    void SortIgnoringCase(TArray<FString>& Names)
    {
        std::sort(Names.begin(), Names.end(), [](const FString& A, const FString& B) { return Str::CompareIgnoreCase(A, B) < 0; });
    }
}

namespace KIVEditor
{
    bool IsSkillTextPath(const FString& Path)
    {
        return Str::EndsWith(Path, ".md") || Str::EndsWith(Path, ".txt");
    }

    void ResetSkillStore()
    {
        Store() = FKIVSkillStore();
    }

    void EnsureSkillStoreLoaded()
    {
        // Live content counts only when it carries skill files; an empty live skill set falls back
        // to the plug-in folder under the empty key.
        const bool bLive = HasLiveContent() && !LiveSkillFiles().IsEmpty();
        const FString Key = bLive ? LiveContentVersion() : FString();
        FKIVSkillStore& SkillStore = Store();
        // Example: built from live version "12" and live still "12", so nothing happens; live
        // moves to "13" or goes away (key becomes empty), so the store is rebuilt.
        if (SkillStore.bLoaded && Str::EqualsIgnoreCase(Key, SkillStore.LoadedVersion))
        {
            return;
        }
        // Marks the store loaded with the new key before filling it.
        SkillStore.bLoaded = true;
        SkillStore.LoadedVersion = Key;
        SkillStore.Files = bLive ? MergeLiveFiles(LiveSkillFiles()) : ReadPluginFolder();
    }

    TArray<FString> ListSkillNames()
    {
        EnsureSkillStoreLoaded();
        TArray<FString> Names;
        for (const auto& Entry : Store().Files.Entries())
        {
            FString Skill;
            FString Rest;
            // Example: the key "KIVCoding/SKILL.md" gives the name "KIVCoding"; a key with no
            // slash, or whose remainder is another file, adds no name.
            if (Str::Split(Entry.Key, "/", &Skill, &Rest) && Str::EqualsIgnoreCase(Rest, SkillFileName))
            {
                Names.push_back(Skill);
            }
        }
        SortIgnoringCase(Names);
        return Names;
    }

    TArray<FString> ListSkillFiles(const FString& SkillName)
    {
        EnsureSkillStoreLoaded();
        // The trailing slash keeps a skill "Foo" from also collecting the keys of a skill
        // "FooBar".
        const FString Prefix = SkillName + "/";
        TArray<FString> Paths;
        for (const auto& Entry : Store().Files.Entries())
        {
            if (Str::StartsWith(Entry.Key, Prefix))
            {
                // Paths come back without the prefix: "KIVCoding/refs/a.md" gives "refs/a.md", the
                // form the tool's doc argument takes.
                Paths.push_back(Str::RightChop(Entry.Key, Str::Len(Prefix)));
            }
        }
        SortIgnoringCase(Paths);
        return Paths;
    }

    bool ReadSkillFile(const FString& RelativePath, FString& OutText)
    {
        EnsureSkillStoreLoaded();
        const FString* Text = Store().Files.Find(RelativePath);
        if (!Text)
        {
            // OutText is left untouched when the path is not in the store.
            return false;
        }
        OutText = *Text;
        return true;
    }

    FString ExportSkillFiles()
    {
        EnsureSkillStoreLoaded();
        if (Store().Files.IsEmpty())
        {
            // An empty store exports the empty text rather than an object with no files.
            return FString();
        }
        TSharedPtr<FJsonObject> Files = MakeShared<FJsonObject>();
        for (const auto& Entry : Store().Files.Entries())
        {
            Files->SetStringField(Entry.Key, Entry.Value);
        }
        TSharedPtr<FJsonObject> Document = MakeShared<FJsonObject>();
        Document->SetObjectField("files", Files);
        return JsonToString(Document, false);
    }
}
