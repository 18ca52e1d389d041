#include "Core/Math/Color.h"

#include "Core/Platform/CommandLine.h"
#include "Core/Text/Str.h"

#include <array>
#include <cmath>

const FLinearColor FLinearColor::White(1.f, 1.f, 1.f, 1.f);
const FLinearColor FLinearColor::Black(0.f, 0.f, 0.f, 1.f);
const FLinearColor FLinearColor::Transparent(0.f, 0.f, 0.f, 0.f);
const FLinearColor FLinearColor::Gray(0.5f, 0.5f, 0.5f, 1.f);
const FLinearColor FLinearColor::Red(1.f, 0.f, 0.f, 1.f);
const FLinearColor FLinearColor::Green(0.f, 1.f, 0.f, 1.f);
const FLinearColor FLinearColor::Blue(0.f, 0.f, 1.f, 1.f);
const FLinearColor FLinearColor::Yellow(1.f, 1.f, 0.f, 1.f);

const FColor FColor::White(255, 255, 255, 255);
const FColor FColor::Black(0, 0, 0, 255);
const FColor FColor::Transparent(0, 0, 0, 0);

namespace
{
    float SRGBToLinear(uint8 Byte)
    {
        const double C = Byte / 255.0;
        return float(C <= 0.04045 ? C / 12.92 : std::pow((C + 0.055) / 1.055, 2.4));
    }

    const std::array<float, 256>& SRGBTable()
    {
        static const std::array<float, 256> Table = [] {
            std::array<float, 256> T{};
            for (int32 I = 0; I < 256; ++I)
            {
                T[I] = SRGBToLinear(uint8(I));
            }
            return T;
        }();
        return Table;
    }

    uint8 ToByte(double Unit)
    {
        const double Clamped = Unit < 0.0 ? 0.0 : (Unit > 1.0 ? 1.0 : Unit);
        return uint8(std::floor(Clamped * 255.0 + 0.5));
    }

    double LinearToSRGB(float Linear)
    {
        const double C = Linear < 0.f ? 0.0 : (Linear > 1.f ? 1.0 : double(Linear));
        return C <= 0.0031308 ? C * 12.92 : 1.055 * std::pow(C, 1.0 / 2.4) - 0.055;
    }

    int32 HexDigit(char C)
    {
        if (C >= '0' && C <= '9') return C - '0';
        if (C >= 'a' && C <= 'f') return C - 'a' + 10;
        if (C >= 'A' && C <= 'F') return C - 'A' + 10;
        return -1;
    }
}

FLinearColor FLinearColor::FromSRGBColor(const FColor& Color)
{
    const auto& Table = SRGBTable();
    return {Table[Color.R], Table[Color.G], Table[Color.B], Color.A / 255.f};
}

bool FLinearColor::InitFromString(const FString& SourceString)
{
    const auto Read = [&](const char* Key, float& Out) {
        FString Text;
        if (!FParse::Value(SourceString.c_str(), Key, Text))
        {
            return false;
        }
        Out = static_cast<float>(Str::Atod(Text));
        return true;
    };
    A = 1.f;
    const bool bRead = Read("R=", R) && Read("G=", G) && Read("B=", B);
    Read("A=", A);
    return bRead;
}

FColor FLinearColor::ToFColorSRGB() const
{
    return FColor(ToByte(LinearToSRGB(R)), ToByte(LinearToSRGB(G)), ToByte(LinearToSRGB(B)), ToByte(A));
}

FColor FLinearColor::ToFColor(bool bSRGB) const
{
    return bSRGB ? ToFColorSRGB() : FColor(ToByte(R), ToByte(G), ToByte(B), ToByte(A));
}

bool FLinearColor::Equals(const FLinearColor& O, float Tolerance) const
{
    return std::fabs(R - O.R) <= Tolerance && std::fabs(G - O.G) <= Tolerance && std::fabs(B - O.B) <= Tolerance &&
           std::fabs(A - O.A) <= Tolerance;
}

FColor FColor::FromHex(const FString& Hex)
{
    const size_t Start = (!Hex.empty() && Hex[0] == '#') ? 1 : 0;
    const size_t Digits = Hex.size() - Start;
    if (Digits != 6 && Digits != 8)
    {
        return FColor();
    }
    uint8 Bytes[4] = {0, 0, 0, 255};
    for (size_t I = 0; I < Digits / 2; ++I)
    {
        const int32 Hi = HexDigit(Hex[Start + 2 * I]);
        const int32 Lo = HexDigit(Hex[Start + 2 * I + 1]);
        if (Hi < 0 || Lo < 0)
        {
            return FColor();
        }
        Bytes[I] = uint8(Hi * 16 + Lo);
    }
    return FColor(Bytes[0], Bytes[1], Bytes[2], Bytes[3]);
}

FString FColor::ToHex() const
{
    static const char* Digits = "0123456789ABCDEF";
    FString Out;
    for (uint8 Byte : {R, G, B, A})
    {
        Out += Digits[Byte >> 4];
        Out += Digits[Byte & 15];
    }
    return Out;
}
