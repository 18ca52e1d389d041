#pragma once
// The rows of the changes list, kept from one rebuild to the next. A refresh lists the same files again
// most of the time, and building a thousand rows costs far more than finding which ones are unchanged,
// so a row whose record, background, undo state and refusal are all the same, rebuilt into the same box
// with the same style set, appearance and language, keeps the widget built last time. Game thread only.
#include "Context/KIVCheckpointChange.h"
#include "Core/CoreTypes.h"

#include <unordered_map>

class SWidget;

// Everything a row shows that is fixed when it is built.
struct FKIVChangeRowLook
{
    FKIVCheckpointChange Change;
    bool bAltBackground = false;
    bool bCanUndo = false;
    FString Refusal;
};

// What every row of one rebuild shares. The style set is held weakly and compared as an object, so a
// new set made where an old one was freed never counts as the same.
struct FKIVChangeRowSetting
{
    TWeakPtr<const void> StyleSet;
    bool bLightPalette = false;
    bool bItalian = false;
};

class FKIVChangeRowCache
{
public:
    // The cache of the rows in Box; the caches of boxes that are gone are dropped.
    static FKIVChangeRowCache& Of(const TSharedRef<const SWidget>& Box);

    // Starts a rebuild: the previous rows stay reusable only under the same setting.
    void Begin(const FKIVChangeRowSetting& Setting);
    // The previous rebuild's widget for an identical row (each one given out once), else a new one.
    TSharedRef<SWidget> FindOrBuild(const FKIVChangeRowLook& Look, const TFunction<TSharedRef<SWidget>()>& Build);
    // Ends the rebuild; rows not asked for again are let go.
    void End();

private:
    struct FRow
    {
        FKIVChangeRowLook Look;
        TSharedRef<SWidget> Widget;
    };

    FKIVChangeRowSetting Setting;
    std::unordered_map<FString, FRow> Previous;
    std::unordered_map<FString, FRow> Current;
};
