/*
 * Builds, writes and deletes the per-process readiness file editor-<pid>-true.json. Publish makes
 * sure the signals folder exists, asks FKIVMcpStatus for the port and running state, and lets it
 * log when nothing accepts on that port. It then writes the pretty JSON document through
 * KIVSignalFile, and a later Publish overwrites the earlier file. Remove deletes the file and its
 * .tmp staging copy.
 */
#include "Utils/KIVReadinessSignal.h"

#include "Core/Files/Paths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonSerializer.h"
#include "Core/Misc/StartTime.h"
#include "Core/Platform/PlatformMisc.h"
#include "Core/Time/DateTime.h"
#include "Core/Time/PlatformTime.h"
#include "Core/Time/Timespan.h"
#include "Editor/Engine/EditorEngine.h"
#include "Editor/World/World.h"
#include "Objects/UObject/Package.h"
#include "Utils/KIVEnvironment.h"
#include "Utils/KIVMcpStatus.h"
#include "Utils/KIVPaths.h"
#include "Utils/KIVSignalFile.h"
#include "Utils/KIVUtilsLog.h"

#include <algorithm>

FString FKIVReadinessSignal::GetSignalPathForPid(uint32 Pid) { return KIVSignalFile::PathForPid("editor-%u-true.json", Pid); }

FString FKIVReadinessSignal::GetSignalPath() { return GetSignalPathForPid(FPlatformMisc::GetCurrentProcessId()); }

FString FKIVReadinessSignal::BuildSignalJson(uint32 Pid, const FDateTime& SessionStartUtc, const FDateTime& CreatedUtc,
                                             const FString& CurrentMap, uint32 McpPort, bool bMcpListening)
{
    auto Document = MakeShared<FJsonObject>();
    Document->SetStringField("signal", "toolsets-registered");
    Document->SetNumberField("pid", Pid);
    Document->SetStringField("createdUtc", CreatedUtc.ToIso8601());
    Document->SetStringField("sessionStartUtc", SessionStartUtc.ToIso8601());
    Document->SetStringField("pluginVersion", FKIVPaths::GetPluginVersionName());
    Document->SetStringField("currentMap", CurrentMap);
    Document->SetNumberField("mcpPort", McpPort);
    Document->SetBoolField("mcpListening", bMcpListening);
    Document->SetObjectField("environment", FKIVEnvironment::BuildObject());
    return Json::WritePretty(Document);
}

FString FKIVReadinessSignal::GetCurrentMapPackageName()
{
    // Without an editor engine or an editor world, the map name is empty.
    const UWorld* World = GEditor ? GEditor->GetEditorWorldContext().World() : nullptr;
    // The outermost package is the world's package, for example "/Game/Maps/TestMap".
    return World ? World->GetOutermost()->GetName() : FString();
}

FDateTime FKIVReadinessSignal::GetSessionStartUtc()
{
    // Clamped at zero, so a clock reading earlier than GStartTime never puts the session start in
    // the future.
    const double Elapsed = std::max(0.0, FPlatformTime::Seconds() - GStartTime);
    return FDateTime::UtcNow() - FTimespan::FromSeconds(Elapsed);
}

bool FKIVReadinessSignal::Publish()
{
    // GetSignalsDir creates the folder and returns empty without a project or on failure. Either
    // case stops here, before any probe runs.
    if (FKIVPaths::GetSignalsDir().empty())
    {
        UE_LOG(LogKIVSignal, Error, "KIV: failed to create signal directory under %s", FPaths::ProjectSavedDir().c_str());
        return false;
    }
    const FString Path = GetSignalPath();
    uint32 Port = 0;
    bool bListening = false;
    FKIVMcpStatus::Query(Port, bListening);
    // This only logs. The probe's outcome does not change the document, so mcpListening reports
    // the server's own claim.
    FKIVMcpStatus::LogPortContradictionIfAny(Port, bListening);
    const FString Text = BuildSignalJson(FPlatformMisc::GetCurrentProcessId(), GetSessionStartUtc(), FDateTime::UtcNow(),
                                         GetCurrentMapPackageName(), Port, bListening);
    if (!KIVSignalFile::Write(Path, Text))
    {
        UE_LOG(LogKIVSignal, Error, "KIV: failed to publish readiness signal: %s", Path.c_str());
        return false;
    }
    UE_LOG(LogKIVSignal, Display, "KIV: readiness signal published: %s", Path.c_str());
    return true;
}

// Delete ignores an empty path, so Remove does nothing without a project. Deleting a missing file
// is allowed and leaves none, as the test checks.
void FKIVReadinessSignal::Remove() { KIVSignalFile::Delete(GetSignalPath()); }
