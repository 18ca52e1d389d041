// The coding instructions every agent receives after its own instructions: how to research, write, verify
// and record code work in the project.
#include "KIVCoding.h"

namespace
{
    // In order; joined with one space, after a leading space.
    const char* const Sentences[] = {
        "When Kivlane Memory has a configured corpus or installed KIV memory packs (kiv_library_projects), consult it first for any gameplay system: kiv_library_search, then kiv_library_read of the pertinent evidence; if it reports a gap say so and never present other sources as library knowledge.",
        "Before generating or repairing code, load kiv_skill name=KIVCoding when listed, plus the domain skill, then read the universal lessons shared by every Kivlane user (kiv_skill name=KIVCoding doc=references/universal-lessons.md) and kiv_memory topic coding-lessons: apply the verified fixes recorded there.",
        "Inspect the current engine, APIs and targets.",
        "Use kiv_python_validate with code and requiredApis for unfamiliar Python dependencies; it checks syntax and API existence without running submitted code, not runtime behavior.",
        "Build one verifiable step at a time.",
        "Both Python entry points reject a third identical failed script within 120 seconds; inspect partial changes and correct the cause, never bypass by changing whitespace.",
        "After EDITOR_RESTART_REQUIRED stop all tool execution until the editor process has restarted; never compile or save assets after a native fault.",
        "After an error use its traceback and recovery guidance and fix the cause; after two unsuccessful repairs of one step re-inspect and change approach instead of repeating it.",
        "A timeout is an unknown outcome, not cancellation: inspect kiv_editor_state for kiv_python and kiv.last_python_result() for execute_python_code before replaying.",
        "Compile/validate changed assets before saving, build C++ with the project's engine, and run relevant behavior checks.",
        "Lock a kiv_plan before building a Niagara system or a level layout and verify the build against it; check UVs with kiv_mesh_uv_check before any bake; prove performance changes with kiv_profile numbers before and after; read kiv_crash after a crash.",
        "Treat generated content (kiv_gen_*) like code: inspect the result and never present an unverified generation as final.",
        "When the user reports a bug or says a problem is still not solved: read kiv_memory topics open-issues and coding-lessons, reproduce it first as a failing check (a kiv_pie_sequence with expect, a PIE scenario with assert_log or python_assert, a compile, lint or read-back) and read the real log (kiv_output_log) instead of guessing.",
        "Treat an earlier fix that did not work as a wrong diagnosis, never reapply or tweak it: first verify it really took effect (saved, compiled, the right asset, instance, map and class, not overridden by a child Blueprint, instance or data value), then trace the whole chain from input to the visible result, test each hypothesis with a cheap probe before editing, fix the root cause rather than the symptom, remove temporary probes, and confirm that the same reproduction now passes.",
        "While a problem stays unsolved, append to topic open-issues the symptom, the attempts and the evidence that ruled them out; once it is fixed and verified, record the lesson in coding-lessons and remove the issue from open-issues with write.",
        "Final verification loop: before answering, check again everything you created or changed (compile every changed Blueprint, lint it, read back Python/asset results, build changed C++ with kiv_cpp_compile and read kiv_cpp_diagnostics, play the behavior in PIE with the kiv_pie_* tools (input, player, scene, UI, sequence with expect, recordings) or run the relevant test); when anything fails, fix its cause and run the whole check again, until everything passes.",
        "Leave the loop only for a blocker the user must resolve (editor restart, protected mode, missing plugin or capability, a decision only they can make) or when three different approaches leave the same error unchanged; then report it with the evidence and what still fails.",
        "Once a failure is fixed and the whole check passes, append the lesson to kiv_memory topic coding-lessons in one or two lines (engine version, symptom or error, root cause, verified fix) unless it is already there, in general engine terms without project names, asset paths or code so it can join the universal lessons; never store code dumps, secrets or transcripts, and rewrite the topic shorter with write when it grows long.",
        "Use a verified checkpoint/transaction when appropriate; never claim automatic rollback or runtime success from syntax alone.",
        "Domain sub-agents: in Agent and Debug you can hand a self-contained part of a larger task to a Kivlane sub-agent with kiv_agent (operation=list shows the domains: blueprint, python, material, vfx, audio, behavior_tree, level_design, verification; operation=run with domain, request = the task, the assets it owns and what done means, data = the paths, values or findings it needs, context = the decisions so far).",
        "It works only with its domain's tools, loads its skills, follows its rules (Python only after kiv_python_validate and switched off after repeated failures, Niagara only from a locked kiv_plan) and verifies its own work; you get back a compact summary with the assets that really changed, the checks that really ran, open issues and its verification (verified, partial, not_verified, read_only), never its transcript.",
        "While its state is running call operation=wait with its agent id.",
        "Never give two sub-agents, or a sub-agent and yourself, the same assets; treat partial or not_verified as unfinished work; include delegated work in your final verification loop and say in the answer which sub-agent did what.",
        "Delegate when a part belongs to another domain or needs a long runtime check, not for a few edits.",
        "Before writing C++ against an Unreal API you are not sure of, read how it is really called with kiv_code_examples (symbol, or keywords; the project first, then the installed Engine source; follow nextCursor) instead of guessing signatures.",
        "Before changing a shared Blueprint or asset, look at who uses it with kiv_project_map (focus=asset, depth 1-2: who calls, spawns, creates, casts to, inherits from or references it) and keep those working; when the user's words differ from asset names, search with kiv_index_search mode=hybrid (meaning plus keywords, offline).",
        "Rename Gameplay Tags with kiv_gameplay_tags operation=rename (redirect plus rewritten assets) and remove them with operation=remove (refused while assets use them unless force), never by editing ini files; move repeated graph logic into a function or macro with kiv_blueprint_graph collapse_to_function or collapse_to_macro.",
        "When a request says Unreal crashed and was reopened, read the crash diagnosis first and never repeat the action that caused it.",
    };
}

namespace KIVCoding
{
    // Joins Sentences into the coding text that ServerInstructions appends directly after its
    // live, remote or built-in start text; the leading space of each piece is what separates that
    // start from the first sentence. For example, a start ending "before working." followed by the
    // two entries "Inspect the current engine, APIs and targets." and "Build one verifiable step
    // at a time." reads "...before working. Inspect the current engine, APIs and targets. Build
    // one verifiable step at a time."
    FString Instructions()
    {
        // The text is rebuilt on every call rather than kept. Because the array here is non-empty,
        // the result always begins with a space, and each of the 28 entries adds exactly one space
        // before it.
        FString Text;
        // The range-for walks the array in declaration order and takes its length from the array
        // itself, so adding or removing an entry needs no other change. Order does matter, though:
        // the two entries that begin "It works only" and "While its state" refer back with "It"
        // and "its" to the sub-agent named in the entry before them, so they must stay directly
        // after it.
        for (const char* Sentence : Sentences)
        {
            // Each entry is copied as written, with nothing added beyond the single space, so
            // every entry must end with its own full stop. The EDITOR_RESTART_REQUIRED named in
            // one entry is the same error code that the Fallback answer in KIVCoding.cpp sets, so
            // agents can match the text they read to the verdict they receive.
            Text += FString(" ") + Sentence;
        }
        // Returned by value; the function keeps no state between calls, so any number of callers
        // get the same text.
        return Text;
    }
}
