#pragma once
// A client request of the engine's HTTP module: configure, start, receive one completion.
#include "Core/CoreTypes.h"
#include "Core/Delegates/Delegate.h"
#include "Net/HttpClient/IHttpResponse.h"

#include <mutex>

class FArchive;
class IHttpRequest;
using FHttpRequestPtr = TSharedPtr<IHttpRequest>;

enum class EHttpRequestStatus : uint8
{
    NotStarted,
    Processing,
    // Ended without an answer: not connected, timed out, cancelled, or could not start.
    Failed,
    // An HTTP answer arrived, whatever its status code.
    Succeeded,
};

enum class EHttpRequestDelegateThreadPolicy : uint8
{
    // Delivered by the frame driver (or FHttpManager::Tick on the game thread).
    CompleteOnGameThread,
    // Delivered on the thread that ended the request, without waiting for a frame.
    CompleteOnHttpThread,
};

// The completion delegate: (request, response or null, connected). Binding, unbinding and the call
// itself share one lock, so once Unbind has returned the callable is neither running nor called.
class FHttpRequestCompleteDelegate
{
public:
    using FSignature = void(FHttpRequestPtr Request, FHttpResponsePtr Response, bool bConnectedSuccessfully);

    template <class F>
    void BindLambda(F&& Functor)
    {
        std::lock_guard<std::recursive_mutex> Lock(Mutex);
        Delegate.BindLambda(std::forward<F>(Functor));
    }

    template <class T, class Method>
    void BindRaw(T* Object, Method InMethod)
    {
        std::lock_guard<std::recursive_mutex> Lock(Mutex);
        Delegate.BindRaw(Object, InMethod);
    }

    template <class T, class Method>
    void BindSP(const std::shared_ptr<T>& Object, Method InMethod)
    {
        std::lock_guard<std::recursive_mutex> Lock(Mutex);
        Delegate.BindSP(Object, InMethod);
    }

    void Unbind()
    {
        std::lock_guard<std::recursive_mutex> Lock(Mutex);
        Delegate.Unbind();
    }

    bool IsBound() const
    {
        std::lock_guard<std::recursive_mutex> Lock(Mutex);
        return Delegate.IsBound();
    }

    bool ExecuteIfBound(FHttpRequestPtr Request, FHttpResponsePtr Response, bool bConnectedSuccessfully) const
    {
        std::lock_guard<std::recursive_mutex> Lock(Mutex);
        return Delegate.ExecuteIfBound(std::move(Request), std::move(Response), bConnectedSuccessfully);
    }

private:
    mutable std::recursive_mutex Mutex;
    TDelegate<FSignature> Delegate;
};

class IHttpRequest
{
public:
    virtual ~IHttpRequest() = default;

    // Settings take effect at ProcessRequest; changes while the request runs are ignored.
    virtual void SetURL(const FString& Url) = 0;
    // GET (default), POST, PUT, DELETE or any other method name.
    virtual void SetVerb(const FString& Verb) = 0;
    // Replaces an earlier value of the same name (ASCII-case-insensitive); order of first setting is kept.
    virtual void SetHeader(const FString& Name, const FString& Value) = 0;
    // No body is sent when the content is empty.
    virtual void SetContent(TArray<uint8> Content) = 0;
    virtual void SetContentAsString(const FString& Text) = 0;
    // The whole request, measured on the engine clock; 0 = none.
    virtual void SetTimeout(float Seconds) = 0;
    // The request fails when no byte arrives for this long (real seconds); 0 = no limit.
    virtual void SetActivityTimeout(float Seconds) = 0;
    // The answer's body goes into Stream as it arrives, on the HTTP thread, instead of the response's
    // content; the caller closes the stream after the completion. A failed write ends the transfer.
    virtual void SetResponseBodyReceiveStream(TSharedPtr<FArchive> Stream) = 0;
    virtual void SetDelegateThreadPolicy(EHttpRequestDelegateThreadPolicy Policy) = 0;
    virtual FHttpRequestCompleteDelegate& OnProcessRequestComplete() = 0;

    // False when the request could not start (no usable URL, or a hook); its completion still comes,
    // not connected, so a caller that only waits for the completion is not left waiting.
    virtual bool ProcessRequest() = 0;
    // Ends a request that has not ended yet; its completion reports it not connected.
    virtual void CancelRequest() = 0;

    virtual EHttpRequestStatus GetStatus() const = 0;
    virtual FString GetURL() const = 0;
    virtual FString GetVerb() const = 0;
    virtual FString GetHeader(const FString& Name) const = 0;
    // Null until the request ended with an answer.
    virtual FHttpResponsePtr GetResponse() const = 0;
};
