/*
 * Checks the placement block that one model line compiles to. Check appends a line to a prefix of
 * definitions, compiles the text through the fixture and compares the single block it finds with
 * the expected kind, position, parameters and name. With the plain prefix the block is looked for
 * in the main model, with a longer one in the first sub-model, which is how lines inside a
 * reversed include are tested. The last test compiles a whole text itself, because it looks at the
 * queued sub-models too.
 */
#include "library/ModelCompiler.h"

#include "tests/library/ModelCompilerFixture.h"

#include <gtest/gtest.h>

#include <array>
#include <numbers>
#include <optional>
#include <string>
#include <vector>

namespace
{

// A tenth of a foot in metres, the unit of a model that names none; expected lengths are written
// as multiples of it.
constexpr double F = 0.03048;
constexpr double Pi = std::numbers::pi;

struct Expected
{
    int kind;
    std::array<double, 3> position;
    int reversed;
    std::array<double, 6> parameters;
    int selector;
    int extra;
    std::string name;
};

struct Case
{
    // An empty block means that the line must place nothing.
    const char* line;
    std::optional<Expected> block;
};

class ModelCompilerPlacementsTest : public ModelCompilerFixture
{
protected:
    // The lines are read in the main model, or after a prefix that places a
    // sub-model, in that sub-model.
    void Check(const std::string& prefix, const std::vector<Case>& cases)
    {
        for (const Case& c : cases)
        {
            SCOPED_TRACE(c.line);
            // The cases define the same model names again, so entries of the case before must be
            // gone.
            StockIndex.Clear();
            const cModelCache cache = Compile(prefix + c.line + "\n");
            // The prefix is compared as text: anything but the bare "name T" line selects the
            // first sub-model, so a longer prefix must place one before the tested line can place
            // its own.
            const std::vector<cPartPlacement>& placements =
                prefix == "name T\n" ? cache.main.placements : cache.subModels.at(0).section.placements;
            if (!c.block)
            {
                EXPECT_TRUE(placements.empty());
                continue;
            }
            // A fatal check leaves Check at once, so the cases after a failed one are not run.
            ASSERT_EQ(placements.size(), 1u);
            const cPartPlacement& block = placements[0];
            const Expected& e = *c.block;
            EXPECT_EQ(block.kind, e.kind);
            EXPECT_NEAR(block.x, e.position[0], 1e-12);
            EXPECT_NEAR(block.y, e.position[1], 1e-12);
            EXPECT_NEAR(block.z, e.position[2], 1e-12);
            EXPECT_EQ(block.reversed, e.reversed);
            // Parameters that a case leaves out are zero in Expected, so stray values in the
            // unused places fail as well.
            for (std::size_t i = 0; i < 6; ++i)
                EXPECT_NEAR(block.parameters[i], e.parameters[i], 1e-12) << "parameter " << i + 1;
            EXPECT_EQ(block.selector, e.selector);
            EXPECT_EQ(block.extra, e.extra);
            EXPECT_EQ(block.name, e.name);
        }
    }
};

TEST_F(ModelCompilerPlacementsTest, EachKeywordFillsItsBlock)
{
    // Angles in brackets become radians, so 90 gives Pi / 2, while a ">5" leaves no trace in the
    // block. A "!" sets reversed and is dropped from the name. A headlight's x changes sign: 10 is
    // stored as -10 * F. Not every number is a length: the third value of motion2 stays 7.5 and
    // the 3 of doorh stays 3.
    Check("name T\n",
          {
              {"includelit 0 0 0 driverlamp", Expected{19, {0, 0, 0}, 0, {}, 0, 0, "driverlamp"}},
              {"headlight 10 20 30 lamp", Expected{14, {-10 * F, 20 * F, 30 * F}, 0, {}, 0, 0, "lamp"}},
              {"tailobject 0 0 0 >5 [0 90 180] !t", Expected{17, {0, 0, 0}, 1, {0, Pi / 2, Pi}, 0, 0, "t"}},
              {"taillight 0 0 0 [0 0 90] tl", Expected{15, {0, 0, 0}, 0, {0, 0, Pi / 2}, 0, 0, "tl"}},
              {"tilt 1 2 3 !body", Expected{11, {F, 2 * F, 3 * F}, 1, {}, 0, 0, "body"}},
              {"suspend 1 2 3 <4 s", Expected{13, {F, 2 * F, 3 * F}, 0, {}, 0, 0, "s"}},
              {"bogie 0 100 0 <1 b1", Expected{1, {0, 100 * F, 0}, 0, {}, 0, 0, "b1"}},
              {"motion1 0 0 0 m", Expected{3, {}, 0, {}, 0, 0, "m"}},
              {"trolleyunit 0 0 0 40 u", Expected{21, {}, 0, {40 * F}, 0, 0, "u"}},
              {"trolleypole 0 0 0 40 !p", Expected{20, {}, 1, {40 * F}, 0, 0, "p"}},
              {"pantograph 0 0 0 p", Expected{5, {}, 0, {}, 0, 0, "p"}},
              {"panarm 0 0 0 30 !a", Expected{6, {}, 1, {30 * F}, 0, 0, "a"}},
              {"motion2 0 0 0 5 6 7.5 m", Expected{4, {}, 0, {5 * F, 6 * F, 7.5}, 0, 0, "m"}},
              {"motion3 0 0 0 5 6 7 m", Expected{12, {}, 0, {5 * F, 6 * F, 7 * F}, 0, 0, "m"}},
              {"hotspot gear 1 2 3 4 5 6 7 8 9 2",
               Expected{23, {F, 2 * F, 3 * F}, 0, {4 * F, 5 * F, 6 * F, 7 * F, 8 * F, 9 * F}, 8, 2, ""}},
              {"hotspot 12 1 2 3 0 0 0 0 0 0 -1", Expected{23, {F, 2 * F, 3 * F}, 0, {}, 12, -1, ""}},
              {"control q 1 2 3 power 0 90 lever", std::nullopt},
              {"control x 1 2 3 brake 0 90 lever", Expected{22, {F, 2 * F, 3 * F}, 0, {0, Pi / 2}, 1, 'x', "lever"}},
              {"control b 1.5 2 3 ,, 4 5 6 !lever",
               Expected{22, {1.5 * F, 2 * F, 3 * F}, 1, {4 * F, 5 * F, 6 * F}, -1, 'b', "lever"}},
              {"igauge 3 1.5 0 0 10 20 30 40 50 60 g",
               Expected{10, {1.5 * F, 0, 0}, 0, {Pi / 18, Pi / 9, Pi / 6, 2 * Pi / 9, 5 * Pi / 18, Pi / 3}, 3, 0, "g"}},
              {"indicator 4 1.5 0 0 i", Expected{24, {1.5 * F, 0, 0}, 0, {}, 4, 0, "i"}},
              {"wheel 0 0 0 5 6 w", Expected{2, {}, 0, {5 * F, 6 * F}, 0, 0, "w"}},
              {"doorset 10 0 0 auto d", Expected{18, {10 * F, 0, 0}, 0, {}, 1, 0, "d"}},
              {"doorset -10 0 0 d", Expected{18, {-10 * F, 0, 0}, 0, {}, 0, 0, "d"}},
              {"doorh -10 0 0 3 right d", Expected{18, {-10 * F, 0, 0}, 0, {3}, 1, 0, "d"}},
              {"door 0 0 0 5 6 right d", Expected{7, {}, 0, {5 * F, 6 * F}, 1, 0, "d"}},
              {"door 0 0 0 5 6 left d", Expected{7, {}, 0, {5 * F, 6 * F}, 0, 0, "d"}},
              {"include 1 2 3 [0 90 0] !part", Expected{9, {F, 2 * F, 3 * F}, 1, {0, Pi / 2, 0}, 0, 0, "part"}},
          });
}

// The tested line lands in r, which holder includes reversed at x = 100, so its block appears in
// holder's section. The turn negates x and y and keeps z: wheel 1 2 3 goes to 100 - 1 = 99, -2, 3.
// A headlight at 10 lands at 90, not 110, so its own change of sign is not added to the turn. For
// wheels the turn toggles reversed, so "!w" ends at 0.
TEST_F(ModelCompilerPlacementsTest, AReversedDefinitionTurnsItsPlacements)
{
    // The model is placed as a sub-model of its own, so that it is read
    // turned through an include.
    Check("name T\ntilt 0 0 0 holder\n[end]\nname holder\ninclude 100 0 0 !r\n[end]\nname r\n",
          {
              {"tilt 0 0 0 !body", Expected{11, {100 * F, 0, 0}, 1, {}, 0, 0, "body"}},
              {"wheel 0 0 0 5 5 !w", Expected{2, {100 * F, 0, 0}, 0, {5 * F, 5 * F}, 0, 0, "w"}},
              {"wheel 1 2 3 5 5 w", Expected{2, {99 * F, -2 * F, 3 * F}, 1, {5 * F, 5 * F}, 0, 0, "w"}},
              {"headlight 10 20 30 lamp", Expected{14, {90 * F, -20 * F, 30 * F}, 1, {}, 0, 0, "lamp"}},
              {"include 1 2 3 [0 90 0] part", Expected{9, {99 * F, -2 * F, 3 * F}, 0, {0, -Pi / 2, Pi}, 0, 0, "part"}},
          });
}

TEST_F(ModelCompilerPlacementsTest, BogiesTakeTheWheelbaseOfTheirModelAndHotspotsQueueNothing)
{
    const cModelCache cache = Compile("name T\nbogie 0 0 0 b1\nbogie 0 0 0 b2\nhotspot power 0 0 0 1 1 1 1 1 1 0\n"
                                      "[end]\nname b1\nwheelbase 100\n[end]\n");
    ASSERT_EQ(cache.main.placements.size(), 3u);
    // The 100 comes from the wheelbase line of b1; b2 has no definition and keeps zero.
    EXPECT_NEAR(cache.main.placements[0].parameters[0], 100 * F, 1e-6);
    EXPECT_EQ(cache.main.placements[1].parameters[0], 0.0);
    // The hotspot is the third placement but adds no sub-model, while b2 is queued although
    // nothing defines it.
    ASSERT_EQ(cache.subModels.size(), 2u);
    EXPECT_EQ(cache.subModels[1].name, "b2");
}

} // namespace
