/*
 * Places a board's model, gives it its label texture and renders it at once. The drawing comes
 * from the library entry and not from the board, so position and rotation are set anew on each
 * call.
 */
#include "features/draw/SignBoard.h"

#include "app/LayoutView.h"
#include "library/LibraryEntry.h"
#include "render/CachedModel.h"
#include "render/RenderObject.h"
#include "render/SignTexture.h"

#include <array>

void DrawSignBoard(cLibraryEntry& model, LayoutView* view, xDirectX& device, float x, float y, float height,
                   double angle, SignFace* face, const std::vector<int>& figures)
{
    xCachedModelMaker maker(device);
    auto* drawing = dynamic_cast<xCachedModel*>(model.GetObject(maker));
    if (!drawing)
        return;
    xObject& object = drawing->GetRoot();
    if (face)
    {
        const std::string texts = object.CollectLabelTexts();
        if (texts.empty())
        {
            object.SetLabelTexture(-1);
        }
        else
        {
            // Marked as made before the attempt, so a texture that could not be made is not tried
            // again at each drawing.
            if (!face->made)
            {
                face->made = true;
                face->texture = MakeSignTexture(device, texts, figures);
            }
            if (face->texture >= 0)
                object.SetLabelTexture(face->texture);
        }
    }
    const std::array<float, 3> origin = view ? view->GetRenderOrigin() : std::array<float, 3>{};
    object.SetPosition(x - origin[0], height - origin[1], y - origin[2])->SetRotation(0.0, angle, 0.0);
    object.Render(-1, nullptr, nullptr, false, 0.0f);
}
