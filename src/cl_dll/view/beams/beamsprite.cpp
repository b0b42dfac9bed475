/*
 * Readies a sprite's material for beam drawing by choosing frame and render mode before binding
 * it. A null result means there is no usable sprite, and callers then draw nothing.
 */
#include "cl_dll/view/beams/beamdraw.h"

#include "cl_dll/clienteffects/enginesprite.h"
#include "cl_dll/clienteffects/sprites/spritemodeldata.h"
#include "cl_dll/view/beams/beammaterials.h"
#include "cl_dll/view/viewrendersceneconvars.h"

CSpriteMaterial *BindBeamSprite(const modeldata_t *pModel, int nFrame, int nRenderMode)
{
	CSpriteMaterial *pSprite = GetSpriteMaterialOfModel(pModel);
	if (!pSprite || !pSprite->GetMaterial())
		return nullptr;
	IQMatRenderContext *pContext = BeamRenderContext();
	// The sprite is still returned in wireframe mode, so callers carry on with the substitute
	// bound.
	if (mat_wireframe.GetInt() != 0)
	{
		if (pContext)
			pContext->Bind(BeamWireframeMaterial());
		return pSprite;
	}
	pSprite->SelectFrame(static_cast<float>(nFrame));
	pSprite->ApplyRenderMode(nRenderMode);
	if (pContext)
		pContext->Bind(pSprite->GetMaterial());
	return pSprite;
}
