// The discovery service's scripts on the real interpreter over the `unreal` module, its caches, and
// the source folder of the Python plug-in (a fixture tree).
#include "PythonServicesTest.h"

#include "Core/Files/Paths.h"
#include "Core/ServiceContext.h"
#include "Core/Text/Str.h"
#include "PythonAPI/PythonDiscoveryService.h"
#include "PythonAPI/PythonExecutionService.h"

#include <algorithm>

namespace
{
    class FPythonDiscoveryTest : public FPythonServicesTest
    {
    protected:
        void SetUp() override
        {
            FPythonServicesTest::SetUp();
            // MakeSourceTree redirects the engine folder, so the real one is saved here and put
            // back in TearDown before the base fixture tears down.
            SavedEngineDir = FPaths::EngineDir();
        }

        void TearDown() override
        {
            FPaths::SetEngineDir(SavedEngineDir);
            FPythonServicesTest::TearDown();
        }

        // The plug-in's source folder under a throw-away engine folder.
        void MakeSourceTree()
        {
            FPaths::SetEngineDir(Root + "/Engine/");
            const FString Plugin = Root + "/Engine/Plugins/Experimental/PythonScriptPlugin";
            // The second and fifth lines hold "Needle" and "needle", so a case-insensitive search
            // finds two hits, and the last has no line after it.
            WriteFile(Plugin + "/Source/PythonScriptPlugin/Private/PyCore.cpp", "one\ntwo Needle\nthree\nfour\nneedle five\n");
            // The only header in the tree, which the "*.h" listing must return.
            WriteFile(Plugin + "/Source/PythonScriptPlugin/Public/PyApi.h", "api\n");
            // A file outside Source, reached by a path relative to the plug-in folder.
            WriteFile(Plugin + "/Content/Python/helper.py", "import unreal\n");
        }

        static bool Has(const TArray<FString>& Names, const FString& Name)
        {
            return std::find(Names.begin(), Names.end(), Name) != Names.end();
        }

        // Declared before Discovery so it is built first; the discovery service and the execution
        // service it uses share this context.
        TSharedPtr<FServiceContext> Context = MakeShared<FServiceContext>();
        KIV::FPythonDiscoveryService Discovery{Context, MakeShared<KIV::FPythonExecutionService>(Context)};
        FString SavedEngineDir;
    };
}

TEST_F(FPythonDiscoveryTest, ClassesComeWithTheirBasesMethodsAndFilters)
{
    // An empty filter, a limit of 0 and both flags false give the class's own methods with no cap;
    // the "unreal." prefix stays in FullPath but not in Name.
    const TResult<KIV::FPythonClassInfo> Tools = Discovery.DiscoverClass("unreal.PythonTools", "", 0, false, false);
    ASSERT_TRUE(Tools.IsSuccess()) << Tools.GetErrorMessage();
    const KIV::FPythonClassInfo& Info = Tools.GetValue();
    EXPECT_EQ(Info.Name, "PythonTools");
    EXPECT_EQ(Info.FullPath, "unreal.PythonTools");
    ASSERT_FALSE(Info.BaseClasses.empty());
    // The base list ends with object.
    EXPECT_EQ(Info.BaseClasses.back(), "object");
    TArray<FString> Methods;
    for (const KIV::FPythonFunctionInfo& Method : Info.Methods)
    {
        Methods.push_back(Method.Name);
        EXPECT_TRUE(Method.bIsMethod);
        EXPECT_FALSE(Method.Signature.empty()) << Method.Name;
    }
    EXPECT_TRUE(Has(Methods, "execute_python_code")) << Str::Join(Methods, ",");
    EXPECT_TRUE(Has(Methods, "list_python_subsystems"));

    // The filter is split on commas and bars, each entry trimmed and empty ones dropped, then
    // matched as a case-insensitive prefix; the class name also works without the "unreal."
    // prefix.
    const TResult<KIV::FPythonClassInfo> Filtered = Discovery.DiscoverClass("PythonTools", " ,DISCOVER| list ,", 0, false, false);
    ASSERT_TRUE(Filtered.IsSuccess());
    for (const KIV::FPythonFunctionInfo& Method : Filtered.GetValue().Methods)
    {
        EXPECT_TRUE(Str::StartsWith(Method.Name, "discover") || Str::StartsWith(Method.Name, "list")) << Method.Name;
    }
    EXPECT_EQ(Filtered.GetValue().Methods.size(), 4u);
    // A filter made only of separators filters nothing, and the limit of 2 caps the methods at
    // two.
    EXPECT_EQ(Discovery.DiscoverClass("PythonTools", ",|, ", 2, false, false).GetValue().Methods.size(), 2u);

    // Setting both flags adds methods, which the message calls inherited and private.
    const TResult<KIV::FPythonClassInfo> Inherited = Discovery.DiscoverClass("PythonTools", "", 0, true, true);
    ASSERT_TRUE(Inherited.IsSuccess());
    EXPECT_GT(Inherited.GetValue().Methods.size(), Info.Methods.size()) << "inherited and private members";

    const TResult<KIV::FPythonClassInfo> Missing = Discovery.DiscoverClass("unreal.NoSuchClass", "", 0, false, false);
    EXPECT_EQ(Missing.GetErrorCode(), "PYTHON_CLASS_NOT_FOUND");
    EXPECT_EQ(Missing.GetErrorMessage(), "Class 'unreal.NoSuchClass' not found in unreal module");
    // A module function such as log is not a class, and text with quotes and code in it is only a
    // name that is not found.
    EXPECT_EQ(Discovery.DiscoverClass("log", "", 0, false, false).GetErrorCode(), "PYTHON_CLASS_NOT_FOUND");
    EXPECT_EQ(Discovery.DiscoverClass("x'); import os; print('", "", 0, false, false).GetErrorCode(), "PYTHON_CLASS_NOT_FOUND");
}

TEST_F(FPythonDiscoveryTest, FunctionsFallBackToTheirSignatureLine)
{
    const TResult<KIV::FPythonFunctionInfo> Log = Discovery.DiscoverFunction("unreal.log");
    ASSERT_TRUE(Log.IsSuccess()) << Log.GetErrorMessage();
    EXPECT_EQ(Log.GetValue().Name, "log");
    EXPECT_FALSE(Log.GetValue().bIsMethod);
    // A module function is not a method, and its signature text begins with "(".
    EXPECT_TRUE(Str::StartsWith(Log.GetValue().Signature, "(")) << Log.GetValue().Signature;

    const TResult<KIV::FPythonFunctionInfo> Method = Discovery.DiscoverFunction("PythonTools.execute_python_code");
    ASSERT_TRUE(Method.IsSuccess()) << Method.GetErrorMessage();
    // A Class.method path keeps the whole dotted text as Name and is marked as a method.
    EXPECT_EQ(Method.GetValue().Name, "PythonTools.execute_python_code");
    EXPECT_TRUE(Method.GetValue().bIsMethod);

    EXPECT_EQ(Discovery.DiscoverFunction("unreal.no_such_function").GetErrorCode(), "PYTHON_FUNCTION_NOT_FOUND");
    // Three dotted parts are not a class and a method, so the lookup fails.
    EXPECT_EQ(Discovery.DiscoverFunction("PythonTools.a.b").GetErrorCode(), "PYTHON_FUNCTION_NOT_FOUND");
}

TEST_F(FPythonDiscoveryTest, ModuleAnswersAreCachedByTheirExactArguments)
{
    // With classes and functions both included, TotalMembers also counts members that start with
    // an underscore, so it exceeds the entries listed.
    const TResult<KIV::FPythonModuleInfo> Everything = Discovery.DiscoverUnrealModule(1, "", 0, true, true, false);
    ASSERT_TRUE(Everything.IsSuccess()) << Everything.GetErrorMessage();
    EXPECT_EQ(Everything.GetValue().ModuleName, "unreal");
    EXPECT_TRUE(Has(Everything.GetValue().Classes, "PythonTools"));
    EXPECT_TRUE(Has(Everything.GetValue().Functions, "log"));
    const int32 Listed = static_cast<int32>(Everything.GetValue().Classes.size() + Everything.GetValue().Functions.size() +
                                            Everything.GetValue().Constants.size());
    EXPECT_GT(Everything.GetValue().TotalMembers, Listed) << "underscore members count too";
    // A limit of 3 makes TotalMembers 3, and this call differs from the one above only in the
    // limit, so it gets its own answer rather than the cached one.
    EXPECT_EQ(Discovery.DiscoverUnrealModule(1, "", 3, true, true, false).GetValue().TotalMembers, 3);

    // Case-sensitive filters that differ in case are different questions.
    const TResult<KIV::FPythonModuleInfo> Exact = Discovery.DiscoverUnrealModule(1, "PythonTools", 100, true, true, true);
    // The last flag makes the filter case-sensitive, so "PYTHONTOOLS" finds nothing with it set
    // and PythonTools without it; caching by exact arguments keeps the two answers apart.
    EXPECT_EQ(Exact.GetValue().Classes, TArray<FString>{"PythonTools"});
    EXPECT_TRUE(Discovery.DiscoverUnrealModule(1, "PYTHONTOOLS", 100, true, true, true).GetValue().Classes.empty());
    EXPECT_EQ(Discovery.DiscoverUnrealModule(1, "PYTHONTOOLS", 100, true, true, false).GetValue().Classes,
              TArray<FString>{"PythonTools"});
    // With classes off only functions remain, and "log" also finds log_warning.
    const TResult<KIV::FPythonModuleInfo> FunctionsOnly = Discovery.DiscoverUnrealModule(1, "log", 100, false, true, false);
    EXPECT_TRUE(FunctionsOnly.GetValue().Classes.empty());
    EXPECT_TRUE(Has(FunctionsOnly.GetValue().Functions, "log_warning"));

    // Both kinds off is a successful empty answer.
    const TResult<KIV::FPythonModuleInfo> Nothing = Discovery.DiscoverUnrealModule(1, "", 100, false, false, false);
    EXPECT_TRUE(Nothing.IsSuccess());
    EXPECT_EQ(Nothing.GetValue().TotalMembers, 0);

    // The kind and the query both match without regard to case, each hit is prefixed with its
    // kind, and "members" as a kind finds nothing.
    const TResult<TArray<FString>> Search = Discovery.SearchAPI("pythontools", "CLASS");
    EXPECT_EQ(Search.GetValue(), TArray<FString>{"class: PythonTools"});
    EXPECT_TRUE(Discovery.SearchAPI("pythontools", "members").GetValue().empty());
    EXPECT_TRUE(Discovery.ListEditorSubsystems().IsSuccess());
}

TEST_F(FPythonDiscoveryTest, SourceFilesStayInsideThePlugin)
{
    MakeSourceTree();
    // The start is counted from zero while each line shows its number from one, right-aligned in
    // five places, joined by newlines with no trailing one; start 1 and count 2 give the second
    // and third lines.
    const TResult<FString> Read = Discovery.ReadSourceFile("Private/PyCore.cpp", 1, 2);
    EXPECT_EQ(Read.GetValue(), "    2: two Needle\n    3: three");
    // A start past the end gives empty text and still succeeds; a negative start is clamped to the
    // first line.
    EXPECT_EQ(Discovery.ReadSourceFile("Private/PyCore.cpp", 40, 2).GetValue(), "");
    EXPECT_EQ(Discovery.ReadSourceFile("Private/PyCore.cpp", -3, 1).GetValue(), "    1: one");
    // Paths resolve under the module's source folder or under the plug-in folder, so both files
    // are found, while an unknown file reports PYTHON_MODULE_NOT_FOUND.
    EXPECT_EQ(Discovery.ReadSourceFile("Content/Python/helper.py", 0, 5).GetValue(), "    1: import unreal");
    EXPECT_EQ(Discovery.ReadSourceFile("Private/Missing.cpp", 0, 1).GetErrorCode(), "PYTHON_MODULE_NOT_FOUND");
    // Parent steps, absolute paths, a home prefix and a drive letter are all refused, and the
    // message repeats the path as given.
    for (const char* Path : {"../x", "Private/../../../etc/passwd", "/etc/passwd", "~/x", "C:/Windows/x"})
    {
        const TResult<FString> Refused = Discovery.ReadSourceFile(Path, 0, 10);
        EXPECT_EQ(Refused.GetErrorCode(), "PARAM_INVALID") << Path;
        EXPECT_EQ(Refused.GetErrorMessage(), Str::Printf("Invalid source path: %s", Path));
    }

    // Listed paths are relative to the plug-in folder, and an unknown folder gives an empty
    // success.
    const TResult<TArray<FString>> Headers = Discovery.ListSourceFiles("", "*.h");
    EXPECT_EQ(Headers.GetValue(), TArray<FString>{"Source/PythonScriptPlugin/Public/PyApi.h"});
    EXPECT_TRUE(Discovery.ListSourceFiles("Nowhere", "*").GetValue().empty());
    // A pattern with a folder part, a parent step, an absolute root or a home prefix is refused,
    // and in a search one bad pattern in the comma list refuses the whole call.
    for (const char* Pattern : {"../*.h", "Public/*.h", "/etc/*", "~*"})
    {
        EXPECT_EQ(Discovery.ListSourceFiles("", Pattern).GetErrorCode(), "PARAM_INVALID") << Pattern;
        EXPECT_EQ(Discovery.SearchSourceFiles("x", FString("*.cpp,") + Pattern, 1).GetErrorCode(), "PARAM_INVALID") << Pattern;
    }
    EXPECT_EQ(Discovery.ListSourceFiles("..", "*").GetErrorCode(), "PARAM_INVALID");

    // The search ignores case, trims patterns and skips empty ones; context 1 gives one line on
    // each side where one exists.
    const TResult<TArray<KIV::FSourceSearchResult>> Hits = Discovery.SearchSourceFiles("NEEDLE", " *.cpp ,, ", 1);
    ASSERT_EQ(Hits.GetValue().size(), 2u);
    const KIV::FSourceSearchResult& First = Hits.GetValue()[0];
    EXPECT_EQ(First.FilePath, "Source/PythonScriptPlugin/Private/PyCore.cpp");
    EXPECT_EQ(First.LineNumber, 2);
    EXPECT_EQ(First.ContextBefore, TArray<FString>{"one"});
    EXPECT_EQ(First.ContextAfter, TArray<FString>{"three"});
    EXPECT_TRUE(Hits.GetValue()[1].ContextAfter.empty());
    const TResult<TArray<KIV::FSourceSearchResult>> Twice = Discovery.SearchSourceFiles("needle", "*.cpp,Py*", -2);
    // Overlapping patterns search the same file twice and report each hit twice, and a negative
    // context gives no context lines.
    EXPECT_EQ(Twice.GetValue().size(), 4u) << "a file matched by two patterns is searched twice";
    EXPECT_TRUE(Twice.GetValue()[0].ContextBefore.empty());
}
