#include "Bridge/KIVBridgeInfo.h"

#include "Bridge/KIVPaths.h"
#include "Bridge/KIVPorts.h"
#include "Bridge/KIVTokens.h"
#include "Core/Files/FileLock.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/TempFiles.h"
#include "Core/Json/JsonObject.h"
#include "Core/Platform/PlatformMisc.h"
#include "Core/Text/Str.h"
#include "Process/PlatformProcess.h"

#include <optional>

namespace
{
    constexpr const char* BridgeFile = "bridge.json";
    constexpr const char* LockFile = "bridge.lock";
    constexpr const char* EditorProcessName = "DazadiRazeva";
    constexpr int32 BridgeFileVersion = 2;
    constexpr int32 MinTokenLength = 32;
    constexpr int32 TokenBytes = 32;
    constexpr int32 DefaultEpicPort = 8000;
    constexpr int32 MaxPort = 65535;

    // This editor's running record while it serves the bridge; game thread only.
    std::optional<FKIVBridgeInfo> GRunningBridge;

    FString LockPath()
    {
        return KIVEditor::ProjectDataDir(LockFile);
    }

    TSharedPtr<FJsonObject> MakeLock(uint32 Pid, int32 Port)
    {
        TSharedPtr<FJsonObject> Lock = MakeShared<FJsonObject>();
        Lock->SetNumberField("pid", Pid);
        Lock->SetNumberField("port", Port);
        return Lock;
    }

    // The lock's pid and port; false when the file is missing, unreadable or lacks either.
    bool ReadLock(uint32& OutPid, int32& OutPort)
    {
        const TSharedPtr<FJsonObject> Lock = KIVEditor::LoadJsonFile(LockPath());
        uint32 Pid = 0;
        int32 Port = 0;
        if (!Lock || !Lock->TryGetNumberField("pid", Pid) || !Lock->TryGetNumberField("port", Port))
        {
            return false;
        }
        OutPid = Pid;
        OutPort = Port;
        return true;
    }

    bool IsLiveEditorProcess(uint32 Pid)
    {
        return FPlatformProcess::IsApplicationRunning(Pid) &&
               Str::Contains(FPlatformProcess::GetApplicationName(Pid), EditorProcessName, ESearchCase::IgnoreCase);
    }

    enum class ECreateLock
    {
        Created,
        Exists,
        WriteFailed,
    };

    // Creates bridge.lock naming this editor, only if no lock exists: the claim is written in full to a
    // file of its own and then moved into place without replacing, so a reader never sees half a lock.
    ECreateLock CreateLockExclusively()
    {
        const FString Path = LockPath();
        const FString Claim = TempFiles::MakeTempFilename(Path);
        // Port 0 until the server is bound: the probe reports 0 as taken, so a live claimant already
        // counts as holding the bridge for other editors.
        if (!KIVEditor::SaveJsonFile(Claim, MakeLock(FPlatformMisc::GetCurrentProcessId(), 0)))
        {
            return ECreateLock::WriteFailed;
        }
        const bool bCreated = IFileManager::Get().Move(Path, Claim, false);
        IFileManager::Get().Delete(Claim, false, true, true);
        return bCreated ? ECreateLock::Created : ECreateLock::Exists;
    }

    // Editors judge, replace and delete the lock only while holding the project data folder's lock, so
    // the lock one of them judged stale is still the one it deletes.
    TUniquePtr<FFileLock> GuardLockFile()
    {
        const FString Folder = KIVEditor::ProjectDataDir();
        if (!IFileManager::Get().MakeDirectory(Folder, true))
        {
            return nullptr;
        }
        TUniquePtr<FFileLock> Guard = MakeUnique<FFileLock>(Folder);
        return Guard->IsLocked() ? std::move(Guard) : nullptr;
    }
}

FString FKIVBridgeInfo::Url() const
{
    return Str::Printf("http://127.0.0.1:%d%s", Port, Path.c_str());
}

bool FKIVBridgeInfo::SaveBridgeJson(FString* OutError) const
{
    TSharedPtr<FJsonObject> Object = MakeShared<FJsonObject>();
    Object->SetNumberField("version", BridgeFileVersion);
    Object->SetNumberField("port", Port);
    Object->SetStringField("path", Path);
    Object->SetStringField("token", Token);
    Object->SetBoolField("protectedMode", bProtectedMode);
    Object->SetBoolField("epic", bEpic);
    Object->SetNumberField("epicPort", EpicPort);
    Object->SetBoolField("autoStart", bAutoStart);
    return KIVEditor::SavePrivateJsonFile(KIVEditor::ProjectDataDir(BridgeFile), Object, OutError);
}

void FKIVBridgeInfo::WriteBridgeLock() const
{
    GRunningBridge = *this;
    const TUniquePtr<FFileLock> Guard = GuardLockFile();
    KIVEditor::SaveJsonFile(LockPath(), MakeLock(FPlatformMisc::GetCurrentProcessId(), Port));
}

namespace KIVEditor
{
    bool LoadBridgeJson(FKIVBridgeInfo& InOutInfo)
    {
        const TSharedPtr<FJsonObject> Object = LoadJsonFile(ProjectDataDir(BridgeFile));
        int32 Port = 0;
        FString Token;
        if (!Object || !Object->TryGetNumberField("port", Port) || !Object->TryGetStringField("token", Token))
        {
            return false;
        }
        InOutInfo.Port = Port;
        InOutInfo.Token = Token;
        FString Path;
        if (Object->TryGetStringField("path", Path) && Str::StartsWith(Path, "/"))
        {
            InOutInfo.Path = Path;
        }
        double Version = 1;
        Object->TryGetNumberField("version", Version);
        if (Version >= BridgeFileVersion)
        {
            Object->TryGetBoolField("protectedMode", InOutInfo.bProtectedMode);
        }
        Object->TryGetBoolField("epic", InOutInfo.bEpic);
        Object->TryGetBoolField("autoStart", InOutInfo.bAutoStart);
        Object->TryGetNumberField("epicPort", InOutInfo.EpicPort);
        return Port >= 1 && Port <= MaxPort && Str::Len(Token) >= MinTokenLength;
    }

    bool PickBridgePorts(FKIVBridgeInfo& OutInfo, FString& OutError)
    {
        FKIVBridgeInfo Info;
        if (!LoadBridgeJson(Info))
        {
            Info = FKIVBridgeInfo();
            const std::optional<FString> Token = RandomHexToken(TokenBytes);
            if (!Token)
            {
                OutError = "No secure random source for the Kivlane bridge token.";
                return false;
            }
            Info.Token = *Token;
        }
        Info.bEpic = UsesEngineMcpServer();
        Info.EpicPort = FindFreeLocalPort(Info.EpicPort > 0 ? Info.EpicPort : DefaultEpicPort, 0);
        if (Info.EpicPort == 0)
        {
            OutError = "No free local port for Epic's MCP server.";
            return false;
        }
        const int32 PreferredPort = Info.Port > 0 ? Info.Port : (Info.bEpic ? Info.EpicPort + 1 : DefaultEpicPort);
        Info.Port = FindFreeLocalPort(PreferredPort, Info.bEpic ? Info.EpicPort : 0);
        if (Info.Port == 0)
        {
            OutError = "No free local port for the Kivlane bridge.";
            return false;
        }
        if (!Info.SaveBridgeJson(&OutError))
        {
            return false;
        }
        OutInfo = Info;
        return true;
    }

    EKIVLockClaim ClaimBridgeLock(FString& OutError)
    {
        const TUniquePtr<FFileLock> Guard = GuardLockFile();
        const uint32 Self = FPlatformMisc::GetCurrentProcessId();
        // Two rounds: the second follows the removal of a stale lock.
        for (int32 Round = 0; Guard && Round < 2; ++Round)
        {
            const ECreateLock Created = CreateLockExclusively();
            if (Created == ECreateLock::Created)
            {
                return EKIVLockClaim::Claimed;
            }
            if (Created == ECreateLock::WriteFailed)
            {
                break;
            }
            uint32 Pid = 0;
            int32 Port = 0;
            if (ReadLock(Pid, Port) && Pid == Self)
            {
                return EKIVLockClaim::Claimed;
            }
            if (IsBridgeHeldByOtherEditor(Pid, Port))
            {
                return EKIVLockClaim::HeldByOther;
            }
            // Stale or unreadable: no other editor can write a claim while the guard is held.
            IFileManager::Get().Delete(LockPath(), false, true, true);
        }
        OutError = Str::Printf("Cannot write %s", LockPath().c_str());
        return EKIVLockClaim::Failed;
    }

    void DeleteBridgeLock()
    {
        GRunningBridge.reset();
        const TUniquePtr<FFileLock> Guard = GuardLockFile();
        uint32 Pid = 0;
        int32 Port = 0;
        if (ReadLock(Pid, Port) && Pid == FPlatformMisc::GetCurrentProcessId())
        {
            IFileManager::Get().Delete(LockPath(), false, true, true);
        }
    }

    bool GetBridgeInfo(FKIVBridgeInfo& OutInfo)
    {
        if (!GRunningBridge)
        {
            return false;
        }
        OutInfo = *GRunningBridge;
        return true;
    }

    bool IsBridgeHeldByOtherEditor(uint32& OutPid, int32& OutPort)
    {
        uint32 Pid = 0;
        int32 Port = 0;
        if (!ReadLock(Pid, Port))
        {
            return false;
        }
        OutPid = Pid;
        OutPort = Port;
        return Pid != 0 && Pid != FPlatformMisc::GetCurrentProcessId() && IsLiveEditorProcess(Pid) &&
               !IsLocalPortFree(Port);
    }

    bool UsesEngineMcpServer()
    {
        return true;
    }
}
