// FImageUtils::ImageResize: an area average, so a large picture shrinks without the aliasing of
// nearest-neighbour sampling.
#include "Core/Images/ImageRowResizer.h"
#include "Core/Images/ImageUtils.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <type_traits>

namespace
{
    // Spans of source indices [Begin, End) that each destination index covers. Shrinking, they
    // follow one another without gap or overlap; enlarging, each is one source index, shared by
    // neighbours. Either way two spans are equal or disjoint, which the row resizer relies on.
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

FImageRowResizer::FImageRowResizer(int32 SrcWidth, int32 SrcHeight, int32 DstWidth, int32 DstHeight, bool bLinearSpace,
                                   bool bForceOpaqueOutput)
    : Columns(CoverSpans(SrcWidth, DstWidth)), Rows(CoverSpans(SrcHeight, DstHeight)),
      Dst(size_t(DstWidth) * size_t(DstHeight)), bLinear(bLinearSpace), bForceOpaque(bForceOpaqueOutput)
{
    if (bLinear)
    {
        LinearSums.resize(size_t(DstWidth) * 4);
    }
    else
    {
        StoredSums.resize(size_t(DstWidth) * 4);
    }
}

void FImageRowResizer::AddRow(const FColor* Row)
{
    if (NextDstRow >= int32(Rows.size()))
    {
        return;
    }
    if (bLinear)
    {
        Accumulate(Row, LinearSums);
        EmitRows(LinearSums);
    }
    else
    {
        Accumulate(Row, StoredSums);
        EmitRows(StoredSums);
    }
    ++SrcY;
}

// The source row into the sums of the destination row it falls in, read once in memory order; each
// cell's pixels add up in locals first, as the compiler cannot keep sums in registers across byte reads.
// Alpha is always a stored value.
template <typename FSum>
void FImageRowResizer::Accumulate(const FColor* Row, TArray<FSum>& Sums) const
{
    const std::array<float, 256>& ToLinear = SrgbToLinearTable();
    const size_t DstWidth = Columns.size();
    for (size_t X = 0; X < DstWidth; ++X)
    {
        FSum R = 0;
        FSum G = 0;
        FSum B = 0;
        uint64 A = 0;
        for (int32 SrcX = Columns[X].first; SrcX < Columns[X].second; ++SrcX)
        {
            const FColor P = Row[SrcX];
            if constexpr (std::is_floating_point_v<FSum>)
            {
                R += ToLinear[P.R];
                G += ToLinear[P.G];
                B += ToLinear[P.B];
            }
            else
            {
                R += P.R;
                G += P.G;
                B += P.B;
            }
            A += P.A;
        }
        FSum* Sum = &Sums[X * 4];
        Sum[0] += R;
        Sum[1] += G;
        Sum[2] += B;
        Sum[3] += FSum(A);
    }
}

// Every destination row whose span ends with this source row gets the averages (enlarging, several
// rows share one span); the sums then start again for the next span.
template <typename FSum>
void FImageRowResizer::EmitRows(TArray<FSum>& Sums)
{
    const size_t DstWidth = Columns.size();
    bool bEmitted = false;
    for (; NextDstRow < int32(Rows.size()) && Rows[NextDstRow].second == SrcY + 1; ++NextDstRow)
    {
        const int32 SpanRows = Rows[NextDstRow].second - Rows[NextDstRow].first;
        FColor* Out = Dst.data() + size_t(NextDstRow) * DstWidth;
        for (size_t X = 0; X < DstWidth; ++X)
        {
            const float Count = float(int64(SpanRows) * (Columns[X].second - Columns[X].first));
            const auto Channel = [Count](FSum Total) {
                if constexpr (std::is_floating_point_v<FSum>)
                {
                    return LinearToSrgb(float(Total) / Count);
                }
                else
                {
                    return uint8(std::lround(float(Total) / Count));
                }
            };
            Out[X].R = Channel(Sums[X * 4]);
            Out[X].G = Channel(Sums[X * 4 + 1]);
            Out[X].B = Channel(Sums[X * 4 + 2]);
            Out[X].A = bForceOpaque ? 255 : uint8(std::lround(float(Sums[X * 4 + 3]) / Count));
        }
        bEmitted = true;
    }
    if (bEmitted)
    {
        std::fill(Sums.begin(), Sums.end(), FSum(0));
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
    FImageRowResizer Resizer(SrcWidth, SrcHeight, DstWidth, DstHeight, bLinearSpace, bForceOpaqueOutput);
    for (int32 Y = 0; Y < SrcHeight; ++Y)
    {
        Resizer.AddRow(SrcData.data() + size_t(Y) * SrcWidth);
    }
    DstData = std::move(Resizer.Pixels());
}
