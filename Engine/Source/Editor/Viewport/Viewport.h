#pragma once
// The editor's level viewport as far as a picture of it goes: a size, a draw that renders the
// editor world into the viewport's back buffer, and the read-back of that buffer. There is no
// camera and no 3D scene here: the picture is the sky over the ground with one marker per actor, so
// a capture is real pixels that change with the level.
#include "Core/CoreTypes.h"
#include "Core/Math/Color.h"
#include "Core/Math/Vector2D.h"

class UWorld;

struct FViewportHooks
{
    // The editor has no active viewport (as before the level editor opens).
    bool bNoActiveViewport = false;
    // ReadPixels fails, as a lost device would make it.
    bool bFailReadPixels = false;
};

// Accepted as the engine's callers pass it; the stand-in reads every pixel the same way.
struct FReadSurfaceDataFlags
{
};

class FViewport
{
public:
    FViewport(int32 InWidth, int32 InHeight) : Width(InWidth), Height(InHeight) {}

    FIntPoint GetSizeXY() const { return FIntPoint(Width, Height); }
    void SetSize(int32 InWidth, int32 InHeight);
    // Renders the world into the back buffer (presenting is a no-op: nothing is on screen).
    void Draw(const UWorld* World, bool bShouldPresent = true);
    // The back buffer, row by row from the top; false with nothing drawn yet or when reading fails.
    bool ReadPixels(TArray<FColor>& OutImageData, FReadSurfaceDataFlags InFlags = FReadSurfaceDataFlags()) const;

private:
    int32 Width = 0;
    int32 Height = 0;
    TArray<FColor> BackBuffer;
};
