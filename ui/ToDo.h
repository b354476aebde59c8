#pragma once

#include <string>

namespace platform
{
class Archive;
}

class cTrackDoc;

// A to-do marker: a note the user pinned to a place of the layout.
class cToDo
{
public:
    cToDo() = default;
    cToDo(float x, float y, std::string text, int value);

    float GetX() const { return x_; }
    float GetY() const { return y_; }
    const std::string& GetText() const { return text_; }
    int GetValue() const { return value_; }

    // Same place, text and value: a marker read twice is listed once.
    bool Equals(const cToDo& other) const;

    // The marker record: x, y, text, value. Loading marks the map cell at
    // the marker's place.
    void Serialize(platform::Archive& archive, cTrackDoc* document);

private:
    float x_ = 0.0f;
    float y_ = 0.0f;
    std::string text_;
    int value_ = 0;
};
