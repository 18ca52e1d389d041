#include "Runner/KIVAgentEnvironment.h"

#include "Bridge/KIVBridgeInfo.h"
#include "Core/Files/Paths.h"
#include "Core/Platform/PlatformMisc.h"
#include "Core/Text/Str.h"
#include "Placeholders/KIVRunnerPlaceholders.h"
#include "Runner/KIVProviderExecutables.h"

#include <algorithm>

namespace
{
    constexpr char PathListDelimiter = ':';
    // The user who starts a Gemini run in their project trusts it for that run. Gemini reads the
    // project's settings (where the editor's MCP entry lives) only in a trusted folder, and its
    // --skip-trust flag comes too late for them; the variable trusts the run's folder for this one
    // session without touching the user's trusted-folder list.
    const FKIVEnvironment GeminiRunVariables = {{"GEMINI_CLI_TRUST_WORKSPACE", "true"}};

    FString WithoutTrailingSlash(FString Folder)
    {
        while (Folder.size() > 1 && Folder.back() == '/')
        {
            Folder.pop_back();
        }
        return Folder;
    }
}

namespace KIVEditor
{
    TArray<FString> AgentInstallFolders()
    {
        return {FPaths::Combine(FPlatformMisc::GetUserProfileDir(), ".local/bin"), FPaths::Combine(NpmGlobalPrefix(), "bin")};
    }

    FString WithAgentInstallFolders(const FString& PathList, const TArray<FString>& Folders)
    {
        FString Result = PathList;
        for (const FString& Folder : Folders)
        {
            const TArray<FString> Entries = FPlatformMisc::SplitPathList(Result, PathListDelimiter);
            const bool bPresent = std::any_of(Entries.begin(), Entries.end(), [&](const FString& Entry) {
                return WithoutTrailingSlash(Entry) == WithoutTrailingSlash(Folder);
            });
            if (!bPresent)
            {
                Result = Result.empty() ? Folder : Folder + PathListDelimiter + Result;
            }
        }
        return Result;
    }

    FKIVEnvironment AgentEnvironment(const FKIVBridgeInfo& Bridge)
    {
        FKIVEnvironment Variables{{"KIV_MCP_TOKEN", Bridge.Token}};
        const FKIVBlenderBridgeInfo Blender = LoadBlenderBridgeInfo();
        if (Blender.IsUsable())
        {
            Variables.emplace_back("KIV_BLENDER_TOKEN", Blender.Token);
        }
        const FKIVEnvironment Connectors = ConnectorEnvironment();
        Variables.insert(Variables.end(), Connectors.begin(), Connectors.end());
        Variables.emplace_back("PATH", WithAgentInstallFolders(FPlatformMisc::GetEnvironmentVariable("PATH"),
                                                               AgentInstallFolders()));
        return Variables;
    }

    FKIVEnvironment ProviderEnvironment(const FKIVEnvironment& Shared, const FString& Provider)
    {
        FKIVEnvironment Variables = Shared;
        if (Str::EqualsIgnoreCase(Provider, "gemini"))
        {
            Variables.insert(Variables.end(), GeminiRunVariables.begin(), GeminiRunVariables.end());
        }
        return Variables;
    }
}
