#pragma once

#include "tests/library/LibraryFixture.h"

#include "platform/zip/ZipReader.h"

#include <map>
#include <string>

// A program folder with a library of its own for layout packages, and a
// folder outside it.
class PackageFixture : public LibraryFixture
{
protected:
    std::filesystem::path WriteProgramFile(const std::string& relative, std::string_view contents)
    {
        return folder_.Write(relative, contents);
    }

    void LoadLibrary()
    {
        TrackTypeList.Load();
        OhleTypeList.Load();
        SignalTypeList.Load();
        StockIndex.Load();
        SceneryIndex.Load();
    }

    // Every item of a package by name, with its bytes.
    static std::map<std::string, std::string> PackageItems(const std::filesystem::path& package)
    {
        platform::ZipReader zip(package);
        std::map<std::string, std::string> items;
        for (std::size_t i = 0; i < zip.Entries().size(); ++i)
            items[zip.Entries()[i].name] = zip.Read(i);
        return items;
    }

    const std::filesystem::path& programFolder_ = folder_.Path();
    TemporaryFolder elsewhere_;
};
