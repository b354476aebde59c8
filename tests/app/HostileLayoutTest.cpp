// Layout files made to hang the load, to be refused, or to change on every
// save; each must load in bounded time and leave a usable document.

#include "app/TrackDoc.h"
#include "platform/core/Archive.h"
#include "tests/app/ProgramSandbox.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

namespace
{

std::filesystem::path Reproducer(const std::string& name)
{
    return std::filesystem::path(VIREON_TEST_DATA) / "reproducers" / name;
}

class HostileLayoutTest : public ProgramSandbox
{
protected:
    std::string Store()
    {
        platform::Archive archive = platform::Archive::StoreToMemory();
        doc_->SerializeLayout(archive, true);
        return archive.Bytes();
    }

    void Load(const std::string& bytes)
    {
        platform::Archive archive = platform::Archive::LoadFromMemory(bytes);
        doc_->SerializeLayout(archive, false);
    }

    std::unique_ptr<cTrackDoc> doc_ = cTrackDoc::MakeTemporary();
};

TEST_F(HostileLayoutTest, LoadsEndInBoundedTime)
{
    for (const char* name : {"layout_load-hang-frog-geometry.trk3",
                             "layout_load-hang-huge-link-length-old-node-record.trk3",
                             "layout_load-slow-terrain-triangle-spanning-map.trk3",
                             "rich_layout-hang-terrain-triangle-registration.trk3"})
    {
        SCOPED_TRACE(name);
        host_.Clear();
        const auto started = std::chrono::steady_clock::now();
        doc_->OpenLayout(Reproducer(name).string());
        // Well under a second when the machine is free; generous for a busy
        // one.
        EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(5));
        // Loaded or refused, the document stores and loads again.
        const std::string stored = Store();
        Load(stored);
        EXPECT_EQ(Store(), stored);
    }
}

} // namespace
