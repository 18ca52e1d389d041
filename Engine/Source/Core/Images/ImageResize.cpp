// FImageUtils::ImageResize: an area average, so a large picture shrinks without the aliasing of
// nearest-neighbour sampling.
#include "Core/Images/ImageUtils.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>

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

    // Sums of one destination row, filled source row by source row so the source is read once, in
    // memory order. Stored values add up as integers (exact however many pixels a cell covers);
    // linear light adds up as floats. Alpha is always a stored value.
    template <bool bLinearSpace>
    void ResizeRows(int32 SrcWidth, const FColor* Src, const TArray<std::pair<int32, int32>>& Columns,
                    const TArray<std::pair<int32, int32>>& Rows, FColor* Dst, bool bForceOpaqueOutput)
    {
        using FSum = std::conditional_t<bLinearSpace, float, uint64>;
        const std::array<float, 256>& ToLinear = SrgbToLinearTable();
        const size_t DstWidth = Columns.size();
        TArray<FSum> Sums(DstWidth * 4);
        for (const std::pair<int32, int32>& RowSpan : Rows)
        {
            std::fill(Sums.begin(), Sums.end(), FSum(0));
            for (int32 SrcY = RowSpan.first; SrcY < RowSpan.second; ++SrcY)
            {
                const FColor* Row = Src + size_t(SrcY) * SrcWidth;
                for (size_t X = 0; X < DstWidth; ++X)
                {
                    FSum* Sum = &Sums[X * 4];
                    for (int32 SrcX = Columns[X].first; SrcX < Columns[X].second; ++SrcX)
                    {
                        const FColor& P = Row[SrcX];
                        if constexpr (bLinearSpace)
                        {
                            Sum[0] += ToLinear[P.R];
                            Sum[1] += ToLinear[P.G];
                            Sum[2] += ToLinear[P.B];
                        }
                        else
                        {
                            Sum[0] += P.R;
                            Sum[1] += P.G;
                            Sum[2] += P.B;
                        }
                        Sum[3] += P.A;
                    }
                }
            }
            for (size_t X = 0; X < DstWidth; ++X)
            {
                const float Count = float(int64(RowSpan.second - RowSpan.first) * (Columns[X].second - Columns[X].first));
                const auto Channel = [Count](FSum Total) {
                    return bLinearSpace ? LinearToSrgb(float(Total) / Count) : uint8(std::lround(float(Total) / Count));
                };
                FColor& Out = Dst[X];
                Out.R = Channel(Sums[X * 4]);
                Out.G = Channel(Sums[X * 4 + 1]);
                Out.B = Channel(Sums[X * 4 + 2]);
                Out.A = bForceOpaqueOutput ? 255 : uint8(std::lround(float(Sums[X * 4 + 3]) / Count));
            }
            Dst += DstWidth;
        }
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
    DstData.resize(size_t(DstWidth) * size_t(DstHeight));
    if (bLinearSpace)
    {
        ResizeRows<true>(SrcWidth, SrcData.data(), Columns, Rows, DstData.data(), bForceOpaqueOutput);
    }
    else
    {
        ResizeRows<false>(SrcWidth, SrcData.data(), Columns, Rows, DstData.data(), bForceOpaqueOutput);
    }
}
