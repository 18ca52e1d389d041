/*
 * Turns one asset record into the keyword view that ranked search reads. The name, folder, class,
 * parent, name prefix, description, tags, member lists and graph lists are split into words,
 * stemmed, and put into per-field lists with no repeats. "name" and "class" are always read, while
 * optional keys are read with TryGet and skipped when absent. ClearSearchDocumentCache empties the
 * shared cache of these views.
 */
#include "Index/KIVSearchDocument.h"

#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"
#include "Index/KIVAssetIndex.h"
#include "Index/KIVSearchDocumentCache.h"
#include "Index/KIVSearchText.h"

namespace
{
    // The record's lists whose entries say what a Blueprint is made of, in field order.
    const char* const MemberLists[] = {"functions", "variables", "components", "events"};
    const char* const GraphLists[] = {"nodes", "comments"};

    // Each word is stemmed before the duplicate check, so "doors" and "door" share one entry. The
    // check is a case-insensitive linear scan, which keeps each field in first-met order.
    void AddWords(TArray<FString>& Field, std::string_view Text)
    {
        for (const FString& Word : KIVEditor::SplitSearchWords(Text))
        {
            const FString Stem = KIVEditor::StemWord(Word);
            const bool bKnown = std::any_of(Field.begin(), Field.end(),
                                            [&Stem](const FString& Existing) { return Str::EqualsIgnoreCase(Existing, Stem); });
            if (!bKnown)
            {
                Field.push_back(Stem);
            }
        }
    }

    // A missing list key leaves the field as it was. Each entry is read as a string and added word
    // by word.
    void AddListWords(TArray<FString>& Field, const TSharedPtr<FJsonObject>& Record, const char* List)
    {
        const FJsonArray* Entries = nullptr;
        if (!Record->TryGetArrayField(List, Entries))
        {
            return;
        }
        for (const TSharedPtr<FJsonValue>& Entry : *Entries)
        {
            AddWords(Field, Entry->AsString());
        }
    }
}

namespace KIVEditor
{
    // Example: a record named "BP_DoorGate" gives the name words "bp", "door", "gate" and
    // CompactName "bpdoorgate". Because "bp" is a known prefix, the Type field also gets
    // "blueprint".
    FKIVSearchDocument BuildSearchDocument(const FString& Key, const TSharedPtr<FJsonObject>& Record)
    {
        FKIVSearchDocument Document;
        auto Field = [&Document](EKIVSearchField Which) -> TArray<FString>& { return Document.Words[size_t(Which)]; };
        const FString Name = Record->GetStringField("name");
        Document.CompactName = Str::Replace(Str::ToLower(Name), "_", "");
        AddWords(Field(EKIVSearchField::Name), Name);
        AddWords(Field(EKIVSearchField::Path), AssetFolderOfKey(Key));

        TArray<FString>& Type = Field(EKIVSearchField::Type);
        AddWords(Type, ShortTypeName(Record->GetStringField("class")));
        FString Parent;
        if (Record->TryGetStringField("parent", Parent))
        {
            AddWords(Type, ShortTypeName(Parent));
        }
        // Only the first name word is tried as a prefix. SplitSearchWords keeps a one-letter first
        // word, such as the "t" of "T_Rock", so single-letter prefixes can match here.
        const TArray<FString> NameWords = SplitSearchWords(Name);
        if (!NameWords.empty())
        {
            const auto Prefix = AssetPrefixTypeWords().find(NameWords.front());
            if (Prefix != AssetPrefixTypeWords().end())
            {
                AddWords(Type, Prefix->second);
            }
        }

        TArray<FString>& Description = Field(EKIVSearchField::Description);
        FString Text;
        if (Record->TryGetStringField("description", Text))
        {
            AddWords(Description, Text);
        }
        const TSharedPtr<FJsonObject>* Tags = nullptr;
        if (Record->TryGetObjectField("tags", Tags))
        {
            for (const FJsonMember& Tag : (*Tags)->Values)
            {
                AddWords(Description, Tag.Value->AsString());
            }
        }
        // All four member lists feed the one Members field, so a word found in both functions and
        // variables is stored once.
        for (const char* List : MemberLists)
        {
            AddListWords(Field(EKIVSearchField::Members), Record, List);
        }
        for (const char* List : GraphLists)
        {
            AddListWords(Field(EKIVSearchField::Graph), Record, List);
        }
        return Document;
    }

    void ClearSearchDocumentCache()
    {
        SearchDocumentCache().Clear();
    }
}
