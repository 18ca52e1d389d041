#pragma once
// Turns discovery records into documents an agent reads (a class schema, a one-line signature, a
// module document that may carry the example scripts) and hands out the built-in example catalogue.
// Game thread.
#include "Core/PythonRecords.h"
#include "Core/Result.h"
#include "Tools/ServiceBase.h"

namespace KIV
{
    class FPythonSchemaService : public FServiceBase
    {
    public:
        explicit FPythonSchemaService(TSharedPtr<FServiceContext> InContext);

        // Fills the catalogue once.
        void Initialize() override;
        FString GetServiceName() const override { return "PythonSchemaService"; }

        TResult<FString> GenerateClassSchema(const FPythonClassInfo& ClassInfo) const;
        TResult<FString> GenerateFunctionSignature(const FPythonFunctionInfo& FunctionInfo) const;
        TResult<FString> GenerateAPIDocumentation(const FPythonModuleInfo& ModuleInfo, bool bIncludeExamples);
        // Every script for an empty category, else those of the category (any letter case).
        TResult<TArray<FPythonExampleScript>> GetExampleScripts(const FString& Category);

        // "string", "integer", "number", "boolean", "array", "object", else "any".
        static FString ConvertPythonTypeToJsonType(const FString& PythonType);

    private:
        void InitializeExamples();

        TArray<FPythonExampleScript> Examples;
        bool bExamplesInitialized = false;
    };
}
