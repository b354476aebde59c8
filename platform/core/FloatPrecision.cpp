/*
 * Switches the calling thread's x87 control word to double precision on request.
 */
#include "platform/core/FloatPrecision.h"

#if defined(__i386__) || defined(__x86_64__)
#include <fpu_control.h>
#endif

namespace platform
{

void SetFloatPrecision(int flag)
{
    if (flag == 0)
        return;
#if defined(__i386__) || defined(__x86_64__)
    fpu_control_t word = 0;
    _FPU_GETCW(word);
    // The extended value covers the whole precision field, so masking it clears the field.
    word = (word & ~static_cast<fpu_control_t>(_FPU_EXTENDED)) | _FPU_DOUBLE;
    _FPU_SETCW(word);
#endif
}

} // namespace platform
