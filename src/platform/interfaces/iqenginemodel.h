// IQEngineModel, "QEngineModel012": the engine's model renderer, which draws a
// client entity's studio model (asking the renderable for its flex weights and
// bones first), or its silhouette into a shadow texture, takes the flex weights
// and eye target of the model being drawn, lets the client force a material on
// it, and keeps the model instances that carry a renderable's decals and its
// baked static lighting.
#pragma once

#include "ostrum1/mathlib/vector.h"

#define QENGINEMODEL_INTERFACE_VERSION "QEngineModel012"

class IQMaterial;
class IClientRenderable;
struct raydesc_t;

// The renderer's handle of a model instance; MODEL_INSTANCE_INVALID for none.
using ModelInstanceHandle_t = unsigned short;
constexpr ModelInstanceHandle_t MODEL_INSTANCE_INVALID = 0xFFFF;

class IQEngineModel
{
public:
	// The bones every draw asks the renderable for.
	static constexpr int DRAW_BONE_MASK = 0x7FF00;
	// A draw flag: light the model with its instance's kept static lighting.
	static constexpr int DRAW_STATIC_LIGHTING = 0x10;

	// Draws the model of a table index at a placement; 1 when it was drawn, 0
	// for a model that is not a studio model. A renderable given is asked for
	// its flex weights (SetupWeights) and then its bones (DRAW_BONE_MASK) first.
	virtual int DrawModel(int nFlags, IClientRenderable *pRenderable, int nEntityIndex, int nModelIndex,
						  const Vector &origin, const QAngle &angles) = 0;
	// Draws the renderable's studio model, with that body, into the current
	// render target in one colour: its silhouette in a shadow texture, under
	// the view the caller set. 1 when it was drawn.
	virtual int DrawModelShadow(IClientRenderable *pRenderable, int nBody) = 0;
	// The flex descriptor weights of the model being drawn; pDelayedWeights,
	// the smoothed ones, may be null.
	virtual void SetFlexWeights(int nCount, const float *pWeights, const float *pDelayedWeights) = 0;
	// The point the eyes of the model being drawn look at.
	virtual void SetViewTarget(const Vector &target) = 0;
	// Every model drawn from now on uses this material; null ends the override.
	virtual void ForcedMaterialOverride(IQMaterial *pMaterial) = 0;

	// A model instance for the renderable; MODEL_INSTANCE_INVALID when every one is taken.
	virtual ModelInstanceHandle_t CreateInstance(IClientRenderable *pRenderable) = 0;
	// Frees the instance and its decals; an unknown handle is ignored.
	virtual void DestroyInstance(ModelInstanceHandle_t hInstance) = 0;
	// Hands the instance, with its decals, to another renderable; false for an unknown handle.
	virtual bool ChangeInstance(ModelInstanceHandle_t hInstance, IClientRenderable *pRenderable) = 0;
	// Projects a decal along the ray onto the instance's model. With bNoPokeThru
	// the decal stays on the surface the ray meets first.
	virtual void AddDecal(ModelInstanceHandle_t hInstance, const raydesc_t &ray, const Vector &decalUp,
						  int nDecalIndex, int nBody, bool bNoPokeThru, int nMaxLODToDecal) = 0;
	virtual void RemoveAllDecals(ModelInstanceHandle_t hInstance) = 0;
	// Computes the lighting of the instance's model where it stands now and
	// keeps it: draws with the static-lighting flag use the kept lighting.
	virtual void RecomputeStaticLighting(ModelInstanceHandle_t hInstance) = 0;

protected:
	~IQEngineModel() = default;
};
