#include "Index/KIVIndexSearch.h"

#include "Bridge/KIVToolArgs.h"
#include "Core/Files/Paths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"
#include "Core/Text/Utf8.h"
#include "Index/KIVAssetIndex.h"
#include "Index/KIVIndexRefresh.h"
#include "Index/KIVSearchDocument.h"
#include "Index/KIVSearchText.h"
#include "Index/KIVSemanticIndex.h"
#include "Index/KIVSemanticModel.h"

#include <algorithm>
#include <cmath>

namespace
{
    const char* const FolderRefusal = "indexGraphs must be a folder under /Game";
    const char* const PersistRefusal = "Could not persist local asset index";
    const char* const VocabularyNote = "No word of the query is in the model's vocabulary: keyword ranking only.";
    constexpr int32 DefaultLimit = 30;
    constexpr int32 MaxLimit = 100;
    constexpr float SynonymFactor = 0.8f;
    constexpr float AllTermsBonus = 1.25f;
    constexpr float CompactNameBonus = 3.0f;

    struct FFieldWeight
    {
        const char* Label;
        float Weight;
    };
    // In the field order of the search document.
    const FFieldWeight FieldWeights[] = {{"name", 5.0f},        {"path", 1.5f},    {"type", 2.5f},
                                         {"description", 2.0f}, {"members", 2.0f}, {"graph", 1.0f}};
    static_assert(std::size(FieldWeights) == static_cast<size_t>(EKIVSearchField::Count));

    struct FKIVQueryTerm
    {
        FString Term;
        TArray<FString> Variants;
        float Weight = 0.0f;
    };

    struct FKIVSearchHit
    {
        float Score = 0.0f;
        FString Path;
        TArray<FString> Matched;
        float KeywordScore = 0.0f;
        float Similarity = -1.0f;
    };

    struct FSearchRequest
    {
        FString Query;
        FString Mode;
        FString Kind;
        FString IndexGraphs;
        int32 Offset = 0;
        int32 Limit = DefaultLimit;
        bool bDetail = false;
        bool bMatchAll = false;
        bool bRanked = false;
        bool bMeaningAsked = false;
        bool bHybrid = false;
        bool bUseEmbedding = false;
    };

    bool ReadBool(const TSharedPtr<FJsonObject>& Arguments, const char* Key)
    {
        bool bValue = false;
        return Arguments && Arguments->TryGetBoolField(Key, bValue) && bValue;
    }

    FSearchRequest ReadRequest(const TSharedPtr<FJsonObject>& Arguments)
    {
        FSearchRequest Request;
        Request.Query = KIVEditor::GetStringArg(Arguments, "query", FString());
        Request.Mode = KIVEditor::GetStringArg(Arguments, "mode", FString());
        Request.Kind = KIVEditor::GetStringArg(Arguments, "kind", FString());
        Request.IndexGraphs = KIVEditor::GetStringArg(Arguments, "indexGraphs", FString());
        Request.Offset = std::max(0, KIVEditor::GetIntArg(Arguments, "offset", 0));
        Request.Limit = std::clamp(KIVEditor::GetIntArg(Arguments, "limit", DefaultLimit), 1, MaxLimit);
        Request.bDetail = ReadBool(Arguments, "detail");
        Request.bMatchAll = ReadBool(Arguments, "matchAll");
        Request.bRanked = !Str::TrimStartAndEnd(Request.Query).empty() && !Str::EqualsIgnoreCase(Request.Mode, "contains");
        Request.bHybrid = Request.bRanked && Str::EqualsIgnoreCase(Request.Mode, "hybrid");
        Request.bMeaningAsked = Request.bHybrid || (Request.bRanked && Str::EqualsIgnoreCase(Request.Mode, "semantic"));
        Request.bUseEmbedding = Request.bMeaningAsked && KIVEditor::IsSemanticModelAvailable();
        return Request;
    }

    TSharedPtr<FJsonObject> RecordOf(const FString& Key)
    {
        const TSharedPtr<FJsonObject> Record = KIVEditor::FindAssetRecord(Key);
        return Record ? Record : MakeShared<FJsonObject>();
    }

    bool PassesKind(const FSearchRequest& Request, const TSharedPtr<FJsonObject>& Record)
    {
        return Request.Kind.empty() || Str::Contains(Record->GetStringField("class"), Request.Kind);
    }

    // Member values only: member names ("name", "class") would otherwise match every record.
    bool ValueContains(const TSharedPtr<FJsonValue>& Value, const FString& Query)
    {
        FString Text;
        if (Value->TryGetString(Text))
        {
            return Str::Contains(Text, Query);
        }
        if (const TSharedPtr<FJsonObject> Object = Value->AsObject())
        {
            return std::any_of(Object->Values.begin(), Object->Values.end(),
                               [&Query](const FJsonMember& Member) { return ValueContains(Member.Value, Query); });
        }
        const FJsonArray* Array = nullptr;
        if (Value->TryGetArray(Array))
        {
            return std::any_of(Array->begin(), Array->end(),
                               [&Query](const TSharedPtr<FJsonValue>& Element) { return ValueContains(Element, Query); });
        }
        return false;
    }

    double Round3(double Value)
    {
        return std::floor(Value * 1000.0 + 0.5) / 1000.0;
    }

    TSharedPtr<FJsonObject> BuildSearchResultItem(const FString& Key, const TSharedPtr<FJsonObject>& Record, bool bDetail)
    {
        auto Item = MakeShared<FJsonObject>();
        if (bDetail)
        {
            for (const FJsonMember& Member : Record->Values)
            {
                Item->SetField(Member.Key, Member.Value);
            }
        }
        else
        {
            for (const char* Field : {"name", "class", "parent", "modified", "description"})
            {
                if (const TSharedPtr<FJsonValue> Value = Record->TryGetField(Field))
                {
                    Item->SetField(Field, Value);
                }
            }
        }
        bool bGraphsIndexed = false;
        Record->TryGetBoolField("graphsIndexed", bGraphsIndexed);
        Item->SetBoolField("graphsIndexed", bGraphsIndexed);
        Item->SetStringField("path", Key);
        return Item;
    }

    TArray<FString> SortedKeys()
    {
        TArray<FString> Keys;
        for (const FJsonMember& Member : KIVEditor::CurrentAssetIndex()->Values)
        {
            Keys.push_back(Member.Key);
        }
        std::sort(Keys.begin(), Keys.end(), [](const FString& A, const FString& B) { return Str::CompareIgnoreCase(A, B) < 0; });
        return Keys;
    }

    void PlainFilter(const FSearchRequest& Request, const TArray<FString>& Keys, int32& OutTotal, FJsonArray& OutResults)
    {
        OutTotal = 0;
        for (const FString& Key : Keys)
        {
            const TSharedPtr<FJsonObject> Record = RecordOf(Key);
            if (!PassesKind(Request, Record))
            {
                continue;
            }
            if (!Request.Query.empty() && !Str::Contains(Key, Request.Query) &&
                !ValueContains(MakeShared<FJsonValueObject>(Record), Request.Query))
            {
                continue;
            }
            if (OutTotal >= Request.Offset && OutTotal - Request.Offset < Request.Limit)
            {
                OutResults.push_back(MakeShared<FJsonValueObject>(BuildSearchResultItem(Key, Record, Request.bDetail)));
            }
            ++OutTotal;
        }
    }

    bool FieldHolds(const FKIVSearchDocument& Document, const FString& Term)
    {
        for (const TArray<FString>& Field : Document.Words)
        {
            if (std::any_of(Field.begin(), Field.end(), [&Term](const FString& Word) { return Str::EqualsIgnoreCase(Word, Term); }))
            {
                return true;
            }
        }
        return false;
    }

    TArray<FKIVQueryTerm> BuildTerms(const FString& Query)
    {
        TArray<FKIVQueryTerm> Terms;
        for (const FString& Word : KIVEditor::SplitSearchWords(Query))
        {
            size_t First = 0;
            if (Str::Len(Word) == 1 && !Str::IsDigit(Utf8::Decode(Word, First)))
            {
                continue;
            }
            const FString Stem = KIVEditor::StemWord(Word);
            if (std::any_of(Terms.begin(), Terms.end(), [&Stem](const FKIVQueryTerm& T) { return Str::EqualsIgnoreCase(T.Term, Stem); }))
            {
                continue;
            }
            FKIVQueryTerm Term;
            Term.Term = Stem;
            Term.Variants.push_back(Stem);
            const auto Synonyms = KIVEditor::SearchSynonyms().find(Stem);
            if (Synonyms != KIVEditor::SearchSynonyms().end())
            {
                Term.Variants.insert(Term.Variants.end(), Synonyms->second.begin(), Synonyms->second.end());
            }
            Terms.push_back(std::move(Term));
        }
        const auto& Documents = KIVEditor::SearchDocumentCache();
        const double Count = static_cast<double>(Documents.size());
        for (FKIVQueryTerm& Term : Terms)
        {
            int32 DocumentFrequency = 0;
            for (const auto& Entry : Documents)
            {
                DocumentFrequency += FieldHolds(Entry.second, Term.Term) ? 1 : 0;
            }
            Term.Weight = static_cast<float>(std::log(Count / (DocumentFrequency + 1) + 1.0));
        }
        return Terms;
    }

    // The best match of one term in a document, with its label ("name:enemy"); 0 when none.
    float BestMatch(const FKIVQueryTerm& Term, const FKIVSearchDocument& Document, FString& OutLabel)
    {
        float Best = 0.0f;
        for (size_t Variant = 0; Variant < Term.Variants.size(); ++Variant)
        {
            const float Factor = Variant == 0 ? 1.0f : SynonymFactor;
            for (size_t Field = 0; Field < Document.Words.size(); ++Field)
            {
                for (const FString& Word : Document.Words[Field])
                {
                    const float Strength = KIVEditor::TermMatchStrength(Term.Variants[Variant], Word) * FieldWeights[Field].Weight * Factor;
                    if (Strength > Best)
                    {
                        Best = Strength;
                        OutLabel = FString(FieldWeights[Field].Label) + ":" + Word;
                    }
                }
            }
        }
        return Best;
    }

    TArray<FKIVSearchHit> RankByKeywords(const FSearchRequest& Request, const TArray<FString>& Keys)
    {
        auto& Documents = KIVEditor::SearchDocumentCache();
        for (const FString& Key : Keys)
        {
            if (!Documents.contains(Key))
            {
                Documents.emplace(Key, KIVEditor::BuildSearchDocument(Key, RecordOf(Key)));
            }
        }
        const TArray<FKIVQueryTerm> Terms = BuildTerms(Request.Query);
        const FString CompactQuery = Str::ToLower(Str::Replace(Str::Replace(Request.Query, " ", ""), "_", ""));
        TArray<FKIVSearchHit> Hits;
        for (const FString& Key : Keys)
        {
            const FKIVSearchDocument& Document = Documents.at(Key);
            if (!PassesKind(Request, RecordOf(Key)))
            {
                continue;
            }
            FKIVSearchHit Hit;
            Hit.Path = Key;
            int32 MatchedTerms = 0;
            for (const FKIVQueryTerm& Term : Terms)
            {
                FString Label;
                const float Best = BestMatch(Term, Document, Label);
                if (Best > 0.0f)
                {
                    Hit.Score += Best * Term.Weight;
                    ++MatchedTerms;
                    Hit.Matched.push_back(Label);
                }
            }
            const bool bAllMatched = MatchedTerms == static_cast<int32>(Terms.size());
            if ((Request.bMatchAll && !bAllMatched) || (MatchedTerms == 0 && !Request.bUseEmbedding))
            {
                continue;
            }
            if (Terms.size() >= 2 && bAllMatched)
            {
                Hit.Score *= AllTermsBonus;
            }
            if (MatchedTerms > 0 && Str::Len(CompactQuery) >= 3 && Str::Contains(Document.CompactName, CompactQuery))
            {
                Hit.Score += CompactNameBonus;
            }
            Hit.KeywordScore = Hit.Score;
            Hits.push_back(std::move(Hit));
        }
        return Hits;
    }

    // Blends similarity into the hits; the note when the query could not be embedded.
    FString ApplyMeaning(const FSearchRequest& Request, const TArray<float>& QueryVector, bool bEmbedded, TArray<FKIVSearchHit>& Hits)
    {
        if (!bEmbedded)
        {
            std::erase_if(Hits, [](const FKIVSearchHit& Hit) { return Hit.KeywordScore <= 0.0f; });
            return VocabularyNote;
        }
        float MaxSimilarity = 0.0f;
        float MaxKeyword = 0.0f;
        TArray<float> Positive;
        for (FKIVSearchHit& Hit : Hits)
        {
            const FKIVSemanticEntry* Entry = KIVEditor::FindSemanticVector(Hit.Path);
            if (Entry && !Entry->Vector.empty())
            {
                Hit.Similarity = KIVEditor::DotProduct(QueryVector, Entry->Vector);
            }
            MaxSimilarity = std::max(MaxSimilarity, Hit.Similarity);
            MaxKeyword = std::max(MaxKeyword, Hit.KeywordScore);
            if (Hit.Similarity > 0.0f)
            {
                Positive.push_back(Hit.Similarity);
            }
        }
        std::sort(Positive.begin(), Positive.end(), std::greater<float>());
        const size_t CutPosition = std::min<size_t>(Request.bHybrid ? 10 : 20, Positive.size());
        const float Cut = Positive.empty() ? 1.0f : Positive[CutPosition - 1];
        const float Threshold = std::max(0.05f, MaxSimilarity * (Request.bHybrid ? 0.75f : 0.6f));
        std::erase_if(Hits, [&](const FKIVSearchHit& Hit)
        {
            const bool bKeep = Hit.Similarity >= Threshold || (Hit.Similarity > 0.02f && Hit.Similarity >= Cut) ||
                               (Request.bHybrid && Hit.KeywordScore > 0.0f);
            return !bKeep;
        });
        for (FKIVSearchHit& Hit : Hits)
        {
            const float Keyword = MaxKeyword > 0.0f ? Hit.KeywordScore / MaxKeyword : 0.0f;
            const float Meaning = (Hit.Similarity > 0.0f && MaxSimilarity > 0.0f) ? Hit.Similarity / MaxSimilarity : 0.0f;
            Hit.Score = Request.bHybrid ? 0.4f * Meaning + 0.6f * Keyword : Meaning;
            if (Hit.Similarity >= 0.0f)
            {
                Hit.Matched.push_back(Str::Printf("meaning:%.2f", Hit.Similarity));
            }
        }
        return FString();
    }

    FJsonArray PageOfHits(const FSearchRequest& Request, const TArray<FKIVSearchHit>& Hits)
    {
        FJsonArray Results;
        for (size_t Position = Request.Offset; Position < Hits.size() && static_cast<int32>(Results.size()) < Request.Limit; ++Position)
        {
            const FKIVSearchHit& Hit = Hits[Position];
            TSharedPtr<FJsonObject> Item = BuildSearchResultItem(Hit.Path, RecordOf(Hit.Path), Request.bDetail);
            Item->SetNumberField("score", Round3(Hit.Score));
            if (Request.bUseEmbedding && Hit.Similarity >= 0.0f)
            {
                Item->SetNumberField("similarity", Round3(Hit.Similarity));
            }
            FJsonArray Matched;
            for (const FString& Label : Hit.Matched)
            {
                Matched.push_back(MakeShared<FJsonValueString>(Label));
            }
            Item->SetArrayField("matched", Matched);
            Results.push_back(MakeShared<FJsonValueObject>(Item));
        }
        return Results;
    }
}

namespace KIVEditor
{
    FString ExpandQueryForEmbedding(const FString& Query)
    {
        TArray<FString> Parts = {Query};
        for (const FString& Word : SplitSearchWords(Query))
        {
            const auto Synonyms = SearchSynonyms().find(StemWord(Word));
            if (Synonyms == SearchSynonyms().end())
            {
                continue;
            }
            for (size_t I = 0; I < Synonyms->second.size() && I < 2; ++I)
            {
                Parts.push_back(Synonyms->second[I]);
            }
        }
        return Str::Join(Parts, " ");
    }

    FKIVToolResult HandleIndexSearch(const TSharedPtr<FJsonObject>& Arguments)
    {
        LoadAssetIndex();
        const FSearchRequest Request = ReadRequest(Arguments);
        if (!Request.IndexGraphs.empty() && !Str::StartsWith(Request.IndexGraphs, "/Game"))
        {
            return BuildToolErrorResult(FolderRefusal);
        }
        int32 Changed = 0;
        int32 GraphsIndexed = 0;
        int32 GraphsPending = 0;
        if (!RefreshAssetIndex(Request.IndexGraphs, false, Changed, GraphsIndexed, GraphsPending))
        {
            return BuildToolErrorResult(PersistRefusal);
        }
        const TArray<FString> Keys = SortedKeys();

        int32 Total = 0;
        FJsonArray Results;
        TSharedPtr<FJsonObject> Semantic;
        if (!Request.bRanked)
        {
            PlainFilter(Request, Keys, Total, Results);
        }
        else
        {
            TArray<FKIVSearchHit> Hits = RankByKeywords(Request, Keys);
            FString Note;
            if (Request.bMeaningAsked)
            {
                Semantic = SemanticModelInfo();
                Semantic->SetStringField("requestedMode", Request.Mode);
            }
            if (Request.bUseEmbedding)
            {
                int32 Embedded = 0;
                int32 Cached = 0;
                EnsureSemanticVectors(Keys, Embedded, Cached);
                TArray<float> QueryVector;
                const bool bEmbedded = EmbedText(ExpandQueryForEmbedding(Request.Query), QueryVector);
                Note = ApplyMeaning(Request, QueryVector, bEmbedded, Hits);
                Semantic->SetNumberField("embedded", Embedded);
                Semantic->SetNumberField("cached", Cached);
            }
            else if (Request.bMeaningAsked)
            {
                Note = "The semantic model is not available (" + SemanticModelStatus() +
                       "): results use the keyword ranking. Reinstall Kivlane to restore Content/Semantic.";
            }
            if (Semantic && !Note.empty())
            {
                Semantic->SetStringField("note", Note);
            }
            std::sort(Hits.begin(), Hits.end(), [](const FKIVSearchHit& A, const FKIVSearchHit& B)
            {
                return A.Score != B.Score ? A.Score > B.Score : Str::CompareIgnoreCase(A.Path, B.Path) < 0;
            });
            Total = static_cast<int32>(Hits.size());
            Results = PageOfHits(Request, Hits);
        }

        auto Answer = MakeShared<FJsonObject>();
        Answer->SetStringField("mode", !Request.bRanked ? "contains"
                                       : Request.bUseEmbedding ? (Request.bHybrid ? "hybrid" : "semantic")
                                                               : "ranked");
        Answer->SetNumberField("total", Total);
        Answer->SetNumberField("changed", Changed);
        if (Semantic)
        {
            Answer->SetObjectField("semantic", Semantic);
        }
        if (!Request.IndexGraphs.empty())
        {
            Answer->SetNumberField("graphsIndexed", GraphsIndexed);
            Answer->SetNumberField("graphsPending", GraphsPending);
        }
        Answer->SetNumberField("nextOffset", Request.Offset + static_cast<int32>(Results.size()));
        Answer->SetArrayField("results", Results);
        Answer->SetStringField("indexPath", FPaths::ConvertRelativePathToFull(AssetIndexPath()));
        return BuildJsonSuccessResult(Answer);
    }
}
