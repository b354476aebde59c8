/*
 * Takes model text from a test through the whole compile path. The text is written to a stock
 * file, its models are indexed, one of them is compiled to bytes, and the bytes are parsed back
 * into a cache. Each helper builds on the one before it, so a test can stop at the stage it needs.
 */
#pragma once

#include "library/ModelCacheFile.h"
#include "library/ModelCompiler.h"
#include "library/ModelText.h"
#include "platform/core/Strings.h"
#include "tests/library/LibraryFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>
#include <vector>

// Compiles models written in the test into a stock model file of the test's
// program folder; every model the text names is indexed.
class ModelCompilerFixture : public LibraryFixture
{
protected:
    std::string WriteModels(const std::string& text, const std::string& file = "Stock/test.stk")
    {
        folder_.Write(file, text);
        const std::string path = Stored(file);
        std::istringstream lines(text);
        std::string index;
        for (std::string line; std::getline(lines, line);)
        {
            // Any line starting with "name", in either case, gives an index entry; one with
            // nothing after those four letters is skipped.
            if (line.size() > 4 && platform::EqualsNoCase(line.substr(0, 4), "name"))
                index += TrimmedText(line.substr(4)) + "\t" + path + "\n";
        }
        EXPECT_TRUE(StockIndex.ReadIndexText(index));
        return path;
    }

    std::string CompileBytes(const std::string& text, const std::string& name)
    {
        const std::string path = WriteModels(text);
        cModelCompiler compiler;
        const std::optional<std::string> bytes = compiler.CompileToBytes(path, name);
        EXPECT_TRUE(bytes.has_value());
        return bytes.value_or(std::string());
    }

    // The blocks of the main model.
    std::vector<cPartPlacement> Placements(const std::string& text, const std::string& name = "T")
    {
        return Compile(text, name).main.placements;
    }

    cModelCache Compile(const std::string& text, const std::string& name = "T")
    {
        const std::optional<cModelCache> cache = ParseModelCache(CompileBytes(text, name));
        EXPECT_TRUE(cache.has_value());
        // A failed parse is reported above and yields an empty cache, so callers must check sizes
        // before indexing.
        return cache.value_or(cModelCache());
    }
};
