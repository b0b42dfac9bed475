// The GL blend, depth and cull state a batch is drawn with.
#pragma once

class CRenderBatch;

// Sets blending from the batch's render mode, its depth test and write, and
// no face culling. Needs a current CRenderScope.
void ApplyRenderState(const CRenderBatch &batch);
