#include "Net/HttpServer/HttpServerRequest.h"

#include <utility>

EHttpServerRequestVerbs HttpServerVerbFromMethod(std::string_view Method)
{
    static constexpr std::pair<std::string_view, EHttpServerRequestVerbs> Verbs[] = {
        {"GET", EHttpServerRequestVerbs::VERB_GET},         {"HEAD", EHttpServerRequestVerbs::VERB_GET},
        {"POST", EHttpServerRequestVerbs::VERB_POST},       {"PUT", EHttpServerRequestVerbs::VERB_PUT},
        {"PATCH", EHttpServerRequestVerbs::VERB_PATCH},     {"DELETE", EHttpServerRequestVerbs::VERB_DELETE},
        {"OPTIONS", EHttpServerRequestVerbs::VERB_OPTIONS},
    };
    for (const auto& [Name, Verb] : Verbs)
    {
        if (Name == Method)
        {
            return Verb;
        }
    }
    return EHttpServerRequestVerbs::VERB_NONE;
}

namespace
{
    int HexValue(char C)
    {
        if (C >= '0' && C <= '9')
        {
            return C - '0';
        }
        if (C >= 'a' && C <= 'f')
        {
            return C - 'a' + 10;
        }
        if (C >= 'A' && C <= 'F')
        {
            return C - 'A' + 10;
        }
        return -1;
    }

    // Percent escapes decoded; in a query, '+' is a space. A broken escape stays as written.
    FString Decode(std::string_view Text, bool bQuery)
    {
        FString Out;
        Out.reserve(Text.size());
        for (size_t I = 0; I < Text.size(); ++I)
        {
            const char C = Text[I];
            if (C == '%' && I + 2 < Text.size() && HexValue(Text[I + 1]) >= 0 &&
                HexValue(Text[I + 2]) >= 0)
            {
                Out.push_back(static_cast<char>(HexValue(Text[I + 1]) * 16 + HexValue(Text[I + 2])));
                I += 2;
            }
            else
            {
                Out.push_back(bQuery && C == '+' ? ' ' : C);
            }
        }
        return Out;
    }
}

bool ParseHttpRequestTarget(std::string_view Target, FHttpServerRequest& OutRequest)
{
    if (Target.empty() || Target.front() != '/')
    {
        return false;
    }
    const size_t QueryStart = Target.find('?');
    OutRequest.RelativePath = Decode(Target.substr(0, QueryStart), false);
    if (QueryStart == std::string_view::npos)
    {
        return true;
    }
    std::string_view Query = Target.substr(QueryStart + 1);
    while (!Query.empty())
    {
        const size_t End = Query.find('&');
        const std::string_view Pair = Query.substr(0, End);
        Query = End == std::string_view::npos ? std::string_view() : Query.substr(End + 1);
        if (Pair.empty())
        {
            continue;
        }
        const size_t Equals = Pair.find('=');
        const FString Name = Decode(Pair.substr(0, Equals), true);
        const FString Value = Equals == std::string_view::npos ? FString() : Decode(Pair.substr(Equals + 1), true);
        OutRequest.QueryParams.emplace(Name, Value);
    }
    return true;
}
