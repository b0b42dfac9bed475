// Where a flexing entity hands what it computed each frame before its model is
// drawn: the descriptor weights (with their smoothed values when smoothing is
// on) and the point its eyes look at. The model renderer installs itself here;
// without a receiver the values go nowhere.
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
