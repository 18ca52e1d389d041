#pragma once
// The reflected class the library's Python package calls back into: where the library is, and which
// library operation the editor itself is running right now. Installing a pack and choosing the corpus
// folder are allowed in the package only while the editor holds a grant for exactly those arguments,
// so no other Python code can install an unverified pack or point the library at another folder.
#include "Core/CoreTypes.h"
#include "Objects/UObject/Object.h"

class FJsonObject;

class UKivlaneLibrary : public UObject
{
    DECLARE_UCLASS(UKivlaneLibrary, UObject)
public:
    static FString LibraryRoot();
    // {"operation": ..., and the arguments it may run with}, or empty when the editor runs none.
    static FString PendingGrant();
};

// Holds a grant for the library package while alive; restores the earlier one when it ends. Game thread.
class FKIVLibraryGrantScope
{
public:
    explicit FKIVLibraryGrantScope(const TSharedPtr<FJsonObject>& Grant);
    ~FKIVLibraryGrantScope();
    FKIVLibraryGrantScope(const FKIVLibraryGrantScope&) = delete;
    FKIVLibraryGrantScope& operator=(const FKIVLibraryGrantScope&) = delete;

    // The operation of the grant held now, empty when none.
    static FString CurrentOperation();

private:
    TSharedPtr<FJsonObject> Earlier;
};
