#include "app/TrackDoc.h"

#include "features/Feature.h"
#include "trains/Timetable.h"

bool cTrackDoc::TimetableAllows(const cFeature& feature, const std::string& route) const
{
    return timetable_ && timetable_->HasEntry(route, feature.GetLabel());
}
