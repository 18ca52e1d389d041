#pragma once
// One open chat tab of the panel: the conversation it shows (its live copy), its own transcript
// widgets and the view state that belongs to that transcript. Always held through a shared pointer;
// widgets and click handlers keep weak references.
#include "Context/KIVConversations.h"
#include "Core/CoreTypes.h"

class SScrollBox;
class SVerticalBox;
class SWidget;
class SWidgetSwitcher;

// One user request bubble of a transcript, for the request header and for scrolling back to it.
struct FKIVRequestAnchor
{
    TSharedPtr<SWidget> Widget;
    FString Text;
};

struct FKIVChatTab
{
    // The plan the tab's plan cards show; emptied when a request of another mode starts.
    FString PlanText;
    int32 PlanVersion = 0;
    // Requests append their turns here and the conversation file is written from it.
    FKIVConversation Conversation;
    TSharedPtr<SScrollBox> TranscriptScroll;
    TSharedPtr<SVerticalBox> TranscriptList;
    // Page 0 empty, page 1 the transcript.
    TSharedPtr<SWidgetSwitcher> Body;
    // The stored run journals are in the transcript (or there is nothing to replay).
    bool bJournalReplayed = false;
    // Follows new output: true while the view is within 32 px of the end.
    bool bFollowOutput = true;
    TArray<FKIVRequestAnchor> RequestAnchors;
};

namespace KIVEditor
{
    // The tab's title, or "New Chat" when it has none.
    FString ConversationTitle(const FKIVChatTab& Tab);
    // Ids compare without regard to case; two empty ids are equal.
    bool SameConversationId(const FString& A, const FString& B);
    // No turn and no message in the transcript.
    bool IsEmptyChatTab(const FKIVChatTab& Tab);
}
