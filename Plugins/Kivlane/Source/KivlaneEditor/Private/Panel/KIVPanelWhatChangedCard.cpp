// The "What changed" card of a run's change report: one section per changed asset (title with its
// class, agents and new marker, an Open button, coloured diff lines and checks, pictures of graphs and
// previews), then the other changed assets with the agents that changed them.
#include "Bridge/KIVSettings.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonValue.h"
#include "Core/Text/Str.h"
#include "Panel/KIVSpaceStyle.h"
#include "Panel/KIVTheme.h"
#include "Panel/KIVTranscriptActions.h"
#include "Panel/KIVWidgetBuilders.h"
#include "Panel/SKIVPanel.h"
#include "UI/Widgets/SBorder.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SButton.h"
#include "UI/Widgets/STextBlock.h"
#include "UI/Widgets/SWrapBox.h"

namespace
{
    // Colour of a diff line or check by its first character, tested in this order.
    struct FChangeLineLook
    {
        // Two prefixes per look. A line takes the look of the first table entry holding a prefix
        // it starts with.
        const char* Prefixes[2];
        const char* Hex;
    };
    // Lines starting with "+" or the check mark take 3DD68C; lines starting with "-" or "!" take
    // FF6B6B.
    constexpr FChangeLineLook ChangeLineLooks[] = {
        {{"+", "\u2713"}, "3DD68C"},
        {{"-", "!"}, "FF6B6B"},
    };
    // Colour of any line that matches no prefix, for example one beginning "Compiled".
    constexpr const char* OtherLineHex = "F3C57A";
    constexpr const char* Separator = "  \u00b7  ";
    // Width of each graph or preview picture in an asset's picture strip.
    constexpr float PictureWidth = 320.f;

    // The colour is a lambda, so ThemeColor is asked again at each paint.
    TAttribute<FSlateColor> BoundColor(const FString& Hex)
    {
        return TAttribute<FSlateColor>::CreateLambda([Hex] { return FSlateColor(KIVEditor::ThemeColor(Hex)); });
    }

    // Returns the string entries of an array field. A missing or non-array field gives an empty
    // list, and null or non-string entries are skipped, so the result can be shorter than the
    // array.
    TArray<FString> StringsOf(const FJsonObject& Object, std::string_view Key)
    {
        TArray<FString> Strings;
        const FJsonArray* Values = nullptr;
        if (Object.TryGetArrayField(Key, Values))
        {
            for (const TSharedPtr<FJsonValue>& Value : *Values)
            {
                FString Text;
                if (Value && Value->TryGetString(Text))
                {
                    Strings.push_back(Text);
                }
            }
        }
        return Strings;
    }

    // Counts every entry of the array field, objects or not, and gives 0 when the field is missing
    // or not an array.
    size_t CountOf(const FJsonObject& Object, std::string_view Key)
    {
        const FJsonArray* Values = nullptr;
        return Object.TryGetArrayField(Key, Values) ? Values->size() : 0;
    }

    // Empty when the field is missing or not a string.
    FString TextOf(const FJsonObject& Object, std::string_view Key)
    {
        FString Text;
        Object.TryGetStringField(Key, Text);
        return Text;
    }

    // Example: name "BP_Door", class "Blueprint", agents ["a", "b"] and new true give "BP_Door  ·
    // Blueprint  ·  by a, b  ·  new". Without agents or a true "new", those parts are left off.
    FString SectionTitle(const FJsonObject& Asset)
    {
        FString Title = TextOf(Asset, "name") + Separator + TextOf(Asset, "class");
        const TArray<FString> Agents = StringsOf(Asset, "agents");
        if (!Agents.empty())
        {
            Title += KIVEditor::UiText("  \u00b7  by ", "  \u00b7  da ") + Str::Join(Agents, ", ");
        }
        bool bNew = false;
        if (Asset.TryGetBoolField("new", bNew) && bNew)
        {
            Title += KIVEditor::UiText("  \u00b7  new", "  \u00b7  nuovo");
        }
        return Title;
    }

    // The "image" strings of graphs, then previews, that name an existing file.
    TArray<FString> ExistingPictures(const FJsonObject& Asset)
    {
        TArray<FString> Pictures;
        // Graphs come first, then previews. Entries that are not objects, lack an image or point
        // at a file no longer on disk are skipped, so a deleted picture simply drops out of the
        // strip.
        for (const char* Key : {"graphs", "previews"})
        {
            const FJsonArray* Entries = nullptr;
            if (!Asset.TryGetArrayField(Key, Entries))
            {
                continue;
            }
            for (const TSharedPtr<FJsonValue>& Entry : *Entries)
            {
                const TSharedPtr<FJsonObject>* Object = nullptr;
                if (!Entry || !Entry->TryGetObject(Object) || !*Object)
                {
                    continue;
                }
                const FString Image = TextOf(**Object, "image");
                if (!Image.empty() && IFileManager::Get().FileExists(Image))
                {
                    Pictures.push_back(Image);
                }
            }
        }
        return Pictures;
    }

    // Each path is shown by its base file name, with its agent in brackets. The agent is looked up
    // in "otherAgents" by the full path, so "/Game/Maps/Arena.Arena" with agent "builder" reads
    // "Arena (builder)". This is called only after CountOf found an "other" array, which keeps
    // Others set.
    FString OtherAssetsLine(const FJsonObject& Report)
    {
        const TSharedPtr<FJsonObject>* Agents = nullptr;
        Report.TryGetObjectField("otherAgents", Agents);
        TArray<FString> Names;
        const FJsonArray* Others = nullptr;
        Report.TryGetArrayField("other", Others);
        for (const TSharedPtr<FJsonValue>& Other : *Others)
        {
            const FString Path = Other ? Other->AsString() : FString();
            FString Name = FPaths::GetBaseFilename(Path);
            FString Agent;
            if (Agents && *Agents && (*Agents)->TryGetStringField(Path, Agent))
            {
                Name += " (" + Agent + ")";
            }
            Names.push_back(Name);
        }
        return KIVEditor::UiText("Other assets changed: ", "Altri asset modificati: ") + Str::Join(Names, ", ");
    }

    // The colour of one line of a change section.
    const char* ChangeLineHex(const FString& Line)
    {
        // Looks are tried in table order, and the first matching prefix wins.
        for (const FChangeLineLook& Look : ChangeLineLooks)
        {
            for (const char* Prefix : Look.Prefixes)
            {
                if (Str::StartsWith(Line, Prefix))
                {
                    return Look.Hex;
                }
            }
        }
        return OtherLineHex;
    }

    // Adds, in order: a header row whose title fills the width beside the Open button, one
    // monospaced row per diff line and then per check, and a wrapping strip of the pictures that
    // exist.
    void AddAssetSection(const SKIVPanel& Panel, const TSharedRef<SVerticalBox>& Rows, const FJsonObject& Asset)
    {
        const FString AssetPath = TextOf(Asset, "asset");
        const TSharedRef<SButton> Open = SNew(SButton)
            .ButtonStyle(&KIVEditor::SpaceButtonStyle("Icon"))
            .ToolTipText(FText::FromString(KIVEditor::UiText("Open in its editor", "Apri nel suo editor")))
            .OnClicked_Lambda([AssetPath] {
                KIVEditor::OpenAssetEditor(AssetPath);
                return FReply::Handled();
            })
            [
                SNew(STextBlock).Text(FText::FromString(KIVEditor::UiText("Open", "Apri"))).Font(KIVEditor::UiFont(9, true))
                .ColorAndOpacity(BoundColor(KIVEditor::LinkHex))
            ];
        // The title shows the name and class, so the full asset path goes in its tooltip.
        Rows->AddSlot().AutoHeight().Padding(0.f, 8.f, 0.f, 3.f)
        [
            SNew(SHorizontalBox)
            + SHorizontalBox::Slot().FillWidth(1.f).VAlign(VAlign_Center)
            [
                SNew(STextBlock).Text(FText::FromString(SectionTitle(Asset))).Font(KIVEditor::UiFont(10, true))
                .ColorAndOpacity(BoundColor(KIVEditor::TextHex)).ToolTipText(FText::FromString(AssetPath))
            ]
            + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)[Open]
        ];
        TArray<FString> Lines = StringsOf(Asset, "lines");
        // Checks follow the diff lines and are coloured by the same prefixes.
        for (const FString& Check : StringsOf(Asset, "checks"))
        {
            Lines.push_back(Check);
        }
        for (const FString& Line : Lines)
        {
            // Empty lines are skipped rather than left as blank rows.
            if (Line.empty())
            {
                continue;
            }
            Rows->AddSlot().AutoHeight().Padding(8.f, 1.f, 0.f, 1.f)
            [
                SNew(STextBlock).Text(FText::FromString(Line)).Font(KIVEditor::MonoFont(9)).AutoWrapText(true)
                .ColorAndOpacity(BoundColor(ChangeLineHex(Line)))
            ];
        }
        const TArray<FString> Pictures = ExistingPictures(Asset);
        if (Pictures.empty())
        {
            // With no pictures on disk there is no strip, so no empty gap is left under the lines.
            return;
        }
        const TSharedRef<SWrapBox> Strip = SNew(SWrapBox).UseAllottedSize(true).InnerSlotPadding(FVector2D(8.0, 8.0));
        for (const FString& Picture : Pictures)
        {
            Strip->AddSlot()[Panel.MakeImageGallery(Picture, PictureWidth)];
        }
        Rows->AddSlot().AutoHeight().Padding(8.f, 6.f, 0.f, 2.f)[Strip];
    }
}

// Needs a run timeline to add to and a report. A report with no "assets" and no "other" entries
// adds nothing and leaves the run's handles untouched, since ClearRunHandles is reached only once
// a card will be added.
void SKIVPanel::AppendWhatChangedCard(const TSharedPtr<FJsonObject>& Report)
{
    if (!Task.RunTimeline || !Report)
    {
        return;
    }
    const size_t AssetCount = CountOf(*Report, "assets");
    const size_t OtherCount = CountOf(*Report, "other");
    // Total counts every entry of both arrays, so an "assets" entry that is not an object still
    // counts in the title though it gets no section.
    const int32 Total = int32(AssetCount + OtherCount);
    if (Total == 0)
    {
        return;
    }
    ClearRunHandles();
    const TSharedRef<SVerticalBox> Rows = SNew(SVerticalBox);
    if (AssetCount > 0)
    {
        // AssetCount above 0 proves "assets" is an array, so GetArrayField is reached only then.
        for (const TSharedPtr<FJsonValue>& Entry : Report->GetArrayField("assets"))
        {
            const TSharedPtr<FJsonObject>* Asset = nullptr;
            if (Entry && Entry->TryGetObject(Asset) && *Asset)
            {
                AddAssetSection(*this, Rows, **Asset);
            }
        }
    }
    if (OtherCount > 0)
    {
        Rows->AddSlot().AutoHeight().Padding(0.f, 8.f, 0.f, 0.f)
        [
            SNew(STextBlock).Text(FText::FromString(OtherAssetsLine(*Report))).Font(KIVEditor::UiFont(9, false))
            .ColorAndOpacity(BoundColor(KIVEditor::MutedHex)).AutoWrapText(true)
        ];
    }
    // Italian adds no plural; English adds "s" unless Total is 1. So 1 gives "What changed · 1
    // asset" and 3 gives "What changed · 3 assets".
    const FString Title = KIVEditor::IsItalianUi() ? Str::Printf("Cosa \u00e8 cambiato \u00b7 %d asset", Total)
                                                    : Str::Printf("What changed \u00b7 %d asset%s", Total, Total == 1 ? "" : "s");
    // The card, a header with the title over the asset rows, goes at the end of the current run's
    // timeline.
    Task.RunTimeline->AddSlot().AutoHeight().Padding(0.f, 8.f, 0.f, 2.f)
    [
        SNew(SBorder).BorderImage(KIVEditor::SpaceBrush("Card")).Padding(0.f)
        [
            SNew(SVerticalBox)
            + SVerticalBox::Slot().AutoHeight()
            [
                SNew(SBorder).BorderImage(KIVEditor::SpaceBrush("Header")).Padding(FMargin(12.f, 7.f))
                [
                    SNew(STextBlock).Text(FText::FromString(Title)).Font(KIVEditor::UiFont(10, true))
                    .ColorAndOpacity(BoundColor(KIVEditor::AccentHex))
                ]
            ]
            + SVerticalBox::Slot().AutoHeight().Padding(12.f, 2.f, 12.f, 10.f)[Rows]
        ]
    ];
    ScrollToLatest();
}
