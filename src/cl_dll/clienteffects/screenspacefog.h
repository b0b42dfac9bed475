// The screen-space fog overlay: the material "particle/screenspace_fog" drawn
// over the view with an alpha the fog code sets each frame.
#pragma once

class IQMaterial;

// Loads the material in texture group "ClientEffect textures" (holding one
// reference) with the alpha at 0.
void InitScreenSpaceFog();
// Drops the material's reference.
void ShutdownScreenSpaceFog();
void SetScreenSpaceFogAlpha(float flAlpha);
float GetScreenSpaceFogAlpha();
// Null before InitScreenSpaceFog and after ShutdownScreenSpaceFog.
IQMaterial *GetScreenSpaceFogMaterial();
