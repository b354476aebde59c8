#pragma once

#include "platform/gui/ExchangeDialog.h"
#include "terrain/DigitisedLine.h"

#include <string>

class cTrackDoc;
class wxGauge;

// "Import DEM Data": downloads the elevation tile of the reference point
// into the DEM folder and fills the traced outline with terrain points from
// a tile, at the chosen spacing. Import keeps the dialog open, saying why,
// when the file cannot be imported.
class dDigiDEM final : public platform::ExchangeDialog
{
public:
    enum
    {
        IdDemFile = 1268,
        IdDownload = 1269,
        IdBrowse = 1270,
        IdProgress = 1208,
        IdAllData = 1179, // then 50%, 33%, 25% and 20%, one group
        IdHalf = 1145,
        IdThird = 1249,
        IdQuarter = 1250,
        IdFifth = 1251,
        IdAverageSamples = 1041,
    };

    // The outline and the geo reference are the commit's.
    dDigiDEM(wxWindow* parent, cTrackDoc& document, const DigitiserCommitInput& input);

    // The DEM File field names the reference point's tile when the DEM
    // folder holds it.
    void ShowTileFileName();
    void DownloadDemTile();
    void ImportGeoTiffHeights();

    float latitude = 0.0f;
    float longitude = 0.0f;
    std::string demFile;
    // 1 for every sample up to 5 for one in 25.
    int spacingChoice = 1;
    bool averageSamples = false;

private:
    void Browse();
    void SetProgress(std::uint64_t done, std::uint64_t total);

    cTrackDoc& document_;
    const DigitiserCommitInput& input_;
    wxGauge* progress_;
    int spacingButton_ = 0;
};
