/*
 * Keeps one maker for the whole program behind a function-local static; until a callable one is
 * set, asking for a window yields null.
 */
#include "trains/EditTrainWindow.h"

#include <utility>

namespace
{

EditTrainWindowMaker& InstalledEditTrainMaker()
{
    static EditTrainWindowMaker maker;
    return maker;
}

} // namespace

void SetEditTrainWindowMaker(EditTrainWindowMaker maker)
{
    InstalledEditTrainMaker() = std::move(maker);
}

std::unique_ptr<EditTrainWindow> MakeEditTrainWindow(CTrain& vehicle)
{
    const EditTrainWindowMaker& maker = InstalledEditTrainMaker();
    return maker ? maker(vehicle) : nullptr;
}
