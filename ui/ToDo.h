#pragma once

#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace platform
{
class Archive;
}

class cTrackDoc;
class CTrackView;

// A to-do marker: a note the user pinned to a place of the layout.
class cToDo
{
public:
    cToDo() = default;
    cToDo(float x, float y, std::string text, int value);
    // A marker made by the user: the map cell at its place is marked.
    cToDo(cTrackDoc& document, float x, float y, std::string text);

    float GetX() const { return x_; }
    float GetY() const { return y_; }
    const std::string& GetText() const { return text_; }
    // 1 done, 0 open.
    int GetValue() const { return value_; }
    void SetValue(int value) { value_ = value; }

    // Same place, text and value: a marker read twice is listed once.
    bool Equals(const cToDo& other) const;

    // The marker record: x, y, text, value. Loading marks the map cell at
    // the marker's place.
    void Serialize(platform::Archive& archive, cTrackDoc* document);

    // The marker's line of an external to-do list, "x/y/done/text\n", the
    // line breaks of the text each written as the byte 0xAC; appended to
    // `file`.
    void WriteLine(std::string& file) const;
    // Place, done state and text from such a line (without its "\n"); a
    // "/" inside the text is kept.
    void ParseLine(std::string_view line);
    // Rewrites the external list without the lines equal to this marker's.
    // False, with `error` set, when the file could not be read or replaced.
    bool RemoveFromExternalList(const std::string& path, std::string* error) const;

    // The marker as a box on a post above the ground, green when done and
    // red while open, among the view's overlay items of the frame
    // (ToDoDrawing.cpp, with the view).
    void Draw(cTrackDoc& document, CTrackView& view) const;

private:
    float x_ = 0.0f;
    float y_ = 0.0f;
    std::string text_;
    int value_ = 0;
};

// Appends the markers read to the list, in their order, but for each one
// equal (cToDo::Equals) to a marker listed already: a marker read twice is
// listed once. Hashed, so a file of many markers takes time in proportion.
void AppendUnlistedToDos(std::vector<std::unique_ptr<cToDo>>& list, std::vector<std::unique_ptr<cToDo>> read);
