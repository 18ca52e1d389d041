/*
 * Turns a run's tool steps into what the activity timeline shows: a label, an icon name, a state
 * text, a one-line summary of a group of steps, and the row widget that puts these together.
 * Labels and icons come from two ordered rule tables that are tested from top to bottom, and the
 * first match wins. Without a match, a step shows its raw name and the generic tools icon. The row
 * binds most of its texts and colours to lambdas that hold the step, so later changes to the
 * step's state or summary, or to the appearance, show at the next paint; the tooltip and the
 * detail text are fixed when the row is built.
 */
#include "Panel/KIVToolActivityRows.h"

#include "Bridge/KIVSettings.h"
#include "Core/Text/Str.h"
#include "Core/Time/PlatformTime.h"
#include "Panel/KIVActivityLine.h"
#include "Panel/KIVIcons.h"
#include "Panel/KIVRunView.h"
#include "Panel/KIVTheme.h"
#include "Panel/KIVWidgetBuilders.h"
#include "UI/Widgets/SBoxPanel.h"
#include "UI/Widgets/SImage.h"
#include "UI/Widgets/STextBlock.h"

#include <cmath>

namespace
{
    // A test of a tool's name (and server). Names compare without regard to case; a word matches only a
    // whole word of the name, so "set" is not found in "find_assets".
    struct FNameTest
    {
        // Up to three exact names; unused slots stay null and are skipped.
        const char* Names[3] = {};
        // Up to two whole words; a null first slot turns the word test off entirely.
        const char* Words[2] = {};
        // A prefix of the name, compared ignoring case; "kiv_pie_" covers every tool whose name
        // starts that way.
        const char* Prefix = nullptr;
        // Also matches any tool served by "agents", whatever its name.
        bool bAgentsServer = false;
    };

    struct FLabelRule
    {
        FNameTest Test;
        const char* RunningEnglish;
        const char* RunningItalian;
        // Null: the same as the running form.
        const char* DoneEnglish = nullptr;
        const char* DoneItalian = nullptr;
    };

    struct FIconRule
    {
        FNameTest Test;
        const char* Icon;
    };

    // The first matching rule wins. The first rule also catches any name containing the whole word
    // "search", so "WebSearch" gets the project-search label. Rules without a done form show their
    // running text in every state.
    const FLabelRule LabelRules[] = {
        {{{"Grep", "Glob", "find_assets"}, {"search"}}, "Searching the project", "Cerco nel progetto", "Searched the project", "Cercato nel progetto"},
        {{{"kiv_skill"}}, "Loading a skill", "Carico una skill", "Loaded a skill", "Caricata una skill"},
        {{{"kiv_guide"}}, "Reading a guide", "Leggo una guida", "Read a guide", "Letta una guida"},
        {{{"kiv_memory"}}, "Project memory", "Memoria del progetto"},
        {{{"kiv_project_info"}}, "Reading the project", "Leggo il progetto", "Read the project", "Letto il progetto"},
        {{{"kiv_pie_control"}}, "Starting or stopping the game", "Avvio o fermo il gioco", "Game started or stopped", "Gioco avviato o fermato"},
        {{{"kiv_pie_status"}}, "Reading the running game", "Leggo il gioco in corso", "Read the running game", "Letto il gioco in corso"},
        {{{"kiv_pie_input"}}, "Playing input", "Simulo l'input", "Played input", "Input simulato"},
        {{{"kiv_pie_player"}}, "Checking the player", "Controllo il giocatore", "Checked the player", "Giocatore controllato"},
        {{{"kiv_pie_scene"}}, "Reading the game world", "Leggo il mondo di gioco", "Read the game world", "Letto il mondo di gioco"},
        {{{"kiv_pie_sequence"}}, "Running a game test", "Eseguo un test di gioco", "Ran a game test", "Test di gioco eseguito"},
        {{{"kiv_pie_ui"}}, "Using the game UI", "Uso l'interfaccia di gioco", "Used the game UI", "Interfaccia di gioco usata"},
        {{{"kiv_pie_record"}}, "Recording the game", "Registro il gioco", "Recorded the game", "Gioco registrato"},
        {{{"kiv_verify_level"}}, "Preparing the test level", "Preparo il livello di prova", "Test level ready", "Livello di prova pronto"},
        {{{"kiv_blueprint_graph"}}, "Restructuring a graph", "Ristrutturo un grafo", "Graph restructured", "Grafo ristrutturato"},
        {{{"kiv_gameplay_tags"}}, "Working on Gameplay Tags", "Lavoro sui Gameplay Tag", "Gameplay Tags done", "Gameplay Tag fatti"},
        {{{"kiv_enhanced_input"}}, "Setting up input", "Configuro l'input", "Input set up", "Input configurato"},
        {{{"kiv_data_assets"}}, "Reading Data Asset types", "Leggo i tipi di Data Asset", "Read Data Asset types", "Letti i tipi di Data Asset"},
        {{{"kiv_editor_context"}}, "Reading your selection", "Leggo la tua selezione", "Read your selection", "Letta la tua selezione"},
        {{{"kiv_output_log"}}, "Reading the Output Log", "Leggo l'Output Log", "Read the Output Log", "Letto l'Output Log"},
        {{{"kiv_mesh_uv_check"}}, "Checking UVs", "Controllo le UV", "UVs checked", "UV controllate"},
        {{{"kiv_mesh_uv"}}, "Fixing UVs", "Sistemo le UV", "UVs fixed", "UV sistemate"},
        {{{"kiv_mesh_bake"}}, "Baking textures", "Faccio il bake delle texture", "Textures baked", "Bake delle texture fatto"},
        {{{"kiv_plan"}}, "Checking the plan", "Verifico il piano", "Plan checked", "Piano verificato"},
        {{{"kiv_profile"}}, "Measuring performance", "Misuro le prestazioni", "Performance measured", "Prestazioni misurate"},
        {{{"kiv_headless"}}, "Running a background Editor", "Uso un Editor in background", "Background Editor done", "Editor in background fatto"},
        {{{"kiv_crash"}}, "Reading the last crash", "Leggo l'ultimo crash", "Read the last crash", "Letto l'ultimo crash"},
        {{{"kiv_fab"}}, "Searching Fab", "Cerco su Fab", "Searched Fab", "Cercato su Fab"},
        {{{"kiv_gen_image"}}, "Generating pictures", "Genero immagini", "Pictures generated", "Immagini generate"},
        {{{"kiv_gen_model"}}, "Generating a 3D model", "Genero un modello 3D", "3D model generated", "Modello 3D generato"},
        {{{"kiv_gen_texture"}}, "Improving textures", "Miglioro le texture", "Textures improved", "Texture migliorate"},
        {{{"kiv_gen_rig"}}, "Rigging the mesh", "Creo il rig della mesh", "Mesh rigged", "Rig della mesh creato"},
        {{{"kiv_gen_motion"}}, "Generating an animation", "Genero un'animazione", "Animation generated", "Animazione generata"},
        {{{"kiv_gen_sound"}}, "Generating sounds", "Genero effetti sonori", "Sounds generated", "Effetti sonori generati"},
        {{{"kiv_normal_map"}}, "Making a normal map", "Creo una normal map", "Normal map made", "Normal map creata"},
        {{{"kiv_gen_job"}}, "Following a generation", "Seguo una generazione", "Generation checked", "Generazione controllata"},
        {{{"kiv_gen_providers"}}, "Checking generators", "Controllo i generatori", "Generators checked", "Generatori controllati"},
        {{{"plan", "TodoWrite"}}, "Task list", "Lista dei passi"},
        {{{"auto_layout"}}, "Graphs tidied", "Grafi riordinati"},
        {{{"Agent", "Task"}, {}, nullptr, true}, "Sub-agent working", "Sotto-agente al lavoro", "Sub-agent", "Sotto-agente"},
        {{{"shell", "Bash", "PowerShell"}}, "Command", "Comando"},
        {{{"Edit", "Write"}}, "File edit", "Modifica file"},
    };

    // Order matters here. "kiv_gen_job" gets Icons.Info from its own earlier row before the
    // "kiv_gen_" prefix row could give it Icons.Plus. The word rows near the end catch names such
    // as "create_actor" through their whole words create, edit or set.
    const FIconRule IconRules[] = {
        {{{"Grep", "Glob"}, {"search"}}, "Icons.Search"},
        {{{"kiv_skill", "kiv_guide"}}, "Icons.Documentation"},
        {{{"plan", "TodoWrite"}}, "Icons.Check"},
        {{{}, {}, "kiv_pie_"}, "Icons.Play"},
        {{{"kiv_verify_level"}}, "Icons.Level"},
        {{{"kiv_blueprint_graph", "kiv_gameplay_tags", "kiv_enhanced_input"}}, "Icons.Edit"},
        {{{"kiv_editor_context", "kiv_output_log", "kiv_data_assets"}}, "Icons.Info"},
        {{{"kiv_mesh_uv", "kiv_mesh_bake"}}, "Icons.Edit"},
        {{{"kiv_plan"}}, "Icons.Check"},
        {{{"kiv_mesh_uv_check", "kiv_profile"}}, "Icons.Info"},
        {{{"kiv_crash"}}, "Icons.Warning"},
        {{{"kiv_fab"}}, "Icons.Search"},
        {{{"kiv_gen_job", "kiv_gen_providers"}}, "Icons.Info"},
        {{{"kiv_normal_map"}, {}, "kiv_gen_"}, "Icons.Plus"},
        {{{}, {"create", "edit"}}, "Icons.Edit"},
        {{{"Write"}, {"set"}}, "Icons.Edit"},
        {{{"Agent", "Task"}, {}, nullptr, true}, "Icons.Role"},
        {{{"auto_layout"}}, "Icons.Layout"},
    };

    // The words of a tool name: runs of letters and digits, also split where a lower-case letter is
    // followed by a capital ("WebSearch" is "Web" and "Search").
    TArray<FString> NameWords(const FString& Name)
    {
        // Starts with one empty word so back() is always valid. A separator opens a new word only
        // when the current word is non-empty, so a run of separators adds no empty words between
        // words. An empty name, or one ending in a separator, leaves one empty word at the end,
        // which no wanted word in the tables equals.
        TArray<FString> Words(1);
        char Previous = 0;
        for (const char C : Name)
        {
            const bool bWordChar = std::isalnum(static_cast<unsigned char>(C)) != 0;
            // Previous is the raw last character. In "WebSearch", 'b' followed by 'S' opens
            // "Search", while an all-capitals run such as "URL" stays one word.
            const bool bCamelBreak = std::islower(static_cast<unsigned char>(Previous)) && std::isupper(static_cast<unsigned char>(C));
            if ((!bWordChar || bCamelBreak) && !Words.back().empty())
            {
                Words.emplace_back();
            }
            if (bWordChar)
            {
                Words.back() += C;
            }
            Previous = C;
        }
        return Words;
    }

    bool Matches(const FNameTest& Test, const FKIVRunStep& Step)
    {
        // Tests run in this order: exact name, prefix, agents server, then words. The name is
        // split into words only when the rule has words to check.
        for (const char* Name : Test.Names)
        {
            if (Name && Str::EqualsIgnoreCase(Step.Name, Name))
            {
                return true;
            }
        }
        if (Test.Prefix && Str::StartsWith(Step.Name, Test.Prefix, ESearchCase::IgnoreCase))
        {
            return true;
        }
        if (Test.bAgentsServer && Str::EqualsIgnoreCase(Step.Server, "agents"))
        {
            return true;
        }
        if (!Test.Words[0])
        {
            return false;
        }
        const TArray<FString> Words = NameWords(Step.Name);
        return std::any_of(Words.begin(), Words.end(), [&Test](const FString& Word) {
            return std::any_of(std::begin(Test.Words), std::end(Test.Words),
                               [&Word](const char* Wanted) { return Wanted && Str::EqualsIgnoreCase(Word, Wanted); });
        });
    }

    TAttribute<FSlateColor> HexColor(const char* Hex)
    {
        // The attribute keeps the Hex pointer, so Hex must outlive the row; every caller passes a
        // literal. ThemeColor runs at each paint, so the colour follows an appearance switch.
        return TAttribute<FSlateColor>::CreateLambda([Hex] { return FSlateColor(KIVEditor::ThemeColor(Hex)); });
    }

    FLinearColor IconColor(const FKIVRunStep& Step)
    {
        switch (Step.State)
        {
        case EKIVStepState::Running:
        {
            // Running icons pulse: the accent colour with an alpha from RunningIconAlpha,
            // recomputed at each paint through the row's bound lambda.
            FLinearColor Color = KIVEditor::ThemeColor("E8873A");
            Color.A = KIVEditor::RunningIconAlpha(FPlatformTime::Seconds());
            return Color;
        }
        case EKIVStepState::Done:
            return KIVEditor::ThemeColor("8A8A8A");
        case EKIVStepState::NoResult:
            return KIVEditor::ThemeColor("5E5E5E");
        // Any state not listed above, such as failed or notice, uses the warning amber.
        default:
            return KIVEditor::ThemeColor("FFB224");
        }
    }

    FString Plural(int32 Count, const char* One, const char* Many)
    {
        return Count == 1 ? One : Many;
    }

    // The seconds between the earliest start and the latest end of the finished steps, rounded; -1
    // when no step has both.
    int64 StepsSpanSeconds(const TArray<TSharedPtr<FKIVRunStep>>& Steps)
    {
        double First = 0.0;
        double Last = 0.0;
        bool bAny = false;
        for (const TSharedPtr<FKIVRunStep>& Step : Steps)
        {
            // Steps without a recorded start (zero or less) or without a finished duration
            // (negative Seconds) are left out of the span.
            if (Step->Start <= 0.0 || Step->Seconds < 0.0)
            {
                continue;
            }
            First = bAny ? std::min(First, Step->Start) : Step->Start;
            Last = bAny ? std::max(Last, Step->Start + Step->Seconds) : Step->Start + Step->Seconds;
            bAny = true;
        }
        // Example: starts at 10.0 and 12.0 with durations 1.0 and 2.4 give 14.4 minus 10.0, which
        // is 4.4 and rounds to 4; an exact half second rounds up.
        return bAny ? int64(std::floor(Last - First + 0.5)) : -1;
    }
}

namespace KIVEditor
{
    FString ToolActivityLabel(const FKIVRunStep& Step)
    {
        for (const FLabelRule& Rule : LabelRules)
        {
            if (Matches(Rule.Test, Step))
            {
                // A rule without a done form keeps its running text after the step ends; UiText
                // picks the interface language.
                const bool bRunning = Step.State == EKIVStepState::Running || !Rule.DoneEnglish;
                return bRunning ? UiText(Rule.RunningEnglish, Rule.RunningItalian) : UiText(Rule.DoneEnglish, Rule.DoneItalian);
            }
        }
        // When no rule matches, the tool's own name is shown.
        return Step.Name;
    }

    const char* ToolIconName(const FKIVRunStep& Step)
    {
        // Notices are checked before any rule, so a notice step gets the warning icon whatever its
        // name.
        if (Step.State == EKIVStepState::Notice)
        {
            return "Icons.Warning";
        }
        for (const FIconRule& Rule : IconRules)
        {
            if (Matches(Rule.Test, Step))
            {
                return Rule.Icon;
            }
        }
        return "Icons.Tools";
    }

    FString StepStateText(const FKIVRunStep& Step)
    {
        switch (Step.State)
        {
        case EKIVStepState::Running:
            // Counts up from the step's start; the row's bound text re-reads it at each paint.
            return DurationText(FPlatformTime::Seconds() - Step.Start);
        case EKIVStepState::Done:
            // A negative Seconds means no duration was recorded, so only the word is shown.
            return Step.Seconds >= 0.0 ? DurationText(Step.Seconds) : UiText("done", "fatto");
        case EKIVStepState::Failed:
            return Step.Seconds >= 0.0 ? UiText("failed \u00b7 ", "fallito \u00b7 ") + DurationText(Step.Seconds) : UiText("failed", "fallito");
        case EKIVStepState::NoResult:
            return UiText("no result", "nessun risultato");
        default:
            return FString();
        }
    }

    FString StepTitle(const FKIVRunStep& Step)
    {
        // Example: server "fs" with name "read" gives "fs · read"; without a server, only the name
        // is shown.
        return Step.Server.empty() ? Step.Name : Step.Server + " \u00b7 " + Step.Name;
    }

    float RunningIconAlpha(double Seconds)
    {
        // Maps the sine from the range -1 to 1 onto 0 to 1, then onto 0.55 to 1.0. For example, a
        // sine of 0 gives 0.775, so the icon never fades below 55%; one cycle lasts about 1.26
        // seconds.
        return float(0.55 + 0.45 * (0.5 + 0.5 * std::sin(5.0 * Seconds)));
    }

    FString StepSummaryLine(const TArray<TSharedPtr<FKIVRunStep>>& Steps)
    {
        const bool bItalian = IsItalianUi();
        int32 Tools = 0;
        int32 Notices = 0;
        int32 Failures = 0;
        for (const TSharedPtr<FKIVRunStep>& Step : Steps)
        {
            // Notices and tools are counted separately, and failures are a subset of the tools.
            Notices += Step->State == EKIVStepState::Notice ? 1 : 0;
            Tools += Step->State != EKIVStepState::Notice ? 1 : 0;
            Failures += Step->State == EKIVStepState::Failed ? 1 : 0;
        }
        if (Tools == 0)
        {
            // With no tools, a group holding notices says "Provider notice"; an empty group says
            // "Reasoned".
            return Notices > 0 ? UiText("Provider notice", "Avviso del provider") : UiText("Reasoned", "Ragionato");
        }
        // Example: one tool gives "Called 1 tool" or "Chiamato 1 tool", and three give "Called 3
        // tools" or "Chiamati 3 tool".
        FString Line = bItalian ? Str::Printf("Chiamat%s %d tool", Plural(Tools, "o", "i").c_str(), Tools)
                                : Str::Printf("Called %d tool%s", Tools, Plural(Tools, "", "s").c_str());
        if (Failures > 0)
        {
            Line += bItalian ? Str::Printf(" \u00b7 %d fallit%s", Failures, Plural(Failures, "o", "i").c_str())
                             : Str::Printf(" \u00b7 %d failed", Failures);
        }
        if (Notices > 0)
        {
            Line += bItalian ? Str::Printf(" \u00b7 %d avvis%s", Notices, Plural(Notices, "o", "i").c_str())
                             : Str::Printf(" \u00b7 %d notice%s", Notices, Plural(Notices, "", "s").c_str());
        }
        // Example: three tools, one of them failed, over a span of 4 s give "Thought for 4s ·
        // Called 3 tools · 1 failed". A span that rounds to 0, or a span of -1, adds no prefix.
        const int64 Span = StepsSpanSeconds(Steps);
        if (Span >= 1)
        {
            Line = Str::Printf(bItalian ? "Pensato %llds \u00b7 " : "Thought for %llds \u00b7 ", static_cast<long long>(Span)) + Line;
        }
        return Line;
    }

    TSharedRef<SWidget> MakeToolStepRow(const TSharedPtr<FKIVRunStep>& Step)
    {
        const bool bNotice = Step->State == EKIVStepState::Notice;
        // Notices show a fixed tooltip; other steps show the server and name, then the detail on
        // its own line. The tooltip is built once and does not follow later changes to Detail.
        FString ToolTip = bNotice ? UiText("Provider or runner notice", "Avviso del provider o del runner") : StepTitle(*Step);
        if (!bNotice && !Step->Detail.empty())
        {
            ToolTip += "\n" + Step->Detail;
        }
        const FString NoticeLabel = UiText("Provider notice", "Avviso del provider");
        // The colour passed here is only a starting value; the next line replaces it with one
        // bound to the step, re-read at each paint.
        const TSharedRef<SImage> Icon = MakeIcon(ToolIconName(*Step), IconColor(*Step), 13.f);
        // Each lambda holds its own copy of the step's shared pointer, so the step stays alive as
        // long as the row does.
        Icon->SetColorAndOpacity(TAttribute<FSlateColor>::CreateLambda([Step] { return FSlateColor(IconColor(*Step)); }));
        return SNew(SHorizontalBox)
            .ToolTipText(FText::FromString(ToolTip))
            + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Top).Padding(0.f, 2.f, 8.f, 0.f)[Icon]
            + SHorizontalBox::Slot().FillWidth(1.f)
            [
                SNew(SVerticalBox)
                + SVerticalBox::Slot().AutoHeight()
                [
                    SNew(SHorizontalBox)
                    + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center)
                    [
                        SNew(STextBlock)
                        .Font(UiFont(9, false))
                        .ColorAndOpacity(HexColor("B8B8B8"))
                        .Text(TAttribute<FText>::CreateLambda([Step, bNotice, NoticeLabel] {
                            // A notice row always shows NoticeLabel, in the language current when
                            // the row was built. Other rows work out their label again at each
                            // paint, so a step that ends switches to its done form.
                            return FText::FromString(bNotice ? NoticeLabel : ToolActivityLabel(*Step));
                        }))
                    ]
                    + SHorizontalBox::Slot().FillWidth(1.f).VAlign(VAlign_Center).Padding(6.f, 0.f, 0.f, 0.f)
                    [
                        SNew(STextBlock)
                        .Font(UiFont(8, false))
                        .ColorAndOpacity(HexColor("7A7A7A"))
                        .OverflowPolicy(ETextOverflowPolicy::Ellipsis)
                        .Text(FText::FromString(Step->Detail))
                        .Visibility(Step->Detail.empty() ? EVisibility::Collapsed : EVisibility::Visible)
                    ]
                    + SHorizontalBox::Slot().AutoWidth().VAlign(VAlign_Center).Padding(6.f, 0.f, 0.f, 0.f)
                    [
                        SNew(STextBlock)
                        .Font(MonoFont(8))
                        .ColorAndOpacity(TAttribute<FSlateColor>::CreateLambda([Step] {
                            // Failed steps show their state text in amber; all other steps show it
                            // in dim grey.
                            return FSlateColor(ThemeColor(Step->State == EKIVStepState::Failed ? "FFB224" : "7A7A7A"));
                        }))
                        .Text(TAttribute<FText>::CreateLambda([Step] { return FText::FromString(StepStateText(*Step)); }))
                    ]
                ]
                + SVerticalBox::Slot().AutoHeight().Padding(0.f, 1.f, 0.f, 0.f)
                [
                    SNew(STextBlock)
                    .Font(UiFont(8, false))
                    .AutoWrapText(true)
                    .Text(TAttribute<FText>::CreateLambda([Step] { return FText::FromString(Step->Summary); }))
                    .Visibility(TAttribute<EVisibility>::CreateLambda([Step] {
                        // The summary can arrive after the row is built; until then the line stays
                        // collapsed.
                        return Step->Summary.empty() ? EVisibility::Collapsed : EVisibility::Visible;
                    }))
                    .ColorAndOpacity(TAttribute<FSlateColor>::CreateLambda([Step] {
                        // Failed and notice steps get a warm summary colour; all others get grey.
                        return FSlateColor(ThemeColor(IsFailedOrNotice(*Step) ? "F3C57A" : "8E8E8E"));
                    }))
                ]
            ];
    }
}
