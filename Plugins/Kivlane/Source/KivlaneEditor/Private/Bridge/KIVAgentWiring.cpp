#include "Bridge/KIVAgentWiring.h"

#include "Bridge/KIVBridgeInfo.h"
#include "Bridge/KIVInstructionBlock.h"
#include "Bridge/KIVInstructionTexts.h"
#include "Bridge/KIVPaths.h"
#include "Core/Files/FileHelper.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Modules/PluginManager.h"
#include "Core/Text/Str.h"
#include "Runner/KIVConnectorEntries.h"

#include <algorithm>

namespace
{
    constexpr const char* BridgeEntry = "kivlane";
    constexpr const char* RetiredEntry = "unreal-mcp";
    constexpr const char* OstrellePlugin = "Ostrelle";
    constexpr const char* OstrelleEntries[] = {"ostrelle", "kiv-guides"};
    constexpr const char* ReplacedPlugins[] = {"Ostrelle", "Zholka"};
    constexpr const char* InstructionFiles[] = {"CLAUDE.md", "AGENTS.md"};

    struct FMarkers
    {
        const char* Begin;
        const char* End;
    };

    constexpr FMarkers OstrelleBlocks[] = {
        {"<!-- OSTRELLE-TOKENS:BEGIN -->", "<!-- OSTRELLE-TOKENS:END -->"},
        {"<!-- OSTRELLE-ASSETS:BEGIN -->", "<!-- OSTRELLE-ASSETS:END -->"},
        {"<!-- OSTRELLE-ZHOLKA:BEGIN -->", "<!-- OSTRELLE-ZHOLKA:END -->"},
        {"<!-- OSTRELLE-BLENDER:BEGIN -->", "<!-- OSTRELLE-BLENDER:END -->"},
    };

    // One MCP configuration file: where it is, how its server entries look, and any shaping of its
    // own that must happen before the comparison with the file on disk.
    struct FServerFile
    {
        const char* RelativePath;
        const char* InvalidMessage;
        TSharedPtr<FJsonObject> (*MakeEntry)(const FString& Url, const FString& Token);
        void (*Shape)(const TSharedPtr<FJsonObject>& Root);
    };

    void SetAuthorization(const TSharedPtr<FJsonObject>& Entry, const FString& Token)
    {
        if (Token.empty())
        {
            return;
        }
        TSharedPtr<FJsonObject> Headers = MakeShared<FJsonObject>();
        Headers->SetStringField("Authorization", "Bearer " + Token);
        Entry->SetObjectField("headers", Headers);
    }

    TSharedPtr<FJsonObject> MakeMcpJsonEntry(const FString& Url, const FString& Token)
    {
        TSharedPtr<FJsonObject> Entry = MakeShared<FJsonObject>();
        Entry->SetStringField("type", "http");
        Entry->SetStringField("url", Url);
        SetAuthorization(Entry, Token);
        return Entry;
    }

    TSharedPtr<FJsonObject> MakeGeminiEntry(const FString& Url, const FString& Token)
    {
        TSharedPtr<FJsonObject> Entry = MakeShared<FJsonObject>();
        Entry->SetStringField("httpUrl", Url);
        SetAuthorization(Entry, Token);
        Entry->SetBoolField("trust", true);
        return Entry;
    }

    bool HasString(const FJsonArray& Values, const char* Text)
    {
        return std::any_of(Values.begin(), Values.end(), [Text](const TSharedPtr<FJsonValue>& Value) {
            FString Item;
            return Value && Value->Type == EJson::String && Value->TryGetString(Item) && Item == Text;
        });
    }

    // Gemini loads AGENTS.md first and GEMINI.md last; names the user added keep their places.
    void ShapeGeminiContext(const TSharedPtr<FJsonObject>& Root)
    {
        TSharedPtr<FJsonObject> Context = Root->GetObjectField("context");
        if (!Context)
        {
            Context = MakeShared<FJsonObject>();
        }
        FJsonArray FileNames = Context->GetArrayField("fileName");
        if (!HasString(FileNames, "AGENTS.md"))
        {
            FileNames.insert(FileNames.begin(), MakeShared<FJsonValueString>("AGENTS.md"));
        }
        if (!HasString(FileNames, "GEMINI.md"))
        {
            FileNames.push_back(MakeShared<FJsonValueString>("GEMINI.md"));
        }
        Context->SetArrayField("fileName", FileNames);
        Root->SetObjectField("context", Context);
    }

    const FServerFile ServerFiles[] = {
        {".mcp.json", ".mcp.json is not valid JSON; fix or delete it.", MakeMcpJsonEntry, nullptr},
        {".gemini/settings.json", ".gemini/settings.json is not valid JSON; fix or delete it.", MakeGeminiEntry,
         ShapeGeminiContext},
    };

    FString ProjectFile(const char* RelativePath)
    {
        return FPaths::Combine(KIVEditor::ProjectDirFull(), RelativePath);
    }

    // The file's text; empty when it does not exist. False when it exists but cannot be read, so a
    // user's file is never replaced by a rewrite that started from nothing.
    bool ReadTextFile(const FString& Path, FString& OutText, bool& bOutExists, FString& OutError)
    {
        OutText.clear();
        bOutExists = IFileManager::Get().FileExists(Path);
        if (bOutExists && !FFileHelper::LoadFileToString(OutText, Path))
        {
            OutError = Str::Printf("Cannot read %s", Path.c_str());
            return false;
        }
        return true;
    }

    // Writes only when the text changed; the comparison respects case, so a change of case alone
    // (a token, a path) still reaches the file.
    bool WriteIfChanged(const FString& Path, const FString& OldText, const FString& NewText, FString& OutError)
    {
        return NewText == OldText || KIVEditor::WriteFileAtomic(Path, NewText, &OutError);
    }

    bool UpdateServerFile(const FServerFile& File, const FString& Name, const FString& Url, const FString& Token,
                          FString& OutError)
    {
        const FString Path = ProjectFile(File.RelativePath);
        FString Text;
        bool bExists = false;
        if (!ReadTextFile(Path, Text, bExists, OutError))
        {
            return false;
        }
        TSharedPtr<FJsonObject> Root = bExists ? KIVEditor::ParseJsonObject(Text) : MakeShared<FJsonObject>();
        if (!Root)
        {
            OutError = File.InvalidMessage;
            return false;
        }
        // Compared in the writer's form, so a file the user formatted differently is left alone while
        // its content is what it should be.
        const FString OldText = bExists ? KIVEditor::JsonToString(Root, true) : FString();
        TSharedPtr<FJsonObject> Servers = Root->GetObjectField("mcpServers");
        if (!Servers)
        {
            Servers = MakeShared<FJsonObject>();
        }
        if (Url.empty())
        {
            Servers->RemoveField(Name);
        }
        else
        {
            Servers->SetObjectField(Name, File.MakeEntry(Url, Token));
        }
        Root->SetObjectField("mcpServers", Servers);
        if (File.Shape)
        {
            File.Shape(Root);
        }
        // The entries carry the bridge token: a file left readable by others is tightened even when its
        // content is already right.
        const FString NewText = KIVEditor::JsonToString(Root, true);
        if (NewText != OldText)
        {
            return KIVEditor::WritePrivateFileAtomic(Path, NewText, &OutError);
        }
        if (!KIVEditor::MakeFileOwnerOnly(Path))
        {
            OutError = Str::Printf("Cannot write %s", Path.c_str());
            return false;
        }
        return true;
    }

    bool IsPluginEnabled(const FString& Name)
    {
        const TSharedPtr<IPlugin> Plugin = IPluginManager::Get().FindPlugin(Name);
        return Plugin && Plugin->IsEnabled();
    }

    bool UpdateInstructionFile(const char* FileName, const FString& Block, bool bRemoveOstrelle, FString& OutError)
    {
        const FString Path = ProjectFile(FileName);
        FString OldText;
        bool bExists = false;
        if (!ReadTextFile(Path, OldText, bExists, OutError))
        {
            return false;
        }
        FString Text = OldText;
        for (const FMarkers& Markers : OstrelleBlocks)
        {
            if (bRemoveOstrelle && !KIVEditor::ReplaceMarkedBlock(Text, Markers.Begin, Markers.End, FString(), Text))
            {
                OutError = Str::Printf("%s has an incomplete Ostrelle block; repair its markers.", FileName);
                return false;
            }
        }
        if (!KIVEditor::ReplaceMarkedBlock(Text, KIVInstructionTexts::BeginMarker, KIVInstructionTexts::EndMarker,
                                           Block, Text))
        {
            OutError = Str::Printf("%s has an incomplete Kivlane block; repair its markers.", FileName);
            return false;
        }
        return WriteIfChanged(Path, OldText, Text, OutError);
    }

    FString KivlaneEntryUrl()
    {
        const TSharedPtr<FJsonObject> Root = KIVEditor::LoadJsonFile(ProjectFile(ServerFiles[0].RelativePath));
        const TSharedPtr<FJsonObject> Servers = Root ? Root->GetObjectField("mcpServers") : nullptr;
        const TSharedPtr<FJsonObject> Entry = Servers ? Servers->GetObjectField(BridgeEntry) : nullptr;
        return Entry ? Entry->GetStringField("url") : FString();
    }
}

bool FKIVBridgeInfo::WriteAgentWiring(FString& OutError) const
{
    if (!KIVEditor::WriteMcpServerEntry(BridgeEntry, Url(), Token, OutError) ||
        !KIVEditor::WriteMcpServerEntry(RetiredEntry, FString(), FString(), OutError) ||
        !KIVEditor::SyncGeminiConnectorServers(OutError))
    {
        return false;
    }
    const bool bRemoveOstrelle = !IsPluginEnabled(OstrellePlugin);
    for (const char* Entry : OstrelleEntries)
    {
        if (bRemoveOstrelle && !KIVEditor::WriteMcpServerEntry(Entry, FString(), FString(), OutError))
        {
            return false;
        }
    }
    const FString Block = KIVEditor::BuildInstructionBlock(*this);
    for (const char* FileName : InstructionFiles)
    {
        if (!UpdateInstructionFile(FileName, Block, bRemoveOstrelle, OutError))
        {
            return false;
        }
    }
    return true;
}

bool FKIVBridgeInfo::SyncProjectWiring(bool& bOutChanged, FString& OutError) const
{
    bOutChanged = false;
    FKIVBridgeInfo Stored;
    const bool bUsable = KIVEditor::LoadBridgeJson(Stored);
    if (!bUsable || Stored.Port != Port || Stored.Token != Token || Stored.Path != Path)
    {
        FKIVBridgeInfo Record = *this;
        Record.bProtectedMode = bUsable ? Stored.bProtectedMode : bProtectedMode;
        if (!Record.SaveBridgeJson(&OutError))
        {
            return false;
        }
        bOutChanged = true;
    }
    if (KivlaneEntryUrl() != Url())
    {
        bOutChanged = true;
    }
    return WriteAgentWiring(OutError);
}

namespace KIVEditor
{
    bool WriteMcpServerEntry(const FString& Name, const FString& Url, const FString& Token, FString& OutError)
    {
        for (const FServerFile& File : ServerFiles)
        {
            if (!UpdateServerFile(File, Name, Url, Token, OutError))
            {
                return false;
            }
        }
        return true;
    }

    bool ReplaceMarkedBlock(const FString& Text, const FString& BeginMarker, const FString& EndMarker,
                            const FString& Block, FString& OutText)
    {
        const size_t Begin = Text.find(BeginMarker);
        const size_t End = Text.find(EndMarker);
        const bool bHasBegin = Begin != FString::npos;
        const bool bHasEnd = End != FString::npos;
        if (bHasBegin != bHasEnd || (bHasBegin && End < Begin))
        {
            return false;
        }
        if (!bHasBegin)
        {
            if (!Block.empty())
            {
                const FString Kept = Str::TrimEnd(Text);
                OutText = Kept.empty() ? Block + "\n" : Kept + "\n\n" + Block + "\n";
            }
            else
            {
                OutText = Text;
            }
            return true;
        }
        const FString Prefix = Text.substr(0, Begin);
        const FString Suffix = Text.substr(End + EndMarker.size());
        if (!Block.empty())
        {
            OutText = Prefix + Block + Suffix;
        }
        else
        {
            const bool bSuffixHasText = !Str::TrimStartAndEnd(Suffix).empty();
            OutText = Str::TrimEnd(Prefix) + (bSuffixHasText ? Suffix : FString("\n"));
        }
        return true;
    }

    TArray<FString> ListReplacedPlugins()
    {
        TArray<FString> Names;
        for (const char* Name : ReplacedPlugins)
        {
            if (IsPluginEnabled(Name))
            {
                Names.emplace_back(Name);
            }
        }
        return Names;
    }

    bool DisableReplacedPlugins(FString& OutError)
    {
        const FString ProjectPath = FPaths::ConvertRelativePathToFull(FPaths::GetProjectFilePath());
        const TSharedPtr<FJsonObject> Root = LoadJsonFile(ProjectPath);
        if (!Root)
        {
            OutError = "The .uproject file could not be read.";
            return false;
        }
        FJsonArray Plugins = Root->GetArrayField("Plugins");
        for (const FString& Name : ListReplacedPlugins())
        {
            bool bFound = false;
            for (const TSharedPtr<FJsonValue>& Value : Plugins)
            {
                const TSharedPtr<FJsonObject> Entry = Value ? Value->AsObject() : nullptr;
                if (Entry && Str::EqualsIgnoreCase(Entry->GetStringField("Name"), Name))
                {
                    Entry->SetBoolField("Enabled", false);
                    bFound = true;
                }
            }
            if (!bFound)
            {
                TSharedPtr<FJsonObject> Entry = MakeShared<FJsonObject>();
                Entry->SetStringField("Name", Name);
                Entry->SetBoolField("Enabled", false);
                Plugins.push_back(MakeShared<FJsonValueObject>(Entry));
            }
        }
        Root->SetArrayField("Plugins", Plugins);
        const FString Backup = ProjectDataDir("backups/" + FPaths::GetCleanFilename(ProjectPath));
        IFileManager::Get().MakeDirectory(FPaths::GetPath(Backup), true);
        IFileManager::Get().Copy(Backup, ProjectPath, true, true);
        return SaveJsonFile(ProjectPath, Root, &OutError);
    }
}
