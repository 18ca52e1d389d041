#pragma once
// The panel's conversations, one JSON file per conversation in <project>/.kivlane/conversations, beside
// the open-tabs file tabs.state. The store decides nothing about when to save; its callers run on the
// game thread. Every id that becomes part of a path (conversation ids here, run ids of turns) is
// checked first: a conversation file may come from someone else.
#include "Core/CoreTypes.h"
#include "Core/Text/CaseInsensitive.h"

class FJsonObject;

struct FKIVConversationTurn
{
    FString prompt;
    FString mode;
    FString agents;
    FString provider;
    // Run folder name; empty when none, or when the file held a name that is not a run id.
    FString run;
    FString time;
    TArray<FString> images;
    bool guide = false;
};

struct FKIVConversation
{
    FString id;
    FString title;
    FString provider;
    FString created;
    FString updated;
    bool pinned = false;
    // Provider key -> that provider's own session id.
    TSharedPtr<FJsonObject> sessions;
    TArray<FKIVConversationTurn> turns;
    // Kept change: relative path -> its stamp after the AI's task.
    TCaseInsensitiveSortedMap<FString> decisions;
};

namespace KIVEditor
{
    // Exactly 32 hexadecimal digits (either case).
    bool IsConversationId(const FString& Text);
    // 1 to 64 letters, digits, '-' and '_': a GUID run id or a named test run, never a path.
    bool IsRunId(const FString& Text);

    FString ConversationsDir();
    // The caller checks the id first.
    FString ConversationPath(const FString& Id);

    // A fresh record with a new id and both times set to now; nothing is written.
    void NewConversation(FKIVConversation& Out);
    TSharedPtr<FJsonObject> ConversationToJson(const FKIVConversation& Conversation);
    // False for a null object or one without a valid id.
    bool ConversationFromJson(const TSharedPtr<FJsonObject>& Object, FKIVConversation& Out);
    bool LoadConversation(const FString& Id, FKIVConversation& Out);
    // Every readable conversation: pinned first, then newest update first.
    TArray<FKIVConversation> LoadConversations();
    // Only a valid id with at least one turn is saved; "updated" is the caller's to stamp.
    bool SaveConversation(const FKIVConversation& Conversation);
    // A missing file counts as deleted; run folders stay.
    bool DeleteConversation(const FString& Id);
    // The first line with text, tabs as spaces, cut to 60 characters with "…".
    FString ConversationTitleFromText(const FString& Text);

    // Only valid ids whose files exist; the active id as stored.
    void ReadTabsState(TArray<FString>& OutOpenIds, FString& OutActiveId);
    bool WriteTabsState(const TArray<FString>& OpenIds, const FString& ActiveId);
}
