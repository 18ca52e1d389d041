#include "KIVLogRedaction.h"

#include "Core/Text/Str.h"

namespace
{
    constexpr std::string_view Mask = "[redacted]";

    // A name holding one of these (any case) names a secret; its assigned value is masked.
    constexpr std::string_view SecretNameParts[] = {"token", "secret", "password", "passwd", "apikey", "api_key",
                                                    "api-key", "private_key", "access_key"};
    // Words starting so are provider keys wherever they appear.
    constexpr std::string_view SecretWordPrefixes[] = {"sk-", "ghp_", "gho_", "ghu_", "ghs_", "github_pat_", "xoxb-",
                                                       "xoxp-", "AKIA"};
    constexpr std::string_view BearerWord = "bearer";
    // Shorter assigned values are counts and switches ("tokens: 1234"), not secrets.
    constexpr size_t ShortestAssignedSecret = 8;

    // ASCII only, byte by byte: a byte of a longer UTF-8 character ends a name and starts a word, which
    // can only mask more. Runs for every byte of every logged line, so no locale lookups.
    bool IsNameChar(char C)
    {
        return (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || (C >= '0' && C <= '9') || C == '_' || C == '-' ||
               C == '.';
    }

    // Characters a token value is made of; a value ends at the first other one.
    bool IsValueChar(char C)
    {
        return IsNameChar(C) || C == '+' || C == '/' || C == '=' || C == '~' || C == ':' ||
               static_cast<unsigned char>(C) >= 0x80;
    }

    bool NamesSecret(std::string_view Name)
    {
        // The parts are lower case: fold the name once rather than once per part.
        const FString Lower = Str::ToLower(Name);
        for (std::string_view Part : SecretNameParts)
        {
            if (Lower.find(Part) != FString::npos)
            {
                return true;
            }
        }
        return false;
    }

    bool StartsSecretWord(std::string_view Rest)
    {
        for (std::string_view Prefix : SecretWordPrefixes)
        {
            if (Rest.size() > Prefix.size() + 8 && Rest.starts_with(Prefix))
            {
                return true;
            }
        }
        return false;
    }

    size_t SkipValue(std::string_view Text, size_t At)
    {
        while (At < Text.size() && IsValueChar(Text[At]))
        {
            ++At;
        }
        return At;
    }

    // After an assignment sign: blanks and one opening quote, then the value.
    size_t ValueStart(std::string_view Text, size_t At)
    {
        while (At < Text.size() && (Text[At] == ' ' || Text[At] == '\t'))
        {
            ++At;
        }
        if (At < Text.size() && (Text[At] == '"' || Text[At] == '\''))
        {
            ++At;
        }
        return At;
    }

    // The name just before an assignment sign at At (closing quote and blanks skipped).
    std::string_view NameBefore(std::string_view Text, size_t At)
    {
        size_t End = At;
        while (End > 0 && (Text[End - 1] == ' ' || Text[End - 1] == '"' || Text[End - 1] == '\''))
        {
            --End;
        }
        size_t Begin = End;
        while (Begin > 0 && IsNameChar(Text[Begin - 1]))
        {
            --Begin;
        }
        return Text.substr(Begin, End - Begin);
    }
}

namespace KIVEditor
{
    FString RedactSecrets(std::string_view Text)
    {
        FString Out;
        Out.reserve(Text.size());
        size_t At = 0;
        while (At < Text.size())
        {
            const char C = Text[At];
            const bool bWordStart = At == 0 || !IsNameChar(Text[At - 1]);
            size_t ValueAt = std::string_view::npos;
            if ((C == '=' || C == ':') && NamesSecret(NameBefore(Text, At)))
            {
                const size_t Start = ValueStart(Text, At + 1);
                if (SkipValue(Text, Start) - Start >= ShortestAssignedSecret)
                {
                    Out.append(Text.substr(At, Start - At));
                    ValueAt = Start;
                }
            }
            else if (bWordStart && Text.size() - At > BearerWord.size() &&
                     Str::EqualsIgnoreCase(Text.substr(At, BearerWord.size()), BearerWord) &&
                     Text[At + BearerWord.size()] == ' ')
            {
                ValueAt = ValueStart(Text, At + BearerWord.size());
                Out.append(Text.substr(At, ValueAt - At));
            }
            else if (bWordStart && StartsSecretWord(Text.substr(At)))
            {
                ValueAt = At;
            }
            if (ValueAt == std::string_view::npos)
            {
                Out += C;
                ++At;
                continue;
            }
            const size_t ValueEnd = SkipValue(Text, ValueAt);
            if (ValueEnd > ValueAt)
            {
                Out += Mask;
            }
            At = ValueEnd;
        }
        return Out;
    }
}
