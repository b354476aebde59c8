/*
 * Holds the table that links a feature's runtime class to the function that makes its page.
 * AddFeaturePage searches it by class address and calls the maker it finds; a kind without a row
 * gets the generic page instead.
 */
#include "features/gui/KindPages.h"

#include "features/Combiner.h"
#include "features/Divider.h"
#include "features/DrvOSght.h"
#include "features/GradientBoard.h"
#include "features/Increment.h"
#include "features/LevelCrossing.h"
#include "features/Location.h"
#include "features/PanChange.h"
#include "features/Reflect.h"
#include "features/Release.h"
#include "features/Reverse.h"
#include "features/RoundHouse.h"
#include "features/RouteChange.h"
#include "features/Shunt.h"
#include "features/Sink.h"
#include "features/Source.h"
#include "features/Speed.h"
#include "features/Splitter.h"
#include "features/StockChange.h"
#include "features/Stop.h"
#include "features/Tunnel.h"
#include "features/TurnTable.h"
#include "features/Uncouple.h"
#include "features/Whistle.h"
#include "signalling/Signal.h"

namespace
{

// Each class appears once, so the order of the rows does not matter. A row must pair a class with
// the maker for that same class: makers such as those built on AddRecordPage cast the feature with
// an unchecked static_cast.
const KindPageEntry Entries[] = {
    {&cStop::Class, &AddStopPage},
    {&cReverse::Class, &AddReversePage},
    {&cTunnel::Class, &AddTunnelPage},
    {&cSource::Class, &AddSourcePage},
    {&cSink::Class, &AddSinkPage},
    {&cRoundHouse::Class, &AddRoundHousePage},
    {&cTurnTable::Class, &AddTurnTablePage},
    {&cRouteChange::Class, &AddRouteChangePage},
    {&cStockChange::Class, &AddStockChangePage},
    {&cShunt::Class, &AddShuntPage},
    {&cUncouple::Class, &AddUncouplePage},
    {&cSpeed::Class, &AddSpeedPage},
    {&cGradientBoard::Class, &AddGradientPage},
    {&cWhistle::Class, &AddWhistlePage},
    {&cDrvOSght::Class, &AddDriveOnSightPage},
    {&cLocation::Class, &AddLocationPage},
    {&cReflect::Class, &AddReflectPage},
    {&cRelease::Class, &AddReleasePage},
    {&cIncrement::Class, &AddIncrementPage},
    {&cPanChange::Class, &AddPanChangePage},
    {&cDivider::Class, &AddDividerPage},
    {&cSplitter::Class, &AddSplitterPage},
    {&cCombiner::Class, &AddCombinerPage},
    {&cLevelCrossing::Class, &AddLevelCrossingPage},
    {&cSignal::Class, &AddSignalPage},
};

} // namespace

std::span<const KindPageEntry> KindPages()
{
    // The span takes its length from the array, so a new row needs no count, and it stays valid
    // because the array is static.
    return Entries;
}
