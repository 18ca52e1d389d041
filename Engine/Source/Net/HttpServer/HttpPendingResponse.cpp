#include "Net/HttpServer/HttpPendingResponse.h"

#include <atomic>

namespace
{
    // Shared by every copy of one callback.
    struct FCallbackLifetime
    {
        explicit FCallbackLifetime(TFunction<void(TUniquePtr<FHttpServerResponse>)> InDeliver)
            : Deliver(std::move(InDeliver))
        {
        }
        ~FCallbackLifetime() { Settle(nullptr); }

        void Settle(TUniquePtr<FHttpServerResponse> Response)
        {
            if (!bSettled.exchange(true))
            {
                Deliver(std::move(Response));
            }
        }

        TFunction<void(TUniquePtr<FHttpServerResponse>)> Deliver;
        std::atomic<bool> bSettled{false};
    };
}

namespace FHttpPendingResponse
{
    FHttpResultCallback Create(TFunction<void(TUniquePtr<FHttpServerResponse> Response)> Deliver)
    {
        std::shared_ptr<FCallbackLifetime> Lifetime = std::make_shared<FCallbackLifetime>(std::move(Deliver));
        return [Lifetime](TUniquePtr<FHttpServerResponse> Response) { Lifetime->Settle(std::move(Response)); };
    }
}
