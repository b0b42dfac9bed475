// IQModelInfoClient, "QModelInfoClient003": the engine's model information for
// the client library: the server's operations, answered from the same table
// of the running level's models, the studio model image of a model, its
// radius and render bounds, how its materials draw, and the level's fade
// range of props on screen.
#pragma once

#include "interfaces/iqmodelinfoserver.h"

#include <cstddef>

#define QMODELINFOCLIENT_INTERFACE_VERSION "QModelInfoClient003"

class IQModelInfoClient : public IQModelInfoServer
{
public:
	// The client's own copy of a studio model's file image, which it may change
	// without touching the server's; null, with 0 bytes, for a model without one.
	virtual const void *GetStudioModelImage(const modeldata_t *pModel, size_t *pnBytes) = 0;
	// The radius of the sphere about the model's origin that holds its bounds; 0 for null.
	virtual float GetModelRadius(const modeldata_t *pModel) const = 0;
	// The model's bounds as drawn, in its own space; both zero for null.
	virtual void GetModelRenderBounds(const modeldata_t *pModel, Vector &mins, Vector &maxs) const = 0;
	// Whether the model's materials draw translucent, and whether it then also
	// has opaque parts, drawn in a pass of their own.
	virtual bool IsTranslucent(const modeldata_t *pModel) const = 0;
	virtual bool IsTranslucentTwoPass(const modeldata_t *pModel) const = 0;
	// Whether a material of the model has a proxy, which may change its
	// translucency from frame to frame; the translucency is then recomputed on request.
	virtual bool ModelHasMaterialProxy(const modeldata_t *pModel) const = 0;
	virtual void RecomputeTranslucency(const modeldata_t *pModel) = 0;
	// The running level's screen-space fade range of props (the least and the
	// greatest width on screen), as its world entity gives it.
	virtual void SetLevelScreenFadeRange(float flMinSize, float flMaxSize) = 0;
	// The light falling on the model at a point of its surface (world space) and
	// the colour of its material there, components 0..1.
	virtual void GetModelSurfaceLight(const modeldata_t *pModel, const Vector &point, Vector &lighting,
									  Vector &colour) = 0;

protected:
	~IQModelInfoClient() = default;
};
