/*
 * Brings the library in memory up to date with edited model text, without a rebuild. RereadModel
 * reads the text into the record already held under the model's name, in the index or type list
 * that the model kind selects. ListSavedModels works on the stock and scenery indexes alone and
 * adds entries for names they lack, after which RereadModel can find those too.
 */
#include "editor/ModelReread.h"

#include "editor/ModelFile.h"
#include "editor/ModelKind.h"
#include "library/LibraryIndex.h"
#include "library/LibraryPaths.h"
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
    // Both kinds share the same record type and reader; only the index searched differs.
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
        // Cleared before the reading, so that parts deleted from the text do not stay beside the
        // new ones.
        type->ClearParts();
        type->ReadSignalModel(cursor, end);
        return true;
    }
    case TrackTypeModel:
    {
        cTrackType* type = TrackTypeList.FindByName(name);
        if (type == nullptr)
            return false;
        // The order matters: the old content goes first, and the type is marked as loaded only
        // once the new text has been read.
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

int ListSavedModels(int modelKind, std::string_view savedText, const std::filesystem::path& file)
{
    if (modelKind != StockModel && modelKind != SceneryModel)
        return 0;
    std::error_code error;
    // The caller's path may be relative, so it is made absolute before it takes the stored form
    // that the check and the index work with.
    const std::string stored = StoredPathText(std::filesystem::absolute(file, error));
    // Only a file of the library: the index names files below the program
    // folder.
    if (error || LibraryModelFile(stored).empty())
        return 0;
    cLibraryIndex& index =
        LibraryIndexOf(modelKind == StockModel ? LibraryKind::Stock : LibraryKind::Scenery);
    std::string folder = StoredFolderOf(stored);
    // AddModel is given the folder without its last character. The test is needed because pop_back
    // on an empty string is undefined.
    if (!folder.empty())
        folder.pop_back();
    int listed = 0;
    for (const IndexedModelName& model : IndexedModelNames(savedText))
    {
        // A name the index already finds keeps its entry, whichever file it came from. Neither
        // such a name nor one that AddModel answers with null is counted: of three names with one
        // known, at most two are.
        if (index.FindModel(model.name) == nullptr &&
            index.AddModel(folder, model.name, stored, model.hidden) != nullptr)
            ++listed;
    }
    return listed;
}
