#include "Panel/SKIVPanel.h"

#include "Core/Text/Str.h"
#include "Panel/KIVSpaceStyle.h"
#include "Panel/KIVTheme.h"
#include "UI/Styling/SlateStyleSet.h"
#include "UI/Widgets/SBorder.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SImage.h"
#include "UI/Widgets/SNullWidget.h"
#include "UI/Widgets/SScrollBox.h"
#include "UI/Widgets/STextBlock.h"

namespace KIVEditor
{
    namespace
    {
        bool bPanelTestMode = false;
    }

    void SetPanelTestMode(bool bTestMode)
    {
        bPanelTestMode = bTestMode;
    }

    bool IsPanelTestMode()
    {
        return bPanelTestMode;
    }
}

SKIVPanel::~SKIVPanel()
{
    // The children still point into the set; drop ours only after them.
    ChildSlot[SNullWidget::NullWidget];
    StyleSet.reset();
}

void SKIVPanel::Construct(const FArguments&)
{
    bHeadless = KIVEditor::IsPanelTestMode();
    StyleSet = KIVEditor::GetSpaceStyle();
    Settings = KIVEditor::LoadUserSettings();
    BuildBody();
}

void SKIVPanel::BuildBody()
{
    ChildSlot
    [
        SNew(SBorder)
        .BorderImage(PanelBrush("Background"))
        .Padding(FMargin(14.f, 12.f))
        [
            SNew(SScrollBox)
            + SScrollBox::Slot()
            [
                SNew(SVerticalBox)
                + SVerticalBox::Slot().AutoHeight().Padding(0.f, 0.f, 0.f, 12.f)
                [
                    SNew(SHorizontalBox)
                    + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(0.f, 0.f, 8.f, 0.f)
                    [
                        SNew(SImage).Image(PanelBrush("KIV.Icon")).DesiredSizeOverride(FVector2D(20.0, 20.0))
                    ]
                    + SHorizontalBox::Slot().FillWidth(1.f).VAlign(VAlign_Center)
                    [
                        MakeText("Kivlane", 12, true)
                    ]
                ]
                + SVerticalBox::Slot().AutoHeight().Padding(0.f, 0.f, 0.f, 12.f)
                [
                    BuildAppearanceRow()
                ]
                + SVerticalBox::Slot().AutoHeight()
                [
                    BuildUnavailableViews()
                ]
            ]
        ]
    ];
}

TSharedRef<SWidget> SKIVPanel::BuildUnavailableViews() const
{
    return MakeSecondaryText(KIVEditor::UiText("The chat view and the settings page are not available in this build of Kivlane.",
                                               "La chat e la pagina delle impostazioni non sono disponibili in questa build di Kivlane."),
                             10);
}

void SKIVPanel::ApplyAppearance(const FString& Language, const FString& Theme)
{
    EditSettings([&Language, &Theme](FKIVSettings& Edited) {
        if (!Language.empty())
        {
            Edited.Language = Language;
        }
        if (!Theme.empty())
        {
            Edited.Theme = Theme;
        }
    });
    if (!Language.empty())
    {
        if (bHeadless)
        {
            KIVEditor::SetUiLanguageOverride(Language);
        }
        else
        {
            KIVEditor::SetUiLanguage(Language);
        }
    }
    KIVEditor::bLightPalette = Str::Equals(Settings.Theme, "light", ESearchCase::IgnoreCase);
    KIVEditor::CreateSpaceStyle();
    // After the module re-registered its set, the widgets built from now on point into that one.
    StyleSet = KIVEditor::GetSpaceStyle();
    KIVEditor::RestyleRichTexts();
    BuildBody();
}

bool SKIVPanel::EditSettings(const TFunction<void(FKIVSettings&)>& Change)
{
    FKIVSettings Edited = bHeadless ? Settings : KIVEditor::LoadUserSettings();
    Change(Edited);
    const bool bSaved = bHeadless || KIVEditor::SaveUserSettings(Edited);
    Settings = Edited;
    return bSaved;
}

const FSlateBrush* SKIVPanel::PanelBrush(const FName& Name) const
{
    return StyleSet ? StyleSet->GetBrush(Name) : FSlateStyleSet::GetDefaultBrush();
}
