#include "Net/HttpClient/CurlHttpRequest.h"

#include "Core/Files/Archive.h"
#include "Core/Hooks/Hooks.h"
#include "Core/Platform/PlatformMisc.h"
#include "Core/Text/Str.h"
#include "Core/Time/Clock.h"
#include "Net/HttpClient/CurlMultiThread.h"
#include "Net/HttpClient/HttpClientHooks.h"
#include "Net/HttpClient/HttpManager.h"
#include "Net/HttpClient/HttpResponse.h"

#include <cmath>

namespace
{
    bool HasHttpScheme(const FString& Url)
    {
        return Str::StartsWith(Url, "http://") || Str::StartsWith(Url, "https://");
    }

    // Test runs set the variable so that no process they start, the editor programs included, reaches a
    // host beyond this machine through a built-in service address.
    bool IsLoopbackOnly()
    {
        static const bool bLoopbackOnly = FPlatformMisc::IsEnvironmentVariableSet(HttpClient::LoopbackOnlyVariable);
        return bLoopbackOnly;
    }

    FString TransferUrl(const FString& Url)
    {
        static const FString Redirects = FPlatformMisc::GetEnvironmentVariable(HttpClient::RedirectVariable);
        return Redirects.empty() ? Url : HttpClient::Redirected(Url, Redirects);
    }
}

namespace HttpClient
{
    bool IsOffLoopback(const FString& Url)
    {
        for (const char* Prefix : {"http://127.0.0.1", "https://127.0.0.1", "http://localhost", "https://localhost"})
        {
            const FString Rest = Str::RightChop(Url, Str::Len(Prefix));
            if (Str::StartsWith(Url, Prefix) && (Rest.empty() || Rest[0] == ':' || Rest[0] == '/'))
            {
                return false;
            }
        }
        return true;
    }

    FString Redirected(const FString& Url, const FString& Redirects)
    {
        for (const FString& Pair : Str::ParseIntoArray(Redirects, {" ", "\t", "\n"}))
        {
            const size_t Equals = Pair.find('=');
            if (Equals == FString::npos)
            {
                continue;
            }
            const FString Origin = Pair.substr(0, Equals);
            const FString Target = Pair.substr(Equals + 1);
            const FString Rest = Str::RightChop(Url, Str::Len(Origin));
            const bool bSameOrigin = !Origin.empty() && Str::StartsWith(Url, Origin) &&
                                     (Rest.empty() || Rest[0] == '/' || Rest[0] == '?');
            if (bSameOrigin && HasHttpScheme(Target) && !IsOffLoopback(Target))
            {
                return Target + Rest;
            }
        }
        return Url;
    }
}

FCurlHttpRequest::FCurlHttpRequest(FCurlMultiThread& InTransfers, FHttpManager& InManager)
    : Transfers(InTransfers), Manager(InManager)
{
}

FCurlHttpRequest::~FCurlHttpRequest()
{
    curl_slist_free_all(HeaderList);
}

void FCurlHttpRequest::SetURL(const FString& InUrl)
{
    if (IsConfigurable())
    {
        Url = InUrl;
    }
}

void FCurlHttpRequest::SetVerb(const FString& InVerb)
{
    if (IsConfigurable())
    {
        Verb = Str::ToUpper(InVerb);
    }
}

void FCurlHttpRequest::SetHeader(const FString& Name, const FString& Value)
{
    if (!IsConfigurable())
    {
        return;
    }
    const int32 Existing = FindHttpHeader(Headers, Name);
    if (Existing >= 0)
    {
        Headers[Existing].second = Value;
        return;
    }
    Headers.emplace_back(Name, Value);
}

void FCurlHttpRequest::SetContent(TArray<uint8> InContent)
{
    if (IsConfigurable())
    {
        Content = std::move(InContent);
    }
}

void FCurlHttpRequest::SetActivityTimeout(float Seconds)
{
    std::lock_guard<std::mutex> Lock(Mutex);
    if (IsConfigurable())
    {
        ActivityTimeoutSeconds = Seconds;
    }
}

void FCurlHttpRequest::SetResponseBodyReceiveStream(TSharedPtr<FArchive> Stream)
{
    std::lock_guard<std::mutex> Lock(Mutex);
    if (IsConfigurable())
    {
        BodyStream = std::move(Stream);
    }
}

void FCurlHttpRequest::SetContentAsString(const FString& Text)
{
    SetContent(TArray<uint8>(Text.begin(), Text.end()));
}

void FCurlHttpRequest::SetTimeout(float Seconds)
{
    if (IsConfigurable())
    {
        TimeoutSeconds = Seconds;
    }
}

void FCurlHttpRequest::SetDelegateThreadPolicy(EHttpRequestDelegateThreadPolicy InPolicy)
{
    if (IsConfigurable())
    {
        Policy = InPolicy;
    }
}

FHttpResponsePtr FCurlHttpRequest::GetResponse() const
{
    std::lock_guard<std::mutex> Lock(Mutex);
    return Response;
}

bool FCurlHttpRequest::ProcessRequest()
{
    const FHttpClientHooks& Hooks = StandIn::Hooks::Get<FHttpClientHooks>();
    if (!IsConfigurable())
    {
        return false;
    }
    if (!HasHttpScheme(Url) || (IsLoopbackOnly() && HttpClient::IsOffLoopback(TransferUrl(Url))) ||
        (Hooks.CannotStart && Hooks.CannotStart(Url)))
    {
        Finish(nullptr, false);
        return false;
    }
    {
        std::lock_guard<std::mutex> Lock(Mutex);
        if (bEnded)
        {
            return false;
        }
        Deadline = TimeoutSeconds > 0.0f ? FClock::Get().Seconds() + TimeoutSeconds : -1.0;
        Status = EHttpRequestStatus::Processing;
    }
    Transfers.Add(shared_from_this());
    return true;
}

void FCurlHttpRequest::CancelRequest()
{
    EndWithoutAnswer();
    Transfers.Wake();
}

bool FCurlHttpRequest::BeginTransfer(CURL* Easy)
{
    const FString Target = TransferUrl(Url);
    bool bOk = curl_easy_setopt(Easy, CURLOPT_URL, Target.c_str()) == CURLE_OK;
    curl_easy_setopt(Easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(Easy, CURLOPT_WRITEFUNCTION, &FCurlHttpRequest::OnBody);
    curl_easy_setopt(Easy, CURLOPT_WRITEDATA, this);
    curl_easy_setopt(Easy, CURLOPT_HEADERFUNCTION, &FCurlHttpRequest::OnHeader);
    curl_easy_setopt(Easy, CURLOPT_HEADERDATA, this);
    if (ActivityTimeoutSeconds > 0.0f)
    {
        // Below one byte per second for that long counts as no activity.
        curl_easy_setopt(Easy, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(Easy, CURLOPT_LOW_SPEED_TIME, static_cast<long>(std::ceil(ActivityTimeoutSeconds)));
    }

    if (Verb == "GET")
    {
        curl_easy_setopt(Easy, CURLOPT_HTTPGET, 1L);
    }
    else if (Verb == "HEAD")
    {
        curl_easy_setopt(Easy, CURLOPT_NOBODY, 1L);
    }
    else if (Verb == "POST")
    {
        curl_easy_setopt(Easy, CURLOPT_POST, 1L);
        curl_easy_setopt(Easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(0));
    }
    if (!Content.empty())
    {
        curl_easy_setopt(Easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(Content.size()));
        curl_easy_setopt(Easy, CURLOPT_COPYPOSTFIELDS, reinterpret_cast<const char*>(Content.data()));
    }
    if (Verb != "GET" && Verb != "HEAD" && Verb != "POST")
    {
        curl_easy_setopt(Easy, CURLOPT_CUSTOMREQUEST, Verb.c_str());
    }
    else if (Verb == "GET" && !Content.empty())
    {
        curl_easy_setopt(Easy, CURLOPT_CUSTOMREQUEST, "GET");
    }

    for (const auto& [Name, Value] : Headers)
    {
        // "Name;" is libcurl's way to send a header with an empty value.
        const FString Line = Value.empty() ? Name + ";" : Name + ": " + Value;
        HeaderList = curl_slist_append(HeaderList, Line.c_str());
    }
    // Without this libcurl waits for a "100 Continue" before larger bodies.
    HeaderList = curl_slist_append(HeaderList, "Expect:");
    bOk = bOk && HeaderList != nullptr && curl_easy_setopt(Easy, CURLOPT_HTTPHEADER, HeaderList) == CURLE_OK;
    return bOk;
}

void FCurlHttpRequest::EndTransfer(CURL* Easy, CURLcode Result)
{
    long Code = 0;
    curl_easy_getinfo(Easy, CURLINFO_RESPONSE_CODE, &Code);
    TSharedPtr<FHttpResponse> Arrived;
    if (Code > 0)
    {
        Arrived = MakeShared<FHttpResponse>(Url, static_cast<int32>(Code), std::move(ReceivedHeaders),
                                            std::move(ReceivedBody));
    }
    Finish(Arrived, Result == CURLE_OK && Code > 0);
}

void FCurlHttpRequest::EndWithoutAnswer()
{
    Finish(nullptr, false);
}

bool FCurlHttpRequest::HasEnded() const
{
    std::lock_guard<std::mutex> Lock(Mutex);
    return bEnded;
}

void FCurlHttpRequest::Finish(TSharedPtr<FHttpResponse> InResponse, bool bInConnected)
{
    {
        std::lock_guard<std::mutex> Lock(Mutex);
        if (bEnded)
        {
            return;
        }
        bEnded = true;
        Response = std::move(InResponse);
        bConnected = bInConnected;
        Status = bConnected ? EHttpRequestStatus::Succeeded : EHttpRequestStatus::Failed;
    }
    if (Policy == EHttpRequestDelegateThreadPolicy::CompleteOnHttpThread)
    {
        DeliverCompletion();
        return;
    }
    Manager.QueueGameThreadCompletion([Self = shared_from_this()] { Self->DeliverCompletion(); });
}

void FCurlHttpRequest::DeliverCompletion()
{
    FHttpResponsePtr Delivered;
    bool bDeliveredConnected = false;
    {
        std::lock_guard<std::mutex> Lock(Mutex);
        Delivered = Response;
        bDeliveredConnected = bConnected;
    }
    CompleteDelegate.ExecuteIfBound(shared_from_this(), Delivered, bDeliveredConnected);
    // Callers often capture the request in its own completion; the cycle ends here.
    CompleteDelegate.Unbind();
}

size_t FCurlHttpRequest::OnBody(char* Data, size_t Size, size_t Count, void* Self)
{
    FCurlHttpRequest& Request = *static_cast<FCurlHttpRequest*>(Self);
    if (Request.BodyStream)
    {
        Request.BodyStream->Serialize(Data, static_cast<int64>(Size * Count));
        // Anything but the full count makes libcurl end the transfer with a write error.
        return Request.BodyStream->IsError() ? 0 : Size * Count;
    }
    Request.ReceivedBody.insert(Request.ReceivedBody.end(), Data, Data + Size * Count);
    return Size * Count;
}

size_t FCurlHttpRequest::OnHeader(char* Data, size_t Size, size_t Count, void* Self)
{
    FCurlHttpRequest& Request = *static_cast<FCurlHttpRequest*>(Self);
    const std::string_view Line(Data, Size * Count);
    // A status line starts a new answer (after "100 Continue", say): earlier headers are not its own.
    if (Line.starts_with("HTTP/"))
    {
        Request.ReceivedHeaders.clear();
    }
    else if (const size_t Colon = Line.find(':'); Colon != std::string_view::npos)
    {
        Request.ReceivedHeaders.emplace_back(Str::TrimStartAndEnd(Line.substr(0, Colon)),
                                             Str::TrimStartAndEnd(Line.substr(Colon + 1)));
    }
    return Size * Count;
}
