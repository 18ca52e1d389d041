#pragma once
// Live content: the publisher's prompts, skill files, guides and server instructions, fetched as one
// signed bundle and kept in memory for the life of the editor process. Game thread only.
#include "Context/KIVOrderedNameMap.h"
#include "Core/CoreTypes.h"
#include "Core/Delegates/Delegate.h"

#include <string_view>

struct FKIVLiveGuide
{
    FString Description;
    FString Content;
};

namespace KIVEditor
{
    // Asks the service for newer content; OnDone (optional) is called once on the game thread, true when
    // a bundle was applied. A refresh while one is pending answers false at once.
    void RefreshLiveContent(TFunction<void(bool)> OnDone = nullptr);
    // The refresh now and every 1,800 seconds; Stop removes the periodic one.
    void StartLiveContent();
    void StopLiveContent();

    // Verifies and applies one bundle: the signature over the Base64 pack text, the kind, and a version
    // not below the one held nor below the highest this user ever applied.
    bool ApplyLiveBundle(std::string_view Pack, std::string_view Signature);

    // Empty when absent.
    FString LivePrompt(const FString& Key);
    FString LiveContentVersion();
    bool HasLiveContent();
    const TKIVOrderedNameMap<FString>& LiveSkillFiles();
    const TKIVOrderedNameMap<FKIVLiveGuide>& LiveGuides();
    FString LiveServerInstructions();
    // Broadcast after a bundle was applied, before the refresh's callback.
    FSimpleMulticastDelegate& OnLiveContentChanged();

    // Forgets the held bundle and any pending request, as a new editor process starts.
    void ResetLiveContent();

    // Numeric comparison of dotted versions ("1.10" is above "1.9"); parts that are not numbers compare
    // as text ignoring case. Negative, zero or positive.
    int32 CompareLiveVersions(const FString& A, const FString& B);
}
