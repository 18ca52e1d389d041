#pragma once
// The asset tool family: every kiv_asset_* tool goes through ExecuteAssetTool, which owns the rules the
// tools share (catalogue present, asset under /Game/ and loaded, class in the catalogue and enabled by
// the project's profile, inspected before it is changed) and answers one JSON object as text.
#include "Bridge/KIVToolResult.h"

class UObject;

namespace KIVEditor
{
    FKIVToolResult ExecuteAssetTool(const FString& Name, const TSharedPtr<FJsonObject>& Arguments);
    // The family's tools/list entries.
    void AppendAssetTools(FJsonArray& Tools);

    // {asset, class, saved} of an object.
    TSharedPtr<FJsonObject> BuildAssetAnswerBase(const UObject* Object);
    // The answer object as pretty text in one text item, without "isError".
    FKIVToolResult BuildJsonTextResult(const TSharedPtr<FJsonObject>& Answer);

    // The paths inspected (or created or imported) in this editor session, compared without regard to case.
    void MarkAssetInspected(const FString& ObjectPath);
    bool WasAssetInspected(const FString& ObjectPath);
}
