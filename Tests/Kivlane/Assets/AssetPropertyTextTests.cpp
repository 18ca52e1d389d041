#include "AssetToolTest.h"

#include "Assets/KIVAssetPropertyText.h"
#include "Core/Text/Str.h"
#include "Objects/Reflection/Property.h"

namespace
{
    FString Repeat(const FString& Part, int32 Count)
    {
        FString Out;
        for (int32 Index = 0; Index < Count; ++Index)
        {
            Out += Part;
        }
        return Out;
    }

    FString ValueText(const UObject* Object, const char* Property)
    {
        for (const TSharedPtr<FJsonValue>& Record : KIVEditor::ListEditableProperties(Object, 0))
        {
            if (Record->AsObject()->GetStringField("name") == Property)
            {
                return Record->AsObject()->GetStringField("valueText");
            }
        }
        return "<not listed>";
    }
}

using FKivlaneAssetPropertyText = FAssetToolTest;

TEST_F(FKivlaneAssetPropertyText, ListsEditablePropertiesOwnClassFirst)
{
    const UObject* Asset = MakeAsset(KivAssetTestClasses::Derived);
    const FJsonArray Records = KIVEditor::ListEditableProperties(Asset, 0);
    FString Names;
    for (const TSharedPtr<FJsonValue>& Record : Records)
    {
        Names += Record->AsObject()->GetStringField("name") + " ";
    }
    // Not editable, edit-const, transient and deprecated properties are neither listed nor settable.
    EXPECT_EQ(Names, "Speed Count Label Point ");
    const TSharedPtr<FJsonObject> Count = Records[1]->AsObject();
    EXPECT_EQ(KIVEditor::JsonToString(Count, false),
              R"({"name":"Count","type":"int32","category":"Stats","valueText":"3","truncated":false})");
    EXPECT_EQ(Records[3]->AsObject()->GetStringField("type"), "FVector");
}

TEST_F(FKivlaneAssetPropertyText, PagesOfAHundred)
{
    const UObject* Asset = MakeAsset(KivAssetTestClasses::Many);
    const struct
    {
        int32 Offset;
        size_t Count;
        const char* First;
    } Pages[] = {{0, 100, "P000"}, {100, 100, "P100"}, {200, 50, "P200"}, {250, 0, ""}, {249, 1, "P249"}};
    for (const auto& Page : Pages)
    {
        const FJsonArray Records = KIVEditor::ListEditableProperties(Asset, Page.Offset);
        ASSERT_EQ(Records.size(), Page.Count) << Page.Offset;
        if (Page.Count)
        {
            EXPECT_EQ(Records[0]->AsObject()->GetStringField("name"), Page.First);
        }
    }
}

TEST_F(FKivlaneAssetPropertyText, ExportCutAndInputLimit)
{
    UObject* Asset = MakeAsset(KivAssetTestClasses::Base);
    FString Reason;
    // Label exports quoted: 4094 characters give 4096 exported, one more gives 4097.
    for (const auto& [Length, bCut] : {std::pair{4094, false}, std::pair{4095, true}})
    {
        ASSERT_TRUE(KIVEditor::SetPropertyFromText(Asset, "Label", "\"" + FString(Length, 'x') + "\"", false, Reason)) << Reason;
        const FJsonArray Records = KIVEditor::ListEditableProperties(Asset, 1);
        const TSharedPtr<FJsonObject> Label = Records[0]->AsObject();
        EXPECT_EQ(Str::Len(Label->GetStringField("valueText")), 4096) << Length;
        EXPECT_EQ(Label->GetBoolField("truncated"), bCut) << Length;
    }
    // A cut never splits a character: 4096 code points of a two-byte letter.
    ASSERT_TRUE(KIVEditor::SetPropertyFromText(Asset, "Label", "\"" + Repeat("\u00e9", 5000) + "\"", false, Reason));
    EXPECT_EQ(ValueText(Asset, "Label"), "\"" + Repeat("\u00e9", 4095));

    const FString Limit = "\"" + FString(65534, 'y') + "\"";
    EXPECT_TRUE(KIVEditor::SetPropertyFromText(Asset, "label", Limit, false, Reason)) << Reason;
    EXPECT_FALSE(KIVEditor::SetPropertyFromText(Asset, "Label", Limit + " ", false, Reason));
    EXPECT_EQ(Reason, "Property text exceeds limit");
}

TEST_F(FKivlaneAssetPropertyText, RejectedTextsLeaveTheObjectUntouched)
{
    UObject* Asset = MakeAsset(KivAssetTestClasses::Base);
    const struct
    {
        const char* Property;
        const char* Text;
        const char* Reason; // prefix
    } Cases[] = {
        {"Count", "12 apples", "Property value rejected: "},
        {"Count", "twelve", "Property value rejected: "},
        {"Point", "(X=9.0,Y=oops)", "Property value rejected: "},
        {"Hidden", "1", "Unknown or non-editable property: Hidden"},
        {"Locked", "1", "Unknown or non-editable property: Locked"},
        {"Scratch", "1", "Unknown or non-editable property: Scratch"},
        {"Old", "1", "Unknown or non-editable property: Old"},
        {"NeverSeenName", "1", "Unknown or non-editable property: NeverSeenName"},
    };
    for (const auto& Case : Cases)
    {
        FString Reason;
        EXPECT_FALSE(KIVEditor::SetPropertyFromText(Asset, Case.Property, Case.Text, false, Reason)) << Case.Text;
        EXPECT_EQ(Reason.rfind(Case.Reason, 0), 0u) << Case.Text << ": " << Reason;
    }
    EXPECT_EQ(ValueText(Asset, "Count"), "3");
    EXPECT_EQ(ValueText(Asset, "Point"), "(X=1.000000,Y=2.000000,Z=3.000000)");

    FString Reason;
    EXPECT_TRUE(KIVEditor::SetPropertyFromText(Asset, "COUNT", " 12 \n", false, Reason)) << Reason;
    EXPECT_TRUE(KIVEditor::SetPropertyFromText(Asset, "Point", "(X=9.0,Y=8.0,Z=7.0)", false, Reason)) << Reason;
    EXPECT_EQ(ValueText(Asset, "Count"), "12");
    EXPECT_EQ(ValueText(Asset, "Point"), "(X=9.000000,Y=8.000000,Z=7.000000)");
}
