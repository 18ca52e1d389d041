#pragma once
// The UI application: its windows, the frame step (timers, widget ticks, layout), focus, mouse and
// keyboard routing, and screenshots. Created by the editor host (or a test); absent when the editor
// runs without UI (FSlateApplication::IsInitialized() is then false).
#include "Core/Delegates/Delegate.h"
#include "Core/Math/Color.h"
#include "Core/Math/IntVector.h"
#include "UI/Application/WidgetPath.h"
#include "UI/Fonts/FontMeasure.h"

class FDragDropOperation;
class SWindow;

struct FScreenshotHooks
{
    // TakeScreenshot fails.
    bool bFail = false;
};

// What the engine calls its renderer: here only the font measuring service.
class FSlateRenderer
{
public:
    FSlateRenderer() : FontMeasure(FSlateFontMeasure::Create()) {}
    TSharedRef<FSlateFontMeasure> GetFontMeasureService() const { return FontMeasure; }

private:
    TSharedRef<FSlateFontMeasure> FontMeasure;
};

class FSlateApplication
{
public:
    // Creates the application (once) and adds its frame step to the frame driver.
    static void Create();
    static bool IsInitialized();
    static FSlateApplication& Get();
    // Closes every window and removes the application.
    static void Shutdown();

    ~FSlateApplication();

    // ---- Windows (last = front) ----
    TSharedRef<SWindow> AddWindow(const TSharedRef<SWindow>& InSlateWindow, bool bShowImmediately = true);
    void RequestDestroyWindow(const TSharedRef<SWindow>& WindowToDestroy);
    void DestroyWindowImmediately(const TSharedRef<SWindow>& WindowToDestroy);
    void BringWindowToFront(const TSharedRef<SWindow>& Window);
    const TArray<TSharedRef<SWindow>>& GetTopLevelWindows() const { return Windows; }
    TArray<TSharedRef<SWindow>> GetInteractiveTopLevelWindows() const;
    TSharedPtr<SWindow> GetActiveTopLevelWindow() const;
    TSharedPtr<SWindow> FindWindowById(uint64 WindowId) const;
    // The window a widget stands in, or null.
    static TSharedPtr<SWindow> FindWidgetWindow(const TSharedRef<const SWidget>& Widget);
    // Dialogs have no native parent here: the handle is the window object or null.
    const void* FindBestParentWindowHandleForDialogs(const TSharedPtr<SWidget>& InWidget) const;
    TSharedPtr<SWindow> FindBestParentWindowForDialogs(const TSharedPtr<SWidget>& InWidget) const;

    // ---- Time and frames ----
    double GetCurrentTime() const;
    float GetDeltaTime() const { return DeltaTime; }
    // The UI frame step: pre-tick listeners, active timers, widget ticks, layout, window closing.
    void Tick(float InDeltaTime = 0.f);
    // Active timers and ticks of a widget and its visible descendants (also for widgets drawn off screen).
    static void TickWidgetTree(const TSharedRef<SWidget>& Widget, double CurrentTime, float InDeltaTime);
    // Lays out every window (also done by Tick).
    void LayoutAllWindows();
    // Runs before each UI frame step, with the frame's delta.
    TMulticastDelegate<void(float)>& OnPreTick() { return PreTickEvent; }
    FSlateRenderer* GetRenderer() { return &Renderer; }

    // ---- Focus ----
    // False when Widget cannot take keyboard focus.
    bool SetKeyboardFocus(const TSharedPtr<SWidget>& Widget, EFocusCause ReasonFocusIsChanging = EFocusCause::SetDirectly);
    void ClearKeyboardFocus(EFocusCause ReasonFocusIsChanging = EFocusCause::SetDirectly);
    TSharedPtr<SWidget> GetKeyboardFocusedWidget() const { return FocusedWidget.lock(); }
    TSharedPtr<SWidget> GetUserFocusedWidget(int32) const { return GetKeyboardFocusedWidget(); }
    void SetAllUserFocusToGameViewport(EFocusCause ReasonFocusIsChanging = EFocusCause::SetDirectly);

    // ---- Input, in window-local coordinates of the front window under the point ----
    bool ProcessKeyDownEvent(const FKeyEvent& InKeyEvent);
    bool ProcessKeyUpEvent(const FKeyEvent& InKeyEvent);
    bool ProcessKeyCharEvent(const FCharacterEvent& InCharacterEvent);
    bool ProcessMouseButtonDownEvent(const FPointerEvent& MouseEvent);
    bool ProcessMouseButtonUpEvent(const FPointerEvent& MouseEvent);
    bool ProcessMouseButtonDoubleClickEvent(const FPointerEvent& MouseEvent);
    bool ProcessMouseMoveEvent(const FPointerEvent& MouseEvent);
    bool ProcessMouseWheelOrGestureEvent(const FPointerEvent& InWheelEvent, const FPointerEvent* InGestureEvent = nullptr);
    // An operation dropped on the widget under the point (OnDragEnter, OnDragOver, OnDrop, OnDragLeave);
    // true when a widget handled the drop.
    bool ProcessDragDrop(const FPointerEvent& MouseEvent, const TSharedRef<FDragDropOperation>& Operation);
    // Files dropped from outside onto the widget under the point.
    bool ProcessExternalFilesDrop(const FPointerEvent& MouseEvent, const TArray<FString>& Files);
    FWidgetPath LocateWindowUnderMouse(const FVector2D& ScreenspaceMouseCoordinate,
                                       const TArray<TSharedRef<SWindow>>& InWindows, bool bIgnoreEnabledStatus = false) const;
    FWidgetPath LocateWidgetUnderPoint(const FVector2D& Point) const
    {
        return LocateWindowUnderMouse(Point, Windows);
    }
    TSharedPtr<SWidget> GetMouseCaptor() const { return MouseCaptor.lock(); }
    bool HasMouseCapture() const { return !MouseCaptor.expired(); }
    void ReleaseAllPointerCapture() { MouseCaptor.reset(); }
    FVector2D GetCursorPos() const { return CursorPosition; }
    // Closes every open menu (popup) of every window.
    void DismissAllMenus();

    // ---- Screenshots ----
    // Lays out the widget's window and rasterises the widget's area: BGRA pixels, row by row, and
    // the size (Z = 0). False when the widget stands in no window or the capture hook fails.
    bool TakeScreenshot(const TSharedRef<SWidget>& Widget, TArray<FColor>& OutColorData, FIntVector& OutSize);

private:
    FSlateApplication();

    TSharedPtr<SWindow> WindowUnderPoint(const FVector2D& Point) const;
    // Runs Handler along the path from the deepest widget up until one handles the event; applies
    // the reply's focus and capture requests.
    bool RouteAlongPath(const TArray<FArrangedWidget>& Path,
                        const TFunction<FReply(SWidget&, const FGeometry&)>& Handler);
    bool RouteToFocusPath(const TFunction<FReply(SWidget&, const FGeometry&)>& Handler);
    void ApplyReply(const FReply& Reply);
    void UpdateHover(const TArray<FArrangedWidget>& Path, const FPointerEvent& MouseEvent);
    void CloseWindow(const TSharedRef<SWindow>& Window);

    TArray<TSharedRef<SWindow>> Windows;
    TArray<TWeakPtr<SWindow>> WindowsToDestroy;
    TWeakPtr<SWidget> FocusedWidget;
    TWeakPtr<SWidget> MouseCaptor;
    TArray<TWeakPtr<SWidget>> HoveredWidgets;
    FVector2D CursorPosition;
    float DeltaTime = 0.f;
    TMulticastDelegate<void(float)> PreTickEvent;
    FSlateRenderer Renderer;
    FDelegateHandle FrameStepHandle;
};
