#pragma once

#include <string>
#include <vector>

// The signal type names one layout file has written or read so far: a
// signal record names its type once per file and refers back to the name by
// its place in this list afterwards. The layout store and load empty it as
// they begin and end.
std::vector<std::string>& SignalTypeNameTable();
