/*
 * Stores each conversation as a JSON file named after its id in the conversations folder, next to
 * a tabs.state file that lists the open tabs and the active one. Saving goes through
 * ConversationToJson and SaveJsonFile. Loading goes through LoadJsonFile and ConversationFromJson,
 * which rebuild the record field by field, read absent or wrongly typed members as empty or false,
 * and reject a record whose id is not a conversation id. Every id is checked with IsConversationId
 * or IsRunId before it can become part of a file name, on load and on save alike.
 * LoadConversations scans the folder, skips files that fail to load and sorts the rest.
 */
#include "Context/KIVConversations.h"

#include "Bridge/KIVPaths.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Misc/Guid.h"
#include "Core/Text/Str.h"
#include "Core/Time/DateTime.h"

#include <algorithm>

namespace
{
    // The length of a GUID printed as bare digits, the form NewConversation produces;
    // IsConversationId accepts only text of exactly this length.
    constexpr int32 ConversationIdChars = 32;
    // Kept as size_t because it is compared directly with FString::size().
    constexpr size_t MaxRunIdChars = 64;
    // The character limit passed to TruncateWithEllipsis when a title is made from prompt text.
    constexpr int32 TitleChars = 60;
    constexpr std::string_view TabsStateFile = "tabs.state";

    // Both cases pass, so an id written in upper case by hand or by another tool still loads,
    // although NewConversation always writes lower case.
    bool IsHexDigit(char C)
    {
        return (C >= '0' && C <= '9') || (C >= 'a' && C <= 'f') || (C >= 'A' && C <= 'F');
    }

    // There is no '.', '/' or '\\' in this set, so a run id can neither climb out of its folder
    // nor name a nested one.
    bool IsRunIdChar(char C)
    {
        return (C >= '0' && C <= '9') || (C >= 'a' && C <= 'z') || (C >= 'A' && C <= 'Z') || C == '-' || C == '_';
    }

    // A string member, or empty when absent or of another type.
    FString StringMember(const FJsonObject& Object, std::string_view Key)
    {
        // The null check covers an absent field; a number or bool under the key also yields an
        // empty string rather than its text.
        const TSharedPtr<FJsonValue> Value = Object.TryGetField(Key);
        return Value && Value->Type == EJson::String ? Value->AsString() : FString();
    }

    FJsonArray StringValues(const TArray<FString>& Texts)
    {
        FJsonArray Values;
        for (const FString& Text : Texts)
        {
            Values.push_back(MakeShared<FJsonValueString>(Text));
        }
        return Values;
    }

    // Elements that are not strings are dropped, so ["a", 3, "b"] gives {"a", "b"}.
    TArray<FString> StringElements(const FJsonObject& Object, std::string_view Key)
    {
        TArray<FString> Texts;
        for (const TSharedPtr<FJsonValue>& Value : Object.GetArrayField(Key))
        {
            if (Value && Value->Type == EJson::String)
            {
                Texts.push_back(Value->AsString());
            }
        }
        return Texts;
    }

    // Every string member is written even when empty, so TurnFromJson finds all of them in files
    // this code wrote.
    TSharedPtr<FJsonObject> TurnToJson(const FKIVConversationTurn& Turn)
    {
        TSharedPtr<FJsonObject> Object = MakeShared<FJsonObject>();
        Object->SetStringField("prompt", Turn.prompt);
        Object->SetStringField("mode", Turn.mode);
        Object->SetStringField("agents", Turn.agents);
        Object->SetStringField("provider", Turn.provider);
        Object->SetStringField("run", Turn.run);
        Object->SetStringField("time", Turn.time);
        Object->SetArrayField("images", StringValues(Turn.images));
        // The guide key is written only when true, so plain turns carry none; TurnFromJson reads
        // an absent key as false.
        if (Turn.guide)
        {
            Object->SetBoolField("guide", true);
        }
        return Object;
    }

    FKIVConversationTurn TurnFromJson(const FJsonObject& Object)
    {
        FKIVConversationTurn Turn;
        Turn.prompt = StringMember(Object, "prompt");
        Turn.mode = StringMember(Object, "mode");
        Turn.agents = StringMember(Object, "agents");
        Turn.provider = StringMember(Object, "provider");
        // The run names a folder: a name that is not a run id never reaches a path.
        const FString Run = StringMember(Object, "run");
        // A stored run such as "../other" fails IsRunId and is cleared to empty, the same as a
        // turn that never had a run.
        Turn.run = KIVEditor::IsRunId(Run) ? Run : FString();
        Turn.time = StringMember(Object, "time");
        Turn.images = StringElements(Object, "images");
        const TSharedPtr<FJsonValue> Guide = Object.TryGetField("guide");
        // Only a JSON boolean counts, so the string "true" reads as false.
        Turn.guide = Guide && Guide->Type == EJson::Boolean && Guide->AsBool();
        return Turn;
    }

    // Ordering for std::sort: pinned before unpinned, then within each group the larger updated
    // text first. ISO 8601 UTC stamps of the same form sort by time as text, so a stamp ending in
    // T10:05:00Z comes before one ending in T09:59:00Z on the same day.
    bool ComesFirst(const FKIVConversation& A, const FKIVConversation& B)
    {
        if (A.pinned != B.pinned)
        {
            return A.pinned;
        }
        return Str::CompareIgnoreCase(A.updated, B.updated) > 0;
    }
}

namespace KIVEditor
{
    bool IsConversationId(const FString& Text)
    {
        // The size test runs first, so the digit scan only ever sees 32 characters, and empty text
        // fails.
        return Text.size() == ConversationIdChars && std::all_of(Text.begin(), Text.end(), IsHexDigit);
    }

    bool IsRunId(const FString& Text)
    {
        // Empty text fails here even though all_of would accept it.
        return !Text.empty() && Text.size() <= MaxRunIdChars && std::all_of(Text.begin(), Text.end(), IsRunIdChar);
    }

    FString ConversationsDir()
    {
        return ProjectDataDir("conversations");
    }

    FString ConversationPath(const FString& Id)
    {
        // No check is made here; every caller in this file tests the id first so that an id like
        // "../x" never reaches the path.
        return FPaths::Combine(ConversationsDir(), Id + ".json");
    }

    void NewConversation(FKIVConversation& Out)
    {
        Out = FKIVConversation();
        // The digits-only GUID format gives 32 hex digits, lowered so that the id matches what
        // IsConversationId accepts and what file names show.
        Out.id = Str::ToLower(FGuid::NewGuid().ToString(EGuidFormats::Digits));
        Out.updated = FDateTime::UtcNow().ToIso8601();
        // Copied from updated, so a fresh record has identical created and updated stamps.
        Out.created = Out.updated;
        // sessions starts as an empty object rather than null, so callers can add provider keys
        // without a null test.
        Out.sessions = MakeShared<FJsonObject>();
    }

    TSharedPtr<FJsonObject> ConversationToJson(const FKIVConversation& Conversation)
    {
        TSharedPtr<FJsonObject> Object = MakeShared<FJsonObject>();
        // A version number is written, but ConversationFromJson does not read it.
        Object->SetNumberField("version", 1);
        Object->SetStringField("id", Conversation.id);
        Object->SetStringField("title", Conversation.title);
        Object->SetStringField("provider", Conversation.provider);
        Object->SetStringField("created", Conversation.created);
        Object->SetStringField("updated", Conversation.updated);
        Object->SetBoolField("pinned", Conversation.pinned);
        // A null sessions pointer is written as {}, so saved files always hold an object under
        // this key.
        Object->SetObjectField("sessions", Conversation.sessions ? Conversation.sessions : MakeShared<FJsonObject>());
        FJsonArray Turns;
        for (const FKIVConversationTurn& Turn : Conversation.turns)
        {
            Turns.push_back(MakeShared<FJsonValueObject>(TurnToJson(Turn)));
        }
        Object->SetArrayField("turns", std::move(Turns));
        TSharedPtr<FJsonObject> Decisions = MakeShared<FJsonObject>();
        for (const auto& [Path, Stamp] : Conversation.decisions)
        {
            // Each decision becomes one string member, path as key and stamp as value, in the
            // map's own iteration order.
            Decisions->SetStringField(Path, Stamp);
        }
        Object->SetObjectField("decisions", Decisions);
        return Object;
    }

    bool ConversationFromJson(const TSharedPtr<FJsonObject>& Object, FKIVConversation& Out)
    {
        if (!Object)
        {
            return false;
        }
        // Out is reset before anything is read; on the invalid-id return below it holds only that
        // id and defaults.
        Out = FKIVConversation();
        Out.id = StringMember(*Object, "id");
        if (!IsConversationId(Out.id))
        {
            return false;
        }
        Out.title = StringMember(*Object, "title");
        Out.provider = StringMember(*Object, "provider");
        Out.created = StringMember(*Object, "created");
        Out.updated = StringMember(*Object, "updated");
        const TSharedPtr<FJsonValue> Pinned = Object->TryGetField("pinned");
        Out.pinned = Pinned && Pinned->Type == EJson::Boolean && Pinned->AsBool();
        const TSharedPtr<FJsonValue> Sessions = Object->TryGetField("sessions");
        // A missing or non-object sessions value becomes a fresh empty object, keeping the
        // non-null rule NewConversation sets.
        Out.sessions = Sessions && Sessions->Type == EJson::Object ? Sessions->AsObject() : MakeShared<FJsonObject>();
        for (const TSharedPtr<FJsonValue>& Value : Object->GetArrayField("turns"))
        {
            if (Value && Value->Type == EJson::Object)
            {
                // Turn entries that are not objects are skipped; the turns that remain keep their
                // order in the file.
                Out.turns.push_back(TurnFromJson(*Value->AsObject()));
            }
        }
        // Only string stamps are kept; a key read twice keeps the last value.
        if (const TSharedPtr<FJsonObject> Decisions = Object->GetObjectField("decisions"))
        {
            for (const FJsonMember& Member : Decisions->Values)
            {
                if (Member.Value && Member.Value->Type == EJson::String)
                {
                    Out.decisions[Member.Key] = Member.Value->AsString();
                }
            }
        }
        return true;
    }

    bool LoadConversation(const FString& Id, FKIVConversation& Out)
    {
        // The && short-circuits, so an invalid id is never turned into a path or read from disk.
        return IsConversationId(Id) && ConversationFromJson(LoadJsonFile(ConversationPath(Id)), Out);
    }

    TArray<FKIVConversation> LoadConversations()
    {
        TArray<FString> Files;
        // Only files, no folders; tabs.state does not end in .json and is not listed.
        IFileManager::Get().FindFiles(Files, FPaths::Combine(ConversationsDir(), "*.json"), true, false);
        TArray<FKIVConversation> Conversations;
        for (const FString& File : Files)
        {
            FKIVConversation Conversation;
            // GetBaseFilename turns "abc.json" into "abc"; a file such as notes.json fails the id
            // check inside LoadConversation and is skipped without error.
            if (LoadConversation(FPaths::GetBaseFilename(File), Conversation))
            {
                Conversations.push_back(std::move(Conversation));
            }
        }
        // std::sort is not stable, so conversations with equal pinned and updated values may come
        // back in any order.
        std::sort(Conversations.begin(), Conversations.end(), ComesFirst);
        return Conversations;
    }

    bool SaveConversation(const FKIVConversation& Conversation)
    {
        // A conversation with no turns is never written, so a fresh empty tab leaves no file
        // behind.
        if (!IsConversationId(Conversation.id) || Conversation.turns.empty())
        {
            return false;
        }
        // Creates the folder and any missing parents before every save, so the first save in a
        // project works.
        IFileManager::Get().MakeDirectory(ConversationsDir(), true);
        return SaveJsonFile(ConversationPath(Conversation.id), ConversationToJson(Conversation));
    }

    bool DeleteConversation(const FString& Id)
    {
        // The id is checked before a path is built, so only a file inside the conversations folder
        // can be deleted.
        return IsConversationId(Id) && IFileManager::Get().Delete(ConversationPath(Id), false, true, true);
    }

    FString ConversationTitleFromText(const FString& Text)
    {
        // Steps run in this order: first line with text, then tabs to spaces, then the cut to 60
        // characters.
        return TruncateWithEllipsis(Str::Replace(FirstNonEmptyLine(Text), "\t", " "), TitleChars);
    }

    void ReadTabsState(TArray<FString>& OutOpenIds, FString& OutActiveId)
    {
        // Both outputs are cleared first, so a missing or unreadable state file leaves no tabs and
        // no active id.
        OutOpenIds.clear();
        OutActiveId.clear();
        const TSharedPtr<FJsonObject> State = LoadJsonFile(FPaths::Combine(ConversationsDir(), FString(TabsStateFile)));
        if (!State)
        {
            return;
        }
        for (const FString& Id : StringElements(*State, "open"))
        {
            // Ids whose files have since been deleted are dropped, so a restart reopens no tab for
            // a missing conversation; the listed order is kept.
            if (IsConversationId(Id) && IFileManager::Get().FileExists(ConversationPath(Id)))
            {
                OutOpenIds.push_back(Id);
            }
        }
        // The active id is not checked against the open list or the id rule, so the caller must do
        // that before using it.
        OutActiveId = StringMember(*State, "active");
    }

    bool WriteTabsState(const TArray<FString>& OpenIds, const FString& ActiveId)
    {
        TArray<FString> Valid;
        // Invalid ids are dropped without error, and the remaining ones keep their order.
        std::copy_if(OpenIds.begin(), OpenIds.end(), std::back_inserter(Valid), IsConversationId);
        TSharedPtr<FJsonObject> State = MakeShared<FJsonObject>();
        State->SetArrayField("open", StringValues(Valid));
        // An active id that fails the check is stored as empty rather than refused.
        State->SetStringField("active", IsConversationId(ActiveId) ? ActiveId : FString());
        IFileManager::Get().MakeDirectory(ConversationsDir(), true);
        return SaveJsonFile(FPaths::Combine(ConversationsDir(), FString(TabsStateFile)), State);
    }
}
