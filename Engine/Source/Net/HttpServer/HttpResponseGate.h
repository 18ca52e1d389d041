#pragma once
// How answers given on any thread reach a listener's connections: written from the giving thread and
// what follows posted onto the I/O context while the listener lives, dropped once it has stopped
// (its connections were answered 503 then).
#include "Core/CoreTypes.h"

#include <atomic>
#include <mutex>
#include <thread>

namespace boost::asio
{
    class io_context;
}

class FHttpResponseGate
{
public:
    explicit FHttpResponseGate(boost::asio::io_context& InIo) : Io(&InIo) {}

    // The thread that runs the context; work given there runs at once.
    void SetIoThread(std::thread::id Id) { IoThread = Id; }
    // Any thread: Work runs on the calling thread while the listener lives (never after it stopped),
    // and what it returns, if anything, then runs on the I/O thread.
    void RunThenPost(const TFunction<TFunction<void()>()>& Work);
    // After this no work reaches the context, which may then be destroyed.
    void Close();
    // Work given on another thread that the context has not run yet.
    bool HasQueuedWork() const { return NumQueued.load(std::memory_order_acquire) > 0; }

private:
    std::atomic<std::thread::id> IoThread;
    std::atomic<int32> NumQueued{0};
    std::mutex Mutex;
    boost::asio::io_context* Io;
};
