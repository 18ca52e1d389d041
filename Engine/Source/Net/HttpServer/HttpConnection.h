#pragma once
// One accepted connection: reads a request head, lets the route refuse it before any body byte is
// read, reads the body up to the route's cap, hands the request to its handler, writes the answer
// in one write, and waits for the next request of a kept-alive connection. No thread waits with it:
// what has arrived is read and what fits is written at once, the rest is an asynchronous operation
// on the listener's I/O thread.
#include "Net/HttpServer/HttpRouter.h"

#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/core/tcp_stream.hpp>
#include <boost/beast/http/message.hpp>
#include <boost/beast/http/parser.hpp>
#include <boost/beast/http/serializer.hpp>
#include <boost/beast/http/vector_body.hpp>

#include <list>
#include <memory>
#include <mutex>
#include <optional>

struct FHttpListenerState;

class FHttpConnection : public std::enable_shared_from_this<FHttpConnection>
{
public:
    FHttpConnection(boost::asio::ip::tcp::socket Socket, FHttpListenerState& InState);

    // Joins the listener's waiting list and reads the first request.
    static void Open(boost::asio::ip::tcp::socket Socket, FHttpListenerState& State);
    // No request of its own is in progress: the listener may close it to make room.
    bool IsEvictable() const;
    // Waits for its next request and has since Cutoff or before.
    bool IsIdleSince(std::chrono::steady_clock::time_point Cutoff) const;
    // The listener stops: a request waiting for its handler is answered 503, anything else closes.
    void Shutdown();
    void Close();

private:
    enum class EState : uint8
    {
        Idle,
        ReadingHead,
        ReadingBody,
        Answering,
        Writing,
        Lingering,
        Closed,
    };
    enum class EAfterWrite : uint8
    {
        KeepAlive,
        Close,
        // A refusal: the rest of the request is drained a while, then the connection closes.
        Linger,
    };
    using FBody = boost::beast::http::vector_body<uint8>;

    void WaitForRequest();
    void ReadHead();
    void OnHead(boost::beast::error_code Error);
    void ReadBody();
    void OnBody(boost::beast::error_code Error);
    // Any thread, once per request: writes the answer (a dropped, null one is 503 and ends the
    // connection) and returns what is left to do on the I/O thread, or nothing for a late answer.
    TFunction<void()> Answer(TUniquePtr<FHttpServerResponse> Given);
    // I/O thread.
    void Write(TUniquePtr<FHttpServerResponse> Answer, EAfterWrite After);
    EAfterWrite Compose(TUniquePtr<FHttpServerResponse> Answer, EAfterWrite After);
    // Writes what the socket takes without waiting: would_block when some is left.
    boost::beast::error_code WriteNow();
    // I/O thread, after WriteNow: writes the rest, then reads the next request or closes.
    void Finish(boost::beast::error_code Error, EAfterWrite After);
    void AfterWrite(boost::beast::error_code Error, EAfterWrite After);
    void RefuseAndClose(TUniquePtr<FHttpServerResponse> Refusal);
    void Linger(uint64 Drained);
    void Enter(EState NewState);
    std::list<std::shared_ptr<FHttpConnection>>& ListOf(bool bWaiting) const;

    boost::beast::tcp_stream Stream;
    FHttpListenerState& State;
    boost::beast::flat_buffer Buffer;
    std::optional<boost::beast::http::request_parser<FBody>> Parser;
    std::optional<boost::beast::http::response<FBody>> Response;
    std::optional<boost::beast::http::response_serializer<FBody>> Serializer;
    FHttpServerRequest Request;
    FHttpRouteHandle Route;
    EState Current = EState::Idle;
    // Its place in the listener's waiting or busy list: moved to the back at every state change,
    // removed on close.
    std::list<std::shared_ptr<FHttpConnection>>::iterator Position;
    bool bInWaitingList = true;
    std::chrono::steady_clock::time_point LingerUntil;
    std::chrono::steady_clock::time_point IdleSince;
    bool bHead = false;
    // Whether the request in progress has its answer: the handler's thread and the I/O thread (503
    // at a stop) may both try to give one; the first wins.
    std::mutex AnswerMutex;
    bool bAnswered = false;
};
