#include "Core/Files/FileHelper.h"

#include "Core/Files/FileManager.h"
#include "Core/Files/Paths.h"
#include "Core/Files/TempFiles.h"
#include "Core/Text/Str.h"
#include "Core/Text/Utf8.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <iterator>

namespace
{
    constexpr uint8 Utf8Bom[] = {0xEF, 0xBB, 0xBF};
    constexpr uint8 Utf16LeBom[] = {0xFF, 0xFE};
    constexpr uint8 Utf16BeBom[] = {0xFE, 0xFF};

    // Reasons the atomic save gives.
    namespace AtomicError
    {
        constexpr const char* ReadOnly = "the file is read-only";
        constexpr const char* Create = "cannot create the temporary file";
        constexpr const char* Write = "cannot write the temporary file";
        constexpr const char* Flush = "cannot flush the temporary file to disk";
        constexpr const char* Move = "cannot move the temporary file over the file";
    }

    template <size_t N>
    bool StartsWithBytes(const uint8* Buffer, int64 Size, const uint8 (&Prefix)[N])
    {
        return Size >= static_cast<int64>(N) && std::equal(Prefix, Prefix + N, Buffer);
    }

    FString FromUtf16Bytes(const uint8* Bytes, int64 Size, bool bBigEndian)
    {
        std::u16string Units;
        Units.reserve(static_cast<size_t>(Size / 2));
        for (int64 Index = 0; Index + 1 < Size; Index += 2)
        {
            const uint8 Low = bBigEndian ? Bytes[Index + 1] : Bytes[Index];
            const uint8 High = bBigEndian ? Bytes[Index] : Bytes[Index + 1];
            Units.push_back(static_cast<char16_t>(Low | (High << 8)));
        }
        if (!Units.empty() && Units.back() == 0)
        {
            Units.pop_back();
        }
        return Utf8::FromUtf16(Units);
    }

    void AppendUtf16Le(TArray<uint8>& Out, std::string_view Text)
    {
        for (char16_t Unit : Utf8::ToUtf16(Text))
        {
            Out.push_back(static_cast<uint8>(Unit & 0xFF));
            Out.push_back(static_cast<uint8>(Unit >> 8));
        }
    }

    void AppendAnsi(TArray<uint8>& Out, std::string_view Text)
    {
        for (size_t Pos = 0; Pos < Text.size();)
        {
            const char32_t C = Utf8::Decode(Text, Pos);
            Out.push_back(C <= 0xFF ? static_cast<uint8>(C) : static_cast<uint8>('?'));
        }
    }

    bool IsAscii(std::string_view Text)
    {
        return std::all_of(Text.begin(), Text.end(), [](char C) { return static_cast<unsigned char>(C) < 0x80; });
    }

    IFileManager& Manager(IFileManager* FileManager)
    {
        return FileManager ? *FileManager : IFileManager::Get();
    }

    bool Fail(FString* OutError, const char* Reason)
    {
        if (OutError)
        {
            *OutError = Reason;
        }
        return false;
    }

    // Makes the rename itself durable; a folder that cannot be opened only loses that guarantee.
    void SyncDirectory(const FString& Directory)
    {
        const int Fd = ::open(Directory.empty() ? "." : Directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
        if (Fd >= 0)
        {
            ::fsync(Fd);
            ::close(Fd);
        }
    }
}

bool FFileHelper::LoadFileToArray(TArray<uint8>& Result, const FString& Filename, uint32 /*ReadFlags*/)
{
    TUniquePtr<FArchive> Reader = IFileManager::Get().CreateFileReader(Filename);
    if (!Reader)
    {
        return false;
    }
    const int64 Size = Reader->TotalSize();
    if (Size < 0)
    {
        return false;
    }
    TArray<uint8> Bytes(static_cast<size_t>(Size));
    Reader->Serialize(Bytes.data(), Size);
    if (!Reader->Close())
    {
        return false;
    }
    Result = std::move(Bytes);
    return true;
}

bool FFileHelper::LoadFileToString(FString& Result, const FString& Filename)
{
    TArray<uint8> Bytes;
    if (!LoadFileToArray(Bytes, Filename))
    {
        return false;
    }
    BufferToString(Result, Bytes.data(), static_cast<int64>(Bytes.size()));
    return true;
}

bool FFileHelper::LoadFileToStringArray(TArray<FString>& Result, const FString& Filename)
{
    FString Text;
    if (!LoadFileToString(Text, Filename))
    {
        return false;
    }
    TArray<FString> Lines = Str::ParseIntoArrayLines(Text, false);
    // A final line end closes the last line; it does not open an empty one.
    if (!Lines.empty() && Lines.back().empty() && !Text.empty() && (Text.back() == '\n' || Text.back() == '\r'))
    {
        Lines.pop_back();
    }
    Result = std::move(Lines);
    return true;
}

void FFileHelper::BufferToString(FString& Result, const uint8* Buffer, int64 Size)
{
    if (StartsWithBytes(Buffer, Size, Utf16LeBom) || StartsWithBytes(Buffer, Size, Utf16BeBom))
    {
        Result = FromUtf16Bytes(Buffer + 2, Size - 2, Buffer[0] == Utf16BeBom[0]);
        return;
    }
    if (StartsWithBytes(Buffer, Size, Utf8Bom))
    {
        Buffer += 3;
        Size -= 3;
    }
    if (Size > 0 && Buffer[Size - 1] == 0)
    {
        --Size;
    }
    Result = Utf8::Sanitize(std::string_view(reinterpret_cast<const char*>(Buffer), static_cast<size_t>(Size)));
}

TArray<uint8> FFileHelper::EncodeString(std::string_view Text, EEncodingOptions Encoding)
{
    if (Encoding == EEncodingOptions::AutoDetect)
    {
        Encoding = IsAscii(Text) ? EEncodingOptions::ForceAnsi : EEncodingOptions::ForceUnicode;
    }
    TArray<uint8> Out;
    switch (Encoding)
    {
    case EEncodingOptions::ForceAnsi:
        AppendAnsi(Out, Text);
        break;
    case EEncodingOptions::ForceUnicode:
        Out.assign(std::begin(Utf16LeBom), std::end(Utf16LeBom));
        AppendUtf16Le(Out, Text);
        break;
    case EEncodingOptions::ForceUTF8:
        Out.resize(std::size(Utf8Bom) + Text.size());
        std::copy(std::begin(Utf8Bom), std::end(Utf8Bom), Out.begin());
        std::copy(Text.begin(), Text.end(), Out.begin() + std::size(Utf8Bom));
        break;
    case EEncodingOptions::ForceUTF8WithoutBOM:
    case EEncodingOptions::AutoDetect:
        Out.assign(Text.begin(), Text.end());
        break;
    }
    return Out;
}

bool FFileHelper::SaveArrayToFile(const TArray<uint8>& Bytes, const FString& Filename, IFileManager* FileManager,
                                  uint32 WriteFlags)
{
    TUniquePtr<FArchive> Writer = Manager(FileManager).CreateFileWriter(Filename, WriteFlags);
    if (!Writer)
    {
        return false;
    }
    Writer->Serialize(const_cast<uint8*>(Bytes.data()), static_cast<int64>(Bytes.size()));
    return Writer->Close();
}

bool FFileHelper::SaveStringToFile(std::string_view Text, const FString& Filename, EEncodingOptions Encoding,
                                   IFileManager* FileManager, uint32 WriteFlags)
{
    TArray<uint8> Bytes = EncodeString(Text, Encoding);
    // Text appended to a file that has content continues it: no second byte order mark inside.
    if ((WriteFlags & FILEWRITE_Append) && Manager(FileManager).FileSize(Filename) > 0)
    {
        const size_t BomSize = StartsWithBytes(Bytes.data(), static_cast<int64>(Bytes.size()), Utf8Bom) ? 3
                               : StartsWithBytes(Bytes.data(), static_cast<int64>(Bytes.size()), Utf16LeBom) ? 2
                                                                                                            : 0;
        Bytes.erase(Bytes.begin(), Bytes.begin() + static_cast<std::ptrdiff_t>(BomSize));
    }
    return SaveArrayToFile(Bytes, Filename, FileManager, WriteFlags);
}

bool FFileHelper::SaveStringArrayToFile(const TArray<FString>& Lines, const FString& Filename,
                                        EEncodingOptions Encoding, IFileManager* FileManager, uint32 WriteFlags)
{
    FString Text;
    for (const FString& Line : Lines)
    {
        Text += Line;
        Text += "\r\n";
    }
    return SaveStringToFile(Text, Filename, Encoding, FileManager, WriteFlags);
}

bool FFileHelper::SaveArrayToFileAtomic(const TArray<uint8>& Bytes, const FString& Filename, FString* OutError,
                                        EAtomicWrite Mode)
{
    IFileManager& Files = IFileManager::Get();
    if (Files.FileExists(Filename) && Files.IsReadOnly(Filename))
    {
        return Fail(OutError, AtomicError::ReadOnly);
    }
    const FString TempFilename = TempFiles::MakeTempFilename(Filename);
    TUniquePtr<FArchive> Writer = Files.CreateFileWriter(TempFilename, FILEWRITE_EvenIfReadOnly);
    if (!Writer)
    {
        return Fail(OutError, AtomicError::Create);
    }
    const char* Reason = nullptr;
    Writer->Serialize(const_cast<uint8*>(Bytes.data()), static_cast<int64>(Bytes.size()));
    if (Writer->IsError())
    {
        Reason = AtomicError::Write;
    }
    else if (!Writer->Flush(Mode == EAtomicWrite::Durable) || !Writer->Close())
    {
        Reason = AtomicError::Flush;
    }
    Writer.reset();
    if (!Reason)
    {
        // The new file takes the old one's permissions (a private file stays private).
        struct stat Info {};
        if (::stat(Filename.c_str(), &Info) == 0)
        {
            ::chmod(TempFilename.c_str(), Info.st_mode & 07777);
        }
        if (!Files.Move(Filename, TempFilename, true, false))
        {
            Reason = AtomicError::Move;
        }
    }
    if (Reason)
    {
        Files.Delete(TempFilename, false, true, true);
        return Fail(OutError, Reason);
    }
    if (Mode == EAtomicWrite::Durable)
    {
        SyncDirectory(FPaths::GetPath(Filename));
    }
    return true;
}

bool FFileHelper::SaveStringToFileAtomic(std::string_view Text, const FString& Filename, EEncodingOptions Encoding,
                                         FString* OutError, EAtomicWrite Mode)
{
    return SaveArrayToFileAtomic(EncodeString(Text, Encoding), Filename, OutError, Mode);
}
