#pragma once

#include "library/SignalList.h"

#include <string>

// Adds a signal type of that name to the program's list, read from the
// keywords of a signal model; the caller clears the list when done.
inline cSignalType& AddSignalTypeFromModel(const std::string& name, const std::string& model)
{
    SignalTypeList.AddType(name);
    cSignalType* type = SignalTypeList.FindByName(name);
    const char* cursor = model.data();
    const char* end = cursor + model.size();
    while (cursor < end)
        type->ReadSignalModel(cursor, end);
    return *type;
}
