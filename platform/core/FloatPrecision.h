#pragma once

namespace platform
{

// With a flag other than 0 the x87 unit computes in double (53-bit)
// precision from now on, its other control bits kept; 0 changes nothing.
// Processors without that unit have nothing to set.
void SetFloatPrecision(int flag);

} // namespace platform
