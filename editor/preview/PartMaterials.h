#pragma once

#include <cstdint>
#include <string>

class cLibraryEntry;
class cModelPart;
class dxD3DApp;

// Material codes of parts.
enum PartMaterialCode
{
    MaterialBrass = 18,
    MaterialGlass = 19,
    MaterialTintedGlass = 20,
    MaterialCopper = 21,
};

// Text textures wider or taller than this are drawn untextured.
inline constexpr int MaxTextTextureSide = 2048;

// 0x00BBGGRR of a part's colour bytes.
std::uint32_t PartColourWord(const cModelPart& part);
std::uint32_t PartTextColourWord(const cModelPart& part);

// Brass, glass, tinted glass and copper; 1 for the two glasses, which blend.
int ApplySpecialMaterial(dxD3DApp& dx, const cModelPart& part);

// The stored folder of a stored model file path.
std::string ModelFolderOf(const std::string& modelPath);
// Sets the texture `name` looking first in the present texture path, then
// (the order `libraryFirst` gives) in the model's stored folder and in the
// library's textures folder; the path stays where the texture was found or
// last looked. Non-zero when in none of them.
int SetTextureSearched(dxD3DApp& dx, const std::string& name, const std::string& modelFolder,
                       bool libraryFirst);
// The texture name of a livery id: ".bmp" added unless it ends in ".bmp" or,
// when `tgaToo`, ".tga".
std::string LiveryTextureName(int liveryId, bool tgaToo);
// Alpha blending and testing for a texture with an alpha channel.
void SetAlphaStates(dxD3DApp& dx);

// The name under which a caption texture of that look is registered.
std::string TextTextureKey(int width, int height, int size, std::uint32_t textColour,
                           std::uint32_t background, const std::string& caption, bool transparentBackground);

// Texture, material and states for one part of a stock, scenery or curved
// model: its own texture or the model's livery (`textured` asks for the
// livery), a caption texture for the "#" names, the colour material cached
// in `materialCache`, the special materials and the mask mode.
void BuildTextTexture(cLibraryEntry& entry, dxD3DApp& dx, cModelPart& part, int& materialCache,
                      bool textured);
