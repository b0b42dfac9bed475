// Pixel visibility: how much of a glow's proxy the views see, measured by
// occlusion queries. First form: no glow asks yet, so there are no query
// sets; the ends of views and frames are counted.
#pragma once

// After each view the renderer draws: the active sets' proxies.
void PixelVisibility_EndView();
// Once a frame after all views: the unused query records released.
void PixelVisibility_EndScene();

int PixelVisibilityViewEnds();
int PixelVisibilitySceneEnds();
