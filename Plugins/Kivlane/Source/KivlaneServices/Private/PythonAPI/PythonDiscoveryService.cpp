/*
 * Answers questions about the unreal Python module by running Python scripts inside the editor.
 * Each query fills a script template's %MARKER% slots with caller values through Fill, PyLiteral
 * and the condition builders. It then runs the script with ExecuteIntrospectionScript and parses
 * the JSON document the script prints into an FPythonModuleInfo, FPythonClassInfo or
 * FPythonFunctionInfo. Module and class answers are kept per instance in ModuleCache and
 * ClassCache, keyed by every argument. Function and subsystem queries run Python on every call.
 * The remaining methods read, list and grep files under the engine's PythonScriptPlugin directory,
 * and any caller-given path or mask is checked by IsValidSourcePath or IsValidFilePattern before
 * it reaches the file manager.
 */
#include "PythonAPI/PythonDiscoveryService.h"

#include "Core/Files/FileHelper.h"
#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Json/JsonObject.h"
#include "Core/Json/JsonSerializer.h"
#include "Core/Text/Str.h"
#include "Python/PythonScriptTypes.h"
#include "PythonAPI/PythonExecutionService.h"

#include <algorithm>

namespace
{
    using FMarkers = std::initializer_list<std::pair<const char*, FString>>;

    // The engine's own signature line at the start of a docstring ("X.name(a, b) -> int"); the
    // leading "X." may be missing for module functions.
    const char* const SignatureLineHelper = R"PY(
def _doc_signature(doc, class_member):
    import re
    pattern = r'X\.\w+\(([^)]*)\)\s*(?:->\s*(\S+))?' if class_member else r'(?:X\.)?\w+\(([^)]*)\)\s*(?:->\s*(\S+))?'
    match = re.match(pattern, doc or '')
    if not match:
        return None
    return match.group(1), match.group(2)
)PY";

    // %CONDITION% must be a Python expression over name and obj, and %MAX% is an integer. Every
    // kept member counts toward total_members and the limit. Underscore-named members that are
    // neither classes nor functions are counted but land in no list.
    const char* const ModuleScript = R"PY(import unreal
import inspect
import json
result = {'module_name': 'unreal', 'classes': [], 'functions': [], 'constants': [], 'total_members': 0}
for name, obj in inspect.getmembers(unreal):
    if not (%CONDITION%):
        continue
    result['total_members'] += 1
    if inspect.isclass(obj):
        result['classes'].append(name)
    elif inspect.isfunction(obj) or inspect.isbuiltin(obj):
        result['functions'].append(name)
    elif not name.startswith('_'):
        result['constants'].append(name)
    if %MAX% > 0 and result['total_members'] >= %MAX%:
        break
print(json.dumps(result))
)PY";

    // %NAME% arrives as a quoted literal. When %INHERITED% is false, only names in the class's own
    // __dict__ are read, without double-underscore names. When inspect.signature fails, the
    // signature is rebuilt from the docstring's first line, or left as "(...)". A missing class
    // prints {'error': 'Class not found'}.
    const char* const ClassScript = R"PY(import unreal
import inspect
import json
%HELPER%
try:
    cls = getattr(unreal, %NAME%)
    if not inspect.isclass(cls):
        raise TypeError('Not a class')
    result = {'name': %NAME%, 'full_path': 'unreal.' + %NAME%, 'docstring': inspect.getdoc(cls) or '',
              'base_classes': [base.__name__ for base in inspect.getmro(cls)[1:]], 'methods': [], 'properties': [],
              'is_abstract': inspect.isabstract(cls)}
    if %INHERITED%:
        members = inspect.getmembers(cls)
    else:
        members = [(name, getattr(cls, name)) for name in cls.__dict__ if not name.startswith('__')]
    for name, member in members:
        if not %PRIVATE% and name.startswith('_'):
            continue
        if not (%FILTER%):
            continue
        if inspect.ismethod(member) or inspect.isfunction(member) or inspect.isbuiltin(member) or inspect.ismethoddescriptor(member):
            doc = inspect.getdoc(member) or ''
            try:
                signature = str(inspect.signature(member))
            except (TypeError, ValueError):
                signature = '(...)'
                parsed = _doc_signature(doc, True)
                if parsed:
                    signature = '(' + parsed[0] + ') -> ' + (parsed[1] or 'None')
            result['methods'].append({'name': name, 'signature': signature, 'docstring': doc})
            if %MAX% > 0 and len(result['methods']) >= %MAX%:
                break
        elif not callable(member):
            result['properties'].append(name)
    print(json.dumps(result))
except AttributeError:
    print(json.dumps({'error': 'Class not found'}))
except Exception as error:
    print(json.dumps({'error': str(error)}))
)PY";

    // An empty %CLASS% literal is falsy, so the name is looked up as a module function. When a
    // signature cannot be read, the docstring line is parsed instead. For example, "X.foo(a, b=1)
    // -> int" gives the signature "(a, b=1) -> int", parameters [a, b] with defaults cut at '=',
    // and return type int.
    const char* const FunctionScript = R"PY(import unreal
import inspect
import json
import re
%HELPER%
try:
    class_name = %CLASS%
    member_name = %MEMBER%
    if class_name:
        cls = getattr(unreal, class_name)
        if not inspect.isclass(cls):
            raise TypeError('Not a class')
        if not hasattr(cls, member_name):
            raise AttributeError('Method not found on class')
        func = getattr(cls, member_name)
        static = inspect.getattr_static(cls, member_name)
        result = {'name': class_name + '.' + member_name, 'is_method': True,
                  'is_static': isinstance(static, staticmethod), 'is_class_method': isinstance(static, classmethod)}
    else:
        if not hasattr(unreal, member_name):
            raise AttributeError('Function not found')
        func = getattr(unreal, member_name)
        if not (inspect.isfunction(func) or inspect.isbuiltin(func)):
            raise TypeError('Not a function')
        result = {'name': member_name, 'is_method': False, 'is_static': False, 'is_class_method': False}
    doc = inspect.getdoc(func) or ''
    result['docstring'] = doc
    try:
        signature = inspect.signature(func)
        result['signature'] = str(signature)
        result['parameters'] = list(signature.parameters)
        result['param_types'] = ['Any' if p.annotation is inspect.Parameter.empty else inspect.formatannotation(p.annotation)
                                 for p in signature.parameters.values()]
        result['return_type'] = 'Any' if signature.return_annotation is inspect.Signature.empty else inspect.formatannotation(signature.return_annotation)
    except (TypeError, ValueError):
        result['signature'] = '(...)'
        result['parameters'] = []
        result['param_types'] = []
        result['return_type'] = 'Any'
        parsed = _doc_signature(doc, bool(class_name))
        if parsed:
            result['signature'] = '(' + parsed[0] + ') -> ' + (parsed[1] or 'None')
            if parsed[0].strip():
                result['parameters'] = [piece.split('=')[0].strip() for piece in parsed[0].split(',')]
                result['return_type'] = parsed[1] or 'None'
    print(json.dumps(result))
except Exception as error:
    print(json.dumps({'error': str(error)}))
)PY";

    // Keeps classes whose names contain both "Subsystem" and "Editor", matched case-sensitively.
    const char* const SubsystemsScript = R"PY(import unreal
import inspect
import json
print(json.dumps({'subsystems': [name for name, obj in inspect.getmembers(unreal)
                                 if inspect.isclass(obj) and 'Subsystem' in name and 'Editor' in name]}))
)PY";

    // Markers are replaced in list order, each at every occurrence and case-sensitively. Text
    // inserted for one marker is therefore still scanned for the markers after it.
    FString Fill(FString Script, FMarkers Markers)
    {
        for (const auto& [Marker, Value] : Markers)
        {
            Script = Str::Replace(Script, Marker, Value, ESearchCase::CaseSensitive);
        }
        return Script;
    }

    // Caller text enters a script only as a single-quoted literal without backslashes and quotes, so it
    // can end neither the literal nor the line's meaning.
    FString PyLiteral(const FString& Text)
    {
        FString Clean;
        // Backslashes and single quotes are removed rather than escaped, so "it's" becomes 'its'.
        std::copy_if(Text.begin(), Text.end(), std::back_inserter(Clean), [](char C) { return C != '\\' && C != '\''; });
        return "'" + Clean + "'";
    }

    // Spelled as Python's own constants, so the value can be dropped straight into an if or not
    // expression.
    FString PyBool(bool bValue) { return bValue ? "True" : "False"; }

    FString StripUnrealPrefix(const FString& Name)
    {
        // Seven is the length of "unreal.", so "unreal.Actor" becomes "Actor". A name without the
        // prefix comes back unchanged.
        return Str::StartsWith(Name, "unreal.") ? Name.substr(7) : Name;
    }

    // Commas and pipes both separate pieces, so "get, Set|" yields ['get', 'set'] and the
    // condition any(p in name.lower() for p in ['get', 'set']).
    FString MethodFilterCondition(const FString& MethodFilter)
    {
        TArray<FString> Quoted;
        for (const FString& Piece : Str::ParseIntoArray(Str::Replace(MethodFilter, ",", "|"), "|"))
        {
            const FString Literal = PyLiteral(Str::TrimStartAndEnd(Piece));
            // A size of 2 is just the two quotes, so empty or whitespace-only pieces are dropped.
            // When none is left, the filter becomes True.
            if (Literal.size() > 2)
            {
                Quoted.push_back(Str::ToLower(Literal));
            }
        }
        return Quoted.empty() ? FString("True") : "any(p in name.lower() for p in [" + Str::Join(Quoted, ", ") + "])";
    }

    // For example, filter "Actor", case-insensitive, classes only, gives "'Actor'.lower() in
    // name.lower() and inspect.isclass(obj)". With both kinds requested, no type clause is added.
    FString ModuleCondition(const FString& NameFilter, bool bIncludeClasses, bool bIncludeFunctions, bool bCaseSensitive)
    {
        FString Condition = NameFilter.empty()   ? FString("True")
                            : bCaseSensitive     ? PyLiteral(NameFilter) + " in name"
                                                 : PyLiteral(NameFilter) + ".lower() in name.lower()";
        if (bIncludeClasses && !bIncludeFunctions)
        {
            Condition += " and inspect.isclass(obj)";
        }
        else if (bIncludeFunctions && !bIncludeClasses)
        {
            Condition += " and (inspect.isfunction(obj) or inspect.isbuiltin(obj))";
        }
        return Condition;
    }

    TArray<FString> ReadStrings(const TSharedPtr<FJsonObject>& Object, const char* Key)
    {
        // A missing key, or an item that is not a string, is skipped, so the result may be shorter
        // than the JSON array. Object must be non-null, and the callers only pass objects that
        // ParseDocument returned.
        TArray<FString> Out;
        const FJsonArray* Values = nullptr;
        if (Object->TryGetArrayField(Key, Values))
        {
            for (const TSharedPtr<FJsonValue>& Value : *Values)
            {
                FString Text;
                if (Value && Value->TryGetString(Text))
                {
                    Out.push_back(Text);
                }
            }
        }
        return Out;
    }

    // The document as an object, refused when it reports an error.
    TSharedPtr<FJsonObject> ParseDocument(const FString& Json, bool bRefuseError)
    {
        // Only the class and function scripts report failures as an {'error': ...} object, so only
        // their parsers pass true here.
        TSharedPtr<FJsonObject> Object = Json::ParseObject(Json);
        return Object && !(bRefuseError && Object->HasField("error")) ? Object : nullptr;
    }

    bool ContainsForbiddenPathPart(const FString& Path)
    {
        // Refuses any "..", any "~", and any absolute path, so a name such as "a..b" is refused as
        // well.
        return Str::Contains(Path, "..") || Str::Contains(Path, "~") || !FPaths::IsRelative(Path);
    }

    FString RelativeToRoot(const FString& Root, const FString& Path)
    {
        const FString Prefix = Root + "/";
        // The prefix test is case-sensitive and includes the slash. A path outside Root is
        // returned whole.
        return Str::StartsWith(Path, Prefix, ESearchCase::CaseSensitive) ? Path.substr(Prefix.size()) : Path;
    }

    FString ReadField(const TSharedPtr<FJsonObject>& Object, const char* Key)
    {
        FString Text;
        // A missing or non-string field gives an empty string.
        Object->TryGetStringField(Key, Text);
        return Text;
    }
}

namespace KIV
{
    bool ParseModuleInfo(const FString& Json, FPythonModuleInfo& Out)
    {
        // Fails only when the output is not a JSON object. Any field that is absent leaves
        // whatever Out already held.
        const TSharedPtr<FJsonObject> Object = ParseDocument(Json, false);
        if (!Object)
        {
            return false;
        }
        Object->TryGetStringField("module_name", Out.ModuleName);
        Object->TryGetNumberField("total_members", Out.TotalMembers);
        Out.Classes = ReadStrings(Object, "classes");
        Out.Functions = ReadStrings(Object, "functions");
        Out.Constants = ReadStrings(Object, "constants");
        return true;
    }

    bool ParseClassInfo(const FString& Json, FPythonClassInfo& Out)
    {
        // A script error object makes this return false, and the caller reports that as a missing
        // class. Methods are appended to Out.Methods, so Out should start empty.
        const TSharedPtr<FJsonObject> Object = ParseDocument(Json, true);
        if (!Object)
        {
            return false;
        }
        Object->TryGetStringField("name", Out.Name);
        Object->TryGetStringField("full_path", Out.FullPath);
        Object->TryGetStringField("docstring", Out.Docstring);
        Object->TryGetBoolField("is_abstract", Out.bIsAbstract);
        Out.BaseClasses = ReadStrings(Object, "base_classes");
        Out.Properties = ReadStrings(Object, "properties");
        const FJsonArray* Methods = nullptr;
        if (Object->TryGetArrayField("methods", Methods))
        {
            for (const TSharedPtr<FJsonValue>& Value : *Methods)
            {
                const TSharedPtr<FJsonObject>* Entry = nullptr;
                if (!Value || !Value->TryGetObject(Entry))
                {
                    continue;
                }
                FPythonFunctionInfo Method;
                Method.Name = ReadField(*Entry, "name");
                Method.Signature = ReadField(*Entry, "signature");
                Method.Docstring = ReadField(*Entry, "docstring");
                Method.bIsMethod = true;
                Out.Methods.push_back(std::move(Method));
            }
        }
        return true;
    }

    bool ParseFunctionInfo(const FString& Json, FPythonFunctionInfo& Out)
    {
        // ParamTypes lines up with Parameters by index only when the script filled both from the
        // same signature. In the docstring fallback, param_types stays empty.
        const TSharedPtr<FJsonObject> Object = ParseDocument(Json, true);
        if (!Object)
        {
            return false;
        }
        Object->TryGetStringField("name", Out.Name);
        Object->TryGetStringField("signature", Out.Signature);
        Object->TryGetStringField("docstring", Out.Docstring);
        Object->TryGetStringField("return_type", Out.ReturnType);
        Object->TryGetBoolField("is_method", Out.bIsMethod);
        Object->TryGetBoolField("is_static", Out.bIsStatic);
        Object->TryGetBoolField("is_class_method", Out.bIsClassMethod);
        Out.Parameters = ReadStrings(Object, "parameters");
        Out.ParamTypes = ReadStrings(Object, "param_types");
        return true;
    }

    // ExecutionService may be null. Every script query then fails with PYTHON_NOT_AVAILABLE
    // instead of running.
    FPythonDiscoveryService::FPythonDiscoveryService(TSharedPtr<FServiceContext> InContext,
                                                     TSharedPtr<FPythonExecutionService> InExecutionService)
        : FServiceBase(std::move(InContext)), ExecutionService(std::move(InExecutionService))
    {
    }

    TResult<FString> FPythonDiscoveryService::ExecuteIntrospectionScript(const FString& Script, const FString& Caller)
    {
        if (!ExecutionService)
        {
            return TResult<FString>::Error("PYTHON_NOT_AVAILABLE", "PythonExecutionService not initialized");
        }
        // Runs in the private scope with the service's default timeout. Caller is passed through
        // with the code.
        const TResult<FPythonExecutionResult> Run = ExecutionService->ExecuteCode(
            Script, EPythonFileExecutionScope::Private, FPythonExecutionService::DefaultTimeoutMs, Caller);
        if (Run.IsError())
        {
            return TResult<FString>::Error(Run.GetErrorCode(), Run.GetErrorMessage());
        }
        // Only surrounding whitespace is trimmed. The parsers need the printed output to be a
        // single JSON object.
        return TResult<FString>::Success(Str::TrimStartAndEnd(Run.GetValue().Output));
    }

    TResult<FPythonModuleInfo> FPythonDiscoveryService::DiscoverUnrealModule(int32 Version, const FString& NameFilter,
                                                                             int32 MaxItems, bool bIncludeClasses,
                                                                             bool bIncludeFunctions, bool bCaseSensitive)
    {
        using FModuleResult = TResult<FPythonModuleInfo>;
        // Bools format as 0 or 1. For example, Version 1, "Actor", 100, classes, functions,
        // case-insensitive gives the key "unreal_1_Actor_100_1_1_0", so a change in any argument
        // is a separate cache entry.
        const FString Key = Str::Printf("unreal_%d_%s_%d_%d_%d_%d", Version, NameFilter.c_str(), MaxItems, bIncludeClasses,
                                        bIncludeFunctions, bCaseSensitive);
        if (const auto Cached = ModuleCache.find(Key); Cached != ModuleCache.end())
        {
            // A hit returns a copy of the stored info without running any Python.
            return FModuleResult::Success(Cached->second);
        }
        // With neither kind requested, no script runs and nothing is cached. The result is an
        // empty info named "unreal".
        if (!bIncludeClasses && !bIncludeFunctions)
        {
            FPythonModuleInfo Empty;
            Empty.ModuleName = "unreal";
            return FModuleResult::Success(std::move(Empty));
        }
        const FString Script =
            Fill(ModuleScript, {{"%CONDITION%", ModuleCondition(NameFilter, bIncludeClasses, bIncludeFunctions, bCaseSensitive)},
                                {"%MAX%", Str::Printf("%d", MaxItems)}});
        const TResult<FString> Run = ExecuteIntrospectionScript(Script, "discover_python_module");
        if (Run.IsError())
        {
            return FModuleResult::Error(Run.GetErrorCode(), Run.GetErrorMessage());
        }
        FPythonModuleInfo Info;
        if (!ParseModuleInfo(Run.GetValue(), Info))
        {
            return FModuleResult::Error("PYTHON_INTROSPECTION_FAILED", "Failed to parse module introspection results");
        }
        // Only successfully parsed results are stored, so a failed query runs Python again on the
        // next call.
        ModuleCache[Key] = Info;
        return FModuleResult::Success(std::move(Info));
    }

    TResult<FPythonClassInfo> FPythonDiscoveryService::DiscoverClass(const FString& ClassName, const FString& MethodFilter,
                                                                     int32 MaxMethods, bool bIncludeInherited,
                                                                     bool bIncludePrivate)
    {
        using FClassResult = TResult<FPythonClassInfo>;
        // ClassName goes into the key before "unreal." is stripped, so "unreal.Actor" and "Actor"
        // are cached as separate entries.
        const FString Key = Str::Printf("%s_%s_%d_%d_%d", ClassName.c_str(), MethodFilter.c_str(), MaxMethods,
                                        bIncludeInherited, bIncludePrivate);
        if (const auto Cached = ClassCache.find(Key); Cached != ClassCache.end())
        {
            return FClassResult::Success(Cached->second);
        }
        const FString Script = Fill(ClassScript, {{"%HELPER%", SignatureLineHelper},
                                                  {"%NAME%", PyLiteral(StripUnrealPrefix(ClassName))},
                                                  {"%INHERITED%", PyBool(bIncludeInherited)},
                                                  {"%PRIVATE%", PyBool(bIncludePrivate)},
                                                  {"%FILTER%", MethodFilterCondition(MethodFilter)},
                                                  {"%MAX%", Str::Printf("%d", MaxMethods)}});
        const TResult<FString> Run = ExecuteIntrospectionScript(Script, "discover_python_class");
        if (Run.IsError())
        {
            return FClassResult::Error(Run.GetErrorCode(), Run.GetErrorMessage());
        }
        FPythonClassInfo Info;
        if (!ParseClassInfo(Run.GetValue(), Info))
        {
            // Any parse failure is reported under this code, including a script error such as the
            // name not being a class.
            return FClassResult::Error("PYTHON_CLASS_NOT_FOUND",
                                       Str::Printf("Class '%s' not found in unreal module", ClassName.c_str()));
        }
        ClassCache[Key] = Info;
        return FClassResult::Success(std::move(Info));
    }

    TResult<FPythonFunctionInfo> FPythonDiscoveryService::DiscoverFunction(const FString& FunctionName)
    {
        const FString Name = StripUnrealPrefix(FunctionName);
        FString ClassName;
        FString MemberName = Name;
        // Splits at the first dot after the prefix is stripped. "unreal.Actor.get_name" gives
        // class Actor and member get_name. With no dot, the class literal is '', so the script
        // looks up a module function.
        if (const size_t Dot = Name.find('.'); Dot != FString::npos)
        {
            ClassName = Name.substr(0, Dot);
            MemberName = Name.substr(Dot + 1);
        }
        const FString Script = Fill(FunctionScript, {{"%HELPER%", SignatureLineHelper},
                                                     {"%CLASS%", PyLiteral(ClassName)},
                                                     {"%MEMBER%", PyLiteral(MemberName)}});
        const TResult<FString> Run = ExecuteIntrospectionScript(Script, "discover_python_function");
        if (Run.IsError())
        {
            return TResult<FPythonFunctionInfo>::Error(Run.GetErrorCode(), Run.GetErrorMessage());
        }
        FPythonFunctionInfo Info;
        if (!ParseFunctionInfo(Run.GetValue(), Info))
        {
            return TResult<FPythonFunctionInfo>::Error(
                "PYTHON_FUNCTION_NOT_FOUND", Str::Printf("Function '%s' not found in unreal module", FunctionName.c_str()));
        }
        return TResult<FPythonFunctionInfo>::Success(std::move(Info));
    }

    TResult<TArray<FString>> FPythonDiscoveryService::ListEditorSubsystems()
    {
        // Never cached, so each call runs the subsystem script.
        const TResult<FString> Run = ExecuteIntrospectionScript(SubsystemsScript, "list_python_subsystems");
        if (Run.IsError())
        {
            return TResult<TArray<FString>>::Error(Run.GetErrorCode(), Run.GetErrorMessage());
        }
        const TSharedPtr<FJsonObject> Object = ParseDocument(Run.GetValue(), false);
        if (!Object)
        {
            return TResult<TArray<FString>>::Error("PYTHON_INTROSPECTION_FAILED", "Failed to parse subsystem list");
        }
        return TResult<TArray<FString>>::Success(ReadStrings(Object, "subsystems"));
    }

    TResult<TArray<FString>> FPythonDiscoveryService::SearchAPI(const FString& Query, const FString& Type)
    {
        // Fixed settings: version 1, up to 100 members, classes and functions, case-insensitive. A
        // call with the same query therefore shares a cache entry with the matching
        // DiscoverUnrealModule call. The 100 counts every kept member, so fewer lines can come
        // back.
        const TResult<FPythonModuleInfo> Module = DiscoverUnrealModule(1, Query, 100, true, true, false);
        if (Module.IsError())
        {
            return TResult<TArray<FString>>::Error(Module.GetErrorCode(), Module.GetErrorMessage());
        }
        // Type is compared ignoring case. Any value other than all, class or function yields an
        // empty list.
        const bool bAll = Str::EqualsIgnoreCase(Type, "all");
        TArray<FString> Lines;
        if (bAll || Str::EqualsIgnoreCase(Type, "class"))
        {
            for (const FString& Name : Module.GetValue().Classes)
            {
                Lines.push_back("class: " + Name);
            }
        }
        if (bAll || Str::EqualsIgnoreCase(Type, "function"))
        {
            for (const FString& Name : Module.GetValue().Functions)
            {
                Lines.push_back("function: " + Name);
            }
        }
        return TResult<TArray<FString>>::Success(std::move(Lines));
    }

    FString FPythonDiscoveryService::GetPluginSourceRoot()
    {
        return FPaths::Combine(FPaths::EngineDir(), "Plugins/Experimental/PythonScriptPlugin");
    }

    bool FPythonDiscoveryService::IsValidSourcePath(const FString& Path) { return !ContainsForbiddenPathPart(Path); }

    bool FPythonDiscoveryService::IsValidFilePattern(const FString& Pattern)
    {
        return IsValidSourcePath(Pattern) && !Str::Contains(Pattern, "/") && !Str::Contains(Pattern, "\\");
    }

    FString FPythonDiscoveryService::GetFullSourcePath(const FString& RelativePath)
    {
        const FString Root = GetPluginSourceRoot();
        // "Private/Foo.cpp" maps under Source/PythonScriptPlugin, and "Content/Python/x.py" maps
        // directly under the root. A bare "Foo.h" also lands under Source/PythonScriptPlugin.
        if (Str::StartsWith(RelativePath, "Public/") || Str::StartsWith(RelativePath, "Private/"))
        {
            return FPaths::Combine(Root, "Source/PythonScriptPlugin", RelativePath);
        }
        if (Str::StartsWith(RelativePath, "Content/") || Str::StartsWith(RelativePath, "Source/"))
        {
            return FPaths::Combine(Root, RelativePath);
        }
        return FPaths::Combine(Root, "Source/PythonScriptPlugin", RelativePath);
    }

    TResult<FString> FPythonDiscoveryService::ReadSourceFile(const FString& RelativePath, int32 StartLine, int32 LineCount)
    {
        // The path is checked before it is joined to the root, so a refused path never reaches the
        // file manager.
        if (!IsValidSourcePath(RelativePath))
        {
            return TResult<FString>::Error("PARAM_INVALID", Str::Printf("Invalid source path: %s", RelativePath.c_str()));
        }
        const FString FullPath = GetFullSourcePath(RelativePath);
        if (!IFileManager::Get().FileExists(FullPath))
        {
            return TResult<FString>::Error("PYTHON_MODULE_NOT_FOUND",
                                           Str::Printf("Source file not found: %s", RelativePath.c_str()));
        }
        TArray<FString> Lines;
        if (!FFileHelper::LoadFileToStringArray(Lines, FullPath))
        {
            return TResult<FString>::Error("OPERATION_FAILED", Str::Printf("Failed to read source file: %s", RelativePath.c_str()));
        }
        // A negative start reads from the first line: the range never leaves the file.
        const int64 Count = static_cast<int64>(Lines.size());
        // StartLine is a zero-based index into the file.
        const int64 First = std::clamp<int64>(StartLine, 0, Count);
        const int64 End = std::clamp<int64>(First + std::max(LineCount, 0), First, Count);
        TArray<FString> Numbered;
        for (int64 I = First; I < End; ++I)
        {
            // Shows one-based numbers right-aligned in five columns, so index 8 prints as "    9:
            // ".
            Numbered.push_back(Str::Printf("%5lld: %s", static_cast<long long>(I + 1), Lines[I].c_str()));
        }
        return TResult<FString>::Success(Str::Join(Numbered, "\n"));
    }

    TResult<TArray<FString>> FPythonDiscoveryService::ListSourceFiles(const FString& Directory, const FString& Pattern)
    {
        // An empty directory means the whole plugin root.
        if (!Directory.empty() && !IsValidSourcePath(Directory))
        {
            return TResult<TArray<FString>>::Error("PARAM_INVALID", Str::Printf("Invalid source path: %s", Directory.c_str()));
        }
        if (!IsValidFilePattern(Pattern))
        {
            return TResult<TArray<FString>>::Error("PARAM_INVALID", Str::Printf("Invalid file pattern: %s", Pattern.c_str()));
        }
        const FString Root = GetPluginSourceRoot();
        TArray<FString> Found;
        IFileManager::Get().FindFilesRecursive(Found, Directory.empty() ? Root : FPaths::Combine(Root, Directory), Pattern,
                                               true, false);
        for (FString& Path : Found)
        {
            // Each path is reported relative to the root, the same form ReadSourceFile accepts
            // when it begins with Source/ or Content/.
            Path = RelativeToRoot(Root, Path);
        }
        return TResult<TArray<FString>>::Success(std::move(Found));
    }

    TResult<TArray<FSourceSearchResult>> FPythonDiscoveryService::SearchSourceFiles(const FString& SearchText,
                                                                                    const FString& FilePatterns,
                                                                                    int32 ContextLines)
    {
        const FString Root = GetPluginSourceRoot();
        TArray<FString> Patterns;
        // FilePatterns is a comma list. Blank pieces are skipped, and one invalid mask refuses the
        // whole search before any file is read. An empty list yields no hits.
        for (const FString& Piece : Str::ParseIntoArray(FilePatterns, ","))
        {
            const FString Pattern = Str::TrimStartAndEnd(Piece);
            if (Pattern.empty())
            {
                continue;
            }
            if (!IsValidFilePattern(Pattern))
            {
                return TResult<TArray<FSourceSearchResult>>::Error(
                    "PARAM_INVALID", Str::Printf("Invalid file pattern: %s", Pattern.c_str()));
            }
            Patterns.push_back(Pattern);
        }
        // A negative context is treated as zero, so each hit carries only its own line.
        const int64 Context = std::max(ContextLines, 0);
        TArray<FSourceSearchResult> Hits;
        for (const FString& Pattern : Patterns)
        {
            TArray<FString> Files;
            // Every mask searches the whole root, and each mask's file list is scanned separately.
            IFileManager::Get().FindFilesRecursive(Files, Root, Pattern, true, false);
            for (const FString& File : Files)
            {
                TArray<FString> Lines;
                if (!FFileHelper::LoadFileToStringArray(Lines, File))
                {
                    // A file that cannot be loaded is skipped without failing the search.
                    continue;
                }
                const int64 Count = static_cast<int64>(Lines.size());
                for (int64 I = 0; I < Count; ++I)
                {
                    // Every matching line becomes its own hit, so one file can yield several hits.
                    if (!Str::Contains(Lines[I], SearchText))
                    {
                        continue;
                    }
                    FSourceSearchResult Hit;
                    Hit.FilePath = RelativeToRoot(Root, File);
                    Hit.LineNumber = static_cast<int32>(I + 1);
                    Hit.LineContent = Lines[I];
                    // With Context 2 and a match at index 1, ContextBefore holds only line index
                    // 0. ContextAfter holds indices 2 and 3, or fewer near the end of the file.
                    Hit.ContextBefore.assign(Lines.begin() + std::max<int64>(0, I - Context), Lines.begin() + I);
                    Hit.ContextAfter.assign(Lines.begin() + I + 1, Lines.begin() + std::min(Count, I + Context + 1));
                    Hits.push_back(std::move(Hit));
                }
            }
        }
        return TResult<TArray<FSourceSearchResult>>::Success(std::move(Hits));
    }
}
