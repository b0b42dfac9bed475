// The GL blend, depth and cull state a batch is drawn with.
#pragma once

class CRenderBatch;
struct DrawShading_t;

// Sets blending from the batch's render mode, its depth test and write, and
// no face culling. Needs a current CRenderScope.
void ApplyRenderState(const CRenderBatch &batch);
// The same for a recorded item's shading: its blend, its depth test (nearer or
// as near passes, so that passes over the same faces draw) and write, and
// back-face culling when asked: front faces are those wound counter-clockwise
// as seen in the picture.
void ApplyRenderState(const DrawShading_t &shading);
