#pragma once
// UUserInterfaceSettings: the project's user-interface settings. Read through the class default object.
#include "Core/Math/Vector2D.h"
#include "Objects/UObject/Object.h"

class UUserInterfaceSettings : public UObject
{
    DECLARE_UCLASS(UUserInterfaceSettings, UObject)
public:
    // Scale applied to every screen size; the stand-in has no per-size DPI curve.
    float ApplicationScale = 1.f;

    // The scale user widgets are drawn with on a screen of Size pixels.
    float GetDPIScaleBasedOnSize(const FIntPoint& Size) const;
};
