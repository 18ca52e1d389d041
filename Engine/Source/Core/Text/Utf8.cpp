#include "Core/Text/Utf8.h"

#include <cstdint>
#include <cstring>

namespace Utf8
{
    namespace
    {
        // Every JSON text read or written is checked, and nearly all of it is ASCII: eight bytes are
        // tested at once until one has its high bit set.
        size_t SkipAscii(std::string_view Text, size_t Pos)
        {
            constexpr uint64_t HighBits = 0x8080808080808080ull;
            while (Pos + sizeof(uint64_t) <= Text.size())
            {
                uint64_t Word;
                std::memcpy(&Word, Text.data() + Pos, sizeof(Word));
                if (Word & HighBits)
                {
                    break;
                }
                Pos += sizeof(Word);
            }
            return Pos;
        }

        bool IsContinuation(unsigned char Byte)
        {
            return (Byte & 0xC0) == 0x80;
        }

        // Length of a well-formed sequence at Pos, or 0. Overlong forms, surrogates and values above
        // U+10FFFF are ill-formed.
        size_t SequenceLength(std::string_view Text, size_t Pos)
        {
            const auto Byte = [&](size_t I) { return static_cast<unsigned char>(Text[Pos + I]); };
            const unsigned char Lead = Byte(0);
            const size_t Remaining = Text.size() - Pos;
            if (Lead < 0x80)
            {
                return 1;
            }
            if (Lead >= 0xC2 && Lead <= 0xDF)
            {
                return Remaining >= 2 && IsContinuation(Byte(1)) ? 2 : 0;
            }
            if (Lead >= 0xE0 && Lead <= 0xEF)
            {
                if (Remaining < 3 || !IsContinuation(Byte(1)) || !IsContinuation(Byte(2)))
                {
                    return 0;
                }
                const bool bOverlong = Lead == 0xE0 && Byte(1) < 0xA0;
                const bool bSurrogate = Lead == 0xED && Byte(1) >= 0xA0;
                return bOverlong || bSurrogate ? 0 : 3;
            }
            if (Lead >= 0xF0 && Lead <= 0xF4)
            {
                if (Remaining < 4 || !IsContinuation(Byte(1)) || !IsContinuation(Byte(2)) || !IsContinuation(Byte(3)))
                {
                    return 0;
                }
                const bool bOverlong = Lead == 0xF0 && Byte(1) < 0x90;
                const bool bTooLarge = Lead == 0xF4 && Byte(1) >= 0x90;
                return bOverlong || bTooLarge ? 0 : 4;
            }
            return 0;
        }

        // Advances Pos past the next code point without decoding it.
        void Skip(std::string_view Text, size_t& Pos)
        {
            const size_t Length = SequenceLength(Text, Pos);
            Pos += Length == 0 ? 1 : Length;
        }
    }

    char32_t Decode(std::string_view Text, size_t& Pos)
    {
        const size_t Length = SequenceLength(Text, Pos);
        const auto Byte = [&](size_t I) { return static_cast<char32_t>(static_cast<unsigned char>(Text[Pos + I])); };
        char32_t C = ReplacementChar;
        switch (Length)
        {
        case 1: C = Byte(0); break;
        case 2: C = ((Byte(0) & 0x1F) << 6) | (Byte(1) & 0x3F); break;
        case 3: C = ((Byte(0) & 0x0F) << 12) | ((Byte(1) & 0x3F) << 6) | (Byte(2) & 0x3F); break;
        case 4: C = ((Byte(0) & 0x07) << 18) | ((Byte(1) & 0x3F) << 12) | ((Byte(2) & 0x3F) << 6) | (Byte(3) & 0x3F); break;
        default: break;
        }
        Pos += Length == 0 ? 1 : Length;
        return C;
    }

    void Append(FString& Out, char32_t C)
    {
        if ((C >= 0xD800 && C <= 0xDFFF) || C > 0x10FFFF)
        {
            C = ReplacementChar;
        }
        if (C < 0x80)
        {
            Out += static_cast<char>(C);
        }
        else if (C < 0x800)
        {
            Out += static_cast<char>(0xC0 | (C >> 6));
            Out += static_cast<char>(0x80 | (C & 0x3F));
        }
        else if (C < 0x10000)
        {
            Out += static_cast<char>(0xE0 | (C >> 12));
            Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
            Out += static_cast<char>(0x80 | (C & 0x3F));
        }
        else
        {
            Out += static_cast<char>(0xF0 | (C >> 18));
            Out += static_cast<char>(0x80 | ((C >> 12) & 0x3F));
            Out += static_cast<char>(0x80 | ((C >> 6) & 0x3F));
            Out += static_cast<char>(0x80 | (C & 0x3F));
        }
    }

    bool IsValid(std::string_view Text)
    {
        for (size_t Pos = SkipAscii(Text, 0); Pos < Text.size();)
        {
            if (static_cast<unsigned char>(Text[Pos]) < 0x80)
            {
                Pos = SkipAscii(Text, Pos + 1);
                continue;
            }
            const size_t Length = SequenceLength(Text, Pos);
            if (Length == 0)
            {
                return false;
            }
            Pos += Length;
        }
        return true;
    }

    FString Sanitize(std::string_view Text)
    {
        if (IsValid(Text))
        {
            return FString(Text);
        }
        FString Out;
        Out.reserve(Text.size() + 8);
        for (size_t Pos = 0; Pos < Text.size();)
        {
            const size_t Length = SequenceLength(Text, Pos);
            if (Length == 0)
            {
                Append(Out, ReplacementChar);
                ++Pos;
            }
            else
            {
                Out.append(Text.substr(Pos, Length));
                Pos += Length;
            }
        }
        return Out;
    }

    int32 Length(std::string_view Text)
    {
        int32 Count = 0;
        for (size_t Pos = 0; Pos < Text.size(); ++Count)
        {
            Skip(Text, Pos);
        }
        return Count;
    }

    size_t ByteOffset(std::string_view Text, int32 Index)
    {
        size_t Pos = 0;
        for (int32 I = 0; I < Index && Pos < Text.size(); ++I)
        {
            Skip(Text, Pos);
        }
        return Pos;
    }

    std::u16string ToUtf16(std::string_view Text)
    {
        std::u16string Out;
        Out.reserve(Text.size());
        for (size_t Pos = 0; Pos < Text.size();)
        {
            const char32_t C = Decode(Text, Pos);
            if (C >= 0x10000)
            {
                const char32_t V = C - 0x10000;
                Out += static_cast<char16_t>(0xD800 + (V >> 10));
                Out += static_cast<char16_t>(0xDC00 + (V & 0x3FF));
            }
            else
            {
                Out += static_cast<char16_t>(C);
            }
        }
        return Out;
    }

    FString FromUtf16(std::u16string_view Units)
    {
        FString Out;
        Out.reserve(Units.size());
        for (size_t I = 0; I < Units.size(); ++I)
        {
            const char32_t Unit = Units[I];
            const bool bHigh = Unit >= 0xD800 && Unit <= 0xDBFF;
            const bool bLow = Unit >= 0xDC00 && Unit <= 0xDFFF;
            if (bHigh && I + 1 < Units.size() && Units[I + 1] >= 0xDC00 && Units[I + 1] <= 0xDFFF)
            {
                Append(Out, 0x10000 + ((Unit - 0xD800) << 10) + (Units[I + 1] - 0xDC00));
                ++I;
            }
            else
            {
                Append(Out, bHigh || bLow ? ReplacementChar : Unit);
            }
        }
        return Out;
    }
}
