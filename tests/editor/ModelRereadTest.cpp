/*
 * Follows a model's text between disk, editor and library. A block cut from typed text is reread
 * into the entry already indexed under its name, a stored path is resolved to a file below the
 * program folder, and file bytes pass through UTF-8 and back. The tests build their files in the
 * fixture's folder.
 */
#include "editor/ModelReread.h"
#include "editor/ModelBlock.h"
#include "editor/ModelFile.h"
#include "editor/ModelKind.h"

#include "tests/library/LibraryFixture.h"

#include <gtest/gtest.h>

class ModelRereadTest : public LibraryFixture
{
};

TEST_F(ModelRereadTest, TheTypedBlockReplacesTheModelOfItsName)
{
    folder_.Write("Stock/w.stk", "name Wagon\r\nlength 10\r\n[end]\r\nname Van\r\nlength 7\r\n[end]\r\n");
    StockIndex.Load();
    cLibraryEntry* wagon = StockIndex.FindModel("Wagon");
    cLibraryEntry* van = StockIndex.FindModel("Van");
    ASSERT_NE(wagon, nullptr);
    ASSERT_NE(van, nullptr);
    const float wagonLength = wagon->GetLength();
    const float vanLength = van->GetLength();
    // A length of zero would let the 1.2 ratio below hold without any reread.
    ASSERT_GT(wagonLength, 0.0f);

    const cStringTextBuffer typed("name Wagon\r\nlength 12\r\n[end]\r\nname Van\r\nlength 8\r\n[end]\r\n");
    const ModelBlock block = ModelBlockAtLine(typed, 1);
    EXPECT_TRUE(RereadModel(StockModel, block.name, block.text));
    EXPECT_TRUE(wagon->IsLoaded());
    // Compared as a ratio, 12 / 10, so the test does not depend on the unit the entry keeps.
    EXPECT_FLOAT_EQ(wagon->Length(), wagonLength * 1.2f);
    EXPECT_EQ(wagon->GetName(), "Wagon");
    EXPECT_EQ(StockIndex.FindModel("wagon"), wagon);
    // The other model of the file is as it was read.
    EXPECT_FLOAT_EQ(van->Length(), vanLength);

    EXPECT_FALSE(RereadModel(StockModel, "Nobody", "name Nobody\r\n[end]\r\n"));
    // The kind picks the index searched: Wagon is a stock model, so scenery has none to replace.
    EXPECT_FALSE(RereadModel(SceneryModel, "Wagon", block.text));
}

TEST_F(ModelRereadTest, LibraryFilesOpenOnlyBelowTheProgramFolder)
{
    const std::filesystem::path inside = folder_.Write("Stock/W.stk", "name W\r\n");
    TemporaryFolder elsewhere;
    const std::filesystem::path outside = elsewhere.Write("x.stk", "name X\r\n");
    // The lookup ignores case and returns the name as spelt on disk.
    EXPECT_EQ(LibraryModelFile(Stored("stock/w.STK")), std::filesystem::weakly_canonical(inside));
    EXPECT_TRUE(LibraryModelFile(StoredPathText(outside)).empty());
    EXPECT_TRUE(LibraryModelFile(Stored("Stock/../../x.stk")).empty());
    EXPECT_TRUE(LibraryModelFile(Stored("Stock")).empty());
    // The index of a program folder copied from elsewhere names the
    // original's files: the copy's own are opened, as Vireon reads them.
    elsewhere.Write("Stock/W.stk", "name W\r\n");
    EXPECT_EQ(LibraryModelFile(StoredPathText(elsewhere.Path() / "Stock/W.stk")),
              std::filesystem::weakly_canonical(inside));
}

TEST_F(ModelRereadTest, ModelFilesKeepTheirBytesAndLineEnds)
{
    // The single byte E9 becomes C3 A9 in UTF-8 and must be written back as E9.
    const std::string bytes = "name Caf\xe9\r\nlength 1\r\n";
    const std::filesystem::path file = folder_.Write("m.stk", bytes);
    const std::optional<ModelFileText> text = ReadModelFile(file);
    ASSERT_TRUE(text);
    EXPECT_TRUE(text->crlf);
    EXPECT_EQ(text->utf8, "name Caf\xc3\xa9\r\nlength 1\r\n");
    ASSERT_TRUE(WriteModelFile(file, text->utf8));
    EXPECT_EQ(ReadWholeFile(file), bytes);
    // Mixed line ends, the first a bare LF, do not count as CRLF.
    EXPECT_FALSE(ReadModelFile(folder_.Write("unix.stk", "name U\nx\r\n"))->crlf);
    EXPECT_FALSE(ReadModelFile(folder_.Path() / "missing.stk"));
}
