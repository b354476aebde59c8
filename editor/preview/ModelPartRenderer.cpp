/*
 * Draws library models part by part and measures how far they reach. RenderParts hands every part
 * of both lists to RenderStock and then draws the lamps, while GetModelBounds walks the parts and
 * the models placed among them. Each keeps a stack of the models it is inside, which stops a model
 * that contains itself from recursing without end. Models are loaded on first use.
 */
#include "editor/preview/ModelPartRenderer.h"

#include "editor/preview/DX.h"
#include "editor/preview/SignalRenderer.h"
#include "editor/preview/StockRenderer.h"
#include "library/LibraryIndex.h"
#include "library/ModelState.h"
#include "library/SignalLamp.h"

#include <algorithm>
#include <vector>

namespace
{

// The box only grows, so the values it starts with count as part of the result.
void Widen(std::array<float, 3>& low, std::array<float, 3>& high, float x, float y, float z)
{
    const float point[3] = {x, y, z};
    for (std::size_t axis = 0; axis < 3; ++axis)
    {
        low[axis] = std::min(low[axis], point[axis]);
        high[axis] = std::max(high[axis], point[axis]);
    }
}

void WidenBy(cLibraryEntry& entry, std::array<float, 3>& low, std::array<float, 3>& high,
             std::vector<const cLibraryEntry*>& measuring)
{
    // A model placed in itself, through others or directly, adds nothing
    // more; one placed several times counts at each place.
    if (std::find(measuring.begin(), measuring.end(), &entry) != measuring.end())
        return;
    measuring.push_back(&entry);
    if (!entry.IsLoaded())
        entry.LoadModelFile(true);
    for (const cModelPart* part = entry.GetParts().First(); part != nullptr; part = part->next)
    {
        if (part->kind == cModelPart::Fill)
        {
            for (int corner = 0; corner < 4; ++corner)
                Widen(low, high, part->Corner(corner)[0], part->Corner(corner)[1], part->Corner(corner)[2]);
        }
        else if (part->kind == cModelPart::VertexBuffer)
        {
            // Buffer vertices hold the height second, whereas the bounds want it third.
            for (const cBufferVertex& vertex : part->bufferVertices)
                Widen(low, high, vertex.position[0], vertex.position[2], vertex.position[1]);
        }
        else if (part->kind == cModelPart::Component)
        {
            // A leading '!' is not part of the name to look up, so "!Bogie" is searched as
            // "Bogie", in stock first and then in scenery.
            const std::string name =
                !part->name.empty() && part->name[0] == '!' ? part->name.substr(1) : part->name;
            cLibraryEntry* model = StockIndex.FindModel(name);
            if (model == nullptr)
                model = SceneryIndex.FindModel(name);
            if (model == nullptr)
                continue;
            // Starting from zero takes in the placed model's own origin: a reach of 2 to 5, placed
            // at 10, widens the box by 10 to 15. Only the offset is applied, no turn.
            std::array<float, 3> innerLow{};
            std::array<float, 3> innerHigh{};
            WidenBy(*model, innerLow, innerHigh, measuring);
            Widen(low, high, innerLow[0] + part->vertices[0], innerLow[1] + part->vertices[1],
                  innerLow[2] + part->vertices[2]);
            Widen(low, high, innerHigh[0] + part->vertices[0], innerHigh[1] + part->vertices[1],
                  innerHigh[2] + part->vertices[2]);
        }
    }
    // Leaving the stack lets the same model be measured again at its next place.
    measuring.pop_back();
}

} // namespace

void RenderParts(cLibraryEntry& entry, dxD3DApp& dx, int pass, cModelState& state, float viewAngle,
                 bool reversed, float distance, bool ownLength)
{
    auto& drawing = state.modelsDrawn;
    if (std::find(drawing.begin(), drawing.end(), &entry) != drawing.end())
    {
        state.recursion = 1;
        return;
    }
    drawing.push_back(&entry);
    if (!entry.IsLoaded())
        entry.LoadModelFile(true);
    const float length = ownLength ? entry.Length() : 0.0f;
    // Colour words use 24 bits, so -1 matches none of them and the first plain part sets its
    // material.
    int materialCache = -1;
    for (const cModelPartList* list : {&entry.GetParts(), &entry.GetControlParts()})
        for (cModelPart* part = list->First(); part != nullptr; part = part->next)
            RenderStock(entry, dx, pass, *part, materialCache, state, viewAngle, reversed, distance, length);

    // The lamps are compiled from the record's text on each call and placed half the model's
    // length back from its origin, or at it when the length is 0.
    if (const cLampRecord* record = entry.GetLamp())
    {
        cSignalLamp lamps(cSignalLamp::Lamp);
        lamps.SetFolder(entry.GetPath());
        const char* cursor = record->text.data();
        lamps.CompileSignalDefinition(cursor, cursor + record->text.size(), record->unitScale, nullptr);
        RenderModelParts(lamps, dx, pass, static_cast<std::uint16_t>(state.renderFlag), 0.0f, -length / 2.0f,
                         0.0f, NoArmAngle, {});
    }
    // Matches the push above; the early return for a repeated model comes before that push.
    drawing.pop_back();
}

void GetModelBounds(cLibraryEntry& entry, std::array<float, 3>& low, std::array<float, 3>& high)
{
    std::vector<const cLibraryEntry*> measuring;
    WidenBy(entry, low, high, measuring);
}
