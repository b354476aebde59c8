/*
 * Keeps a frame's screen labels in a singly linked list and draws them together. Add puts each
 * label in front, so they are walked newest first. RenderLabels gathers line and triangle corners
 * into two batches, draws the lines, then the fills, and last the text, so that lettering lies
 * over its box. The list is emptied on the way and must be filled again for the next frame.
 */
#include "render/D3DLabelList.h"

#include "platform/gfx/VertexFormat.h"
#include "render/Device.h"
#include "render/RenderObject.h"

#include <cstring>
#include <vector>

namespace gfx = platform::gfx;

namespace
{

struct LabelVertex
{
    float x, y, z, reciprocalW;
    std::uint32_t diffuse;
};
static_assert(sizeof(LabelVertex) == 20);

constexpr std::uint32_t LabelScreenFormat =
    gfx::vertex_format::TransformedPosition | gfx::vertex_format::Diffuse;
constexpr int BoxHalfWidth = 75;
constexpr int BoxHeight = 50;
constexpr std::uint32_t BoxTextColour = 0xFF000000;

LabelVertex At(int x, int y, std::uint32_t colour)
{
    return {static_cast<float>(x), static_cast<float>(y), 0.0f, 1.0f, colour};
}

// One batch in a render object of its own, made and deleted for the frame.
void DrawBatch(xDirectX& device, const std::vector<LabelVertex>& vertices, gfx::PrimitiveType type,
               int primitives)
{
    xObject* batch = device.NewObject();
    void* data = nullptr;
    if (batch->CreateVertexBuffer(static_cast<int>(vertices.size()), sizeof(LabelVertex),
                                  LabelScreenFormat) == 0 &&
        batch->LockBuffer(data, -1) == 0 && data != nullptr)
    {
        std::memcpy(data, vertices.data(), vertices.size() * sizeof(LabelVertex));
        batch->UnlockBuffer(-1);
        batch->SetPrimitiveType(static_cast<int>(type))->SetPrimitiveCount(primitives);
        batch->Render(-1, nullptr, nullptr, false, 0.0f);
    }
    // Reached whether or not the batch was drawn, so a failed buffer leaves no object behind.
    delete batch;
}

} // namespace

cD3DLabelList::~cD3DLabelList()
{
    Clear();
}

void cD3DLabelList::Add(std::unique_ptr<cD3DLabel> label)
{
    // The old head must move into the new label first; assigning `head_` before that would delete
    // the whole list. The label must not be null.
    label->next = std::move(head_);
    head_ = std::move(label);
}

int cD3DLabelList::GetCount() const
{
    int count = 0;
    for (const cD3DLabel* label = head_.get(); label != nullptr; label = label->next.get())
        ++count;
    return count;
}

// Each move takes `next` out before the old head is deleted, so just one label goes per turn.
void cD3DLabelList::Clear()
{
    // One at a time, so a long list never deepens the stack.
    while (head_)
        head_ = std::move(head_->next);
}

void RenderLabels(cD3DLabelList& list, xDirectX& device)
{
    std::vector<LabelVertex> lines;
    std::vector<LabelVertex> fills;
    for (const cD3DLabel* label = list.head_.get(); label != nullptr; label = label->next.get())
    {
        // A labelled box also has a line, running from (x1, y1) to the middle of the box's bottom
        // edge at (x2, y2).
        if (label->kind == cD3DLabel::Line || label->kind == cD3DLabel::LabelledBox)
        {
            lines.push_back(At(label->x1, label->y1, label->colour));
            lines.push_back(At(label->x2, label->y2, label->colour));
        }
        if (label->kind == cD3DLabel::LabelledBox)
        {
            // The box stands on its point: (200, 100) gives x from 125 to 275 and y from 50 to
            // 100.
            const int left = label->x2 - BoxHalfWidth;
            const int right = label->x2 + BoxHalfWidth;
            const int top = label->y2 - BoxHeight;
            const int bottom = label->y2;
            // Two triangles that both run clockwise on the screen, so culling treats the halves
            // alike.
            for (const auto& [x, y] : {std::pair{left, bottom}, {right, top}, {right, bottom}, {left, top},
                                       {right, top}, {left, bottom}})
                fills.push_back(At(x, y, label->colour));
        }
        else if (label->kind == cD3DLabel::FilledTriangle)
        {
            // The corners keep the label's own order, so whoever makes the label decides the
            // winding.
            fills.push_back(At(label->x1, label->y1, label->colour));
            fills.push_back(At(label->x2, label->y2, label->colour));
            fills.push_back(At(label->x3, label->y3, label->colour));
        }
    }
    // Two corners make a line and three a triangle, which gives the primitive counts. An empty
    // batch is skipped, as there would be nothing to put in its buffer.
    if (!lines.empty())
        DrawBatch(device, lines, gfx::PrimitiveType::LineList, static_cast<int>(lines.size()) / 2);
    // A batch that cannot be drawn still lets the list go: labels are made
    // anew every frame, and kept ones would pile up without a device.
    if (!fills.empty())
        DrawBatch(device, fills, gfx::PrimitiveType::TriangleList, static_cast<int>(fills.size()) / 3);

    // Each label is unhooked before use and deleted at the end of its turn. Lines and triangles
    // have no text and are simply dropped here.
    while (list.head_)
    {
        std::unique_ptr<cD3DLabel> label = std::move(list.head_);
        list.head_ = std::move(label->next);
        if (label->kind == cD3DLabel::Text)
            device.DrawText(label->x1, label->y1, label->colour, label->text);
        else if (label->kind == cD3DLabel::LabelledBox)
            device.DrawTextInRect({label->x2 - BoxHalfWidth, label->y2 - BoxHeight, label->x2 + BoxHalfWidth,
                                   label->y2, BoxTextColour, label->text});
    }
}

// The caller owns the new label until it is handed to Add.
std::unique_ptr<cD3DLabel> TextLabel(int x, int y, std::string text, std::uint32_t colour)
{
    auto label = std::make_unique<cD3DLabel>();
    label->kind = cD3DLabel::Text;
    label->x1 = x;
    label->y1 = y;
    label->text = std::move(text);
    label->colour = colour;
    return label;
}

std::unique_ptr<cD3DLabel> LineLabel(int x1, int y1, int x2, int y2, std::uint32_t colour)
{
    auto label = std::make_unique<cD3DLabel>();
    label->kind = cD3DLabel::Line;
    label->x1 = x1;
    label->y1 = y1;
    label->x2 = x2;
    label->y2 = y2;
    label->colour = colour;
    return label;
}
