#pragma once
// kiv_code_examples: real uses of a C++ symbol, or lines where a few words occur together, in the
// project's sources first and then the installed engine's, one page at a time with a cursor and a time
// limit. Reads files only; safe on any thread.
#include "Bridge/KIVToolResult.h"
#include "Core/CoreTypes.h"

struct FKIVCodeExampleFile;

struct FKIVCodeExampleMatch
{
    int32 Line = 0;
    // "call", "reference" or "declaration"; "keywords" in keyword mode.
    FString Kind;
    FString Snippet;
};

struct FKIVCodeExampleQuery
{
    // Symbol mode when Member is set; the class part only narrows the files.
    FString Member;
    FString ClassPart;
    TArray<FString> Keywords;
    int32 Context = 2;
    int32 MaxPerFile = 2;
    bool bIncludeDeclarations = false;
    int32 Window = 2;
};

namespace KIVEditor
{
    bool IsCodeExamplesToolName(const FString& Name);
    FKIVToolResult ExecuteCodeExamplesTool(const FString& Name, const TSharedPtr<FJsonObject>& Arguments);
    void AppendCodeExamplesTools(FJsonArray& Tools);

    TArray<FKIVCodeExampleMatch> FindCodeExamplesInFile(const FKIVCodeExampleFile& File, const FKIVCodeExampleQuery& Query);
    // The first whole-word occurrence of Name from Start; -1 when none.
    int32 FindWholeWord(const FString& Line, const FString& Name, int32 Start);
    bool IsDeclarationLine(const FString& TrimmedLine, int32 NamePosition, const FString& Name, bool bHeader);
}
