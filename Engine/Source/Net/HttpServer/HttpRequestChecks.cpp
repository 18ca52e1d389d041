#include "Net/HttpServer/HttpRequestChecks.h"

#include "Core/Text/Str.h"

namespace
{
    constexpr std::string_view LoopbackNames[] = {"127.0.0.1", "localhost", "[::1]"};
    constexpr std::string_view OwnOriginHosts[] = {"127.0.0.1", "localhost"};
}

namespace HttpRequestChecks
{
    size_t CountHeader(const FHttpServerRequest& Request, std::string_view Name)
    {
        const auto Found = Request.Headers.find(Name);
        return Found == Request.Headers.end() ? 0 : Found->second.size();
    }

    const FString* SingleHeader(const FHttpServerRequest& Request, std::string_view Name)
    {
        return CountHeader(Request, Name) == 1 ? &Request.Headers.find(Name)->second.front() : nullptr;
    }

    bool IsLoopbackHost(std::string_view Host, uint32 Port)
    {
        for (std::string_view Name : LoopbackNames)
        {
            if (!Str::StartsWith(Host, Name, ESearchCase::IgnoreCase))
            {
                continue;
            }
            const std::string_view Rest = Host.substr(Name.size());
            if (Rest.empty())
            {
                return Port == 0;
            }
            const std::string_view Digits = Rest.substr(1);
            if (Rest[0] == ':' && !Digits.empty() && Digits.find_first_not_of("0123456789") == std::string_view::npos)
            {
                return Port == 0 || Digits == std::to_string(Port);
            }
        }
        return false;
    }

    bool IsOwnOrigin(std::string_view Origin, uint32 Port)
    {
        for (std::string_view Host : OwnOriginHosts)
        {
            if (Origin == "http://" + FString(Host) + ":" + std::to_string(Port))
            {
                return true;
            }
        }
        return false;
    }
}
