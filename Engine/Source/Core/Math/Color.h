#pragma once
// Colours: FLinearColor (linear floats, what widgets and brushes hold) and FColor (8-bit sRGB bytes
// in B, G, R, A memory order, what pixels and hex codes are).
#include "Core/CoreTypes.h"

struct FColor;

struct FLinearColor
{
    float R = 0.f;
    float G = 0.f;
    float B = 0.f;
    float A = 0.f;

    constexpr FLinearColor() = default;
    constexpr FLinearColor(float InR, float InG, float InB, float InA = 1.f) : R(InR), G(InG), B(InB), A(InA) {}

    static const FLinearColor White;
    static const FLinearColor Black;
    static const FLinearColor Transparent;
    static const FLinearColor Gray;
    static const FLinearColor Red;
    static const FLinearColor Green;
    static const FLinearColor Blue;
    static const FLinearColor Yellow;

    // 8-bit sRGB to linear (the alpha byte is not gamma-encoded).
    static FLinearColor FromSRGBColor(const FColor& Color);
    // Linear to 8-bit sRGB, rounded to nearest; FromSRGBColor(C).ToFColorSRGB() == C for every C.
    FColor ToFColorSRGB() const;
    // Linear components straight to bytes, without gamma (optionally sRGB-encoded).
    FColor ToFColor(bool bSRGB) const;

    // Reads the engine's text form "(R=..,G=..,B=..,A=..)"; A is optional (1). False when R, G or B is
    // missing; the components read before that stay written.
    bool InitFromString(const FString& SourceString);

    FLinearColor CopyWithNewOpacity(float NewOpacity) const { return {R, G, B, NewOpacity}; }
    constexpr FLinearColor operator*(const FLinearColor& O) const { return {R * O.R, G * O.G, B * O.B, A * O.A}; }
    constexpr FLinearColor operator*(float S) const { return {R * S, G * S, B * S, A * S}; }
    constexpr bool operator==(const FLinearColor& O) const { return R == O.R && G == O.G && B == O.B && A == O.A; }
    constexpr bool operator!=(const FLinearColor& O) const { return !(*this == O); }
    bool Equals(const FLinearColor& O, float Tolerance = 1e-4f) const;
};

struct FColor
{
    // Memory order is the pixel order of BGRA buffers.
    uint8 B = 0;
    uint8 G = 0;
    uint8 R = 0;
    uint8 A = 0;

    constexpr FColor() = default;
    constexpr FColor(uint8 InR, uint8 InG, uint8 InB, uint8 InA = 255) : B(InB), G(InG), R(InR), A(InA) {}

    static const FColor White;
    static const FColor Black;
    static const FColor Transparent;

    // "RRGGBB" (opaque) or "RRGGBBAA", with or without a leading '#'; a malformed code gives
    // FColor() (all zero).
    static FColor FromHex(const FString& Hex);
    // "RRGGBBAA" in upper case.
    FString ToHex() const;

    FLinearColor ReinterpretAsLinear() const { return {R / 255.f, G / 255.f, B / 255.f, A / 255.f}; }

    constexpr bool operator==(const FColor& O) const { return B == O.B && G == O.G && R == O.R && A == O.A; }
    constexpr bool operator!=(const FColor& O) const { return !(*this == O); }
};
