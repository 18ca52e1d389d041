#pragma once
// Short type texts ("float", "Vector", "AActor", "TSubclassOf<Pawn>", "BP_Cube", "/Game/BP_Cube") to
// pin types and back. Containers are chosen by the array flag and the container word, never written
// inside the text. Errors go into the caller's text; nothing is logged. Game thread.
#include "Graph/EdGraph/EdGraphPinType.h"

class UClass;
class UEnum;
class UScriptStruct;

class FBlueprintTypeParser
{
public:
    static bool ParseTypeString(const FString& TypeString, FEdGraphPinType& OutPinType, bool bIsArray,
                                const FString& ContainerType, FString& OutError);
    static FString GetFriendlyTypeName(const FEdGraphPinType& PinType);

    // Types already in memory only: by object path, then by name or prefixed name ("AActor").
    static UClass* FindClassByName(const FString& Name);
    static UScriptStruct* FindStructByName(const FString& Name);
    static UEnum* FindEnumByName(const FString& Name);
    // A Blueprint's generated class by class name, Blueprint name or asset path; may load the asset.
    static UClass* TryFindBlueprintClass(const FString& NameOrPath);

    static bool IsBasicType(const FString& TypeString);
    static bool IsClassType(const FString& TypeString);
    static bool IsEnumType(const FString& TypeString);
    static bool IsObjectType(const FString& TypeString);
    static bool IsStructType(const FString& TypeString);

private:
    static bool ParseBasicType(const FString& TypeString, FEdGraphPinType& OutPinType, FString& OutError);
    static bool ParseClassType(const FString& TypeString, FEdGraphPinType& OutPinType, FString& OutError);
    static bool ParseObjectType(const FString& TypeString, FEdGraphPinType& OutPinType, FString& OutError);
    static bool ParseStructType(const FString& TypeString, FEdGraphPinType& OutPinType, FString& OutError);
    static bool ParseEnumType(const FString& TypeString, FEdGraphPinType& OutPinType, FString& OutError);
    static bool ParseBlueprintType(const FString& TypeString, FEdGraphPinType& OutPinType, FString& OutError);
    static FString ResolveTypeAlias(const FString& TypeString);
    static EPinContainerType GetContainerTypeEnum(const FString& ContainerType);
};
