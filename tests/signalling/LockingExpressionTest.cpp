#include "signalling/LockingExpression.h"

#include "signalling/BlockInstrument.h"
#include "signalling/Lever.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{

TEST(LockingExpressionTest, EvaluatesOperatorsGroupsAndNegation)
{
    struct Case
    {
        const char* text;
        bool value;
    };
    const Case cases[] = {
        {"1", true},
        {"0", false},
        {"1 & !0", true},
        {"1&&1", true},
        {"1 AND 1", true},
        // Only the capitals are words of the vocabulary.
        {"1 and 1", false},
        {"0 OR 1", true},
        {"0||0", false},
        // "&" binds tighter than "|".
        {"1 | 0 & 0", true},
        {"(1 | 0) & 0", false},
        {"!(0 | 0)", true},
        {"!(1 | 0)", false},
        {"((1) & (1 | 0))", true},
        // An open group takes the rest of the text but its last character.
        {"(1 & 1", false},
        {"(1 & 1)", true},
        {"!!0", false},
        {"1 & x", false},
        {"", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(EvaluateLocking(c.text), c.value);
    }
}

TEST(LockingExpressionTest, DeepNestingLocksInsteadOfExhaustingTheStack)
{
    const std::string deep = std::string(100000, '(') + "1" + std::string(100000, ')');
    EXPECT_FALSE(EvaluateLocking(deep));
    EXPECT_TRUE(EvaluateLocking("((((1))))"));
}

TEST(LockingExpressionTest, LeverAndInstrumentNumbersBecomeTheirStates)
{
    std::vector<cLever> levers(3);
    levers[0].state = 1;
    levers[2].state = 1;
    levers[2].travel = 40.0f;
    std::vector<cBlockInstrument> blocks(2);
    blocks[0].lineClear = 1;
    struct Case
    {
        const char* expression;
        const char* substituted;
    };
    const Case cases[] = {
        {"1 & !2", "1 & !0"},
        {"3", "*"},
        // Levers the frame lacks drop out; the operator then sees nothing.
        {"1 & 9", "1 & "},
        {"LC1 | LC2", "1 | 0"},
        // One character follows "LC": LC12 is instrument 1 and lever 2.
        {"LC12", "10"},
        {"LC3", "LC3"},
        {"99999999999999999999", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.expression);
        EXPECT_EQ(SubstituteLockingOperands(c.expression, levers, blocks), c.substituted);
    }
}

} // namespace
