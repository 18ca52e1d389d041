// The GITHUB AND NOTION card: link a pasted token once the service has confirmed it, check a stored
// token, unlink. Storage and the online check are the runner's connectors; the card keeps no state and
// is built again from connectors.json at every page build.
#include "Bridge/KIVSettings.h"
#include "Core/Text/Str.h"
#include "Panel/KIVTheme.h"
#include "Panel/KIVWidgetBuilders.h"
#include "Panel/SKIVPanel.h"
#include "Process/PlatformProcess.h"
#include "Runner/KIVConnectors.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SEditableTextBox.h"
#include "UI/Widgets/STextBlock.h"
#include "UI/Widgets/SWrapBox.h"

namespace
{
    // One card block per linkable service. Id is the key handed to LoadConnector,
    // VerifyConnectorToken and RemoveConnector. Title appears in the status row and in every
    // message. Description and CreateLabel are resolved to the UI language by InUi.
    struct FConnectorBlockRow
    {
        // Id is also compared case-insensitively with "notion" to decide whether the npx warning
        // is shown under the block.
        const char* Id;
        const char* Title;
        FKIVUiTextRow Description;
        FKIVUiTextRow CreateLabel;
        // Opened in the system browser by the create button, which exists only while the service
        // is unlinked.
        const char* CreatePage;
    };

    // GitHub first.
    const FConnectorBlockRow ConnectorBlocks[] = {
        {"github", "GitHub",
         {"", "Create a fine-grained token (button below): choose the repositories the AI may read and give read-only "
              "access to Contents, Issues and Pull requests. Paste it here and press Link.",
          "Crea un token fine-grained (pulsante qui sotto): scegli i repository che l'AI pu\u00f2 leggere e dai accesso in "
          "sola lettura a Contents, Issues e Pull requests. Incollalo qui e premi Collega."},
         {"", "Create a GitHub token", "Crea un token GitHub"},
         "https://github.com/settings/personal-access-tokens/new"},
        {"notion", "Notion",
         {"", "Create an internal integration (button below) with only the \"Read content\" capability, paste its secret "
              "here and press Link. Then, in Notion, open each page or database the AI may read \u203a \u2022\u2022\u2022 \u203a "
              "Connections \u203a add the integration. The first request downloads Notion's server with npx.",
          "Crea un'integrazione interna (pulsante qui sotto) con la sola capacit\u00e0 \u00abRead content\u00bb, incolla qui il "
          "suo token segreto e premi Collega. Poi in Notion apri ogni pagina o database che l'AI pu\u00f2 leggere \u203a "
          "\u2022\u2022\u2022 \u203a Connessioni \u203a aggiungi l'integrazione. Alla prima richiesta il server di Notion viene "
          "scaricato con npx."},
         {"", "Create a Notion integration", "Crea un'integrazione Notion"},
         "https://www.notion.so/profile/integrations"},
    };

    // Concatenated into both the English and the Italian npx warning, so the two languages name
    // the same site.
    const char* const NodeJsSite = "https://nodejs.org";
    // Gap between buttons in the wrap box: 8 across and 6 down.
    constexpr FVector2D WrapSpacing(8.0, 6.0);

    // Picks the English or Italian text of a row. The leading key member is left empty in these
    // rows and is not read.
    FString InUi(const FKIVUiTextRow& Row)
    {
        return KIVEditor::UiText(Row.English, Row.Italian);
    }

    // Warning shown under the Notion block whenever npx is missing, whether or not Notion is
    // linked.
    FString NpxMissingText()
    {
        return KIVEditor::UiText(FString("Node.js was not found (npx): Notion's server needs it. Install Node.js LTS from ") +
                                     NodeJsSite + ", then reopen Unreal.",
                                 FString("Node.js non trovato (npx): il server di Notion ne ha bisogno. Installa Node.js LTS da ") +
                                     NodeJsSite + ", poi riapri Unreal.");
    }

    // Appends Detail after a single space only when it is non-empty. An empty detail leaves the
    // text unchanged, with no trailing space.
    FString WithDetail(const FString& Text, const FString& Detail)
    {
        return Detail.empty() ? Text : Text + " " + Detail;
    }
}

// Intro text first, then one block per ConnectorBlocks row in array order, all wrapped in a
// settings card. Each block reads the stored connector while it is built, so every settings page
// rebuild shows the current linked state.
TSharedRef<SWidget> SKIVPanel::BuildConnectorsCard()
{
    const TSharedRef<SVerticalBox> Box = SNew(SVerticalBox);
    Box->AddSlot().AutoHeight().Padding(0.f, 0.f, 0.f, 4.f)
    [
        MakeSecondaryText(KIVEditor::UiText(
            "Link GitHub and Notion and the AI can read repositories, issues, pull requests, specs and notes while it "
            "works, in Ask, Plan and Agent. Read-only: it cannot change anything there. Tokens are stored encrypted for "
            "this Windows user and never written into a project.",
            "Collega GitHub e Notion: l'AI potr\u00e0 leggere repository, issue, pull request, specifiche e appunti mentre "
            "lavora, in Chiedi, Pianifica e Agente. Sola lettura: non pu\u00f2 modificare nulla. I token sono salvati cifrati "
            "per questo utente Windows e mai scritti nel progetto."),
                          9)
    ];
    for (const FConnectorBlockRow& Row : ConnectorBlocks)
    {
        // Description and create label are resolved to the UI language here, once per build.
        BuildConnectorBlock(Box, Row.Id, Row.Title, InUi(Row.Description), InUi(Row.CreateLabel), Row.CreatePage);
    }
    return MakeSettingsCard(KIVEditor::UiText("GITHUB AND NOTION", "GITHUB E NOTION"), Box);
}

// Linked: the status row shows the account, followed by Unlink and Check buttons. Unlinked: the
// status row is followed by the description, a password box with a Link button, and the create
// button. The handlers hold a weak pointer to the panel, so a click after the panel is gone only
// returns Handled.
void SKIVPanel::BuildConnectorBlock(const TSharedRef<SVerticalBox>& Box, const FString& Id, const FString& Title,
                                    const FString& Description, const FString& CreateLabel, const FString& CreatePage)
{
    // Buttons own their lambdas. Capturing a weak pointer keeps the handlers from extending the
    // panel's lifetime, and each handler locks it before use.
    const TWeakPtr<SKIVPanel> WeakPanel = SharedThis(this);
    // Read once per build. The linked state and the account shown are the stored values at the
    // time of this build.
    const FKIVConnector Connector = KIVEditor::LoadConnector(Id);
    const bool bLinked = Connector.IsLinked();
    Box->AddSlot().AutoHeight().Padding(0.f, 10.f, 0.f, 0.f)
    [
        MakeSettingsRow(Title, bLinked ? KIVEditor::UiText("linked: ", "collegato: ") + Connector.Account
                                       : KIVEditor::UiText("not linked", "non collegato"))
    ];
    // The setup instructions matter only before linking, so a linked block omits them.
    if (!bLinked)
    {
        Box->AddSlot().AutoHeight()[MakeSecondaryText(Description, 9)];
    }
    // Checked at every build, so the warning goes away on the next page build once npx can be
    // found.
    if (Str::Equals(Id, "notion", ESearchCase::IgnoreCase) && !KIVEditor::IsNpxAvailable())
    {
        Box->AddSlot().AutoHeight()
        [
            SNew(STextBlock)
            .Text(FText::FromString(NpxMissingText()))
            .Font(KIVEditor::UiFont(9, false))
            .ColorAndOpacity_Lambda([] { return FSlateColor(KIVEditor::ThemeColor("F3C57A")); })
            .AutoWrapText(true)
        ];
    }
    // UseAllottedSize lets the buttons wrap onto the next line when the card is narrow.
    const TSharedRef<SWrapBox> Buttons = SNew(SWrapBox).UseAllottedSize(true).InnerSlotPadding(WrapSpacing);
    if (!bLinked)
    {
        // Made before the button whose handler keeps it.
        const TSharedPtr<SEditableTextBox> TokenBox = SNew(SEditableTextBox)
            .IsPassword(true)
            .Font(KIVEditor::MonoFont(10))
            .HintText(FText::FromString(KIVEditor::UiText("paste the token", "incolla il token")));
        // The text box fills the row; the Link button keeps its own width on the right.
        Box->AddSlot().AutoHeight()
        [
            SNew(SHorizontalBox)
            + SHorizontalBox::Slot().FillWidth(1.f).VAlign(VAlign_Center)
            [
                TokenBox
            ]
            + SHorizontalBox::Slot().AutoWidth().Padding(8.f, 0.f, 0.f, 0.f)
            [
                MakeTextButton(KIVEditor::UiText("Link", "Collega"), FOnClicked::CreateLambda([WeakPanel, Id, Title, TokenBox] {
                    const TSharedPtr<SKIVPanel> Panel = WeakPanel.lock();
                    // The text box travels as a shared pointer, so LinkConnector can still read it
                    // from this click.
                    return Panel ? Panel->LinkConnector(Id, Title, TokenBox) : FReply::Handled();
                }), "Start")
            ]
        ];
        Buttons->AddSlot()
        [
            MakeTextButton(CreateLabel, FOnClicked::CreateLambda([CreatePage] {
                // Opened with the platform's default URL handler; nothing in the panel changes.
                FPlatformProcess::LaunchURL(CreatePage, FString(), nullptr);
                return FReply::Handled();
            }), "Button")
        ];
    }
    else
    {
        Buttons->AddSlot()
        [
            MakeTextButton(KIVEditor::UiText("Unlink", "Scollega"), FOnClicked::CreateLambda([WeakPanel, Id, Title] {
                const TSharedPtr<SKIVPanel> Panel = WeakPanel.lock();
                // Removal is synchronous; UnlinkConnector rebuilds the page itself.
                return Panel ? Panel->UnlinkConnector(Id, Title) : FReply::Handled();
            }), "Button")
        ];
        Buttons->AddSlot()
        [
            MakeTextButton(KIVEditor::UiText("Check the token", "Verifica il token"),
                           FOnClicked::CreateLambda([WeakPanel, Connector, Title] {
                               const TSharedPtr<SKIVPanel> Panel = WeakPanel.lock();
                               return Panel ? Panel->CheckConnectorToken(Connector, Title) : FReply::Handled();
                           }), "Button")
        ];
    }
    Box->AddSlot().AutoHeight()[Buttons];
}

// Nothing is saved here. The trimmed token goes to the service first, and OnConnectorLinkChecked
// saves it only on a positive answer. A null box yields an empty token, which is still sent for
// checking.
FReply SKIVPanel::LinkConnector(const FString& Id, const FString& Title, const TSharedPtr<SEditableTextBox>& TokenBox)
{
    // Read before the page rebuild below, which builds a fresh card and a new text box.
    const FString Token = TokenBox ? Str::TrimStartAndEnd(TokenBox->GetText().ToString()) : FString();
    // For example, "Checking the token with GitHub…" stays visible until the asynchronous answer
    // arrives.
    SettingsMessage = KIVEditor::UiText("Checking the token with ", "Verifica del token con ") + Title + "\u2026";
    BuildSettingsPage();
    const TWeakPtr<SKIVPanel> WeakPanel = SharedThis(this);
    // The token is captured by value, so the token saved is exactly the one the service confirmed.
    KIVEditor::VerifyConnectorToken(Id, Token, [WeakPanel, Id, Title, Token](bool bOk, const FString& Text, const FString& Detail) {
        // The panel may have closed while the service was answering.
        if (const TSharedPtr<SKIVPanel> Panel = WeakPanel.lock())
        {
            Panel->OnConnectorLinkChecked(Id, Title, Token, bOk, Text, Detail);
        }
    });
    return FReply::Handled();
}

// On failure, the service's Text becomes the message and nothing is stored. On success, Text is
// the account name and is saved together with the id and token. A save failure shows the storage
// Error instead. The rebuild then shows the block as linked or unlinked.
void SKIVPanel::OnConnectorLinkChecked(const FString& Id, const FString& Title, const FString& Token, bool bOk,
                                       const FString& Text, const FString& Detail)
{
    if (!bOk)
    {
        SettingsMessage = Text;
    }
    else
    {
        // Built from scratch, so any field other than Service, Token and Account keeps its
        // default.
        FKIVConnector Connector;
        Connector.Service = Id;
        Connector.Token = Token;
        Connector.Account = Text;
        FString Error;
        // Example: Title "GitHub", Text "my-account" and an empty Detail give "GitHub linked
        // (my-account). The AI can read it from the next request."
        SettingsMessage = KIVEditor::SaveConnector(Connector, Error)
            ? WithDetail(KIVEditor::UiText(Title + " linked (" + Text + "). The AI can read it from the next request.",
                                           Title + " collegato (" + Text + "). L'AI pu\u00f2 leggerlo dalla prossima richiesta."),
                         Detail)
            : Error;
    }
    BuildSettingsPage();
}

// Re-checks the stored token with the service without saving or changing anything.
// Connector.Service serves as the id.
FReply SKIVPanel::CheckConnectorToken(const FKIVConnector& Connector, const FString& Title)
{
    SettingsMessage = KIVEditor::UiText("Checking\u2026", "Verifica in corso\u2026");
    BuildSettingsPage();
    const TWeakPtr<SKIVPanel> WeakPanel = SharedThis(this);
    KIVEditor::VerifyConnectorToken(Connector.Service, Connector.Token,
                                    [WeakPanel, Title](bool bOk, const FString& Text, const FString& Detail) {
                                        if (const TSharedPtr<SKIVPanel> Panel = WeakPanel.lock())
                                        {
                                            Panel->OnConnectorTokenChecked(Title, bOk, Text, Detail);
                                        }
                                    });
    return FReply::Handled();
}

// A valid answer reads as "<Title> answers: token valid (<Text>)." plus any detail. An invalid one
// shows the service's Text unchanged.
void SKIVPanel::OnConnectorTokenChecked(const FString& Title, bool bOk, const FString& Text, const FString& Detail)
{
    SettingsMessage = bOk ? WithDetail(KIVEditor::UiText(Title + " answers: token valid (" + Text + ").",
                                                         Title + " risponde: token valido (" + Text + ")."),
                                       Detail)
                          : Text;
    BuildSettingsPage();
}

// Deletes the stored connector at once, with no online step. The message reminds the user that the
// token itself still exists on the service's site.
FReply SKIVPanel::UnlinkConnector(const FString& Id, const FString& Title)
{
    FString Error;
    SettingsMessage = KIVEditor::RemoveConnector(Id, Error)
        ? KIVEditor::UiText(Title + " unlinked. Revoke the token on the website too if you no longer use it.",
                            Title + " scollegato. Se non lo usi pi\u00f9, revoca il token anche sul sito.")
        : Error;
    // Rebuilds the page so the block returns to its unlinked form with the token box.
    BuildSettingsPage();
    return FReply::Handled();
}
