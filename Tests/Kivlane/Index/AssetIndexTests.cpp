#include "IndexTestFixture.h"

#include "Core/Files/FileManager.h"
#include "Core/Text/Str.h"
#include "Graph/Blueprint/SimpleConstructionScript.h"
#include "Graph/EdGraph/EdGraph.h"
#include "Graph/K2/K2Node_CallFunction.h"
#include "Graph/K2/K2Node_Event.h"
#include "Graph/Kismet/BlueprintEditorUtils.h"
#include "Index/KIVIndexRefresh.h"
#include "Objects/AssetRegistry/AssetRegistry.h"
#include "Objects/Packages/PackageName.h"

using namespace KIVEditor;

namespace
{
    FAssetData Entry(const FString& Package, const FString& Name, TArray<std::pair<FName, FString>> Tags = {})
    {
        FAssetData Data;
        Data.PackageName = FName(Package);
        Data.PackagePath = FName(FPackageName::GetLongPackagePath(Package));
        Data.AssetName = FName(Name);
        Data.AssetClassPath = FTopLevelAssetPath(FString("/Script/Engine.Blueprint"));
        Data.TagsAndValues = std::move(Tags);
        return Data;
    }

    TArray<FString> Strings(const TSharedPtr<FJsonObject>& Record, const char* Field)
    {
        TArray<FString> Out;
        const FJsonArray* Values = nullptr;
        if (Record->TryGetArrayField(Field, Values))
        {
            for (const TSharedPtr<FJsonValue>& Value : *Values)
            {
                Out.push_back(Value->AsString());
            }
        }
        return Out;
    }

    template <class T>
    T* AddNode(UEdGraph* Graph)
    {
        FGraphNodeCreator<T> Creator(*Graph);
        T* Node = Creator.MakeNode(false);
        Creator.Finalize();
        return Node;
    }
}

class FKivAssetIndex : public FIndexTest
{
protected:
    bool Refresh(const FString& Folder, bool bLinks = false)
    {
        LoadAssetIndex();
        return RefreshAssetIndex(Folder, bLinks, Changed, GraphsIndexed, GraphsPending);
    }

    int32 Changed = 0;
    int32 GraphsIndexed = 0;
    int32 GraphsPending = 0;
};

TEST_F(FKivAssetIndex, RecordsKeepSelectedTagsOnly)
{
    LoadAssetIndex();
    const FString Long(400, 'd');
    FAssetData Data = Entry("/Game/Props/BP_Door", "BP_Door",
                            {{"ParentClass", "/Script/Engine.Actor"}, {"BlueprintDescription", Long},
                             {"BlueprintCategory", "None"}, {"BlueprintDisplayName", ""}, {"Skeleton", "SK_Man"},
                             {"BlueprintType", "BPTYPE_Normal"}});
    EXPECT_TRUE(UpdateAssetRecord(Data));
    EXPECT_FALSE(UpdateAssetRecord(Data)) << "already current";
    const TSharedPtr<FJsonObject> Door = Record("/game/props/bp_door.BP_DOOR");
    ASSERT_NE(Door, nullptr) << "keys ignore case";
    EXPECT_EQ(Door->GetStringField("name"), "BP_Door");
    EXPECT_EQ(Door->GetStringField("class"), "/Script/Engine.Blueprint");
    EXPECT_EQ(Door->GetStringField("parent"), "/Script/Engine.Actor");
    EXPECT_EQ(Door->GetStringField("modified"), "0001-01-01T00:00:00.000Z") << "no package file";
    EXPECT_EQ(Door->GetNumberField("v"), 2);
    const TSharedPtr<FJsonObject> Tags = Door->GetObjectField("tags");
    ASSERT_EQ(Tags->Values.size(), 2u);
    EXPECT_EQ(Tags->Values[0].Key, "BlueprintDescription");
    EXPECT_EQ(Tags->Values[0].Value->AsString(), Long.substr(0, 300));
    EXPECT_EQ(Tags->Values[1].Key, "Skeleton");

    // A record of another version is rewritten once, keeping its graph fields; vanished tags go.
    Door->SetNumberField("v", 1);
    Door->SetBoolField("graphsIndexed", true);
    Data.TagsAndValues = {};
    EXPECT_TRUE(UpdateAssetRecord(Data));
    EXPECT_FALSE(Door->HasField("tags"));
    EXPECT_TRUE(Door->GetBoolField("graphsIndexed"));
    EXPECT_EQ(Door->GetStringField("parent"), "");
}

TEST_F(FKivAssetIndex, DamagedFilesStartEmptyAndAreOverwritten)
{
    // The index is read when another project's index is held, as at an editor's first use.
    auto ReadAgain = [this]()
    {
        FPaths::SetProjectFilePath(Root + "/Other.uproject");
        LoadAssetIndex();
        FPaths::SetProjectFilePath(ProjectDir + "/IndexGame.uproject");
        LoadAssetIndex();
    };
    std::filesystem::create_directories(ProjectDir + "/.kivlane/index");
    for (const char* Content : {"[1, 2]", "not json", ""})
    {
        std::ofstream(AssetIndexPath()) << Content;
        ReadAgain();
        EXPECT_TRUE(CurrentAssetIndex()->Values.empty()) << Content;
    }
    SaveBlueprint("Props", "BP_Saved");
    EXPECT_TRUE(Refresh(""));
    EXPECT_EQ(Changed, 1);
    ReadAgain();
    EXPECT_NE(Record("/Game/Props/BP_Saved.BP_Saved"), nullptr) << "the saved file reads back";
}

TEST_F(FKivAssetIndex, RefreshFollowsTheRegistry)
{
    UBlueprint* Door = SaveBlueprint("Props", "BP_Door");
    SaveCurve("Data", "C_Speed");
    EXPECT_TRUE(Refresh(""));
    EXPECT_EQ(Changed, 2);
    EXPECT_EQ(GraphsIndexed, 0);
    const TSharedPtr<FJsonObject> File = LoadJsonFile(AssetIndexPath());
    ASSERT_NE(File, nullptr);
    EXPECT_EQ(File->Values.size(), 2u);
    EXPECT_NE(Record(Door->GetPathName())->GetStringField("modified"), "0001-01-01T00:00:00.000Z");

    EXPECT_TRUE(Refresh(""));
    EXPECT_EQ(Changed, 0) << "nothing changed, nothing saved";

    IFileManager::Get().Delete(ProjectDir + "/Content/Data/C_Speed.uasset");
    IAssetRegistry::Get().ScanPathsSynchronous({"/Game"}, true);
    EXPECT_TRUE(Refresh(""));
    EXPECT_EQ(Changed, 1) << "the deleted asset's record goes";
    EXPECT_EQ(Record("/Game/Data/C_Speed.C_Speed"), nullptr);
}

TEST_F(FKivAssetIndex, GraphSummariesComeFiftyAtATime)
{
    for (int32 I = 0; I < 120; ++I)
    {
        SaveBlueprint("Many", "BP_M" + std::to_string(I));
    }
    SaveBlueprint("Elsewhere", "BP_Out");
    const std::pair<int32, int32> Expected[] = {{50, 70}, {50, 20}, {20, 0}, {0, 0}};
    for (const auto& [Indexed, Pending] : Expected)
    {
        EXPECT_TRUE(Refresh("/Game/Ma"));
        EXPECT_EQ(GraphsIndexed, Indexed);
        EXPECT_EQ(GraphsPending, Pending);
    }
    EXPECT_FALSE(Record("/Game/Elsewhere/BP_Out.BP_Out")->HasField("graphsIndexed"));
}

TEST_F(FKivAssetIndex, SummaryListsMembersTitlesAndLinks)
{
    UBlueprint* Target = SaveBlueprint("Links", "BP_Target");
    FBlueprintEditorUtils::AddMemberVariable(Target, "Health", FEdGraphPinType());
    UBlueprint* Door = SaveBlueprint("Links", "BP_Door", "A door that opens");
    FEdGraphPinType Bool;
    Bool.PinCategory = "bool";
    FBlueprintEditorUtils::AddMemberVariable(Door, "bLocked", Bool);
    USimpleConstructionScript* Script = Door->SimpleConstructionScript;
    Script->AddNode(Script->CreateNode(FindObject<UClass>(nullptr, "/Script/Engine.StaticMeshComponent"), "Frame"));
    UEdGraph* Graph = Door->UbergraphPages.front();
    for (int32 I = 0; I < 3; ++I)
    {
        auto* Custom = AddNode<UK2Node_CustomEvent>(Graph);
        Custom->CustomFunctionName = FName("Open" + std::to_string(I % 2));
        Custom->NodeComment = I == 0 ? FString(250, 'c') : FString();
    }
    IndexBlueprintGraphs(Door);
    const TSharedPtr<FJsonObject> Summary = Record(Door->GetPathName());
    EXPECT_TRUE(Summary->GetBoolField("graphsIndexed"));
    EXPECT_EQ(Summary->GetStringField("graphsModified"), Summary->GetStringField("modified"));
    EXPECT_EQ(Summary->GetStringField("description"), "A door that opens");
    EXPECT_EQ(Strings(Summary, "variables"), (TArray<FString>{"bLocked"}));
    EXPECT_EQ(Strings(Summary, "components"), (TArray<FString>{"Frame"}));
    EXPECT_EQ(Strings(Summary, "functions").front(), Graph->GetName());
    EXPECT_EQ(Strings(Summary, "comments"), (TArray<FString>{FString(200, 'c')}));
    const TArray<FString> Events = Strings(Summary, "events");
    EXPECT_EQ(Events.size(), 2u) << "equal titles are kept once";
    EXPECT_TRUE(Summary->GetObjectField("links")->Values.empty()) << "no node reaches another Blueprint";

    // An empty description leaves the older one.
    Door->BlueprintDescription.clear();
    IndexBlueprintGraphs(Door);
    EXPECT_EQ(Record(Door->GetPathName())->GetStringField("description"), "A door that opens");
}

TEST_F(FKivAssetIndex, LinksRequiredResummariseChangedBlueprints)
{
    UBlueprint* Door = SaveBlueprint("Again", "BP_Door");
    EXPECT_TRUE(Refresh("/Game/Again", true));
    EXPECT_EQ(GraphsIndexed, 1);
    EXPECT_TRUE(Refresh("/Game/Again", true));
    EXPECT_EQ(GraphsIndexed, 0);

    // Saved later: the package's time stamp moves on.
    IFileManager::Get().SetTimeStamp(ProjectDir + "/Content/Again/BP_Door.uasset", FDateTime(2030, 1, 1));
    EXPECT_TRUE(Refresh("/Game/Again", false));
    EXPECT_EQ(GraphsIndexed, 0) << "without links the summary still counts";
    EXPECT_TRUE(Refresh("/Game/Again", true));
    EXPECT_EQ(GraphsIndexed, 1);
    (void)Door;
}

TEST_F(FKivAssetIndex, AfterAnEditTheRecordIsSavedOrTheFailureLogged)
{
    UBlueprint* Door = SaveBlueprint("Edit", "BP_Door");
    UpdateIndexAfterBlueprintEdit(Door);
    EXPECT_TRUE(LoadJsonFile(AssetIndexPath())->GetObjectField(Door->GetPathName())->GetBoolField("graphsIndexed"));
}

// Records are found through a key map beside the index: it must follow removals (which move later
// members), in-place replacements, any case, and records the index object was given directly.
TEST_F(FKivAssetIndex, RecordsAreFoundAfterRemovalsAndReplacements)
{
    LoadAssetIndex();
    auto Named = [](const FString& Name)
    {
        auto Record = MakeShared<FJsonObject>();
        Record->SetStringField("name", Name);
        return Record;
    };
    auto NameOf = [](const FString& Key)
    {
        const TSharedPtr<FJsonObject> Found = FindAssetRecord(Key);
        return Found ? Found->GetStringField("name") : FString("(none)");
    };
    for (const char* Name : {"R0", "R1", "R2", "R3", "R4"})
    {
        SetAssetRecord(Str::Printf("/Game/A/%s.%s", Name, Name), Named(Name));
    }
    EXPECT_EQ(RemoveAssetRecordsNotIn({"/game/a/r1.R1", "/Game/A/R3.R3", "/GAME/A/R4.R4"}), 2);
    EXPECT_EQ(NameOf("/Game/A/R0.R0"), "(none)");
    EXPECT_EQ(NameOf("/game/a/r4.r4"), "R4") << "a later member moved by the removal";

    SetAssetRecord("/game/a/r3.r3", Named("R3b"));
    const TArray<FJsonMember>& Members = CurrentAssetIndex()->Values;
    ASSERT_EQ(Members.size(), 3u) << "replaced, not added";
    EXPECT_EQ(Members[1].Key, "/Game/A/R3.R3") << "the stored spelling stays";
    EXPECT_EQ(NameOf("/Game/A/R3.R3"), "R3b");

    CurrentAssetIndex()->SetObjectField("/Game/A/R5.R5", Named("R5"));
    EXPECT_EQ(NameOf("/Game/A/R5.R5"), "R5");
    EXPECT_EQ(NameOf("/Game/A/R1.R1"), "R1");
}
