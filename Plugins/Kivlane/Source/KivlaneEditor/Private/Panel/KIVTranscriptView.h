#pragma once
// The expandable items of a transcript, gathered from its turns, so they can be folded together: the
// cards whose details area opens (chevron up or down) and the per-turn step lists that stay shown after
// their turn ended (chevron down or right). It holds the items themselves, so folding reaches the
// cards already in the transcript.
#include "Core/CoreTypes.h"

struct FKIVActivityGroup;
struct FKIVRunStep;
struct FKIVRunView;

struct FKIVTranscriptView
{
    // A step's card shows its details area while its flag is set.
    TArray<TSharedPtr<FKIVRunStep>> Cards;
    // An activity group keeps its rows shown after the turn while its flag is set.
    TArray<TSharedPtr<FKIVActivityGroup>> StepLists;

    // Adds the turn's step cards and step lists.
    void AddTurn(const FKIVRunView& View);
};

namespace KIVEditor
{
    // Clears the expanded flag of every card and step list of the view; nothing for an empty pointer.
    void CollapseTranscriptItems(const TSharedPtr<FKIVTranscriptView>& View);
}
