#pragma once
// The user-facing texts of the runner, each as its English and Italian pair, in one place.
#include "Core/CoreTypes.h"

struct FKIVUiText
{
    const char* English;
    const char* Italian;

    // In the interface language.
    FString Get() const;
};

namespace KIVRunnerTexts
{
    inline constexpr FKIVUiText NoBridge = {"The Kivlane bridge is not running in this project. Restart Unreal.",
                                            "Il server Kivlane non è attivo in questo progetto. Riavvia Unreal."};
    // %d unsaved packages, %s the plural ending.
    inline constexpr FKIVUiText UnsavedAssets = {"Save your work first: %d unsaved asset%s (File > Save All).",
                                                 "Salva prima il lavoro: %d asset non salvat%s (File > Save All)."};
    // The result of a tool call whose output line was over the reader's 8 MiB cap.
    inline constexpr FKIVUiText ToolOutputTooLarge = {"The tool's output was too large to show (over 8 MB).",
                                                      "L'output dello strumento era troppo grande da mostrare (oltre 8 MB)."};
    // %s: the program.
    inline constexpr FKIVUiText CouldNotStart = {"Could not start %s.", "Impossibile avviare %s."};
}

namespace KIVEditor
{
    FString UnsavedAssetsMessage(int32 Count);
}
