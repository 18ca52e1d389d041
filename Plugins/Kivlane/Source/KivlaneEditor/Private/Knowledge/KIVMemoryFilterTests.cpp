// The memory library's asset filter checked inside the editor: its own self-test, run in the editor's
// Python, must read thousands of engine package headers as the Asset Registry does and keep the
// expected class rules; the filter reads headers itself, so this catches it drifting from the engine.
#include "Bridge/KIVPaths.h"
#include "Bridge/KIVToolResult.h"
#include "Core/Automation/AutomationTest.h"
#include "Core/Files/Paths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"
#include "Knowledge/KIVSkillStore.h"
#include "Python/IPythonScriptPlugin.h"

#include <algorithm>

// EditorContext runs it inside the editor, where both Unreal Python and the engine content are
// available.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FKIVMemoryFilterTest, "Kivlane.Memory.Filter",
                                 EAutomationTestFlags::EditorContext | EAutomationTestFlags::EngineFilter)

namespace
{
    const char* const Marker = "KIV_FILTER_TEST:";
    // Both modules are reloaded before the run, so edits to the filter or its self-test take
    // effect in a running editor. The answer comes back as one printed line after the marker.
    const char* const SelfTestCommand =
        "import importlib, kiv_memory_filter, kiv_memory_filter_selftest as _kivt; importlib.reload(kiv_memory_filter); "
        "importlib.reload(_kivt); print('KIV_FILTER_TEST:' + _kivt.run())";
    // Caps the pretty-printed answer added as test info at 3,000 characters.
    const int32 InfoLimit = 3000;

    // Classes whose rule reduces them to a category.
    const struct
    {
        const char* Check;
        const char* ClassName;
        const char* Category;
    } CategoryRules[] = {
        {"Texture2D is a texture", "Texture2D", "texture"},
        {"StaticMesh is excluded", "StaticMesh", "static_mesh"},
        {"SkeletalMesh is excluded", "SkeletalMesh", "skeletal_mesh"},
        {"Material Instances are excluded", "MaterialInstanceConstant", "material"},
    };
    // Each of these must appear in the rules object with a JSON null value, which IsKept reads as
    // kept.
    const char* const KeptClasses[] = {"AnimSequence", "SoundWave", "NiagaraSystem", "Blueprint", "MaterialParameterCollection",
                                       "DA_TextureSet_C"};

    // The last output entry carrying the marker decides, even when its text is not JSON.
    TSharedPtr<FJsonObject> LastAnswer(const FPythonCommandEx& Command)
    {
        TSharedPtr<FJsonObject> Answer;
        for (const FPythonLogOutputEntry& Entry : Command.LogOutput)
        {
            // Unlike the library tools' reader, the marker is matched ignoring case.
            const int32 At = Str::Find(Entry.Output, Marker, ESearchCase::IgnoreCase);
            if (At != INDEX_NONE)
            {
                Answer = KIVEditor::ParseJsonObject(Str::Mid(Entry.Output, At + Str::Len(Marker)));
            }
        }
        return Answer;
    }

    TSharedPtr<FJsonObject> ObjectMember(const TSharedPtr<FJsonObject>& Object, const char* Name)
    {
        const TSharedPtr<FJsonValue> Value = Object->TryGetField(Name);
        return Value ? Value->AsObject() : nullptr;
    }

    // A missing or non-text rule reads as the empty text.
    FString RuleText(const TSharedPtr<FJsonObject>& Rules, const char* ClassName)
    {
        FString Text;
        return Rules && Rules->TryGetStringField(ClassName, Text) ? Text : FString();
    }

    bool IsKept(const TSharedPtr<FJsonObject>& Rules, const char* ClassName)
    {
        // Kept means present and explicitly null. A missing class, or one with any rule text, is
        // not kept, so a class the self-test never reports fails its check.
        const TSharedPtr<FJsonValue> Value = Rules ? Rules->TryGetField(ClassName) : nullptr;
        return Value && Value->IsNull();
    }

    TArray<FString> TagNames(const TSharedPtr<FJsonObject>& Tags, const char* ClassName)
    {
        TArray<FString> Names;
        const FJsonArray* Found = nullptr;
        if (Tags && Tags->TryGetArrayField(ClassName, Found))
        {
            for (const TSharedPtr<FJsonValue>& Name : *Found)
            {
                // Every element's text is collected so HasName can search it.
                Names.push_back(Name->AsString());
            }
        }
        return Names;
    }

    bool HasName(const TArray<FString>& Names, const char* Wanted)
    {
        // Tag names are compared ignoring case.
        return std::any_of(Names.begin(), Names.end(), [Wanted](const FString& Name) { return Str::EqualsIgnoreCase(Name, Wanted); });
    }
}

bool FKIVMemoryFilterTest::RunTest(const FString&)
{
    // The comparison is over the engine's own packages; a program without an engine folder has none.
    if (FPaths::EngineDir().empty() || !FPaths::DirectoryExists(FPaths::EngineContentDir()))
    {
        // Marked skipped and returned true, so a program without engine content does not count as
        // a failure.
        MarkSkipped("Skipped: the memory filter self-test compares the engine's content, and this program has no engine folder.");
        return true;
    }
    IPythonScriptPlugin* Python = IPythonScriptPlugin::Get();
    // Missing Python fails the test outright, unlike the missing engine folder.
    if (!TestTrue("Unreal Python available", Python && Python->IsPythonAvailable()))
    {
        return false;
    }
    FPythonCommandEx Command;
    Command.Flags = EPythonCommandFlags::Unattended;
    Command.ExecutionMode = EPythonCommandExecutionMode::ExecuteFile;
    Command.Command = SelfTestCommand;
    // The return value is not used. Success is judged only by whether a marked JSON answer
    // appeared, and CommandResult goes into the failure message to explain a missing one.
    Python->ExecPythonCommandEx(Command);
    const TSharedPtr<FJsonObject> Answer = LastAnswer(Command);
    if (!TestTrue("self-test answered: " + Command.CommandResult, Answer != nullptr))
    {
        return false;
    }
    // Added before any assertion, so the answer is on record whichever check below fails.
    AddInfo(Str::Left(KIVEditor::JsonToPrettyString(Answer), InfoLimit));

    // Without a rules object every RuleText is empty and every IsKept false, so each rule check
    // fails on its own.
    const TSharedPtr<FJsonObject> Rules = ObjectMember(Answer, "rules");
    for (const auto& Rule : CategoryRules)
    {
        TestEqual(Rule.Check, RuleText(Rules, Rule.ClassName), FString(Rule.Category));
    }
    for (const char* ClassName : KeptClasses)
    {
        TestTrue(Str::Printf("%s is kept", ClassName), IsKept(Rules, ClassName));
    }

    const double Compared = Answer->GetNumberField("compared");
    const double Unread = Answer->GetNumberField("unreadHeaders");
    const double Agree = Answer->GetNumberField("classAgrees");
    const FJsonArray* Disagree = nullptr;
    // Example thresholds: with 5,000 packages compared, at most 50 may have unread headers and at
    // least 4,900 must agree on class.
    TestTrue("thousands of engine packages compared", Compared > 1000);
    // The disagreement list must exist and be empty; a missing list fails as well.
    TestTrue("no exclusion decision differs from the Asset Registry",
             Answer->TryGetArrayField("decisionsDisagree", Disagree) && Disagree->empty());
    TestTrue(Str::Printf("headers read (%.0f unread of %.0f)", Unread, Compared), Unread <= Compared * 0.01);
    TestTrue(Str::Printf("classes agree (%.0f of %.0f)", Agree, Compared), Agree >= Compared * 0.98);

    // With no skill installed, the test passes on the rule and agreement checks alone.
    if (KIVEditor::ListSkillNames().empty())
    {
        AddInfo("No skill is installed, so the Asset Registry tags of engine animations and sounds were not examined.");
        return true;
    }
    const TSharedPtr<FJsonObject> Tags = ObjectMember(Answer, "tags");
    const TArray<FString> AnimationTags = TagNames(Tags, "AnimSequence");
    // The facts check is guarded, so an empty animation tag list gives one failure, not two.
    if (TestTrue("an engine animation has Asset Registry tags", !AnimationTags.empty()))
    {
        TestTrue("animation facts include the skeleton and frame count",
                 HasName(AnimationTags, "Skeleton") && HasName(AnimationTags, "Number of Frames"));
    }
    TestTrue("an engine sound has Asset Registry tags", !TagNames(Tags, "SoundWave").empty());
    return true;
}
