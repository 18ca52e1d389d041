#include "Context/KIVLineDiff.h"

#include "Core/Text/Str.h"

#include <algorithm>
#include <memory>
#include <unordered_map>

namespace
{
    constexpr int64 MaxCells = 16'000'000;
    constexpr int32 ContextLines = 3;
    // Up to this many equal lines between two changes are shown whole.
    constexpr size_t ShownWhole = 6;
    constexpr std::string_view Gap = "@@ ... @@";

    struct FDiffOutput
    {
        TArray<FString> Lines;
        TArray<FString> Pending;

        void Add(char Lead, const FString& Line) { Lines.push_back(FString(1, Lead) + Line); }
        int32 Count() const { return static_cast<int32>(Lines.size()); }

        void Flush(bool bAtEnd)
        {
            const size_t P = Pending.size();
            if (!bAtEnd && P <= ShownWhole)
            {
                Lines.insert(Lines.end(), Pending.begin(), Pending.end());
            }
            else
            {
                const size_t Head = std::min<size_t>(P, ContextLines);
                Lines.insert(Lines.end(), Pending.begin(), Pending.begin() + static_cast<std::ptrdiff_t>(Head));
                if (P > ContextLines)
                {
                    Lines.push_back(FString(Gap));
                }
                if (!bAtEnd && P > ShownWhole)
                {
                    Lines.insert(Lines.end(), Pending.end() - ContextLines, Pending.end());
                }
            }
            Pending.clear();
        }
    };

    // Each distinct line of the changed regions as a small number, so the table compares numbers, not texts.
    void NumberLines(const TArray<FString>& A, const TArray<FString>& B, size_t H, size_t N, size_t M,
                     TArray<uint32>& OutA, TArray<uint32>& OutB)
    {
        std::unordered_map<std::string_view, uint32> Ids;
        auto IdOf = [&Ids](const FString& Line) { return Ids.try_emplace(Line, static_cast<uint32>(Ids.size())).first->second; };
        for (size_t I = 0; I < N; ++I)
        {
            OutA.push_back(IdOf(A[H + I]));
        }
        for (size_t J = 0; J < M; ++J)
        {
            OutB.push_back(IdOf(B[H + J]));
        }
    }

    // Longest common subsequence lengths of two line-number lists, counted from the ends. A length never
    // exceeds the shorter list, which the cell cap keeps under 4,001, so 16 bits hold every cell.
    class FLcsTable
    {
    public:
        FLcsTable(const TArray<uint32>& A, const TArray<uint32>& B)
            : Width(B.size() + 1), Cells(std::make_unique_for_overwrite<uint16[]>((A.size() + 1) * (B.size() + 1)))
        {
            // Only the border needs zeros; every other cell is written before it is read. Zeroing the
            // whole table (up to 32 MB) would cost more than filling it.
            std::fill_n(&Cells[A.size() * Width], Width, uint16(0));
            for (size_t I = A.size(); I-- > 0;)
            {
                // One row from the row below it, right to left, with the cell to the right kept at hand.
                uint16* Row = &Cells[I * Width];
                const uint16* Below = Row + Width;
                const uint32 Line = A[I];
                uint16 Right = 0;
                Row[B.size()] = 0;
                for (size_t J = B.size(); J-- > 0;)
                {
                    Right = Line == B[J] ? static_cast<uint16>(Below[J + 1] + 1) : std::max(Below[J], Right);
                    Row[J] = Right;
                }
            }
        }

        uint16 At(size_t I, size_t J) const { return Cells[I * Width + J]; }

    private:
        size_t Width;
        std::unique_ptr<uint16[]> Cells;
    };
}

namespace KIVEditor
{
    TArray<FString> SplitDiffLines(std::string_view Text)
    {
        TArray<FString> Lines;
        if (Text.empty())
        {
            return Lines;
        }
        size_t Start = 0;
        for (size_t At = 0; At < Text.size(); ++At)
        {
            if (Text[At] == '\r' || Text[At] == '\n')
            {
                Lines.emplace_back(Text.substr(Start, At - Start));
                if (Text[At] == '\r' && At + 1 < Text.size() && Text[At + 1] == '\n')
                {
                    ++At;
                }
                Start = At + 1;
            }
        }
        Lines.emplace_back(Text.substr(Start));
        return Lines;
    }

    FString BuildLineDiff(std::string_view Earlier, std::string_view Later, int32 LineCap)
    {
        const TArray<FString> A = SplitDiffLines(Earlier);
        const TArray<FString> B = SplitDiffLines(Later);
        size_t H = 0;
        while (H < A.size() && H < B.size() && A[H] == B[H])
        {
            ++H;
        }
        size_t EA = A.size();
        size_t EB = B.size();
        while (H < EA && H < EB && A[EA - 1] == B[EB - 1])
        {
            --EA;
            --EB;
        }
        const size_t N = EA - H;
        const size_t M = EB - H;

        FDiffOutput Out;
        for (size_t K = H > ContextLines ? H - ContextLines : 0; K < H; ++K)
        {
            Out.Add(' ', A[K]);
        }
        if (static_cast<int64>(N) * static_cast<int64>(M) > MaxCells)
        {
            Out.Lines.push_back(Str::Printf("@@ %d lines before, %d after: too many changes for a line diff @@",
                                            static_cast<int32>(A.size()), static_cast<int32>(B.size())));
            for (size_t K = H; K < EA && Out.Count() < LineCap / 2; ++K)
            {
                Out.Add('-', A[K]);
            }
            for (size_t K = H; K < EB && Out.Count() < LineCap; ++K)
            {
                Out.Add('+', B[K]);
            }
            return Str::Join(Out.Lines, "\n");
        }

        TArray<uint32> IdsA;
        TArray<uint32> IdsB;
        NumberLines(A, B, H, N, M, IdsA, IdsB);
        const FLcsTable Table(IdsA, IdsB);
        size_t I = 0;
        size_t J = 0;
        while ((I < N || J < M) && Out.Count() < LineCap)
        {
            if (I < N && J < M && IdsA[I] == IdsB[J])
            {
                Out.Pending.push_back(" " + A[H + I]);
                ++I;
                ++J;
                continue;
            }
            Out.Flush(false);
            // On a tie the added line comes first, so a replaced line reads "+new" then "-old".
            if (J < M && (I == N || Table.At(I, J + 1) >= Table.At(I + 1, J)))
            {
                Out.Add('+', B[H + J++]);
            }
            else
            {
                Out.Add('-', A[H + I++]);
            }
        }
        Out.Flush(true);
        for (size_t K = EA; K < std::min(A.size(), EA + ContextLines); ++K)
        {
            Out.Add(' ', A[K]);
        }
        if (Out.Count() >= LineCap)
        {
            Out.Lines.push_back(FString(Gap));
        }
        return Str::Join(Out.Lines, "\n");
    }
}
