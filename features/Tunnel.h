#pragma once

#include "features/Feature.h"

#include <string>

class cTerrain;

// A tunnel mouth at a track node. It does nothing to trains; it carries the
// portal's size, and shapes the ground across the track at the portal so that
// the terrain meets the mouth.
class cTunnel : public cFeature
{
public:
    static const platform::RuntimeClass Class;

    static constexpr float DefaultPortalSize = 5.0f;

    cTunnel(cTrackDoc* document, float x, float y);

    const platform::RuntimeClass& GetRuntimeClass() const override { return Class; }
    void SerializeBody(platform::Archive& archive, cTrackDoc* document) override;
    void WriteFeatureXmlEnd(std::string& output) override;
    void ReadXml(const cXmlNode& element) override;
    bool IsEqual(cFeature& other) override;

    // Gives the terrain the portal points across the track at the node: the
    // middle, then the two edges of the mouth. In mode 1 the ground beside
    // the mouth is raised to its top as well, on each side where no other
    // track lies one width away. Nothing without a node at the tunnel.
    void FitTerrain(cTerrain& terrain, cTrackDoc* document, int mode);

    cTrackDoc* GetOwnerDocument() const { return ownerDocument_; }
    // The values the tunnel's page edits besides the direction.
    float GetPortalWidth() const { return portalWidth_; }
    void SetPortalWidth(float metres) { portalWidth_ = metres; }
    float GetPortalHeight() const { return portalHeight_; }
    void SetPortalHeight(float metres) { portalHeight_ = metres; }

private:
    // The tunnel takes no part in the simulation step, so it keeps its
    // document here and not in the base.
    cTrackDoc* ownerDocument_ = nullptr;
    // Across the track.
    float portalWidth_ = DefaultPortalSize;
    // Above the node.
    float portalHeight_ = DefaultPortalSize;
};
