/*
 * Checks a script's variables and the block of bytes in which the persistent ones are saved. A
 * record is a marker byte 1, the entry with its length in front, and the value, and a zero byte
 * ends the block. Some tests build such blocks by hand and compare them with what
 * SerializeVariables writes or feed them to it, and the last one passes a stored block from one
 * script to another. Entries are a name, a slash and a type letter, which is a capital for
 * persistent variables.
 */
#include "platform/core/Archive.h"
#include "script/Script.h"
#include "tests/script/ScriptTestSupport.h"

#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>

namespace
{

// Copies the value as it lies in memory, so the expected bytes follow the byte order of the
// machine.
std::string Int32Bytes(std::int32_t value)
{
    std::string bytes(4, '\0');
    std::memcpy(bytes.data(), &value, 4);
    return bytes;
}

std::string DoubleBytes(double value)
{
    std::string bytes(8, '\0');
    std::memcpy(bytes.data(), &value, 8);
    return bytes;
}

// A record of the block: marker, entry, value.
std::string Record(const std::string& entry, const std::string& value)
{
    return std::string(1, '\x01') + static_cast<char>(entry.size()) + entry + value;
}

std::string StoredBlock(cScript& script)
{
    platform::Archive archive = platform::Archive::StoreToMemory();
    script.SerializeVariables(archive);
    return archive.Bytes();
}

} // namespace

TEST(ScriptVariablesTest, AFreshScriptHasTheBuiltInVariables)
{
    cScript script("test");
    EXPECT_EQ(script.GetVariables(),
              (std::vector<std::string>{"Node/n", "Link/l", "Train/t", "Signal/x", "Secs/f"}));
    struct Lookup
    {
        const char* name;
        int index;
        char letter;
    };
    // Only the whole name in the right case is found. A miss gives -1 and must leave the letter as
    // the caller set it, here a question mark.
    for (const Lookup& lookup : {Lookup{"Node", 0, 'n'}, Lookup{"Train", 2, 't'}, Lookup{"Secs", 4, 'f'},
                                 Lookup{"Trai", -1, '?'}, Lookup{"train", -1, '?'}})
    {
        char letter = '?';
        EXPECT_EQ(script.FindVariableEntry(lookup.name, letter), lookup.index) << lookup.name;
        EXPECT_EQ(letter, lookup.letter) << lookup.name;
    }
}

TEST(ScriptVariablesTest, StoresPersistentVariablesInDeclarationOrder)
{
    cScript script("test");
    script.Load("Init()\n{\npersistent int a;\npersistent float b;\npersistent string c;\nint d;\n}");
    // The variables are declared one after another, so the other three follow a at the next
    // indexes.
    const int a = script.FindVariable("a");
    script.Values()[a].integer = 7;
    script.Values()[a + 1].real = 2.5;
    script.Values()[a + 2].text = "hi";
    // d is not persistent, so this 9 must not turn up in the block.
    script.Values()[a + 3].integer = 9;
    EXPECT_EQ(StoredBlock(script), Record("a/I", Int32Bytes(7)) + Record("b/F", DoubleBytes(2.5)) +
                                       Record("c/S", "\x02hi") + std::string(1, '\0'));

    // A persistent string never assigned is stored empty; no persistent
    // variable at all leaves the end marker alone.
    script.Values()[a + 2].text.reset();
    // The first two records take 9 and 13 bytes: marker, length and a three-letter entry, then 4
    // bytes for the integer or 8 for the double. The record of c therefore starts at 22, and with
    // an empty string it is 6 bytes long.
    EXPECT_EQ(StoredBlock(script).substr(22, 6), Record("c/S", std::string(1, '\0')));
    cScript plain("plain");
    EXPECT_EQ(StoredBlock(plain), std::string(1, '\0'));
}

// A record the script does not declare, or declares with another letter,
// still has its value read, and keeps its hands off the script's cells.
TEST(ScriptVariablesTest, ReadsEveryRecordAndTakesOnlyMatchingOnes)
{
    cScript script("test");
    script.Load("Init()\n{\npersistent int a;\npersistent string c;\nfloat f;\n}");
    // In turn: a name the script lacks, a with the wrong letter, f which is not persistent, then
    // two records that match. The 77 behind the end marker is read afterwards. It comes out right
    // only if the skipped values were read at their full size, 4 or 8 bytes, since otherwise the
    // reading would go on in the middle of a record.
    const std::string block = Record("gone/I", Int32Bytes(-1)) + Record("a/F", DoubleBytes(1.5)) +
                              Record("f/F", DoubleBytes(4.0)) + Record("c/S", "\x03new") +
                              Record("a/I", Int32Bytes(12)) + std::string(1, '\0') + Int32Bytes(77);
    platform::Archive archive = platform::Archive::LoadFromMemory(block);
    script.SerializeVariables(archive);
    std::int32_t after = 0;
    archive >> after;

    EXPECT_EQ(after, 77);
    EXPECT_EQ(script.Values()[script.FindVariable("a")].integer, 12);
    EXPECT_EQ(script.Values()[script.FindVariable("a")].real, 0.0);
    EXPECT_EQ(script.Values()[script.FindVariable("c")].text, "new");
    EXPECT_EQ(script.Values()[script.FindVariable("f")].real, 0.0);
}

TEST(ScriptVariablesTest, StoredValuesComeBackIntoAFreshLoad)
{
    const char* text = "Init()\n{\npersistent int a;\npersistent float b;\npersistent string c;\n}";
    cScript first("first");
    first.Load(text);
    // The five built-in variables take indexes 0 to 4, so the script's own start at 5.
    first.Values()[5].integer = -3;
    first.Values()[6].real = 0.25;
    first.Values()[7].text = "kept";
    const std::string block = StoredBlock(first);

    cScript second("second");
    second.Load(text);
    platform::Archive archive = platform::Archive::LoadFromMemory(block);
    second.SerializeVariables(archive);
    EXPECT_EQ(second.Values()[5].integer, -3);
    EXPECT_EQ(second.Values()[6].real, 0.25);
    EXPECT_EQ(second.Values()[7].text, "kept");
}
