#pragma once
// The local embedding model: a static table of one quantised vector per word piece, read from the
// plug-in's Content/Semantic folder on first use. A text's vector is the normalised sum of the vectors
// of its word pieces, so no network, key or neural network is needed. One model per process, guarded by
// one lock: every function here may be called from any thread.
#include "Core/CoreTypes.h"

#include <string_view>

class FJsonObject;

namespace KIVEditor
{
    bool IsSemanticModelAvailable();
    // The vector width when loaded, else 0.
    int32 SemanticModelDimensions();
    // The text's unit vector; false with an empty vector when the model is missing or no word is known.
    bool EmbedText(std::string_view Text, TArray<float>& OutVector);
    // {available, status, model, license, runs[, tokens, dimensions, bytes]}.
    TSharedPtr<FJsonObject> SemanticModelInfo();
    // "loaded", or why loading failed; empty before the first use.
    FString SemanticModelStatus();
    // Another folder to load from (empty: the plug-in's own); the next use loads again.
    void SetSemanticModelDirOverride(const FString& Folder);
    // 0 when the lengths differ or are 0; the cosine for two results of EmbedText.
    float DotProduct(const TArray<float>& A, const TArray<float>& B);

    // The steps of an embedding, exposed for their own tests.
    TArray<FString> SplitEmbeddingWords(std::string_view Text);
    bool IsSemanticStopWord(std::string_view Word);
}
