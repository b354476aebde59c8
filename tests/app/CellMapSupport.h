#pragma once

#include "app/LayoutGlobals.h"

#include <cstdint>

// Node destructors release a node's links and features only while a whole
// layout is freed; maps and cells holding nodes are freed inside one of these,
// as the document does.
class ScopedBulkDelete
{
public:
    ScopedBulkDelete() : previous_(BulkDeleteFlag) { BulkDeleteFlag = true; }
    ~ScopedBulkDelete() { BulkDeleteFlag = previous_; }
    ScopedBulkDelete(const ScopedBulkDelete&) = delete;
    ScopedBulkDelete& operator=(const ScopedBulkDelete&) = delete;

private:
    bool previous_;
};

// The format version the records under test are read with.
class ScopedLayoutVersion
{
public:
    explicit ScopedLayoutVersion(std::int16_t version) : previous_(LayoutFileVersion)
    {
        LayoutFileVersion = version;
    }
    ~ScopedLayoutVersion() { LayoutFileVersion = previous_; }
    ScopedLayoutVersion(const ScopedLayoutVersion&) = delete;
    ScopedLayoutVersion& operator=(const ScopedLayoutVersion&) = delete;

private:
    std::int16_t previous_;
};
