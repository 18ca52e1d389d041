#include "Knowledge/KIVCodeExamples.h"

#include "Bridge/KIVToolArgs.h"
#include "Bridge/KIVToolCatalogue.h"
#include "Core/Async/ParallelFor.h"
#include "Core/Files/FileHelper.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"
#include "Core/Time/PlatformTime.h"
#include "Knowledge/KIVCodeExampleFiles.h"

#include <algorithm>
#include <cmath>

namespace
{
    const char* const UnknownTool = "Unknown code tool";
    const char* const NeedsQuery =
        "Pass symbol (an identifier such as SetTimer or UGameplayStatics::SpawnSoundAtLocation) or keywords (words to find together)";
    const char* const BadScope = "scope must be all, project, engine or plugins";
    const char* const BadSymbol = "symbol must be an identifier (letters, digits, _), optionally Class::Member";
    const char* const Scopes[] = {"all", "project", "engine", "plugins"};
    // Words that open a line declaring a type, an alias or a macro rather than using a name.
    const char* const DeclarationOpeners[] = {"class ", "struct ", "enum ",    "using ",
                                              "typedef ", "#define ", "friend ", "DECLARE_"};
    const char* const CallPrefixMarks[] = {".", "->", "=", "(", ",", "<<"};
    const char* const HeaderExtensions[] = {".h", ".hpp", ".inl"};
    const char* const CommentOpeners[] = {"//", "*", "/*"};
    constexpr int32 MaxKeywords = 6;
    constexpr int32 BatchSize = 96;
    constexpr int32 MaxSnippetChars = 180;

    struct FCodeRequest
    {
        FString Symbol;
        FString Scope;
        FString Path;
        FKIVCodeExampleQuery Query;
        int32 Limit = 10;
        int32 Cursor = 0;
        double TimeLimit = 8.0;
    };

    bool IsWordChar(char C)
    {
        return Str::IsAlnum(static_cast<unsigned char>(C)) || C == '_';
    }

    template <size_t N>
    bool StartsWithAny(const FString& Text, const char* const (&Prefixes)[N])
    {
        return std::any_of(std::begin(Prefixes), std::end(Prefixes), [&Text](const char* P) { return Str::StartsWith(Text, P); });
    }

    TArray<FString> ReadKeywords(const TSharedPtr<FJsonObject>& Arguments)
    {
        TArray<FString> Texts;
        const TSharedPtr<FJsonValue> Value = Arguments ? Arguments->TryGetField("keywords") : nullptr;
        const FJsonArray* Array = nullptr;
        if (Value && Value->TryGetArray(Array))
        {
            for (const TSharedPtr<FJsonValue>& Element : *Array)
            {
                Texts.push_back(Element->AsString());
            }
        }
        else if (Value && Value->Type == EJson::String)
        {
            Texts.push_back(Value->AsString());
        }
        TArray<FString> Keywords;
        for (const FString& Text : Texts)
        {
            for (const FString& Word : Str::ParseIntoArray(Text, {" ", "\t", "\r", "\n"}))
            {
                if (Str::Len(Word) >= 2)
                {
                    Keywords.push_back(Str::ToLower(Word));
                }
            }
        }
        return Keywords;
    }

    // Empty when the request is sound, else the refusal.
    FString ReadRequest(const TSharedPtr<FJsonObject>& Arguments, FCodeRequest& Out)
    {
        Out.Symbol = Str::TrimStartAndEnd(KIVEditor::GetStringArg(Arguments, "symbol", FString()));
        Out.Scope = KIVEditor::GetStringArg(Arguments, "scope", "all");
        Out.Path = KIVEditor::GetStringArg(Arguments, "path", FString());
        FKIVCodeExampleQuery& Query = Out.Query;
        Query.Keywords = ReadKeywords(Arguments);
        if (Out.Symbol.empty() && Query.Keywords.empty())
        {
            return NeedsQuery;
        }
        if (Query.Keywords.size() > MaxKeywords)
        {
            Query.Keywords.resize(MaxKeywords);
        }
        if (std::none_of(std::begin(Scopes), std::end(Scopes), [&Out](const char* S) { return Str::EqualsIgnoreCase(Out.Scope, S); }))
        {
            return BadScope;
        }
        if (!Out.Symbol.empty())
        {
            FString Member = Out.Symbol;
            const size_t Separator = Out.Symbol.rfind("::");
            if (Separator != FString::npos)
            {
                Query.ClassPart = Str::TrimStartAndEnd(Out.Symbol.substr(0, Separator));
                Member = Out.Symbol.substr(Separator + 2);
            }
            if (Member.ends_with("()"))
            {
                Member.resize(Member.size() - 2);
            }
            if (Member.empty() || !std::all_of(Member.begin(), Member.end(), IsWordChar))
            {
                return BadSymbol;
            }
            Query.Member = Member;
        }
        Query.Context = std::clamp(KIVEditor::GetIntArg(Arguments, "context", 2), 0, 6);
        Query.MaxPerFile = std::clamp(KIVEditor::GetIntArg(Arguments, "maxPerFile", 2), 1, 10);
        Query.Window = std::clamp(KIVEditor::GetIntArg(Arguments, "window", 2), 0, 10);
        bool bDeclarations = false;
        Query.bIncludeDeclarations = Arguments && Arguments->TryGetBoolField("includeDeclarations", bDeclarations) && bDeclarations;
        Out.Limit = std::clamp(KIVEditor::GetIntArg(Arguments, "limit", 10), 1, 30);
        Out.Cursor = std::max(0, KIVEditor::GetIntArg(Arguments, "cursor", 0));
        double Seconds = 8.0;
        const TSharedPtr<FJsonValue> Limit = Arguments ? Arguments->TryGetField("timeLimitSeconds") : nullptr;
        if (Limit && Limit->Type == EJson::Number)
        {
            Seconds = Limit->AsNumber();
        }
        Out.TimeLimit = std::clamp(Seconds, 1.0, 25.0);
        return FString();
    }

    FString FormatSnippet(const TArray<FString>& Lines, int32 Index, int32 Context)
    {
        TArray<FString> Formatted;
        const int32 First = std::max(0, Index - Context);
        const int32 Last = std::min(static_cast<int32>(Lines.size()) - 1, Index + Context);
        for (int32 J = First; J <= Last; ++J)
        {
            FString Text = Str::TrimEnd(Str::Replace(Lines[J], "\t", "  "));
            if (Str::Len(Text) > MaxSnippetChars)
            {
                Text = Str::Left(Text, MaxSnippetChars - 3) + "...";
            }
            Formatted.push_back(Str::Printf("%s%d: %s", J == Index ? "> " : "  ", J + 1, Text.c_str()));
        }
        return Str::Join(Formatted, "\n");
    }

    bool KeywordsAround(const TArray<FString>& LowerLines, int32 Index, const FKIVCodeExampleQuery& Query)
    {
        const int32 First = std::max(0, Index - Query.Window);
        const int32 Last = std::min(static_cast<int32>(LowerLines.size()) - 1, Index + Query.Window);
        for (size_t K = 1; K < Query.Keywords.size(); ++K)
        {
            bool bFound = false;
            for (int32 J = First; J <= Last && !bFound; ++J)
            {
                bFound = LowerLines[J].find(Query.Keywords[K]) != FString::npos;
            }
            if (!bFound)
            {
                return false;
            }
        }
        return true;
    }

    // The kind of a symbol match on the line; empty when the line does not count.
    FString SymbolKind(const FString& Trimmed, const FKIVCodeExampleQuery& Query, bool bHeader)
    {
        const int32 At = KIVEditor::FindWholeWord(Trimmed, Query.Member, 0);
        if (At < 0)
        {
            return FString();
        }
        if (KIVEditor::IsDeclarationLine(Trimmed, At, Query.Member, bHeader))
        {
            return Query.bIncludeDeclarations ? "declaration" : "";
        }
        const size_t After = At + Query.Member.size();
        return After < Trimmed.size() && Trimmed[After] == '(' ? "call" : "reference";
    }

    TSharedPtr<FJsonObject> ResultObject(const FKIVCodeExampleFile& File, const FKIVCodeExampleMatch& Match)
    {
        auto Result = MakeShared<FJsonObject>();
        Result->SetStringField("file", File.File);
        Result->SetStringField("path", File.Path);
        Result->SetNumberField("line", Match.Line);
        Result->SetStringField("origin", File.Origin);
        Result->SetStringField("kind", Match.Kind);
        Result->SetStringField("snippet", Match.Snippet);
        return Result;
    }

    FString NextHint(bool bFilesLeft, bool bTimedOut, bool bAnyResult)
    {
        if (bFilesLeft)
        {
            return bTimedOut ? "Time limit reached: call again with cursor=nextCursor to go on (or narrow with scope/path)."
                             : "More results: call again with cursor=nextCursor.";
        }
        return bAnyResult ? "Every file of this scope was searched."
                          : "No use found in this scope: check the spelling (case-sensitive), try keywords, or widen scope/path.";
    }
}

namespace KIVEditor
{
    bool IsCodeExamplesToolName(const FString& Name)
    {
        return IsToolNameIn(Name, {"kiv_code_examples"});
    }

    void AppendCodeExamplesTools(FJsonArray& Tools)
    {
        KIVToolCatalogue::AppendFamily(Tools, "code_examples");
    }

    int32 FindWholeWord(const FString& Line, const FString& Name, int32 Start)
    {
        if (Name.empty())
        {
            return -1;
        }
        for (size_t At = Line.find(Name, std::max(0, Start)); At != FString::npos; At = Line.find(Name, At + 1))
        {
            const size_t After = At + Name.size();
            if ((At == 0 || !IsWordChar(Line[At - 1])) && (After >= Line.size() || !IsWordChar(Line[After])))
            {
                return static_cast<int32>(At);
            }
        }
        return -1;
    }

    bool IsDeclarationLine(const FString& TrimmedLine, int32 NamePosition, const FString& Name, bool bHeader)
    {
        if (StartsWithAny(TrimmedLine, DeclarationOpeners))
        {
            return true;
        }
        const FString Prefix = Str::TrimEnd(TrimmedLine.substr(0, NamePosition));
        if (Str::StartsWith(Prefix, "return") ||
            std::any_of(std::begin(CallPrefixMarks), std::end(CallPrefixMarks),
                        [&Prefix](const char* Mark) { return Prefix.find(Mark) != FString::npos; }))
        {
            return false;
        }
        const size_t After = NamePosition + Name.size();
        if (After >= TrimmedLine.size() || TrimmedLine[After] != '(')
        {
            return false;
        }
        if (Prefix.empty())
        {
            return bHeader;
        }
        if (Prefix.ends_with("::"))
        {
            return Prefix.substr(0, Prefix.size() - 2).find_first_of(" *&") != FString::npos;
        }
        return true;
    }

    TArray<FKIVCodeExampleMatch> FindCodeExamplesInFile(const FKIVCodeExampleFile& File, const FKIVCodeExampleQuery& Query)
    {
        TArray<FKIVCodeExampleMatch> Matches;
        FString Text;
        if (!FFileHelper::LoadFileToString(Text, File.Path))
        {
            return Matches;
        }
        const bool bSymbol = !Query.Member.empty();
        if (bSymbol ? (Text.find(Query.Member) == FString::npos ||
                       (!Query.ClassPart.empty() && Text.find(Query.ClassPart) == FString::npos))
                    : !Str::Contains(Text, Query.Keywords.front()))
        {
            return Matches;
        }
        const TArray<FString> Lines = Str::ParseIntoArray(Text, "\n", false);
        TArray<FString> LowerLines;
        if (!bSymbol)
        {
            for (const FString& Line : Lines)
            {
                LowerLines.push_back(Str::ToLower(Line));
            }
        }
        const bool bHeader = std::any_of(std::begin(HeaderExtensions), std::end(HeaderExtensions),
                                         [&File](const char* Extension) { return Str::EndsWith(File.Path, Extension); });
        for (int32 Index = 0; Index < static_cast<int32>(Lines.size()) && static_cast<int32>(Matches.size()) < Query.MaxPerFile; ++Index)
        {
            const FString Trimmed = Str::TrimStart(Lines[Index]);
            if (StartsWithAny(Trimmed, CommentOpeners))
            {
                continue;
            }
            FString Kind;
            if (bSymbol)
            {
                Kind = SymbolKind(Trimmed, Query, bHeader);
            }
            else if (LowerLines[Index].find(Query.Keywords.front()) != FString::npos && KeywordsAround(LowerLines, Index, Query))
            {
                Kind = "keywords";
            }
            if (!Kind.empty())
            {
                Matches.push_back({Index + 1, Kind, FormatSnippet(Lines, Index, Query.Context)});
            }
        }
        return Matches;
    }

    FKIVToolResult ExecuteCodeExamplesTool(const FString& Name, const TSharedPtr<FJsonObject>& Arguments)
    {
        if (!IsCodeExamplesToolName(Name))
        {
            return BuildToolErrorResult(UnknownTool);
        }
        FCodeRequest Request;
        const FString Refusal = ReadRequest(Arguments, Request);
        if (!Refusal.empty())
        {
            return BuildToolErrorResult(Refusal);
        }
        const double Start = FPlatformTime::Seconds();
        const TArray<FKIVCodeExampleFile> Files = CollectCodeExampleFiles(Request.Scope, Request.Path);
        const int32 Total = static_cast<int32>(Files.size());
        int32 Cursor = Request.Cursor;
        int32 Scanned = 0;
        bool bTimedOut = false;
        bool bPageFull = false;
        FJsonArray Results;
        while (Cursor < Total && static_cast<int32>(Results.size()) < Request.Limit && !bPageFull)
        {
            if (FPlatformTime::Seconds() - Start > Request.TimeLimit)
            {
                bTimedOut = true;
                break;
            }
            const int32 Count = std::min(BatchSize, Total - Cursor);
            TArray<TArray<FKIVCodeExampleMatch>> Slots(Count);
            ParallelFor(Count, [&](int32 I) { Slots[I] = FindCodeExamplesInFile(Files[Cursor + I], Request.Query); });
            int32 Consumed = 0;
            for (; Consumed < Count && static_cast<int32>(Results.size()) < Request.Limit; ++Consumed)
            {
                const TArray<FKIVCodeExampleMatch>& Slot = Slots[Consumed];
                if (!Results.empty() && static_cast<int32>(Slot.size() + Results.size()) > Request.Limit)
                {
                    bPageFull = true;
                    break;
                }
                for (const FKIVCodeExampleMatch& Match : Slot)
                {
                    Results.push_back(MakeShared<FJsonValueObject>(ResultObject(Files[Cursor + Consumed], Match)));
                }
            }
            Cursor += Consumed;
            Scanned += Consumed;
        }

        auto Answer = MakeShared<FJsonObject>();
        if (!Request.Symbol.empty())
        {
            Answer->SetStringField("symbol", Request.Symbol);
        }
        if (!Request.Query.Keywords.empty())
        {
            Answer->SetStringField("keywords", Str::Join(Request.Query.Keywords, " "));
        }
        Answer->SetStringField("scope", Request.Scope);
        Answer->SetArrayField("results", Results);
        Answer->SetNumberField("filesScanned", Scanned);
        Answer->SetNumberField("filesTotal", Total);
        Answer->SetNumberField("seconds", std::floor((FPlatformTime::Seconds() - Start) * 10.0 + 0.5) / 10.0);
        if (Cursor < Total)
        {
            Answer->SetNumberField("nextCursor", Cursor);
        }
        Answer->SetBoolField("timedOut", bTimedOut);
        Answer->SetStringField("next", NextHint(Cursor < Total, bTimedOut, !Results.empty()));
        return BuildJsonSuccessResult(Answer);
    }
}
