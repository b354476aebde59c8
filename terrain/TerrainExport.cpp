/*
 * Writes the terrain's points as plain text to a file the user chooses. The document's command
 * calls ExportTerrain, which asks for the path first and builds the text only once there is one.
 */
#include "terrain/Terrain.h"

#include "app/TrackDoc.h"
#include "common/ProgramFolder.h"
#include "platform/core/Host.h"
#include "platform/core/ReplaceFile.h"
#include "platform/core/Strings.h"

std::string cTerrain::ExportText() const
{
    std::string text = platform::Format("Terrain export: %d points\n", static_cast<int>(GetPointCount()));
    // Runs over all points once per group, so each point appears under exactly one heading, in
    // index order. A user point at 1.5, 2 with height 3.25 reads "1.500000,2.000000,3.250000".
    const auto points = [&](bool user)
    {
        for (std::size_t n = 0; n < positions_.size(); ++n)
        {
            if (IsUserPoint(n) == user)
                text += platform::Format("%lf,%lf,%lf\n", static_cast<double>(positions_[n].x),
                                         static_cast<double>(positions_[n].y), static_cast<double>(heights_[n]));
        }
    };
    text += "User terrain points\n";
    points(true);
    text += "Autopoints\n";
    points(false);
    return text;
}

bool cTerrain::ExportTerrain() const
{
    platform::FileDialogRequest request;
    request.title = "Export Terrain:";
    request.filter = "All files|*.*";
    request.startFolder = GetProgramFolder() + "/scripts";
    const std::optional<std::string> path = platform::CurrentHost().ChooseSaveFile(request);
    // Cancelling the dialog returns false without a message, as a failed write does after showing
    // one.
    if (!path)
        return false;
    std::string error;
    if (!platform::ReplaceFileContents(*path, ExportText(), &error))
    {
        platform::ShowMessage("Can't export the terrain: " + platform::FileNameInText(error));
        return false;
    }
    return true;
}

void cTrackDoc::ExportTerrainText()
{
    // The result can be dropped, as ExportTerrain has already shown any write error.
    if (terrain_)
        terrain_->ExportTerrain();
}
