#pragma once
// Where the checkout lives, for tests that read files kept beside their sources.
//
// A cache-friendly build names source files relative to the build folder (the one holding bin/ with the
// test program), so __FILE__ is resolved from there, never from wherever the program was started.
#include "Core/Platform/PlatformMisc.h"

#include <filesystem>

namespace KivTest
{
    inline std::filesystem::path SourceRoot()
    {
        std::filesystem::path Here(__FILE__);
        if (Here.is_relative())
        {
            Here = std::filesystem::path(FPlatformMisc::ExecutablePath()).parent_path().parent_path() / Here;
        }
        // This header is Tests/Support/TestSourceTree.h.
        return Here.lexically_normal().parent_path().parent_path().parent_path();
    }
}
