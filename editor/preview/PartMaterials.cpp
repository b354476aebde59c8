/*
 * Sets the device's texture and material for a model part before it is drawn. BuildTextTexture is
 * the main path: it clears the alpha states, handles mask mode apart, then chooses a texture, a
 * generated caption picture or a plain colour, and lets ApplySpecialMaterial override the result.
 * The caller's materialCache holds the last plain colour set, or -1 when something else is in
 * force, so a run of parts in one colour sets it once. Colour words carry red in the lowest byte
 * and must pass through Argb before they go into an image.
 */
#include "editor/preview/PartMaterials.h"

#include "common/TextureRegistry.h"
#include "editor/ModelFile.h"
#include "editor/preview/DX.h"
#include "library/LibraryEntry.h"
#include "platform/core/Paths.h"
#include "platform/core/Strings.h"
#include "platform/gfx/Font.h"

#include <array>
#include <cstdio>
#include <cstdlib>

namespace gfx = platform::gfx;

namespace
{

// The plain joined path is used when the folder cannot be resolved, so the result is not empty.
std::filesystem::path LibraryTexturesFolder()
{
    const std::filesystem::path root = platform::ProgramFolder();
    const std::optional<std::filesystem::path> found = platform::ResolveUnder(root, "textures");
    return found ? *found : root / "textures";
}

gfx::Material WhiteMaterial(float power)
{
    gfx::Material material = D3DUtil_InitMaterial(1, 1, 1, 1);
    material.power = power;
    return material;
}

// Red comes from the lowest byte: 0x0000FF gives red 1, green 0 and blue 0.
gfx::Colour ColourOfWord(std::uint32_t bgr, float alpha)
{
    return {(bgr & 0xFF) / 255.0f, ((bgr >> 8) & 0xFF) / 255.0f, ((bgr >> 16) & 0xFF) / 255.0f, alpha};
}

struct Caption
{
    const char* placeholder;
    const char* text;
};

// The placeholders must be in lower case, because texture names are lowered before they are
// compared with them.
constexpr std::array<Caption, 5> Captions = {{
    {"#number", "Number"},
    {"#$number", "Number"},
    {"#name", "Name"},
    {"#route", "Route"},
    {"#destination", "Destination"},
}};

// Swaps red and blue and makes the colour opaque: 0x112233 becomes 0xFF332211.
std::uint32_t Argb(std::uint32_t bgr)
{
    return 0xFF000000u | (bgr & 0xFF) << 16 | (bgr & 0xFF00) | (bgr >> 16 & 0xFF);
}

// The caption centred on one line, in the text colour over the part's.
gfx::Image DrawCaption(const std::string& face, int size, int width, int height, std::uint32_t background,
                       std::uint32_t textColour, const std::string& caption)
{
    gfx::Image image(width, height, Argb(background));
    const gfx::Font font(face, size, false);
    const gfx::TextRect measured = font.Measure(caption, 0, 0);
    // A picture 64 high with text 20 high gives rows 22 to 42. Text taller than the picture gives
    // a negative top, which is why each row is checked below.
    const gfx::TextRect rect{0, (height - measured.Height()) / 2, width,
                             (height - measured.Height()) / 2 + measured.Height()};
    const gfx::Image ink = font.Rasterise(caption, rect, Argb(textColour), true, false);
    const std::uint32_t text = Argb(textColour);
    for (int y = 0; y < ink.height; ++y)
    {
        const int ty = rect.top + y;
        if (ty < 0 || ty >= height)
            continue;
        for (int x = 0; x < ink.width && x < width; ++x)
        {
            // The ink's alpha byte is how much of the pixel the text covers; at 0 the background
            // stays as it is.
            const std::uint32_t alpha = ink.At(x, y) >> 24;
            if (alpha == 0)
                continue;
            std::uint32_t& pixel = image.At(x, ty);
            std::uint32_t mixed = 0xFF000000u;
            for (int shift = 0; shift < 24; shift += 8)
            {
                const std::uint32_t under = pixel >> shift & 0xFF;
                const std::uint32_t over = text >> shift & 0xFF;
                // Each channel is weighted by coverage: text 255 over background 0 at alpha 128
                // gives 128.
                mixed |= ((over * alpha + under * (255 - alpha)) / 255) << shift;
            }
            pixel = mixed;
        }
    }
    return image;
}

} // namespace

// Red 255, green 128 and blue 0 give 0x0080FF. The top byte stays 0, so a word cannot equal the -1
// that marks an empty material cache.
std::uint32_t PartColourWord(const cModelPart& part)
{
    return part.colour[0] | std::uint32_t(part.colour[1]) << 8 | std::uint32_t(part.colour[2]) << 16;
}

std::uint32_t PartTextColourWord(const cModelPart& part)
{
    return part.textureColour[0] | std::uint32_t(part.textureColour[1]) << 8 |
           std::uint32_t(part.textureColour[2]) << 16;
}

// Returns 1 for glass, for which blending has been switched on, and 0 otherwise. A material with
// no case here only loses its texture and keeps the material already set on the device.
int ApplySpecialMaterial(dxD3DApp& dx, const cModelPart& part)
{
    gfx::Material material;
    bool glass = false;
    switch (part.material)
    {
    case MaterialBrass:
        material = D3DUtil_InitMaterial(0.6f, 0.5f, 0.15f, 0.0f);
        material.specular = {100, 100, 100, 0};
        break;
    case MaterialCopper:
        material = D3DUtil_InitMaterial(0.43f, 0.28f, 0.027f, 0.0f);
        material.specular = {100, 100, 100, 0};
        break;
    case MaterialGlass:
    case MaterialTintedGlass:
    {
        // The alpha is the share of the glass's own colour: a quarter for plain glass, with three
        // quarters of what lies behind, and half for tinted.
        const gfx::Colour colour =
            ColourOfWord(PartColourWord(part), part.material == MaterialGlass ? 0.25f : 0.5f);
        material = D3DUtil_InitMaterial(colour.r, colour.g, colour.b, colour.a);
        material.specular = {10, 10, 10, 0};
        glass = true;
        break;
    }
    default:
        dx.SetTexture("");
        return 0;
    }
    dx.SetTexture("");
    material.power = 200;
    dx.SetMaterial(material);
    if (glass)
    {
        dx.SetRenderState(DX_ALPHABLENDENABLE, 1);
        dx.SetRenderState(DX_SRCBLEND, gfx::blend::SrcAlpha);
        dx.SetRenderState(DX_DESTBLEND, gfx::blend::InvSrcAlpha);
    }
    return glass ? 1 : 0;
}

// Cuts at the last backslash, so "Stock\Diesel\a" gives "Stock\Diesel"; a path without one gives
// an empty folder.
std::string ModelFolderOf(const std::string& modelPath)
{
    const std::size_t separator = modelPath.rfind('\\');
    return separator == std::string::npos ? std::string() : modelPath.substr(0, separator);
}

// Returns 0 once the texture is set and 1 when no folder has it, as SetTexture does. The device's
// present path is tried first. The path of the last folder tried stays set, so further textures
// from that folder are found at the first attempt.
int SetTextureSearched(dxD3DApp& dx, const std::string& name, const std::string& modelFolder,
                       bool libraryFirst)
{
    if (dx.SetTexture(name) == 0)
        return 0;
    std::array<std::filesystem::path, 2> folders = {LibraryFolder(modelFolder), LibraryTexturesFolder()};
    if (libraryFirst)
        std::swap(folders[0], folders[1]);
    for (const std::filesystem::path& folder : folders)
    {
        // A model outside the library has no folder to look in.
        if (folder.empty())
            continue;
        dx.SetTexturePath(folder);
        if (dx.SetTexture(name) == 0)
            return 0;
    }
    return 1;
}

std::string LiveryTextureName(int liveryId, bool tgaToo)
{
    // The sign of the livery number is ignored.
    std::string name =
        platform::ToLower(TheTextureRegistry().GetName(static_cast<std::uint16_t>(std::abs(liveryId))));
    // With tgaToo "blue.tga" stays as it is, and a bare "blue" becomes "blue.bmp" either way.
    if (!name.ends_with(".bmp") && !(tgaToo && name.ends_with(".tga")))
        name += ".bmp";
    return name;
}

void SetAlphaStates(dxD3DApp& dx)
{
    dx.SetRenderState(DX_ALPHABLENDENABLE, 1);
    dx.SetRenderState(DX_SRCBLEND, gfx::blend::SrcAlpha);
    dx.SetRenderState(DX_DESTBLEND, gfx::blend::InvSrcAlpha);
    // Pixels with an alpha of 16 or less are dropped altogether; the rest are blended.
    dx.SetRenderState(DX_ALPHATESTENABLE, 1);
    dx.SetRenderState(DX_ALPHAFUNC, gfx::compare::Greater);
    dx.SetRenderState(DX_ALPHAREF, 16);
}

std::string TextTextureKey(int width, int height, int size, std::uint32_t textColour,
                           std::uint32_t background, const std::string& caption, bool transparentBackground)
{
    char key[96];
    // Height comes before width, all in hexadecimal. For 256 by 64, size 72, white on black, the
    // key is "~0040010048ffffff0000" followed by the caption. The prefix keeps transparent
    // captions apart from the others.
    std::snprintf(key, sizeof key, "%s~%04x%04x%02x%04x%04x", transparentBackground ? "#000000" : "",
                  static_cast<unsigned>(height), static_cast<unsigned>(width), static_cast<unsigned>(size),
                  textColour, background);
    return key + caption;
}

void BuildTextTexture(cLibraryEntry& entry, dxD3DApp& dx, cModelPart& part, int& materialCache, bool textured)
{
    // Undoes what a glass or .tga part before this one may have switched on.
    dx.SetRenderState(DX_ALPHABLENDENABLE, 0);
    dx.SetRenderState(DX_ALPHATESTENABLE, 0);
    if (dx.maskMode)
    {
        dx.SetTexture("");
        // In mask mode brass and copper come out white and all else black. The range test relies
        // on the material numbers between the two belonging to the same group.
        const bool special = part.material >= MaterialBrass && part.material <= MaterialCopper;
        gfx::Material material =
            special ? D3DUtil_InitMaterial(1, 1, 1, 1) : D3DUtil_InitMaterial(0, 0, 0, 1);
        material.power = 100;
        dx.SetMaterial(material);
        if (special)
        {
            dx.SetRenderState(DX_ALPHATESTENABLE, 1);
            dx.SetRenderState(DX_ALPHAFUNC, gfx::compare::Greater);
            dx.SetRenderState(DX_ALPHAREF, 16);
        }
        materialCache = -1;
        return;
    }
    // The part's own texture goes before the model's livery, which is used only when the caller
    // asks for it.
    bool texturedPart = part.texture != 0 || (textured && entry.skinTexture != 0);
    if (texturedPart)
    {
        std::string name = part.texture != 0 ? TheTextureRegistry().GetName(part.texture)
                                             : LiveryTextureName(entry.skinTexture, true);
        // Drops everything up to the first slash, so "x/#name" becomes "#name"; a slash in first
        // place is left alone.
        if (const std::size_t slash = name.find('/'); slash != std::string::npos && slash > 0)
            name = name.substr(slash + 1);
        name = platform::ToLower(name);
        for (const Caption& caption : Captions)
        {
            if (name != caption.placeholder)
                continue;
            // The style is created and its defaults filled in on the part itself, so later frames
            // find them there.
            if (!part.textureParams)
                part.textureParams = std::make_shared<cTextureParams>();
            cTextureParams& style = *part.textureParams;
            if (style.text.empty())
                style.text = "Arial";
            if (style.byteParam < 10)
                style.byteParam = 72;
            const bool transparent = name == "#$number";
            if (transparent)
            {
                part.colour = {0, 0, 0, part.colour[3]};
                // Black text would vanish into the black background, so it becomes the nearest
                // grey, 1, 1, 1. Both colours are written back to the part, before the key is
                // built from them.
                if (PartTextColourWord(part) == 0)
                    part.textureColour = {1, 1, 1, part.textureColour[3]};
            }
            const int width = style.first;
            const int height = style.second;
            const std::uint32_t background = transparent ? 0 : PartColourWord(part);
            name = TextTextureKey(width, height, style.byteParam, PartTextColourWord(part), background,
                                  caption.text, transparent);
            // Sizes come from the model file: a picture beyond what a
            // texture may hold is not drawn.
            if (width <= 0 || height <= 0 || width > MaxTextTextureSide || height > MaxTextTextureSide)
                texturedPart = false;
            else if (!dx.HasTexture(name))
                dx.CreateTexture(name, DrawCaption(style.text, style.byteParam, width, height, background,
                                                   PartTextColourWord(part), caption.text));
            break;
        }
        if (texturedPart)
        {
            // For a caption the name is by now its key, which the search tries on the device
            // before it looks in any folder.
            SetTextureSearched(dx, name, ModelFolderOf(entry.GetPath()), false);
            gfx::Material material = WhiteMaterial(200);
            material.specular = {2 * part.gloss, 2 * part.gloss, 2 * part.gloss, 0};
            dx.SetMaterial(material);
            materialCache = -1;
            if (const std::size_t tga = name.find(".tga"); tga != std::string::npos && tga > 0)
                SetAlphaStates(dx);
        }
    }
    // Also the way out for a caption whose size was refused. A part in the same colour as the last
    // plain one needs no new texture or material.
    if (!texturedPart && static_cast<int>(PartColourWord(part)) != materialCache)
    {
        dx.SetTexture("");
        materialCache = static_cast<int>(PartColourWord(part));
        const gfx::Colour c = ColourOfWord(PartColourWord(part), 1.0f);
        gfx::Material material = D3DUtil_InitMaterial(c.r, c.g, c.b, 1.0f);
        material.specular = {2 * part.gloss, 2 * part.gloss, 2 * part.gloss, 0};
        material.power = 100;
        dx.SetMaterial(material);
    }
    // Comes last because it replaces what was set above. The cache is emptied so that the next
    // plain part sets its colour again, even if it is the same one.
    if (part.material != 0)
    {
        ApplySpecialMaterial(dx, part);
        materialCache = -1;
    }
}
