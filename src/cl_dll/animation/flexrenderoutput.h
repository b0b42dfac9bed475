// Where a flexing entity hands what it computed each frame before its model is
// drawn: the descriptor weights (with their smoothed values when smoothing is
// on) and the point its eyes look at. By default they go to the engine's model
// renderer (nowhere without one); a test may install its own receiver, and
// installing none brings the default back.
#pragma once

#include "ostrum1/mathlib/vector.h"

class C_BaseEntity;

class IFlexRenderOutput
{
public:
	// pDelayedWeights is null without smoothing.
	virtual void SetFlexWeights(C_BaseEntity *pEntity, int count, const float *pWeights,
								const float *pDelayedWeights) = 0;
	virtual void SetViewTarget(C_BaseEntity *pEntity, const Vector &target) = 0;

protected:
	~IFlexRenderOutput() = default;
};

void SetFlexRenderOutput(IFlexRenderOutput *pOutput);
IFlexRenderOutput *FlexRenderOutput();
