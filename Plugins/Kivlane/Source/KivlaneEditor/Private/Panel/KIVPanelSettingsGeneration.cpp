// The settings page's content generation card: a provider per kind of content, the output folder, the
// local backends, the ComfyUI address, the job time-out, the paid and cloud switches and the users' own
// API keys.
#include "Bridge/KIVPaths.h"
#include "Core/Text/Str.h"
#include "Generation/KIVGenerationProviders.h"
#include "Generation/KIVGenerationSettings.h"
#include "Panel/KIVProviderLabel.h"
#include "Panel/KIVSettingsFolders.h"
#include "Panel/KIVWidgetBuilders.h"
#include "Panel/SKIVPanel.h"
#include "UI/Widgets/SBox.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SEditableTextBox.h"
#include "UI/Widgets/STextBlock.h"

#include <algorithm>

namespace
{
    // Fixed width of the label column, so the controls of every labelled row start at the same
    // horizontal position.
    constexpr float LabelColumnWidth = 130.f;
    // Job time-outs offered, in minutes. A stored time-out outside this list leaves every time-out
    // button unhighlighted.
    const int32 TimeoutChoices[] = {10, 20, 45, 90};

    // Rows of category id, English label and Italian label, looked up by the lowercased category
    // id.
    const FKIVUiTextRow CategoryLabels[] = {
        {"image", "Images", "Immagini"},
        {"image_edit", "Image edits", "Modifica immagini"},
        {"model", "3D models", "Modelli 3D"},
        {"texture", "Textures", "Texture"},
        {"rig", "Rigging", "Rigging"},
        {"motion", "Animations", "Animazioni"},
    };

    FString GenerationCategoryLabel(const FString& Category)
    {
        // The id is lowercased first, so "Image" finds the image row. The last argument is a row
        // with an empty id and the sound effects labels.
        return KIVEditor::UiText(CategoryLabels, Str::ToLower(Category), {"", "Sound effects", "Effetti sonori"});
    }

    // True when any of the provider's categories equals Category, ignoring case. A provider with
    // an empty category list serves nothing.
    bool Serves(const FKIVGenerationProviderInfo& Provider, const FString& Category)
    {
        return std::any_of(Provider.Categories.begin(), Provider.Categories.end(),
                           [&Category](const FString& Served) { return Str::EqualsIgnoreCase(Served, Category); });
    }

    // Single-line box in the monospaced font. bPassword masks the typed text, which the API key
    // fields use.
    TSharedRef<SEditableTextBox> MonoTextBox(const FString& Text, const FString& Hint, bool bPassword)
    {
        return SNew(SEditableTextBox)
            .Text(FText::FromString(Text))
            .HintText(FText::FromString(Hint))
            .Font(KIVEditor::MonoFont(10))
            .IsPassword(bPassword);
    }
}

TSharedRef<SWidget> SKIVPanel::BuildGenerationCard()
{
    // Settings and providers are read once per build, and every highlight below reflects these
    // reads.
    const FKIVGenerationSettings Generation = KIVEditor::LoadGenerationSettings();
    const TArray<FKIVGenerationProviderInfo> Providers = KIVEditor::ListGenerationProviders();
    const TSharedRef<SVerticalBox> Box = SNew(SVerticalBox);
    // Adds one row: a fixed-width secondary label, then the content filling the rest. Box is
    // captured by reference and the lambda is only called while this function runs.
    const auto LabelledRow = [this, &Box](float TopMargin, const FString& Label, const TSharedRef<SWidget>& Content) {
        Box->AddSlot().AutoHeight().Padding(0.f, TopMargin, 0.f, 0.f)
        [
            SNew(SHorizontalBox)
            + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(0.f, 0.f, 10.f, 0.f)
            [
                SNew(SBox).WidthOverride(LabelColumnWidth)[MakeSecondaryText(Label, 9)]
            ]
            + SHorizontalBox::Slot().FillWidth(1.f)[Content]
        ];
    };

    Box->AddSlot().AutoHeight().Padding(0.f, 0.f, 0.f, 4.f)
    [
        MakeSecondaryText(
            KIVEditor::UiText(
                "Pictures, 3D models, textures, rigs, animations and sound effects the AI can generate (kiv_gen_* tools). Local "
                "backends come first and cost nothing; external services run only if you turn them on and enter your own API key. "
                "Keys are encrypted for this Windows user, never written into the project, the logs or the AI's prompt.",
                "Immagini, modelli 3D, texture, rig, animazioni ed effetti sonori che l'AI pu\u00f2 generare (strumenti kiv_gen_*). "
                "Prima i backend locali, gratuiti; i servizi esterni partono solo se li attivi e inserisci la tua chiave API. Le "
                "chiavi sono cifrate per questo utente Windows, mai scritte nel progetto, nei log o nel prompt dell'AI."),
            9)
    ];

    for (const FString& Category : KIVEditor::GenerationCategories())
    {
        // The button whose id equals Chosen, ignoring case, gets the "Start" style. If Chosen
        // matches neither "auto" nor any listed provider, no button in the row is highlighted.
        const FString Chosen = Generation.ProviderFor(Category);
        TArray<TSharedRef<SWidget>> Choices = {
            MakeActionButton(KIVEditor::UiText("Automatic", "Automatico"), [this, Category] { SetGenerationProvider(Category, "auto"); },
                             Str::EqualsIgnoreCase(Chosen, "auto") ? "Start" : "Button")};
        for (const FKIVGenerationProviderInfo& Provider : Providers)
        {
            // Providers that don't list this category get no button in its row.
            if (!Serves(Provider, Category))
            {
                continue;
            }
            // The provider id is copied into the lambda so it stays valid after the loop.
            const TSharedRef<SButton> Button =
                MakeActionButton(KIVEditor::LocalizeProviderLabel(Provider.DisplayName),
                                 [this, Category, Id = Provider.Id] { SetGenerationProvider(Category, Id); },
                                 Str::EqualsIgnoreCase(Chosen, Provider.Id) ? "Start" : "Button");
            // The provider's description becomes the button's tooltip.
            Button->SetToolTipText(FText::FromString(Provider.Description));
            Choices.push_back(Button);
        }
        LabelledRow(6.f, GenerationCategoryLabel(Category), KIVEditor::MakeButtonWrap(Choices));
    }

    Box->AddSlot().AutoHeight().Padding(0.f, 10.f, 0.f, 0.f)
    [
        MakeSettingsRow(KIVEditor::UiText("Output folder", "Cartella output"),
                        Generation.OutputDir + KIVEditor::UiText(" (in the project; imports go to /Game/KIVGenerated)",
                                                                 " (nel progetto; gli import vanno in /Game/KIVGenerated)"))
    ];
    const FString Summary = KIVEditor::LocalBackendsSummary();
    // The output folder row shows the folder relative to the project; this row shows the last
    // backend check, or "not checked yet" when the summary is empty.
    Box->AddSlot().AutoHeight()
    [
        MakeSettingsRow(KIVEditor::UiText("Local backends", "Backend locali"),
                        Summary.empty() ? KIVEditor::UiText("not checked yet", "non ancora verificati") : Summary)
    ];

    const TSharedRef<SEditableTextBox> ComfyBox =
        MonoTextBox(Generation.ComfyUrl, KIVEditor::UiText("automatic: 127.0.0.1:8188 or :8000", "automatico: 127.0.0.1:8188 o :8000"), false);
    // The Save lambda holds the text box only weakly so the button does not own the field. If the
    // field no longer exists, an empty address is passed to SaveComfyAddress.
    const TWeakPtr<SEditableTextBox> WeakComfyBox = ComfyBox;
    LabelledRow(6.f, KIVEditor::UiText("ComfyUI address", "Indirizzo ComfyUI"),
                SNew(SHorizontalBox)
                + SHorizontalBox::Slot().FillWidth(1.f)[ComfyBox]
                + SHorizontalBox::Slot().AutoWidth().Padding(8.f, 0.f, 0.f, 0.f)
                [
                    MakeActionButton(KIVEditor::UiText("Save", "Salva"),
                                     [this, WeakComfyBox] {
                                         const TSharedPtr<SEditableTextBox> Field = WeakComfyBox.lock();
                                         SaveComfyAddress(Field ? Field->GetText().ToString() : FString());
                                     },
                                     "Button")
                ]);

    TArray<TSharedRef<SWidget>> Timeouts;
    // One button per minute choice; the one equal to the stored TimeoutMinutes gets the "Start"
    // style.
    for (const int32 Minutes : TimeoutChoices)
    {
        Timeouts.push_back(MakeActionButton(Str::Printf("%d min", Minutes), [this, Minutes] { SetGenerationTimeout(Minutes); },
                                            Minutes == Generation.TimeoutMinutes ? "Start" : "Button"));
    }
    LabelledRow(6.f, KIVEditor::UiText("Job timeout", "Timeout dei job"), KIVEditor::MakeButtonWrap(Timeouts));

    // Toggling this checkbox, like the cloud checkbox below, passes the new state straight to its
    // setter.
    Box->AddSlot().AutoHeight().Padding(0.f, 8.f, 0.f, 0.f)
    [
        MakeSettingsCheckRow(KIVEditor::UiText("Allow external paid services (they run only with your own API key below, and each call is "
                                               "billed by that service)",
                                               "Consenti i servizi esterni a pagamento (solo con la tua chiave API qui sotto; ogni "
                                               "chiamata \u00e8 addebitata da quel servizio)"),
                             Generation.bAllowExternal, [this](bool bOn) { SetAllowExternal(bOn); })
    ];
    Box->AddSlot().AutoHeight().Padding(0.f, 8.f, 0.f, 0.f)
    [
        MakeSettingsCheckRow(KIVEditor::UiText("Allow Kivlane's cloud generation (3D models, retexture, rigs and animations, no API key "
                                               "of yours needed)",
                                               "Consenti la generazione cloud di Kivlane (modelli 3D, retexture, rig e animazioni, "
                                               "senza una tua chiave API)"),
                             Generation.bAllowCloud, [this](bool bOn) { SetAllowCloud(bOn); })
    ];

    // Stays false when no provider needs an API key, which adds the note that generation uses only
    // the local backends.
    bool bAnyKeyProvider = false;
    for (const FKIVGenerationProviderInfo& Provider : Providers)
    {
        if (!Provider.bNeedsApiKey)
        {
            continue;
        }
        bAnyKeyProvider = true;
        // Header row for a key-needing provider: its name and whether a key is saved.
        Box->AddSlot().AutoHeight().Padding(0.f, 10.f, 0.f, 0.f)
        [
            MakeSettingsRow(Provider.DisplayName, Provider.bKeySaved ? KIVEditor::UiText("key saved (encrypted)", "chiave salvata (cifrata)")
                                                                     : KIVEditor::UiText("no key", "nessuna chiave"))
        ];
        Box->AddSlot().AutoHeight().Padding(0.f, 2.f)[MakeSecondaryText(Provider.Description, 9)];
        // With a key saved, only the Remove key button is offered, and the loop skips the key
        // field.
        if (Provider.bKeySaved)
        {
            Box->AddSlot().AutoHeight()
            [
                SNew(SHorizontalBox)
                + SHorizontalBox::Slot().AutoWidth()
                [
                    MakeActionButton(KIVEditor::UiText("Remove key", "Rimuovi chiave"),
                                     [this, Id = Provider.Id, Name = Provider.DisplayName] { RemoveGenerationKey(Id, Name); }, "Button")
                ]
            ];
            continue;
        }
        // A masked empty box; the typed key stays in the widget until Save key reads it.
        const TSharedRef<SEditableTextBox> KeyBox =
            MonoTextBox(FString(), KIVEditor::UiText("paste your API key", "incolla la tua chiave API"), true);
        // Weak capture as for the ComfyUI box: if the field is gone, an empty key is passed to
        // SaveGenerationKey.
        const TWeakPtr<SEditableTextBox> WeakKeyBox = KeyBox;
        Box->AddSlot().AutoHeight()
        [
            SNew(SHorizontalBox)
            + SHorizontalBox::Slot().FillWidth(1.f)[KeyBox]
            + SHorizontalBox::Slot().AutoWidth().Padding(8.f, 0.f, 0.f, 0.f)
            [
                MakeActionButton(KIVEditor::UiText("Save key", "Salva chiave"),
                                 [this, WeakKeyBox, Id = Provider.Id, Name = Provider.DisplayName] {
                                     const TSharedPtr<SEditableTextBox> Field = WeakKeyBox.lock();
                                     SaveGenerationKey(Id, Name, Field ? Field->GetText().ToString() : FString());
                                 },
                                 "Start")
            ]
        ];
    }
    if (!bAnyKeyProvider)
    {
        Box->AddSlot().AutoHeight().Padding(0.f, 8.f, 0.f, 0.f)
        [
            MakeSecondaryText(KIVEditor::UiText("No external provider is available in this version yet: generation uses the local backends.",
                                                "In questa versione non c'\u00e8 ancora nessun provider esterno: la generazione usa i "
                                                "backend locali."),
                              9)
        ];
    }

    Box->AddSlot().AutoHeight().Padding(0.f, 8.f, 0.f, 0.f)
    [
        KIVEditor::MakeButtonWrap({
            MakeActionButton(KIVEditor::UiText("Check local backends", "Verifica backend locali"), [this] { CheckLocalBackends(); }, "Button"),
            MakeActionButton(KIVEditor::UiText("Open output folder", "Apri cartella output"),
                             [] {
                                 // The output folder is read again at click time, so a changed
                                 // OutputDir is followed. The path is the project directory, "/",
                                 // then OutputDir.
                                 KIVEditor::CreateAndExploreFolder(KIVEditor::ProjectDirFull() + "/" +
                                                                   KIVEditor::LoadGenerationSettings().OutputDir);
                             },
                             "Button"),
        })
    ];
    return MakeSettingsCard(KIVEditor::UiText("CONTENT GENERATION", "GENERAZIONE CONTENUTI"), Box);
}

// Reloads the generation settings from disk, then sets or overwrites the category's entry, and
// saves. On success an empty message clears the strip and the rebuilt page highlights the new
// choice; on failure the error is shown.
void SKIVPanel::SetGenerationProvider(const FString& Category, const FString& ProviderId)
{
    FKIVGenerationSettings Generation = KIVEditor::LoadGenerationSettings();
    Generation.Providers[Category] = ProviderId;
    FString Error;
    ShowSettingsResult(KIVEditor::SaveGenerationSettings(Generation, Error) ? FString() : Error);
}
