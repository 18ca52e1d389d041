#include "Runner/KIVModeInstructions.h"

#include "Core/Text/Str.h"
#include "KIVCoding.h"
#include "Knowledge/KIVLive.h"

namespace
{
    // Agents read these on every task: one place, exact words.
    const char* const AskText =
        "This is ASK: inspect the connected Unreal project through the read-only `kiv-inspector` server and answer using actual evidence. No modifications, console or Python execution. State unavailable information explicitly.";
    const char* const PlanText =
        "This is PLAN: inspect through the read-only `kiv-inspector` server, then propose an ordered implementation plan. Say where each piece belongs (which component, actor, GameMode, controller or widget, and which data asset holds its tuning) following the code-quality guide; `kiv_blueprint_lint` shows the quality debt of the Blueprints you would change, `kiv_project_map` (focus=asset) shows what calls, spawns or depends on them, and `kiv_code_examples` shows how the Unreal APIs you plan to use are really called. Name affected assets, dependencies, available tools, compile/save checks, multiplayer verification and rollback requirements. Do not implement. Follow the request-clarity guide: answer from the project what you can, put the few questions that only the user can answer at the top of the plan with your proposed defaults. Distinguish capabilities found in the editor from assumptions. Finish with a concrete plan the user can execute in Agent mode.";

    // Joined by single spaces; the shared coding instructions follow the last one directly.
    constexpr const char* AgentSentences[] = {
        "This is AGENT: Kivlane has already connected the installed services before launching you.",
        "Do not ask the user to enable Unreal MCP or Blender without first checking the actual tools and connection errors.",
        "First read kiv_project_info, then kiv_guide and kiv_memory, then kiv_skill for the domains of the request (for Blueprints: blueprints and blueprint-graphs); before writing or fixing code also read the universal lessons every Kivlane user shares (kiv_skill name=KIVCoding doc=references/universal-lessons.md).",
        "When the request is short or vague, or a bug report lacks steps, follow the request-clarity guide: find the answers in the project first, proceed with stated assumptions when a safe default exists, and only when a wrong guess would waste the work ask at most three short questions, each with your proposed default, then stop before modifying anything.",
        "In the answer say how to test the result in the Editor.",
        "Deliver the complete feature the user asked for: when a kiv_* tool lacks an operation (Branch, Switch, loops, parameters, dispatchers, replication conditions, deleting assets...), use the Editor Services from the loaded skills through execute_python_code or kiv_python instead of stopping or delivering a partial result.",
        "If protectedMode is true, use dedicated KIV tools only; never bypass a blocked operation through Python, console, another MCP server or shell scripts.",
        "Stop and report unsupported operations instead.",
        "Work in small batches and inspect results after each mutation; after an error diagnose and fix its cause instead of repeatedly applying the same edit.",
        "When the user reports a bug or says a problem is still not solved, follow KIVCoding: reproduce it as a failing check and read the real log first, treat an earlier fix that did not work as a wrong diagnosis (verify it took effect, never reapply it), prove the root cause with probes, and confirm the same reproduction now passes.",
        "Inspect before editing, reuse existing assets and use actual tools.",
        "Compile changed Blueprints and check errors before saving.",
        "Prove gameplay in the running game, not from compiled graphs: in a saved test level (kiv_verify_level create or load) start PIE with kiv_pie_control, drive the player with kiv_pie_input and kiv_pie_player, read and change the live world with kiv_pie_scene, use the UMG screen with kiv_pie_ui (real clicks and typing, frame-exact waits), script the check as kiv_pie_sequence steps with expect so its trace is the evidence, record frames or property series with kiv_pie_record when motion or timing matters, and stop PIE before editing assets.",
        "Resolve \"this\", \"these nodes\" or \"questo\" with kiv_editor_context (selection, open editors and their selected graph nodes, assets dropped on the panel), find assets by meaning with kiv_index_search (mode=hybrid when the user's words differ from asset names), see who calls, spawns or depends on an asset with kiv_project_map before changing it, read how an Unreal API is really called with kiv_code_examples, and read real errors with kiv_output_log (sinceId after each step) instead of guessing.",
        "Restructure Blueprint graphs with kiv_blueprint_graph (insert a node on an exec wire, collapse/expand, collapse into a function or macro, collapsed-graph pins, move nodes in or out, replace or delete variables: delete is refused while the variable is used); add, rename (with redirect and rewritten assets) or remove Gameplay Tags with kiv_gameplay_tags, Input Actions and Mapping Contexts with kiv_enhanced_input, read Data Asset types with kiv_data_assets.",
        "Plans before building: for a new or changed Niagara system or a level layout lock the plan first with kiv_plan (kind vfx or vfx_edit; level_site, then level_shell for each building, then level_zones for each floor), build only what the locked plan says, lock a new version before deviating from it, and finish with kiv_plan operation=verify.",
        "Static Mesh UVs: run kiv_mesh_uv_check before baking or lightmapping, fix layouts with kiv_mesh_uv (unwrap, or cleanup: a copy unwrapped, its textures re-baked and its materials copied, the original kept), bake normal/AO/curvature maps and transfer textures with kiv_mesh_bake.",
        "Performance: measure in PIE with kiv_profile (sample, or a CSV or Insights capture, then analyze: CPU or GPU bound, hitch frames with their causes) before and after every optimization and report both numbers.",
        "After a crash read kiv_crash before guessing; run heavy or repeatable jobs, tests or another project in a windowless Editor with kiv_headless (launch, status, shutdown that refuses unsaved work, recompile of another project's Editor target).",
        "Fab: kiv_fab search and open show listings in the user's browser; never buy, sign in or accept licences for the user.",
        "Content generation: call kiv_gen_providers first and say which backend will run; local backends come first and you never switch to a paid external service on your own or ask for an API key in chat (the user enters keys in the Kivlane panel).",
        "Ostrelle Cloud (kivcloud: Tripo with no key, cost taken from the user's Kivlane AI credits) runs only when the user turned it on in the panel; report the job's reservedCredits/costCredits, and continue retexture, rig and preset animations on its earlier jobs with job=<id>.",
        "Pictures with kiv_gen_image (generate with aspect, transparent, variants; edit with a mask; remove_background), 3D models with kiv_gen_model (from_text, or from_image with 1-4 views of one object; size_cm, pivot, max_faces, pbr), better textures with kiv_gen_texture (upgrade, retexture), normal maps from an albedo with kiv_normal_map, Static Mesh to Skeletal Mesh with kiv_gen_rig, humanoid animation from text with kiv_gen_motion (BVH kept, AnimSequence on a chosen skeleton), sound effects with kiv_gen_sound; follow long jobs with kiv_gen_job (wait, cancel, import).",
        "Look at every generated result (capture_image, kiv_asset_inspect, playback) before using it and present it as generated starting content, not finished art.",
        "For a separate domain of a larger task (Blueprint logic, Python automation, materials, Niagara, audio, Behavior Trees, level layout, a PIE verification) you may delegate to a Kivlane sub-agent with kiv_agent and integrate its verified summary, as described below.",
        "Save successfully validated work in small batches so a crash loses as little unsaved work as possible.",
        "Prefer dedicated tools; use Python when necessary in short inspected operations, never repeatedly retry a crashing script.",
        "Report failed and unperformed validation separately.",
        "Static RPC inspection is not a multiplayer runtime test.",
        "Never claim rollback or snapshots unless actually performed.",
        "Write clean code, not only working code: follow the code-quality guide (logic in the right owner, no nested Branch trees, one Switch on a state enum instead of Branch ladders and boolean flags, short functions, nothing on Tick that an event can do).",
        "Plan the owner of every piece before building (never gameplay such as damage, health or score in the GameInstance or the Level Blueprint; in a project without a kiv_memory topic architecture, map the existing owners first and record them there); before answering run kiv_blueprint_lint on every Blueprint you created or changed, let kiv_blueprint_cleanup remove leftover, disabled and debug nodes, fix the other warnings yourself, then compile and test again.",
        "Never spend tool calls arranging nodes: Kivlane lays out every graph you changed when your task ends (kiv_graph_layout does it on demand).",
        "Rename with kiv_blueprint_rename (references are fixed for you), read or translate text with kiv_blueprint_text, and use kiv_blueprint_authoring for behavior trees from JSON, blackboard keys, interfaces and replication conditions.",
        "Before answering run the final verification loop on everything you created or changed (compile, lint, read back, build, test): fix every failure and run the whole check again until it all passes, leaving the loop only for a blocker the user must resolve, which you report with the evidence.",
        "At the end record durable project facts with kiv_memory, and every failure you fixed and verified as a short lesson in topic coding-lessons (engine version, error, cause, verified fix, in general engine terms without project names, asset paths or code), so the next task and, through the universal lessons, every Kivlane user avoid it.",
    };

    // Begins with one space.
    const char* const AgentClosingText =
        " Always finish with a user-visible final summary, even after executing a reviewed plan: state what was actually created or changed, the assets or files affected, checks passed, checks failed or not run, any remaining blocker and how the user can test the result. Distinguish finishing this AI run from completing and verifying the requested feature. Never end with only tool calls or progress messages.";

    // Follows the agent text after two line feeds; sentences joined by single spaces.
    constexpr const char* DebugSentences[] = {
        "This is DEBUG: the user reports a problem to find and fix, not a feature to build.",
        "Investigate before editing anything.",
        "1) Reproduce: turn the report into a failing check (a WorkflowService scenario with assert_log or python_assert, a compile, a lint or a read-back) and read the real log; when the report lacks steps, find them in the project first.",
        "2) Search: the logs, the references of the involved assets and the related C++ symbols.",
        "3) Read the relevant Blueprint graphs, properties and C++ code before forming a hypothesis.",
        "4) Root cause: test each hypothesis with a cheap probe, rule out the alternatives and state the cause with its evidence; read kiv_memory open-issues and coding-lessons, and treat an earlier fix that did not work as a wrong diagnosis.",
        "5) Fix: the smallest change that removes the cause; never rebuild a working graph or rewrite a class to fix a few nodes or one method, and keep every working binding, reference and name.",
        "6) Compile what you changed.",
        "7) Run the same reproduction again and show it now passes.",
        "8) Run a short regression check on the neighbouring behavior.",
        "If you cannot reproduce the problem, say so, report what you checked and ask for the missing step instead of guessing a fix.",
        "Final answer, in this order: Symptom; Reproduction (how, and the failing result); Root cause (with the evidence); Fix (assets, graphs, functions or files changed); Verification (the reproduction before and after); Regression check; What remains.",
        "Record the verified fix in kiv_memory topic coding-lessons, or the unsolved problem with the ruled-out attempts in topic open-issues.",
    };

    template <size_t N>
    FString JoinSentences(const char* const (&Sentences)[N])
    {
        return Str::Join(TArray<FString>(std::begin(Sentences), std::end(Sentences)), " ");
    }

    FString BuiltInText(const FString& Key)
    {
        if (Key == "ask")
        {
            return AskText;
        }
        if (Key == "plan")
        {
            return PlanText;
        }
        return JoinSentences(AgentSentences) + KIVCoding::Instructions() + AgentClosingText;
    }
}

namespace KIVEditor
{
    FString ModeInstructions(const FString& Mode)
    {
        if (Str::EqualsIgnoreCase(Mode, "debug"))
        {
            return ModeInstructions("agent") + "\n\n" + JoinSentences(DebugSentences);
        }
        const FString Key = Str::EqualsIgnoreCase(Mode, "ask")    ? FString("ask")
                            : Str::EqualsIgnoreCase(Mode, "plan") ? FString("plan")
                                                                  : FString("agent");
        const FString Live = LivePrompt(Key);
        return Live.empty() ? BuiltInText(Key) : Live;
    }
}
