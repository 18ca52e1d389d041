/*
 * Answers the agent runner's calls into unbuilt subsystems. Auto layout, Blender launch and the
 * sub-agent calls do nothing or report none. Three members do real work: the Blender record is
 * read from blender.json in the project data folder, and the play-session and unsaved-package
 * checks read the live editor state.
 */
#include "Placeholders/KIVRunnerPlaceholders.h"

#include "Bridge/KIVPaths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"
#include "Editor/Engine/EditorEngine.h"
#include "Objects/UObject/ObjectIterator.h"
#include "Objects/UObject/Package.h"
#include "Runner/KIVJsonFields.h"

namespace
{
    // Packages a user never saves by hand.
    bool IsUserPackage(const UPackage& Package)
    {
        // All four tests must pass, so a dirty package under /Temp/, or one created for play in
        // editor, is never counted as unsaved.
        return !Package.IsScriptPackage() && !Package.IsTransientPackage() &&
               !Package.HasAnyPackageFlags(PKG_PlayInEditor) && !Str::StartsWith(Package.GetName(), "/Temp/");
    }
}

namespace KIVEditor
{
    void PauseAutoLayout()
    {
    }

    void RunAutoLayoutNow(int32& OutGraphs, int32& OutBlueprints)
    {
        // Both outputs are zeroed so callers never read stale counts: nothing was tidied.
        OutGraphs = 0;
        OutBlueprints = 0;
    }

    FKIVBlenderBridgeInfo LoadBlenderBridgeInfo()
    {
        FKIVBlenderBridgeInfo Info;
        const TSharedPtr<FJsonObject> Record = LoadJsonFile(ProjectDataDir("blender.json"));
        if (!Record)
        {
            // A missing or unparsable file yields the default record, whose zero port makes
            // IsUsable false.
            return Info;
        }
        Info.Exe = JsonStringField(Record, "exe");
        Info.Module = JsonStringField(Record, "module");
        Info.ConfigFile = JsonStringField(Record, "configFile");
        Info.ExportDir = JsonStringField(Record, "exportDir");
        Info.Token = JsonStringField(Record, "token");
        // The port stays 0 when the field is absent or not a number. A present value is truncated
        // toward zero, so 8080.9 becomes 8080.
        double Port = 0.0;
        if (JsonNumberField(Record, "port", Port))
        {
            Info.Port = static_cast<int32>(Port);
        }
        return Info;
    }

    bool StartBlenderWithBridge()
    {
        return false;
    }

    bool IsBlenderBridgeRunning()
    {
        return false;
    }

    bool IsPlaySessionActiveOrRequested()
    {
        // With no editor engine, no session is reported. A queued play request counts the same as
        // a running session.
        return GEditor && (GEditor->IsPlaySessionInProgress() || GEditor->IsPlaySessionRequestQueued());
    }

    int32 CountUnsavedPackages()
    {
        int32 Count = 0;
        // Walks every package loaded in memory, so the count covers dirty packages whether or not
        // an editor window shows them.
        for (TObjectIterator<UPackage> It; It; ++It)
        {
            if (It->IsDirty() && IsUserPackage(**It))
            {
                ++Count;
            }
        }
        return Count;
    }
}

namespace KIVSubAgents
{
    // With no sub-agents, there is never an update to take for any run.
    TArray<FKIVRunEvent> TakeRunUpdates(const FString&)
    {
        return {};
    }

    void StopChildRuns(const FString&)
    {
    }

    void SetMainRunContext(const FKIVMainRunContext&)
    {
    }

    void ClearMainRunContext()
    {
    }

    FString ActiveSubAgentName()
    {
        return FString();
    }
}
