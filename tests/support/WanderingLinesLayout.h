#pragma once

// The layouts the layout file benchmark saves and loads, built in code so
// that a test can check what loading them gives: track laid as lines of
// links 50 units long that wander a little, one link to every 100 x 100
// units of a square, with a stop at every fifth link's end.

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "features/Stop.h"
#include "network/Link.h"
#include "network/Node.h"
#include "network/PlanGeometry.h"
#include "network/TrackLayingSettings.h"

#include <cmath>
#include <memory>
#include <numbers>
#include <random>
#include <string>
#include <vector>

class WanderingLinesLayout
{
public:
    static constexpr int LinksPerFeature = 5;
    static constexpr int LinksPerLine = 100;
    static constexpr float LinkLength = 50.0f;
    static constexpr float AreaPerLink = 100.0f * 100.0f;
    static constexpr float Origin = 20000.0f;

    explicit WanderingLinesLayout(int links)
    {
        // A stop looks for the label nearest to it as it is made, over the
        // whole map: made before the track, they find an empty one. Each is
        // then named, as a layout's stops are, so that loading does not go
        // looking for a label again.
        const std::vector<std::vector<Point>> lines = LinesOf(links);
        std::vector<cStop*> stops;
        int laid = 0;
        for (const std::vector<Point>& line : lines)
        {
            for (std::size_t i = 1; i < line.size(); ++i)
            {
                if (++laid % LinksPerFeature == 0)
                {
                    stops.push_back(new cStop(document.get(), line[i].x, line[i].y));
                    stops.back()->SetLabel("Halt " + std::to_string(stops.size()));
                }
            }
        }
        TrackLayingSettings settings;
        settings.cutWidth = 2.75f;
        settings.speedLimit = 60.0f;
        std::size_t nextStop = 0;
        laid = 0;
        for (const std::vector<Point>& line : lines)
        {
            cNode* previous = AddNode(line.front());
            for (std::size_t i = 1; i < line.size(); ++i)
            {
                cNode* next = AddNode(line[i]);
                new cLink(document.get(), settings, previous, next);
                if (++laid % LinksPerFeature == 0)
                {
                    next->AddFeature(stops[nextStop++]);
                }
                previous = next;
            }
        }
        elements += laid + static_cast<long>(stops.size());
        nodes = document->GetMap().CountNodes();
    }

    std::unique_ptr<cTrackDoc> document = cTrackDoc::MakeTemporary();
    // Nodes, links and features.
    long elements = 0;
    int nodes = 0;

private:
    struct Point
    {
        float x;
        float y;
        double heading;
    };

    static std::vector<std::vector<Point>> LinesOf(int links)
    {
        const float side = std::sqrt(links * AreaPerLink);
        std::mt19937 random(4321);
        std::uniform_real_distribution<float> anywhere(0.0f, side);
        std::uniform_real_distribution<double> heading(-3.14159, 3.14159);
        std::uniform_real_distribution<double> bend(-0.1, 0.1);
        std::vector<std::vector<Point>> lines;
        for (int laid = 0; laid < links;)
        {
            Point point{Origin + anywhere(random), Origin + anywhere(random), heading(random)};
            std::vector<Point>& line = lines.emplace_back(1, point);
            for (int i = 0; i < LinksPerLine && laid < links; ++i, ++laid)
            {
                point.heading = WrapToHalfTurn(point.heading + bend(random));
                // A line turns back at the edge of the square, so that the
                // track lies as densely in a large layout as in a small one
                // and crosses itself as often.
                if (!Inside(point.x + LinkLength * static_cast<float>(std::sin(point.heading)), side))
                {
                    point.heading = -point.heading;
                }
                if (!Inside(point.y + LinkLength * static_cast<float>(std::cos(point.heading)), side))
                {
                    point.heading = WrapToHalfTurn(std::numbers::pi - point.heading);
                }
                point.x += LinkLength * static_cast<float>(std::sin(point.heading));
                point.y += LinkLength * static_cast<float>(std::cos(point.heading));
                line.push_back(point);
            }
        }
        return lines;
    }

    static bool Inside(float coordinate, float side)
    {
        return coordinate >= Origin && coordinate <= Origin + side;
    }

    cNode* AddNode(const Point& point)
    {
        auto* node = new cNode(document.get(), point.x, point.y);
        node->SetHeading(point.heading);
        document->GetCell(point.x, point.y, true)->AddNode(node);
        ++elements;
        return node;
    }
};
