/*
 * Checks the table that gives script methods their numeric codes. Rows are keyed by a type letter
 * and a name, so one name can have a code under one letter and none under another. One lookup
 * needs the whole name, the other takes the text of a statement and matches the name it begins
 * with. Both return null on a miss, which the tests turn into -1.
 */
#include "script/ScriptMethodTable.h"

#include <gtest/gtest.h>

#include <map>

TEST(ScriptMethodTableTest, HoldsEveryKindsRowsInOrder)
{
    std::map<char, int> rows;
    for (const ScriptMethodEntry& entry : ScriptMethodTable())
        ++rows[entry.typeLetter];
    EXPECT_EQ(rows, (std::map<char, int>{{'l', 25}, {'t', 52}, {'n', 14}, {'x', 31}, {'p', 3}, {'r', 4}}));
}

TEST(ScriptMethodTableTest, FindsTheWholeNameWithinItsKind)
{
    struct Case
    {
        char letter;
        const char* name;
        int code;
    };
    // Delete is 12 under r but a miss under p, and getx misses because case counts.
    for (const Case& c :
         {Case{'r', "Delete", 12}, Case{'p', "Delete", -1}, Case{'l', "GetLit", 51}, Case{'l', "SetLit", 51},
          Case{'n', "GetAlpha", 3}, Case{'n', "SetAlpha", 3}, Case{'t', "GetDOS", 15},
          Case{'t', "GetDOSDistance", 16}, Case{'x', "IsCau", 5}, Case{'x', "IsCau2", 6},
          Case{'t', "GetX", 34}, Case{'t', "IsStuck", 41}, Case{'i', "GetX", -1}, Case{'f', "GetX", -1},
          Case{'s', "GetX", -1}, Case{'t', "getx", -1}})
    {
        const ScriptMethodEntry* entry = FindScriptMethod(c.letter, c.name);
        EXPECT_EQ(entry ? entry->code : -1, c.code) << c.letter << " " << c.name;
    }
}

TEST(ScriptMethodTableTest, StatementsBindTheLongestLeadingName)
{
    struct Case
    {
        char letter;
        const char* text;
        int code;
    };
    // SetLimitAt( also begins with SetLimit, so stopping at the first match could give 6 instead
    // of 10.
    for (const Case& c : {Case{'t', "SetLimitAt(10,20,30)", 10}, Case{'t', "SetLimit(10)", 6},
                          Case{'n', "SetXY(1,2)", 6}, Case{'n', "SetX(1)", 1}, Case{'t', "Fly()", -1}})
    {
        const ScriptMethodEntry* entry = FindLeadingScriptMethod(c.letter, c.text);
        EXPECT_EQ(entry ? entry->code : -1, c.code) << c.text;
    }
}
