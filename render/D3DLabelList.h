#pragma once

#include <cstdint>
#include <memory>
#include <string>

class xDirectX;

// One flat item drawn over the 3D picture, in window pixels, for one frame.
struct cD3DLabel
{
    enum Kind : std::uint8_t
    {
        Text = 1,
        Line = 2,
        LabelledBox = 4,
        FilledTriangle = 5,
    };

    std::unique_ptr<cD3DLabel> next;
    std::uint8_t kind = 0;
    int x1 = 0, y1 = 0;
    int x2 = 0, y2 = 0;
    int x3 = 0, y3 = 0;
    std::string text;
    std::uint32_t colour = 0;
};

// The labels of the frame being drawn, newest first. Parts of the program
// add to it while the frame is drawn; RenderLabels draws and empties it at
// the end of the frame.
class cD3DLabelList
{
public:
    cD3DLabelList() = default;
    virtual ~cD3DLabelList();
    cD3DLabelList(const cD3DLabelList&) = delete;
    cD3DLabelList& operator=(const cD3DLabelList&) = delete;

    void Add(std::unique_ptr<cD3DLabel> label);
    int GetCount() const;
    bool IsEmpty() const { return head_ == nullptr; }
    // The newest label; each leads to the one added before it.
    const cD3DLabel* GetFirst() const { return head_.get(); }

private:
    friend void RenderLabels(cD3DLabelList& list, xDirectX& device);
    void Clear();

    std::unique_ptr<cD3DLabel> head_;
};

// Draws the lines, then the filled boxes and triangles, then the texts, and
// empties the list. A labelled box is a leader line to a 150 x 50 box whose
// bottom edge is centred on its second point, with its text in black.
void RenderLabels(cD3DLabelList& list, xDirectX& device);
