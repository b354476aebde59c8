/*
 * Grows and takes down the folder tree of an index.
 */
#include "library/LibraryNode.h"

cLibraryNode::~cLibraryNode()
{
    // Each sibling hands over its successor before it is destroyed, so its own destructor finds
    // none.
    while (nextSibling_)
        nextSibling_ = std::move(nextSibling_->nextSibling_);
}

cLibraryNode* cLibraryNode::AppendChild(std::string path)
{
    // lastChild_ saves walking the row of siblings on each append.
    std::unique_ptr<cLibraryNode>& slot = lastChild_ ? lastChild_->nextSibling_ : firstChild_;
    slot = std::make_unique<cLibraryNode>(std::move(path));
    lastChild_ = slot.get();
    return lastChild_;
}
