#include "script/ScriptObjects.h"

std::uint64_t ScriptObjects::IdOf(Kind kind, void* object)
{
    if (!object)
        return 0;
    if (const auto found = byObject_.find(object); found != byObject_.end())
    {
        if (byId_.at(found->second).kind == kind)
            return found->second;
        byId_.erase(found->second);
    }
    // Ids are never used twice, so one the script kept from a destroyed
    // object cannot come to name a new object at the same address.
    const std::uint64_t id = ++lastId_;
    byId_[id] = Entry{kind, object};
    byObject_[object] = id;
    return id;
}

void* ScriptObjects::Find(Kind kind, std::uint64_t id) const
{
    const auto found = byId_.find(id);
    return found != byId_.end() && found->second.kind == kind ? found->second.object : nullptr;
}

void ScriptObjects::Forget(const void* object)
{
    const auto found = byObject_.find(object);
    if (found == byObject_.end())
        return;
    byId_.erase(found->second);
    byObject_.erase(found);
}

ScriptObjects& TheScriptObjects()
{
    static ScriptObjects objects;
    return objects;
}
