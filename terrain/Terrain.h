#pragma once

class cTrackDoc;

// A terrain surface of the layout.
class cTerrain
{
public:
    cTerrain(cTrackDoc* document, int flag);
    cTerrain(const cTerrain&) = delete;
    cTerrain& operator=(const cTerrain&) = delete;

    cTrackDoc* GetDocument() const { return document_; }
    // Set when the surface's triangles are stored with the layout.
    int GetStoreFull() const { return storeFull_; }
    void SetStoreFull(int flag) { storeFull_ = flag; }

private:
    cTrackDoc* document_;
    int storeFull_ = 0;
};
