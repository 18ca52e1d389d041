/*
 * Holds the four Autopilot presets as a constant table and turns one of them, plus the composer's
 * text, into two outputs: the request line the user sees and the playtester instruction the agent
 * gets. Presets are looked up by key, ignoring case, and unknown keys fall to the last row. Both
 * outputs go through WithText, which appends the trimmed composer text only for presets that need
 * it. The instruction fills a fixed nine-line format with the preset's key, objective and action
 * budget.
 */
#include "Panel/KIVAutopilotPresets.h"

#include "Core/Text/Str.h"

namespace
{
    // The verify and goal objectives end with what the user wrote; explore and bugs ignore it.
    constexpr FKIVAutopilotPreset Presets[] = {
        {"explore",
         {"", "Explore the game", "Esplora il gioco"},
         {"", "Learns the controls, the level and the objectives", "Impara i controlli, il livello e gli obiettivi"},
         "Icons.Level", false, 40,
         "Explore the game: find the controls, walk the whole level, find the objectives, items, enemies and interactive "
         "objects, and map where they are.",
         {"", "Autopilot \u00b7 Explore the game", "Autopilot \u00b7 Esplora il gioco"},
         {"", "", ""}},
        {"bugs",
         {"", "Find bugs", "Trova bug"},
         {"", "Plays and tries to break the game, then reports", "Gioca e prova a rompere il gioco, poi fa il rapporto"},
         "Icons.Search", false, 60,
         "Find bugs: play normally first, then try to break the game: walk into edges and corners, jump into walls, spam "
         "inputs, interact repeatedly, die and respawn, use the UI in unusual orders.",
         {"", "Autopilot \u00b7 Find bugs", "Autopilot \u00b7 Trova bug"},
         {"", "", ""}},
        {"verify",
         {"", "Verify a feature", "Verifica una funzione"},
         {"", "Write in the box what to check, then choose this", "Scrivi nel riquadro cosa controllare, poi scegli questa"},
         "KIV.Done", true, 30,
         "Verify by playing that this works as described: ",
         {"", "Autopilot \u00b7 Verify: ", "Autopilot \u00b7 Verifica: "},
         {"",
          "Autopilot \u00b7 Verify: write in the box what to check (for example: the door opens with F), then choose "
          "Autopilot \u203a Verify a feature again.",
          "Autopilot \u00b7 Verifica: scrivi nel riquadro cosa controllare (per esempio: la porta si apre con F), poi scegli "
          "di nuovo Autopilot \u203a Verifica una funzione."}},
        {"goal",
         {"", "Reach a goal", "Raggiungi un obiettivo"},
         {"", "Write the goal in the box, e.g. open the door and get the key",
          "Scrivi l'obiettivo nel riquadro, es. apri la porta e prendi la chiave"},
         "Icons.Play", true, 60,
         "Reach this goal by playing: ",
         {"", "Autopilot \u00b7 Goal: ", "Autopilot \u00b7 Obiettivo: "},
         {"",
          "Autopilot \u00b7 Goal: write the goal in the box (for example: reach the exit with full health), then choose "
          "Autopilot \u203a Reach a goal again.",
          "Autopilot \u00b7 Obiettivo: scrivi l'obiettivo nel riquadro (per esempio: raggiungi l'uscita con la vita piena), "
          "poi scegli di nuovo Autopilot \u203a Raggiungi un obiettivo."}},
    };

    // Nine lines, no line feed at the end; filled with the preset key, the objective and the action budget.
    constexpr const char InstructionFormat[] =
        "[Kivlane Autopilot run \u00b7 %s]\n"
        "You are Kivlane Autopilot, an autonomous playtester. Play the game yourself in Play In Editor and report what you "
        "find. Objective: %s\n"
        "Rules: do not change assets, code, levels or settings in this run; it only plays, observes and reports. The only "
        "write allowed is kiv_memory topic autopilot.\n"
        "1. Read kiv_memory operation=read topic=autopilot (older pages too if they matter): controls, layout, strategies "
        "and bugs learned in earlier runs. Use them, and do not repeat a strategy that failed before.\n"
        "2. Start the game with kiv_pie_control, then kiv_ai_player operation=actions for the real controls and "
        "operation=start with the objective.\n"
        "3. Play in planner mode: observe, then act with one goal at a time and its reason, adapting to what you see. Keep "
        "going for about %d actions, or until the objective is reached or truly blocked. When something looks wrong "
        "(stuck, falling through the floor, no reaction to input, errors in the log, broken UI, values that do not "
        "change), check it a second time to confirm it and note the exact steps.\n"
        "4. End the session (operation=end), stop the game, and read the log for errors and warnings raised while playing.\n"
        "5. Report, in the user's language, in this order: Result (objective reached or not, how long, how many actions); "
        "Bugs found (each with severity, steps to reproduce, what happened against what was expected, evidence); What "
        "worked; What was not tested and why; Suggestions for the next run.\n"
        "6. Append to kiv_memory topic=autopilot what a future run should know: controls and their keys, the layout and "
        "where things are, strategies that worked or failed, open bugs. Short facts only, no transcripts.";

    // Explore and bugs ignore Text entirely, so an unrelated composer draft never reaches their
    // prompt. Verify and goal get it trimmed at both ends after their fixed start, e.g. "Reach
    // this goal by playing: " with "  get the key " gives "Reach this goal by playing: get the
    // key".
    FString WithText(const FKIVAutopilotPreset& Preset, const FString& Start, const FString& Text)
    {
        return Preset.bNeedsText ? Start + Str::TrimStartAndEnd(Text) : Start;
    }
}

namespace KIVEditor
{
    // Spans the whole static table, so the menu lists rows in table order and the span stays valid
    // for the program's life.
    std::span<const FKIVAutopilotPreset> AutopilotPresets()
    {
        return Presets;
    }

    // A linear scan that ignores case, so "VERIFY" matches the verify row.
    const FKIVAutopilotPreset& FindAutopilotPreset(const FString& Key)
    {
        for (const FKIVAutopilotPreset& Preset : Presets)
        {
            if (Str::EqualsIgnoreCase(Key, Preset.Key))
            {
                return Preset;
            }
        }
        // Any unmatched key returns the last row, which is goal; adding a row after goal would
        // change this fallback.
        return Presets[std::size(Presets) - 1];
    }

    FString AutopilotRequestLine(const FKIVAutopilotPreset& Preset, const FString& Text)
    {
        // Picks the English or Italian request start for the current UI language, then appends the
        // text for verify and goal. For example, an Italian goal with "apri la porta" gives
        // "Autopilot · Obiettivo: apri la porta".
        return WithText(Preset, UiText(Preset.Line.English, Preset.Line.Italian), Text);
    }

    FString AutopilotInstruction(const FKIVAutopilotPreset& Preset, const FString& Text)
    {
        // The arguments must follow the format's placeholder order: key for the first %s,
        // objective for the second, budget for %d. For verify with "door opens" this yields the
        // header "[Kivlane Autopilot run · verify]", the objective "Verify by playing that this
        // works as described: door opens" and "about 30 actions". A literal percent sign added to
        // the format would need doubling.
        return Str::Printf(InstructionFormat, Preset.Key, WithText(Preset, Preset.Objective, Text).c_str(), Preset.ActionBudget);
    }
}
