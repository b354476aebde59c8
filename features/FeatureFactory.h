#pragma once

#include <memory>
#include <string>

class cFeature;
class cTrackDoc;

// What a feature record's tag makes.
struct FeatureCreation
{
    std::unique_ptr<cFeature> feature;
    // Read and then dropped instead of chained: crossing gates belong to
    // their level crossing, which puts them back when it is connected.
    bool dropAfterReading = false;
};

// Makes the kind of feature that a layout record's tag names (letter case
// ignored), ready to read its body; its position is 0, 0 until the reader
// gives it its node's. Raises platform::ArchiveError naming the tag when no kind answers to it
// or the kind cannot be made: the record's body could not be read, so
// nothing after it could be either.
FeatureCreation CreateFeatureForTag(const std::string& tag, cTrackDoc* document);
