#include "Runner/KIVRunRecord.h"

#include "Bridge/KIVPaths.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"
#include "Core/Time/DateTime.h"
#include "Runner/KIVJsonFields.h"

#include <algorithm>
#include <filesystem>

namespace
{
    const char* const SessionsFile = "sessions.json";
    constexpr size_t MaxIdLength = 128;

    bool SetOwnerOnly(const FString& Path)
    {
        std::error_code Error;
        std::filesystem::permissions(Path, std::filesystem::perms::owner_all, std::filesystem::perm_options::replace, Error);
        return !Error;
    }
}

namespace KIVEditor
{
    FString RunsDir()
    {
        return ProjectDataDir("runs");
    }

    FString RunFolderPath(const FString& RunId)
    {
        return FPaths::Combine(RunsDir(), RunId);
    }

    bool MakePrivateRunFolder(const FString& Folder)
    {
        return IFileManager::Get().MakeDirectory(Folder, true) && SetOwnerOnly(Folder);
    }

    void DeleteRunMcpFiles(const FString& RunFolder)
    {
        for (const char* Name : {KIVRunFiles::InspectorMcp, KIVRunFiles::RunMcp, KIVRunFiles::CloudMcp})
        {
            IFileManager::Get().Delete(FPaths::Combine(RunFolder, Name), false, true, true);
        }
    }

    bool UpdateRunRecord(const FString& RunFolder, const TFunction<void(FJsonObject&)>& Edit)
    {
        const FString Path = FPaths::Combine(RunFolder, KIVRunFiles::RunRecord);
        const TSharedPtr<FJsonObject> Record = LoadJsonFile(Path);
        if (!Record)
        {
            return false;
        }
        Edit(*Record);
        return SaveJsonFile(Path, Record);
    }

    FString UtcNowIso8601()
    {
        return FDateTime::UtcNow().ToIso8601();
    }

    FString SessionsFilePath()
    {
        return ProjectDataDir(SessionsFile);
    }

    void DeleteProviderSessions()
    {
        IFileManager::Get().Delete(SessionsFilePath(), false, true, true);
    }

    FString LoadProviderSession(const FString& Provider)
    {
        return JsonStringField(LoadJsonFile(SessionsFilePath()), Provider);
    }

    bool SaveProviderSession(const FString& Provider, const FString& SessionId)
    {
        TSharedPtr<FJsonObject> Sessions = LoadJsonFile(SessionsFilePath());
        if (!Sessions)
        {
            Sessions = MakeShared<FJsonObject>();
        }
        Sessions->SetStringField(Provider, SessionId);
        return SaveJsonFile(SessionsFilePath(), Sessions);
    }

    bool IsIdShaped(std::string_view Id)
    {
        return !Id.empty() && Id.size() <= MaxIdLength && std::all_of(Id.begin(), Id.end(), [](char C) {
                   return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '_' ||
                          C == '-';
               });
    }
}
