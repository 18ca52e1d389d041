#pragma once
// Environment variables a test sets for itself and gives back as they were when it ends.
#include "Core/Platform/PlatformMisc.h"

#include <optional>
#include <utility>
#include <vector>

class FScopedEnvironment
{
public:
    FScopedEnvironment() = default;
    FScopedEnvironment(const FString& Name, const FString& Value) { Set(Name, Value); }
    FScopedEnvironment(const FScopedEnvironment&) = delete;
    FScopedEnvironment& operator=(const FScopedEnvironment&) = delete;

    ~FScopedEnvironment()
    {
        for (auto It = Saved.rbegin(); It != Saved.rend(); ++It)
        {
            if (It->second)
            {
                FPlatformMisc::SetEnvironmentVar(It->first.c_str(), It->second->c_str());
            }
            else
            {
                FPlatformMisc::UnsetEnvironmentVar(It->first.c_str());
            }
        }
    }

    void Set(const FString& Name, const FString& Value)
    {
        Saved.emplace_back(Name, FPlatformMisc::IsEnvironmentVariableSet(Name.c_str())
                                     ? std::optional<FString>(FPlatformMisc::GetEnvironmentVariable(Name.c_str()))
                                     : std::nullopt);
        FPlatformMisc::SetEnvironmentVar(Name.c_str(), Value.c_str());
    }

private:
    std::vector<std::pair<FString, std::optional<FString>>> Saved;
};
