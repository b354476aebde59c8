#pragma once

#include "platform/gfx/Image.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform
{
class Canvas;
}

// Pictures are images of opaque colours (the alpha byte is not looked at).
using RasterImage = platform::gfx::Image;

// The rectangle that masked pictures are drawn through: a picture wholly
// outside it is skipped, and positions are taken relative to its top left.
// Whoever draws sets it right before drawing.
struct BlitRectangle
{
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
};
extern BlitRectangle BlitRect;

// Where pictures come from: the program's own pictures by name (the files
// of its Bitmaps folder), and picture files named by a path under the
// program folder. Tests put their own in.
struct PictureSources
{
    std::function<std::optional<RasterImage>(const std::string& name)> resource;
    std::function<std::optional<RasterImage>(const std::string& path)> file;
};
void SetPictureSources(PictureSources sources);
// The program's: "Bitmaps\<name>.bmp", and stored paths, both under the
// program folder.
PictureSources ProgramPictureSources();

// A picture with its transparency mask: drawn as destination AND mask, then
// destination OR picture, so that only the figure covers what lies below.
// The mask is white where the picture is see-through; without a mask the
// picture's black pixels leave the background as it is.
class cMaskedBitmap
{
public:
    void Reset();
    // A name starting with a backslash is loaded mirrored; a name holding
    // "+" joins pictures side by side; a name holding a double quote is a
    // file, whose mask is the file's name with "M" before ".bmp" unless one
    // is named; else a picture of the program's own, whose mask is the
    // picture of its name with "M" when there is one, and which is made
    // symmetric when stored as its left half ("_" before the name). Answers
    // the width; 0 when nothing was found or a named mask is missing.
    int Load(const std::string& name, const std::string& maskName);
    int LoadComposite(const std::string& names);
    // Takes each picture given; none keeps the one held.
    int SetBitmaps(std::unique_ptr<RasterImage> image, std::unique_ptr<RasterImage> mask);
    void Mirror();
    void MakeSymmetric();
    void UpdateSize();
    // count copies of the other joined on the right, or the left when
    // count is negative, bottoms aligned.
    void AppendRepeated(const cMaskedBitmap& other, int count);
    // Moves both pictures by (dx, dy) within their size; what the move
    // uncovers is black.
    void Scroll(int dx, int dy);
    // h 0: the whole picture (w, when not 0, standing for its width); w 0:
    // a strip of height h from srcY; else the part w by h at (srcX, srcY).
    // Answers 1 when it could not draw.
    int Draw(RasterImage* dc, int x, int y, int w, int h, int srcY, int srcX, bool disabled) const;

    int GetWidth() const { return width_; }
    int GetHeight() const { return height_; }
    const RasterImage* GetImage() const { return image_.get(); }
    const RasterImage* GetMask() const { return mask_.get(); }

private:
    std::unique_ptr<RasterImage> image_;
    std::unique_ptr<RasterImage> mask_;
    int width_ = 0;
    int height_ = 0;
};

// A picture twice as wide less one column: the picture and its mirror image
// sharing the middle column.
std::unique_ptr<RasterImage> MirrorExtendBitmap(const RasterImage* bitmap);
// -1 without a picture or a destination, else 0 (also when nothing showed).
int DrawMaskedBitmap(RasterImage* dc, int x, int y, const RasterImage* image, const RasterImage* mask, int w,
                     bool disabled);
int DrawMaskedBitmapStrip(RasterImage* dc, int x, int y, int h, int srcY, const RasterImage* image,
                          const RasterImage* mask);
int DrawMaskedBitmapPart(RasterImage* dc, int x, int y, int w, int h, int srcY, int srcX, const RasterImage* image,
                         const RasterImage* mask, bool disabled);
// The whole picture drawn through its mask onto what the canvas shows, at
// (x, y) placed by BlitRect as on an image.
void DrawMaskedBitmapOnCanvas(platform::Canvas& canvas, const cMaskedBitmap& bitmap, int x, int y);
