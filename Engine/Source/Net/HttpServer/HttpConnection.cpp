#include "Net/HttpServer/HttpConnection.h"

#include "Core/Text/Str.h"
#include "Net/HttpServer/HttpIdleSweep.h"
#include "Net/HttpServer/HttpListenerState.h"
#include "Net/HttpServer/HttpPendingResponse.h"
#include "Net/HttpServer/HttpServerLimits.h"

#include <boost/asio/post.hpp>
#include <boost/asio/write.hpp>
#include <boost/beast/http/read.hpp>
#include <boost/beast/http/write.hpp>

#include <limits>

#include <sys/socket.h>
#include <sys/uio.h>

namespace asio = boost::asio;
namespace http = boost::beast::http;
using boost::beast::error_code;

namespace
{
    constexpr size_t ReadChunk = 4096;
    constexpr std::string_view ContinueLine = "HTTP/1.1 100 Continue\r\n\r\n";

    std::string_view View(boost::beast::string_view Text)
    {
        return std::string_view(Text.data(), Text.size());
    }

    bool ToRequest(const http::request<http::vector_body<uint8>>& Head, FHttpServerRequest& Out)
    {
        Out.Verb = HttpServerVerbFromMethod(View(Head.method_string()));
        if (!ParseHttpRequestTarget(View(Head.target()), Out))
        {
            return false;
        }
        for (const auto& Field : Head)
        {
            Out.Headers[FString(View(Field.name_string()))].push_back(FString(View(Field.value())));
        }
        return true;
    }

    // The peer went away (also in the middle of a request), timed out or the connection was closed
    // here: nothing to answer, nobody would read it.
    bool IsTransportEnd(const error_code& Error)
    {
        return Error == http::error::end_of_stream || Error == http::error::partial_message ||
               Error.category() != http::make_error_code(http::error::bad_target).category();
    }

    // Hands what the socket takes now to the kernel without waiting; the error is would_block when
    // nothing more fits.
    template <class FBuffers>
    size_t SendNow(int Socket, const FBuffers& Buffers, error_code& Error)
    {
        constexpr size_t MaxPieces = 64;
        iovec Pieces[MaxPieces];
        size_t Count = 0;
        const auto End = asio::buffer_sequence_end(Buffers);
        for (auto It = asio::buffer_sequence_begin(Buffers); It != End && Count < MaxPieces; ++It)
        {
            const asio::const_buffer Piece = *It;
            Pieces[Count++] = iovec{const_cast<void*>(Piece.data()), Piece.size()};
        }
        msghdr Message{};
        Message.msg_iov = Pieces;
        Message.msg_iovlen = Count;
        ssize_t Sent;
        do
        {
            Sent = ::sendmsg(Socket, &Message, MSG_DONTWAIT | MSG_NOSIGNAL);
        } while (Sent < 0 && errno == EINTR);
        if (Sent >= 0)
        {
            return static_cast<size_t>(Sent);
        }
        const bool bFull = errno == EAGAIN || errno == EWOULDBLOCK;
        Error = bFull ? error_code(asio::error::would_block) : error_code(errno, boost::system::system_category());
        return 0;
    }

    TUniquePtr<FHttpServerResponse> TooLarge(const FHttpRouteOptions& Options)
    {
        TUniquePtr<FHttpServerResponse> Response = Options.TooLarge ? Options.TooLarge() : nullptr;
        return Response ? std::move(Response) : FHttpServerResponse::Status(EHttpServerResponseCodes::PayloadTooLarge);
    }
}

FHttpConnection::FHttpConnection(asio::ip::tcp::socket Socket, FHttpListenerState& InState)
    : Stream(std::move(Socket)), State(InState)
{
}

void FHttpConnection::Open(asio::ip::tcp::socket Socket, FHttpListenerState& State)
{
    // Reads and writes first take what is there without waiting; only the rest waits on the I/O loop.
    error_code Ignored;
    Socket.non_blocking(true, Ignored);
    auto Connection = std::make_shared<FHttpConnection>(std::move(Socket), State);
    State.Waiting.push_back(Connection);
    Connection->Position = std::prev(State.Waiting.end());
    Connection->ReadHead();
}

bool FHttpConnection::IsEvictable() const
{
    return Current != EState::Answering && Current != EState::Writing && Current != EState::Closed;
}

bool FHttpConnection::IsIdleSince(std::chrono::steady_clock::time_point Cutoff) const
{
    return Current == EState::Idle && IdleSince <= Cutoff;
}

void FHttpConnection::Enter(EState NewState)
{
    // Closed is final: a write or read that completes after an eviction or a stop must not revive the
    // connection, or its second Close would unlink it from the listener twice.
    if (Current == EState::Closed)
    {
        return;
    }
    State.NumAnswering += (NewState == EState::Answering) - (Current == EState::Answering);
    Current = NewState;
    // Entering a wait puts it behind every connection that has waited longer, so each list stays in
    // order without a sort and the listener finds the longest waiter at the front.
    const bool bWaiting = IsEvictable();
    ListOf(bWaiting).splice(ListOf(bWaiting).end(), ListOf(bInWaitingList), Position);
    bInWaitingList = bWaiting;
}

std::list<std::shared_ptr<FHttpConnection>>& FHttpConnection::ListOf(bool bWaiting) const
{
    return bWaiting ? State.Waiting : State.Busy;
}

void FHttpConnection::WaitForRequest()
{
    if (Buffer.size() > 0)
    {
        // A pipelined request already read. Not started inline: this may run inside the handler of
        // the request just answered, which still holds that request.
        asio::post(Stream.get_executor(), [Self = shared_from_this()] { Self->ReadHead(); });
        return;
    }
    Enter(EState::Idle);
    // The listener's sweep ends the wait after KeepAliveIdle; no timer is set per request.
    IdleSince = std::chrono::steady_clock::now();
    Stream.expires_never();
    HttpIdleSweep::Arm(State);
    Stream.async_read_some(Buffer.prepare(ReadChunk), [Self = shared_from_this()](error_code Error, size_t Bytes) {
        if (Error)
        {
            Self->Close();
            return;
        }
        Self->Buffer.commit(Bytes);
        Self->ReadHead();
    });
}

void FHttpConnection::ReadHead()
{
    Enter(EState::ReadingHead);
    Request = FHttpServerRequest();
    Route.reset();
    Parser.emplace();
    Parser->header_limit(HttpServerLimits::MaxHeaderBytes);
    // The route's cap is applied once the head names the route.
    Parser->body_limit(std::numeric_limits<std::uint64_t>::max());
    // The head is usually in the buffer already: parsed at once it costs no round through the I/O
    // loop. The socket does not block, so only what has arrived is read here.
    error_code Error;
    http::read_header(Stream.socket(), Buffer, *Parser, Error);
    if (Error != asio::error::would_block)
    {
        OnHead(Error);
        return;
    }
    Stream.expires_after(HttpServerLimits::HeaderRead);
    http::async_read_header(Stream, Buffer, *Parser,
                            [Self = shared_from_this()](error_code Error, size_t) { Self->OnHead(Error); });
}

void FHttpConnection::OnHead(error_code Error)
{
    if (Current == EState::Closed)
    {
        return;
    }
    if (Error)
    {
        IsTransportEnd(Error) ? Close() : RefuseAndClose(FHttpServerResponse::Status(EHttpServerResponseCodes::BadRequest));
        return;
    }
    const auto& Head = Parser->get();
    if (!ToRequest(Head, Request))
    {
        RefuseAndClose(FHttpServerResponse::Status(EHttpServerResponseCodes::BadRequest));
        return;
    }
    FHttpRouteMatch Match = State.Router->Match(Request);
    if (Match.Refusal)
    {
        RefuseAndClose(std::move(Match.Refusal));
        return;
    }
    Route = std::move(Match.Route);
    const uint64 Cap = static_cast<uint64>(Route->Options.MaxBodyBytes);
    const boost::optional<uint64> Declared = Parser->content_length();
    if (Declared && *Declared > Cap)
    {
        RefuseAndClose(TooLarge(Route->Options));
        return;
    }
    Parser->body_limit(Cap);
    bHead = Head.method() == http::verb::head;
    if (Parser->is_done())
    {
        OnBody({});
        return;
    }
    if (Str::EqualsIgnoreCase(View(Head[http::field::expect]), "100-continue"))
    {
        Enter(EState::ReadingBody);
        Stream.expires_after(HttpServerLimits::Write);
        asio::async_write(Stream, asio::buffer(ContinueLine.data(), ContinueLine.size()),
                          [Self = shared_from_this()](error_code WriteError, size_t) {
                              WriteError ? Self->Close() : Self->ReadBody();
                          });
        return;
    }
    ReadBody();
}

void FHttpConnection::ReadBody()
{
    if (Current == EState::Closed)
    {
        return;
    }
    Enter(EState::ReadingBody);
    // As with the head: what has arrived is taken at once; a large body is read as it comes.
    error_code Error;
    http::read_some(Stream.socket(), Buffer, *Parser, Error);
    if (Error != asio::error::would_block && (Error || Parser->is_done()))
    {
        OnBody(Error);
        return;
    }
    Stream.expires_after(HttpServerLimits::BodyRead);
    http::async_read(Stream, Buffer, *Parser, [Self = shared_from_this()](error_code Error, size_t) { Self->OnBody(Error); });
}

void FHttpConnection::OnBody(error_code Error)
{
    if (Current == EState::Closed)
    {
        return;
    }
    if (Error == http::error::body_limit)
    {
        RefuseAndClose(TooLarge(Route->Options));
        return;
    }
    if (Error)
    {
        IsTransportEnd(Error) ? Close() : RefuseAndClose(FHttpServerResponse::Status(EHttpServerResponseCodes::BadRequest));
        return;
    }
    Request.Body = std::move(Parser->get().body());
    Enter(EState::Answering);
    bAnswered = false;
    // The answer is written on the thread that gives it (the game thread, mostly): the client need
    // not wait for the I/O thread to wake. Only what follows the write runs on the I/O thread.
    const FHttpResultCallback OnComplete = FHttpPendingResponse::Create(
        [Gate = State.Gate, Weak = weak_from_this()](TUniquePtr<FHttpServerResponse> Answer) {
            auto Holder = std::make_shared<TUniquePtr<FHttpServerResponse>>(std::move(Answer));
            Gate->RunThenPost([Weak, Holder]() -> TFunction<void()> {
                const std::shared_ptr<FHttpConnection> Self = Weak.lock();
                return Self ? Self->Answer(std::move(*Holder)) : nullptr;
            });
        });
    const FHttpRouteHandle Handling = Route;
    FHttpRouter::Dispatch(*Handling, Request, OnComplete);
}

TFunction<void()> FHttpConnection::Answer(TUniquePtr<FHttpServerResponse> Given)
{
    std::lock_guard<std::mutex> Lock(AnswerMutex);
    // A late answer after the listener answered 503 at its stop.
    if (bAnswered)
    {
        return nullptr;
    }
    bAnswered = true;
    const bool bKeepAlive = Given && Parser->get().keep_alive();
    const EAfterWrite After = Compose(std::move(Given), bKeepAlive ? EAfterWrite::KeepAlive : EAfterWrite::Close);
    const error_code Error = WriteNow();
    return [Self = shared_from_this(), Error, After] {
        if (Self->Current == EState::Answering)
        {
            Self->Finish(Error, After);
        }
    };
}

void FHttpConnection::Write(TUniquePtr<FHttpServerResponse> Answer, EAfterWrite After)
{
    After = Compose(std::move(Answer), After);
    Finish(WriteNow(), After);
}

FHttpConnection::EAfterWrite FHttpConnection::Compose(TUniquePtr<FHttpServerResponse> Answer, EAfterWrite After)
{
    Response.emplace();
    if (!Answer)
    {
        // No answer will come: the client learns it at once instead of waiting on a silent socket.
        Response->result(http::status::service_unavailable);
        After = After == EAfterWrite::KeepAlive ? EAfterWrite::Close : After;
    }
    else
    {
        Response->result(static_cast<unsigned>(Answer->Code));
        for (const auto& [Name, Values] : Answer->Headers)
        {
            for (const FString& Value : Values)
            {
                Response->insert(Name, Value);
            }
        }
        Response->body() = std::move(Answer->Body);
    }
    Response->version(11);
    Response->keep_alive(After == EAfterWrite::KeepAlive);
    Response->prepare_payload();
    if (bHead)
    {
        const size_t Length = Response->body().size();
        Response->body().clear();
        Response->content_length(Length);
    }
    Serializer.emplace(*Response);
    return After;
}

void FHttpConnection::Finish(error_code Error, EAfterWrite After)
{
    Enter(EState::Writing);
    // Most answers fit the socket's buffer and were written at once; the rest, if any, is written as
    // the client reads.
    if (Error != asio::error::would_block)
    {
        AfterWrite(Error, After);
        return;
    }
    Stream.expires_after(HttpServerLimits::Write);
    http::async_write(Stream, *Serializer,
                      [Self = shared_from_this(), After](error_code Error, size_t) { Self->AfterWrite(Error, After); });
}

error_code FHttpConnection::WriteNow()
{
    error_code Error;
    const int Socket = Stream.socket().native_handle();
    // Head and body leave in one gathered write.
    while (!Error && !Serializer->is_done())
    {
        size_t Sent = 0;
        Serializer->next(Error, [&](error_code& VisitError, const auto& Buffers) {
            Sent = SendNow(Socket, Buffers, VisitError);
        });
        if (!Error)
        {
            Serializer->consume(Sent);
        }
    }
    return Error;
}

void FHttpConnection::AfterWrite(error_code Error, EAfterWrite After)
{
    Serializer.reset();
    Response.reset();
    if (Error || State.bStopping || After == EAfterWrite::Close)
    {
        Close();
    }
    else if (After == EAfterWrite::Linger)
    {
        error_code Ignored;
        Stream.socket().shutdown(asio::ip::tcp::socket::shutdown_send, Ignored);
        LingerUntil = std::chrono::steady_clock::now() + HttpServerLimits::Linger;
        Buffer.consume(Buffer.size());
        Linger(0);
    }
    else
    {
        WaitForRequest();
    }
}

void FHttpConnection::RefuseAndClose(TUniquePtr<FHttpServerResponse> Refusal)
{
    bHead = false;
    Write(std::move(Refusal), EAfterWrite::Linger);
}

void FHttpConnection::Linger(uint64 Drained)
{
    const auto Remaining = LingerUntil - std::chrono::steady_clock::now();
    if (Drained >= HttpServerLimits::LingerBytes || Remaining <= std::chrono::steady_clock::duration::zero())
    {
        Close();
        return;
    }
    Enter(EState::Lingering);
    Stream.expires_after(Remaining);
    Stream.async_read_some(asio::buffer(State.DrainBuffer), [Self = shared_from_this(), Drained](error_code Error, size_t Bytes) {
        Error ? Self->Close() : Self->Linger(Drained + Bytes);
    });
}

void FHttpConnection::Shutdown()
{
    if (Current == EState::Answering)
    {
        bool bGiven;
        {
            std::lock_guard<std::mutex> Lock(AnswerMutex);
            bGiven = std::exchange(bAnswered, true);
        }
        // An answer given on another thread is written already: what follows it is all that is left.
        bGiven ? Close() : Write(nullptr, EAfterWrite::Close);
    }
    else if (Current != EState::Writing)
    {
        Close();
    }
}

void FHttpConnection::Close()
{
    if (Current == EState::Closed)
    {
        return;
    }
    const std::shared_ptr<FHttpConnection> Keep = shared_from_this();
    State.NumAnswering -= Current == EState::Answering;
    Current = EState::Closed;
    error_code Ignored;
    Stream.socket().shutdown(asio::ip::tcp::socket::shutdown_both, Ignored);
    Stream.close();
    ListOf(bInWaitingList).erase(Position);
}
