#pragma once
// What the user is looking at in the editor when a request is sent: the open level and the selected
// and open assets and actors, as short item texts ("/Game/Boss/BP_Boss (Blueprint)"), with the texts
// the composer shows from it. Read fresh from live editor state at each use; nothing is stored.
#include "Core/CoreTypes.h"

struct FKIVEditorContext
{
    static constexpr int32 MaxItems = 10;

    // Package name of the editor's level, only under /Game/.
    FString Level;
    TArray<FString> SelectedAssets;
    // Most recently focused first.
    TArray<FString> OpenAssets;
    TArray<FString> SelectedActors;
};

namespace KIVEditor
{
    FKIVEditorContext CaptureEditorContext();
    // Two line feeds, the header and one line per non-empty part; empty for an empty context.
    FString FormatEditorContextBlock(const FKIVEditorContext& Context);
    // "BP_Boss" of "/Game/Boss/BP_Boss (Blueprint)".
    FString ContextItemShortName(const FString& Item);
    // The first item of the first non-empty list, with " +n" for the n others; empty when none.
    FString EditorContextFocusLabel(const FKIVEditorContext& Context);
    // "Map: Arena  ·  Branch: main  ·  Selected: WBP_HUD", each part only when known.
    FString EditorContextCardText(const FKIVEditorContext& Context, const FString& BranchName);
    // The header line, then one line per level, asset and actor.
    FString EditorContextDetailsText(const FKIVEditorContext& Context);
    // The branch checked out in the folder or one of its three nearest ancestors, the short commit of
    // a detached head, or empty.
    FString GitBranchName(const FString& Folder);
}
