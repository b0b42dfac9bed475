// IRopeManager: what the view asks of the rope drawing each frame: the ropes
// drawn in a pass are gathered by material and drawn together at its end.
#pragma once

class C_RopeKeyframe;

class IRopeManager
{
public:
	// Empties every batch of the render cache (the batches themselves are kept).
	virtual void ResetRenderCache() = 0;
	virtual void AddToRenderCache(C_RopeKeyframe *pRope) = 0;
	// Draws each batch's ropes at once and empties nothing.
	virtual void DrawRenderCache() = 0;

protected:
	~IRopeManager() = default;
};
