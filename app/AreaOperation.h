#pragma once

#include "app/VRNMap.h"

#include <array>
#include <cstdint>

class LayoutScript;

// What an area operation does to the things inside a rectangle of the
// layout: the view builds it from its selected area, corners ordered, and
// each caller sets the flags it needs. Inside means min <= coordinate <= max
// on both axes.
struct AreaOperation
{
    std::int32_t deleteScenery = 0;
    std::int32_t deleteNodes = 0;
    // Runs the terrain's part of the operation over the area.
    std::int32_t terrain = 0;
    // Deletes the label of every cell whose centre lies inside.
    std::int32_t deleteLabels = 0;
    // Visits every cell of the map; otherwise only the cells whose centre
    // lies within the area grown by 10 on every side.
    std::int32_t everyCell = 0;
    // Scenery items whose type belongs to a merged layout take their type
    // from the layout's own table.
    std::int32_t remapSceneryTypes = 0;
    // Every link of the visited nodes looks for the links crossing it again.
    std::int32_t findCrossingLinks = 0;
    float minX = 0.0f;
    float maxX = 0.0f;
    float minY = 0.0f;
    float maxY = 0.0f;
    // Whose global events run for the nodes, links and signals visited, for
    // every train and for the terrain; none for no script.
    LayoutScript* script = nullptr;
    // The plane z = u + v x + w y that the nodes of the visited cells take
    // their heights from when asked to.
    std::int32_t setHeight = 0;
    double heightU = 0.0;
    double heightV = 0.0;
    double heightW = 0.0;

    MapRect Area() const { return {minX, maxX, minY, maxY}; }
    bool Contains(float x, float y) const { return Area().Contains(x, y); }
};

// The record of a selected area given by its corners (x1, x2, y1, y2), with
// no operation switched on. The corners are put in order on the way, so that
// the selection stays ordered where it is kept.
AreaOperation MakeAreaDescriptor(std::array<float, 4>& corners);
