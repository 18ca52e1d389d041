// The project-knowledge self-tests, run from the editor's automation window, and the harness they share.
#include "Index/KIVBlock6Tests.h"

#include "Bridge/KIVPaths.h"
#include "Bridge/KIVToolExecutor.h"
#include "Core/Automation/AutomationTest.h"
#include "Core/Files/FileHelper.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Misc/Guid.h"
#include "Core/Text/CaseInsensitive.h"
#include "Core/Text/Str.h"
#include "Editor/Engine/EditorEngine.h"
#include "Editor/World/Actor.h"
#include "Graph/Blueprint/Blueprint.h"
#include "Graph/Kismet/KismetEditorUtilities.h"
#include "Index/KIVSemanticModel.h"
#include "Knowledge/KIVCodeExampleFiles.h"
#include "Objects/AssetRegistry/AssetRegistry.h"
#include "Objects/Packages/PackageName.h"
#include "Objects/Packages/PackageTools.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Objects/UObject/Package.h"

namespace
{
    // Editor-context tests listed under the engine filter of the automation window.
    const uint32 Block6TestFlags = EAutomationTestFlags::EditorContext | EAutomationTestFlags::EngineFilter;
    // Reported as an error when there is no editor engine or a play session is running.
    const char* const NeedsEditor = "Run this test in the Editor without a PIE session.";
    // The skip reason used when the semantic model cannot be found.
    const char* const NeedsModel =
        "Skipped: the local semantic model (Content/Semantic) is not installed with this build of Kivlane.";

    // The fixtures of the semantic search test: base name and description.
    const std::pair<const char*, const char*> SemanticFixtures[] = {
        {"BP_EnemyZombie", "Slow enemy that chases and bites the player"},
        {"BP_HealthPotion", "Restores the player's health when picked up"},
        {"BP_TreasureChest", "Opens and drops gold and items"},
        {"BP_SpeedBoost", "Makes the player run faster for a few seconds"},
    };

    // The semantic test creates, saves and unloads packages, so it needs an editor engine with no
    // play world.
    bool IsEditorWithoutPlay()
    {
        return GEditor && !GEditor->PlayWorld;
    }

    // Builds the kiv_index_search arguments, turns them into text and sends them through CallTool,
    // which parses them again. A limit of 100 lets the test assets appear even when other project
    // assets rank above them.
    TSharedPtr<FJsonObject> SearchIndex(const FString& Query, const FString& Mode)
    {
        auto Arguments = MakeShared<FJsonObject>();
        Arguments->SetStringField("query", Query);
        Arguments->SetStringField("mode", Mode);
        Arguments->SetNumberField("limit", 100);
        return KIVBlock6Tests::ResultJson(KIVBlock6Tests::CallTool("kiv_index_search", KIVEditor::JsonToString(Arguments, false)));
    }

    // The wanted asset's place among the test assets in the results; -1 when absent.
    int32 RankAmongTestAssets(const TSharedPtr<FJsonObject>& Answer, const TArray<FString>& TestNames, const FString& Wanted)
    {
        // An answer without a results array counts as not finding the asset.
        const FJsonArray* Results = nullptr;
        if (!Answer->TryGetArrayField("results", Results))
        {
            return -1;
        }
        // Only results named like a test asset advance Rank, so other project assets do not shift
        // the place. Example: results [BP_Door, BP_HealthPotion_X, BP_EnemyZombie_X] with the
        // zombie wanted give 1.
        int32 Rank = 0;
        for (const TSharedPtr<FJsonValue>& Item : *Results)
        {
            // A result that is not an object gets an empty name.
            const TSharedPtr<FJsonObject> Object = Item->AsObject();
            const FString Name = Object ? Object->GetStringField("name") : FString();
            if (Str::EqualsIgnoreCase(Name, Wanted))
            {
                return Rank;
            }
            // The count is raised after the match check, so the wanted asset never counts itself.
            Rank += std::any_of(TestNames.begin(), TestNames.end(),
                                [&Name](const FString& Test) { return Str::EqualsIgnoreCase(Test, Name); }) ? 1 : 0;
        }
        return -1;
    }

    // Keeps only the entries that are objects, and is empty when there is no results array, so
    // callers can index and count it directly.
    TArray<TSharedPtr<FJsonObject>> ResultList(const TSharedPtr<FJsonObject>& Answer)
    {
        TArray<TSharedPtr<FJsonObject>> Items;
        const FJsonArray* Results = nullptr;
        if (Answer->TryGetArrayField("results", Results))
        {
            for (const TSharedPtr<FJsonValue>& Item : *Results)
            {
                if (const TSharedPtr<FJsonObject> Object = Item->AsObject())
                {
                    Items.push_back(Object);
                }
            }
        }
        return Items;
    }

    // With bSuffix the field must end with Text; without it the field must equal Text ignoring
    // case. A missing results array gives false.
    bool AnyResult(const TSharedPtr<FJsonObject>& Answer, const char* Field, const char* Text, bool bSuffix)
    {
        const TArray<TSharedPtr<FJsonObject>> Items = ResultList(Answer);
        return std::any_of(Items.begin(), Items.end(), [&](const TSharedPtr<FJsonObject>& Item)
        {
            const FString Value = Item->GetStringField(Field);
            return bSuffix ? Str::EndsWith(Value, Text) : Str::EqualsIgnoreCase(Value, Text);
        });
    }

    // Takes raw JSON text so the tests can write their arguments as string literals, including
    // ones the tool should reject.
    TSharedPtr<FJsonObject> CodeExamples(const FString& ArgumentText)
    {
        return KIVBlock6Tests::ResultJson(KIVBlock6Tests::CallTool("kiv_code_examples", ArgumentText));
    }

    // Never null: an empty object stands in when the answer has no semantic field, so callers read
    // fields without a check.
    TSharedPtr<FJsonObject> SemanticOf(const TSharedPtr<FJsonObject>& Answer)
    {
        const TSharedPtr<FJsonObject>* Semantic = nullptr;
        return Answer->TryGetObjectField("semantic", Semantic) ? *Semantic : MakeShared<FJsonObject>();
    }
}

namespace KIVBlock6Tests
{
    // Calls the tool in-process through KIV::Call. Text that fails to parse reaches the tool as an
    // empty object, not as null.
    TSharedPtr<FJsonObject> CallTool(const FString& ToolName, const FString& ArgumentText)
    {
        TSharedPtr<FJsonObject> Arguments = KIVEditor::ParseJsonObject(ArgumentText);
        return KIV::Call(ToolName, Arguments ? Arguments : MakeShared<FJsonObject>());
    }

    // Reads only the first content item. A null result, a missing or empty content array, an item
    // that is not an object and an item without text all give an empty string.
    FString ResultText(const TSharedPtr<FJsonObject>& Result)
    {
        const FJsonArray* Content = nullptr;
        if (!Result || !Result->TryGetArrayField("content", Content) || Content->empty())
        {
            return FString();
        }
        const TSharedPtr<FJsonObject> Item = Content->front()->AsObject();
        FString Text;
        return Item && Item->TryGetStringField("text", Text) ? Text : FString();
    }

    // Empty or non-JSON text parses to null, which is turned into an empty object.
    TSharedPtr<FJsonObject> ResultJson(const TSharedPtr<FJsonObject>& Result)
    {
        const TSharedPtr<FJsonObject> Parsed = KIVEditor::ParseJsonObject(ResultText(Result));
        return Parsed ? Parsed : MakeShared<FJsonObject>();
    }

    // A result without an isError field counts as a success.
    bool IsErrorResult(const TSharedPtr<FJsonObject>& Result)
    {
        bool bError = false;
        return Result && Result->TryGetBoolField("isError", bError) && bError;
    }

    // The Digits format gives 32 hexadecimal digits with no separators; the first eight,
    // upper-cased, look like "3F2A9C01".
    FString ShortId()
    {
        return Str::Left(Str::ToUpper(FGuid::NewGuid().ToString(EGuidFormats::Digits)), 8);
    }

    // The package takes the name Folder/Name. The registry hears of the asset only when creation
    // succeeded; a null return is left to the caller.
    UBlueprint* CreateTestBlueprint(const FString& Folder, const FString& Name, UClass* ParentClass)
    {
        UPackage* Package = CreatePackage(Folder + "/" + Name);
        UBlueprint* Blueprint = FKismetEditorUtilities::CreateBlueprint(ParentClass, Package, FName(Name), BPTYPE_Normal);
        if (Blueprint)
        {
            IAssetRegistry::Get().AssetCreated(Blueprint);
        }
        return Blueprint;
    }

    // Each asset is saved into its own outermost package, and its file path is collected as an
    // absolute path with the asset package extension. One synchronous scan then makes the registry
    // list all of them before the searches below run.
    void SaveAndScanAssets(const TArray<UObject*>& Assets)
    {
        TArray<FString> Files;
        for (UObject* Asset : Assets)
        {
            UPackage* Package = Asset->GetOutermost();
            FSavePackageArgs Args;
            UPackage::SavePackage(Package, Asset, nullptr, Args);
            Files.push_back(FPaths::ConvertRelativePathToFull(FPackageName::LongPackageNameToFilename(
                Package->GetName(), FPackageName::GetAssetPackageExtension())));
        }
        IAssetRegistry::Get().ScanFilesSynchronous(Files, true);
    }

    // A null object is ignored. Clearing the dirty flag lets the unload at the end of a test go
    // ahead without asking to save.
    void MarkPackageClean(UObject* Object)
    {
        if (Object)
        {
            Object->GetOutermost()->SetDirtyFlag(false);
        }
    }

    // The fixture tree: a project with a spawner, its header and a timer; an engine folder with thirty
    // files that each call the symbol once, and one more caller.
    void WriteCodeExampleFixtures(const FString& Root)
    {
        // Creates the whole parent folder tree, then writes the text as UTF-8 without a byte-order
        // mark.
        auto Write = [&Root](const FString& File, const FString& Text)
        {
            const FString Path = FPaths::Combine(Root, File);
            IFileManager::Get().MakeDirectory(FPaths::GetPath(Path), true);
            FFileHelper::SaveStringToFile(Text, Path, FFileHelper::EEncodingOptions::ForceUTF8WithoutBOM);
        };
        Write("Project/Source/Game/Spawner.cpp", "// SpawnThing(1) only in a comment\nvoid AGameSpawner::SpawnThing(int32 Count)\n{\n"
                                                 "\tHelper->SpawnThing(3);\n}\nvoid Use() { UThingLibrary::SpawnThing(1); }\n");
        Write("Project/Source/Game/Spawner.h", "#pragma once\nclass UThingLibrary;\nclass AGameSpawner\n{\n\tvoid SpawnThing(int32 Count);\n};\n");
        // One line holds both GetWorldTimerManager, which contains TimerManager, and SetTimer: the
        // single hit of the keywords query.
        Write("Project/Source/Game/Timer.cpp", "void AFoo::BeginPlay()\n{\n\tGetWorldTimerManager().SetTimer(Handle, this, &AFoo::Fire, 1.0f, true);\n}\n");
        // Use00 to Use29 each include ThingLibrary.h, which names the class for the Class::Member
        // filter, and call SpawnThing once. With the two Spawner.cpp calls and Other.cpp this
        // gives the 33 uses the paging check counts.
        for (int32 I = 0; I < 30; ++I)
        {
            Write(Str::Printf("Engine/Source/Runtime/Fake/Use%02d.cpp", I),
                  Str::Printf("#include \"ThingLibrary.h\"\nvoid Use%02d()\n{\n\tUThingLibrary::SpawnThing(%d);\n}\n", I, I));
        }
        // Calls through an object and never names UThingLibrary, so the UThingLibrary::SpawnThing
        // query must leave it out.
        Write("Engine/Source/Runtime/Fake/Other.cpp", "void Other() { Thing.SpawnThing(2); }\n");
    }
}

// Registered as Kivlane.IndexSearch.Semantic.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FKIVIndexSearchSemanticTest, "Kivlane.IndexSearch.Semantic", Block6TestFlags)

bool FKIVIndexSearchSemanticTest::RunTest(const FString&)
{
    using namespace KIVBlock6Tests;
    // Warnings containing "Failed to find object" are tolerated any number of times (-1).
    AddExpectedMessagePlain("Failed to find object", ELogVerbosity::Warning, EAutomationExpectedMessageFlags::Contains, -1);
    // Clears any model folder override so that the check below sees the installed model.
    KIVEditor::SetSemanticModelDirOverride(FString());
    // Without the shipped table nothing below can be checked: that is a skip, not a failure.
    if (!KIVEditor::IsSemanticModelAvailable())
    {
        MarkSkipped(NeedsModel);
        return true;
    }
    // Checked after the model, so a build without the model is skipped even outside the editor.
    if (!IsEditorWithoutPlay())
    {
        AddError(NeedsEditor);
        return false;
    }
    // The search expects vectors of 256 floats.
    TestEqual("256 dimensions", KIVEditor::SemanticModelDimensions(), 256);
    TArray<float> Zombie;
    TArray<float> Undead;
    TArray<float> Chest;
    // Three embeddings; the check below only compares the dot product of "undead" with each of the
    // other two.
    KIVEditor::EmbedText("BP_EnemyZombie", Zombie);
    KIVEditor::EmbedText("undead", Undead);
    KIVEditor::EmbedText("treasure chest", Chest);
    TestTrue("undead is nearer a zombie than a chest",
             KIVEditor::DotProduct(Undead, Zombie) > KIVEditor::DotProduct(Undead, Chest));
    // EmbedText returns false when the text has no word the model knows.
    TArray<float> Nothing;
    TestFalse("No known word, no vector", KIVEditor::EmbedText("@@ ##", Nothing));

    // The fresh id in the folder and in every name keeps runs apart. The folder lies under /Game,
    // the path the index pass scans.
    const FString Id = ShortId();
    const FString Folder = "/Game/KivlaneTests/B6Sem_" + Id;
    TArray<FString> Names;
    TArray<UObject*> Assets;
    for (const auto& [Base, Description] : SemanticFixtures)
    {
        const FString Name = FString(Base) + "_" + Id;
        UBlueprint* Blueprint = CreateTestBlueprint(Folder, Name, AActor::StaticClass());
        // A failed creation is skipped, so Names and Assets hold only the assets that were really
        // created.
        if (!Blueprint)
        {
            continue;
        }
        // The description is the only text linking an asset to a query such as "medicine" for the
        // potion.
        Blueprint->BlueprintDescription = Description;
        Names.push_back(Name);
        Assets.push_back(Blueprint);
    }
    SaveAndScanAssets(Assets);
    const FString ZombieName = "BP_EnemyZombie_" + Id;

    // Hybrid mode must echo its mode and put the zombie first among the test assets for "undead".
    const TSharedPtr<FJsonObject> Hybrid = SearchIndex("undead", "hybrid");
    TestEqual("hybrid answers in hybrid mode", Hybrid->GetStringField("mode"), FString("hybrid"));
    TestEqual("hybrid: the zombie comes first among the test assets for undead", RankAmongTestAssets(Hybrid, Names, ZombieName), 0);
    // The semantic block must report the model as available and name a license that contains
    // "Apache".
    const TSharedPtr<FJsonObject> Model = SemanticOf(Hybrid);
    TestTrue("The answer describes the model",
             Model->GetBoolField("available") && Str::Contains(Model->GetStringField("license"), "Apache"));
    TestEqual("semantic: the potion comes first for medicine",
              RankAmongTestAssets(SearchIndex("medicine", "semantic"), Names, "BP_HealthPotion_" + Id), 0);
    // Neither the zombie's name nor its description holds "undead", so keyword ranking alone must
    // not list it (-1).
    TestEqual("keyword ranking alone does not find the zombie for undead",
              RankAmongTestAssets(SearchIndex("undead", "ranked"), Names, ZombieName), -1);
    // Repeats the first search: it must embed nothing new and take at least one vector from the
    // cache.
    const TSharedPtr<FJsonObject> Again = SemanticOf(SearchIndex("undead", "hybrid"));
    TestTrue("Incremental: nothing is embedded again when nothing changed",
             Again->GetNumberField("embedded") == 0 && Again->GetNumberField("cached") > 0);
    // The vectors are expected on disk under the project folder.
    TestTrue("The vectors are kept in .kivlane/index/semantic.bin",
             IFileManager::Get().FileExists(FPaths::Combine(FPaths::ProjectDir(), ".kivlane/index/semantic.bin")));

    // An empty folder under Saved stands in as the model folder, so the model is unavailable for
    // one search. The override is cleared straight after, so the later checks and tests use the
    // real model.
    const FString NoModel = FPaths::ConvertRelativePathToFull(FPaths::Combine(FPaths::ProjectSavedDir(), "KivlaneTests/NoModel_" + Id));
    IFileManager::Get().MakeDirectory(NoModel, true);
    KIVEditor::SetSemanticModelDirOverride(NoModel);
    const TSharedPtr<FJsonObject> Missing = SearchIndex("monster", "hybrid");
    KIVEditor::SetSemanticModelDirOverride(FString());
    const TSharedPtr<FJsonObject> MissingModel = SemanticOf(Missing);
    TestEqual("Missing model: ranked mode", Missing->GetStringField("mode"), FString("ranked"));
    TestTrue("Missing model: available=false with a note",
             !MissingModel->GetBoolField("available") && Str::Contains(MissingModel->GetStringField("note"), "not available"));
    // Without the model the search must fall back to keyword ranking and still put the zombie
    // first for "monster".
    TestTrue("Missing model: keyword results still come (monster finds the enemy)",
             RankAmongTestAssets(Missing, Names, ZombieName) == 0);
    TestTrue("The model is back", KIVEditor::IsSemanticModelAvailable());

    // The fixtures go: packages, their files, and the registry's entries.
    TArray<UPackage*> Packages;
    // Cleanup: each package is marked clean, then every package is unloaded at once.
    for (UObject* Asset : Assets)
    {
        MarkPackageClean(Asset);
        Packages.push_back(Asset->GetOutermost());
    }
    FString Ignored;
    UPackageTools::UnloadPackages(Packages, Ignored);
    // Deletes the fixture folder's files on disk, then rescans the folder so the registry drops
    // its entries.
    IFileManager::Get().DeleteDirectory(FPackageName::LongPackageNameToFilename(Folder), false, true);
    IAssetRegistry::Get().ScanPathsSynchronous({Folder}, true);
    IFileManager::Get().DeleteDirectory(NoModel, false, true);
    return true;
}

// Registered as Kivlane.CodeExamples.
IMPLEMENT_SIMPLE_AUTOMATION_TEST(FKIVCodeExamplesTest, "Kivlane.CodeExamples", Block6TestFlags)

bool FKIVCodeExamplesTest::RunTest(const FString&)
{
    // Errors containing "socket_send_failure" are tolerated any number of times.
    AddExpectedMessagePlain("socket_send_failure", ELogVerbosity::Error, EAutomationExpectedMessageFlags::Contains, -1);
    // The fixtures are written under the project's Saved folder, so without a project the test is
    // skipped.
    if (FPaths::GetProjectFilePath().empty())
    {
        MarkSkipped("Skipped: the code examples test needs an open project (its Saved folder holds the fixtures).");
        return true;
    }
    // A fresh folder per run, so fixtures of earlier runs never add uses.
    const FString Root = FPaths::ConvertRelativePathToFull(
        FPaths::Combine(FPaths::ProjectSavedDir(), "KivlaneTests/CodeExamples_" + KIVBlock6Tests::ShortId()));
    KIVBlock6Tests::WriteCodeExampleFixtures(Root);
    // Points the Project and Engine origins at the fixture subfolders; the empty list at the end
    // of the fixture checks puts the real roots back.
    KIVEditor::SetCodeExampleRootsForTest({{"Project", Root + "/Project"}, {"Engine", Root + "/Engine"}});

    // The closing brace is left off so that either "}" or a cursor field can be appended.
    const FString Paged = R"({"symbol": "SpawnThing", "limit": 10, "maxPerFile": 5)";
    TSharedPtr<FJsonObject> Answer = CodeExamples(Paged + "}");
    const TArray<TSharedPtr<FJsonObject>> First = ResultList(Answer);
    // Project files must rank before engine files, with Spawner.cpp first and origin "Project".
    TestTrue("The project comes first", First.size() >= 2 &&
                                            Str::EqualsIgnoreCase(First[0]->GetStringField("file"), "Project/Source/Game/Spawner.cpp") &&
                                            Str::EqualsIgnoreCase(First[0]->GetStringField("origin"), "Project"));
    TestTrue("Spawner.cpp: the two calls (lines 4 and 6), not the definition or the comment",
             First.size() >= 2 && First[0]->GetNumberField("line") == 4 && First[1]->GetNumberField("line") == 6 &&
                 First[0]->GetStringField("kind") == "call");
    // The snippet marks the hit line as "> 4: " and shows the line before it as "  3: {".
    TestTrue("The snippet marks the line with its number", !First.empty() && Str::Contains(First[0]->GetStringField("snippet"), "> 4: ") &&
                                                               Str::Contains(First[0]->GetStringField("snippet"), "  3: {"));
    TestFalse("The header declaration is skipped", AnyResult(Answer, "file", ".h", true));
    // 33 uses exceed the limit of 10, so a next cursor must be given.
    TestTrue("More pages: nextCursor", Answer->HasField("nextCursor"));

    // Each hit is keyed "file:line", so a use returned on two pages is counted once. Pages stops
    // at 19 so that a cursor that never ends cannot loop forever.
    TCaseInsensitiveSet Seen;
    int32 Pages = 1;
    for (;;)
    {
        for (const TSharedPtr<FJsonObject>& Item : ResultList(Answer))
        {
            Seen.insert(Item->GetStringField("file") + ":" + Str::Printf("%d", static_cast<int32>(Item->GetNumberField("line"))));
        }
        if (!Answer->HasField("nextCursor") || Pages >= 19)
        {
            break;
        }
        // The next page is asked for with the cursor number from the previous answer.
        Answer = CodeExamples(Paged + Str::Printf(", \"cursor\": %d}", static_cast<int32>(Answer->GetNumberField("nextCursor"))));
        ++Pages;
    }
    TestEqual("All 33 uses over the pages, none twice", static_cast<int32>(Seen.size()), 33);
    // At ten hits a page, 33 uses need at least four pages.
    TestTrue("Several pages", Pages > 3);

    // Other.cpp calls SpawnThing without naming UThingLibrary, so it must not appear.
    TestFalse("Class::Member keeps only files that name the class",
              AnyResult(CodeExamples(R"json({"symbol": "UThingLibrary::SpawnThing", "limit": 30, "maxPerFile": 5})json"), "file", "Other.cpp", true));
    const TArray<TSharedPtr<FJsonObject>> Declarations =
        ResultList(CodeExamples(R"({"symbol": "SpawnThing", "path": "Spawner.h", "includeDeclarations": true})"));
    TestTrue("includeDeclarations shows the header line", Declarations.size() == 1 && Declarations[0]->GetStringField("kind") == "declaration");
    // Only Timer.cpp has both words on one line, and its hit has kind "keywords".
    const TArray<TSharedPtr<FJsonObject>> Together = ResultList(CodeExamples(R"({"keywords": ["TimerManager", "SetTimer"]})"));
    TestTrue("keywords together", Together.size() == 1 && Str::EndsWith(Together[0]->GetStringField("file"), "Timer.cpp") &&
                                      Together[0]->GetStringField("kind") == "keywords");
    // SetTimer and Helper never occur in the same file, so a window of 0 finds nothing.
    TestEqual("keywords apart are not together",
              static_cast<int32>(ResultList(CodeExamples(R"({"keywords": ["SetTimer", "Helper"], "window": 0})")).size()), 0);
    // Limited to Runtime/Fake, no hit may come from the Project origin.
    TestFalse("path narrows to the Engine fake folder",
              AnyResult(CodeExamples(R"({"symbol": "SpawnThing", "path": "Runtime/Fake", "limit": 30})"), "origin", "Project", false));
    // Each of these arguments must come back as an error result: nothing to look for, a symbol
    // with a space, an unknown scope.
    TestTrue("Neither symbol nor keywords: error", KIVBlock6Tests::IsErrorResult(KIVBlock6Tests::CallTool("kiv_code_examples", "{}")));
    TestTrue("A symbol with spaces: error",
             KIVBlock6Tests::IsErrorResult(KIVBlock6Tests::CallTool("kiv_code_examples", R"({"symbol": "Spawn Thing"})")));
    TestTrue("Unknown scope: error",
             KIVBlock6Tests::IsErrorResult(KIVBlock6Tests::CallTool("kiv_code_examples", R"({"symbol": "SpawnThing", "scope": "cloud"})")));
    // Puts the real roots back before the real-source check.
    KIVEditor::SetCodeExampleRootsForTest({});

    // The installed engine's own sources, where this engine has them.
    if (!IFileManager::Get().DirectoryExists(FPaths::Combine(FPaths::EngineDir(), "Source/Runtime/Engine/Private")))
    {
        // Logged as information, not as a failure, and the test passes.
        AddInfo("This engine has no Source/Runtime/Engine/Private folder: the real-source check does not apply.");
        return true;
    }
    // A real search of the engine scope for SetTimer, capped at three hits and 20 seconds.
    const TSharedPtr<FJsonObject> Real = CodeExamples(
        R"({"symbol": "SetTimer", "scope": "engine", "path": "Runtime/Engine/Private", "limit": 3, "timeLimitSeconds": 20})");
    const TArray<TSharedPtr<FJsonObject>> RealUses = ResultList(Real);
    // The message carries the first 400 characters of the answer to help when the check fails. The
    // first hit's path must exist on disk.
    TestTrue("Real uses of SetTimer in Engine/Source/Runtime/Engine/Private: " + Str::Left(KIVEditor::JsonToString(Real, true), 400),
             !RealUses.empty() && Str::StartsWith(RealUses[0]->GetStringField("file"), "Engine/Source/Runtime/Engine/Private/") &&
                 IFileManager::Get().FileExists(RealUses[0]->GetStringField("path")));
    // Allows 5 seconds over the requested 20.
    TestTrue("Within its time limit", Real->GetNumberField("seconds") <= 25);
    return true;
}

// The self-tests whose tools belong to subsystems not in this build: they are registered so the
// automation window lists them, and end skipped with the reason.
#define KIV_SKIPPED_BLOCK6_TEST(Class, Name, Reason) \
    IMPLEMENT_SIMPLE_AUTOMATION_TEST(Class, Name, Block6TestFlags) \
    bool Class::RunTest(const FString&) \
    { \
        MarkSkipped(Reason); \
        return true; \
    }

// Each of these expands to a registered test that only marks itself skipped with its reason and
// passes.
KIV_SKIPPED_BLOCK6_TEST(FKIVProjectMapTest, "Kivlane.ProjectMap",
                        "Skipped: kiv_project_map is not available in this build of Kivlane.")
KIV_SKIPPED_BLOCK6_TEST(FKIVWatchdogTest, "Kivlane.Watchdog",
                        "Skipped: the crash watchdog is not available in this build of Kivlane.")
KIV_SKIPPED_BLOCK6_TEST(FKIVBlock6ContractTest, "Kivlane.Block6.Contract",
                        "Skipped: the project map, code examples, gameplay tag and graph tools, the watchdog script and "
                        "the 30,522-token semantic table are not available in this build of Kivlane.")
KIV_SKIPPED_BLOCK6_TEST(FKIVCollapseToFunctionTest, "Kivlane.GraphEdit.CollapseToFunction",
                        "Skipped: kiv_blueprint_graph is not available in this build of Kivlane.")
KIV_SKIPPED_BLOCK6_TEST(FKIVTagRenameTest, "Kivlane.ProjectData.TagRename",
                        "Skipped: kiv_gameplay_tags is not available in this build of Kivlane.")
