/*
 * Keeps one program-wide name list, created empty on first call.
 */
#include "signalling/SignalTypeNameTable.h"

std::vector<std::string>& SignalTypeNameTable()
{
    static std::vector<std::string> names;
    return names;
}
