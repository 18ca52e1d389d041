#include "Core/Files/Paths.h"

#include "Core/Files/FileManager.h"
#include "Core/Platform/PlatformMisc.h"

#include <filesystem>
#include <mutex>
#include <optional>

namespace
{
    constexpr std::string_view Separators = "/\\";
    // Characters Windows refuses in a file name; control characters are refused too.
    constexpr std::string_view InvalidFileNameChars = "\\/:*?\"<>|";

    struct FRoots
    {
        std::mutex Mutex;
        FString ProjectFilePath;
        FString ProjectDir;
        FString EngineDir;
        FString EnginePluginsDir;
        FString UserDir;
    };

    FRoots& Roots()
    {
        static FRoots Instance;
        return Instance;
    }

    FString ReadRoot(const FString FRoots::*Member)
    {
        std::lock_guard<std::mutex> Lock(Roots().Mutex);
        return Roots().*Member;
    }

    // Full, normalised folder path with one trailing '/'; empty stays empty.
    FString AsDirectory(const FString& Dir)
    {
        if (Dir.empty())
        {
            return FString();
        }
        FString Full = FPaths::ConvertRelativePathToFull(Dir);
        if (Full.back() != '/')
        {
            Full += '/';
        }
        return Full;
    }

    FString Below(const FString& Root, const char* Sub)
    {
        return Root.empty() ? FString() : Root + Sub;
    }

    bool IsDriveLetterAt(std::string_view Path)
    {
        return Path.size() >= 2 && Path[1] == ':' &&
               ((Path[0] >= 'A' && Path[0] <= 'Z') || (Path[0] >= 'a' && Path[0] <= 'z'));
    }

    // Bytes of the root part: "/" -> 1, "C:/" -> 3, "C:" -> 2, relative -> 0. Expects '/' separators.
    size_t RootLength(std::string_view Path)
    {
        if (!Path.empty() && Path[0] == '/')
        {
            return 1;
        }
        if (IsDriveLetterAt(Path))
        {
            return Path.size() >= 3 && Path[2] == '/' ? 3 : 2;
        }
        return 0;
    }

    TArray<FString> SplitSegments(std::string_view Text)
    {
        TArray<FString> Segments;
        size_t Start = 0;
        while (Start <= Text.size())
        {
            const size_t End = std::min(Text.find('/', Start), Text.size());
            Segments.emplace_back(Text.substr(Start, End - Start));
            Start = End + 1;
        }
        return Segments;
    }

    // A "." or ".." segment anywhere: only then has a path anything to collapse.
    bool HasDotSegment(std::string_view Text)
    {
        for (size_t Start = 0; Start <= Text.size();)
        {
            const size_t End = std::min(Text.find('/', Start), Text.size());
            const std::string_view Segment = Text.substr(Start, End - Start);
            if (Segment == "." || Segment == "..")
            {
                return true;
            }
            Start = End + 1;
        }
        return false;
    }

    FString JoinSegments(const TArray<FString>& Segments)
    {
        FString Out;
        for (size_t Index = 0; Index < Segments.size(); ++Index)
        {
            if (Index > 0)
            {
                Out += '/';
            }
            Out += Segments[Index];
        }
        return Out;
    }

    FString CurrentDirectory()
    {
        std::error_code Error;
        const std::filesystem::path Current = std::filesystem::current_path(Error);
        return Error ? FString("/") : Current.generic_string();
    }

    // Path joined to the base folder (the current folder when empty) when relative, with '/'
    // separators and no duplicate slashes; not collapsed.
    FString JoinToBase(std::string_view Base, std::string_view Path)
    {
        FString Result(Path);
        FPaths::NormalizeFilename(Result);
        if (FPaths::IsRelative(Result))
        {
            FString BaseDir = Base.empty() ? CurrentDirectory() : FString(Base);
            FPaths::NormalizeFilename(BaseDir);
            Result = FPaths::Combine(BaseDir, Result);
        }
        FPaths::RemoveDuplicateSlashes(Result);
        return Result;
    }

    // The full form, or nothing when ".." climbs above the root (such a path names no place at all).
    std::optional<FString> TryFull(std::string_view Base, std::string_view Path)
    {
        FString Result = JoinToBase(Base, Path);
        if (!FPaths::CollapseRelativeDirectories(Result))
        {
            return std::nullopt;
        }
        return Result;
    }

    // Position of the extension's '.' in Path, or npos when the file name has none.
    size_t ExtensionDot(std::string_view Path)
    {
        const size_t Slash = Path.find_last_of(Separators);
        const size_t Dot = Path.rfind('.');
        if (Dot == std::string_view::npos || (Slash != std::string_view::npos && Dot < Slash))
        {
            return std::string_view::npos;
        }
        return Dot;
    }

    FString WithDot(std::string_view Extension)
    {
        if (Extension.empty() || Extension[0] == '.')
        {
            return FString(Extension);
        }
        return "." + FString(Extension);
    }
}

// ---- Roots ----

void FPaths::SetProjectFilePath(const FString& UProjectPath)
{
    const FString Full = UProjectPath.empty() ? FString() : ConvertRelativePathToFull(UProjectPath);
    const FString Dir = Full.empty() ? FString() : AsDirectory(GetPath(Full));
    std::lock_guard<std::mutex> Lock(Roots().Mutex);
    Roots().ProjectFilePath = Full;
    Roots().ProjectDir = Dir;
}

FString FPaths::GetProjectFilePath()
{
    return ReadRoot(&FRoots::ProjectFilePath);
}

void FPaths::SetEngineDir(const FString& Dir)
{
    const FString Full = AsDirectory(Dir);
    std::lock_guard<std::mutex> Lock(Roots().Mutex);
    Roots().EngineDir = Full;
}

void FPaths::SetEnginePluginsDir(const FString& Dir)
{
    const FString Full = AsDirectory(Dir);
    std::lock_guard<std::mutex> Lock(Roots().Mutex);
    Roots().EnginePluginsDir = Full;
}

void FPaths::SetUserDir(const FString& Dir)
{
    const FString Full = AsDirectory(Dir);
    std::lock_guard<std::mutex> Lock(Roots().Mutex);
    Roots().UserDir = Full;
}

FString FPaths::ProjectDir() { return ReadRoot(&FRoots::ProjectDir); }
FString FPaths::ProjectSavedDir() { return Below(ProjectDir(), "Saved/"); }
FString FPaths::ProjectContentDir() { return Below(ProjectDir(), "Content/"); }
FString FPaths::ProjectConfigDir() { return Below(ProjectDir(), "Config/"); }
FString FPaths::ProjectIntermediateDir() { return Below(ProjectDir(), "Intermediate/"); }
FString FPaths::ProjectPluginsDir() { return Below(ProjectDir(), "Plugins/"); }
FString FPaths::ProjectLogDir() { return Below(ProjectSavedDir(), "Logs/"); }
FString FPaths::ProfilingDir() { return Below(ProjectSavedDir(), "Profiling/"); }
FString FPaths::DiffDir() { return Below(ProjectSavedDir(), "Diff/"); }
FString FPaths::EngineDir() { return ReadRoot(&FRoots::EngineDir); }
FString FPaths::EngineContentDir() { return Below(EngineDir(), "Content/"); }

FString FPaths::EnginePluginsDir()
{
    const FString Set = ReadRoot(&FRoots::EnginePluginsDir);
    return Set.empty() ? Below(EngineDir(), "Plugins/") : Set;
}

FString FPaths::RootDir()
{
    const FString Engine = EngineDir();
    if (Engine.empty())
    {
        return FString();
    }
    FString Parent = GetPath(Engine.substr(0, Engine.size() - 1));
    return Parent.empty() ? FString("/") : Parent + "/";
}

FString FPaths::UserDir()
{
    const FString Set = ReadRoot(&FRoots::UserDir);
    return Set.empty() ? AsDirectory(FPlatformMisc::GetLocalAppDataDir()) : Set;
}

// ---- Text operations ----

FString FPaths::CombineList(std::initializer_list<std::string_view> Parts)
{
    FString Out;
    for (std::string_view Part : Parts)
    {
        if (Part.empty())
        {
            continue;
        }
        if (!Out.empty())
        {
            const bool bOutEnds = Separators.find(Out.back()) != std::string_view::npos;
            const bool bPartStarts = Separators.find(Part.front()) != std::string_view::npos;
            if (bOutEnds && bPartStarts)
            {
                Part.remove_prefix(1);
            }
            else if (!bOutEnds && !bPartStarts)
            {
                Out += '/';
            }
        }
        Out += Part;
    }
    return Out;
}

FString FPaths::GetPath(std::string_view Path)
{
    const size_t Slash = Path.find_last_of(Separators);
    return Slash == std::string_view::npos ? FString() : FString(Path.substr(0, Slash));
}

FString FPaths::GetCleanFilename(std::string_view Path)
{
    const size_t Slash = Path.find_last_of(Separators);
    return FString(Slash == std::string_view::npos ? Path : Path.substr(Slash + 1));
}

FString FPaths::GetBaseFilename(std::string_view Path, bool bRemovePath)
{
    const size_t Dot = ExtensionDot(Path);
    const FString WithoutExtension(Dot == std::string_view::npos ? Path : Path.substr(0, Dot));
    return bRemovePath ? GetCleanFilename(WithoutExtension) : WithoutExtension;
}

FString FPaths::GetExtension(std::string_view Path, bool bIncludeDot)
{
    const size_t Dot = ExtensionDot(Path);
    if (Dot == std::string_view::npos)
    {
        return FString();
    }
    return FString(Path.substr(bIncludeDot ? Dot : Dot + 1));
}

FString FPaths::ChangeExtension(std::string_view Path, std::string_view NewExtension)
{
    const size_t Dot = ExtensionDot(Path);
    if (Dot == std::string_view::npos)
    {
        return FString(Path);
    }
    return FString(Path.substr(0, Dot)) + WithDot(NewExtension);
}

FString FPaths::SetExtension(std::string_view Path, std::string_view NewExtension)
{
    const size_t Dot = ExtensionDot(Path);
    return FString(Dot == std::string_view::npos ? Path : Path.substr(0, Dot)) + WithDot(NewExtension);
}

bool FPaths::IsRelative(std::string_view Path)
{
    if (!Path.empty() && (Path[0] == '/' || Path[0] == '\\'))
    {
        return false;
    }
    return !IsDriveLetterAt(Path);
}

void FPaths::NormalizeFilename(FString& InOutPath)
{
    for (char& C : InOutPath)
    {
        if (C == '\\')
        {
            C = '/';
        }
    }
}

void FPaths::NormalizeDirectoryName(FString& InOutPath)
{
    NormalizeFilename(InOutPath);
    while (InOutPath.size() > RootLength(InOutPath) && InOutPath.back() == '/')
    {
        InOutPath.pop_back();
    }
}

void FPaths::RemoveDuplicateSlashes(FString& InOutPath)
{
    FString Out;
    Out.reserve(InOutPath.size());
    for (char C : InOutPath)
    {
        if (C == '/' && !Out.empty() && Out.back() == '/')
        {
            continue;
        }
        Out += C;
    }
    InOutPath = std::move(Out);
}

bool FPaths::CollapseRelativeDirectories(FString& InOutPath)
{
    FString Work = InOutPath;
    NormalizeFilename(Work);
    const size_t Root = RootLength(Work);
    const std::string_view Rest = std::string_view(Work).substr(Root);
    if (Rest.empty())
    {
        return true;
    }
    // Most paths (every full path the editor builds) have nothing to collapse: no split and join.
    if (!HasDotSegment(Rest))
    {
        InOutPath = std::move(Work);
        return true;
    }
    const bool bTrailingSlash = Rest.back() == '/';
    TArray<FString> Kept;
    for (FString& Segment : SplitSegments(bTrailingSlash ? Rest.substr(0, Rest.size() - 1) : Rest))
    {
        if (Segment == ".")
        {
            continue;
        }
        if (Segment == "..")
        {
            if (Kept.empty())
            {
                return false;
            }
            Kept.pop_back();
            continue;
        }
        Kept.push_back(std::move(Segment));
    }
    FString Out = Work.substr(0, Root) + JoinSegments(Kept);
    if (bTrailingSlash && !Kept.empty())
    {
        Out += '/';
    }
    InOutPath = std::move(Out);
    return true;
}

FString FPaths::ConvertRelativePathToFull(std::string_view Path)
{
    return ConvertRelativePathToFull(std::string_view(), Path);
}

FString FPaths::ConvertRelativePathToFull(std::string_view BasePath, std::string_view Path)
{
    // With too many ".." to collapse, the joined text is the best answer there is.
    FString Result = JoinToBase(BasePath, Path);
    CollapseRelativeDirectories(Result);
    return Result;
}

bool FPaths::IsUnderDirectory(std::string_view Path, std::string_view Directory)
{
    const std::optional<FString> FullPath = TryFull({}, Path);
    std::optional<FString> FullDir = TryFull({}, Directory);
    if (!FullPath || !FullDir)
    {
        return false;
    }
    NormalizeDirectoryName(*FullDir);
    if (*FullPath == *FullDir)
    {
        return true;
    }
    const FString Prefix = FullDir->back() == '/' ? *FullDir : *FullDir + "/";
    return FullPath->compare(0, Prefix.size(), Prefix) == 0;
}

bool FPaths::MakePathRelativeTo(FString& InOutPath, std::string_view RelativeTo)
{
    const std::optional<FString> Target = TryFull({}, InOutPath);
    std::optional<FString> From = TryFull({}, RelativeTo);
    if (!Target || !From)
    {
        return false;
    }
    if (From->back() != '/')
    {
        *From = GetPath(*From) + "/";
    }
    const size_t TargetRoot = RootLength(*Target);
    const size_t FromRoot = RootLength(*From);
    if (Target->substr(0, TargetRoot) != From->substr(0, FromRoot))
    {
        return false;
    }
    const bool bTrailingSlash = Target->size() > TargetRoot && Target->back() == '/';
    std::string_view TargetRest = std::string_view(*Target).substr(TargetRoot);
    std::string_view FromRest = std::string_view(*From).substr(FromRoot);
    FromRest.remove_suffix(1);
    if (bTrailingSlash)
    {
        TargetRest.remove_suffix(1);
    }
    const TArray<FString> TargetSegments = TargetRest.empty() ? TArray<FString>() : SplitSegments(TargetRest);
    const TArray<FString> FromSegments = FromRest.empty() ? TArray<FString>() : SplitSegments(FromRest);
    size_t Common = 0;
    while (Common < TargetSegments.size() && Common < FromSegments.size() &&
           TargetSegments[Common] == FromSegments[Common])
    {
        ++Common;
    }
    TArray<FString> Relative(FromSegments.size() - Common, "..");
    Relative.insert(Relative.end(), TargetSegments.begin() + static_cast<std::ptrdiff_t>(Common), TargetSegments.end());
    InOutPath = JoinSegments(Relative);
    if (bTrailingSlash && !InOutPath.empty())
    {
        InOutPath += '/';
    }
    return true;
}

FString FPaths::MakeValidFileName(std::string_view Name, char Replacement)
{
    FString Out;
    Out.reserve(Name.size());
    for (char C : Name)
    {
        const bool bInvalid = static_cast<unsigned char>(C) < 0x20 || InvalidFileNameChars.find(C) != std::string_view::npos;
        if (!bInvalid)
        {
            Out += C;
        }
        else if (Replacement != '\0')
        {
            Out += Replacement;
        }
    }
    return Out;
}

bool FPaths::FileExists(const FString& Path)
{
    return IFileManager::Get().FileExists(Path);
}

bool FPaths::DirectoryExists(const FString& Path)
{
    return IFileManager::Get().DirectoryExists(Path);
}
