#include "Net/HttpServer/HttpIdleSweep.h"

#include "Net/HttpServer/HttpConnection.h"
#include "Net/HttpServer/HttpListenerState.h"
#include "Net/HttpServer/HttpServerLimits.h"

#include <vector>

namespace
{
    // A connection is closed between KeepAliveIdle and KeepAliveIdle + this after its last answer.
    constexpr auto SweepInterval = std::chrono::seconds(1);

    void Sweep(FHttpListenerState& State)
    {
        const auto Cutoff = std::chrono::steady_clock::now() - HttpServerLimits::KeepAliveIdle;
        // Closing unlinks a connection from the list.
        std::vector<std::shared_ptr<FHttpConnection>> Expired;
        for (const std::shared_ptr<FHttpConnection>& Connection : State.Waiting)
        {
            if (Connection->IsIdleSince(Cutoff))
            {
                Expired.push_back(Connection);
            }
        }
        for (const std::shared_ptr<FHttpConnection>& Connection : Expired)
        {
            Connection->Close();
        }
    }
}

namespace HttpIdleSweep
{
    void Arm(FHttpListenerState& State)
    {
        if (State.bSweepArmed || State.bStopping)
        {
            return;
        }
        State.bSweepArmed = true;
        State.IdleSweep.expires_after(SweepInterval);
        State.IdleSweep.async_wait([&State](boost::system::error_code Error) {
            State.bSweepArmed = false;
            if (Error || State.bStopping)
            {
                return;
            }
            Sweep(State);
            if (State.NumConnections() > 0)
            {
                Arm(State);
            }
        });
    }
}
