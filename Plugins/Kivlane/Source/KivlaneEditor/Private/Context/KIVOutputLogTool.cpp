// kiv_output_log: reads a snapshot of the captured Output Log with filters and stateless paging, or
// counts its lines per category. The capture's lock is held only while the snapshot is copied.
#include "Bridge/KIVToolArgs.h"
#include "Context/KIVContextLogTools.h"
#include "Context/KIVOutputLogCapture.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"

#include <algorithm>
#include <cmath>
#include <unordered_map>

namespace
{
    // Returned as the tool's error when GetLogCapture gives null; no snapshot is taken then.
    constexpr std::string_view NotRunning = "The Output Log capture is not running (the Editor module did not start it)";
    constexpr std::string_view ReadTip = "Pass sinceId=lastId on a later call to read only what was logged after this one.";
    constexpr int32 DefaultLimit = 50;
    constexpr int32 MaxLimit = 200;
    // Text longer than this is cut to its first 1000 characters plus "...", so a returned text is
    // at most 1003 characters.
    constexpr int32 MaxReturnedChars = 1000;
    // Lower verbosity values are more severe, and a line passes when its verbosity is at or below
    // the threshold, so the default keeps Log and everything more severe and hides Verbose and
    // VeryVerbose.
    constexpr uint8 DefaultThreshold = ELogVerbosity::Log;
    // Verbosity at or below Warning counts as a problem: Fatal, Error and Warning lines.
    constexpr uint8 ErrorsAndWarnings = ELogVerbosity::Warning;

    struct FSeverityRow
    {
        std::string_view Name;
        uint8 Threshold;
    };
    // Looked up case-insensitively; "error" keeps Fatal and Error lines, while "all" and "verbose"
    // both map to VeryVerbose and so let every level through.
    constexpr FSeverityRow SeverityThresholds[] = {
        {"error", ELogVerbosity::Error},     {"warning", ELogVerbosity::Warning}, {"display", ELogVerbosity::Display},
        {"all", ELogVerbosity::VeryVerbose}, {"verbose", ELogVerbosity::VeryVerbose},
    };

    // Indexed by the stored level; every other value is "very_verbose".
    constexpr std::string_view LevelNames[] = {"very_verbose", "fatal", "error", "warning", "display", "log", "verbose"};

    struct FReadFilter
    {
        uint8 Threshold = DefaultThreshold;
        TArray<FString> Categories;
        TArray<FString> Exclude;
        FString Contains;
        // A double because it comes from a JSON number; with the default 0 every line with a
        // positive id passes.
        double SinceId = 0.0;
        bool bOldestFirst = false;
        int64 Offset = 0;
        int64 Limit = DefaultLimit;

        // All four tests must hold: id newer than SinceId, level within the threshold, category in
        // Categories unless that list is empty, not in Exclude, and Contains found in the text
        // unless Contains is empty.
        bool Passes(const FKIVLogLine& Line) const
        {
            const FString Category = Line.Category.ToString();
            return static_cast<double>(Line.Id) > SinceId && Line.Verbosity <= Threshold &&
                   (Categories.empty() || KIVEditor::NameInList(Category, Categories)) &&
                   (Exclude.empty() || !KIVEditor::NameInList(Category, Exclude)) &&
                   (Contains.empty() || Str::Contains(Line.Text, Contains));
        }
    };

    // Only a JSON number is read: a missing key, a null Arguments, or a string such as "5" all
    // give Default.
    double NumberArg(const TSharedPtr<FJsonObject>& Arguments, std::string_view Key, double Default)
    {
        const TSharedPtr<FJsonValue> Value = Arguments ? Arguments->TryGetField(Key) : nullptr;
        double Number = Default;
        return Value && Value->Type == EJson::Number && Value->TryGetNumber(Number) ? Number : Default;
    }

    uint8 ThresholdOf(const FString& Severity)
    {
        for (const FSeverityRow& Row : SeverityThresholds)
        {
            if (Str::EqualsIgnoreCase(Severity, Row.Name))
            {
                return Row.Threshold;
            }
        }
        // An empty or unknown severity falls back to Log, so a misspelt name never fails the call.
        return DefaultThreshold;
    }

    FReadFilter ReadFilterArgs(const TSharedPtr<FJsonObject>& Arguments)
    {
        FReadFilter Filter;
        Filter.Threshold = ThresholdOf(KIVEditor::GetStringArg(Arguments, "severity", FString()));
        Filter.Categories = KIVEditor::ReadStringListArg(Arguments, "categories");
        Filter.Exclude = KIVEditor::ReadStringListArg(Arguments, "exclude");
        Filter.Contains = KIVEditor::GetStringArg(Arguments, "contains", FString());
        Filter.SinceId = NumberArg(Arguments, "sinceId", 0.0);
        // Only "oldest", in any case, reads forwards; any other value or none means newest first.
        Filter.bOldestFirst = Str::EqualsIgnoreCase(KIVEditor::GetStringArg(Arguments, "direction", FString()), "oldest");
        // Whole numbers, offset at least 0, limit 1..200; far-out values are clamped, never wrapped.
        Filter.Offset = static_cast<int64>(std::clamp(std::trunc(NumberArg(Arguments, "offset", 0.0)), 0.0, 1e15));
        // For example limit 0 becomes 1, 7.8 becomes 7 and 500 becomes 200.
        Filter.Limit = static_cast<int64>(
            std::clamp(std::trunc(NumberArg(Arguments, "limit", DefaultLimit)), 1.0, static_cast<double>(MaxLimit)));
        return Filter;
    }

    FString LevelName(uint8 Verbosity)
    {
        // Verbosities past the table, such as 7 or higher, read as "very_verbose".
        return FString(Verbosity < std::size(LevelNames) ? LevelNames[Verbosity] : LevelNames[0]);
    }

    TSharedPtr<FJsonValue> LineJson(const FKIVLogLine& Line)
    {
        TSharedPtr<FJsonObject> Object = MakeShared<FJsonObject>();
        Object->SetNumberField("id", static_cast<double>(Line.Id));
        Object->SetStringField("time", Line.Time.ToString("%H:%M:%S.%s"));
        Object->SetStringField("category", Line.Category.ToString());
        Object->SetStringField("severity", LevelName(Line.Verbosity));
        Object->SetStringField("text", Str::Len(Line.Text) > MaxReturnedChars
                                           ? Str::Left(Line.Text, MaxReturnedChars) + "..."
                                           : Line.Text);
        return MakeShared<FJsonValueObject>(Object);
    }

    // Counts lines per category in order of first appearance, then a stable sort by line count
    // descending keeps categories with equal counts in that order.
    void WriteCategories(FJsonObject& Answer, const FKIVLogSnapshot& Snapshot)
    {
        struct FCount
        {
            FString Category;
            int64 Lines = 0;
            int64 Problems = 0;
        };
        std::unordered_map<FString, size_t> IndexByName;
        TArray<FCount> Counts;
        for (const FKIVLogLine& Line : Snapshot.Lines)
        {
            const FString Name = Line.Category.ToString();
            // The new index is Counts.size() before the push_back below, so it points at the entry
            // about to be added.
            const auto [It, bAdded] = IndexByName.try_emplace(Name, Counts.size());
            if (bAdded)
            {
                Counts.push_back(FCount{Name});
            }
            FCount& Count = Counts[It->second];
            ++Count.Lines;
            Count.Problems += Line.Verbosity <= ErrorsAndWarnings ? 1 : 0;
        }
        std::stable_sort(Counts.begin(), Counts.end(), [](const FCount& A, const FCount& B) { return A.Lines > B.Lines; });
        FJsonArray List;
        for (const FCount& Count : Counts)
        {
            TSharedPtr<FJsonObject> Entry = MakeShared<FJsonObject>();
            Entry->SetStringField("category", Count.Category);
            Entry->SetNumberField("lines", static_cast<double>(Count.Lines));
            Entry->SetNumberField("errorsAndWarnings", static_cast<double>(Count.Problems));
            List.push_back(MakeShared<FJsonValueObject>(Entry));
        }
        Answer.SetArrayField("categories", std::move(List));
    }

    // Every line is visited even after the page is full, so total counts all matches and not just
    // the returned ones.
    void WriteLines(FJsonObject& Answer, const FKIVLogSnapshot& Snapshot, const FReadFilter& Filter)
    {
        FJsonArray Lines;
        int64 Matches = 0;
        auto Visit = [&](const FKIVLogLine& Line) {
            if (!Filter.Passes(Line))
            {
                return;
            }
            // Matches is the zero-based position of this match; for example with 120 matches,
            // offset 50 and limit 50 the lines returned are matches 50 to 99.
            if (Matches >= Filter.Offset && static_cast<int64>(Lines.size()) < Filter.Limit)
            {
                Lines.push_back(LineJson(Line));
            }
            ++Matches;
        };
        if (Filter.bOldestFirst)
        {
            std::for_each(Snapshot.Lines.begin(), Snapshot.Lines.end(), Visit);
        }
        else
        {
            // Newest first walks the snapshot backwards, so lines logged between calls come first
            // and shift the offsets of a later page; sinceId does not move that way.
            std::for_each(Snapshot.Lines.rbegin(), Snapshot.Lines.rend(), Visit);
        }
        Answer.SetStringField("direction", Filter.bOldestFirst ? "oldest" : "newest");
        Answer.SetNumberField("total", static_cast<double>(Matches));
        // In the example above nextOffset is 100; on the last page (offset 100, 20 lines) it
        // reaches 120, equal to total, which marks the end.
        Answer.SetNumberField("nextOffset", static_cast<double>(Filter.Offset + static_cast<int64>(Lines.size())));
        Answer.SetArrayField("lines", std::move(Lines));
        Answer.SetStringField("tip", FString(ReadTip));
    }
}

namespace KIVEditor
{
    // lastId and buffered are reported for both operations; "categories", in any case, counts per
    // category and anything else reads lines.
    FKIVToolResult HandleOutputLogTool(const TSharedPtr<FJsonObject>& Arguments)
    {
        const FKIVOutputLogCapture* Capture = GetLogCapture();
        if (!Capture)
        {
            return BuildToolErrorResult(NotRunning);
        }
        const FKIVLogSnapshot Snapshot = Capture->Snapshot();
        TSharedPtr<FJsonObject> Answer = MakeShared<FJsonObject>();
        // Since Passes keeps only ids above SinceId, passing this back as sinceId returns only
        // lines logged after this snapshot.
        Answer->SetNumberField("lastId", static_cast<double>(Snapshot.LastId));
        Answer->SetNumberField("buffered", static_cast<double>(Snapshot.Lines.size()));
        if (Str::EqualsIgnoreCase(GetStringArg(Arguments, "operation", FString()), "categories"))
        {
            WriteCategories(*Answer, Snapshot);
        }
        else
        {
            WriteLines(*Answer, Snapshot, ReadFilterArgs(Arguments));
        }
        return BuildJsonSuccessResult(Answer);
    }
}
