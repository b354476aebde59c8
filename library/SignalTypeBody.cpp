#include "library/LibraryEntry.h"
#include "library/SignalList.h"

// The body of a signal type is compiled and cached like a library model: the
// type's file stands for the model file and the type's name for the model
// name, so the cache lies beside the ".sig" file under that name.
cModelObject* cSignalType::GetObject(cModelObjectMaker& maker) const
{
    if (path_.empty() || name_.empty())
        return nullptr;
    if (!body_)
    {
        body_ = std::make_unique<cLibraryEntry>();
        body_->SetName(name_);
        body_->SetPath(path_);
    }
    return body_->GetObject(maker);
}
