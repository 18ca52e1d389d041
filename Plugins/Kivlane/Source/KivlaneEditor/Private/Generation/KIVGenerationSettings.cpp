/*
 * Reads and writes generation.json in the project data folder. Loading starts from the struct's
 * defaults and replaces a field only with a usable value: non-empty provider ids, a folder inside
 * the project, a ComfyUI address on this computer, or a time-out clamped to 1 to 240 minutes.
 * Saving builds a fresh record from every field. ComfyUI addresses are judged by parsing them with
 * libcurl's URL API and checking each part.
 */
#include "Generation/KIVGenerationSettings.h"

#include "Bridge/KIVPaths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"
#include "Runner/KIVJsonFields.h"

#include <curl/curl.h>

#include <algorithm>
#include <memory>

namespace
{
    constexpr const char* SettingsFile = "generation.json";
    constexpr int32 MinTimeoutMinutes = 1;
    constexpr int32 MaxTimeoutMinutes = 240;
    // These are compared, ignoring case, with the host that libcurl reports; an IPv6 host comes
    // back with its brackets.
    const char* const LoopbackHosts[] = {"127.0.0.1", "localhost", "[::1]"};

    // Generated files must stay inside the project: no absolute path and no step out of it.
    bool IsSafeOutputDir(const FString& Dir)
    {
        // Refuses, for example, "/tmp", "\\share" and "C:/x" (a colon anywhere), then splits on
        // both kinds of slash to find a ".." step such as in "Saved/../..".
        if (Dir.empty() || Dir.front() == '/' || Dir.front() == '\\' || Dir.find(':') != FString::npos)
        {
            return false;
        }
        for (const FString& Part : Str::ParseIntoArray(Dir, {"/", "\\"}))
        {
            if (Part == "..")
            {
                return false;
            }
        }
        return true;
    }

    // Lets unique_ptr free the parsed handle with curl_url_cleanup on every return path.
    struct FCurlUrlDeleter
    {
        void operator()(CURLU* Url) const { curl_url_cleanup(Url); }
    };

    // The part as the parser understood it; empty when the address has none.
    FString UrlPart(CURLU* Url, CURLUPart Part)
    {
        char* Value = nullptr;
        if (curl_url_get(Url, Part, &Value, 0) != CURLUE_OK || !Value)
        {
            return FString();
        }
        FString Text(Value);
        curl_free(Value);
        return Text;
    }
}

FString FKIVGenerationSettings::ProviderFor(const FString& Category) const
{
    // The category is matched ignoring case, and the first non-empty entry in map order wins. For
    // example, {"Image": "x"} gives "x" for "image", while {"image": ""} falls through to "auto".
    for (const auto& [Key, Provider] : Providers)
    {
        if (Str::EqualsIgnoreCase(Key, Category) && !Provider.empty())
        {
            return Provider;
        }
    }
    return "auto";
}

namespace KIVEditor
{
    bool IsLocalComfyUrl(const FString& Url)
    {
        // The parser forgives blanks and control characters in places; a local address has none.
        if (std::any_of(Url.begin(), Url.end(), [](char C) { return static_cast<unsigned char>(C) <= ' ' || C == '\\'; }))
        {
            return false;
        }
        std::unique_ptr<CURLU, FCurlUrlDeleter> Parsed(curl_url());
        if (!Parsed || curl_url_set(Parsed.get(), CURLUPART_URL, Url.c_str(), 0) != CURLUE_OK)
        {
            return false;
        }
        if (!Str::EqualsIgnoreCase(UrlPart(Parsed.get(), CURLUPART_SCHEME), "http") || !UrlPart(Parsed.get(), CURLUPART_USER).empty() ||
            !UrlPart(Parsed.get(), CURLUPART_PASSWORD).empty() || !UrlPart(Parsed.get(), CURLUPART_OPTIONS).empty() ||
            !UrlPart(Parsed.get(), CURLUPART_QUERY).empty() || !UrlPart(Parsed.get(), CURLUPART_FRAGMENT).empty() ||
            UrlPart(Parsed.get(), CURLUPART_PORT).empty())
        {
            return false;
        }
        // The text itself must carry the user-info separator nowhere: "a@b" hides the real host.
        if (Url.find('@') != FString::npos)
        {
            return false;
        }
        const FString Host = UrlPart(Parsed.get(), CURLUPART_HOST);
        return std::any_of(std::begin(LoopbackHosts), std::end(LoopbackHosts),
                           [&Host](const char* Loopback) { return Str::EqualsIgnoreCase(Host, Loopback); });
    }

    FKIVGenerationSettings LoadGenerationSettings()
    {
        FKIVGenerationSettings Settings;
        // When no record loads, every default stands.
        const TSharedPtr<FJsonObject> Record = LoadJsonFile(ProjectDataDir(SettingsFile));
        if (!Record)
        {
            return Settings;
        }
        if (const TSharedPtr<FJsonObject> Providers = GetObjectField(Record, "providers"))
        {
            for (const FJsonMember& Member : Providers->Values)
            {
                const FString Provider = JsonValueString(Member.Value);
                if (!Provider.empty())
                {
                    Settings.Providers[Member.Key] = Provider;
                }
            }
        }
        const FString OutputDir = JsonStringField(Record, "outputDir");
        // An empty, absolute or escaping folder keeps the default "Saved/KIVGenerated".
        if (IsSafeOutputDir(OutputDir))
        {
            Settings.OutputDir = OutputDir;
        }
        const FString ComfyUrl = JsonStringField(Record, "comfyUrl");
        // An empty address fails to parse and is refused, so ComfyUrl stays empty, which means
        // automatic.
        if (IsLocalComfyUrl(ComfyUrl))
        {
            Settings.ComfyUrl = ComfyUrl;
        }
        double Minutes = 0.0;
        if (JsonNumberField(Record, "timeoutMinutes", Minutes))
        {
            // The cast truncates before clamping: 0.5 becomes 0 and then 1, and 999 becomes 240.
            Settings.TimeoutMinutes = std::clamp(static_cast<int32>(Minutes), MinTimeoutMinutes, MaxTimeoutMinutes);
        }
        Settings.bAllowExternal = JsonBoolField(Record, "allowExternal");
        Settings.bAllowCloud = JsonBoolField(Record, "allowCloud");
        return Settings;
    }

    bool SaveGenerationSettings(const FKIVGenerationSettings& Settings, FString& OutError)
    {
        const TSharedPtr<FJsonObject> Providers = MakeShared<FJsonObject>();
        for (const auto& [Category, Provider] : Settings.Providers)
        {
            Providers->SetStringField(Category, Provider);
        }
        const TSharedPtr<FJsonObject> Record = MakeShared<FJsonObject>();
        Record->SetObjectField("providers", Providers);
        Record->SetStringField("outputDir", Settings.OutputDir);
        Record->SetStringField("comfyUrl", Settings.ComfyUrl);
        // Values are written as held, without the checks that loading applies, so a later load may
        // still turn them back into defaults.
        Record->SetNumberField("timeoutMinutes", Settings.TimeoutMinutes);
        Record->SetBoolField("allowExternal", Settings.bAllowExternal);
        Record->SetBoolField("allowCloud", Settings.bAllowCloud);
        return SaveJsonFile(ProjectDataDir(SettingsFile), Record, &OutError);
    }

    const TArray<FString>& GenerationCategories()
    {
        // Built once on the first call; the returned reference stays valid for the rest of the
        // process.
        static const TArray<FString> Categories = {"image", "image_edit", "model", "texture", "rig", "motion", "sound"};
        return Categories;
    }
}
