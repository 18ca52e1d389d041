#include "Net/HttpServer/HttpResponseGate.h"

#include <boost/asio/io_context.hpp>
#include <boost/asio/post.hpp>

void FHttpResponseGate::RunThenPost(const TFunction<TFunction<void()>()>& Work)
{
    // On the I/O thread the context is running, hence alive.
    if (std::this_thread::get_id() == IoThread.load())
    {
        if (const TFunction<void()> Then = Work())
        {
            Then();
        }
        return;
    }
    std::lock_guard<std::mutex> Lock(Mutex);
    if (Io == nullptr)
    {
        return;
    }
    if (TFunction<void()> Then = Work())
    {
        ++NumQueued;
        boost::asio::post(*Io, [this, Then = std::move(Then)] {
            --NumQueued;
            Then();
        });
    }
}

void FHttpResponseGate::Close()
{
    std::lock_guard<std::mutex> Lock(Mutex);
    Io = nullptr;
}
