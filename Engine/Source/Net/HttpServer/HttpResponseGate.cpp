#include "Net/HttpServer/HttpResponseGate.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

void FHttpResponseGate::Run(TFunction<void()> Work)
{
    // On the I/O thread the context is running, hence alive.
    if (std::this_thread::get_id() == IoThread.load())
    {
        Work();
        return;
    }
    std::lock_guard<std::mutex> Lock(Mutex);
    if (Io != nullptr)
    {
        ++NumQueued;
        boost::asio::post(*Io, [this, Work = std::move(Work)] {
            --NumQueued;
            Work();
        });
    }
}

void FHttpResponseGate::Close()
{
    std::lock_guard<std::mutex> Lock(Mutex);
    Io = nullptr;
}
