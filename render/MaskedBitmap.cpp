/*
 * Loads pictures with their masks from two replaceable sources and paints them in software, pixel
 * by pixel, onto an image. Load picks the source and the mask from the form of the name, then
 * extends, mirrors or joins what it found. The drawing functions differ in the part they choose
 * and all end in Blit, which ANDs the mask and then ORs the picture. Blit reads the shared
 * BlitRect, so that has to be set before a draw.
 */
#include "render/MaskedBitmap.h"

#include "common/TextureFile.h"
#include "platform/core/Paths.h"
#include "platform/core/Strings.h"
#include "platform/draw2d/Canvas.h"

#include <algorithm>
#include <utility>

// Left and top shift a picture: with left at 100, x = 130 lands on column 30. Right and bottom
// serve only to skip pictures that start beyond them; cutting at the edge is left to the
// destination's own size in Copy.
BlitRectangle BlitRect;

namespace
{

constexpr std::uint32_t Colour = 0x00FFFFFF;
constexpr std::uint32_t Opaque = 0xFF000000;
// The stock brush of the disabled look.
constexpr std::uint32_t DarkGrey = 0x404040;

// Built on first use, so a load during static start-up finds it ready. Replacing it affects only
// loads made afterwards.
PictureSources& Sources()
{
    static PictureSources sources = ProgramPictureSources();
    return sources;
}

// An unset source, an empty name and a source that finds nothing all end in null, so callers have
// one case to test.
std::unique_ptr<RasterImage> FromSource(const std::function<std::optional<RasterImage>(const std::string&)>& source,
                                        const std::string& name)
{
    if (!source || name.empty())
        return nullptr;
    std::optional<RasterImage> image = source(name);
    return image ? std::make_unique<RasterImage>(std::move(*image)) : nullptr;
}

std::unique_ptr<RasterImage> Resource(const std::string& name)
{
    return FromSource(Sources().resource, name);
}

std::unique_ptr<RasterImage> File(const std::string& path)
{
    return FromSource(Sources().file, path);
}

std::optional<RasterImage> ReadUnderProgramFolder(const std::string& stored)
{
    // A stored path that does not resolve under the program folder counts as a picture not found.
    const std::optional<std::filesystem::path> path = platform::ResolveUnder(platform::ProgramFolder(), stored);
    return path ? ReadTextureFile(path->string()) : std::nullopt;
}

// The path between the double quotes, or what follows the first one.
std::string Unquoted(const std::string& text)
{
    // Drops the first character unseen, so the text has to start with the quote. Callers have
    // already found a quote in it, which rules out empty text, on which substr(1) would throw.
    std::string path = text.substr(1);
    const std::size_t quote = path.find('"');
    if (quote != std::string::npos && quote > 0)
        path.resize(quote);
    return path;
}

std::unique_ptr<RasterImage> Mirrored(const RasterImage& image)
{
    auto mirrored = std::make_unique<RasterImage>(image.width, image.height);
    for (int y = 0; y < image.height; ++y)
    {
        for (int x = 0; x < image.width; ++x)
            mirrored->At(image.width - 1 - x, y) = image.At(x, y);
    }
    return mirrored;
}

// Copies w by h of `source` at (sx, sy) onto (dx, dy), each pixel combined
// by `op`; what falls outside either picture is left out.
template <typename Op>
void Copy(RasterImage& destination, int dx, int dy, const RasterImage& source, int sx, int sy, int w, int h, Op op)
{
    for (int row = 0; row < h; ++row)
    {
        const int ty = dy + row;
        const int fy = sy + row;
        // Rows and columns are tested one by one, so callers may pass negative positions and parts
        // larger than either picture.
        if (ty < 0 || ty >= destination.height || fy < 0 || fy >= source.height)
            continue;
        for (int column = 0; column < w; ++column)
        {
            const int tx = dx + column;
            const int fx = sx + column;
            if (tx < 0 || tx >= destination.width || fx < 0 || fx >= source.width)
                continue;
            std::uint32_t& pixel = destination.At(tx, ty);
            // The alpha byte is masked off again after op, because the ~s of the disabled look
            // sets those bits, and then forced to opaque.
            pixel = Opaque | (op(pixel & Colour, source.At(fx, fy) & Colour) & Colour);
        }
    }
}

std::uint32_t Replace(std::uint32_t, std::uint32_t source)
{
    return source;
}

// Draws the picture part through the mask, positioned by the shared
// rectangle; `tested` is the size tested against it.
int Blit(RasterImage* dc, int x, int y, int testedWidth, int w, int h, int srcX, int srcY, const RasterImage* image,
         const RasterImage* mask, bool disabled)
{
    if (dc == nullptr || image == nullptr)
        return -1;
    // The edges count as inside: a picture starting exactly at right or bottom still passes. The
    // height tested is the whole picture's, even when only a strip is copied.
    if (x + testedWidth < BlitRect.left || x > BlitRect.right || y + image->height < BlitRect.top ||
        y > BlitRect.bottom)
        return 0;
    const int dx = x - BlitRect.left;
    const int dy = y - BlitRect.top;
    // A white mask pixel keeps the background and a black one clears it to 0, so the OR that
    // follows puts the picture's colour there unmixed. The mask therefore has to go first.
    if (mask != nullptr)
        Copy(*dc, dx, dy, *mask, srcX, srcY, w, h, [](std::uint32_t d, std::uint32_t s) { return d & s; });
    // White picture pixels come out as 0x404040 and black ones keep what the mask pass left, so
    // the figure shows as a dark grey shade.
    if (disabled)
        Copy(*dc, dx, dy, *image, srcX, srcY, w, h,
             [](std::uint32_t d, std::uint32_t s) { return (DarkGrey & s) | (d & ~s); });
    else
        Copy(*dc, dx, dy, *image, srcX, srcY, w, h, [](std::uint32_t d, std::uint32_t s) { return d | s; });
    return 0;
}

} // namespace

void SetPictureSources(PictureSources sources)
{
    Sources() = std::move(sources);
}

PictureSources ProgramPictureSources()
{
    return {[](const std::string& name) { return ReadUnderProgramFolder("Bitmaps\\" + name + ".bmp"); },
            [](const std::string& path) { return ReadUnderProgramFolder(path); }};
}

void cMaskedBitmap::Reset()
{
    image_.reset();
    mask_.reset();
    width_ = 0;
    height_ = 0;
}

void cMaskedBitmap::UpdateSize()
{
    width_ = image_ ? image_->width : 0;
    height_ = image_ ? image_->height : 0;
}

int cMaskedBitmap::SetBitmaps(std::unique_ptr<RasterImage> image, std::unique_ptr<RasterImage> mask)
{
    if (image)
        image_ = std::move(image);
    if (mask)
        mask_ = std::move(mask);
    UpdateSize();
    return width_;
}

int cMaskedBitmap::Load(const std::string& nameGiven, const std::string& maskGiven)
{
    Reset();
    std::string name = nameGiven;
    std::string maskName = maskGiven;
    // A plus at the very front does not make a join. LoadComposite calls back with pieces that
    // hold no plus, so the recursion ends after one level. A mask name given with a joined name is
    // not used.
    const std::size_t plus = name.find('+');
    if (plus != std::string::npos && plus > 0)
        return LoadComposite(name);
    bool mirror = false;
    if (name.size() > 1 && name.front() == '\\')
    {
        name.erase(0, 1);
        mirror = true;
    }
    // Only the picture's own backslash asks for mirroring; the mask's is just dropped, since
    // Mirror turns both.
    if (maskName.size() > 1 && maskName.front() == '\\')
        maskName.erase(0, 1);

    if (name.find('"') == std::string::npos)
    {
        // A picture stored as its left half is made whole.
        bool half = false;
        // A stored half wins over a whole picture of the same name, and a file of that name is the
        // last resort.
        if ((image_ = Resource("_" + name)))
            half = true;
        else if (!(image_ = Resource(name)))
            image_ = File(name);
        if (!image_)
            return 0;
        if (!maskName.empty())
        {
            if ((mask_ = Resource("_" + maskName)))
                half = true;
            else if (!(mask_ = Resource(maskName)))
                return 0;
        }
        else if ((mask_ = Resource("_" + name + "M")))
            half = true;
        else
            mask_ = Resource(name + "M");
        // One flag serves both: if either the picture or the mask came from a "_" name, both are
        // extended, so the two have to be stored in the same form.
        if (half)
            MakeSymmetric();
        UpdateSize();
        if (mirror)
            Mirror();
        return width_;
    }

    name = Unquoted(name);
    image_ = File(name);
    if (maskName.empty())
    {
        // Lower case lets the ending match however it was typed: "Loco.BMP" becomes "loco.bmp",
        // then "loco", then "locoM.bmp".
        maskName = platform::ToLower(name);
        if (maskName.ends_with(".bmp"))
            maskName.resize(maskName.size() - 4);
        maskName += "M.bmp";
    }
    else if (maskName.find('"') != std::string::npos)
    {
        maskName = Unquoted(maskName);
    }
    // A missing mask is no failure for a quoted name: the picture is kept and drawn without one.
    if (!(mask_ = File(maskName)))
        mask_ = Resource(maskName);
    UpdateSize();
    if (mirror)
        Mirror();
    return width_;
}

int cMaskedBitmap::LoadComposite(const std::string& names)
{
    cMaskedBitmap part;
    std::size_t start = 0;
    while (start <= names.size())
    {
        std::size_t end = names.find('+', start);
        if (end == std::string::npos)
            end = names.size();
        // Load resets the reused part first, so a piece that is not found leaves it empty and
        // AppendRepeated adds nothing for it.
        part.Load(names.substr(start, end - start), "");
        AppendRepeated(part, 1);
        start = end + 1;
    }
    part.Reset();
    return width_;
}

void cMaskedBitmap::Mirror()
{
    if (image_)
        image_ = Mirrored(*image_);
    if (mask_)
        mask_ = Mirrored(*mask_);
}

std::unique_ptr<RasterImage> MirrorExtendBitmap(const RasterImage* bitmap)
{
    if (bitmap == nullptr)
        return nullptr;
    const int w = bitmap->width;
    // A half 5 wide gives 9 columns: 0 to 4 are the copy, and the mirror image runs from column 4,
    // written again with the same pixel, to column 8, which takes column 0. The max keeps an empty
    // picture at width 0.
    auto extended = std::make_unique<RasterImage>(std::max(2 * w - 1, 0), bitmap->height);
    Copy(*extended, 0, 0, *bitmap, 0, 0, w, bitmap->height, &Replace);
    for (int y = 0; y < bitmap->height; ++y)
    {
        for (int x = 0; x < w; ++x)
            extended->At(w - 1 + x, y) = bitmap->At(w - 1 - x, y);
    }
    return extended;
}

void cMaskedBitmap::MakeSymmetric()
{
    if (image_)
        image_ = MirrorExtendBitmap(image_.get());
    if (mask_)
        mask_ = MirrorExtendBitmap(mask_.get());
    UpdateSize();
}

void cMaskedBitmap::AppendRepeated(const cMaskedBitmap& other, int count)
{
    const bool left = count < 0;
    count = std::abs(count);
    if (count == 0 || !other.image_)
        return;
    int oldWidth = width_;
    if (!image_)
    {
        // This filler only gives join something to read; an oldWidth of 0 keeps its column out of
        // the result.
        image_ = std::make_unique<RasterImage>(1, other.height_);
        oldWidth = 0;
    }
    UpdateSize();
    const int newHeight = std::max(height_, other.height_);
    // Own picture 10 by 4, other 6 by 8, count -2: the result is 22 by 8, with copies at x = 0 and
    // 6 and the own picture at x = 12, y = 4.
    const int newWidth = count * other.width_ + oldWidth;
    const auto join = [&](const RasterImage& own, const RasterImage& copy, std::uint32_t fill)
    {
        auto joined = std::make_unique<RasterImage>(newWidth, newHeight, Opaque | fill);
        Copy(*joined, left ? count * other.width_ : 0, newHeight - own.height, own, 0, 0,
             oldWidth, own.height, &Replace);
        for (int i = 0; i < count; ++i)
        {
            const int x = left ? i * other.width_ : oldWidth + i * other.width_;
            Copy(*joined, x, newHeight - copy.height, copy, 0, 0, copy.width, copy.height, &Replace);
        }
        return joined;
    };
    // Space above the shorter picture is black here and white in the mask, the pair that leaves
    // the background untouched when drawn.
    image_ = join(*image_, *other.image_, 0);
    if (!other.mask_)
    {
        UpdateSize();
        return;
    }
    if (!mask_)
        mask_ = std::make_unique<RasterImage>(1, other.height_);
    mask_ = join(*mask_, *other.mask_, Colour);
    UpdateSize();
}

void cMaskedBitmap::Scroll(int dx, int dy)
{
    for (std::unique_ptr<RasterImage>* picture : {&image_, &mask_})
    {
        if (!*picture)
            continue;
        // Copying into a fresh picture keeps the move from overwriting pixels it has yet to read.
        auto moved = std::make_unique<RasterImage>((*picture)->width, (*picture)->height, Opaque);
        Copy(*moved, dx, dy, **picture, 0, 0, (*picture)->width, (*picture)->height, &Replace);
        *picture = std::move(moved);
    }
}

int cMaskedBitmap::Draw(RasterImage* dc, int x, int y, int w, int h, int srcY, int srcX, bool disabled) const
{
    int result = 0;
    // The height is tested first, so with both sizes 0 the whole picture is drawn.
    if (h == 0)
        result = DrawMaskedBitmap(dc, x, y, image_.get(), mask_.get(), w, disabled);
    else if (w == 0)
        result = DrawMaskedBitmapStrip(dc, x, y, h, srcY, image_.get(), mask_.get());
    else
        result = DrawMaskedBitmapPart(dc, x, y, w, h, srcY, srcX, image_.get(), mask_.get(), disabled);
    // A picture skipped for lying outside BlitRect counts as drawn; only a missing picture or
    // destination answers 1.
    return result == -1 ? 1 : 0;
}

int DrawMaskedBitmap(RasterImage* dc, int x, int y, const RasterImage* image, const RasterImage* mask, int w,
                     bool disabled)
{
    if (image == nullptr)
        return -1;
    const int width = w != 0 ? w : image->width;
    return Blit(dc, x, y, width, width, image->height, 0, 0, image, mask, disabled);
}

int DrawMaskedBitmapStrip(RasterImage* dc, int x, int y, int h, int srcY, const RasterImage* image,
                          const RasterImage* mask)
{
    if (image == nullptr)
        return -1;
    return Blit(dc, x, y, image->width, image->width, std::min(h, image->height), 0, srcY, image, mask, false);
}

int DrawMaskedBitmapPart(RasterImage* dc, int x, int y, int w, int h, int srcY, int srcX, const RasterImage* image,
                         const RasterImage* mask, bool disabled)
{
    if (image == nullptr)
        return -1;
    // The skip test uses the whole picture's width, not w, so a part may pass it and still show
    // nothing.
    return Blit(dc, x, y, image->width, w, std::min(h, image->height), srcX, srcY, image, mask, disabled);
}

void DrawMaskedBitmapOnCanvas(platform::Canvas& canvas, const cMaskedBitmap& bitmap, int x, int y)
{
    // Works on a copy of the canvas, because the mask pass needs the background's pixels, and then
    // puts the whole copy back.
    RasterImage dc(canvas.GetWidth(), canvas.GetHeight());
    const std::vector<std::uint8_t> rgb = canvas.GetRgbPixels();
    for (std::size_t i = 0; i < dc.pixels.size() && 3 * i + 2 < rgb.size(); ++i)
        dc.pixels[i] =
            Opaque | std::uint32_t{rgb[3 * i]} << 16 | std::uint32_t{rgb[3 * i + 1]} << 8 | rgb[3 * i + 2];
    if (bitmap.Draw(&dc, x, y, 0, 0, 0, 0, false) == 0)
        canvas.DrawPicture(dc.pixels, dc.width, dc.height, 0, 0);
}
