#include "app/DifferentialMerge.h"

bool MergeDifferential(cTrackDoc&, const std::string&)
{
    return false;
}
