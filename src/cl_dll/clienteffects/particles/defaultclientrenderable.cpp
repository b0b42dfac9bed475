/*
 * Supplies the three answers too long for the header: an empty entity handle, full white
 * modulation, and world bounds left to the leaf system.
 */
#include "cl_dll/clienteffects/particles/defaultclientrenderable.h"

#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"

const CEntityHandleBase &CDefaultClientRenderable::GetRefEHandle() const
{
	static const CEntityHandleBase s_None;
	return s_None;
}

void CDefaultClientRenderable::GetColorModulation(float *pColor)
{
	pColor[0] = pColor[1] = pColor[2] = 1.0f;
}

void CDefaultClientRenderable::GetRenderBoundsWorldspace(Vector &mins, Vector &maxs)
{
	ClientLeafSystem().ComputeDefaultWorldSpaceBounds(this, mins, maxs);
}
