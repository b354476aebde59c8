#pragma once

#include "library/ModelCacheFile.h"
#include "library/ModelCompiler.h"
#include "tests/library/LibraryFixture.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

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
            if (line.rfind("name ", 0) == 0)
                index += line.substr(5) + "\t" + path + "\n";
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

    cModelCache Compile(const std::string& text, const std::string& name = "T")
    {
        const std::optional<cModelCache> cache = ParseModelCache(CompileBytes(text, name));
        EXPECT_TRUE(cache.has_value());
        return cache.value_or(cModelCache());
    }
};
