/*
 * Implements the editor engine. A non-default instance takes the process transaction buffer and
 * makes two transient selections at init; transaction calls forward to the buffer and give neutral
 * values without it. Switching the editor world clears selection and destroys the old world.
 * Subsystems are made lazily, one per class. A queued play request is logged and dropped by the
 * next TickWorlds, which then ticks every world a context holds.
 */
#include "Editor/Engine/EditorEngine.h"

#include "Core/Logging/LogMacros.h"
#include "Editor/Selection/Selection.h"
#include "Editor/Subsystems/EditorSubsystem.h"
#include "Editor/Viewport/Viewport.h"
#include "Editor/World/World.h"
#include "Objects/Reflection/ClassBuilder.h"
#include "Objects/Transactions/TransBuffer.h"
#include "Objects/UObject/ObjectGlobals.h"
#include "Objects/UObject/Package.h"

IMPLEMENT_UCLASS(UEditorEngine, "/Script/UnrealEd", CLASS_Transient)

DEFINE_LOG_CATEGORY_STATIC(LogPlayLevel, Log, All);

UEditorEngine* GEditor = nullptr;

UEditorEngine::UEditorEngine() = default;

UEditorEngine::~UEditorEngine() = default;

void UEditorEngine::PostInitProperties()
{
    UEngine::PostInitProperties();
    // The class default object gets no buffer or selections, so its selection getters return null
    // and its counts read zero.
    if (HasAnyFlags(RF_ClassDefaultObject))
    {
        return;
    }
    Trans = GetTransactionBuffer();
    SelectedActors = NewObject<USelection>(this, FName("SelectedActors"), RF_Transient);
    SelectedObjects = NewObject<USelection>(this, FName("SelectedObjects"), RF_Transient);
}

FWorldContext& UEditorEngine::GetEditorWorldContext(bool)
{
    for (const auto& Context : WorldContexts)
    {
        if (Context->WorldType == EWorldType::Editor)
        {
            return *Context;
        }
    }
    // Only the first Editor context is returned; a new one is created only when none exists.
    return CreateNewWorldContext(EWorldType::Editor);
}

void UEditorEngine::SetEditorWorld(UWorld* World)
{
    FWorldContext& Context = GetEditorWorldContext();
    UWorld* Previous = Context.World();
    if (Previous == World)
    {
        return;
    }
    // Selection is cleared before the old world is destroyed, so none of its actors stays
    // selected.
    SelectNone(true);
    if (Previous)
    {
        Previous->DestroyWorld(false);
    }
    if (World)
    {
        // The new world is retyped as the editor world and added to the root set, which keeps it
        // from garbage collection.
        World->WorldType = EWorldType::Editor;
        World->AddToRoot();
    }
    Context.SetCurrentWorld(World);
}

int32 UEditorEngine::BeginTransaction(const char* TransactionContext, const FText& Description, UObject* PrimaryObject)
{
    // -1 means no transaction began because there is no buffer.
    return Trans ? Trans->Begin(TransactionContext, Description, PrimaryObject) : -1;
}

int32 UEditorEngine::EndTransaction() { return Trans ? Trans->End() : 0; }

void UEditorEngine::CancelTransaction(int32 Index)
{
    if (Trans)
    {
        Trans->Cancel(Index);
    }
}

bool UEditorEngine::UndoTransaction(bool bCanRedo) { return Trans && Trans->Undo(bCanRedo); }

bool UEditorEngine::RedoTransaction() { return Trans && Trans->Redo(); }

bool UEditorEngine::IsTransactionActive() const { return Trans && Trans->IsActive(); }

int32 UEditorEngine::GetSelectedActorCount() const { return SelectedActors ? SelectedActors->Num() : 0; }

void UEditorEngine::SelectActor(AActor* Actor, bool bInSelected, bool, bool bSelectEvenIfHidden)
{
    // A hidden actor can still be deselected; selecting it needs bSelectEvenIfHidden.
    if (!SelectedActors || !Actor || (Actor->IsHidden() && bInSelected && !bSelectEvenIfHidden))
    {
        return;
    }
    if (bInSelected)
    {
        SelectedActors->Select(Actor);
    }
    else
    {
        SelectedActors->Deselect(Actor);
    }
}

void UEditorEngine::SelectNone(bool, bool)
{
    if (SelectedActors)
    {
        SelectedActors->DeselectAll();
    }
}

UEditorSubsystem* UEditorEngine::GetEditorSubsystemBase(UClass* Class)
{
    if (!Class || !Class->IsChildOf<UEditorSubsystem>())
    {
        return nullptr;
    }
    // operator[] inserts a null entry on the first lookup, which IsValid rejects. The first call
    // for a class therefore creates its subsystem, and a subsystem that is no longer valid is
    // replaced the same way.
    UEditorSubsystem*& Slot = Subsystems[Class];
    if (!IsValid(Slot))
    {
        Slot = NewObject<UEditorSubsystem>(this, Class, NAME_None, RF_Transient);
    }
    return Slot;
}

void UEditorEngine::RequestPlaySession(const FRequestPlaySessionParams& InParams)
{
    FRequestPlaySessionParams Request = InParams;
    const ULevelEditorPlaySettings* Source =
        InParams.EditorPlaySettings ? InParams.EditorPlaySettings : ULevelEditorPlaySettings::StaticClass()->GetDefaultObject<ULevelEditorPlaySettings>();
    // The given settings, or the class defaults, are duplicated into the transient package, so
    // later edits to the source leave the queued request unchanged.
    Request.EditorPlaySettings = DuplicateObject(Source, GetTransientPackage());
    PlaySessionRequest = Request;
}

void UEditorEngine::CancelRequestPlaySession() { PlaySessionRequest.reset(); }

void UEditorEngine::RequestEndPlayMap()
{
    if (PlayWorld)
    {
        // Without a running play world the request is ignored.
        bRequestEndPlayMapQueued = true;
    }
}

void UEditorEngine::TickWorlds(float DeltaSeconds)
{
    if (PlaySessionRequest)
    {
        UE_LOG(LogPlayLevel, Warning, "Play In Editor is not available in the engine stand-in yet; the request was dropped.");
        CancelRequestPlaySession();
    }
    // Worlds are gathered first, so a world tick that adds or removes contexts does not disturb
    // the loop over WorldContexts.
    TArray<UWorld*> Worlds;
    for (const auto& Context : WorldContexts)
    {
        if (Context->World())
        {
            Worlds.push_back(Context->World());
        }
    }
    for (UWorld* World : Worlds)
    {
        World->Tick(DeltaSeconds);
    }
}
