#include "UI/BrowserView/BrowserView.h"

#include "Core/Crypto/Base64.h"
#include "Core/Crypto/ConstantTime.h"
#include "Core/Crypto/Hex.h"
#include "Core/Crypto/RandomBytes.h"
#include "Core/Files/FileHelper.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Images/ImageUtils.h"
#include "Core/Text/Str.h"
#include "Core/Text/Utf8.h"
#include "Core/Time/Clock.h"
#include "Core/Ticker/EngineLoop.h"
#include "Net/HttpServer/HttpListener.h"
#include "Net/HttpServer/HttpRequestChecks.h"
#include "Net/HttpServer/HttpRouter.h"
#include "UI/Application/SlateApplication.h"
#include "UI/BrowserView/BrowserPage.h"
#include "UI/BrowserView/DisplayListJson.h"
#include "UI/Framework/Docking/TabManager.h"
#include "UI/Platform/PlatformApplicationMisc.h"
#include "Core/Hooks/Hooks.h"
#include "UI/Rendering/DrawElements.h"
#include "UI/Rendering/PictureCache.h"
#include "UI/Types/SlateLog.h"
#include "UI/Widgets/SWindow.h"

#include <algorithm>

namespace
{
    // How long a frame request waits for a change before it is answered "no change".
    constexpr double PollWaitSeconds = 10.0;
    // A window is painted while a page has asked for it within this time.
    constexpr double WatchSeconds = 15.0;
    constexpr size_t MaxInputEvents = 1000;
    constexpr int64 MaxInputBytes = 1 << 20;
    // A drop's file travels as base64 inside JSON.
    constexpr int64 MaxDropRequestBytes = static_cast<int64>(FBrowserView::MaxDropBytes) * 2;
    constexpr double MinWindowSize = 120.0;
    constexpr double MaxWindowSize = 8192.0;
    constexpr size_t TokenBytes = 16;

    struct FKeyName
    {
        const char* Page;
        const char* Key;
    };
    // The page's key names (KeyboardEvent.key) and the engine's.
    constexpr FKeyName KeyNames[] = {
        {"Enter", "Enter"}, {"Backspace", "BackSpace"}, {"Delete", "Delete"}, {"Tab", "Tab"},
        {"Escape", "Escape"}, {"ArrowLeft", "Left"}, {"ArrowRight", "Right"}, {"ArrowUp", "Up"},
        {"ArrowDown", "Down"}, {"Home", "Home"}, {"End", "End"}, {"PageUp", "PageUp"},
        {"PageDown", "PageDown"}, {" ", "SpaceBar"}, {"Insert", "Insert"}, {"Shift", "LeftShift"},
        {"Control", "LeftControl"}, {"Alt", "LeftAlt"}, {"0", "Zero"}, {"1", "One"}, {"2", "Two"},
        {"3", "Three"}, {"4", "Four"}, {"5", "Five"}, {"6", "Six"}, {"7", "Seven"}, {"8", "Eight"}, {"9", "Nine"},
    };
    const char* const PointerButtons[] = {"LeftMouseButton", "MiddleMouseButton", "RightMouseButton"};

    FString QueryValue(const FHttpServerRequest& Request, const char* Name)
    {
        const auto Found = Request.QueryParams.find(Name);
        return Found == Request.QueryParams.end() ? FString() : Found->second;
    }

    // A frame, or "no change" (204) when there is none to give.
    TUniquePtr<FHttpServerResponse> FrameResponse(const FString& Json)
    {
        if (Json.empty())
        {
            return FHttpServerResponse::Status(EHttpServerResponseCodes::NoContent);
        }
        TUniquePtr<FHttpServerResponse> Frame = FHttpServerResponse::Create(Json, "application/json");
        Frame->Headers["Cache-Control"] = {"no-store"};
        return Frame;
    }

    FKey KeyFromPage(const FString& Name)
    {
        for (const FKeyName& Entry : KeyNames)
        {
            if (Name == Entry.Page)
            {
                return FKey(Entry.Key);
            }
        }
        if (Name.size() == 1 && std::isalpha(static_cast<unsigned char>(Name[0])))
        {
            return FKey(Str::ToUpper(Name));
        }
        return FKey(FName(Name));
    }

    FModifierKeysState Modifiers(const nlohmann::json& Event)
    {
        return FModifierKeysState(Event.value("shift", false), Event.value("ctrl", false), Event.value("alt", false),
                                  Event.value("meta", false));
    }
}

FBrowserView::FBrowserView() : Pictures(MakeUnique<FPictureTable>()) {}

FBrowserView::~FBrowserView()
{
    Stop();
}

FString FBrowserView::GetAddress() const
{
    return Str::Printf("http://127.0.0.1:%d/", Port);
}

TUniquePtr<FHttpServerResponse> FBrowserView::CheckHead(const FHttpServerRequest& Head, bool bPage) const
{
    using namespace HttpRequestChecks;
    const FString* Host = SingleHeader(Head, "Host");
    const FString* Origin = SingleHeader(Head, "Origin");
    const bool bOriginAllowed = Head.Verb != EHttpServerRequestVerbs::VERB_POST || CountHeader(Head, "Origin") == 0 ||
                                (Origin && IsOwnOrigin(*Origin, Port));
    const FString* HeaderToken = SingleHeader(Head, "X-Kiv-Token");
    const auto QueryToken = Head.QueryParams.find("token");
    const FString Presented = HeaderToken                         ? *HeaderToken
                              : QueryToken != Head.QueryParams.end() ? QueryToken->second
                                                                     : FString();
    if (!Host || !IsLoopbackHost(*Host, Port) || !bOriginAllowed || (!bPage && !ConstantTime::Equals(Presented, Token)))
    {
        return FHttpServerResponse::Status(EHttpServerResponseCodes::Forbidden);
    }
    return nullptr;
}

void FBrowserView::BindRoutes(FHttpRouter& Router)
{
    const auto Bind = [this, &Router](const FString& Path, EHttpServerRequestVerbs Verb, FHttpRequestHandler Handler,
                                      int64 MaxBodyBytes = 64 << 10) {
        FHttpRouteOptions RouteOptions;
        RouteOptions.MaxBodyBytes = MaxBodyBytes;
        RouteOptions.CheckHeaders = [this, bPage = Path == "/"](const FHttpServerRequest& Head) { return CheckHead(Head, bPage); };
        Router.BindRoute(Path, Verb, std::move(Handler), std::move(RouteOptions));
    };
    constexpr EHttpServerRequestVerbs Get = EHttpServerRequestVerbs::VERB_GET;
    constexpr EHttpServerRequestVerbs Post = EHttpServerRequestVerbs::VERB_POST;
    Bind("/", Get, [this](const FHttpServerRequest&, const FHttpResultCallback& OnComplete) {
        TUniquePtr<FHttpServerResponse> Page = FHttpServerResponse::Create(BrowserPage::Html(Token), "text/html; charset=utf-8");
        Page->Headers["Cache-Control"] = {"no-store"};
        OnComplete(std::move(Page));
        return true;
    });
    Bind("/frame", Get, [this](const FHttpServerRequest& Request, const FHttpResultCallback& OnComplete) {
        WaitForFrame(Str::Atoi64(QueryValue(Request, "window")), Str::Atoi64(QueryValue(Request, "since")), OnComplete);
        return true;
    });
    Bind("/input", Post, [this](const FHttpServerRequest& Request, const FHttpResultCallback& OnComplete) {
        nlohmann::json Body = nlohmann::json::parse(Request.Body.begin(), Request.Body.end(), nullptr, false);
        if (Body.is_discarded() || !Body.is_object() || !Body.contains("events") || !Body["events"].is_array() ||
            Body["events"].size() > MaxInputEvents)
        {
            OnComplete(FHttpServerResponse::Status(EHttpServerResponseCodes::BadRequest));
            return true;
        }
        QueueInput(std::move(Body), OnComplete);
        return true;
    }, MaxInputBytes);
    Bind("/drop", Post, [this](const FHttpServerRequest& Request, const FHttpResultCallback& OnComplete) {
        const nlohmann::json Body = nlohmann::json::parse(Request.Body.begin(), Request.Body.end(), nullptr, false);
        FString Error;
        if (Body.is_discarded() || !Body.is_object() || !SaveDrop(Body, Error))
        {
            TUniquePtr<FHttpServerResponse> Refusal = FHttpServerResponse::Create(Error, "text/plain");
            Refusal->Code = EHttpServerResponseCodes::BadRequest;
            OnComplete(std::move(Refusal));
            return true;
        }
        OnComplete(FHttpServerResponse::Status(EHttpServerResponseCodes::NoContent));
        return true;
    }, MaxDropRequestBytes);
    Bind("/picture", Get, [this](const FHttpServerRequest& Request, const FHttpResultCallback& OnComplete) {
        TArray<uint8> Bytes;
        FString MimeType;
        if (!ReadPicture(int32(Str::Atoi(QueryValue(Request, "id"))), Bytes, MimeType))
        {
            OnComplete(FHttpServerResponse::Status(EHttpServerResponseCodes::NotFound));
            return true;
        }
        TUniquePtr<FHttpServerResponse> Picture = FHttpServerResponse::Create(std::move(Bytes), MimeType);
        Picture->Headers["Cache-Control"] = {"max-age=3600"};
        OnComplete(std::move(Picture));
        return true;
    });
    Bind("/screenshot.png", Get, [this](const FHttpServerRequest& Request, const FHttpResultCallback& OnComplete) {
        RequestScreenshot(Str::Atoi64(QueryValue(Request, "window")), OnComplete);
        return true;
    });
}

bool FBrowserView::Start(const FBrowserViewOptions& InOptions, FString& OutError)
{
    if (bRunning)
    {
        return true;
    }
    if (!FSlateApplication::IsInitialized())
    {
        OutError = "the UI application is not running";
        return false;
    }
    const std::optional<TArray<uint8>> Random = RandomBytes(TokenBytes);
    if (!Random)
    {
        OutError = "no random bytes for the session token";
        return false;
    }
    Token = Hex::Encode(*Random);
    Options = InOptions;
    if (Options.DropFolder.empty())
    {
        Options.DropFolder = FPaths::Combine(FPaths::ProjectSavedDir(), "BrowserDrops");
    }
    Listener = MakeUnique<FHttpListener>("127.0.0.1", static_cast<uint32>(std::max(InOptions.Port, 0)));
    if (!Listener->Bind())
    {
        OutError = Str::Printf("cannot listen on 127.0.0.1:%d", InOptions.Port);
        Listener.reset();
        return false;
    }
    Port = static_cast<int32>(Listener->GetPort());
    {
        std::lock_guard Lock(Mutex);
        bStopping = false;
    }
    BindRoutes(*Listener->GetRouter());
    Listener->Start();
    FrameStep = FEngineLoop::Get().AddFrameStep(EFrameStage::UI, [this](float) { Tick(); });
    ForegroundCheck = FEngineLoop::Get().AddForegroundCheck([this] { return IsWatched(); });
    bRunning = true;
    return true;
}

void FBrowserView::Stop()
{
    if (!bRunning)
    {
        return;
    }
    FEngineLoop::Get().RemoveFrameStep(FrameStep);
    FEngineLoop::Get().RemoveForegroundCheck(ForegroundCheck);
    std::vector<FFrameWait> Waits;
    std::deque<FShotRequest> PendingShots;
    std::deque<FInputRequest> PendingInput;
    {
        std::lock_guard Lock(Mutex);
        bStopping = true;
        Waits.swap(FrameWaits);
        PendingShots.swap(Shots);
        PendingInput.swap(Input);
    }
    for (const FFrameWait& Wait : Waits)
    {
        Wait.Respond(FHttpServerResponse::Status(EHttpServerResponseCodes::NoContent));
    }
    for (const FShotRequest& Shot : PendingShots)
    {
        Shot.Respond(FHttpServerResponse::Status(EHttpServerResponseCodes::ServiceUnavail));
    }
    for (const FInputRequest& Request : PendingInput)
    {
        if (Request.Respond)
        {
            Request.Respond(FHttpServerResponse::Status(EHttpServerResponseCodes::ServiceUnavail));
        }
    }
    Listener->Stop();
    Listener.reset();
    bRunning = false;
}

void FBrowserView::WaitForFrame(uint64 WindowId, uint64 Since, const FHttpResultCallback& Respond)
{
    FString Json;
    {
        std::lock_guard Lock(Mutex);
        const double Now = FClock::Get().Seconds();
        if (WatchedWindows(Now).empty())
        {
            // The loop may be sleeping out a background frame; the page gets the full rate at once.
            FEngineLoop::Get().Wake();
        }
        Watched[WindowId] = Now;
        const auto It = Frames.find(WindowId);
        if (!bStopping && (It == Frames.end() || It->second.Version <= Since))
        {
            FrameWaits.push_back({WindowId, Since, Now + PollWaitSeconds, Respond});
            return;
        }
        if (!bStopping)
        {
            Json = It->second.Json;
        }
    }
    Respond(FrameResponse(Json));
}

void FBrowserView::QueueInput(nlohmann::json Request, FHttpResultCallback Respond)
{
    {
        std::lock_guard Lock(Mutex);
        if (!bStopping)
        {
            Input.push_back({std::move(Request), std::move(Respond)});
            return;
        }
    }
    if (Respond)
    {
        Respond(FHttpServerResponse::Status(EHttpServerResponseCodes::ServiceUnavail));
    }
}

bool FBrowserView::ReadPicture(int32 Id, TArray<uint8>& OutBytes, FString& OutMimeType)
{
    FPictureTable::FEntry Entry;
    {
        std::lock_guard Lock(Mutex);
        const FPictureTable::FEntry* Found = Pictures->Find(Id);
        if (Found == nullptr)
        {
            return false;
        }
        Entry = *Found;
    }
    if (Entry.DynamicImage)
    {
        OutMimeType = "image/png";
        return FPictureCache::EncodeDynamicImage(*Entry.DynamicImage, OutBytes);
    }
    return FPictureCache::Get().ReadFile(Entry.ResourceName, OutBytes, OutMimeType);
}

bool FBrowserView::SaveDrop(const nlohmann::json& Request, FString& OutError)
{
    try
    {
        // Only the file's own name is kept: a dropped name never chooses the folder.
        const FString Name = FPaths::MakeValidFileName(FPaths::GetCleanFilename(Request.value("name", FString())));
        TArray<uint8> Bytes;
        if (Name.empty() || Name == "." || Name == ".." || !FBase64::Decode(Request.value("data", FString()), Bytes))
        {
            OutError = "bad file";
            return false;
        }
        if (Bytes.size() > MaxDropBytes)
        {
            OutError = "file too large";
            return false;
        }
        uint64 Count;
        {
            std::lock_guard Lock(Mutex);
            Count = ++DropCount;
        }
        const FString Folder = FPaths::Combine(Options.DropFolder, Str::Printf("%llu", static_cast<unsigned long long>(Count)));
        const FString Path = FPaths::Combine(Folder, Name);
        if (!IFileManager::Get().MakeDirectory(Folder, true) || !FFileHelper::SaveArrayToFile(Bytes, Path))
        {
            OutError = "cannot save the file";
            return false;
        }
        nlohmann::json Drop = {{"window", Request.value("window", uint64(0))},
                               {"events", nlohmann::json::array({{{"type", "drop"},
                                                                  {"x", Request.value("x", 0.0)},
                                                                  {"y", Request.value("y", 0.0)},
                                                                  {"path", Path}}})}};
        QueueInput(std::move(Drop));
        return true;
    }
    catch (const nlohmann::json::exception&)
    {
        OutError = "bad request";
        return false;
    }
}

void FBrowserView::RequestScreenshot(uint64 WindowId, const FHttpResultCallback& Respond)
{
    {
        std::lock_guard Lock(Mutex);
        if (!bStopping)
        {
            Shots.push_back({WindowId, Respond});
            FEngineLoop::Get().Wake();
            return;
        }
    }
    Respond(FHttpServerResponse::Status(EHttpServerResponseCodes::ServiceUnavail));
}

TSharedPtr<SWindow> FBrowserView::ResolveWindow(uint64 WindowId) const
{
    FSlateApplication& App = FSlateApplication::Get();
    if (WindowId != 0)
    {
        if (TSharedPtr<SWindow> Window = App.FindWindowById(WindowId))
        {
            return Window;
        }
    }
    if (TSharedPtr<SWindow> Root = FGlobalTabmanager::Get()->GetRootWindow())
    {
        return Root;
    }
    return App.GetActiveTopLevelWindow();
}

void FBrowserView::ApplyInput(const nlohmann::json& Request)
{
    FSlateApplication& App = FSlateApplication::Get();
    const TSharedPtr<SWindow> Window = ResolveWindow(Request.value("window", uint64(0)));
    if (!Window)
    {
        return;
    }
    for (const nlohmann::json& Event : Request["events"])
    {
        if (!Event.is_object())
        {
            continue;
        }
        const FString Type = Event.value("type", FString());
        const FVector2D Position(Event.value("x", 0.0), Event.value("y", 0.0));
        const FModifierKeysState Mods = Modifiers(Event);
        const int32 ButtonIndex = std::clamp(Event.value("button", 0), 0, 2);
        const FKey Button(PointerButtons[ButtonIndex]);
        if (Type == "down" || Type == "up" || Type == "dblclick" || Type == "move" || Type == "wheel" || Type == "drop")
        {
            App.BringWindowToFront(Window);
        }
        if (Type == "down" || Type == "dblclick")
        {
            PressedButtons.insert(Button.GetFName());
            const FPointerEvent Pointer(0, Position, LastPointer, PressedButtons, Button, 0.f, Mods);
            Type == "down" ? App.ProcessMouseButtonDownEvent(Pointer) : App.ProcessMouseButtonDoubleClickEvent(Pointer);
        }
        else if (Type == "up")
        {
            PressedButtons.erase(Button.GetFName());
            App.ProcessMouseButtonUpEvent(FPointerEvent(0, Position, LastPointer, PressedButtons, Button, 0.f, Mods));
        }
        else if (Type == "move")
        {
            App.ProcessMouseMoveEvent(FPointerEvent(0, Position, LastPointer, PressedButtons, FKey(), 0.f, Mods));
        }
        else if (Type == "wheel")
        {
            App.ProcessMouseWheelOrGestureEvent(
                FPointerEvent(0, Position, LastPointer, PressedButtons, FKey(), float(Event.value("delta", 0.0)), Mods));
        }
        else if (Type == "key")
        {
            const FKeyEvent Key(KeyFromPage(Event.value("key", FString())), Mods);
            App.ProcessKeyDownEvent(Key);
            App.ProcessKeyUpEvent(Key);
        }
        else if (Type == "char")
        {
            const FString Text = Event.value("text", FString());
            for (size_t Pos = 0; Pos < Text.size();)
            {
                App.ProcessKeyCharEvent(FCharacterEvent(Utf8::Decode(Text, Pos), Mods));
            }
        }
        else if (Type == "paste")
        {
            FPlatformApplicationMisc::ClipboardCopy(Utf8::Sanitize(Event.value("text", FString())));
            App.ProcessKeyDownEvent(FKeyEvent(EKeys::V, FModifierKeysState(false, true, false, false)));
        }
        else if (Type == "resize" && Window == FGlobalTabmanager::Get()->GetRootWindow())
        {
            Window->Resize(FVector2D(std::clamp(Event.value("w", 0.0), MinWindowSize, MaxWindowSize),
                                     std::clamp(Event.value("h", 0.0), MinWindowSize, MaxWindowSize)));
        }
        else if (Type == "drop")
        {
            App.ProcessExternalFilesDrop(FPointerEvent(0, Position, LastPointer, PressedButtons, FKey(), 0.f, Mods),
                                         {Event.value("path", FString())});
        }
        LastPointer = Position;
    }
}

FString FBrowserView::PaintFrame(const TSharedRef<SWindow>& Window)
{
    FSlateApplication& App = FSlateApplication::Get();
    Window->LayoutWindow();
    FSlateWindowElementList Elements;
    Window->PaintWindow(Elements, App.GetCurrentTime());
    nlohmann::json Frame;
    Frame["window"] = Window->GetId();
    const TSharedPtr<SWindow> Root = FGlobalTabmanager::Get()->GetRootWindow();
    Frame["root"] = Root ? Root->GetId() : 0;
    Frame["title"] = Utf8::Sanitize(Window->GetTitle().ToString());
    Frame["width"] = Window->GetClientSizeInScreen().X;
    Frame["height"] = Window->GetClientSizeInScreen().Y;
    nlohmann::json Windows = nlohmann::json::array();
    for (const TSharedRef<SWindow>& Each : App.GetTopLevelWindows())
    {
        Windows.push_back({{"id", Each->GetId()}, {"title", Utf8::Sanitize(Each->GetTitle().ToString())}});
    }
    Frame["windows"] = std::move(Windows);
    const FClipboardHooks& Clipboard = StandIn::Hooks::Get<FClipboardHooks>();
    if (Clipboard.CopyCount > 0)
    {
        Frame["clipboard"] = {{"n", Clipboard.CopyCount}, {"text", Utf8::Sanitize(Clipboard.Contents)}};
    }
    {
        std::lock_guard Lock(Mutex);
        Frame["elements"] = DisplayListJson::WriteElements(Elements.GetSortedElements(), *Pictures);
    }
    return Frame.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

void FBrowserView::PublishFrames()
{
    TArray<uint64> WatchedIds;
    {
        std::lock_guard Lock(Mutex);
        WatchedIds = WatchedWindows(FClock::Get().Seconds());
    }
    for (const uint64 Id : WatchedIds)
    {
        const TSharedPtr<SWindow> Window = ResolveWindow(Id);
        if (!Window)
        {
            continue;
        }
        const FString Body = PaintFrame(Window);
        std::lock_guard Lock(Mutex);
        FFrame& Frame = Frames[Id];
        if (Frame.Body != Body)
        {
            // A new version only for a change, so waiting pages wake only for one.
            Frame.Body = Body;
            Frame.Version = NextVersion++;
            Frame.Json = Str::Printf("{\"version\":%llu,", static_cast<unsigned long long>(Frame.Version)) + Body.substr(1);
        }
    }
    AnswerFrameWaits();
}

TArray<uint64> FBrowserView::WatchedWindows(double Now) const
{
    TArray<uint64> Ids;
    for (const auto& [Id, LastSeen] : Watched)
    {
        if (Now - LastSeen <= WatchSeconds)
        {
            Ids.push_back(Id);
        }
    }
    return Ids;
}

bool FBrowserView::IsWatched() const
{
    std::lock_guard Lock(Mutex);
    return !WatchedWindows(FClock::Get().Seconds()).empty();
}

void FBrowserView::AnswerFrameWaits()
{
    TArray<std::pair<FHttpResultCallback, FString>> Due;
    {
        std::lock_guard Lock(Mutex);
        const double Now = FClock::Get().Seconds();
        std::erase_if(FrameWaits, [&](const FFrameWait& Wait) {
            const auto It = Frames.find(Wait.WindowId);
            const bool bNewer = It != Frames.end() && It->second.Version > Wait.Since;
            if (!bNewer && Now < Wait.Deadline)
            {
                return false;
            }
            Watched[Wait.WindowId] = Now;
            Due.emplace_back(Wait.Respond, bNewer ? It->second.Json : FString());
            return true;
        });
    }
    for (const auto& [Respond, Json] : Due)
    {
        Respond(FrameResponse(Json));
    }
}

void FBrowserView::Tick()
{
    if (!bRunning || !FSlateApplication::IsInitialized())
    {
        return;
    }
    std::deque<FInputRequest> Pending;
    std::deque<FShotRequest> PendingShots;
    {
        std::lock_guard Lock(Mutex);
        Pending.swap(Input);
        PendingShots.swap(Shots);
    }
    for (const FInputRequest& Request : Pending)
    {
        try
        {
            ApplyInput(Request.Body);
        }
        catch (const nlohmann::json::exception& Error)
        {
            UE_LOG(LogSlate, Verbose, "Browser view input ignored: %s", Error.what());
        }
        if (Request.Respond)
        {
            Request.Respond(FHttpServerResponse::Status(EHttpServerResponseCodes::NoContent));
        }
    }
    for (const FShotRequest& Shot : PendingShots)
    {
        TArray<uint8> Png;
        if (const TSharedPtr<SWindow> Window = ResolveWindow(Shot.WindowId))
        {
            TArray<FColor> Pixels;
            FIntVector Size;
            if (FSlateApplication::Get().TakeScreenshot(Window, Pixels, Size))
            {
                FImageUtils::PNGCompressImageArray(Size.X, Size.Y, Pixels, Png);
            }
        }
        if (Png.empty())
        {
            Shot.Respond(FHttpServerResponse::Status(EHttpServerResponseCodes::ServiceUnavail));
            continue;
        }
        TUniquePtr<FHttpServerResponse> Picture = FHttpServerResponse::Create(std::move(Png), "image/png");
        Picture->Headers["Cache-Control"] = {"no-store"};
        Shot.Respond(std::move(Picture));
    }
    PublishFrames();
}
