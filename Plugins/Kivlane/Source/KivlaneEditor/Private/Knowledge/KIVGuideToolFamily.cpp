// The project-knowledge family's place in the tool lists.
#include "Bridge/KIVPaths.h"
#include "Bridge/KIVToolArgs.h"
#include "Bridge/KIVToolCatalogue.h"
#include "Bridge/KIVToolResult.h"
#include "Core/Json/JsonObject.h"
#include "Knowledge/KIVGuideTool.h"
#include "Knowledge/KIVSkillStore.h"

namespace
{
    // Catalogue family whose entries AppendGuideTools starts from, before kiv_skill may be dropped
    // and kiv_memory swapped.
    constexpr std::string_view Family = "guides";
    // The wording of kiv_memory on the read-only endpoint, where it may only list and read.
    constexpr std::string_view ReadOnlyMemoryDocument = "memory-readonly";

    // Builds the read-only kiv_memory descriptor from the catalogue data document, which must
    // parse to an object holding "description" and an "inputSchema" object. AddToolDescriptor
    // writes into a scratch array, and its single entry is returned.
    TSharedPtr<FJsonValue> ReadOnlyMemoryEntry()
    {
        const TSharedPtr<FJsonObject> Document = KIVEditor::ParseJsonObject(KIVToolCatalogue::FindDataText(ReadOnlyMemoryDocument));
        FJsonArray Entry;
        KIVEditor::AddToolDescriptor(Entry, "kiv_memory", Document->GetStringField("description"),
                                     KIVEditor::JsonToString(Document->GetObjectField("inputSchema"), false));
        return Entry.front();
    }
}

namespace KIVEditor
{
    bool IsGuideToolName(const FString& Name)
    {
        return IsToolNameIn(Name, {"kiv_guide", "kiv_memory", "kiv_skill"});
    }

    void AppendGuideTools(FJsonArray& Tools, bool bReadOnly)
    {
        FJsonArray Entries;
        KIVToolCatalogue::AppendFamily(Entries, Family);
        // Read once before the loop, so every entry is filtered against the same answer.
        const bool bAnySkill = !ListSkillNames().empty();
        for (TSharedPtr<FJsonValue>& Entry : Entries)
        {
            const FString Name = Entry->AsObject()->GetStringField("name");
            if (IsToolNameIn(Name, {"kiv_skill"}) && !bAnySkill)
            {
                continue;
            }
            // Other entries keep the catalogue's order and are passed on as they are; only
            // kiv_memory on the read-only endpoint is replaced.
            Tools.push_back(bReadOnly && IsToolNameIn(Name, {"kiv_memory"}) ? ReadOnlyMemoryEntry() : Entry);
        }
    }
}
