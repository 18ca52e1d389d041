#pragma once
// The area-average resize of FImageUtils::ImageResize, fed one source row at a time from the top, so a
// decoder can shrink a picture while it decodes and never hold it at full size.
#include "Core/CoreTypes.h"
#include "Core/Math/Color.h"

#include <utility>

class FImageRowResizer
{
public:
    // Sizes must be positive.
    FImageRowResizer(int32 SrcWidth, int32 SrcHeight, int32 DstWidth, int32 DstHeight, bool bLinearSpace,
                     bool bForceOpaqueOutput);

    // The next source row (SrcWidth pixels); rows past SrcHeight are ignored.
    void AddRow(const FColor* Row);

    // The resized picture, complete once every source row was added.
    TArray<FColor>& Pixels() { return Dst; }

private:
    template <typename FSum>
    void Accumulate(const FColor* Row, TArray<FSum>& Sums) const;
    template <typename FSum>
    void EmitRows(TArray<FSum>& Sums);

    TArray<std::pair<int32, int32>> Columns;
    TArray<std::pair<int32, int32>> Rows;
    // Stored values add up as integers (exact however many pixels a cell covers), linear light as
    // floats; only the one the resize uses is filled.
    TArray<uint64> StoredSums;
    TArray<float> LinearSums;
    TArray<FColor> Dst;
    int32 SrcY = 0;
    int32 NextDstRow = 0;
    bool bLinear = false;
    bool bForceOpaque = false;
};
