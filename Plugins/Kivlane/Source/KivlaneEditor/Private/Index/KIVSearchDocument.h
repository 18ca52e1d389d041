#pragma once
// The keyword view of one asset record. The cache of those views that the ranked search fills and the
// index writers empty when records change is KIVSearchDocumentCache. Game thread only.
#include "Core/CoreTypes.h"

#include <array>

class FJsonObject;

enum class EKIVSearchField : uint8
{
    Name,
    Path,
    Type,
    Description,
    Members,
    Graph,
    Count,
};

struct FKIVSearchDocument
{
    // The name in lower case without "_".
    FString CompactName;
    // Stemmed words without duplicates, in the order first met, one list per field.
    std::array<TArray<FString>, static_cast<size_t>(EKIVSearchField::Count)> Words;
};

namespace KIVEditor
{
    FKIVSearchDocument BuildSearchDocument(const FString& Key, const TSharedPtr<FJsonObject>& Record);
    void ClearSearchDocumentCache();
}
