#pragma once

#include <cstdint>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

// Why a file of heights cannot be imported. Said before any point is added.
class DemImportError : public std::runtime_error
{
public:
    using std::runtime_error::runtime_error;
};

// A GeoTIFF of 16-bit heights as elevation tiles are stored: little-endian,
// uncompressed, one sample per pixel and one row per strip, with the model
// pixel scale and tie point giving each sample's longitude and latitude.
// Everything is checked when the file is opened, and a file outside that
// form is refused with the reason, so that no height is read wrongly; only
// the position of a row is read then, the rows themselves on demand.
class GeoTiffHeights
{
public:
    // Raises DemImportError.
    explicit GeoTiffHeights(const std::filesystem::path& file);
    ~GeoTiffHeights();
    GeoTiffHeights(const GeoTiffHeights&) = delete;
    GeoTiffHeights& operator=(const GeoTiffHeights&) = delete;

    std::uint32_t Width() const { return width_; }
    std::uint32_t Height() const { return height_; }
    // Degrees per sample east and south.
    double ScaleX() const { return scaleX_; }
    double ScaleY() const { return scaleY_; }
    // Longitude and latitude of the first sample of the first row.
    double TieLongitude() const { return tieLongitude_; }
    double TieLatitude() const { return tieLatitude_; }
    // False when the tie point names another raster point than the first,
    // which is taken as the top-left corner all the same.
    bool TiedAtOrigin() const { return tiedAtOrigin_; }
    // Tags of the directory that mean nothing to the import, in file order.
    const std::vector<std::uint16_t>& UnknownTags() const { return unknownTags_; }

    // `count` samples of row `row` from column `first` (all within the image).
    // Raises DemImportError when the file cannot be read there.
    void ReadRow(std::uint32_t row, std::uint32_t first, std::uint32_t count, std::int16_t* samples) const;

    // A value below this marks a sample the survey has no height for.
    static constexpr int VoidBelow = -10000;

private:
    void Read(std::uint64_t offset, void* data, std::size_t size) const;
    std::uint32_t StripOffset(std::uint32_t row) const;

    // The file's name as messages show it.
    std::string name_;
    int descriptor_ = -1;
    std::uint64_t fileSize_ = 0;
    std::uint32_t width_ = 0;
    std::uint32_t height_ = 0;
    std::uint32_t stripOffsets_ = 0; // the array's file offset, or the strip itself for one row
    double scaleX_ = 0.0;
    double scaleY_ = 0.0;
    double tieLongitude_ = 0.0;
    double tieLatitude_ = 0.0;
    bool tiedAtOrigin_ = true;
    std::vector<std::uint16_t> unknownTags_;
};
