/*
 * Fetches the dynamic mesh for a material and appends four vertices to a builder, whose Begin and
 * End are left to the caller.
 */
#include "cl_dll/clienteffects/fx/fxquadmesh.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/iqmatrendercontext.h"

IQMesh *OpenEffectMesh(IQMaterial *pMaterial)
{
	if (!pMaterial || !g_pMaterialSystem)
		return nullptr;
	IQMatRenderContext *pContext = g_pMaterialSystem->GetRenderContext();
	return pContext ? pContext->GetDynamicMesh(true, pMaterial) : nullptr;
}

void WriteEffectQuad(CMeshBuilder &mesh, const EffectQuadCorner_t (&corners)[4], uint32_t nArgb)
{
	for (const EffectQuadCorner_t &corner : corners)
	{
		mesh.Position3fv(corner.m_vecPosition.Base());
		mesh.ColorPacked(nArgb);
		mesh.TexCoord2f(0, corner.m_flS, corner.m_flT);
		// Finishes the vertex, so its position, colour and texture coordinate must be set before
		// this.
		mesh.AdvanceVertex();
	}
}
