#pragma once

#include <cstdlib>
#include <fstream>
#include <string>

// A figure of /proc/self/status in kilobytes: "VmHWM:" the peak resident
// memory of this process so far, "VmRSS:" the resident memory now.
inline long StatusKilobytes(const std::string& field)
{
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
    {
        if (line.rfind(field, 0) == 0)
            return std::strtol(line.c_str() + field.size(), nullptr, 10);
    }
    return 0;
}

inline long PeakResidentKilobytes()
{
    return StatusKilobytes("VmHWM:");
}

// Starts the peak over from the resident memory now, so that what one piece
// of work needs shows apart from what ran before it. False where the kernel
// does not offer it.
inline bool ResetPeakResidentMemory()
{
    std::ofstream clear("/proc/self/clear_refs");
    clear << "5";
    clear.flush();
    return static_cast<bool>(clear);
}
