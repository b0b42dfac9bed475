// IQEngineModel, "QEngineModel012": the engine's model renderer, which draws a
// client entity's studio model and lets the client force a material on it.
#pragma once

#include "ostrum1/mathlib/vector.h"

#define QENGINEMODEL_INTERFACE_VERSION "QEngineModel012"

class IQMaterial;

class IQEngineModel
{
public:
	// Draws the model of a table index at a placement; the pixels drawn (none headlessly).
	virtual int DrawModel(int nFlags, int nEntityIndex, int nModelIndex, const Vector &origin, const QAngle &angles) = 0;
	// Every model drawn from now on uses this material; null ends the override.
	virtual void ForcedMaterialOverride(IQMaterial *pMaterial) = 0;

protected:
	~IQEngineModel() = default;
};
