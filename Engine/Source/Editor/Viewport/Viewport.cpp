#include "Editor/Viewport/Viewport.h"

#include "Core/Hooks/Hooks.h"
#include "Editor/Engine/EditorEngine.h"
#include "Editor/World/World.h"

#include <algorithm>

namespace
{
    // The size the level editor gives its viewport in the stand-in's main window.
    constexpr int32 LevelViewportWidth = 1280;
    constexpr int32 LevelViewportHeight = 720;
    constexpr int32 MarkerSide = 8;
    const FColor Sky(96, 136, 184);
    const FColor Ground(70, 74, 66);
    const FColor Marker(232, 135, 58);

    void FillRect(TArray<FColor>& Pixels, int32 Width, int32 Height, int32 Left, int32 Top, int32 Side, const FColor& Color)
    {
        for (int32 Y = std::max(0, Top); Y < std::min(Height, Top + Side); ++Y)
        {
            std::fill_n(Pixels.begin() + size_t(Y) * Width + std::max(0, Left), std::max(0, std::min(Width, Left + Side) - std::max(0, Left)), Color);
        }
    }
}

void FViewport::SetSize(int32 InWidth, int32 InHeight)
{
    Width = std::max(0, InWidth);
    Height = std::max(0, InHeight);
    BackBuffer.clear();
}

void FViewport::Draw(const UWorld* World, bool /*bShouldPresent*/)
{
    BackBuffer.assign(size_t(Width) * size_t(Height), Sky);
    const int32 Horizon = Height / 2;
    std::fill(BackBuffer.begin() + size_t(Horizon) * Width, BackBuffer.end(), Ground);
    if (!World || Width <= 0)
    {
        return;
    }
    // One marker per actor, laid out along the horizon in creation order.
    const int32 Step = MarkerSide + 4;
    const int32 PerRow = std::max(1, Width / Step);
    const int32 Count = int32(World->GetActors().size());
    for (int32 Index = 0; Index < Count; ++Index)
    {
        FillRect(BackBuffer, Width, Height, (Index % PerRow) * Step, Horizon - MarkerSide - (Index / PerRow) * Step, MarkerSide, Marker);
    }
}

bool FViewport::ReadPixels(TArray<FColor>& OutImageData, FReadSurfaceDataFlags /*InFlags*/) const
{
    OutImageData.clear();
    if (StandIn::Hooks::Get<FViewportHooks>().bFailReadPixels || BackBuffer.empty())
    {
        return false;
    }
    OutImageData = BackBuffer;
    return true;
}

FViewport* UEditorEngine::GetActiveViewport()
{
    if (StandIn::Hooks::Get<FViewportHooks>().bNoActiveViewport)
    {
        return nullptr;
    }
    if (!LevelViewport)
    {
        LevelViewport = MakeUnique<FViewport>(LevelViewportWidth, LevelViewportHeight);
    }
    return LevelViewport.get();
}
