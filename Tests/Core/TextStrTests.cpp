#include "Core/Text/Str.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
    // "aé€😀b": 1, 2, 3 and 4 bytes per code point, so every cut crosses a multi-byte boundary.
    const FString Mixed = "a\xC3\xA9\xE2\x82\xAC\xF0\x9F\x98\x80" "b";
    const FString EAcute = "\xC3\xA9";
    const FString Euro = "\xE2\x82\xAC";
    const FString Grin = "\xF0\x9F\x98\x80";
}

TEST(TextStrCuts, CountAndCutByCodePoint)
{
    EXPECT_EQ(Str::Len(Mixed), 5);
    struct FCase
    {
        FString Actual;
        FString Expected;
    };
    const FCase Cases[] = {
        {Str::Left(Mixed, 2), "a" + EAcute},
        {Str::Left(Mixed, 99), Mixed},
        {Str::Left(Mixed, -1), ""},
        {Str::Right(Mixed, 2), Grin + "b"},
        {Str::Right(Mixed, 99), Mixed},
        {Str::Mid(Mixed, 2, 2), Euro + Grin},
        {Str::Mid(Mixed, 3), Grin + "b"},
        {Str::Mid(Mixed, 9, 2), ""},
        {Str::Mid(Mixed, -3, 2), "a" + EAcute},
        {Str::LeftChop(Mixed, 1), "a" + EAcute + Euro + Grin},
        {Str::LeftChop(Mixed, 9), ""},
        {Str::RightChop(Mixed, 3), Grin + "b"},
        {Str::RightChop(Mixed, 0), Mixed},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(Case.Actual, Case.Expected);
    }
}

TEST(TextStrCuts, InvalidBytesCountAsOneCharacterEach)
{
    const FString Broken = "x\xC3(\xFFy";
    EXPECT_EQ(Str::Len(Broken), 5);
    EXPECT_EQ(Utf8::Sanitize(Broken), "x\xEF\xBF\xBD(\xEF\xBF\xBDy");
    EXPECT_EQ(Utf8::Sanitize(Mixed), Mixed);
    // Overlong form of '/' and an encoded surrogate are not valid UTF-8 either.
    EXPECT_FALSE(Utf8::IsValid("\xC0\xAF"));
    EXPECT_FALSE(Utf8::IsValid("\xED\xA0\x80"));
}

TEST(TextStrCuts, LongTextIsCheckedAtEveryPosition)
{
    // Long ASCII runs are skipped in blocks: a damaged byte or a sequence cut short must be found
    // wherever it falls in or across a block, and a whole sequence must pass there too.
    const FString Ascii(40, 'a');
    EXPECT_TRUE(Utf8::IsValid(Ascii));
    for (size_t Pos = 0; Pos <= Ascii.size(); ++Pos)
    {
        const FString Prefix = Ascii.substr(0, Pos);
        const FString Suffix = Ascii.substr(Pos);
        EXPECT_FALSE(Utf8::IsValid(Prefix + "\xFF" + Suffix)) << Pos;
        EXPECT_FALSE(Utf8::IsValid(Prefix + "\xE2\x82" + Suffix)) << Pos;
        EXPECT_TRUE(Utf8::IsValid(Prefix + "\xE2\x82\xAC" + Suffix)) << Pos;
    }
}

TEST(TextStrCuts, Utf16RoundTripWithSurrogatePairs)
{
    const std::u16string Units = Str::ToUtf16(Mixed);
    EXPECT_EQ(Units, (std::u16string{u'a', 0x00E9, 0x20AC, 0xD83D, 0xDE00, u'b'}));
    EXPECT_EQ(Str::FromUtf16(Units), Mixed);
    // An unpaired surrogate cannot be UTF-8; it becomes U+FFFD.
    EXPECT_EQ(Str::FromUtf16(std::u16string{u'x', 0xD800, u'y'}), "x\xEF\xBF\xBDy");
}

TEST(TextStrCase, FoldsAsciiOnly)
{
    EXPECT_EQ(Str::ToUpper("abc" + EAcute), "ABC" + EAcute);
    EXPECT_EQ(Str::ToLower("ABC\xC3\x89"), "abc\xC3\x89"); // É stays É
    EXPECT_TRUE(Str::EqualsIgnoreCase("Hello", "hELLO"));
    EXPECT_FALSE(Str::EqualsIgnoreCase("\xC3\xA9", "\xC3\x89")); // é vs É differ
    EXPECT_LT(Str::CompareIgnoreCase("apple", "Banana"), 0);
    EXPECT_GT(Str::CompareIgnoreCase("b", "A"), 0);
    EXPECT_LT(Str::CompareIgnoreCase("ab", "ABC"), 0);
    EXPECT_EQ(Str::CompareIgnoreCase("Same", "sAME"), 0);
    // Folding to lower case puts '_' (0x5F) before letters, as in the engine's name order.
    EXPECT_LT(Str::CompareIgnoreCase("A_", "AB"), 0);
}

TEST(TextStrSearch, FindReturnsCodePointIndices)
{
    const FString Text = EAcute + "abcABC" + Euro + "abc";
    struct FCase
    {
        FString Needle;
        ESearchCase Case;
        ESearchDir Dir;
        int32 Start;
        int32 Expected;
    };
    const FCase Cases[] = {
        {"ABC", ESearchCase::IgnoreCase, ESearchDir::FromStart, INDEX_NONE, 1},
        {"ABC", ESearchCase::CaseSensitive, ESearchDir::FromStart, INDEX_NONE, 4},
        {"abc", ESearchCase::IgnoreCase, ESearchDir::FromEnd, INDEX_NONE, 8},
        {"abc", ESearchCase::IgnoreCase, ESearchDir::FromStart, 2, 4},
        {"abc", ESearchCase::IgnoreCase, ESearchDir::FromEnd, 8, 4},
        {Euro, ESearchCase::IgnoreCase, ESearchDir::FromStart, INDEX_NONE, 7},
        {"xyz", ESearchCase::IgnoreCase, ESearchDir::FromStart, INDEX_NONE, INDEX_NONE},
        {"", ESearchCase::IgnoreCase, ESearchDir::FromStart, INDEX_NONE, INDEX_NONE},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(Str::Find(Text, Case.Needle, Case.Case, Case.Dir, Case.Start), Case.Expected) << Case.Needle;
    }
}

TEST(TextStrSearch, PrefixSuffixContainsDefaultToIgnoringCase)
{
    EXPECT_TRUE(Str::StartsWith("Kivlane.Bridge", "kivlane"));
    EXPECT_FALSE(Str::StartsWith("Kivlane.Bridge", "kivlane", ESearchCase::CaseSensitive));
    EXPECT_TRUE(Str::EndsWith("image.PNG", ".png"));
    EXPECT_FALSE(Str::EndsWith("png", "image.png"));
    EXPECT_TRUE(Str::Contains("Hello World", "O W"));
    EXPECT_FALSE(Str::Contains("Hello World", "O W", ESearchCase::CaseSensitive));
}

TEST(TextStrSearch, ReplaceEveryOccurrenceWithoutRescanning)
{
    EXPECT_EQ(Str::Replace("a-A-a", "a", "bb"), "bb-bb-bb");
    EXPECT_EQ(Str::Replace("a-A-a", "a", "bb", ESearchCase::CaseSensitive), "bb-A-bb");
    EXPECT_EQ(Str::Replace("aaa", "a", "aa"), "aaaaaa");
    EXPECT_EQ(Str::Replace("abc", "", "x"), "abc");
    EXPECT_EQ(Str::Replace(EAcute + "x" + EAcute, EAcute, "e"), "exe");
}

TEST(TextStrSearch, WildcardMatching)
{
    struct FCase
    {
        const char* Text;
        const char* Pattern;
        bool bExpected;
    };
    const FCase Cases[] = {
        {"Kivlane.Bridge.Start", "kivlane.*", true},
        {"Kivlane.Bridge.Start", "*.Start", true},
        {"Kivlane.Bridge.Start", "*Bridge*", true},
        {"abc", "a?c", true},
        {"ac", "a?c", false},
        {"abc", "*", true},
        {"", "*", true},
        {"", "?", false},
        {"aXbXc", "a*b*c", true},
        {"aXbX", "a*b*c", false},
        {"mississippi", "*sip*", true},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(Str::MatchesWildcard(Case.Text, Case.Pattern), Case.bExpected) << Case.Text << " ~ " << Case.Pattern;
    }
    // '?' takes a whole code point.
    EXPECT_TRUE(Str::MatchesWildcard("x" + Grin + "y", "x?y"));
    EXPECT_FALSE(Str::MatchesWildcard("ABC", "abc", ESearchCase::CaseSensitive));
}

TEST(TextStrTrim, TrimsWhiteSpaceAndSingleCharacters)
{
    EXPECT_EQ(Str::TrimStartAndEnd(" \t\r\n x y \n"), "x y");
    EXPECT_EQ(Str::TrimStart("  x "), "x ");
    EXPECT_EQ(Str::TrimEnd("  x "), "  x");
    EXPECT_EQ(Str::TrimStartAndEnd("   "), "");
    // U+3000 IDEOGRAPHIC SPACE is white space for the C library's wide functions.
    EXPECT_EQ(Str::TrimStartAndEnd("\xE3\x80\x80x\xE3\x80\x80"), "x");
    EXPECT_EQ(Str::TrimChar("[[key]]", U'['), "[key]]");
    EXPECT_EQ(Str::TrimChar("\"q\"", U'"'), "q");
}

TEST(TextStrSplit, SplitAtFirstOrLast)
{
    FString Left, Right;
    ASSERT_TRUE(Str::Split("a=b=c", "=", &Left, &Right));
    EXPECT_EQ(Left, "a");
    EXPECT_EQ(Right, "b=c");
    ASSERT_TRUE(Str::Split("a=b=c", "=", &Left, &Right, ESearchCase::IgnoreCase, ESearchDir::FromEnd));
    EXPECT_EQ(Left, "a=b");
    EXPECT_EQ(Right, "c");
    EXPECT_FALSE(Str::Split("abc", "=", &Left, &Right));
    EXPECT_EQ(Left, "a=b");
}

TEST(TextStrSplit, ParseIntoArrayAndLines)
{
    EXPECT_EQ(Str::ParseIntoArray("a,,b,", ","), (TArray<FString>{"a", "b"}));
    EXPECT_EQ(Str::ParseIntoArray("a,,b,", ",", false), (TArray<FString>{"a", "", "b", ""}));
    EXPECT_EQ(Str::ParseIntoArray("a::b", "::"), (TArray<FString>{"a", "b"}));
    EXPECT_EQ(Str::ParseIntoArray("a b\tc", {" ", "\t"}), (TArray<FString>{"a", "b", "c"}));
    EXPECT_EQ(Str::ParseIntoArray("", ","), TArray<FString>{});
    EXPECT_EQ(Str::ParseIntoArrayLines("one\r\ntwo\n\nthree\rfour"), (TArray<FString>{"one", "two", "three", "four"}));
    EXPECT_EQ(Str::ParseIntoArrayLines("one\r\n\r\ntwo", false), (TArray<FString>{"one", "", "two"}));
    EXPECT_EQ(Str::Join({"a", "b", "c"}, ", "), "a, b, c");
    EXPECT_EQ(Str::Join({}, ", "), "");
}

TEST(TextStrNumbers, IsNumeric)
{
    struct FCase
    {
        const char* Text;
        bool bExpected;
    };
    const FCase Cases[] = {
        {"0", true}, {"-1", true}, {"+1.5", true}, {".5", true}, {"5.", true}, {"1.2.3", false},
        {"", false}, {"-", false}, {".", false}, {"1e5", false}, {" 1", false}, {"12a", false},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(Str::IsNumeric(Case.Text), Case.bExpected) << Case.Text;
    }
}

TEST(TextStrNumbers, CStyleParsers)
{
    EXPECT_EQ(Str::Atoi("  42abc"), 42);
    EXPECT_EQ(Str::Atoi("-7"), -7);
    EXPECT_EQ(Str::Atoi("abc"), 0);
    EXPECT_EQ(Str::Atoi("99999999999"), INT32_MAX);
    EXPECT_EQ(Str::Atoi64("9007199254740993"), 9007199254740993LL);
    EXPECT_DOUBLE_EQ(Str::Atod("2.5px"), 2.5);
    EXPECT_DOUBLE_EQ(Str::Atod("1e3"), 1000.0);
    EXPECT_DOUBLE_EQ(Str::Atod("x"), 0.0);

    int32 Value = 99;
    EXPECT_FALSE(Str::LexTryParseString(Value, "abc"));
    EXPECT_EQ(Value, 99);
    EXPECT_TRUE(Str::LexTryParseString(Value, "0abc"));
    EXPECT_EQ(Value, 0);
    double D = 0;
    EXPECT_TRUE(Str::LexTryParseString(D, "5 px"));
    EXPECT_DOUBLE_EQ(D, 5.0);
    EXPECT_FALSE(Str::LexTryParseString(D, "-"));
}

TEST(TextStrNumbers, ToBool)
{
    for (const char* Text : {"true", "TRUE", "Yes", "on", "1", "-2", "0.5"})
    {
        EXPECT_TRUE(Str::ToBool(Text)) << Text;
    }
    for (const char* Text : {"false", "no", "off", "0", "", "maybe", "0.0"})
    {
        EXPECT_FALSE(Str::ToBool(Text)) << Text;
    }
}

TEST(TextStrNumbers, SanitizeFloatIsShortestWithAFraction)
{
    struct FCase
    {
        double Value;
        const char* Expected;
    };
    const FCase Cases[] = {
        {30.0, "30.0"}, {0.5, "0.5"}, {2.0, "2.0"}, {-2.0, "-2.0"}, {0.1, "0.1"}, {1.0 / 3.0, "0.3333333333333333"},
        {1e21, "1000000000000000000000.0"}, {1e-7, "0.0000001"}, {0.0, "0.0"}, {123456.789, "123456.789"},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(Str::SanitizeFloat(Case.Value), Case.Expected);
    }
}

TEST(TextStrFormat, PrintfFollowsC)
{
    EXPECT_EQ(Str::Printf("%s|%c|%d|%u|%lld", "x\xC3\xA9", 'q', -3, 7u, -9000000000LL), "x\xC3\xA9|q|-3|7|-9000000000");
    EXPECT_EQ(Str::Printf("%x|%08X|%5d|%02d", 255, 48879u, 42, 7), "ff|0000BEEF|   42|07");
    EXPECT_EQ(Str::Printf("%f|%.2f|%0.6f|%3.3f", 1.5, 2.346, 0.1, 3.14159), "1.500000|2.35|0.100000|3.142");
    EXPECT_EQ(Str::Printf("%g|%.10g|%.17g|%e", 0.0001, 1.0 / 3.0, 0.1, 12345.678), "0.0001|0.3333333333|0.10000000000000001|1.234568e+04");
    EXPECT_EQ(Str::Printf("%s", ""), "");
    // Longer than any fixed buffer a lazy implementation might use.
    EXPECT_EQ(Str::Printf("%s", FString(5000, 'z').c_str()).size(), 5000u);
}

TEST(TextStrClasses, CodePointClassesUseUnicodeTables)
{
    EXPECT_TRUE(Str::IsAlpha(U'\u00E9'));
    EXPECT_TRUE(Str::IsAlnum(U'7'));
    EXPECT_FALSE(Str::IsAlnum(U'-'));
    EXPECT_TRUE(Str::IsDigit(U'0'));
    EXPECT_TRUE(Str::IsSpace(U'\u3000'));
    EXPECT_FALSE(Str::IsSpace(U'x'));
    EXPECT_TRUE(Str::IsUpper(U'\u00C9'));
    EXPECT_TRUE(Str::IsLower(U'\u00E9'));
    EXPECT_TRUE(Str::IsPunct(U'!'));
}
