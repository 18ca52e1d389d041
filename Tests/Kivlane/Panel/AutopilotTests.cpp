// Autopilot: its menu, the fixed playtester instruction of each preset, and how a preset becomes an
// agent-mode request, also after a refused start.
#include "MenuRowsTestSupport.h"
#include "Panel/KIVAutopilotPresets.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SMultiLineEditableTextBox.h"

#include <algorithm>

namespace
{
    // Splits the instruction at each newline; the test indexes fixed lines in it: 0 header, 1
    // objective, 5 budget, 8 memory note.
    TArray<FString> Lines(const FString& Text)
    {
        return Str::ParseIntoArray(Text, "\n", false);
    }

    FString Composer(const TSharedRef<SKIVPanel>& Panel)
    {
        return Panel->ComposerBox->GetText().ToString();
    }

    TArray<FString> Transcript(const TSharedRef<SKIVPanel>& Panel)
    {
        return FKIVPanelTest::ShownTexts(Panel->ActiveTab->TranscriptList);
    }

    // True when any text contains Needle as a substring, since transcript lines carry more than
    // the checked phrase.
    bool HasText(const TArray<FString>& Texts, const FString& Needle)
    {
        return std::any_of(Texts.begin(), Texts.end(), [&Needle](const FString& Text) { return Str::Contains(Text, Needle); });
    }
}

TEST_F(FKIVPanelTest, EachPresetFillsTheNineLinePlaytesterInstruction)
{
    struct FCase
    {
        const char* Key;
        const char* Text;
        const char* Objective;
        const char* Budget;
        const char* Line;
        const char* ItalianLine;
    };
    const FCase Cases[] = {
        {"explore", "ignored", "Objective: Explore the game: find the controls, walk the whole level,", "about 40 actions",
         "Autopilot \u00b7 Explore the game", "Autopilot \u00b7 Esplora il gioco"},
        {"bugs", "", "Objective: Find bugs: play normally first, then try to break the game:", "about 60 actions",
         "Autopilot \u00b7 Find bugs", "Autopilot \u00b7 Trova bug"},
        {"verify", "  the door opens with F ", "Objective: Verify by playing that this works as described: the door opens with F",
         "about 30 actions", "Autopilot \u00b7 Verify: the door opens with F", "Autopilot \u00b7 Verifica: the door opens with F"},
        {"goal", "get the key", "Objective: Reach this goal by playing: get the key", "about 60 actions",
         "Autopilot \u00b7 Goal: get the key", "Autopilot \u00b7 Obiettivo: get the key"},
    };
    for (const FCase& Case : Cases)
    {
        const FKIVAutopilotPreset& Preset = KIVEditor::FindAutopilotPreset(Case.Key);
        const FString Instruction = KIVEditor::AutopilotInstruction(Preset, Case.Text);
        const TArray<FString> Got = Lines(Instruction);
        ASSERT_EQ(Got.size(), 9u) << Case.Key;
        EXPECT_EQ(Got[0], Str::Printf("[Kivlane Autopilot run \u00b7 %s]", Case.Key));
        EXPECT_TRUE(Str::Contains(Got[1], Case.Objective, ESearchCase::CaseSensitive)) << Got[1];
        EXPECT_TRUE(Str::Contains(Got[5], Case.Budget, ESearchCase::CaseSensitive)) << Got[5];
        // Only the explore case's text is "ignored", so this check holds for every case.
        EXPECT_FALSE(Str::Contains(Instruction, "ignored")) << "explore and bugs do not use the composer's text";
        EXPECT_EQ(Got[8], "6. Append to kiv_memory topic=autopilot what a future run should know: controls and their keys, the layout "
                          "and where things are, strategies that worked or failed, open bugs. Short facts only, no transcripts.");
        EXPECT_EQ(KIVEditor::AutopilotRequestLine(Preset, Case.Text), Case.Line);
        // The request line follows the UI language, but the instruction stays English. The
        // override is reset at the end of each case so the next one starts in English.
        KIVEditor::SetUiLanguageOverride("it");
        EXPECT_EQ(KIVEditor::AutopilotRequestLine(Preset, Case.Text), Case.ItalianLine);
        EXPECT_EQ(KIVEditor::AutopilotInstruction(Preset, Case.Text), Instruction) << "the agent reads English";
        KIVEditor::SetUiLanguageOverride("en");
    }
    // Any unknown key falls back to the goal preset.
    EXPECT_STREQ(KIVEditor::FindAutopilotPreset("anything else").Key, "goal");
    EXPECT_TRUE(Str::StartsWith(KIVEditor::AutopilotInstruction(KIVEditor::FindAutopilotPreset("x"), "100% done"),
                                "[Kivlane Autopilot run \u00b7 goal]"));
    // User text with % and format codes comes through unchanged.
    EXPECT_TRUE(Str::Contains(KIVEditor::AutopilotInstruction(KIVEditor::FindAutopilotPreset("goal"), "reach 100% %s %d"),
                              "playing: reach 100% %s %d\n"))
        << "the user's text is never read as a format";
}

TEST_F(FKIVPanelTest, TheAutopilotMenuOffersFourPresetsAndItsNote)
{
    TSharedRef<SKIVPanel> Panel = MakePanel();
    // Four rows in preset order. Only the goal row explains its text. No row is shown as selected,
    // and the menu opens with its heading and ends with its note.
    const TSharedRef<SWidget> Menu = Panel->MakeAutopilotMenu();
    const TArray<FKIVMenuRow> Rows = MenuRows(Menu);
    EXPECT_EQ(Str::Join(RowTitles(Rows), "|"), "Explore the game|Find bugs|Verify a feature|Reach a goal");
    EXPECT_EQ(Rows[3].Subtitle, "Write the goal in the box, e.g. open the door and get the key");
    EXPECT_EQ(SelectedTitle(Rows), "");
    const TArray<FString> Texts = ShownTexts(Menu);
    EXPECT_EQ(Texts.front(), "AUTOPILOT \u00b7 THE AI PLAYS YOUR GAME");
    EXPECT_TRUE(Str::StartsWith(Texts.back(), "Autopilot starts Play In Editor"));

    // A row starts its preset: here the goal, which needs text first.
    Rows[3].Button->SimulateClick();
    EXPECT_TRUE(HasText(Transcript(Panel), "Autopilot \u00b7 Goal: write the goal in the box"));
}

TEST_F(FKIVPanelTest, AutopilotWithoutTheTextItNeedsOnlyExplains)
{
    TSharedRef<SKIVPanel> Panel = MakePanel();
    // Text made only of spaces counts as missing.
    Panel->ComposerBox->SetText(FText::FromString("   "));
    // Without the text, the mode stays "ask", the composer is untouched, and no instruction is
    // kept. Only an explanation naming the preset is posted.
    Panel->StartAutopilot("goal");
    EXPECT_EQ(Panel->Mode, "ask");
    EXPECT_EQ(Composer(Panel), "   ");
    EXPECT_EQ(Panel->PendingAutopilotInstruction, "");
    EXPECT_TRUE(HasText(Transcript(Panel), "then choose Autopilot \u203a Reach a goal again."));

    KIVEditor::SetUiLanguageOverride("it");
    // The explanation follows the current UI language and names the preset that was asked for.
    Panel->StartAutopilot("verify");
    EXPECT_TRUE(HasText(Transcript(Panel), "poi scegli di nuovo Autopilot \u203a Verifica una funzione."));

    // A running task: nothing happens and nothing is shown.
    const size_t Shown = Transcript(Panel).size();
    // While a task runs, StartAutopilot changes nothing and posts nothing.
    Panel->bBusy = true;
    Panel->ComposerBox->SetText(FText::FromString("the door opens"));
    Panel->StartAutopilot("verify");
    EXPECT_EQ(Transcript(Panel).size(), Shown);
    EXPECT_EQ(Composer(Panel), "the door opens");
    EXPECT_EQ(Panel->Mode, "ask");
}

// The test panel has no bridge, so every start is refused: the Autopilot line stays in the composer
// and sending it again is still an Autopilot run.
TEST_F(FKIVPanelTest, ARefusedAutopilotStartKeepsTheLineAnAutopilotRequest)
{
    // Agents is set to "3" to show that switching to agent mode keeps the chosen agent count.
    TSharedRef<SKIVPanel> Panel = MakePanel();
    Panel->Agents = "3";
    Panel->ComposerBox->SetText(FText::FromString(" the door opens with F "));
    Panel->StartAutopilot("verify");
    EXPECT_EQ(Panel->Mode, "agent");
    EXPECT_EQ(Panel->Agents, "3");
    EXPECT_FALSE(Panel->bBusy);
    // The composer gets the trimmed request line, and the English instruction is kept aside in
    // PendingAutopilotInstruction.
    EXPECT_EQ(Composer(Panel), "Autopilot \u00b7 Verify: the door opens with F");
    const FString Instruction = Panel->PendingAutopilotInstruction;
    EXPECT_TRUE(Str::StartsWith(Instruction, "[Kivlane Autopilot run \u00b7 verify]\n"));

    // Sent again while another task runs, it is queued with the instruction before it.
    Panel->bBusy = true;
    // With RunningTab set to the active tab and bBusy true, sending queues the request instead of
    // starting it.
    Panel->RunningTab = Panel->ActiveTab;
    Panel->OnSendClicked();
    ASSERT_EQ(Panel->QueuedRequests.size(), 1u);
    const FKIVQueuedRequest& Request = Panel->QueuedRequests[0];
    EXPECT_EQ(Request.DisplayText, "Autopilot \u00b7 Verify: the door opens with F");
    EXPECT_EQ(Request.Mode, "agent");
    // The queued prompt is the instruction, a blank line, then the composer line. The display text
    // is the line alone.
    EXPECT_TRUE(Str::StartsWith(Request.Prompt, Instruction + "\n\nAutopilot \u00b7 Verify: the door opens with F", ESearchCase::CaseSensitive));
    EXPECT_EQ(Panel->PendingAutopilotInstruction, "") << "the queued request took it";

    // The next line the user writes is an ordinary request.
    Panel->ComposerBox->SetText(FText::FromString("Autopilot \u00b7 Verify: the door opens with F"));
    // The pending instruction was used by the first send, so the same line typed again is queued
    // without it.
    Panel->OnSendClicked();
    ASSERT_EQ(Panel->QueuedRequests.size(), 2u);
    EXPECT_FALSE(Str::Contains(Panel->QueuedRequests[1].Prompt, "Kivlane Autopilot run"));
}

TEST_F(FKIVPanelTest, AnEditedAutopilotLineIsSentAsAnOrdinaryRequest)
{
    TSharedRef<SKIVPanel> Panel = MakePanel();
    Panel->ComposerBox->SetText(FText::FromString("words the explorer does not use"));
    Panel->StartAutopilot("explore");
    // Explore ignores the composer's own words and replaces them with its fixed line.
    EXPECT_EQ(Composer(Panel), "Autopilot \u00b7 Explore the game");
    EXPECT_TRUE(Str::Contains(Panel->PendingAutopilotInstruction, "about 40 actions"));

    Panel->bBusy = true;
    Panel->ComposerBox->SetText(FText::FromString("Make the door red"));
    // The composer text no longer matches the Autopilot line, so it is queued as written and the
    // pending instruction is dropped.
    Panel->OnSendClicked();
    ASSERT_EQ(Panel->QueuedRequests.size(), 1u);
    EXPECT_EQ(Panel->QueuedRequests[0].Prompt, "Make the door red");
    EXPECT_EQ(Panel->PendingAutopilotInstruction, "");
}

TEST_F(FKIVPanelTest, ItalianAutopilotShowsItalianLinesAndSendsTheEnglishInstruction)
{
    KIVEditor::SetUiLanguageOverride("it");
    TSharedRef<SKIVPanel> Panel = MakePanel();
    Panel->ComposerBox->SetText(FText::FromString("apri la porta"));
    Panel->StartAutopilot("goal");
    // The composer shows the Italian line. The agent gets the English instruction with the user's
    // Italian goal word for word.
    EXPECT_EQ(Composer(Panel), "Autopilot \u00b7 Obiettivo: apri la porta");
    EXPECT_TRUE(Str::Contains(Panel->PendingAutopilotInstruction, "Objective: Reach this goal by playing: apri la porta"));
}
