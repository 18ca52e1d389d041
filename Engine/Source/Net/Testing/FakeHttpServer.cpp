#include "Net/Testing/FakeHttpServer.h"

#include "Core/Text/Str.h"

#include <chrono>
#include <httplib.h>

namespace
{
    constexpr const char* LoopbackAddress = "127.0.0.1";
    // Silent and delayed answers park their threads.
    constexpr size_t Threads = 64;
}

FFakeAnswer FFakeAnswer::Reply(int32 Status, FString Body, FString ContentType)
{
    FFakeAnswer Answer;
    Answer.Status = Status;
    Answer.Body = std::move(Body);
    Answer.ContentType = std::move(ContentType);
    return Answer;
}

FFakeAnswer FFakeAnswer::Silence()
{
    FFakeAnswer Answer;
    Answer.bSilent = true;
    return Answer;
}

FFakeHttpServer::FFakeHttpServer() : Server(MakeUnique<httplib::Server>())
{
    Server->new_task_queue = [] { return new httplib::ThreadPool(Threads); };
    const auto Handler = [this](const httplib::Request& In, httplib::Response& Out) { Serve(In, Out); };
    const char* AllPaths = ".*";
    Server->Get(AllPaths, Handler);
    Server->Post(AllPaths, Handler);
    Server->Put(AllPaths, Handler);
    Server->Patch(AllPaths, Handler);
    Server->Delete(AllPaths, Handler);
    Server->Options(AllPaths, Handler);
    // One request per connection: no connection idles in keep-alive, so a stop is immediate.
    Server->set_keep_alive_max_count(1);
    const int Bound = Server->bind_to_any_port(LoopbackAddress);
    if (Bound > 0)
    {
        Port = static_cast<uint16>(Bound);
        AcceptThread = std::thread([this] { Server->listen_after_bind(); });
    }
}

FFakeHttpServer::~FFakeHttpServer()
{
    Stop();
}

void FFakeHttpServer::Script(const FString& Method, const FString& Path, TArray<FFakeAnswer> Answers)
{
    std::lock_guard<std::mutex> Lock(Mutex);
    Scripts[{Str::ToUpper(Method), Path}] = {std::move(Answers), 0};
}

FString FFakeHttpServer::GetBaseUrl() const
{
    return Str::Printf("http://%s:%u", LoopbackAddress, static_cast<unsigned>(Port));
}

TArray<FFakeRecordedRequest> FFakeHttpServer::GetRequests() const
{
    std::lock_guard<std::mutex> Lock(Mutex);
    return Requests;
}

void FFakeHttpServer::Stop()
{
    {
        std::lock_guard<std::mutex> Lock(Mutex);
        if (bStopping)
        {
            return;
        }
        bStopping = true;
    }
    Released.notify_all();
    if (AcceptThread.joinable())
    {
        // A stop before the accept loop runs would be missed by the library.
        while (!Server->is_running())
        {
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
        }
        Server->stop();
        AcceptThread.join();
    }
}

FFakeAnswer FFakeHttpServer::NextAnswer(const FString& Method, const FString& Path)
{
    auto Found = Scripts.find({Method, Path});
    if (Found == Scripts.end() || Found->second.first.empty())
    {
        FFakeAnswer NotFound;
        NotFound.Status = 404;
        NotFound.ContentType = "text/plain";
        NotFound.Body = "no script for " + Method + " " + Path;
        return NotFound;
    }
    auto& [Answers, Next] = Found->second;
    const FFakeAnswer Answer = Answers[std::min(Next, Answers.size() - 1)];
    ++Next;
    return Answer;
}

void FFakeHttpServer::Serve(const httplib::Request& In, httplib::Response& Out)
{
    FFakeRecordedRequest Record;
    Record.Method = In.method;
    Record.Path = In.path;
    const size_t QueryStart = In.target.find('?');
    Record.Query = QueryStart == FString::npos ? FString() : In.target.substr(QueryStart + 1);
    for (const auto& [Name, Value] : In.headers)
    {
        Record.Headers.emplace_back(Name, Value);
    }
    Record.Body = In.body;

    std::unique_lock<std::mutex> Lock(Mutex);
    Requests.push_back(Record);
    const FFakeAnswer Answer = NextAnswer(Record.Method, Record.Path);
    const auto Deadline = std::chrono::steady_clock::now() + std::chrono::duration<double>(Answer.DelaySeconds);
    const bool bReleasedEarly = Answer.bSilent ? (Released.wait(Lock, [this] { return bStopping; }), true)
                                               : Released.wait_until(Lock, Deadline, [this] { return bStopping; });
    Lock.unlock();
    if (bReleasedEarly)
    {
        Out.status = 503;
        Out.set_header("Connection", "close");
        return;
    }
    // A scripted answer goes out as scripted: cpp-httplib would otherwise cut the body to the request's
    // Range itself (or answer 416), and the callers' own range handling could not be tested. The
    // request object is the library's own non-const one, handed to us by const reference.
    const_cast<httplib::Request&>(In).ranges.clear();
    Out.status = Answer.Status;
    for (const auto& [Name, Value] : Answer.Headers)
    {
        Out.set_header(Name.c_str(), Value);
    }
    Out.set_content(Answer.Body, Answer.ContentType.c_str());
}
