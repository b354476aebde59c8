/*
 * Feeds short condition texts to the train-condition functions and compares the integers they
 * return. Most tests walk a table of rows, and each row carries its texts into the failure
 * message, so one bad row does not hide the rest. The first group builds a small train without a
 * layout and asks for a whole condition in braces, where words such as len or route stand for that
 * train's values. The later groups call the expression evaluator, the word search and the two
 * wildcard matchers directly, with plain text and no train.
 */
#include "trains/TrainConditions.h"

#include "trains/Train.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{

// A consist of `vehicles` vehicles of the type, head first, with the route.
std::unique_ptr<CTrain> MakeTrain(const std::string& route, int vehicles, const std::string& type = "Coach")
{
    // The returned pointer holds the head alone. The later vehicles hang on it through their
    // links, and nothing here keeps another pointer to them.
    auto head = std::make_unique<CTrain>(nullptr, type, 10.0f, 10.0f, 20.0f);
    CTrain* last = head.get();
    // The head is vehicle number one, so counting starts at 1 and a request for one vehicle adds
    // none.
    for (int i = 1; i < vehicles; ++i)
    {
        auto* vehicle = new CTrain(nullptr, type, 10.0f, 10.0f, 20.0f);
        // Both directions have to be linked by hand, because each call sets one side of the
        // coupling only.
        last->SetNextVehicle(vehicle);
        vehicle->SetPrevVehicle(last);
        last = vehicle;
    }
    head->SetRoute(route);
    return head;
}

// One row: the condition text, the route and vehicle count of the train it is asked about, and the
// answer, 1 or 0.
struct ConditionCase
{
    const char* list;
    const char* route;
    int vehicles;
    int expected;
};

// Values are put in place of the words and each block is then worked out: with three vehicles
// "{(len>1)&(len<5)}" becomes (3>1)&(3<5), which is 1. One true block is enough, so "{0}{1}" gives
// 1, while text without an opening brace gives 0 even if it equals the route.
TEST(ExpandTrainConditionTest, MatchesTrainValues)
{
    const ConditionCase cases[] = {
        {"{route=\"exp*\"}", "Express", 1, 1},
        {"{route=\"exp*\"}", "EXPRESS2", 1, 1},
        {"{ROUTE=\"Exp*\"}", "express", 1, 1},
        {"{route=\"exp*\"}", "Local", 1, 0},
        {"{route=\"local\"}", "LOCAL", 1, 1},
        {"{route=\"a*,loc*\"}", "local", 1, 1},
        {"{route!=\"local\"}", "local", 1, 0},
        {"{route!=\"local\"}", "fast", 1, 1},
        {"{len>3}", "x", 3, 0},
        {"{len>3}", "x", 4, 1},
        {"{length>3}", "x", 4, 1},
        {"{l>3}", "x", 5, 1},
        {"{len<2}", "x", 1, 1},
        {"{len=2 & route=\"x\"}", "x", 2, 1},
        {"{len=2 && route=\"y\"}", "x", 2, 0},
        {"{len=9 || route==\"x\"}", "x", 2, 1},
        {"{(len>1)&(len<5)}", "x", 3, 1},
        {"{fwd}", "x", 1, 1},
        {"{rev}", "x", 1, 0},
        // The inserted route is not searched for words again: "len" in
        // "glen" stays, and the "l" of the quoted literal is not a length.
        {"{route=\"gl*\"}", "glen", 1, 1},
        // The bar between blocks is outside both and plays no part.
        {"{len=5}|{fwd=1}", "x", 2, 1},
        {"{len=5}|{rev=1}", "x", 2, 0},
        // Without a stock model a vehicle is neither loco nor tender.
        {"{loco=1}|{tender=1}", "x", 1, 0},
        {"{loco=0}", "x", 1, 1},
        {"no braces", "x", 1, 0},
        {"express", "express", 1, 0},
        {"{}", "x", 1, 0},
        {"{0}{1}", "x", 1, 1},
        // A block left open runs to the end of the text.
        {"{len=2", "x", 2, 1},
        {"{0}{len=2", "x", 2, 1},
    };
    for (const ConditionCase& c : cases)
    {
        // Each row gets a train of its own, so no route or length carries over to the next.
        const auto train = MakeTrain(c.route, c.vehicles);
        EXPECT_EQ(ExpandTrainCondition(c.list, train.get()), c.expected)
            << c.list << " route " << c.route << " vehicles " << c.vehicles;
    }
}

TEST(ExpandTrainConditionTest, LengthCountsEngineAndTenderAsOne)
{
    // Three vehicles with the first two attached count as 3 - 1 = 2. The attachment is marked on
    // both sides of the coupling.
    const auto train = MakeTrain("x", 3);
    train->SetAttachedToNext(true);
    train->GetNextVehicle()->SetAttachedToPrevious(true);
    EXPECT_EQ(ExpandTrainCondition("{len=2}", train.get()), 1);
    // Asked of the last vehicle, the length is 1 and not 2: the count runs from the vehicle given
    // towards the tail, not over the whole train.
    EXPECT_EQ(ExpandTrainCondition("{len=1}", train->GetNextVehicle()->GetNextVehicle()), 1);
}

TEST(ExpandTrainConditionTest, ReversedVehicleReadsRevAs2048)
{
    const auto train = MakeTrain("x", 1);
    train->SetReversedFlag(1);
    // The word reads 2048, yet the block gives 1. A block's value is reduced to true or false,
    // unlike EvaluateCondition, which hands back 42 for "42".
    EXPECT_EQ(ExpandTrainCondition("{rev}", train.get()), 1);
    EXPECT_EQ(ExpandTrainCondition("{rev=2048}", train.get()), 1);
    EXPECT_EQ(ExpandTrainCondition("{fwd}", train.get()), 0);
}

TEST(ExpandTrainConditionTest, TypeComparesWithoutCase)
{
    const auto train = MakeTrain("x", 1, "Class66");
    EXPECT_EQ(ExpandTrainCondition("{type=\"CLASS66\"}", train.get()), 1);
    EXPECT_EQ(ExpandTrainCondition("{type=\"class67\"}", train.get()), 0);
}

// With no train to ask, "len" stays a plain word. A word that is no number counts as 0, so 0>3 is
// false, while a block made of numbers is still worked out.
TEST(ExpandTrainConditionTest, WithoutTrainWordsStayAsWritten)
{
    EXPECT_EQ(ExpandTrainCondition("{len>3}", nullptr), 0);
    EXPECT_EQ(ExpandTrainCondition("{2>1}", nullptr), 1);
}

struct EvaluateCase
{
    const char* text;
    int expected;
};

// The rows tell the groupings apart by their results: "1|0&0" is 1|(0&0) = 1, where working from
// the left would give (1|0)&0 = 0. In "1<2<>3" the inner 2<>3 gives 1 and 1<1 is 0, where (1<2)<>3
// would be 1. Comparisons and the and/or signs yield 1 or 0, but a bare number keeps its value, as
// in "((2))". The text to the right of = may be a list with prefix stars.
TEST(EvaluateConditionTest, OperatorsAndPrecedence)
{
    const EvaluateCase cases[] = {
        {"5<>12", 1},
        {"12<>12", 0},
        {"5!=12", 1},
        {"5!=5", 0},
        {"3>2", 1},
        {"2>3", 0},
        {"2<3", 1},
        {"4=4", 1},
        {"4==5", 0},
        {"1&0", 0},
        {"1&&2", 1},
        {"0|0", 0},
        {"0||7", 1},
        {" 3 > 2 ", 1},
        // = binds tighter than &, which binds tighter than |.
        {"1|0&0", 1},
        {"2=2&3=4", 0},
        // > before =: 3>2=1 is (3>2)=1.
        {"3>2=1", 1},
        // <> before <: 1<2<>3 is 1<(2<>3).
        {"1<2<>3", 0},
        {"(1|0)&0", 0},
        {"((2))", 2},
        {"(1<>(2=2))", 0},
        {"\"Abc\"=\"aBC\"", 1},
        {"\"abc\"!=\"abd\"", 1},
        {"\"express\"=\"loc*, exp*\"", 1},
        {"\"express\"=\"exp\"", 0},
        {"42", 42},
        {"abc", 0},
        {"", 0},
    };
    for (const EvaluateCase& c : cases)
        EXPECT_EQ(EvaluateCondition(c.text), c.expected) << c.text;
}

// Broken text still has a fixed answer. "(12" loses its last character and leaves 1; "(1" leaves
// nothing, which is 0, and so "1&(1" becomes 1&0 = 0. A number too long for an int still compares
// as greater than 1.
TEST(EvaluateConditionTest, MalformedTextReadsSafely)
{
    const EvaluateCase cases[] = {
        // Missing operands count as 0.
        {"5>", 1},
        {"x>2", 0},
        {"1&", 0},
        // An operator at the very start stays and the text reads as 0.
        {">3", 0},
        {"=", 0},
        // An unbalanced "(" takes the rest less its last character.
        {"(1", 0},
        {"(12", 1},
        {"(", 0},
        {"1&(1", 0},
        {")1(", 0},
        // Quotes left open run to the start or the end of the text.
        {"abc\"=\"abc", 1},
        {"\"=\"", 1},
        {"\"a\"=\"", 0},
        {"99999999999999999999>1", 1},
    };
    for (const EvaluateCase& c : cases)
        EXPECT_EQ(EvaluateCondition(c.text), c.expected) << c.text;
}

// Nesting is followed up to a limit that lies between 20 and 100000 levels. Beyond it the answer
// is 0, although the same text with fewer brackets gives 1.
TEST(EvaluateConditionTest, DeepNestingIsBounded)
{
    const int depth = 100000;
    const std::string nested = std::string(depth, '(') + "1" + std::string(depth, ')');
    EXPECT_EQ(EvaluateCondition(nested), 0);
    EXPECT_EQ(EvaluateCondition(std::string(20, '(') + "1" + std::string(20, ')')), 1);
    EXPECT_EQ(EvaluateCondition(std::string(depth, '(')), 0);
}

// The two sides of a word follow different rules: a dot before it is accepted (".up"), a dot after
// it is not ("up."). A hit inside a longer word must not end the search, since "updown,up" matches
// at its second "up". An empty word matches the empty text but not "a, b".
TEST(ContainsWordTest, WholeWordsIgnoringCase)
{
    struct Case
    {
        const char* word;
        const char* text;
        int expected;
    };
    const Case cases[] = {
        {"up", "updown,up", 1}, {"up", "up.", 0},
        {"up", "UP", 1},        {"Up", "down, up", 1},
        {"up", "updown", 0},    {"up", "setup", 0},
        {"up", ".up", 1},       {"up", ">up<", 0},
        {"up", "a:up:b", 1},    {"up", "up>x", 1},
        {"up", "u", 0},         {"", "", 1},
        {"", "a, b", 0},        {"exp", "{route=\"exp\"}", 0},
    };
    for (const Case& c : cases)
        EXPECT_EQ(ContainsWord(c.word, c.text), c.expected) << c.word << " in " << c.text;
}

TEST(FindWholeWordTest, FindsWordAndItsEnd)
{
    // Neither starts at 0, so the 0 expected below must have been written by the call.
    int start = -1;
    int end = -1;
    EXPECT_TRUE(FindWholeWord("up.", "up", start, end, false));
    EXPECT_EQ(start, 0);
    EXPECT_EQ(end, 2);

    EXPECT_TRUE(FindWholeWord("coach, Class66>Class67", "class66>", start, end, true));
    // The end is one past the last character: "coach, " takes 7 places and "class66>" has 8
    // characters, so 7 + 8 = 15. The same search with the last argument false finds nothing.
    EXPECT_EQ(start, 7);
    EXPECT_EQ(end, 15);
    EXPECT_FALSE(FindWholeWord("coach, Class66>Class67", "class66>", start, end, false));

    EXPECT_FALSE(FindWholeWord("updown", "up", start, end, true));
    EXPECT_FALSE(FindWholeWord("u", "up", start, end, true));
}

// A starred item matches a text that begins with the part before the star, so a lone star, with
// nothing before it, matches even the empty text. Case counts here, although the conditions above
// compare routes without it.
TEST(MatchPrefixWildcardsTest, PrefixItems)
{
    struct Case
    {
        const char* text;
        const char* list;
        int expected;
    };
    const Case cases[] = {
        {"express", "exp*", 1},
        {"express", "local, exp*", 1},
        {"express", "loc*,  ex*", 1},
        {"express", "Exp*", 0},
        {"express", "local", 0},
        {"express", "*", 1},
        {"", "a, *", 1},
        {"ex", "exp*", 0},
        // An item with two stars tries the part before each in turn.
        {"cd", "ab*cd*", 1},
        {"abcd", "ab*cd*", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MatchPrefixWildcards(c.text, c.list), c.expected) << c.text << " in " << c.list;
}

// The pattern has to use up the whole text, so "ab" does not match "abc". A question mark takes
// exactly one character, which leaves "S1" nothing for the 1 in "S?1*". For "a*b" on "axxbxb" the
// star has to stretch past the first b to reach the last.
TEST(WildcardMatchTest, StarsAndQuestionMarks)
{
    struct Case
    {
        const char* pattern;
        const char* text;
        int expected;
    };
    const Case cases[] = {
        {"S?1*", "SX1", 1},   {"S?1*", "SX12", 1}, {"S?1*", "S1", 0},     {"s?1*", "SX1", 0},
        {"*", "", 1},         {"", "", 1},         {"", "a", 0},          {"a", "", 0},
        {"a*b", "axxbxb", 1}, {"a*b", "axxbx", 0}, {"*x*y", "1x2x3y", 1}, {"a?", "a", 0},
        {"abc", "abc", 1},    {"ab", "abc", 0},    {"**a", "ba", 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(WildcardMatch(c.pattern, c.text), c.expected) << c.pattern << " vs " << c.text;
}

} // namespace
