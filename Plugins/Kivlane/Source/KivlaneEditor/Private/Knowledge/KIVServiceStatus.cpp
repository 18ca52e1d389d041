/*
 * Keeps the live service's paused flag and message, cached in memory and mirrored in a JSON file
 * in the user data folder, and refreshes them from the service's status route. CurrentStatus
 * reloads the file whenever the resolved path changes. RefreshServiceStatus replaces the cache and
 * the file only when a well-formed answer arrives. The ticker from StartServiceStatusChecks asks
 * again every minute while the service is paused and about every half hour otherwise.
 */
#include "Knowledge/KIVServiceStatus.h"

#include "Bridge/KIVPaths.h"
#include "Core/Json/JsonObject.h"
#include "Knowledge/KIVLiveService.h"
#include "Core/Ticker/Ticker.h"
#include "Net/HttpClient/HttpModule.h"

namespace
{
    const char* const StatusFile = "service-status.json";
    // The machine-readable twin of the public status page.
    const char* const StatusRoute = "/service-status.json";
    constexpr float RequestTimeoutSeconds = 20.0f;
    // This is the ticker's interval and so the polling interval while paused.
    // AvailableCheckSeconds is reached by summing tick deltas, so while the service is available a
    // check runs on the first tick at or past 1800 seconds, about every 30th tick.
    constexpr float HeldCheckSeconds = 60.0f;
    constexpr float AvailableCheckSeconds = 1800.0f;

    struct FKnownStatus
    {
        // The file the status was read from: tests and users may point the data folder elsewhere.
        FString Path;
        FKIVServiceStatus Status;
    };

    FKnownStatus& Known()
    {
        static FKnownStatus State;
        return State;
    }

    // Allows one status request at a time. A call made while one is pending returns at once, and
    // its OnHandled is never called.
    bool bRequestInFlight = false;

    struct FChecks
    {
        FTSTicker::FDelegateHandle Ticker;
        float SecondsSinceAsked = 0.0f;
    };

    FChecks& Checks()
    {
        static FChecks State;
        return State;
    }

    // Absent fields keep FKIVServiceStatus's own defaults, and a null object gives the default
    // status.
    FKIVServiceStatus StatusFromJson(const TSharedPtr<FJsonObject>& Object)
    {
        FKIVServiceStatus Status;
        if (Object)
        {
            Object->TryGetBoolField("paused", Status.bPaused);
            Object->TryGetStringField("message", Status.Message);
        }
        return Status;
    }

    const FKIVServiceStatus& CurrentStatus()
    {
        FKnownStatus& State = Known();
        const FString Path = KIVEditor::UserDataDir(StatusFile);
        if (State.Path != Path)
        {
            State.Path = Path;
            State.Status = StatusFromJson(KIVEditor::LoadJsonFile(Path));
        }
        return State.Status;
    }

    void Remember(const FKIVServiceStatus& Status)
    {
        // The current path is resolved first, so the new status is saved to the file that
        // CurrentStatus reads, and a later path check does not reload over it.
        CurrentStatus();
        FKnownStatus& State = Known();
        State.Status = Status;
        auto Object = MakeShared<FJsonObject>();
        Object->SetBoolField("paused", Status.bPaused);
        Object->SetStringField("message", Status.Message);
        // A status that cannot be stored still holds for this session.
        KIVEditor::SaveJsonFile(State.Path, Object);
    }
}

namespace KIVEditor
{
    FKIVServiceStatus GetServiceStatus()
    {
        return CurrentStatus();
    }

    bool IsServicePaused()
    {
        return CurrentStatus().bPaused;
    }

    FString ServiceStatusPageUrl()
    {
        return LiveServiceBaseUrl() + "/status";
    }

    void RefreshServiceStatus(TFunction<void()> OnHandled)
    {
        if (bRequestInFlight)
        {
            return;
        }
        bRequestInFlight = true;
        TSharedRef<IHttpRequest> Request = FHttpModule::Get().CreateRequest();
        Request->SetVerb("GET");
        Request->SetURL(LiveServiceBaseUrl() + StatusRoute);
        Request->SetTimeout(RequestTimeoutSeconds);
        Request->SetHeader("User-Agent", "Kivlane");
        Request->OnProcessRequestComplete().BindLambda([OnHandled = std::move(OnHandled)](
                                                            FHttpRequestPtr, FHttpResponsePtr Response, bool bConnected) {
            bRequestInFlight = false;
            // Anything but a connected 200 answer whose JSON object has a boolean "paused" leaves
            // the previous status in place. OnHandled runs in either case.
            const TSharedPtr<FJsonObject> Body = bConnected && Response && Response->GetResponseCode() == 200
                                                     ? ParseJsonObject(Response->GetContentAsString())
                                                     : nullptr;
            if (Body && Body->HasTypedField("paused", EJson::Boolean))
            {
                Remember(StatusFromJson(Body));
            }
            if (OnHandled)
            {
                OnHandled();
            }
        });
        Request->ProcessRequest();
    }

    void StartServiceStatusChecks()
    {
        FChecks& State = Checks();
        if (State.Ticker.IsValid())
        {
            return;
        }
        // The first check runs at once; later ones wait for the ticker.
        RefreshServiceStatus();
        State.SecondsSinceAsked = 0.0f;
        State.Ticker = FTSTicker::GetCoreTicker().AddTicker("KivlaneServiceStatus", HeldCheckSeconds, [](float Delta) {
            FChecks& Current = Checks();
            Current.SecondsSinceAsked += Delta;
            if (IsServicePaused() || Current.SecondsSinceAsked >= AvailableCheckSeconds)
            {
                Current.SecondsSinceAsked = 0.0f;
                RefreshServiceStatus();
            }
            return true;
        });
    }

    void StopServiceStatusChecks()
    {
        FChecks& State = Checks();
        // Resetting the handle lets StartServiceStatusChecks register a new ticker later. Stopping
        // does not touch a request already sent.
        FTSTicker::RemoveTicker(State.Ticker);
        State.Ticker.Reset();
    }
}
