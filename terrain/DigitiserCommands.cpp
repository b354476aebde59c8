/*
 * Works out how a digitiser command shows from the digitiser's present state alone. One switch
 * turns the command number into enabled and checked flags; nothing is stored or changed, so the
 * answer has to be asked for again once the digitiser changes. A field that a case does not set
 * keeps CommandState's own default.
 */
#include "terrain/DigitiserCommands.h"

#include "terrain/Digitiser.h"

CommandState DigitiserCommandState(const Digitiser& digitiser, int command, bool trackOptionsOpen)
{
    namespace C = DigitiserCommand;
    const bool calibrated = digitiser.calibrated;
    const DigitiserTool tool = digitiser.tool;
    CommandState state;
    // The tool commands share one rule: usable once calibrated, checked while their own tool is
    // active. With the Track tool on, TrackMenu and Track both show checked and DoubleTrack does
    // not.
    const auto toolButton = [&](DigitiserTool own)
    {
        state.enabled = calibrated;
        state.checked = tool == own;
    };
    switch (command)
    {
    case C::MapDatum:
        state.enabled = digitiser.pictureWidth > 0;
        break;
    case C::ContourMenu:
    case C::Contour:
        toolButton(DigitiserTool::Contour);
        break;
    case C::Coastline:
        toolButton(DigitiserTool::Coastline);
        break;
    case C::TrackMenu:
    case C::Track:
        toolButton(DigitiserTool::Track);
        break;
    case C::DoubleTrack:
        toolButton(DigitiserTool::DoubleTrack);
        break;
    case C::TextTool:
        toolButton(DigitiserTool::Text);
        break;
    case C::TreeArea:
        toolButton(DigitiserTool::TreeArea);
        break;
    case C::CommitButton:
    case C::RemoveLastPoint:
        state.enabled = digitiser.IsLineTool() && !digitiser.points.empty();
        break;
    case C::TrackLayingOptions:
        state.checked = trackOptionsOpen;
        break;
    case C::ShowTrack:
        state.enabled = calibrated;
        state.checked = digitiser.showTrack;
        break;
    case C::ShowTerrainPoints:
        state.enabled = calibrated;
        state.checked = digitiser.showTerrainPoints;
        break;
    case C::ShowViewCentre:
        state.checked = digitiser.showViewCentre;
        break;
    case C::FollowView:
        state.checked = digitiser.followView;
        break;
    case C::SetElevation:
        state.enabled = calibrated;
        state.checked = digitiser.fixedElevation;
        break;
    case C::ZoomIn:
    case C::ZoomOut:
        // A tile session zooms without a picture, so either one is enough.
        state.enabled = digitiser.pictureWidth > 0 || digitiser.InTileMode();
        break;
    case C::GeoPoints:
        state.enabled = calibrated;
        state.checked = digitiser.HasBothGeoPoints();
        break;
    case C::ElevationArea:
        // A tile session stands in for the two reference points, but calibration is needed either
        // way.
        state.enabled = calibrated && (digitiser.HasBothGeoPoints() || digitiser.InTileMode());
        state.checked = tool == DigitiserTool::ElevationArea;
        break;
    default:
        break;
    }
    return state;
}
