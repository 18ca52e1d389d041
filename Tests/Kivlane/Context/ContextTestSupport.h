#pragma once
// Shared by the run-context suites: a throw-away project (the bridge fixture) and readers of tool answers.
#include "Kivlane/Bridge/BridgeTestFixture.h"

#include "Bridge/KIVPaths.h"
#include "Bridge/KIVToolResult.h"
#include "Core/Json/JsonObject.h"
#include "Core/Text/Str.h"

class FContextTest : public FBridgeTest
{
protected:
    static FString Text(const FKIVToolResult& Result)
    {
        return Result->GetArrayField("content")[0]->AsObject()->GetStringField("text");
    }

    static bool IsError(const FKIVToolResult& Result) { return Result->GetBoolField("isError"); }

    // The answer object of a successful tool call.
    static TSharedPtr<FJsonObject> Answer(const FKIVToolResult& Result)
    {
        EXPECT_FALSE(IsError(Result)) << Text(Result);
        TSharedPtr<FJsonObject> Object = KIVEditor::ParseJsonObject(Text(Result));
        EXPECT_TRUE(Object) << Text(Result);
        return Object ? Object : MakeShared<FJsonObject>();
    }

    static TArray<FString> Strings(const FJsonArray& Values)
    {
        TArray<FString> Texts;
        for (const TSharedPtr<FJsonValue>& Value : Values)
        {
            Texts.push_back(Value->AsString());
        }
        return Texts;
    }
};
