#pragma once

#include "features/Feature.h"
#include "platform/core/Archive.h"

#include <functional>
#include <string>

// The bytes a feature stores as its body.
inline std::string StoredBody(cFeature& feature, cTrackDoc* document)
{
    platform::Archive archive = platform::Archive::StoreToMemory();
    feature.SerializeBody(archive, document);
    return archive.Bytes();
}

// The bytes that `write` puts in an archive: the body a test expects.
inline std::string BytesOf(const std::function<void(platform::Archive&)>& write)
{
    platform::Archive archive = platform::Archive::StoreToMemory();
    write(archive);
    return archive.Bytes();
}

// Reads `bytes` as the feature's body; answers the bytes it left unread.
inline std::size_t LoadBody(cFeature& feature, const std::string& bytes, cTrackDoc* document)
{
    platform::Archive archive = platform::Archive::LoadFromMemory(bytes);
    feature.SerializeBody(archive, document);
    return archive.BytesLeft();
}
