#include "Net/HttpServer/HttpListener.h"

#include "Core/Async/SpinWait.h"
#include "Core/Logging/LogMacros.h"
#include "Net/HttpServer/HttpConnection.h"
#include "Net/HttpServer/HttpListenerState.h"
#include "Net/HttpServer/HttpServerLimits.h"

#include <boost/asio/post.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>

#include <algorithm>
#include <vector>

DEFINE_LOG_CATEGORY_STATIC(LogHttpListener, Log, All);

namespace asio = boost::asio;
using asio::ip::tcp;
using boost::system::error_code;

namespace
{
    // Accept fails while the process is out of descriptors; trying again at once would spin.
    constexpr auto AcceptRetry = std::chrono::milliseconds(50);
    // About the time the game thread takes to pick up a queued request and answer it.
    constexpr auto AnswerSpin = std::chrono::microseconds(300);
    constexpr std::string_view FullAnswer =
        "HTTP/1.1 503 Service Unavailable\r\nContent-Length: 0\r\nConnection: close\r\n\r\n";

    // At the cap the connection that has waited longest with no request in progress makes room;
    // when every connection is inside a request, the newcomer is told so and closed.
    bool MakeRoom(FHttpListenerState& State)
    {
        if (State.Waiting.empty())
        {
            return false;
        }
        // Close unlinks it, so hold it for the call.
        const std::shared_ptr<FHttpConnection> Oldest = State.Waiting.front();
        Oldest->Close();
        return true;
    }

    void Refuse(tcp::socket& Socket)
    {
        error_code Ignored;
        Socket.non_blocking(true, Ignored);
        Socket.write_some(asio::buffer(FullAnswer.data(), FullAnswer.size()), Ignored);
        Socket.close(Ignored);
    }

    void Admit(FHttpListenerState& State, tcp::socket Socket)
    {
        if (State.NumConnections() >= State.MaxConnections && !MakeRoom(State))
        {
            Refuse(Socket);
            return;
        }
        error_code Ignored;
        Socket.set_option(tcp::no_delay(true), Ignored);
        FHttpConnection::Open(std::move(Socket), State);
    }

    // What the system has queued is taken in one wake-up (up to one cap's worth, so a batch never
    // holds more descriptors than the listener may keep), so a burst of connections costs one round
    // through the I/O loop instead of one each.
    std::vector<tcp::socket> TakeQueued(FHttpListenerState& State, tcp::socket First)
    {
        std::vector<tcp::socket> Batch;
        Batch.push_back(std::move(First));
        while (Batch.size() < State.MaxConnections)
        {
            error_code Error;
            tcp::socket Next = State.Acceptor.accept(Error);
            if (Error)
            {
                break;
            }
            Batch.push_back(std::move(Next));
        }
        return Batch;
    }

    // Admitting a batch one by one at the cap would open its older members only for its newer ones
    // to close them: those the cap cannot keep are closed before any read is started on them, which
    // is the same choice the one-by-one rule makes (every waiting connection already open is older).
    void AdmitBatch(FHttpListenerState& State, std::vector<tcp::socket> Batch)
    {
        const size_t Room = State.MaxConnections - std::min(State.MaxConnections, State.Busy.size());
        // With every slot inside a request, each newcomer is refused with its 503 instead.
        const size_t Surplus = Room > 0 && Batch.size() > Room ? Batch.size() - Room : 0;
        for (size_t Index = 0; Index < Batch.size(); ++Index)
        {
            if (Index < Surplus)
            {
                error_code Ignored;
                Batch[Index].close(Ignored);
                continue;
            }
            Admit(State, std::move(Batch[Index]));
        }
    }

    // Runs the I/O context until it has no more work. While requests are with their handlers (the
    // game thread, mostly), an answer usually comes within microseconds, and what follows its write
    // is posted here: the thread stays awake that long instead of sleeping and being woken for it.
    void RunIo(FHttpListenerState& State)
    {
        const FHttpResponseGate& Gate = *State.Gate;
        do
        {
            if (State.NumAnswering > 0)
            {
                SpinWait::Until([&Gate] { return Gate.HasQueuedWork(); }, AnswerSpin);
            }
        } while (State.Io.run_one() > 0);
    }

    void AcceptNext(FHttpListenerState& State)
    {
        State.Acceptor.async_accept([&State](error_code Error, tcp::socket Socket) {
            if (State.bStopping || !State.Acceptor.is_open())
            {
                return;
            }
            if (Error)
            {
                auto Timer = std::make_shared<asio::steady_timer>(State.Io, AcceptRetry);
                Timer->async_wait([&State, Timer](error_code) {
                    if (!State.bStopping)
                    {
                        AcceptNext(State);
                    }
                });
                return;
            }
            AdmitBatch(State, TakeQueued(State, std::move(Socket)));
            AcceptNext(State);
        });
    }
}

FHttpListener::FHttpListener(FString InAddress, uint32 InPort)
    : Address(std::move(InAddress)), Port(InPort), State(MakeUnique<FHttpListenerState>())
{
    State->MaxConnections = HttpServerLimits::MaxConnectionsPerListener();
}

FHttpListener::~FHttpListener()
{
    Stop();
}

const TSharedPtr<FHttpRouter>& FHttpListener::GetRouter() const
{
    return State->Router;
}

bool FHttpListener::Bind()
{
    if (bBound || bStopped)
    {
        return bBound;
    }
    error_code Error;
    const asio::ip::address Ip = asio::ip::make_address(Address, Error);
    const tcp::endpoint Endpoint(Ip, static_cast<uint16>(Port));
    tcp::acceptor& Acceptor = State->Acceptor;
    if (!Error)
    {
        Acceptor.open(Endpoint.protocol(), Error);
    }
    if (!Error)
    {
        Acceptor.set_option(tcp::acceptor::reuse_address(true), Error);
    }
    if (!Error)
    {
        Acceptor.bind(Endpoint, Error);
    }
    if (!Error)
    {
        Acceptor.listen(asio::socket_base::max_listen_connections, Error);
    }
    if (!Error)
    {
        // A batch of accepts stops at the first that would wait.
        Acceptor.non_blocking(true, Error);
    }
    if (Error)
    {
        UE_LOG(LogHttpListener, Warning, "HttpListener unable to bind to %s:%u", Address.c_str(), Port);
        error_code Ignored;
        Acceptor.close(Ignored);
        return false;
    }
    Port = Acceptor.local_endpoint().port();
    bBound = true;
    return true;
}

void FHttpListener::Start()
{
    if (!bBound || Thread.joinable())
    {
        return;
    }
    AcceptNext(*State);
    Thread = std::thread([Raw = State.get()] {
        Raw->Gate->SetIoThread(std::this_thread::get_id());
        RunIo(*Raw);
    });
}

void FHttpListener::Stop()
{
    if (!bBound)
    {
        return;
    }
    FHttpListenerState* Raw = State.get();
    const auto StopServing = [Raw] {
        Raw->bStopping = true;
        error_code Ignored;
        Raw->Acceptor.close(Ignored);
        Raw->IdleSweep.cancel();
        // Closing removes a connection from its list.
        std::vector<std::shared_ptr<FHttpConnection>> Open(Raw->Busy.begin(), Raw->Busy.end());
        Open.insert(Open.end(), Raw->Waiting.begin(), Raw->Waiting.end());
        for (const std::shared_ptr<FHttpConnection>& Connection : Open)
        {
            Connection->Shutdown();
        }
    };
    if (Thread.joinable())
    {
        // The thread ends once the last answer is written and every socket is closed.
        asio::post(Raw->Io, StopServing);
        Thread.join();
    }
    else
    {
        StopServing();
    }
    State->Gate->Close();
    bBound = false;
    bStopped = true;
}
