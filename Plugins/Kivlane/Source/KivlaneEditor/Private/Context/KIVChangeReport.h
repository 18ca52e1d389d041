#pragma once
// What an Agent or Debug run changed in the project's Blueprints, as one JSON object (changes.json):
// per changed Blueprint its change lines and changed graphs, then the other packages the run touched.
#include "Core/CoreTypes.h"

class FJsonObject;
struct FKIVAssetSnapshot;

namespace KIVEditor
{
    // Snapshots in first-change order, each compared with a fresh one of the loaded Blueprint. Null when
    // no Blueprint changed and no other package did. Graph pictures are not drawn in this editor, so
    // graph objects carry no "image" and PicturesFolder stays empty.
    TSharedPtr<FJsonObject> BuildChangeReport(const TArray<FKIVAssetSnapshot>& Snapshots,
                                              const TArray<FString>& OtherPackages, const FString& PicturesFolder,
                                              int32 MaxGraphPictures = 4);
}
