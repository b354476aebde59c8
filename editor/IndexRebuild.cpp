#include "editor/IndexRebuild.h"

#include "editor/WorkspaceTrees.h"

cIndexRebuild::~cIndexRebuild()
{
    if (worker_.joinable())
        worker_.join();
}

bool cIndexRebuild::Start(LibraryKind kind, std::function<void()> ready)
{
    if (busy_)
        return false;
    busy_ = true;
    kind_ = kind;
    fresh_ = std::make_unique<cLibraryIndex>(kind);
    try
    {
        // The worker touches only its own index and tree until Finish joins
        // it; the thread's end orders its writes before the join.
        worker_ = std::thread(
            [this, ready = std::move(ready)]
            {
                fresh_->Rebuild();
                tree_ = BuildIndexTree(kind_ == LibraryKind::Stock ? "Stock" : "Scenery", *fresh_);
                ready();
            });
    }
    catch (const std::system_error&)
    {
        busy_ = false;
        fresh_.reset();
        return false;
    }
    return true;
}

std::unique_ptr<TreeItem> cIndexRebuild::Finish()
{
    if (!busy_)
        return nullptr;
    worker_.join();
    LibraryIndexOf(kind_).TakeContents(*fresh_);
    fresh_.reset();
    busy_ = false;
    return std::move(tree_);
}
