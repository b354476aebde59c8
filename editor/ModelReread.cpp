#include "editor/ModelReread.h"

#include "editor/ModelKind.h"
#include "library/LibraryIndex.h"
#include "library/OHLEList.h"
#include "library/SignalList.h"
#include "library/TrackList.h"

bool RereadModel(int modelKind, const std::string& name, std::string_view modelText)
{
    const char* cursor = modelText.data();
    const char* end = modelText.data() + modelText.size();
    switch (modelKind)
    {
    case StockModel:
    case SceneryModel:
    {
        cLibraryEntry* entry =
            LibraryIndexOf(modelKind == StockModel ? LibraryKind::Stock : LibraryKind::Scenery)
                .FindModel(name);
        if (entry == nullptr)
            return false;
        entry->ReadModelText(modelText, ModelDialect::Modelsmithy);
        return true;
    }
    case SignalModel:
    {
        cSignalType* type = SignalTypeList.FindByName(name);
        if (type == nullptr)
            return false;
        type->ClearParts();
        type->ReadSignalModel(cursor, end);
        return true;
    }
    case TrackTypeModel:
    {
        cTrackType* type = TrackTypeList.FindByName(name);
        if (type == nullptr)
            return false;
        type->Unload();
        type->ReadTrackType(cursor, end);
        type->SetLoaded(true);
        return true;
    }
    case OverheadLineModel:
    {
        cOHLEType* type = OhleTypeList.FindByName(name);
        if (type == nullptr)
            return false;
        type->ReadModelText(modelText, ModelDialect::Modelsmithy);
        return true;
    }
    default:
        return false;
    }
}
