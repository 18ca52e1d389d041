/*
 * Reuses the changes list's row widgets across rebuilds, keyed by file path in a per-box cache.
 * Each rebuild calls Begin, then FindOrBuild once per row, then End. End turns this rebuild's rows
 * into the pool the next rebuild draws from, and Begin empties that pool when the shared setting
 * changed.
 */
#include "Panel/KIVChangeRowCache.h"

#include "UI/Widgets/SWidget.h"

#include <map>

namespace
{
    bool SameLiveObject(const TWeakPtr<const void>& A, const TWeakPtr<const void>& B)
    {
        // An expired A never matches, so a freed style set makes every row rebuild.
        return !A.expired() && !A.owner_before(B) && !B.owner_before(A);
    }

    bool SameSetting(const FKIVChangeRowSetting& A, const FKIVChangeRowSetting& B)
    {
        return SameLiveObject(A.StyleSet, B.StyleSet) && A.bLightPalette == B.bLightPalette && A.bItalian == B.bItalian;
    }

    bool SameRecord(const FKIVCheckpointChange& A, const FKIVCheckpointChange& B)
    {
        return A.Path == B.Path && A.Kind == B.Kind && A.RunDir == B.RunDir && A.AfterStamp == B.AfterStamp &&
               A.PackageName == B.PackageName && A.Label == B.Label && A.AssetClass == B.AssetClass;
    }

    bool SameLook(const FKIVChangeRowLook& A, const FKIVChangeRowLook& B)
    {
        return SameRecord(A.Change, B.Change) && A.bAltBackground == B.bAltBackground && A.bCanUndo == B.bCanUndo &&
               A.Refusal == B.Refusal;
    }
}

FKIVChangeRowCache& FKIVChangeRowCache::Of(const TSharedRef<const SWidget>& Box)
{
    // Keyed by the box's control block through weak pointers, so the map does not keep boxes
    // alive. Entries of destroyed boxes are purged on each call, and indexing creates an empty
    // cache for a new box.
    static std::map<TWeakPtr<const void>, FKIVChangeRowCache, std::owner_less<>> Caches;
    std::erase_if(Caches, [](const auto& Entry) { return Entry.first.expired(); });
    return Caches[Box];
}

void FKIVChangeRowCache::Begin(const FKIVChangeRowSetting& NewSetting)
{
    if (!SameSetting(NewSetting, Setting))
    {
        Previous.clear();
    }
    Setting = NewSetting;
    Current.clear();
}

TSharedRef<SWidget> FKIVChangeRowCache::FindOrBuild(const FKIVChangeRowLook& Look,
                                                    const TFunction<TSharedRef<SWidget>()>& Build)
{
    const auto Kept = Previous.find(Look.Change.Path);
    const bool bSame = Kept != Previous.end() && SameLook(Kept->second.Look, Look);
    const TSharedRef<SWidget> Widget = bSame ? Kept->second.Widget : Build();
    if (Kept != Previous.end())
    {
        // Removed even when not reused, so a path listed twice in one rebuild gets a fresh widget
        // the second time.
        Previous.erase(Kept);
    }
    Current.insert_or_assign(Look.Change.Path, FRow{Look, Widget});
    return Widget;
}

void FKIVChangeRowCache::End()
{
    Previous = std::move(Current);
    Current.clear();
}
