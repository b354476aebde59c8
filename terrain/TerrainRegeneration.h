#pragma once

class cTerrain;
class cTrackDoc;

// Rebuilds the live surface from its user points: drops every automatic
// point, triangulates, cuts the ground along the track and at the tunnel
// mouths and triangulates again. Reports its phases in the progress window.
void RegenerateTerrain(cTrackDoc& document);
// Rebuilds the ground around (x, y) only: the triangles within 500 are
// replaced by a triangulation of the points within 600, cuttings along the
// track within 2500 and tunnel mouths nearby included. The rest of the
// surface is left as it is.
void GenerateLocalTerrain(cTrackDoc& document, float x, float y);
// The portal cut of every tunnel, or with x and y both above 0 of the
// tunnels closer than 500 to (x, y).
void CutTunnelPortals(cTrackDoc& document, cTerrain& terrain, int mode, float x, float y);
