#pragma once

#include "render/MaskedBitmap.h"

#include <wx/bitmap.h>

// A picture as the toolkit shows it.
wxBitmap ToWxBitmap(const RasterImage& picture);
