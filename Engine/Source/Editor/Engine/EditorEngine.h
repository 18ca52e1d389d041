#pragma once
// UEditorEngine: GEditor. The editor world, selection, editor subsystems, the undo buffer's editor
// face, and the play-session request queue.
#include "Core/Delegates/Delegate.h"
#include "Core/Text/Text.h"
#include "Editor/Engine/Engine.h"
#include "Editor/PlayInEditor/LevelEditorPlaySettings.h"

#include <optional>
#include <unordered_map>

class AActor;
class FViewport;
class UBlueprint;
class UEditorSubsystem;
class USelection;
class UTransBuffer;
class UWorld;

class UEditorEngine : public UEngine
{
    DECLARE_UCLASS(UEditorEngine, UEngine)
public:
    UEditorEngine();
    ~UEditorEngine() override;
    void PostInitProperties() override;

    // ---- Worlds ----
    FWorldContext& GetEditorWorldContext(bool bEnsureIsGWorld = false);
    // Makes World the editor's world; the previous editor world is torn down.
    void SetEditorWorld(UWorld* World);
    // The play session's world while one runs, else null.
    UWorld* PlayWorld = nullptr;

    // ---- Transactions (the process's undo buffer) ----
    UTransBuffer* Trans = nullptr;
    int32 BeginTransaction(const char* TransactionContext, const FText& Description, UObject* PrimaryObject);
    int32 BeginTransaction(const FText& Description) { return BeginTransaction("", Description, nullptr); }
    int32 EndTransaction();
    void CancelTransaction(int32 Index);
    bool UndoTransaction(bool bCanRedo = true);
    bool RedoTransaction();
    bool IsTransactionActive() const;

    // ---- Selection ----
    USelection* GetSelectedActors() const { return SelectedActors; }
    USelection* GetSelectedObjects() const { return SelectedObjects; }
    int32 GetSelectedActorCount() const;
    void SelectActor(AActor* Actor, bool bInSelected, bool bNotify, bool bSelectEvenIfHidden = false);
    void SelectNone(bool bNoteSelectionChange, bool bDeselectBSPSurfs = true);

    // ---- Subsystems ----
    UEditorSubsystem* GetEditorSubsystemBase(UClass* Class);
    template <class T>
    T* GetEditorSubsystem()
    {
        return static_cast<T*>(GetEditorSubsystemBase(T::StaticClass()));
    }

    // ---- Play sessions ----
    // Queues the request (the settings are copied); a following frame acts on it.
    void RequestPlaySession(const FRequestPlaySessionParams& InParams);
    void CancelRequestPlaySession();
    bool IsPlaySessionRequestQueued() const { return PlaySessionRequest.has_value(); }
    const std::optional<FRequestPlaySessionParams>& GetPlaySessionRequest() const { return PlaySessionRequest; }
    bool IsPlaySessionInProgress() const { return PlayWorld != nullptr; }
    bool IsSimulateInEditorInProgress() const { return PlayWorld != nullptr && bIsSimulating; }
    void RequestEndPlayMap();
    bool ShouldEndPlayMap() const { return bRequestEndPlayMapQueued; }
    // Frame step of the worlds: play requests are answered, game worlds tick.
    void TickWorlds(float DeltaSeconds);

    // ---- Viewports ----
    // The level viewport the user worked in last (Editor/Viewport), null while there is none.
    FViewport* GetActiveViewport();

    // ---- Events ----
    // Raised by the Blueprint compiler before each compile.
    TMulticastDelegate<void(UBlueprint*)>& OnBlueprintPreCompile() { return BlueprintPreCompile; }

private:
    USelection* SelectedActors = nullptr;
    USelection* SelectedObjects = nullptr;
    std::unordered_map<const UClass*, UEditorSubsystem*> Subsystems;
    std::optional<FRequestPlaySessionParams> PlaySessionRequest;
    bool bRequestEndPlayMapQueued = false;
    bool bIsSimulating = false;
    TMulticastDelegate<void(UBlueprint*)> BlueprintPreCompile;
    TUniquePtr<FViewport> LevelViewport;
};

extern UEditorEngine* GEditor;
