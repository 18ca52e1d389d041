#pragma once
// The pieces the library asset snapshot is built from: a property list (values reduced to those that
// differ from a defaults object), the secret-name test and its redaction of nested values, the pin type
// record and the cross-reference record of a graph node. Reads reflection only; changes nothing.
#include "Core/CoreTypes.h"
#include "Core/Json/JsonValue.h"

#include <string_view>

class FProperty;
class UEdGraphNode;
class UObject;
class UStruct;
struct FEdGraphPinType;

namespace KIVEditor
{
    // Data is memory of an instance of Struct (an object for a class) or null; Defaults an object to
    // compare with, or null. Values equal to the defaults are left out and counted in OmittedCount.
    FJsonArray PropertiesToJson(const UStruct* Struct, const void* Data, const UObject* Defaults, int32* OmittedCount);
    bool IsSecretLookingName(std::string_view Name);
    bool IsPropertyTypeLoaded(const FProperty* Property);
    // The snapshot's pin type record (the asset tools keep another form under PinTypeToJson).
    TSharedPtr<FJsonObject> SnapshotPinTypeToJson(const FEdGraphPinType& PinType);
    // Null for a null node or a node that references nothing the library follows.
    TSharedPtr<FJsonObject> DescribeGraphNodeReference(const UEdGraphNode* Node);

    // Property text with every field whose name looks like a secret, at any depth, emptied to
    // "[redacted]": a struct value exported whole would otherwise carry its nested secrets.
    FString RedactSecretFields(std::string_view PropertyText);
    // The same for JSON: every member whose name looks like a secret, at any depth.
    void RedactSecretMembers(const TSharedPtr<FJsonValue>& Value);
}
