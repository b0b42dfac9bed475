// The smoke-fog overlay: a grey translucent layer over the whole screen while
// the eye is inside thick smoke. Smoke raises its strength (its alpha) during
// a frame and the client's render start puts it back to 0, so the layer shows
// only in frames some smoke asked for it. The view renderer draws it after the
// screen fade with the material "particle/screenspace_fog".
#pragma once

class IQMaterial;

// Holds one reference on the material (found in "ClientEffect textures",
// complaining when missing), dropping one held before, with the strength at 0.
void InitSmokeFogOverlay();
// Drops the material's reference.
void TermSmokeFogOverlay();
// One full-screen quad of grey 0.3 with the strength (at most 1) as its
// alpha; nothing at strength 0 or below or without the material. The matrices
// of the render context are put back afterwards.
void DrawSmokeFogOverlay();
void SetSmokeFogOverlayAlpha(float flAlpha);
float SmokeFogOverlayAlpha();
// Null before InitSmokeFogOverlay and after TermSmokeFogOverlay.
IQMaterial *SmokeFogOverlayMaterial();
