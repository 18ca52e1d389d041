// FImageUtils::ImageResize: an area average, so a large picture shrinks without the aliasing of
// nearest-neighbour sampling.
#include "Core/Images/ImageUtils.h"

#include <algorithm>
#include <array>
#include <cmath>

namespace
{
    // Spans of source indices [Begin, End) that each destination index covers.
    TArray<std::pair<int32, int32>> CoverSpans(int32 Src, int32 Dst)
    {
        TArray<std::pair<int32, int32>> Spans(Dst);
        for (int32 Index = 0; Index < Dst; ++Index)
        {
            const int32 Begin = std::min(Src - 1, int32(int64(Index) * Src / Dst));
            const int32 End = std::max(Begin + 1, int32(int64(Index + 1) * Src / Dst));
            Spans[Index] = {Begin, std::min(End, Src)};
        }
        return Spans;
    }

    const std::array<float, 256>& SrgbToLinearTable()
    {
        static const std::array<float, 256> Table = [] {
            std::array<float, 256> Values{};
            for (int32 Index = 0; Index < 256; ++Index)
            {
                const float C = float(Index) / 255.f;
                Values[Index] = C <= 0.04045f ? C / 12.92f : std::pow((C + 0.055f) / 1.055f, 2.4f);
            }
            return Values;
        }();
        return Table;
    }

    uint8 LinearToSrgb(float Linear)
    {
        const float C = Linear <= 0.0031308f ? Linear * 12.92f : 1.055f * std::pow(Linear, 1.f / 2.4f) - 0.055f;
        return uint8(std::clamp(std::lround(C * 255.f), 0L, 255L));
    }
}

void FImageUtils::ImageResize(int32 SrcWidth, int32 SrcHeight, const TArray<FColor>& SrcData, int32 DstWidth,
                              int32 DstHeight, TArray<FColor>& DstData, bool bLinearSpace, bool bForceOpaqueOutput)
{
    DstData.clear();
    if (SrcWidth <= 0 || SrcHeight <= 0 || DstWidth <= 0 || DstHeight <= 0 ||
        SrcData.size() != size_t(SrcWidth) * size_t(SrcHeight))
    {
        return;
    }
    const TArray<std::pair<int32, int32>> Columns = CoverSpans(SrcWidth, DstWidth);
    const TArray<std::pair<int32, int32>> Rows = CoverSpans(SrcHeight, DstHeight);
    const std::array<float, 256>& ToLinear = SrgbToLinearTable();
    DstData.resize(size_t(DstWidth) * size_t(DstHeight));
    for (int32 Y = 0; Y < DstHeight; ++Y)
    {
        for (int32 X = 0; X < DstWidth; ++X)
        {
            float Sum[4] = {0.f, 0.f, 0.f, 0.f};
            for (int32 SrcY = Rows[Y].first; SrcY < Rows[Y].second; ++SrcY)
            {
                const FColor* Row = SrcData.data() + size_t(SrcY) * SrcWidth;
                for (int32 SrcX = Columns[X].first; SrcX < Columns[X].second; ++SrcX)
                {
                    const FColor& P = Row[SrcX];
                    Sum[0] += bLinearSpace ? ToLinear[P.R] : float(P.R);
                    Sum[1] += bLinearSpace ? ToLinear[P.G] : float(P.G);
                    Sum[2] += bLinearSpace ? ToLinear[P.B] : float(P.B);
                    Sum[3] += float(P.A);
                }
            }
            const float Count = float((Rows[Y].second - Rows[Y].first) * (Columns[X].second - Columns[X].first));
            const auto Channel = [&](float Total) {
                return bLinearSpace ? LinearToSrgb(Total / Count) : uint8(std::lround(Total / Count));
            };
            FColor& Out = DstData[size_t(Y) * DstWidth + X];
            Out.R = Channel(Sum[0]);
            Out.G = Channel(Sum[1]);
            Out.B = Channel(Sum[2]);
            Out.A = bForceOpaqueOutput ? 255 : uint8(std::lround(Sum[3] / Count));
        }
    }
}
