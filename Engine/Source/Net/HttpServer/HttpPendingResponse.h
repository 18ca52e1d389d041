#pragma once
// The completion callback a route handler is handed. The first call wins; when the last copy goes
// uncalled the request counts as dropped. Either way Deliver runs exactly once, on the thread that
// settled it, with the answer (null when dropped).
#include "Net/HttpServer/HttpRouter.h"

namespace FHttpPendingResponse
{
    FHttpResultCallback Create(TFunction<void(TUniquePtr<FHttpServerResponse> Response)> Deliver);
}
