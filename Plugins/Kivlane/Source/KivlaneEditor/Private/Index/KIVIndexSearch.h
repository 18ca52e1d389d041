#pragma once
// kiv_index_search: the asset index searched by a plain filter, by keywords ranked with field weights,
// plurals, synonyms and typos, by meaning with the local embedding model, or by a blend of both. Each
// call refreshes the index first, so the answer never depends on the background pass. Game thread only.
#include "Core/CoreTypes.h"
#include "Bridge/KIVToolResult.h"

namespace KIVEditor
{
    FKIVToolResult HandleIndexSearch(const TSharedPtr<FJsonObject>& Arguments);
    // The query followed by the first two synonyms of each of its words that has some.
    FString ExpandQueryForEmbedding(const FString& Query);
}
