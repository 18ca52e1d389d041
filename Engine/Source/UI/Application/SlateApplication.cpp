#include "UI/Application/SlateApplication.h"

#include "Core/Hooks/Hooks.h"
#include "Core/Ticker/EngineLoop.h"
#include "Core/Time/Clock.h"
#include "UI/Rendering/DrawElements.h"
#include "UI/Rendering/SoftwareRasterizer.h"
#include "UI/Widgets/SWindow.h"

#include <algorithm>
#include <cmath>

namespace
{
    TUniquePtr<FSlateApplication>& Instance()
    {
        static TUniquePtr<FSlateApplication> Application;
        return Application;
    }

    bool Contains(const TArray<TWeakPtr<SWidget>>& List, const SWidget* Widget)
    {
        return std::any_of(List.begin(), List.end(), [&](const TWeakPtr<SWidget>& Entry) { return Entry.lock().get() == Widget; });
    }
}

FSlateApplication::FSlateApplication() = default;

FSlateApplication::~FSlateApplication() = default;

void FSlateApplication::Create()
{
    if (Instance())
    {
        return;
    }
    Instance().reset(new FSlateApplication());
    Instance()->FrameStepHandle = FEngineLoop::Get().AddFrameStep(EFrameStage::UI, [](float InDeltaTime) {
        if (IsInitialized())
        {
            Get().Tick(InDeltaTime);
        }
    });
}

bool FSlateApplication::IsInitialized()
{
    return Instance() != nullptr;
}

FSlateApplication& FSlateApplication::Get()
{
    return *Instance();
}

void FSlateApplication::Shutdown()
{
    if (!Instance())
    {
        return;
    }
    FEngineLoop::Get().RemoveFrameStep(Instance()->FrameStepHandle);
    const TArray<TSharedRef<SWindow>> Remaining = Instance()->Windows;
    for (const TSharedRef<SWindow>& Window : Remaining)
    {
        Instance()->CloseWindow(Window);
    }
    Instance().reset();
}

TSharedRef<SWindow> FSlateApplication::AddWindow(const TSharedRef<SWindow>& InSlateWindow, bool bShowImmediately)
{
    std::erase(Windows, InSlateWindow);
    Windows.push_back(InSlateWindow);
    if (bShowImmediately)
    {
        InSlateWindow->ShowWindow();
    }
    return InSlateWindow;
}

void FSlateApplication::RequestDestroyWindow(const TSharedRef<SWindow>& WindowToDestroy)
{
    WindowsToDestroy.push_back(WindowToDestroy);
}

void FSlateApplication::DestroyWindowImmediately(const TSharedRef<SWindow>& WindowToDestroy)
{
    CloseWindow(WindowToDestroy);
}

void FSlateApplication::CloseWindow(const TSharedRef<SWindow>& Window)
{
    if (std::find(Windows.begin(), Windows.end(), Window) == Windows.end())
    {
        return;
    }
    std::erase(Windows, Window);
    if (const TSharedPtr<SWidget> Focused = FocusedWidget.lock(); Focused && FindWidgetWindow(Focused) == Window)
    {
        FocusedWidget.reset();
    }
    Window->NotifyWindowClosed();
}

void FSlateApplication::BringWindowToFront(const TSharedRef<SWindow>& Window)
{
    if (std::find(Windows.begin(), Windows.end(), Window) != Windows.end())
    {
        std::erase(Windows, Window);
        Windows.push_back(Window);
    }
}

TArray<TSharedRef<SWindow>> FSlateApplication::GetInteractiveTopLevelWindows() const
{
    TArray<TSharedRef<SWindow>> Result;
    for (const TSharedRef<SWindow>& Window : Windows)
    {
        if (Window->IsVisible() && !Window->IsWindowMinimized())
        {
            Result.push_back(Window);
        }
    }
    return Result;
}

TSharedPtr<SWindow> FSlateApplication::GetActiveTopLevelWindow() const
{
    return Windows.empty() ? nullptr : TSharedPtr<SWindow>(Windows.back());
}

TSharedPtr<SWindow> FSlateApplication::FindWindowById(uint64 WindowId) const
{
    for (const TSharedRef<SWindow>& Window : Windows)
    {
        if (Window->GetId() == WindowId)
        {
            return Window;
        }
    }
    return nullptr;
}

TSharedPtr<SWindow> FSlateApplication::FindWidgetWindow(const TSharedRef<const SWidget>& Widget)
{
    for (TSharedPtr<SWidget> Current = std::const_pointer_cast<SWidget>(Widget); Current; Current = Current->GetParentWidget())
    {
        if (TSharedPtr<SWindow> Window = std::dynamic_pointer_cast<SWindow>(Current))
        {
            return Window;
        }
    }
    return nullptr;
}

const void* FSlateApplication::FindBestParentWindowHandleForDialogs(const TSharedPtr<SWidget>& InWidget) const
{
    return FindBestParentWindowForDialogs(InWidget).get();
}

TSharedPtr<SWindow> FSlateApplication::FindBestParentWindowForDialogs(const TSharedPtr<SWidget>& InWidget) const
{
    if (InWidget)
    {
        if (TSharedPtr<SWindow> Window = FindWidgetWindow(InWidget))
        {
            return Window;
        }
    }
    return GetActiveTopLevelWindow();
}

double FSlateApplication::GetCurrentTime() const
{
    return FClock::Get().Seconds();
}

void FSlateApplication::TickWidgetTree(const TSharedRef<SWidget>& Widget, double CurrentTime, float InDeltaTime)
{
    if (Widget->GetVisibility().IsCollapsed())
    {
        return;
    }
    Widget->ExecuteActiveTimers(CurrentTime);
    Widget->Tick(Widget->GetTickSpaceGeometry(), CurrentTime, InDeltaTime);
    FChildren* Children = Widget->GetChildren();
    for (int32 Index = 0; Index < Children->Num(); ++Index)
    {
        TickWidgetTree(Children->GetChildAt(Index), CurrentTime, InDeltaTime);
    }
}

void FSlateApplication::LayoutAllWindows()
{
    for (const TSharedRef<SWindow>& Window : TArray<TSharedRef<SWindow>>(Windows))
    {
        Window->LayoutWindow();
    }
}

void FSlateApplication::Tick(float InDeltaTime)
{
    DeltaTime = InDeltaTime;
    PreTickEvent.Broadcast(InDeltaTime);
    LayoutAllWindows();
    const double Now = GetCurrentTime();
    for (const TSharedRef<SWindow>& Window : TArray<TSharedRef<SWindow>>(Windows))
    {
        TickWidgetTree(Window, Now, InDeltaTime);
    }
    LayoutAllWindows();
    const TArray<TWeakPtr<SWindow>> Closing = std::move(WindowsToDestroy);
    WindowsToDestroy.clear();
    for (const TWeakPtr<SWindow>& Weak : Closing)
    {
        if (const TSharedPtr<SWindow> Window = Weak.lock())
        {
            CloseWindow(Window);
        }
    }
}

bool FSlateApplication::SetKeyboardFocus(const TSharedPtr<SWidget>& Widget, EFocusCause ReasonFocusIsChanging)
{
    if (Widget && !Widget->SupportsKeyboardFocus())
    {
        return false;
    }
    const TSharedPtr<SWidget> Old = FocusedWidget.lock();
    if (Old == Widget)
    {
        return true;
    }
    FocusedWidget = Widget;
    const FFocusEvent Event(ReasonFocusIsChanging);
    if (Old)
    {
        Old->OnFocusLost(Event);
    }
    if (Widget)
    {
        Widget->OnFocusReceived(Widget->GetCachedGeometry(), Event);
    }
    return true;
}

void FSlateApplication::ClearKeyboardFocus(EFocusCause ReasonFocusIsChanging)
{
    const TSharedPtr<SWidget> Old = FocusedWidget.lock();
    FocusedWidget.reset();
    if (Old)
    {
        Old->OnFocusLost(FFocusEvent(ReasonFocusIsChanging));
    }
}

void FSlateApplication::SetAllUserFocusToGameViewport(EFocusCause ReasonFocusIsChanging)
{
    ClearKeyboardFocus(ReasonFocusIsChanging);
}

void FSlateApplication::ApplyReply(const FReply& Reply)
{
    if (Reply.GetMouseCaptor())
    {
        MouseCaptor = Reply.GetMouseCaptor();
    }
    if (Reply.ShouldReleaseMouse())
    {
        MouseCaptor.reset();
    }
    if (Reply.GetUserFocusRecipient())
    {
        SetKeyboardFocus(Reply.GetUserFocusRecipient(), Reply.GetFocusCause());
    }
    else if (Reply.ShouldClearUserFocus())
    {
        ClearKeyboardFocus(Reply.GetFocusCause());
    }
}

bool FSlateApplication::RouteAlongPath(const TArray<FArrangedWidget>& Path,
                                       const TFunction<FReply(SWidget&, const FGeometry&)>& Handler)
{
    for (auto It = Path.rbegin(); It != Path.rend(); ++It)
    {
        if (!It->Widget->IsEnabled())
        {
            continue;
        }
        const FReply Reply = Handler(*It->Widget, It->Geometry);
        if (Reply.IsEventHandled())
        {
            ApplyReply(Reply);
            return true;
        }
    }
    return false;
}

bool FSlateApplication::RouteToFocusPath(const TFunction<FReply(SWidget&, const FGeometry&)>& Handler)
{
    TArray<FArrangedWidget> Path;
    for (TSharedPtr<SWidget> Widget = FocusedWidget.lock(); Widget; Widget = Widget->GetParentWidget())
    {
        Path.insert(Path.begin(), FArrangedWidget(Widget, Widget->GetCachedGeometry()));
    }
    return RouteAlongPath(Path, Handler);
}

TSharedPtr<SWindow> FSlateApplication::WindowUnderPoint(const FVector2D& Point) const
{
    for (auto It = Windows.rbegin(); It != Windows.rend(); ++It)
    {
        const TSharedRef<SWindow>& Window = *It;
        const FVector2D Size = Window->GetClientSizeInScreen();
        if (Window->IsVisible() && !Window->IsWindowMinimized() && Point.X >= 0 && Point.Y >= 0 && Point.X < Size.X &&
            Point.Y < Size.Y)
        {
            return Window;
        }
    }
    return nullptr;
}

FWidgetPath FSlateApplication::LocateWindowUnderMouse(const FVector2D& ScreenspaceMouseCoordinate,
                                                      const TArray<TSharedRef<SWindow>>& InWindows, bool) const
{
    FWidgetPath Path;
    for (auto It = InWindows.rbegin(); It != InWindows.rend(); ++It)
    {
        const TSharedRef<SWindow>& Window = *It;
        if (!Window->IsVisible() || Window->IsWindowMinimized())
        {
            continue;
        }
        Path.Widgets = Window->HitTest(ScreenspaceMouseCoordinate);
        if (!Path.Widgets.empty())
        {
            Path.Window = Window;
            return Path;
        }
    }
    return Path;
}

void FSlateApplication::UpdateHover(const TArray<FArrangedWidget>& Path, const FPointerEvent& MouseEvent)
{
    TArray<TWeakPtr<SWidget>> NowHovered;
    for (const FArrangedWidget& Entry : Path)
    {
        NowHovered.push_back(Entry.Widget);
    }
    for (const TWeakPtr<SWidget>& Weak : HoveredWidgets)
    {
        const TSharedPtr<SWidget> Widget = Weak.lock();
        if (Widget && !Contains(NowHovered, Widget.get()))
        {
            Widget->OnMouseLeave(MouseEvent);
        }
    }
    for (const FArrangedWidget& Entry : Path)
    {
        if (!Contains(HoveredWidgets, Entry.Widget.get()))
        {
            Entry.Widget->OnMouseEnter(Entry.Geometry, MouseEvent);
        }
    }
    HoveredWidgets = std::move(NowHovered);
}

bool FSlateApplication::ProcessKeyDownEvent(const FKeyEvent& InKeyEvent)
{
    return RouteToFocusPath([&](SWidget& Widget, const FGeometry& Geometry) { return Widget.OnKeyDown(Geometry, InKeyEvent); });
}

bool FSlateApplication::ProcessKeyUpEvent(const FKeyEvent& InKeyEvent)
{
    return RouteToFocusPath([&](SWidget& Widget, const FGeometry& Geometry) { return Widget.OnKeyUp(Geometry, InKeyEvent); });
}

bool FSlateApplication::ProcessKeyCharEvent(const FCharacterEvent& InCharacterEvent)
{
    return RouteToFocusPath(
        [&](SWidget& Widget, const FGeometry& Geometry) { return Widget.OnKeyChar(Geometry, InCharacterEvent); });
}

bool FSlateApplication::ProcessMouseButtonDownEvent(const FPointerEvent& MouseEvent)
{
    CursorPosition = MouseEvent.GetScreenSpacePosition();
    const TSharedPtr<SWindow> Window = WindowUnderPoint(CursorPosition);
    if (!Window)
    {
        return false;
    }
    BringWindowToFront(Window);
    Window->DismissPopupsOutside(CursorPosition);
    const TSharedPtr<SWidget> FocusBefore = FocusedWidget.lock();
    const TArray<FArrangedWidget> Path = Window->HitTest(CursorPosition);
    const bool bHandled = RouteAlongPath(
        Path, [&](SWidget& Widget, const FGeometry& Geometry) { return Widget.OnMouseButtonDown(Geometry, MouseEvent); });
    // A click focuses the deepest focusable widget under it unless a handler chose otherwise.
    if (FocusedWidget.lock() == FocusBefore)
    {
        TSharedPtr<SWidget> Focusable;
        for (auto It = Path.rbegin(); It != Path.rend() && !Focusable; ++It)
        {
            if (It->Widget->SupportsKeyboardFocus() && It->Widget->IsEnabled())
            {
                Focusable = It->Widget;
            }
        }
        if (Focusable)
        {
            SetKeyboardFocus(Focusable, EFocusCause::Mouse);
        }
        else
        {
            ClearKeyboardFocus(EFocusCause::Mouse);
        }
    }
    return bHandled;
}

bool FSlateApplication::ProcessMouseButtonUpEvent(const FPointerEvent& MouseEvent)
{
    CursorPosition = MouseEvent.GetScreenSpacePosition();
    if (const TSharedPtr<SWidget> Captor = MouseCaptor.lock())
    {
        MouseCaptor.reset();
        const FReply Reply = Captor->OnMouseButtonUp(Captor->GetCachedGeometry(), MouseEvent);
        ApplyReply(Reply);
        return Reply.IsEventHandled();
    }
    const TSharedPtr<SWindow> Window = WindowUnderPoint(CursorPosition);
    if (!Window)
    {
        return false;
    }
    return RouteAlongPath(Window->HitTest(CursorPosition), [&](SWidget& Widget, const FGeometry& Geometry) {
        return Widget.OnMouseButtonUp(Geometry, MouseEvent);
    });
}

bool FSlateApplication::ProcessMouseButtonDoubleClickEvent(const FPointerEvent& MouseEvent)
{
    CursorPosition = MouseEvent.GetScreenSpacePosition();
    const TSharedPtr<SWindow> Window = WindowUnderPoint(CursorPosition);
    if (!Window)
    {
        return false;
    }
    return RouteAlongPath(Window->HitTest(CursorPosition), [&](SWidget& Widget, const FGeometry& Geometry) {
        return Widget.OnMouseButtonDoubleClick(Geometry, MouseEvent);
    });
}

bool FSlateApplication::ProcessMouseMoveEvent(const FPointerEvent& MouseEvent)
{
    CursorPosition = MouseEvent.GetScreenSpacePosition();
    const TSharedPtr<SWindow> Window = WindowUnderPoint(CursorPosition);
    const TArray<FArrangedWidget> Path = Window ? Window->HitTest(CursorPosition) : TArray<FArrangedWidget>();
    UpdateHover(Path, MouseEvent);
    if (const TSharedPtr<SWidget> Captor = MouseCaptor.lock())
    {
        const FReply Reply = Captor->OnMouseMove(Captor->GetCachedGeometry(), MouseEvent);
        ApplyReply(Reply);
        return Reply.IsEventHandled();
    }
    return RouteAlongPath(Path, [&](SWidget& Widget, const FGeometry& Geometry) { return Widget.OnMouseMove(Geometry, MouseEvent); });
}

bool FSlateApplication::ProcessMouseWheelOrGestureEvent(const FPointerEvent& InWheelEvent, const FPointerEvent*)
{
    CursorPosition = InWheelEvent.GetScreenSpacePosition();
    const TSharedPtr<SWindow> Window = WindowUnderPoint(CursorPosition);
    if (!Window)
    {
        return false;
    }
    return RouteAlongPath(Window->HitTest(CursorPosition), [&](SWidget& Widget, const FGeometry& Geometry) {
        return Widget.OnMouseWheel(Geometry, InWheelEvent);
    });
}

bool FSlateApplication::ProcessExternalFilesDrop(const FPointerEvent& MouseEvent, const TArray<FString>& Files)
{
    return !Files.empty() && ProcessDragDrop(MouseEvent, FExternalDragOperation::NewFiles(Files));
}

bool FSlateApplication::ProcessDragDrop(const FPointerEvent& MouseEvent, const TSharedRef<FDragDropOperation>& Operation)
{
    CursorPosition = MouseEvent.GetScreenSpacePosition();
    const TSharedPtr<SWindow> Window = WindowUnderPoint(CursorPosition);
    if (!Window)
    {
        return false;
    }
    const FDragDropEvent DropEvent(MouseEvent, Operation);
    const TArray<FArrangedWidget> Path = Window->HitTest(CursorPosition);
    for (const FArrangedWidget& Entry : Path)
    {
        Entry.Widget->OnDragEnter(Entry.Geometry, DropEvent);
    }
    RouteAlongPath(Path, [&](SWidget& Widget, const FGeometry& Geometry) { return Widget.OnDragOver(Geometry, DropEvent); });
    const bool bHandled =
        RouteAlongPath(Path, [&](SWidget& Widget, const FGeometry& Geometry) { return Widget.OnDrop(Geometry, DropEvent); });
    for (const FArrangedWidget& Entry : Path)
    {
        Entry.Widget->OnDragLeave(DropEvent);
    }
    return bHandled;
}

void FSlateApplication::DismissAllMenus()
{
    for (const TSharedRef<SWindow>& Window : TArray<TSharedRef<SWindow>>(Windows))
    {
        Window->DismissAllPopups();
    }
}

bool FSlateApplication::TakeScreenshot(const TSharedRef<SWidget>& Widget, TArray<FColor>& OutColorData, FIntVector& OutSize)
{
    OutColorData.clear();
    OutSize = FIntVector();
    const TSharedPtr<SWindow> Window = FindWidgetWindow(Widget);
    if (StandIn::Hooks::Get<FScreenshotHooks>().bFail || !Window)
    {
        return false;
    }
    Window->LayoutWindow();
    FSlateWindowElementList Elements;
    Window->PaintWindow(Elements, GetCurrentTime());
    const FSlateRect Area = Widget->GetCachedGeometry().GetLayoutBoundingRect();
    int32 Width = 0;
    int32 Height = 0;
    if (!FSoftwareRasterizer::Rasterize(Elements.GetSortedElements(), Area, OutColorData, Width, Height))
    {
        return false;
    }
    OutSize = FIntVector(Width, Height, 0);
    return true;
}
