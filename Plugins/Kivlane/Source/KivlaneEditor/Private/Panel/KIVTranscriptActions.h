#pragma once
// What the transcript's clicks may launch. Picture paths in a transcript come from agents and their
// tools, so nothing reaches the desktop's default program unless it is a real picture of this project.
#include "Core/CoreTypes.h"

enum class EKIVPictureLaunch : uint8
{
    Opened,
    Revealed,
    Refused,
};

namespace KIVEditor
{
    // A PNG, JPEG or WebP file (judged by its bytes) under the project or its Saved folder opens in the
    // default program; any other existing file is only shown in its folder; a missing one is refused.
    EKIVPictureLaunch OpenTranscriptPicture(const FString& Path);
    // The editor of the first asset of a package ("/Game/BP_Door" or "/Game/BP_Door.BP_Door"); false
    // when none loads.
    bool OpenAssetEditor(const FString& AssetPath);
}
