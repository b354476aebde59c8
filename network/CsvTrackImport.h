#pragma once

#include "network/TrackLayingSettings.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

class cTrackDoc;

// A line of track described in a text file: a start line "label, x, y,
// heading, height", a header line, then one segment a line, "kind, radius,
// length, angle, number, track type, text, label," with kind "l" or "r" for
// curves to the left or right and anything else for a straight. Numbers are
// whole metres and degrees; what is missing reads as 0. Blank lines and
// lines beginning "//" are skipped.
class CsvTrackImport
{
public:
    struct Segment
    {
        // The line of the file, from 1.
        int line = 0;
        float endX = 0.0f;
        float endY = 0.0f;
        // Radians, the heading at the end.
        double heading = 0.0;
        // Applies from this segment on when not empty.
        std::string trackType;
        // Given to the cell at the segment's start when not empty.
        std::string label;
    };

    // Works out where every segment ends before anything is laid, so that a
    // file that would carry the track off the map lays nothing; `error`
    // names the line then.
    static std::optional<CsvTrackImport> Plan(std::string_view text, std::string& error);

    // Lays the track with the settings of the view (the first link keeps
    // their track type) and answers the number of links made. Where an
    // earlier import laid the same line, its nodes are moved into place
    // instead of laying links beside them.
    int Lay(cTrackDoc& document, const TrackLayingSettings& settings) const;

    // The view's "Import Track": asks for the file, lays what it describes
    // and reports "%d links created", or why nothing was laid.
    static void Run(cTrackDoc& document, const TrackLayingSettings& settings);

    float StartX() const { return startX_; }
    float StartY() const { return startY_; }
    float StartZ() const { return startZ_; }
    const std::vector<Segment>& Segments() const { return segments_; }

private:
    float startX_ = 0.0f;
    float startY_ = 0.0f;
    float startZ_ = 0.0f;
    double startHeading_ = 0.0;
    std::vector<Segment> segments_;
};
