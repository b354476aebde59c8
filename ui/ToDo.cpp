/*
 * Keeps a to-do marker in two forms, a record in the archive and one line of text in an external
 * list, and merges lists of markers without duplicates. WriteLine and ParseLine are counterparts
 * and must agree on the order of the fields and on the byte that stands for a line break. Removal
 * from the external list compares whole written lines, so a marker whose value has changed since
 * it was written no longer matches its old line.
 */
#include "ui/ToDo.h"

#include "app/Cell.h"
#include "app/TrackDoc.h"
#include "platform/core/Archive.h"
#include "platform/core/Strings.h"
#include "ui/ToDoFile.h"

#include <cmath>
#include <cstdint>
#include <functional>
#include <memory>
#include <unordered_set>

namespace
{

// How a line break of a marker's text is kept inside its one line of the
// external list.
constexpr char LineBreakByte = static_cast<char>(0xAC);

// What follows the first "/" of the rest; empty when there is none.
std::string_view AfterSlash(std::string_view rest)
{
    const std::size_t slash = rest.find('/');
    return slash == std::string_view::npos ? std::string_view{} : rest.substr(slash + 1);
}

// Hash and equality of markers as cToDo::Equals sees them: -0 and 0 are
// one place. A marker at a place that is not a number equals none and is
// never looked up.
struct ToDoHash
{
    std::size_t operator()(const cToDo* marker) const
    {
        const auto place = [](float value) { return std::hash<float>()(value == 0.0f ? 0.0f : value); };
        std::size_t hash = std::hash<std::string>()(marker->GetText());
        for (const std::size_t part :
             {place(marker->GetX()), place(marker->GetY()), std::hash<int>()(marker->GetValue())})
            hash = hash * 31 + part;
        return hash;
    }
};

struct ToDoEquals
{
    bool operator()(const cToDo* a, const cToDo* b) const { return a->Equals(*b); }
};

} // namespace

// The set points at markers owned by the two lists; moving a unique_ptr leaves its marker where it
// is, so the pointers hold while the list grows.
void AppendUnlistedToDos(std::vector<std::unique_ptr<cToDo>>& list, std::vector<std::unique_ptr<cToDo>> read)
{
    std::unordered_set<const cToDo*, ToDoHash, ToDoEquals> listed;
    listed.reserve(list.size() + read.size());
    const auto comparable = [](const cToDo& marker)
    { return !std::isnan(marker.GetX()) && !std::isnan(marker.GetY()); };
    for (const std::unique_ptr<cToDo>& marker : list)
    {
        if (comparable(*marker))
            listed.insert(marker.get());
    }
    for (std::unique_ptr<cToDo>& marker : read)
    {
        // insert both tests and records, so repeats within the markers read are dropped too: with
        // A listed, reading B, A, B leaves A, B. A marker whose place is NaN skips the test and is
        // appended.
        if (comparable(*marker) && !listed.insert(marker.get()).second)
            continue;
        list.push_back(std::move(marker));
    }
}

cToDo::cToDo(float x, float y, std::string text, int value)
    : x_(x), y_(y), text_(std::move(text)), value_(value)
{
}

cToDo::cToDo(cTrackDoc& document, float x, float y, std::string text) : x_(x), y_(y), text_(std::move(text))
{
    if (cCell* cell = document.GetCell(x_, y_, true))
        cell->SetToDoMark(true);
}

bool cToDo::Equals(const cToDo& other) const
{
    return x_ == other.x_ && y_ == other.y_ && text_ == other.text_ && value_ == other.value_;
}

void cToDo::Serialize(platform::Archive& archive, cTrackDoc* document)
{
    if (archive.IsStoring())
    {
        archive << x_ << y_ << text_ << static_cast<std::int32_t>(value_);
        return;
    }
    std::int32_t value = 0;
    archive >> x_ >> y_ >> text_ >> value;
    value_ = value;
    // Without a document the marker is still loaded, but no cell is marked.
    if (document)
    {
        if (cCell* cell = document->GetCell(x_, y_, true))
            cell->SetToDoMark(true);
    }
}

void cToDo::WriteLine(std::string& file) const
{
    std::string text = text_;
    // The pair goes first: replacing "\n" alone would leave its "\r" in the line.
    platform::ReplaceAll(text, "\r\n", std::string(1, LineBreakByte));
    platform::ReplaceAll(text, "\n", std::string(1, LineBreakByte));
    file += platform::Format("%f/%f/%d/", static_cast<double>(x_), static_cast<double>(y_), value_);
    file += text;
    file += '\n';
}

void cToDo::ParseLine(std::string_view line)
{
    // Each field is read from the front of what remains: 1.500000/2.000000/1/a/b gives 1.5, 2, 1
    // and the text a/b.
    x_ = static_cast<float>(platform::ParseDouble(line));
    line = AfterSlash(line);
    y_ = static_cast<float>(platform::ParseDouble(line));
    line = AfterSlash(line);
    value_ = platform::ParseInt(line);
    text_ = AfterSlash(line);
    for (char& byte : text_)
    {
        if (byte == LineBreakByte)
            byte = '\n';
    }
}

bool cToDo::RemoveFromExternalList(const std::string& path, std::string* error) const
{
    std::string own;
    WriteLine(own);
    own.pop_back();
    return RewriteExternalToDoFile(
        path, [&own](std::string& bytes) { RemoveToDoLines(bytes, own); }, error);
}
