#pragma once

#include <cstdint>
#include <unordered_map>

// The layout objects scripts refer to, by id. A script never holds an
// object's address: a value cell and the expression text carry a 64-bit id
// issued here the first time the object is handed to a script, and every
// object forgets its id when it is destroyed, so an id kept by a script after
// that (or one a script made up, or one of another kind of object) finds
// nothing and reads as no object. 0 is never issued and means none.
class ScriptObjects
{
public:
    enum class Kind : std::uint8_t
    {
        Train,
        Signal,
        Panel,
        Node,
        Link,
    };

    std::uint64_t IdOf(Kind kind, void* object);
    void* Find(Kind kind, std::uint64_t id) const;
    // Called by each object as it goes.
    void Forget(const void* object);

private:
    struct Entry
    {
        Kind kind;
        void* object;
    };

    std::unordered_map<std::uint64_t, Entry> byId_;
    std::unordered_map<const void*, std::uint64_t> byObject_;
    std::uint64_t lastId_ = 0;
};

// The program's registry (scripts run on the user-interface thread only).
ScriptObjects& TheScriptObjects();
