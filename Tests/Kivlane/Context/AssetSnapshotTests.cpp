/*
 * Tests taking snapshots of a Blueprint and comparing two of them into a JSON diff that holds
 * readable "lines", a count and focus node ids for each graph, and the asset's name, class and
 * whether it is new. The tests also cover the helpers that format named values, and the change
 * report built from a list of snapshots plus other package paths. Each test gets a fresh actor
 * Blueprint with a random name from SetUp. It then compares a snapshot taken before an edit with
 * one taken after. A null diff or report means nothing changed.
 */
#include "ContextTestSupport.h"

#include "Context/KIVAssetSnapshot.h"
#include "Context/KIVChangeReport.h"
#include "Core/Misc/Guid.h"
#include "Editor/World/Actor.h"
#include "Graph/Blueprint/Blueprint.h"
#include "Graph/EdGraph/EdGraph.h"
#include "Graph/EdGraph/EdGraphNode.h"
#include "Graph/K2/EdGraphSchema_K2.h"
#include "Graph/K2/K2Node_IfThenElse.h"
#include "Graph/Kismet/BlueprintEditorUtils.h"
#include "Graph/Kismet/KismetEditorUtilities.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Objects/UObject/Package.h"

namespace
{
    // Builds a pin type from only a category and an optional subcategory, which is enough for
    // AddMemberVariable to declare a variable such as a real of subcategory double.
    FEdGraphPinType PinType(const FName& Category, const FName& SubCategory = FName())
    {
        FEdGraphPinType Type;
        Type.PinCategory = Category;
        Type.PinSubCategory = SubCategory;
        return Type;
    }

    // Turns the diff's "lines" array into plain strings so a whole diff can be checked with one
    // EXPECT_EQ; the diff passed in must be non-null and hold that field.
    TArray<FString> Lines(const TSharedPtr<FJsonObject>& Diff)
    {
        TArray<FString> Texts;
        for (const TSharedPtr<FJsonValue>& Value : Diff->GetArrayField("lines"))
        {
            Texts.push_back(Value->AsString());
        }
        return Texts;
    }
}

class FKivAssetSnapshot : public FContextTest
{
protected:
    void SetUp() override
    {
        FContextTest::SetUp();
        // The first 8 characters of a new GUID make the asset and package name differ from test to
        // test, so Blueprints from earlier tests in the same process do not clash with it.
        Name = "BP_Snap" + FGuid::NewGuid().ToString().substr(0, 8);
        Blueprint = FKismetEditorUtilities::CreateBlueprint(AActor::StaticClass(), CreatePackage("/Game/Snap/" + Name),
                                                            FName(Name), BPTYPE_Normal);
        ASSERT_NE(Blueprint, nullptr);
        // The first ubergraph page of a new Blueprint is its event graph, and AddBranch puts its
        // nodes there.
        EventGraph = Blueprint->UbergraphPages.front();
    }

    UEdGraphNode* AddBranch()
    {
        // MakeNode(false) creates the node and Finalize must follow it; the returned node's title
        // and guid are what the diff lines and focus list are checked against.
        FGraphNodeCreator<UK2Node_IfThenElse> Creator(*EventGraph);
        UK2Node_IfThenElse* Node = Creator.MakeNode(false);
        Creator.Finalize();
        return Node;
    }

    FString Name;
    UBlueprint* Blueprint = nullptr;
    UEdGraph* EventGraph = nullptr;
};

TEST_F(FKivAssetSnapshot, IdenticalSnapshotsCompareToNothing)
{
    AddBranch();
    // Two snapshots of an unchanged asset give a null diff, not an empty object.
    EXPECT_EQ(KIVEditor::DiffAssetSnapshots(KIVEditor::SnapshotAsset(Blueprint, false),
                                            KIVEditor::SnapshotAsset(Blueprint, false)),
              nullptr);
}

TEST_F(FKivAssetSnapshot, ANewVariableAndAnAddedNodeAreReported)
{
    const FKIVAssetSnapshot Before = KIVEditor::SnapshotAsset(Blueprint, false);
    ASSERT_TRUE(FBlueprintEditorUtils::AddMemberVariable(Blueprint, "Health",
                                                         PinType(UEdGraphSchema_K2::PC_Real, UEdGraphSchema_K2::PSC_Double), "100.0"));
    FKismetEditorUtilities::CompileBlueprint(Blueprint);
    const UEdGraphNode* Branch = AddBranch();
    const TSharedPtr<FJsonObject> Diff = KIVEditor::DiffAssetSnapshots(Before, KIVEditor::SnapshotAsset(Blueprint, false));
    ASSERT_TRUE(Diff);
    const FString Title = Branch->GetNodeTitle(ENodeTitleType::ListView).ToString();
    // The variable line comes first, then one graph line that counts the added nodes and names
    // them by their list-view title; the new variable's default of 100.0 must not add a line of
    // its own.
    EXPECT_EQ(Lines(Diff), (TArray<FString>{"+ variable Health (real double)", "~ EventGraph: +1 nodes (" + Title + ")"}))
        << "no default line for the new variable";
    EXPECT_EQ(Diff->GetStringField("name"), Name);
    EXPECT_EQ(Diff->GetStringField("class"), "Blueprint");
    EXPECT_FALSE(Diff->GetBoolField("new"));
    // The first graph entry holds the added count and, under focus, the added node's guid written
    // in the Digits format.
    const TSharedPtr<FJsonObject> Graph = Diff->GetArrayField("graphs")[0]->AsObject();
    EXPECT_EQ(Graph->GetNumberField("added"), 1);
    EXPECT_EQ(Strings(Graph->GetArrayField("focus")), TArray<FString>{Branch->NodeGuid.ToString(EGuidFormats::Digits)});
}

TEST_F(FKivAssetSnapshot, NamedValueLinesAreCappedAndCaseChangesCount)
{
    TKIVOrderedNameMap<FString> Old;
    TKIVOrderedNameMap<FString> New;
    // Thirteen new entries against an empty map with a cap of 12 give exactly 12 lines, and
    // nothing tells of the thirteenth.
    for (int32 Index = 0; Index < 13; ++Index)
    {
        New.Add("V" + std::to_string(Index), "float");
    }
    TArray<FString> Out;
    KIVEditor::DiffNamedValues(Old, New, "variable", Out, 12);
    EXPECT_EQ(Out.size(), 12u) << "no line says that more exist";
    // Old holds Title=Hello and Cased holds title=HELLO; the result is a single changed line under
    // the new spelling rather than a removal plus an addition, so the names are matched and the
    // values differ only in case.
    Old.Add("Title", "Hello");
    TKIVOrderedNameMap<FString> Cased;
    Cased.Add("title", "HELLO");
    Out.clear();
    KIVEditor::DiffNamedValues(Old, Cased, "default", Out, 15);
    EXPECT_EQ(Out, TArray<FString>{"~ default title: Hello \xE2\x86\x92 HELLO"}) << "a change of letter case is a change";
    // A value longer than 60 characters is cut to 57 characters plus three dots, 60 in all; a
    // value of exactly 60 is kept whole.
    EXPECT_EQ(KIVEditor::ShortValueText(FString(61, 'x')), FString(57, 'x') + "...");
    EXPECT_EQ(KIVEditor::ShortValueText(FString(60, 'x')), FString(60, 'x'));
    // A is dropped as a case-insensitive repeat of a, the first five distinct items are kept, and
    // a final marker shows that f and g were left out.
    EXPECT_EQ(KIVEditor::JoinShortList({"a", "b", "A", "c", "d", "e", "f", "g"}), "a, b, c, d, e, \xE2\x80\xA6");
}

TEST_F(FKivAssetSnapshot, AgainstANewSnapshotEverythingIsAdded)
{
    AddBranch();
    // The first snapshot is taken with true as its second argument, so the diff is marked new and,
    // whatever it adds, holds no graph or default lines.
    const TSharedPtr<FJsonObject> Diff =
        KIVEditor::DiffAssetSnapshots(KIVEditor::SnapshotAsset(Blueprint, true), KIVEditor::SnapshotAsset(Blueprint, false));
    ASSERT_TRUE(Diff);
    EXPECT_TRUE(Diff->GetBoolField("new"));
    for (const FString& Line : Lines(Diff))
    {
        EXPECT_FALSE(Str::StartsWith(Line, "+ graph")) << Line;
        EXPECT_FALSE(Str::StartsWith(Line, "+ default")) << Line;
    }
}

TEST_F(FKivAssetSnapshot, TheReportListsChangedBlueprintsByNameThenOtherPackages)
{
    // No snapshots and no other packages give a null report, and so does a single unchanged
    // snapshot.
    EXPECT_EQ(KIVEditor::BuildChangeReport({}, {}, Root + "/changes"), nullptr);
    const FKIVAssetSnapshot Unchanged = KIVEditor::SnapshotAsset(Blueprint, false);
    EXPECT_EQ(KIVEditor::BuildChangeReport({Unchanged}, {}, Root + "/changes"), nullptr);

    AddBranch();
    // The copy pointing at a package that is not loaded is left out, so only the real Blueprint,
    // changed by the added branch, is listed under assets; the other package paths keep the order
    // they were given in.
    FKIVAssetSnapshot Gone = Unchanged;
    Gone.Package = "/Game/Snap/NotLoaded";
    const TSharedPtr<FJsonObject> Report =
        KIVEditor::BuildChangeReport({Gone, Unchanged}, {"/Game/Maps/Arena", "/Game/Data/DT_Loot"}, Root + "/changes");
    ASSERT_TRUE(Report);
    ASSERT_EQ(Report->GetArrayField("assets").size(), 1u);
    EXPECT_EQ(Report->GetArrayField("assets")[0]->AsObject()->GetStringField("asset"), "/Game/Snap/" + Name);
    EXPECT_EQ(Strings(Report->GetArrayField("other")), (TArray<FString>{"/Game/Maps/Arena", "/Game/Data/DT_Loot"}));
    // This report draws nothing, so the pictures folder passed to it must not be created.
    EXPECT_FALSE(Exists(Root + "/changes"));
}
