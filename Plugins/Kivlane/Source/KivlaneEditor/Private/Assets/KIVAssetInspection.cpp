/*
 * Builds the kiv_asset_inspect answer by turning the requested offset into a page start and
 * listing that page of Target's editable properties. The answer then gets the asset's base fields,
 * the data section when the asset's class has one, and the asset's subobjects. The properties come
 * from Target, while the data section and subobjects always come from Asset, which can be a
 * different object.
 */
#include "Assets/KIVAssetInspection.h"

#include "Assets/KIVAssetInspectData.h"
#include "Assets/KIVAssetPropertyText.h"
#include "Assets/KIVAssetTools.h"
#include "Core/Json/JsonObject.h"
#include "Objects/UObject/Class.h"
#include "Objects/UObject/ObjectGlobals.h"

#include <algorithm>
#include <cmath>

namespace
{
    FJsonArray Subobjects(const UObject* Asset)
    {
        TArray<UObject*> Inner;
        // The search is recursive, so subobjects nested at any depth are found, and objects
        // flagged RF_Transient are left out.
        GetObjectsWithOuter(Asset, Inner, true, RF_Transient);
        FJsonArray Entries;
        for (const UObject* Object : Inner)
        {
            // The list stops at MaxSubobjects entries and gives no count of the ones left out.
            if (Entries.size() == static_cast<size_t>(KIVEditor::MaxSubobjects))
            {
                break;
            }
            auto Entry = MakeShared<FJsonObject>();
            Entry->SetStringField("object", Object->GetPathName());
            Entry->SetStringField("class", Object->GetClass()->GetPathName());
            Entries.push_back(MakeShared<FJsonValueObject>(Entry));
        }
        return Entries;
    }
}

namespace KIVEditor
{
    TSharedPtr<FJsonObject> BuildInspectionAnswer(const UObject* Asset, const UObject* Target, double Offset)
    {
        const double Start = std::max(Offset, 0.0);
        // The page start is Start cut to a whole number and capped at MaxInspectOffset.
        const int32 PageOffset = static_cast<int32>(std::min(std::trunc(Start), static_cast<double>(MaxInspectOffset)));
        FJsonArray Properties = ListEditableProperties(Target, PageOffset);
        // The next offset is Start plus the number of properties on this page. Offset 40 with 25
        // properties listed gives 65.
        const double NextOffset = Start + static_cast<double>(Properties.size());

        TSharedPtr<FJsonObject> Answer = BuildAssetAnswerBase(Asset);
        Answer->SetStringField("object", Target->GetPathName());
        Answer->SetStringField("objectClass", Target->GetClass()->GetPathName());
        Answer->SetArrayField("properties", std::move(Properties));
        Answer->SetNumberField("nextOffset", NextOffset);
        // Only the six data asset kinds have a data section; any other asset answers without a
        // "data" field.
        if (TSharedPtr<FJsonObject> Data = BuildAssetInspectData(Asset))
        {
            Answer->SetObjectField("data", std::move(Data));
        }
        Answer->SetArrayField("subobjects", Subobjects(Asset));
        return Answer;
    }
}
