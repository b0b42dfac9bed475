// The renderer's debug views, drawn over the frame at the end of each main
// view once its 2-D view is set up, each switched on by a console variable:
// the frame through the colour-space materials ("mat_yuv", "mat_hsv"), the
// bloom pass's buffers ("mat_bloom" 2 to 5), the shadow atlas stretched over
// the view ("cl_drawshadowtexture"), any material at the size of its
// base texture ("cl_drawmaterial"; one without a base texture draws nothing), the water reflection and refraction textures
// ("mat_showwatertextures"), the monitor camera's texture
// ("mat_showcamerarendertarget") and the frame-buffer copy
// ("mat_showframebuffertexture"). A material that is missing draws nothing.
#pragma once

void DrawRendererDebugViews(int nViewWidth, int nViewHeight);
