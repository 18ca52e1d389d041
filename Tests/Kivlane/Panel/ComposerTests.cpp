// The request box's mention highlighting and the composer's state rules: height, send face, chips.
#include "PanelTestFixture.h"

#include "Core/Text/Str.h"
#include "Panel/KIVComposerLayout.h"
#include "Panel/KIVMentionMarshaller.h"
#include "UI/Widgets/SMultiLineEditableTextBox.h"

namespace
{
    // A line's runs as "plain:" or "@:" followed by the run's text, for tables.
    TArray<TArray<FString>> RunsOf(const FString& Source)
    {
        FTextLayout Layout;
        FKIVMentionMarshaller::Create()->SetText(Source, Layout);
        TArray<TArray<FString>> Lines;
        for (const FTextLayout::FLineModel& Line : Layout.GetLineModels())
        {
            TArray<FString> Runs;
            for (const TSharedRef<IRun>& Run : Line.Runs)
            {
                const FTextRange Range = Run->GetTextRange();
                const bool bMention = Run->GetTextStyle().Font.TypefaceFontName == FName("Bold");
                Runs.push_back(FString(bMention ? "@:" : "plain:") + Str::Mid(*Line.Text, Range.BeginIndex, Range.Len()));
            }
            Lines.push_back(Runs);
        }
        return Lines;
    }
}

TEST(MentionMarshaller, SplitsEachLineIntoPlainAndMentionRuns)
{
    struct FCase
    {
        const char* Source;
        TArray<TArray<FString>> Lines;
    };
    const FCase Cases[] = {
        {"fix @BP_Door now", {{"plain:fix ", "@:@BP_Door", "plain: now"}}},
        {"mail a@b.c please", {{"plain:mail a@b.c please"}}},
        {"@ alone and @", {{"plain:@ alone and @"}}},
        {"@A @B", {{"@:@A", "plain: ", "@:@B"}}},
        {"one\n\n@Two", {{"plain:one"}, {"plain:"}, {"@:@Two"}}},
        {"tab\t@Lamp\u00e9 x", {{"plain:tab\t", "@:@Lamp\u00e9", "plain: x"}}},
        {"", {{"plain:"}}},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(RunsOf(Case.Source), Case.Lines) << Case.Source;
    }
}

TEST(MentionMarshaller, MentionRunsAreBoldInTheMentionColourAtTheTextSize)
{
    FTextBlockStyle Plain = FTextBlockStyle::GetDefault();
    Plain.SetFontSize(12.f);
    FTextLayout Layout(Plain);
    const TSharedRef<FKIVMentionMarshaller> Marshaller = FKIVMentionMarshaller::Create();
    EXPECT_TRUE(Marshaller->RequiresLiveUpdate());
    Marshaller->SetText("see @Sky", Layout);
    ASSERT_EQ(Layout.GetLineModels().size(), 1u);
    const auto& Runs = Layout.GetLineModels()[0].Runs;
    ASSERT_EQ(Runs.size(), 2u);
    const FTextBlockStyle& Mention = Runs[1]->GetTextStyle();
    EXPECT_EQ(Mention.Font.Size, 12.f);
    EXPECT_EQ(Mention.ColorAndOpacity.GetSpecifiedColor().ToFColorSRGB().ToHex(), "8FB8FFFF");
    EXPECT_EQ(Runs[0]->GetTextStyle().Font.TypefaceFontName, Plain.Font.TypefaceFontName);
    FString Back;
    Marshaller->GetText(Back, Layout);
    EXPECT_EQ(Back, "see @Sky") << "the text stays plain";
}

TEST(ComposerLayout, TheRequestBoxHeightFollowsThePanelHeight)
{
    struct FCase
    {
        double Panel;
        float Min;
        float Max;
    };
    const FCase Cases[] = {{600.0, 32.f, 72.f}, {1000.0, 44.f, 120.f}, {400.0, 32.f, 64.f}, {620.0, 44.f, 74.4f}};
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(KIVEditor::ComposerMinHeight(Case.Panel), Case.Min) << Case.Panel;
        EXPECT_FLOAT_EQ(KIVEditor::ComposerMaxHeight(Case.Panel), Case.Max) << Case.Panel;
    }
}

TEST(ComposerLayout, TheSendFaceFollowsTaskTabTextAndImages)
{
    struct FCase
    {
        bool bBusy, bRunningShown, bText, bImages;
        EKIVSendFace Face;
    };
    const FCase Cases[] = {
        {true, true, false, false, EKIVSendFace::Stop},   {true, true, true, false, EKIVSendFace::Queue},
        {true, false, true, false, EKIVSendFace::Queue},  {true, false, false, true, EKIVSendFace::Idle},
        {false, false, true, false, EKIVSendFace::Send},  {false, false, false, true, EKIVSendFace::Send},
        {false, false, false, false, EKIVSendFace::Idle},
    };
    for (const FCase& Case : Cases)
    {
        EXPECT_EQ(KIVEditor::ChooseSendFace(Case.bBusy, Case.bRunningShown, Case.bText, Case.bImages), Case.Face)
            << Case.bBusy << Case.bRunningShown << Case.bText << Case.bImages;
    }
}

TEST_F(FKIVPanelTest, TheComposerShowsStopPauseAndQueueFacesForTheRunningTab)
{
    TSharedRef<SKIVPanel> Panel = MakePanel();
    EXPECT_FALSE(Panel->HasComposerText());
    Panel->ComposerBox->SetText(FText::FromString(" "));
    EXPECT_TRUE(Panel->HasComposerText()) << "a blank counts as text";
    EXPECT_TRUE(Panel->CanSend());
    Panel->ComposerBox->SetText(FText());

    Panel->bBusy = true;
    Panel->RunningTab = Panel->ActiveTab;
    EXPECT_EQ(Panel->SendFace(), EKIVSendFace::Stop);
    EXPECT_TRUE(Panel->IsPauseShown());
    Panel->ComposerBox->SetText(FText::FromString("x"));
    EXPECT_EQ(Panel->SendFace(), EKIVSendFace::Queue);
    EXPECT_FALSE(Panel->IsPauseShown());
    EXPECT_FALSE(Panel->CanSend());

    Panel->ComposerBox->SetText(FText());
    Panel->bGuidePrinting = true;
    EXPECT_FALSE(Panel->IsPauseShown()) << "no pause while a guide is being made";
    Panel->bGuidePrinting = false;
    Panel->RunningTab = MakeShared<FKIVChatTab>();
    EXPECT_EQ(Panel->SendFace(), EKIVSendFace::Idle) << "a task in another tab cannot be stopped from here";
    EXPECT_FALSE(Panel->IsPauseShown());
}

TEST_F(FKIVPanelTest, ThePlanChipOffersARevisionUntilClosed)
{
    TSharedRef<SKIVPanel> Panel = MakePanel();
    Panel->Mode = "plan";
    EXPECT_FALSE(Panel->IsPlanRevisionShown());
    Panel->ActiveTab->PlanText = "1. walls";
    Panel->ActiveTab->PlanVersion = 1;
    EXPECT_TRUE(Panel->IsPlanRevisionShown());
    EXPECT_EQ(KIVEditor::PlanRevisionChipText(1), "\u270e Plan v1 \u2192 v2");
    Panel->bBusy = true;
    EXPECT_FALSE(Panel->IsPlanRevisionShown());
    Panel->bBusy = false;
    Panel->ClosePlanRevision();
    EXPECT_FALSE(Panel->IsPlanRevisionShown());
    EXPECT_EQ(Panel->ActiveTab->PlanText, "");
}

TEST_F(FKIVPanelTest, TheOptionsTipNamesTheAgentsOfTheNextRequest)
{
    TSharedRef<SKIVPanel> Panel = MakePanel();
    Panel->Mode = "agent";
    Panel->Agents = "auto";
    EXPECT_EQ(Panel->OptionsToolTip(), "Agents and options \u00b7 Auto agents");
    Panel->Agents = "3";
    EXPECT_EQ(Panel->OptionsToolTip(), "Agents and options \u00b7 3 agents");
    Panel->Provider = "gemini";
    EXPECT_EQ(Panel->OptionsToolTip(), "Agents and options \u00b7 1 agent");
}
