#pragma once
// The browser view: the editor's windows served on 127.0.0.1 as a live page, on a listener of the
// engine's HTTP server. Its thread only hands over input and reads finished frames; the game thread
// (UI frame step, after the application's) applies the input, paints the windows pages are watching
// and answers frame polls and screenshot requests, which wait holding no thread. Requests must carry the session token the page is served with, name this server as
// their host, and (for posts) come from this origin, so no other site or rebinding name can drive
// the editor.
#include "Core/Delegates/Delegate.h"
#include "Core/Math/Vector2D.h"
#include "Core/Text/Name.h"

#include <nlohmann/json.hpp>

#include <deque>
#include <map>
#include <mutex>
#include <set>

class FHttpListener;
class FHttpRouter;
class FPictureTable;
class SWindow;
struct FHttpServerRequest;
struct FHttpServerResponse;
using FHttpResultCallback = TFunction<void(TUniquePtr<FHttpServerResponse> Response)>;

struct FBrowserViewOptions
{
    // 0: any free port.
    int32 Port = 0;
    // Where files dropped on the page are saved before the widgets receive them.
    FString DropFolder;
};

class FBrowserView
{
public:
    // Largest file a drop may carry.
    static constexpr size_t MaxDropBytes = 32u << 20;

    FBrowserView();
    ~FBrowserView();
    FBrowserView(const FBrowserView&) = delete;
    FBrowserView& operator=(const FBrowserView&) = delete;

    // Binds 127.0.0.1, starts serving and adds the frame step. Needs the UI application.
    bool Start(const FBrowserViewOptions& Options, FString& OutError);
    void Stop();
    bool IsRunning() const { return bRunning; }
    int32 GetPort() const { return Port; }
    // "http://127.0.0.1:<port>/"
    FString GetAddress() const;
    const FString& GetToken() const { return Token; }

    // The frame step: queued input, frames for watched windows, screenshots.
    void Tick();
    // A page has asked for one of the windows lately: the editor is in the foreground.
    bool IsWatched() const;

private:
    struct FFrame
    {
        uint64 Version = 0;
        // The frame without its version, to tell changes.
        FString Body;
        FString Json;
    };
    // Page input, answered once applied so that the page (and a test driving it) knows its clicks
    // and keys have reached the widgets; drops carry no answer.
    struct FInputRequest
    {
        nlohmann::json Body;
        FHttpResultCallback Respond;
    };
    struct FShotRequest
    {
        uint64 WindowId = 0;
        FHttpResultCallback Respond;
    };
    // A page's poll for a window's next frame.
    struct FFrameWait
    {
        uint64 WindowId = 0;
        uint64 Since = 0;
        double Deadline = 0.0;
        FHttpResultCallback Respond;
    };

    // Server-thread side.
    void BindRoutes(FHttpRouter& Router);
    // Refused before the body is read: another host, a post from another origin, no session token
    // (the page itself needs none).
    TUniquePtr<FHttpServerResponse> CheckHead(const FHttpServerRequest& Head, bool bPage) const;
    // Answers with the window's frame once one newer than Since exists, or "no change" after the
    // poll time.
    void WaitForFrame(uint64 WindowId, uint64 Since, const FHttpResultCallback& Respond);
    void QueueInput(nlohmann::json Request, FHttpResultCallback Respond = {});
    bool ReadPicture(int32 Id, TArray<uint8>& OutBytes, FString& OutMimeType);
    bool SaveDrop(const nlohmann::json& Request, FString& OutError);
    void RequestScreenshot(uint64 WindowId, const FHttpResultCallback& Respond);

    // Windows a page has asked for within the watch time; call holding Mutex.
    TArray<uint64> WatchedWindows(double Now) const;

    // Game-thread side.
    TSharedPtr<SWindow> ResolveWindow(uint64 WindowId) const;
    void ApplyInput(const nlohmann::json& Request);
    void PublishFrames();
    // Polls with a newer frame, or past their time.
    void AnswerFrameWaits();
    // The window's frame as JSON, without the version.
    FString PaintFrame(const TSharedRef<SWindow>& Window);

    TUniquePtr<FHttpListener> Listener;
    FDelegateHandle FrameStep;
    FDelegateHandle ForegroundCheck;
    FBrowserViewOptions Options;
    FString Token;
    int32 Port = 0;
    bool bRunning = false;

    mutable std::mutex Mutex;
    bool bStopping = false;
    std::vector<FFrameWait> FrameWaits;
    std::map<uint64, FFrame> Frames;
    std::map<uint64, double> Watched;
    std::deque<FInputRequest> Input;
    std::deque<FShotRequest> Shots;
    TUniquePtr<FPictureTable> Pictures;
    uint64 NextVersion = 1;
    uint64 DropCount = 0;

    // Pointer state between input events (game thread).
    std::set<FName> PressedButtons;
    FVector2D LastPointer;
};
