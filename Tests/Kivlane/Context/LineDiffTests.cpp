#include "Context/KIVDiffWindow.h"
#include "Context/KIVLineDiff.h"
#include "Core/Text/Str.h"

#include <gtest/gtest.h>

namespace
{
    FString Numbered(const char* Prefix, int32 Count, int32 From = 0)
    {
        TArray<FString> Lines;
        for (int32 Index = From; Index < From + Count; ++Index)
        {
            Lines.push_back(Str::Printf("%s%d", Prefix, Index));
        }
        return Str::Join(Lines, "\n");
    }

    TArray<FString> DiffLines(const FString& Earlier, const FString& Later, int32 Cap = 4000)
    {
        return Str::ParseIntoArray(KIVEditor::BuildLineDiff(Earlier, Later, Cap), "\n", false);
    }
}

TEST(KivLineDiff, WorkedExampleAndExactComparison)
{
    EXPECT_EQ(KIVEditor::BuildLineDiff("[A]\nx=1\ny=2\nz=3", "[A]\nx=1\ny=5\nz=3", 4000), " [A]\n x=1\n+y=5\n-y=2\n z=3");
    EXPECT_EQ(KIVEditor::BuildLineDiff("Name=Door\n", "name=Door\n", 4000), "+name=Door\n-Name=Door\n ")
        << "a change of letter case is a change";
    EXPECT_EQ(KIVEditor::BuildLineDiff("same", "same", 4000), " same") << "no change: only the leading context";
}

TEST(KivLineDiff, NewAndDeletedFilesAndLineEnds)
{
    EXPECT_EQ(KIVEditor::BuildLineDiff("", "a\r\nb\rc", 4000), "+a\n+b\n+c");
    EXPECT_EQ(KIVEditor::BuildLineDiff("a\nb", "", 4000), "-a\n-b");
    EXPECT_EQ(KIVEditor::SplitDiffLines("a\n"), (TArray<FString>{"a", ""}));
    EXPECT_TRUE(KIVEditor::SplitDiffLines("").empty());
}

TEST(KivLineDiff, LongRunsOfEqualLinesBetweenChangesAreShortened)
{
    struct FCase
    {
        int32 Between;
        int32 Shown;
        bool bGap;
    };
    for (const FCase Case : {FCase{6, 6, false}, FCase{7, 6, true}, FCase{20, 6, true}})
    {
        const FString Middle = Numbered("m", Case.Between);
        const TArray<FString> Lines = DiffLines("a\n" + Middle + "\nz", "A\n" + Middle + "\nZ");
        const int32 Context = static_cast<int32>(std::count_if(Lines.begin(), Lines.end(), [](const FString& L) { return L[0] == ' '; }));
        EXPECT_EQ(Context, Case.Shown) << Case.Between;
        EXPECT_EQ(std::count(Lines.begin(), Lines.end(), "@@ ... @@"), Case.bGap ? 1 : 0) << Case.Between;
    }
}

TEST(KivLineDiff, ContextAroundTheChangeIsThreeLinesEachSide)
{
    const FString Head = Numbered("h", 10);
    const FString Tail = Numbered("t", 10);
    const TArray<FString> Lines = DiffLines(Head + "\nold\n" + Tail, Head + "\nnew\n" + Tail);
    EXPECT_EQ(Lines, (TArray<FString>{" h7", " h8", " h9", "+new", "-old", " t0", " t1", " t2"}));
}

TEST(KivLineDiff, ACappedDiffEndsWithTheGapMarker)
{
    const TArray<FString> Lines = DiffLines(Numbered("a", 50), Numbered("b", 50), 10);
    ASSERT_EQ(Lines.size(), 11u);
    EXPECT_EQ(Lines.back(), "@@ ... @@");
}

TEST(KivLineDiff, TooManyChangesListsBothSidesUnderItsMarker)
{
    const TArray<FString> Lines = DiffLines("same\n" + Numbered("a", 4001), "same\n" + Numbered("b", 4000));
    ASSERT_EQ(Lines.size(), 4000u);
    EXPECT_EQ(Lines[0], " same");
    EXPECT_EQ(Lines[1], "@@ 4002 lines before, 4001 after: too many changes for a line diff @@");
    EXPECT_EQ(std::count_if(Lines.begin(), Lines.end(), [](const FString& L) { return L[0] == '-'; }), 1998);
    EXPECT_EQ(Lines[2], "-a0");
    EXPECT_EQ(Lines.back()[0], '+');
}

TEST(KivDiffWindow, OpensNothingWithoutASlateApplication)
{
    EXPECT_EQ(KIVEditor::ShowDiffWindow("Kivlane - x", "+a"), nullptr);
}
