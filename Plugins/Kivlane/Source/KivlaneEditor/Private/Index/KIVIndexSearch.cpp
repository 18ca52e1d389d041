/*
 * Answers the index search tool after bringing the index up to date. An empty query or "contains"
 * mode filters records by substring; any other query is ranked. Ranking scores each term's best
 * field-weighted match in every search document, scaled by an inverse document frequency. In
 * semantic or hybrid mode with the model available, it also blends in the dot product of the
 * query's embedding with each asset's stored vector. A static ranking view caches the keys sorted
 * ignoring case and the mapping between document cache slots and sorted places. SortedKeys must
 * run before DocumentsOfAllKeys, which walks its keys. Results are paged by offset and limit and
 * carry scores and match labels.
 */
#include "Index/KIVIndexSearch.h"

#include "Bridge/KIVToolArgs.h"
#include "Core/Files/Paths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"
#include "Core/Text/Utf8.h"
#include "Index/KIVAssetIndex.h"
#include "Index/KIVIndexRefresh.h"
#include "Index/KIVSearchDocument.h"
#include "Index/KIVSearchDocumentCache.h"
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
    // A synonym match counts 0.8 of a direct one. A hit matching all of two or more terms is
    // multiplied by 1.25. A query whose compact form appears in the document's compact name gains
    // 3.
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
    // Place.Field and Best.Field index this table, so there must be one weight per search field.
    static_assert(std::size(FieldWeights) == static_cast<size_t>(EKIVSearchField::Count));

    // A query word after stemming. Variant 0 is the stem itself and its synonyms follow; Weight is
    // its inverse document frequency.
    struct FKIVQueryTerm
    {
        FString Term;
        TArray<FString> Variants;
        float Weight = 0.0f;
    };

    // KeywordScore keeps the keyword score after ApplyMeaning overwrites Score. Similarity stays
    // -1 when the asset has no vector, and that leaves out its similarity field and meaning label.
    struct FKIVSearchHit
    {
        float Score = 0.0f;
        // The key, as its place in the sorted keys (that order breaks ties of the score).
        int32 Path = 0;
        float KeywordScore = 0.0f;
        float Similarity = -1.0f;
    };

    // The best match of one term in one document: its strength and where it stands. Among equal
    // strengths the first met wins: the lowest variant, then field, then position.
    struct FTermBest
    {
        float Strength = 0.0f;
        // Order starts at its largest value, so the first match of a given strength always
        // replaces the empty best.
        uint64 Order = ~uint64(0);
        int32 Field = 0;
        int32 Position = 0;
    };

    // A ranked search's matches, kept to word the labels of the page's hits.
    struct FKeywordMatches
    {
        // Per term, per document slot.
        TArray<TArray<FTermBest>> Bests;
        // The meaning label is added to hits that have a similarity.
        bool bMeaningApplied = false;
    };

    // The index keys in ascending order ignoring case, and for each document slot its key's place in
    // that order. Made again only when keys or documents changed, so an unchanged index costs a ranked
    // search nothing per asset.
    struct FRankingView
    {
        // KeysRevision and Members record the index state that Keys was built for, and
        // DocumentsRevision the cache revision that the slot maps were built for. SortedKeys
        // resets DocumentsRevision to 0 whenever it rebuilds Keys.
        uint64 KeysRevision = 0;
        size_t Members = 0;
        uint64 DocumentsRevision = 0;
        TArray<FString> Keys;
        // PlaceOfSlot is -1 for a cached slot whose key is not in Keys; SlotOfPlace is indexed by
        // sorted place.
        TArray<int32> PlaceOfSlot;
        TArray<int32> SlotOfPlace;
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

    // Missing arguments, a missing key or a non-boolean value all read as false.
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
        // A limit of 0 becomes 1 and 500 becomes 100; a negative offset becomes 0.
        Request.Limit = std::clamp(KIVEditor::GetIntArg(Arguments, "limit", DefaultLimit), 1, MaxLimit);
        Request.bDetail = ReadBool(Arguments, "detail");
        Request.bMatchAll = ReadBool(Arguments, "matchAll");
        // A blank query or mode "contains" takes the plain filter. Any other mode, including an
        // empty or unknown one, ranks by keywords.
        Request.bRanked = !Str::TrimStartAndEnd(Request.Query).empty() && !Str::EqualsIgnoreCase(Request.Mode, "contains");
        Request.bHybrid = Request.bRanked && Str::EqualsIgnoreCase(Request.Mode, "hybrid");
        Request.bMeaningAsked = Request.bHybrid || (Request.bRanked && Str::EqualsIgnoreCase(Request.Mode, "semantic"));
        // The embedding is used only when a meaning mode is asked and the model is available;
        // otherwise a meaning mode falls back to keyword ranking with a note.
        Request.bUseEmbedding = Request.bMeaningAsked && KIVEditor::IsSemanticModelAvailable();
        return Request;
    }

    // A key with no record yields an empty object, so callers never receive null.
    TSharedPtr<FJsonObject> RecordOf(const FString& Key)
    {
        const TSharedPtr<FJsonObject> Record = KIVEditor::FindAssetRecord(Key);
        return Record ? Record : MakeShared<FJsonObject>();
    }

    bool PassesKind(const FSearchRequest& Request, const TSharedPtr<FJsonObject>& Record)
    {
        // Kind is matched as a substring of the record's class path.
        return Request.Kind.empty() || Str::Contains(Record->GetStringField("class"), Request.Kind);
    }

    // Member values only: member names ("name", "class") would otherwise match every record.
    bool ValueContains(const TSharedPtr<FJsonValue>& Value, const FString& Query)
    {
        // Numbers and booleans never match; nested objects and arrays are searched to any depth.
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
        // Rounds half up to three decimals: 1.23456 gives floor(1235.06)/1000 = 1.235.
        return std::floor(Value * 1000.0 + 0.5) / 1000.0;
    }

    // With detail, every record field is copied; otherwise only those of the five listed fields
    // that exist. graphsIndexed (false when absent) and path are written last, overriding any
    // record field with the same name.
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

    FRankingView& RankingView()
    {
        // A function-local static: one view shared by every search.
        static FRankingView View;
        return View;
    }

    // Rebuilt when the key revision moved, the member count changed, or no keys are held yet, so
    // an empty index is listed again on every call.
    const TArray<FString>& SortedKeys()
    {
        FRankingView& View = RankingView();
        const TArray<FJsonMember>& Members = KIVEditor::CurrentAssetIndex()->Values;
        // Members given to the index object directly change nothing but its size.
        if (View.KeysRevision == KIVEditor::AssetIndexKeysRevision() && View.Members == Members.size() && !View.Keys.empty())
        {
            return View.Keys;
        }
        View.Keys.clear();
        for (const FJsonMember& Member : Members)
        {
            View.Keys.push_back(Member.Key);
        }
        std::sort(View.Keys.begin(), View.Keys.end(),
                  [](const FString& A, const FString& B) { return Str::CompareIgnoreCase(A, B) < 0; });
        View.KeysRevision = KIVEditor::AssetIndexKeysRevision();
        View.Members = Members.size();
        // The reset makes DocumentsOfAllKeys map slots again for the new key list.
        View.DocumentsRevision = 0;
        return View.Keys;
    }

    // Every key gets its document; the slots are mapped to the places of their keys.
    const FRankingView& DocumentsOfAllKeys()
    {
        FRankingView& View = RankingView();
        FKIVSearchDocumentCache& Documents = KIVEditor::SearchDocumentCache();
        if (View.DocumentsRevision == Documents.Revision())
        {
            return View;
        }
        for (const FString& Key : View.Keys)
        {
            if (!Documents.Find(Key))
            {
                Documents.Add(Key, KIVEditor::BuildSearchDocument(Key, RecordOf(Key)));
            }
        }
        View.PlaceOfSlot.assign(Documents.SlotCount(), -1);
        View.SlotOfPlace.assign(View.Keys.size(), -1);
        for (size_t Place = 0; Place < View.Keys.size(); ++Place)
        {
            const int32 Slot = Documents.SlotOf(View.Keys[Place]);
            View.SlotOfPlace[Place] = Slot;
            View.PlaceOfSlot[Slot] = static_cast<int32>(Place);
        }
        View.DocumentsRevision = Documents.Revision();
        return View;
    }

    // Walks the keys in sorted order. Total counts every match, but only matches from Offset
    // onward, up to Limit of them, are built; offset 30 with limit 30 builds the 31st to 60th. The
    // key itself is matched too, so a path fragment finds assets.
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
            // An empty query matches every record that passes the kind.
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

    // Single-character words are dropped unless they are a digit: "a" goes, "3" stays. A word
    // whose stem repeats an earlier one, ignoring case, is skipped.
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
        const FKIVSearchDocumentCache& Documents = KIVEditor::SearchDocumentCache();
        const double Count = static_cast<double>(Documents.Num());
        for (FKIVQueryTerm& Term : Terms)
        {
            const int32 DocumentFrequency = Documents.DocumentsHolding(Term.Term);
            // The weight is log(N/(df+1)+1), counting the stem only and not its synonyms. With
            // 1000 documents, a stem held by 9 weighs log(101) ≈ 4.62 and one held by 999 weighs
            // log(2) ≈ 0.69. The weight stays positive even when every document holds the stem.
            Term.Weight = static_cast<float>(std::log(Count / (DocumentFrequency + 1) + 1.0));
        }
        return Terms;
    }

    // For every document holding a word that some variant of the term matches: the best match, and
    // the slots of those documents (each once) appended to Candidates.
    TArray<FTermBest> BestMatches(const FKIVQueryTerm& Term, TArray<uint8>& IsCandidate, TArray<int32>& Candidates)
    {
        const FKIVSearchDocumentCache& Documents = KIVEditor::SearchDocumentCache();
        TArray<FTermBest> Bests(Documents.SlotCount());
        for (size_t Variant = 0; Variant < Term.Variants.size(); ++Variant)
        {
            const float Factor = Variant == 0 ? 1.0f : SynonymFactor;
            for (const FKIVWordMatch& Match : Documents.MatchingWords(Term.Variants[Variant]))
            {
                for (const FKIVWordPlace& Place : Documents.PlacesOf(Match.Word))
                {
                    const float Strength = Match.Strength * FieldWeights[Place.Field].Weight * Factor;
                    // Variant fills bits 48 and up, field bits 40–47 and position the low 40 bits,
                    // so a smaller value was met earlier. For example, variant 1, field 2,
                    // position 5 gives (1<<48)|(2<<40)|5.
                    const uint64 Order = (uint64(Variant) << 48) | (uint64(Place.Field) << 40) | uint64(Place.Position);
                    FTermBest& Best = Bests[Place.Slot];
                    if (Strength > Best.Strength || (Strength == Best.Strength && Order < Best.Order))
                    {
                        Best = FTermBest{Strength, Order, Place.Field, Place.Position};
                    }
                    if (!IsCandidate[Place.Slot])
                    {
                        IsCandidate[Place.Slot] = 1;
                        Candidates.push_back(Place.Slot);
                    }
                }
            }
        }
        return Bests;
    }

    // Only documents holding a matching word are scored; the others would score 0 and drop out,
    // unless the embedding is used, which scores every key.
    TArray<FKIVSearchHit> RankByKeywords(const FSearchRequest& Request, FKeywordMatches& OutMatches)
    {
        // Built first, so every key has a document before BuildTerms counts documents and
        // BestMatches reads slots.
        const FRankingView& View = DocumentsOfAllKeys();
        const FKIVSearchDocumentCache& Documents = KIVEditor::SearchDocumentCache();
        const TArray<FKIVQueryTerm> Terms = BuildTerms(Request.Query);
        TArray<uint8> IsCandidate(Documents.SlotCount(), 0);
        TArray<int32> Candidates;
        OutMatches.Bests.clear();
        for (const FKIVQueryTerm& Term : Terms)
        {
            OutMatches.Bests.push_back(BestMatches(Term, IsCandidate, Candidates));
        }
        if (Request.bUseEmbedding)
        {
            // With the embedding, the candidates become every listed key's slot in sorted order,
            // replacing the keyword candidates.
            Candidates = View.SlotOfPlace;
        }
        const FString CompactQuery = Str::ToLower(Str::Replace(Str::Replace(Request.Query, " ", ""), "_", ""));
        TArray<FKIVSearchHit> Hits;
        for (const int32 Slot : Candidates)
        {
            const int32 Place = View.PlaceOfSlot[Slot];
            // Skips slots whose key is no longer listed; the record is read only when a kind is
            // asked.
            if (Place < 0 || (!Request.Kind.empty() && !PassesKind(Request, RecordOf(View.Keys[Place]))))
            {
                continue;
            }
            FKIVSearchHit Hit;
            Hit.Path = Place;
            int32 MatchedTerms = 0;
            for (size_t Term = 0; Term < Terms.size(); ++Term)
            {
                const float Best = OutMatches.Bests[Term][Slot].Strength;
                if (Best > 0.0f)
                {
                    Hit.Score += Best * Terms[Term].Weight;
                    ++MatchedTerms;
                }
            }
            const bool bAllMatched = MatchedTerms == static_cast<int32>(Terms.size());
            // matchAll drops hits that miss any term. Without the embedding, a hit matching no
            // term is dropped; with it, such a hit stays at score 0 for similarity to decide.
            if ((Request.bMatchAll && !bAllMatched) || (MatchedTerms == 0 && !Request.bUseEmbedding))
            {
                continue;
            }
            // For example, two terms scoring 2.0 and 1.0 give 3.0, which becomes 3.75 when both
            // matched, and 6.75 if the compact name also holds the compact query.
            if (Terms.size() >= 2 && bAllMatched)
            {
                Hit.Score *= AllTermsBonus;
            }
            // The compact query drops spaces and underscores and lowers case, so "Player
            // Controller" becomes "playercontroller". Queries shorter than three characters get no
            // bonus.
            if (MatchedTerms > 0 && Str::Len(CompactQuery) >= 3 && Str::Contains(Documents.Document(Slot).CompactName, CompactQuery))
            {
                Hit.Score += CompactNameBonus;
            }
            Hit.KeywordScore = Hit.Score;
            Hits.push_back(Hit);
        }
        return Hits;
    }

    // The labels of a hit: per matched term, the field and the document word; then its similarity.
    TArray<FString> MatchedLabels(const FKIVSearchHit& Hit, const FKeywordMatches& Matches)
    {
        // Reads the view filled in this search. A label such as "name:door" joins the best match's
        // field label with the document word at its stored position.
        const int32 Slot = RankingView().SlotOfPlace[Hit.Path];
        const FKIVSearchDocument& Document = KIVEditor::SearchDocumentCache().Document(Slot);
        TArray<FString> Labels;
        for (const TArray<FTermBest>& Bests : Matches.Bests)
        {
            const FTermBest& Best = Bests[Slot];
            if (Best.Strength > 0.0f)
            {
                Labels.push_back(FString(FieldWeights[Best.Field].Label) + ":" + Document.Words[Best.Field][Best.Position]);
            }
        }
        if (Matches.bMeaningApplied && Hit.Similarity >= 0.0f)
        {
            Labels.push_back(Str::Printf("meaning:%.2f", Hit.Similarity));
        }
        return Labels;
    }

    // Blends similarity into the hits; the note when the query could not be embedded.
    FString ApplyMeaning(const FSearchRequest& Request, const TArray<float>& QueryVector, bool bEmbedded, TArray<FKIVSearchHit>& Hits)
    {
        // Hits with no keyword score were kept only for the embedding, so they are dropped when
        // the query cannot be embedded.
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
            const FKIVSemanticEntry* Entry = KIVEditor::FindSemanticVector(RankingView().Keys[Hit.Path]);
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
        // The cut is the 10th (hybrid) or 20th (semantic) best positive similarity, or the last
        // when there are fewer. With no positive similarity it is 1.0, so only the threshold and
        // keyword rules keep hits.
        const float Cut = Positive.empty() ? 1.0f : Positive[CutPosition - 1];
        // The threshold is 0.75 (hybrid) or 0.6 (semantic) of the best similarity, never below
        // 0.05. Hybrid mode also keeps every hit with a keyword score.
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
            // Both scores are rescaled to their best value. Hybrid weighs meaning 0.4 and keywords
            // 0.6: similarity 0.5 of a best 0.8 and keyword 3 of a best 6 give 0.4·0.625 + 0.6·0.5
            // = 0.55.
            Hit.Score = Request.bHybrid ? 0.4f * Meaning + 0.6f * Keyword : Meaning;
        }
        return FString();
    }

    // Best first, equal scores in key order; only the hits up to the page's end need their order.
    void SortPageOfHits(const FSearchRequest& Request, TArray<FKIVSearchHit>& Hits)
    {
        // Only the first Offset+Limit hits are ordered; offset 30 with limit 30 sorts the best 60,
        // and the rest stay unordered but still count in the total. Ties fall back to the key's
        // sorted place, so the same index pages the same way on every call.
        const size_t End = std::min(Hits.size(), size_t(Request.Offset) + size_t(Request.Limit));
        std::partial_sort(Hits.begin(), Hits.begin() + End, Hits.end(), [](const FKIVSearchHit& A, const FKIVSearchHit& B)
        {
            return A.Score != B.Score ? A.Score > B.Score : A.Path < B.Path;
        });
    }

    FJsonArray PageOfHits(const FSearchRequest& Request, const TArray<FKIVSearchHit>& Hits, const FKeywordMatches& Matches)
    {
        FJsonArray Results;
        // Starts at Offset in the partly sorted hits; an offset past the end gives an empty page.
        for (size_t Position = Request.Offset; Position < Hits.size() && static_cast<int32>(Results.size()) < Request.Limit; ++Position)
        {
            const FKIVSearchHit& Hit = Hits[Position];
            const FString& Key = RankingView().Keys[Hit.Path];
            TSharedPtr<FJsonObject> Item = BuildSearchResultItem(Key, RecordOf(Key), Request.bDetail);
            Item->SetNumberField("score", Round3(Hit.Score));
            if (Request.bUseEmbedding && Hit.Similarity >= 0.0f)
            {
                Item->SetNumberField("similarity", Round3(Hit.Similarity));
            }
            FJsonArray Matched;
            for (const FString& Label : MatchedLabels(Hit, Matches))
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
    // Appends at most two synonyms per query word after the whole query; a word that appears twice
    // adds its synonyms twice.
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
        // Any value starting with "/Game" is accepted; the summary step then matches it as a
        // package name prefix.
        if (!Request.IndexGraphs.empty() && !Str::StartsWith(Request.IndexGraphs, "/Game"))
        {
            return BuildToolErrorResult(FolderRefusal);
        }
        int32 Changed = 0;
        int32 GraphsIndexed = 0;
        int32 GraphsPending = 0;
        // Runs without links required; a failed save ends the search with the persist refusal.
        if (!RefreshAssetIndex(Request.IndexGraphs, false, Changed, GraphsIndexed, GraphsPending))
        {
            return BuildToolErrorResult(PersistRefusal);
        }
        // Taken after the refresh, so records added or removed by it are reflected in the keys and
        // documents.
        const TArray<FString>& Keys = SortedKeys();

        int32 Total = 0;
        FJsonArray Results;
        TSharedPtr<FJsonObject> Semantic;
        if (!Request.bRanked)
        {
            PlainFilter(Request, Keys, Total, Results);
        }
        else
        {
            FKeywordMatches Matches;
            TArray<FKIVSearchHit> Hits = RankByKeywords(Request, Matches);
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
                // Vectors for every listed key are prepared before the query is embedded; the two
                // counts are reported as embedded and cached.
                EnsureSemanticVectors(Keys, Embedded, Cached);
                TArray<float> QueryVector;
                const bool bEmbedded = EmbedText(ExpandQueryForEmbedding(Request.Query), QueryVector);
                Note = ApplyMeaning(Request, QueryVector, bEmbedded, Hits);
                // Meaning labels appear only when the query was embedded.
                Matches.bMeaningApplied = bEmbedded;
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
            SortPageOfHits(Request, Hits);
            // Counts every surviving hit, not just the page.
            Total = static_cast<int32>(Hits.size());
            Results = PageOfHits(Request, Hits, Matches);
        }

        auto Answer = MakeShared<FJsonObject>();
        // Reports the mode that actually ran, so a meaning mode without the model reports
        // "ranked".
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
        // Offset plus this page's size; once it reaches total, no later page holds results.
        Answer->SetNumberField("nextOffset", Request.Offset + static_cast<int32>(Results.size()));
        Answer->SetArrayField("results", Results);
        Answer->SetStringField("indexPath", FPaths::ConvertRelativePathToFull(AssetIndexPath()));
        return BuildJsonSuccessResult(Answer);
    }
}
