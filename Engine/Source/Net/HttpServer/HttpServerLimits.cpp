#include "Net/HttpServer/HttpServerLimits.h"

#include <algorithm>
#include <sys/resource.h>

namespace HttpServerLimits
{
    size_t MaxConnectionsPerListener()
    {
        constexpr size_t Floor = 32;
        constexpr size_t Ceiling = 512;
        rlimit Limit{};
        if (::getrlimit(RLIMIT_NOFILE, &Limit) != 0 || Limit.rlim_cur == RLIM_INFINITY)
        {
            return Ceiling;
        }
        return std::clamp<size_t>(static_cast<size_t>(Limit.rlim_cur) / 8, Floor, Ceiling);
    }
}
