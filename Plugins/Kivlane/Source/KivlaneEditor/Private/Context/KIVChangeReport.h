#pragma once
// What an Agent or Debug run changed in the project's Blueprints, as one JSON object (changes.json):
// per changed Blueprint its change lines and changed graphs (with a picture of the first few), widget
// previews and layout checks, then the other packages the run touched.
#include "Core/CoreTypes.h"
#include "Core/Text/CaseInsensitive.h"

class FJsonObject;
struct FKIVAssetSnapshot;

namespace KIVEditor
{
    // Snapshots in first-change order, each compared with a fresh one of the loaded Blueprint; graph
    // pictures go to PicturesFolder, at most MaxGraphPictures of them, in that order. Null when no
    // Blueprint changed and no other package did. The first three changed Widget Blueprints get previews
    // at 1920x1080 and 1280x720 in PicturesFolder and their layout checks (or the one all-clear line).
    TSharedPtr<FJsonObject> BuildChangeReport(const TArray<FKIVAssetSnapshot>& Snapshots,
                                              const TArray<FString>& OtherPackages, const FString& PicturesFolder,
                                              int32 MaxGraphPictures = 4);

    // "<asset>-<graph>.png" with every character but ASCII letters, digits, "_" and "-" made "_", so a
    // graph name never steers the path, and "-2", "-3" ... added when UsedNames (compared without regard
    // to case) already holds the name, since every Blueprint has an EventGraph and short asset names
    // repeat across folders. The name is added to UsedNames.
    FString ChangePictureName(const FString& AssetName, const FString& GraphName, TCaseInsensitiveSet& UsedNames);
}
