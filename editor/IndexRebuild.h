#pragma once

#include "editor/TreeItem.h"
#include "library/LibraryIndex.h"

#include <functional>
#include <memory>
#include <thread>

// "Rebuild Indexes": one category's index is scanned from its folders and
// its tree built on a worker thread, into an index of their own, while the
// window goes on drawing the old tree and lookups answer from the old
// index. The user-interface thread then puts both in place at once.
class cIndexRebuild
{
public:
    cIndexRebuild() = default;
    ~cIndexRebuild();
    cIndexRebuild(const cIndexRebuild&) = delete;
    cIndexRebuild& operator=(const cIndexRebuild&) = delete;

    bool IsBusy() const { return busy_; }
    // Starts the worker unless one runs (then false). `ready` runs on the
    // worker when the new index and tree are built: it must hand over to the
    // user-interface thread, which then calls Finish.
    bool Start(LibraryKind kind, std::function<void()> ready);
    // On the user-interface thread, after `ready`: the new index takes the
    // global one's place and the new tree is handed over.
    std::unique_ptr<TreeItem> Finish();

private:
    std::thread worker_;
    bool busy_ = false;
    LibraryKind kind_ = LibraryKind::Stock;
    std::unique_ptr<cLibraryIndex> fresh_;
    std::unique_ptr<TreeItem> tree_;
};
