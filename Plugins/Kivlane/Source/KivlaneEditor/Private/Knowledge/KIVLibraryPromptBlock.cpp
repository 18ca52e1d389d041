/*
 * Builds the text block about the project library that an agent request carries. When neither a
 * corpus root nor any pack label is found, a short notice is returned telling the agent not to
 * claim library sources. Otherwise the long usage instructions are returned, filled in with the
 * library root directory and a description of the content. Every call reads the library files
 * afresh through the library-root functions.
 */
#include "Knowledge/KIVLibraryPromptBlock.h"

#include "Core/Text/Str.h"
#include "Knowledge/KIVLibraryRoot.h"

namespace
{
    // Chosen only when both the corpus root and the pack labels are empty. It begins with two line
    // breaks, like the active block, so that it can be appended directly after other text.
    const char* const EmptyLibraryBlock =
        "\n\nKivlane Memory (Kivlane's private project library) has no corpus configured and no KIV memory pack "
        "installed on this computer: do not claim that a solution comes from the library.";

    // Formatted with the library root and the description of its content.
    const char* const ActiveLibraryBlock =
        "\n\nKivlane Memory is active (library %s, %s). Call its reference projects only by their KIV names. For any "
        "request to build, extend, explain or fix a gameplay system, FIRST call kiv_library_search with the request "
        "(add English terms), before designing or loading generic recipes."
        " Read the reference's system map overview: its capabilities list is the feature set to reach parity with. "
        "Before building, read what each capability needs: the key assets (overview, relations, variables, functions, "
        "components, rows, widgets) and the graphs of the main entry points (section graph, graphId set to a function "
        "name), not only names."
        " Tell the user which corpus reference you use (project, revision, assets), list its capabilities and build all "
        "of them adapted to the destination, never a reduced demo; say which capabilities you leave out and why when the "
        "user asked for less or one does not fit."
        " Reuse or rebuild: a kiv_library_reuse plan reports its size (packages, megabytes, folders, heavy). Apply a plan "
        "when its closure is the system the user wants. When it is heavy because its roots hard-reference demo "
        "characters, maps or a whole demo, plan only the leaf assets needed (animation montages and sequences, sounds, "
        "particles, data tables, enums, structs) as their own roots and rebuild the logic in the destination's own "
        "owners from the evidence graphs. Never apply overlapping plans of the same project. Ask the user once, with a "
        "recommended default, only when the choice between a large complete system and a lean rebuild is open."
        " Follow the observed method, adapt to the destination's existing owners and never put gameplay authority in "
        "the GameInstance."
        " Reused graphs are now your code: compile, save, reload and test the behaviour in the destination with a "
        "WorkflowService scenario that plays it and fails on runtime errors in the log (assert_log not_contains "
        "\"Accessed None\" and \"Script Msg\"); fix what the reuse left behind (empty arrays, unset references, "
        "demo-only assumptions such as a lock-on target or a specific skeleton) and run it again until it passes "
        "(multiplayer only when actually tested), then record the outcome with kiv_library_skill operation=verify."
        " End with a parity table: each reference capability as built, adapted or not built, with the reason."
        " When the search returns a gap or nothing pertinent, say that the corpus has no reference; never present "
        "generic Kivlane recipes, other projects or your own knowledge as learned from the library, and ask the user "
        "before going on without a corpus reference. Label claims as corpus evidence (element IDs), deduction or "
        "generic guidance."
        " Library records stay private: never copy them into universal lessons, live content or uploads."
        " KIVMemory keeps the technical memory (Blueprints and their logic, C++ and scripts, animations, sounds, "
        "effects, gameplay tags) and never indexes textures, static or skeletal meshes or materials: an asset's "
        "overview lists them under kivExcludedReferences (path and class only). A reuse copies them from the corpus "
        "asset itself when it is reachable and otherwise lists them in kivFilter.replaceWithOwnAssets (packs also list "
        "meshes as excludedByLicense); after a reuse, assign the destination's own meshes, materials and textures and "
        "retarget reused animations to the destination's character (or keep its mannequin), saying so in the parity "
        "table.";

    // Only called when at least one of the two is non-empty, so an empty corpus means packs exist.
    // Examples: corpus "" and packs "A, B" give "KIV memory packs A, B"; corpus "/Corpus" and
    // packs "" give "exclusive corpus /Corpus"; both set give "exclusive corpus /Corpus, KIV
    // memory packs A, B".
    FString DescribeContent(const FString& Corpus, const FString& Packs)
    {
        if (Corpus.empty())
        {
            return "KIV memory packs " + Packs;
        }
        FString Description = "exclusive corpus " + Corpus;
        if (!Packs.empty())
        {
            Description += ", KIV memory packs " + Packs;
        }
        return Description;
    }
}

namespace KIVEditor
{
    // Reads the corpus root and the pack labels on every call; nothing is cached.
    FString LibraryPromptBlock()
    {
        const FString Corpus = LibraryCorpusRoot();
        const FString Packs = InstalledPackLabels();
        if (Corpus.empty() && Packs.empty())
        {
            return EmptyLibraryBlock;
        }
        // The two %s are filled in order: first the library root directory, then the content
        // description. Both are passed as arguments, not as the format, so a '%' in a path is
        // printed as it is.
        return Str::Printf(ActiveLibraryBlock, LibraryRootDir().c_str(), DescribeContent(Corpus, Packs).c_str());
    }
}
