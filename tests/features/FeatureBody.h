#pragma once

#include "app/TrackDoc.h"
#include "features/Feature.h"
#include "features/FeatureFactory.h"
#include "platform/core/Archive.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

// The kind's body as a layout file stores it.
inline std::string StoreBody(cFeature& feature, cTrackDoc* document)
{
    platform::Archive out = platform::Archive::StoreToMemory();
    feature.SerializeBody(out, document);
    return out.Bytes();
}

// A feature made by the factory from the tag, as a layout load makes it, that
// has read `bytes` as its body with `left` of them to spare; none, with the
// failure recorded, when the tag makes another kind.
template <typename Kind>
std::unique_ptr<Kind> LoadBody(const std::string& tag, const std::string& bytes, cTrackDoc* document,
                               std::size_t left = 0)
{
    FeatureCreation created = CreateFeatureForTag(tag, document);
    auto* kind = dynamic_cast<Kind*>(created.feature.get());
    if (!kind)
    {
        ADD_FAILURE() << "\"" << tag << "\" makes another kind";
        return nullptr;
    }
    created.feature.release();
    std::unique_ptr<Kind> loaded(kind);
    platform::Archive in = platform::Archive::LoadFromMemory(bytes);
    loaded->SerializeBody(in, document);
    EXPECT_EQ(in.BytesLeft(), left);
    return loaded;
}
