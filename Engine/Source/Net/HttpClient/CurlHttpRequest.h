#pragma once
// The HTTP module's request over libcurl. Settings are made on the caller's thread; the transfer
// runs on the client's I/O thread; the completion goes where the delegate thread policy says.
#include "Net/HttpClient/IHttpRequest.h"
#include "Net/HttpHeaderList.h"

#include <atomic>
#include <curl/curl.h>
#include <mutex>

class FCurlMultiThread;
class FHttpManager;
class FHttpResponse;

class FCurlHttpRequest final : public IHttpRequest, public std::enable_shared_from_this<FCurlHttpRequest>
{
public:
    FCurlHttpRequest(FCurlMultiThread& InTransfers, FHttpManager& InManager);
    ~FCurlHttpRequest() override;

    void SetURL(const FString& InUrl) override;
    void SetVerb(const FString& InVerb) override;
    void SetHeader(const FString& Name, const FString& Value) override;
    void SetContent(TArray<uint8> InContent) override;
    void SetContentAsString(const FString& Text) override;
    void SetTimeout(float Seconds) override;
    void SetActivityTimeout(float Seconds) override;
    void SetResponseBodyReceiveStream(TSharedPtr<FArchive> Stream) override;
    void SetDelegateThreadPolicy(EHttpRequestDelegateThreadPolicy InPolicy) override;
    FHttpRequestCompleteDelegate& OnProcessRequestComplete() override { return CompleteDelegate; }
    bool ProcessRequest() override;
    void CancelRequest() override;
    EHttpRequestStatus GetStatus() const override { return Status; }
    FString GetURL() const override { return Url; }
    FString GetVerb() const override { return Verb; }
    FString GetHeader(const FString& Name) const override { return GetHttpHeaderValue(Headers, Name); }
    FHttpResponsePtr GetResponse() const override;

    // ---- For the I/O thread ----
    // Prepares Easy for this request; false when libcurl refuses a setting.
    bool BeginTransfer(CURL* Easy);
    // The transfer is over: whatever arrived becomes the response.
    void EndTransfer(CURL* Easy, CURLcode Result);
    // Ends the request without an answer (cancel, time-out, shut-down); later ends are ignored.
    void EndWithoutAnswer();
    bool HasEnded() const;
    // On the engine clock; negative when the request has no time-out.
    double GetDeadline() const { return Deadline; }

private:
    bool IsConfigurable() const { return Status == EHttpRequestStatus::NotStarted; }
    // The first end wins: it fixes the outcome and hands the completion on.
    void Finish(TSharedPtr<FHttpResponse> InResponse, bool bInConnected);
    void DeliverCompletion();

    static size_t OnBody(char* Data, size_t Size, size_t Count, void* Self);
    static size_t OnHeader(char* Data, size_t Size, size_t Count, void* Self);

    FCurlMultiThread& Transfers;
    FHttpManager& Manager;
    FHttpRequestCompleteDelegate CompleteDelegate;

    FString Url;
    FString Verb = "GET";
    FHttpHeaderList Headers;
    TArray<uint8> Content;
    float TimeoutSeconds = 0.0f;
    float ActivityTimeoutSeconds = 0.0f;
    TSharedPtr<FArchive> BodyStream;
    EHttpRequestDelegateThreadPolicy Policy = EHttpRequestDelegateThreadPolicy::CompleteOnGameThread;
    double Deadline = -1.0;

    // Filled on the I/O thread while the transfer runs.
    curl_slist* HeaderList = nullptr;
    FHttpHeaderList ReceivedHeaders;
    TArray<uint8> ReceivedBody;

    std::atomic<EHttpRequestStatus> Status{EHttpRequestStatus::NotStarted};
    mutable std::mutex Mutex;
    bool bEnded = false;
    bool bConnected = false;
    TSharedPtr<FHttpResponse> Response;
};
