#pragma once

#include "platform/core/Paths.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <string_view>
#include <system_error>
#include <unistd.h>

// A folder of the fuzzer's own for the files an input is written to or makes,
// in memory (/dev/shm) where the system has it: a fuzzer writes files at
// thousands of inputs a second and must not wait for a disk. Removed when the
// process ends normally.
inline std::filesystem::path ScratchFolder(const std::string& fuzzer)
{
    static const std::filesystem::path folder = [&fuzzer]
    {
        std::error_code error;
        const std::filesystem::path memory = "/dev/shm";
        const std::filesystem::path base =
            std::filesystem::is_directory(memory, error) && ::access(memory.c_str(), W_OK) == 0
                ? memory
                : std::filesystem::temp_directory_path();
        std::filesystem::path made = base / (fuzzer + "-" + std::to_string(::getpid()));
        std::filesystem::create_directories(made);
        return made;
    }();
    static const struct Remover
    {
        ~Remover()
        {
            std::error_code ignored;
            std::filesystem::remove_all(folder, ignored);
        }
    } remover;
    return folder;
}

// Gives the program a program folder and settings of the fuzzer's own, in its
// scratch folder: what an input makes the program write there (a readme, a
// setting) touches neither the real ones nor the disk.
inline void UseScratchProgramFolder(const std::string& fuzzer)
{
    const std::filesystem::path folder = ScratchFolder(fuzzer);
    std::filesystem::create_directories(folder / "program");
    platform::SetProgramFolderVariable("VIREON_HOME");
    ::setenv("VIREON_HOME", (folder / "program").c_str(), 1);
    ::setenv("XDG_CONFIG_HOME", (folder / "config").c_str(), 1);
}

// Writes the input as the whole of a file.
inline void WriteInput(const std::filesystem::path& file, const std::uint8_t* data, std::size_t size)
{
    std::ofstream(file, std::ios::binary | std::ios::trunc)
        .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

// With "--write-seeds=<folder>" among the arguments, writes the starting
// corpus there and ends the process (libFuzzer passes flags that begin with
// "--" over).
inline void WriteSeedsWhenAsked(int argc, char** argv, const std::function<void(const std::filesystem::path&)>& write)
{
    static constexpr std::string_view SeedsFlag = "--write-seeds=";
    for (int i = 1; i < argc; ++i)
    {
        const std::string_view argument = argv[i];
        if (argument.substr(0, SeedsFlag.size()) == SeedsFlag)
        {
            const std::filesystem::path folder(argument.substr(SeedsFlag.size()));
            std::filesystem::create_directories(folder);
            write(folder);
            std::exit(EXIT_SUCCESS);
        }
    }
}
