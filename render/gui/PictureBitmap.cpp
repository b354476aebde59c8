/*
 * Unpacks pixels with red in bits 16 to 23 into three bytes apiece; the picture may hold no more
 * than width times height pixels.
 */
#include "render/gui/PictureBitmap.h"

#include <wx/image.h>

wxBitmap ToWxBitmap(const RasterImage& picture)
{
    wxImage image(picture.width, picture.height, false);
    unsigned char* rgb = image.GetData();
    for (const std::uint32_t pixel : picture.pixels)
    {
        *rgb++ = static_cast<unsigned char>(pixel >> 16);
        *rgb++ = static_cast<unsigned char>(pixel >> 8);
        *rgb++ = static_cast<unsigned char>(pixel);
    }
    return wxBitmap(image);
}
