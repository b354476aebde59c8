#include "library/LibraryEntry.h"
#include "library/ModelParser.h"
#include "library/ModelText.h"
#include "library/SignalList.h"

#include <string>

namespace
{

// Where the part that starts at the cursor ends: the line end for a fill,
// the end of "endstrip" for a strip (the text's end when it has none).
const char* BodyPartEnd(const char* cursor, const char* end, bool strip)
{
    if (!strip)
    {
        while (!AtTextEnd(cursor, end) && !IsLineEnd(*cursor))
            ++cursor;
        return cursor;
    }
    for (cursor += 5; !AtTextEnd(cursor, end); ++cursor)
    {
        if (MatchesKeyword(cursor, end, "endstrip"))
            return cursor + 8;
    }
    return cursor;
}

} // namespace

void cSignalType::ReadBodyPart(const char*& cursor, const char* end, float unitScale, bool strip)
{
    const char* partEnd = BodyPartEnd(cursor, end, strip);
    std::string text = unitScale == 0.01f ? "metric\n" : unitScale == 0.001f ? "millimetric\n" : "";
    text.append(cursor, partEnd);
    cursor = partEnd == cursor ? cursor : partEnd - 1;

    cLibraryEntry scratch;
    scratch.SetPath(path_);
    scratch.ReadModelText(text, ModelDialect::Modelsmithy);
    parts_.Splice(scratch.TakeParts());
}
