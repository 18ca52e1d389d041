/*
 * Runs the kiv_library_* tools by handing each call to the kiv_project_library Python package and
 * turning its marked JSON line back into a tool result. ExecuteLibraryTool is the single entry
 * point. It answers kiv_library_import's "sync" operation itself by starting a memory-pack check.
 * It refuses "install" unless a grant scope for an install is active. Everything else is encoded
 * as Base64 JSON, run in the editor's Python, and read back from the captured log after the result
 * marker. CallLibraryTool unwraps that result into a JSON object plus error text, and
 * InstallMemoryPack is the path that opens the grant scope so its install request reaches Python.
 */
#include "Knowledge/KIVLibraryTools.h"

#include "Bridge/KIVPaths.h"
#include "Bridge/KIVToolArgs.h"
#include "Bridge/KIVToolCatalogue.h"
#include "Core/Crypto/Base64.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"
#include "KIVSessionHealth.h"
#include "Knowledge/KIVMemoryPacks.h"
#include "Knowledge/KivlaneLibrary.h"
#include "Python/PythonScriptTypes.h"

namespace
{
    constexpr std::string_view LibraryFamily = "library";
    // Must match the prefix printed by the Python line in RunLibraryPackage. FindMarkedAnswer
    // searches the log for this exact text, so changing one without the other turns every call
    // into NoStructuredResult.
    constexpr std::string_view ResultMarker = "KIV_LIBRARY_RESULT:";

    const char* const InstallIsInternal =
        "install is internal: Kivlane installs memory packs itself after verifying them (use operation=sync).";
    const char* const NoStructuredResult = "Library returned no structured result";
    const char* const PythonFailed = "Library Python failed; inspect the Editor log";

    // Only kiv_library_import's "operation" is read. For any other tool, or with null Args, the
    // result is empty, so neither the sync branch nor the install branch in ExecuteLibraryTool can
    // match.
    FString ImportOperation(const FString& ToolName, const TSharedPtr<FJsonObject>& Args)
    {
        return Args && KIVEditor::IsToolNameIn(ToolName, {"kiv_library_import"})
                   ? KIVEditor::GetStringArg(Args, "operation", FString())
                   : FString();
    }

    // Answers sync at once without Python. CheckMemoryPacks(false) starts an asynchronous pack
    // check, or reports the one already running, and returns its status text. "poll" names the
    // tool the caller can use to follow it.
    FKIVToolResult SyncAnswer()
    {
        TSharedPtr<FJsonObject> Answer = MakeShared<FJsonObject>();
        Answer->SetBoolField("ok", true);
        Answer->SetStringField("memoryPacks", KIVEditor::CheckMemoryPacks(false));
        Answer->SetStringField("poll", "kiv_library_projects");
        return KIVEditor::BuildToolResult(KIVEditor::JsonToString(Answer, false), false);
    }

    // The whole request is Base64 so the JSON, whatever quotes or backslashes it holds, can be
    // spliced into a single-quoted Python string literal without escaping. Null Args become an
    // explicit JSON null rather than a missing key.
    FString EncodeRequest(const FString& ToolName, const TSharedPtr<FJsonObject>& Args)
    {
        TSharedPtr<FJsonObject> Request = MakeShared<FJsonObject>();
        Request->SetStringField("tool", ToolName);
        if (Args)
        {
            Request->SetObjectField("args", Args);
        }
        else
        {
            Request->SetField("args", MakeShared<FJsonValueNull>());
        }
        const FString Text = KIVEditor::JsonToString(Request, true);
        return FBase64::Encode(FByteView(Text.data(), Text.size()));
    }

    // The text after the first marker in the captured output, in emission order.
    TOptional<FString> FindMarkedAnswer(const FPythonCommandEx& Command)
    {
        // The first entry holding the marker wins. Text before the marker on that line is dropped,
        // and trailing whitespace such as the newline print adds is trimmed.
        for (const FPythonLogOutputEntry& Entry : Command.LogOutput)
        {
            const int32 At = Str::Find(Entry.Output, ResultMarker);
            if (At != INDEX_NONE)
            {
                return Str::TrimEnd(Str::Mid(Entry.Output, At + static_cast<int32>(ResultMarker.size())));
            }
        }
        return {};
    }

    // The result is flagged as an error unless the text parses as an object whose boolean "ok" is
    // true. A missing or non-boolean ok counts as failure, and the raw text is returned either
    // way.
    FKIVToolResult AnswerOf(const FString& Text)
    {
        const TSharedPtr<FJsonObject> Answer = KIVEditor::ParseJsonObject(Text);
        bool bOk = false;
        return KIVEditor::BuildToolResult(Text, !(Answer && Answer->TryGetBoolField("ok", bOk) && bOk));
    }

    FKIVToolResult RunLibraryPackage(const FString& ToolName, const TSharedPtr<FJsonObject>& Args)
    {
        FPythonCommandEx Command;
        Command.Flags = EPythonCommandFlags::Unattended;
        Command.ExecutionMode = EPythonCommandExecutionMode::ExecuteFile;
        Command.FileExecutionScope = EPythonFileExecutionScope::Private;
        Command.Command = "import kiv_project_library as _kivml; print('KIV_LIBRARY_RESULT:'+_kivml.dispatch_b64('" +
                          EncodeRequest(ToolName, Args) + "'))";
        bool bNativeFault = false;
        FString Message;
        // The native fault is checked before any output is looked at: after one, the session must
        // restart, so even a marked answer is ignored.
        const bool bSucceeded = KIVSessionHealth::ExecutePython(Command, bNativeFault, Message);
        if (bNativeFault)
        {
            return KIVEditor::BuildToolErrorResult(KIVSessionHealth::RestartMessage());
        }
        if (const TOptional<FString> Answer = FindMarkedAnswer(Command))
        {
            return AnswerOf(*Answer);
        }
        // A marked answer wins even when execution reported failure. Without one, bSucceeded only
        // picks which message explains the absence.
        return KIVEditor::BuildToolErrorResult(bSucceeded ? NoStructuredResult : PythonFailed);
    }
}

namespace KIVEditor
{
    bool IsLibraryToolName(const FString& ToolName)
    {
        return IsToolNameIn(ToolName, {"kiv_library_projects", "kiv_library_import", "kiv_library_search",
                                       "kiv_library_read", "kiv_library_reuse", "kiv_library_skill"});
    }

    // A subset of IsLibraryToolName that leaves out import, reuse and skill.
    bool IsReadOnlyLibraryTool(const FString& ToolName)
    {
        return IsToolNameIn(ToolName, {"kiv_library_projects", "kiv_library_search", "kiv_library_read"});
    }

    void AppendLibraryToolDescriptors(FJsonArray& List)
    {
        KIVToolCatalogue::AppendFamily(List, LibraryFamily);
    }

    FKIVToolResult ExecuteLibraryTool(const FString& ToolName, const TSharedPtr<FJsonObject>& Args)
    {
        const FString Operation = ImportOperation(ToolName, Args);
        // The operation is compared ignoring case, so "SYNC" or "Install" take the same branches.
        if (Str::EqualsIgnoreCase(Operation, "sync"))
        {
            return SyncAnswer();
        }
        // An install request from a tool call is refused here, before Python is reached. It passes
        // only while a grant scope reports "install" as its operation, as InstallMemoryPack sets
        // up.
        if (Str::EqualsIgnoreCase(Operation, "install") && FKIVLibraryGrantScope::CurrentOperation() != "install")
        {
            return BuildToolErrorResult(InstallIsInternal);
        }
        return RunLibraryPackage(ToolName, Args);
    }

    TSharedPtr<FJsonObject> CallLibraryTool(const FString& ToolName, const TSharedPtr<FJsonObject>& Args,
                                            FString& OutError)
    {
        OutError.clear();
        const FKIVToolResult Result = ExecuteLibraryTool(ToolName, Args);
        const FJsonArray& Content = Result->GetArrayField("content");
        // The text comes from the first content item. An empty content array gives empty text,
        // which does not parse and so returns null.
        const FString Text = Content.empty() ? FString() : Content[0]->AsObject()->GetStringField("text");
        TSharedPtr<FJsonObject> Answer = ParseJsonObject(Text);
        if (!Answer)
        {
            OutError = Text;
            return nullptr;
        }
        bool bOk = false;
        if (!Answer->TryGetBoolField("ok", bOk) || !bOk)
        {
            Answer->TryGetStringField("error", OutError);
        }
        return Answer;
    }

    TSharedPtr<FJsonObject> InstallMemoryPack(const FString& File, const FString& Sha256, FString& OutError)
    {
        TSharedPtr<FJsonObject> Args = MakeShared<FJsonObject>();
        Args->SetStringField("operation", "install");
        Args->SetStringField("file", File);
        Args->SetStringField("sha256", Sha256);
        // The grant lives until this function returns. That covers the whole CallLibraryTool call,
        // which is what lets the install check in ExecuteLibraryTool pass.
        const FKIVLibraryGrantScope Grant(Args);
        return CallLibraryTool("kiv_library_import", Args, OutError);
    }
}
