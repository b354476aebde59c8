#include "trains/EditTrainWindow.h"

#include <utility>

namespace
{

EditTrainWindowMaker& InstalledMaker()
{
    static EditTrainWindowMaker maker;
    return maker;
}

} // namespace

void SetEditTrainWindowMaker(EditTrainWindowMaker maker)
{
    InstalledMaker() = std::move(maker);
}

std::unique_ptr<EditTrainWindow> MakeEditTrainWindow(CTrain& vehicle)
{
    const EditTrainWindowMaker& maker = InstalledMaker();
    return maker ? maker(vehicle) : nullptr;
}
