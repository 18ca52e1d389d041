// The request editor at the foot of the chat page: attached images, the request box with its mention
// menu, the request's choices on the left and the actions on the right. Nearly everything it shows is
// a function of the panel's state read at paint, so it follows the panel without refresh calls.
#include "Core/Text/Str.h"
#include "Panel/KIVChatTab.h"
#include "Panel/KIVComposerLabels.h"
#include "Panel/KIVIcons.h"
#include "Panel/KIVMentionMarshaller.h"
#include "Panel/KIVSpaceStyle.h"
#include "Panel/KIVTheme.h"
#include "Panel/KIVWidgetBuilders.h"
#include "Panel/SKIVPanel.h"
#include "UI/Styling/AppStyle.h"
#include "UI/Styling/SlateStyleSet.h"
#include "UI/Widgets/SBorder.h"
#include "UI/Widgets/SBox.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SButton.h"
#include "UI/Widgets/SComboButton.h"
#include "UI/Widgets/SImage.h"
#include "UI/Widgets/SMenuAnchor.h"
#include "UI/Widgets/SMultiLineEditableTextBox.h"
#include "UI/Widgets/STextBlock.h"
#include "UI/Widgets/SWrapBox.h"

namespace
{
    // The attach menu button is disabled once this many images are attached; with 4 attached it
    // stays enabled, with 5 it greys out.
    constexpr int32 MaxAttachedImages = 5;
    // Fixed width of the mention popup that opens above the request box.
    constexpr float MentionMenuWidth = 320.f;
    // Shared icon colour for the options, attach, @ and pause controls, so they read as one set.
    constexpr const char* ChipIconHex = "C8C8C8";

    // One face of the send button: border brush, icon, icon colour, tool tip.
    struct FSendFaceLook
    {
        // Name passed to SpaceBrush for the button's background.
        const char* Brush;
        // Name passed to IconBrush for the glyph drawn on the button.
        const char* Icon;
        const char* IconHex;
        FKIVUiTextRow Tip;
    };

    // The last two faces share this tip; the send button reads only its English and Italian
    // fields.
    const FKIVUiTextRow SendTip = {"", "Send \u00b7 Enter to send, Shift+Enter for a new line",
                                   "Invia \u00b7 Invio per inviare, Maiusc+Invio per andare a capo"};

    // In the order of EKIVSendFace.
    const FSendFaceLook SendFaces[] = {
        {"Stop", "Icons.Toolbar.Stop", "FFFFFF", {"", "Stop the task", "Ferma il task"}},
        {"Send", "Icons.Plus", "E6E6E6",
         {"", "Add to the queue: it starts when the current task ends",
          "Aggiungi alla coda: parte quando finisce il task in corso"}},
        {"Send", "Icons.ArrowUp", "E6E6E6", SendTip},
        {"SendOff", "Icons.ArrowUp", "8A8A8A", SendTip},
    };

    // The two strings are captured as raw pointers and UiText chooses between them each time the
    // tip is read, so tips follow a language change without a rebuild. Callers must pass strings
    // that outlive the widget, such as literals.
    TAttribute<FText> UiTip(const char* English, const char* Italian)
    {
        return TAttribute<FText>::CreateLambda([English, Italian] { return FText::FromString(KIVEditor::UiText(English, Italian)); });
    }

    // Like UiTip, the colour is looked up through the theme at every read rather than fixed at
    // build.
    TAttribute<FSlateColor> Colour(const char* Hex)
    {
        return TAttribute<FSlateColor>::CreateLambda([Hex] { return FSlateColor(KIVEditor::ThemeColor(Hex)); });
    }

    // Collapsed rather than Hidden, so chips that are off take no room in the wrap box or the
    // action row.
    EVisibility VisibleWhen(bool bVisible)
    {
        return bVisible ? EVisibility::Visible : EVisibility::Collapsed;
    }

    // Plain combo look from the app style, used by the mode, options and attach combos.
    const FComboButtonStyle& SimpleComboStyle()
    {
        return FAppStyle::GetWidgetStyle<FComboButtonStyle>("SimpleComboButton");
    }

    // Uses the panel style set's "Input" text box style when the set exists and defines it, and
    // otherwise the app's NormalEditableTextBox style.
    const FEditableTextBoxStyle& InputStyle()
    {
        const TSharedPtr<FSlateStyleSet>& Style = KIVEditor::GetSpaceStyle();
        return Style && Style->HasWidgetStyle<FEditableTextBoxStyle>("Input")
                   ? Style->GetWidgetStyle<FEditableTextBoxStyle>("Input")
                   : FAppStyle::GetWidgetStyle<FEditableTextBoxStyle>("NormalEditableTextBox");
    }
}

// False before the request box is built; any character, whitespace included, counts as text.
// IsPauseShown relies on this to hide Pause once the user types.
bool SKIVPanel::HasComposerText() const
{
    return ComposerBox && !ComposerBox->GetText().ToString().empty();
}

// The chip shows only in plan mode (compared without case), while idle, and when the active tab
// still holds plan text; ClosePlanRevision empties that text to hide it.
bool SKIVPanel::IsPlanRevisionShown() const
{
    return Str::EqualsIgnoreCase(Mode, "plan") && ActiveTab && !ActiveTab->PlanText.empty() && !bBusy;
}

// Without sub-agent support the tip always says one agent. With support it uses AgentsLabel of the
// member Agents, and appends the word "agents" only when the value is "auto". The local Agents
// hides the member, hence this->Agents.
FString SKIVPanel::OptionsToolTip() const
{
    FString Agents = KIVEditor::UiText("1 agent", "1 agente");
    if (SupportsSubAgents())
    {
        // this->Agents is the member; the local of the same name is being overwritten here.
        Agents = KIVEditor::AgentsLabel(this->Agents);
        if (Str::EqualsIgnoreCase(this->Agents, "auto"))
        {
            Agents += KIVEditor::UiText(" agents", " agenti");
        }
    }
    return KIVEditor::UiText("Agents and options \u00b7 ", "Agenti e opzioni \u00b7 ") + Agents;
}

// The border is kept in ComposerBorder as well as returned. The attachment strip is an empty
// vertical box here; its rows are added elsewhere, and the wrapper collapses it while
// ImageAttachments is empty.
TSharedRef<SWidget> SKIVPanel::BuildComposer()
{
    ComposerBorder = SNew(SBorder)
        .BorderImage(KIVEditor::SpaceBrush("Composer"))
        .Padding(FMargin(12.f, 10.f, 10.f, 8.f))
        [
            SNew(SVerticalBox)
            + SVerticalBox::Slot().AutoHeight()
            [
                SNew(SBox)
                .Padding(FMargin(0.f, 0.f, 0.f, 6.f))
                .Visibility(TAttribute<EVisibility>::CreateLambda([this] { return VisibleWhen(!ImageAttachments.empty()); }))
                [
                    SAssignNew(AttachmentStrip, SVerticalBox)
                ]
            ]
            + SVerticalBox::Slot().AutoHeight()
            [
                BuildRequestBox()
            ]
            + SVerticalBox::Slot().AutoHeight().Padding(0.f, 6.f, 0.f, 0.f)
            [
                SNew(SHorizontalBox)
                + SHorizontalBox::Slot().FillWidth(1.f).VAlign(VAlign_Center)
                [
                    BuildComposerChoices()
                ]
                + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Bottom)
                [
                    BuildComposerActions()
                ]
            ]
        ];
    return ComposerBorder;
}

// Each text change calls UpdateMentionQuery, and every key press is offered first to
// OnComposerKeyDown. If the panel is gone, the key is returned unhandled so the box still edits
// normally.
TSharedRef<SWidget> SKIVPanel::BuildRequestBox()
{
    const TWeakPtr<SKIVPanel> WeakPanel = SharedThis(this);
    SAssignNew(ComposerBox, SMultiLineEditableTextBox)
        .Style(&InputStyle())
        .Font(KIVEditor::UiFont(12, false))
        .ForegroundColor(Colour(KIVEditor::TextHex))
        .AutoWrapText(true)
        .HintText(UiTip("@ for context or ask anything\u2026", "@ per il contesto o chiedi qualcosa\u2026"))
        .Marshaller(FKIVMentionMarshaller::Create())
        .OnTextChanged(FOnTextChanged::CreateLambda([WeakPanel](const FText&) {
            if (const TSharedPtr<SKIVPanel> Panel = WeakPanel.lock())
            {
                Panel->UpdateMentionQuery();
            }
        }))
        .OnKeyDownHandler(FOnKeyDown::CreateLambda([WeakPanel](const FGeometry& Geometry, const FKeyEvent& KeyEvent) {
            const TSharedPtr<SKIVPanel> Panel = WeakPanel.lock();
            return Panel ? Panel->OnComposerKeyDown(Geometry, KeyEvent) : FReply::Unhandled();
        }));
    // The box's height range follows the panel's own height, read at every layout.
    const auto PanelHeight = [this] { return double(GetCachedGeometry().GetLocalSize().Y); };
    // The anchor wraps the height-limited request box and opens MentionList above it at
    // MentionMenuWidth. The list starts empty and is filled elsewhere.
    return SAssignNew(MentionAnchor, SMenuAnchor)
        .Placement(MenuPlacement_AboveAnchor)
        .MenuContent(
            SNew(SBox)
            .WidthOverride(MentionMenuWidth)
            [
                SNew(SBorder)
                .BorderImage(KIVEditor::SpaceBrush("Menu"))
                [
                    SAssignNew(MentionList, SVerticalBox)
                ]
            ])
        [
            SNew(SBox)
            .MinDesiredHeight(TAttribute<FOptionalSize>::CreateLambda([PanelHeight] {
                // ComposerMinHeight and ComposerMaxHeight receive the panel height, so the request
                // box's growth range scales with the panel.
                return FOptionalSize(KIVEditor::ComposerMinHeight(PanelHeight()));
            }))
            .MaxDesiredHeight(TAttribute<FOptionalSize>::CreateLambda([PanelHeight] {
                return FOptionalSize(KIVEditor::ComposerMaxHeight(PanelHeight()));
            }))
            [
                ComposerBox
            ]
        ];
}

TSharedRef<SWidget> SKIVPanel::BuildComposerChoices()
{
    const TWeakPtr<SKIVPanel> WeakPanel = SharedThis(this);
    // Turns a member function that makes a menu into a content delegate, so each menu is built
    // fresh at the moment it opens. It returns the null widget if the panel has been destroyed.
    const auto Menu = [WeakPanel](TSharedRef<SWidget> (SKIVPanel::*Make)()) {
        return FOnGetContent::CreateLambda([WeakPanel, Make] {
            const TSharedPtr<SKIVPanel> Panel = WeakPanel.lock();
            return Panel ? ((*Panel).*Make)() : SNullWidget::NullWidget;
        });
    };
    // One attribute is shared by the mode and options combos, so both lock while a task runs.
    const TAttribute<bool> WhenIdle = TAttribute<bool>::CreateLambda([this] { return !bBusy; });
    // UseAllottedSize makes the chips wrap to the width the row actually gets, not to their
    // desired width.
    const TSharedRef<SWrapBox> Wrap = SNew(SWrapBox).UseAllottedSize(true).InnerSlotPadding(FVector2D(6.0, 4.0));

    // The pill brush name is built from the mode at paint: for example, mode "Plan" gives
    // "Pill.plan". Icon, label and colour also follow Mode, so changing the mode restyles the pill
    // with no refresh.
    SAssignNew(ModeCombo, SComboButton)
        .ComboButtonStyle(&SimpleComboStyle())
        .HasDownArrow(false)
        .ContentPadding(FMargin(0.f))
        .MenuPlacement(MenuPlacement_AboveAnchor)
        .OnGetMenuContent(Menu(&SKIVPanel::MakeModeMenu))
        .ButtonContent()
        [
            SNew(SBorder)
            .BorderImage(TAttribute<const FSlateBrush*>::CreateLambda([this] { return KIVEditor::SpaceBrush(FName("Pill." + Str::ToLower(Mode))); }))
            .Padding(FMargin(8.f, 3.f, 7.f, 3.f))
            [
                SNew(SHorizontalBox)
                + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(0.f, 0.f, 5.f, 0.f)
                [
                    SNew(SImage)
                    .Image(TAttribute<const FSlateBrush*>::CreateLambda([this] { return KIVEditor::IconBrush(KIVEditor::ModeIcon(Mode)); }))
                    .ColorAndOpacity(TAttribute<FSlateColor>::CreateLambda([this] { return FSlateColor(KIVEditor::ModeColor(Mode)); }))
                    .DesiredSizeOverride(FVector2D(13.0, 13.0))
                ]
                + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(0.f, 0.f, 4.f, 0.f)
                [
                    SNew(STextBlock)
                    .Text(TAttribute<FText>::CreateLambda([this] { return FText::FromString(KIVEditor::ModeLabel(Mode)); }))
                    .Font(KIVEditor::UiFont(9, true))
                    .ColorAndOpacity(TAttribute<FSlateColor>::CreateLambda([this] { return FSlateColor(KIVEditor::ModeColor(Mode)); }))
                ]
                + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)
                [
                    KIVEditor::MakeIcon("Icons.ChevronUp", KIVEditor::ThemeColor(KIVEditor::MutedHex), 10.f)
                ]
            ]
        ];
    // Enabled state and tool tip are set after SAssignNew on the stored combo rather than in the
    // declaration.
    ModeCombo->SetEnabled(WhenIdle);
    ModeCombo->SetToolTipText(TAttribute<FText>::CreateLambda([this] { return FText::FromString(KIVEditor::ModeDescription(Mode)); }));
    Wrap->AddSlot()[ModeCombo];

    // The provider picker always shows; the model and effort pickers below are wrapped in boxes
    // that collapse when SupportsModelChoice or SupportsEffort is false.
    Wrap->AddSlot()
    [
        MakePickerButton(ProviderPicker, Menu(&SKIVPanel::MakeProviderMenu),
                         [this] { return KIVEditor::ProviderShortName(Provider); },
                         KIVEditor::UiText("AI provider", "Provider AI"))
    ];
    Wrap->AddSlot()
    [
        SNew(SBox)
        .Visibility(TAttribute<EVisibility>::CreateLambda([this] { return VisibleWhen(SupportsModelChoice()); }))
        [
            MakePickerButton(ModelPicker, Menu(&SKIVPanel::MakeModelMenu), [this] { return ModelShortLabel(); },
                             KIVEditor::UiText("Model for the next requests (other models: Settings \u203a AI)",
                                               "Modello per le prossime richieste (altri modelli: Impostazioni \u203a AI)"))
        ]
    ];
    Wrap->AddSlot()
    [
        SNew(SBox)
        .Visibility(TAttribute<EVisibility>::CreateLambda([this] { return VisibleWhen(SupportsEffort()); }))
        [
            MakePickerButton(EffortPicker, Menu(&SKIVPanel::MakeEffortMenu), [this] { return EffortShortLabel(); },
                             KIVEditor::UiText("How long the AI reasons before answering: more effort is slower and uses more of your plan.",
                                               "Quanto l'AI ragiona prima di rispondere: pi\u00f9 impegno \u00e8 pi\u00f9 lento e consuma pi\u00f9 piano."))
        ]
    ];

    // The options combo opens BuildAgentsMenu. Its count text shows only when sub-agents are
    // supported and Agents is not "auto"; in the "auto" case the count appears only in the tool
    // tip.
    SAssignNew(OptionsCombo, SComboButton)
        .ComboButtonStyle(&SimpleComboStyle())
        .HasDownArrow(false)
        .ContentPadding(FMargin(4.f, 2.f, 4.f, 2.f))
        .MenuPlacement(MenuPlacement_AboveAnchor)
        .OnGetMenuContent(Menu(&SKIVPanel::BuildAgentsMenu))
        .ButtonContent()
        [
            SNew(SHorizontalBox)
            + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)
            [
                KIVEditor::MakeIcon("Icons.Adjust", KIVEditor::ThemeColor(ChipIconHex), 14.f)
            ]
            + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(4.f, 0.f, 0.f, 0.f)
            [
                SNew(STextBlock)
                .Text(TAttribute<FText>::CreateLambda([this] { return FText::FromString(Agents); }))
                .Font(KIVEditor::UiFont(8, true))
                .ColorAndOpacity(Colour(KIVEditor::AccentHex))
                .Visibility(TAttribute<EVisibility>::CreateLambda([this] {
                    return VisibleWhen(SupportsSubAgents() && !Str::EqualsIgnoreCase(Agents, "auto"));
                }))
            ]
        ];
    OptionsCombo->SetEnabled(WhenIdle);
    OptionsCombo->SetToolTipText(TAttribute<FText>::CreateLambda([this] { return FText::FromString(OptionsToolTip()); }));
    Wrap->AddSlot()[OptionsCombo];

    // The context chip collapses while ContextFocus is empty, and its tool tip shows
    // ContextSummary.
    Wrap->AddSlot()
    [
        SNew(SBox)
        .Visibility(TAttribute<EVisibility>::CreateLambda([this] { return VisibleWhen(!ContextFocus.empty()); }))
        .ToolTipText(TAttribute<FText>::CreateLambda([this] { return FText::FromString(ContextSummary); }))
        [
            SNew(SHorizontalBox)
            + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(0.f, 0.f, 4.f, 0.f)
            [
                KIVEditor::MakeIcon("Icons.Search", KIVEditor::ThemeColor("8A8A8A"), 11.f)
            ]
            + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)
            [
                SNew(STextBlock)
                .Text(TAttribute<FText>::CreateLambda([this] { return FText::FromString(ContextFocus); }))
                .Font(KIVEditor::UiFont(8, false))
                .ColorAndOpacity(Colour("A5A5B0"))
            ]
        ]
    ];

    // Clicking the plan-revision chip calls ClosePlanRevision, which empties the plan text and so
    // collapses this same chip at the next paint.
    Wrap->AddSlot()
    [
        SNew(SBox)
        .Visibility(TAttribute<EVisibility>::CreateLambda([this] { return VisibleWhen(IsPlanRevisionShown()); }))
        [
            SNew(SButton)
            .ButtonStyle(&KIVEditor::SpaceButtonStyle("Icon"))
            .ToolTipText(UiTip("Your request updates this plan instead of making a new one. Click to start a fresh plan.",
                               "La richiesta aggiorna questo piano invece di farne uno nuovo. Clic per iniziare un piano nuovo."))
            .OnClicked(FOnClicked::CreateLambda([WeakPanel] {
                if (const TSharedPtr<SKIVPanel> Panel = WeakPanel.lock())
                {
                    Panel->ClosePlanRevision();
                }
                return FReply::Handled();
            }))
            [
                SNew(STextBlock)
                .Text(TAttribute<FText>::CreateLambda([this] {
                    // With no active tab the chip text is built from version 0.
                    return FText::FromString(KIVEditor::PlanRevisionChipText(ActiveTab ? ActiveTab->PlanVersion : 0));
                }))
                .Font(KIVEditor::UiFont(8, true))
                .ColorAndOpacity(Colour("D49A43"))
            ]
        ]
    ];
    return Wrap;
}

// Only the active tab's plan text is cleared; with no active tab nothing happens.
void SKIVPanel::ClosePlanRevision()
{
    if (ActiveTab)
    {
        ActiveTab->PlanText.clear();
    }
}

TSharedRef<SWidget> SKIVPanel::BuildComposerActions()
{
    const TWeakPtr<SKIVPanel> WeakPanel = SharedThis(this);
    // Turns a void member function into a click handler that always reports the click as handled,
    // even after the panel is gone.
    const auto Click = [WeakPanel](void (SKIVPanel::*Action)()) {
        return FOnClicked::CreateLambda([WeakPanel, Action] {
            if (const TSharedPtr<SKIVPanel> Panel = WeakPanel.lock())
            {
                ((*Panel).*Action)();
            }
            return FReply::Handled();
        });
    };
    // Face is re-run inside each send-button attribute, so brush, icon, colour and tip all follow
    // SendFace at paint.
    const auto Face = [this] { return SendFaces[uint8(SendFace())]; };

    SAssignNew(AttachCombo, SComboButton)
        .ComboButtonStyle(&SimpleComboStyle())
        .HasDownArrow(false)
        .ContentPadding(FMargin(5.f))
        .MenuPlacement(MenuPlacement_AboveAnchor)
        .ToolTipText(UiTip("Attach images or a viewport capture", "Allega immagini o una cattura della viewport"))
        .OnGetMenuContent(FOnGetContent::CreateLambda([WeakPanel] {
            const TSharedPtr<SKIVPanel> Panel = WeakPanel.lock();
            return Panel ? Panel->MakeAttachMenu() : SNullWidget::NullWidget;
        }))
        .ButtonContent()
        [
            KIVEditor::MakeIcon("KIV.Attach", KIVEditor::ThemeColor(ChipIconHex), 15.f)
        ];
    // Disabled while busy or once MaxAttachedImages images are attached; the size is cast to int32
    // before the comparison.
    AttachCombo->SetEnabled(TAttribute<bool>::CreateLambda([this] {
        return !bBusy && int32(ImageAttachments.size()) < MaxAttachedImages;
    }));

    const TSharedRef<SButton> MentionButton = SNew(SButton)
        .ButtonStyle(&KIVEditor::SpaceButtonStyle("Icon"))
        .ToolTipText(UiTip("Add context: an asset, level or actor of the project",
                           "Aggiungi contesto: un asset, livello o attore del progetto"))
        .OnClicked(Click(&SKIVPanel::StartMention))
        [
            SNew(STextBlock).Text(FText::FromString("@")).Font(KIVEditor::UiFont(11, true)).ColorAndOpacity(Colour(ChipIconHex))
        ];
    // The @ button starts a mention through StartMention and, like the attach button, locks while
    // busy.
    MentionButton->SetEnabled(TAttribute<bool>::CreateLambda([this] { return !bBusy; }));

    const TSharedRef<SButton> SendButton = SNew(SButton)
        .ButtonStyle(&KIVEditor::SpaceButtonStyle("Flat"))
        .ContentPadding(FMargin(0.f))
        .ToolTipText(TAttribute<FText>::CreateLambda([Face] { return FText::FromString(KIVEditor::UiText(Face().Tip.English, Face().Tip.Italian)); }))
        .OnClicked(FOnClicked::CreateLambda([WeakPanel] {
            const TSharedPtr<SKIVPanel> Panel = WeakPanel.lock();
            // The reply comes from OnSendClicked; if the panel is gone, the click is simply
            // handled.
            return Panel ? Panel->OnSendClicked() : FReply::Handled();
        }))
        [
            SNew(SBox)
            .WidthOverride(40.f)
            .HeightOverride(40.f)
            [
                SNew(SBorder)
                .BorderImage(TAttribute<const FSlateBrush*>::CreateLambda([Face] { return KIVEditor::SpaceBrush(Face().Brush); }))
                .HAlign(HAlign_Center)
                .VAlign(VAlign_Center)
                [
                    SNew(SImage)
                    .Image(TAttribute<const FSlateBrush*>::CreateLambda([Face] { return KIVEditor::IconBrush(Face().Icon); }))
                    .ColorAndOpacity(TAttribute<FSlateColor>::CreateLambda([Face] { return FSlateColor(KIVEditor::ThemeColor(Face().IconHex)); }))
                    .DesiredSizeOverride(FVector2D(18.0, 18.0))
                ]
            ]
        ];
    // The button stays clickable for every face except Idle.
    SendButton->SetEnabled(TAttribute<bool>::CreateLambda([this] { return SendFace() != EKIVSendFace::Idle; }));

    // Left to right: the busy dot, @, attach, pause and send. The dot and pause collapse when
    // their conditions fail, so the send button keeps its place at the right.
    return SNew(SHorizontalBox)
        + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(0.f, 0.f, 6.f, 0.f)
        [
            SNew(SBox)
            .Visibility(TAttribute<EVisibility>::CreateLambda([this] { return VisibleWhen(bBusy); }))
            .ToolTipText(UiTip("Working\u2026", "Al lavoro\u2026"))
            [
                MakeStatusDot([] { return KIVEditor::ThemeColor(KIVEditor::AccentHex); }, [] { return true; }, 18.f)
            ]
        ]
        + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)[MentionButton]
        + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)[AttachCombo]
        + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)
        [
            SNew(SBox)
            .Visibility(TAttribute<EVisibility>::CreateLambda([this] { return VisibleWhen(IsPauseShown()); }))
            [
                SNew(SButton)
                .ButtonStyle(&KIVEditor::SpaceButtonStyle("Icon"))
                .ToolTipText(UiTip("Pause: stop safely and keep the conversation; Resume goes on from there",
                                   "Pausa: ferma in sicurezza e conserva la conversazione; Riprendi continua da l\u00ec"))
                .OnClicked(Click(&SKIVPanel::PauseTask))
                [
                    KIVEditor::MakeIcon("Icons.Toolbar.Pause", KIVEditor::ThemeColor(ChipIconHex), 16.f)
                ]
            ]
        ]
        + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(6.f, 0.f, 0.f, 0.f)[SendButton];
}

// Pause shows only while busy, when the running tab is the one on screen, the request box is empty
// and no guide is printing; typing any text hides it.
bool SKIVPanel::IsPauseShown() const
{
    return bBusy && RunningTab && RunningTab == ActiveTab && !HasComposerText() && !bGuidePrinting;
}
