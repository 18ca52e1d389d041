#pragma once
// Service classes for the services module's tests: one in the module's package with an AI-callable
// function, one there without any, one abstract, and one in another package.
#include "Editor/MCP/ToolsetDefinition.h"

class UKivTestEchoService : public UToolsetDefinition
{
    DECLARE_UCLASS(UKivTestEchoService, UToolsetDefinition)
public:
    static FString Echo(const FString& Text) { return Text; }
};

class UKivTestQuietService : public UToolsetDefinition
{
    DECLARE_UCLASS(UKivTestQuietService, UToolsetDefinition)
public:
    static int32 Hidden() { return 0; }
};

class UKivTestAbstractService : public UToolsetDefinition
{
    DECLARE_UCLASS(UKivTestAbstractService, UToolsetDefinition)
};

class UKivTestForeignService : public UToolsetDefinition
{
    DECLARE_UCLASS(UKivTestForeignService, UToolsetDefinition)
public:
    static FString Echo(const FString& Text) { return Text; }
};

// Outside the audited package: its docstring drifts on purpose.
class UKivTestDriftingToolset : public UToolsetDefinition
{
    DECLARE_UCLASS(UKivTestDriftingToolset, UToolsetDefinition)
public:
    static FString Echo(const FString& Text) { return Text; }
};
