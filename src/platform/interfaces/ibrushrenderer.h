// IBrushRenderer: a client object that draws an entity's brush surfaces in the
// engine's place while it is installed as the render view's brush-surface
// renderer. IBrushSurface is the surface the engine is about to draw, with the
// coordinate queries a replacement drawing needs to match it.
#pragma once

#include "ostrum1/mathlib/vector.h"

class IClientEntity;
class IQMaterial;

class IBrushSurface
{
public:
	// The coordinates of the surface's own texture at a point of it (world space).
	virtual void ComputeTextureCoordinate(const Vector &worldPos, float (&texCoord)[2]) = 0;
	// The material the surface is drawn with (null when it has none).
	virtual IQMaterial *GetMaterial() = 0;

protected:
	~IBrushSurface() = default;
};

class IBrushRenderer
{
public:
	// Draws the entity's surface; false keeps the engine from drawing it as well.
	virtual bool RenderSurface(IClientEntity *pBaseEntity, IBrushSurface *pBrushSurface) = 0;

protected:
	~IBrushRenderer() = default;
};
