/*
 * Keeps one process-wide grant, a JSON object naming a library operation and its arguments, and
 * reports it through the reflected library class. FKIVLibraryGrantScope installs a grant for its
 * lifetime and puts the previous one back on destruction. Scopes therefore nest in stack order,
 * and PendingGrant and CurrentOperation read the innermost live grant.
 */
#include "Knowledge/KivlaneLibrary.h"

#include "Bridge/KIVPaths.h"
#include "Core/Json/JsonObject.h"
#include "Knowledge/KIVLibraryRoot.h"
#include "Objects/Reflection/Registration.h"
#include "Objects/Reflection/StaticFunctionRegistry.h"

IMPLEMENT_UCLASS(UKivlaneLibrary, "/Script/KivlaneEditor", CLASS_None, [](TClassBuilder<UKivlaneLibrary>& B) {
    StaticFunction(B, "LibraryRoot", &UKivlaneLibrary::LibraryRoot)
        .Meta("ToolTip", "The Kivlane Memory library folder.");
    StaticFunction(B, "PendingGrant", &UKivlaneLibrary::PendingGrant)
        .Meta("ToolTip", "The library operation Kivlane itself is running now, as JSON; empty when none.");
})

namespace
{
    // A function-local static, so every caller shares the same slot.
    TSharedPtr<FJsonObject>& HeldGrant()
    {
        static TSharedPtr<FJsonObject> Grant;
        return Grant;
    }
}

FString UKivlaneLibrary::LibraryRoot()
{
    return KIVEditor::LibraryRootDir();
}

FString UKivlaneLibrary::PendingGrant()
{
    return HeldGrant() ? KIVEditor::JsonToString(HeldGrant(), false) : FString();
}

FKIVLibraryGrantScope::FKIVLibraryGrantScope(const TSharedPtr<FJsonObject>& Grant) : Earlier(HeldGrant())
{
    HeldGrant() = Grant;
}

FKIVLibraryGrantScope::~FKIVLibraryGrantScope()
{
    HeldGrant() = Earlier;
}

FString FKIVLibraryGrantScope::CurrentOperation()
{
    return HeldGrant() ? HeldGrant()->GetStringField("operation") : FString();
}
