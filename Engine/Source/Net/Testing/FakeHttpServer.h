#pragma once
// A loopback HTTP server for the tests of HTTP callers: scripted answers per route (status
// sequences, delays, silence) and a record of every request it received.
#include "Core/CoreTypes.h"
#include "Net/HttpHeaderList.h"

#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace httplib
{
    class Server;
    struct Request;
    struct Response;
}

struct FFakeAnswer
{
    int32 Status = 200;
    FString Body;
    FString ContentType = "application/json";
    FHttpHeaderList Headers;
    // Real seconds the server waits before it answers.
    double DelaySeconds = 0.0;
    // Never answers: the connection is held until the server stops.
    bool bSilent = false;

    static FFakeAnswer Reply(int32 Status, FString Body = FString(), FString ContentType = "application/json");
    static FFakeAnswer Silence();
};

struct FFakeRecordedRequest
{
    FString Method;
    FString Path;
    // The raw query text after "?", empty when none.
    FString Query;
    FHttpHeaderList Headers;
    FString Body;

    // The first value of a header, ASCII-case-insensitive; empty when absent.
    FString Header(const FString& Name) const { return GetHttpHeaderValue(Headers, Name); }
};

class FFakeHttpServer
{
public:
    // Listening on 127.0.0.1 at a port of the system's choosing once constructed.
    FFakeHttpServer();
    ~FFakeHttpServer();
    FFakeHttpServer(const FFakeHttpServer&) = delete;
    FFakeHttpServer& operator=(const FFakeHttpServer&) = delete;

    // The answers to Method and Path (exact, query excluded), one per request in order; the last
    // one repeats. A route without a script answers 404.
    void Script(const FString& Method, const FString& Path, TArray<FFakeAnswer> Answers);

    uint16 GetPort() const { return Port; }
    // "http://127.0.0.1:<port>"
    FString GetBaseUrl() const;
    TArray<FFakeRecordedRequest> GetRequests() const;

    // Releases silent and delayed answers and closes the port; the destructor calls it.
    void Stop();

private:
    void Serve(const httplib::Request& In, httplib::Response& Out);
    // The answer to this request, advancing its route's sequence.
    FFakeAnswer NextAnswer(const FString& Method, const FString& Path);

    TUniquePtr<httplib::Server> Server;
    std::thread AcceptThread;
    uint16 Port = 0;

    mutable std::mutex Mutex;
    std::condition_variable Released;
    bool bStopping = false;
    std::map<std::pair<FString, FString>, std::pair<TArray<FFakeAnswer>, size_t>> Scripts;
    TArray<FFakeRecordedRequest> Requests;
};
