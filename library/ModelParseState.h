#pragma once

#include <string>

class cLibraryEntry;
class cModelReader;

// What the reader knows while it reads one model; dropped when the model
// ends.
struct ModelParseState
{
    ModelParseState(cModelReader& reader, cLibraryEntry& entry, const char* textStart, const char* end,
                    bool geometry)
        : reader(reader), entry(entry), textStart(textStart), end(end), geometry(geometry)
    {
    }

    cModelReader& reader;
    cLibraryEntry& entry;
    // Where the model's text starts, for the keywords that look back.
    const char* textStart;
    const char* end;
    bool geometry;
    // Metres per unit of the coordinates.
    float unitScale = 0.03048f;
    bool metric = false;
    // ".name.value" for every "colour" line so far.
    std::string colours;
    bool track2 = false;

    // Where the line of a position starts and whether a comment mark stands
    // on it before the position. Positions asked about only move forward, so
    // the text is scanned once however long its lines are.
    struct LineBefore
    {
        const char* lineStart;
        bool commentMark;
    };
    LineBefore ScanLineBefore(const char* position);

    bool FloatMode() const;
    float Gloss() const;
    bool IsEditor() const;

private:
    const char* scannedTo_ = nullptr;
    LineBefore line_{nullptr, false};
};
