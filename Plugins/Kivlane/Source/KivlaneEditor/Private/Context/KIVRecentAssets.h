#pragma once
// The assets and actors the user dropped on the panel lately, newest first, each behind a six-character
// "HH:MM " stamp. Memory only, game thread only; lost when the editor closes.
#include "Core/CoreTypes.h"

namespace KIVEditor
{
    // Each text moves to the front with a new stamp (the last one given ends up first); at most 20 stay.
    void NoteRecentAssets(const TArray<FString>& Texts);
    TArray<FString> GetRecentAssets();
}
