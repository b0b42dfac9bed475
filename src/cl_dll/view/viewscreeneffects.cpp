/*
 * Maps table indices to screen effect materials and remembers which index each stage uses. A
 * stage's index goes through ScreenEffectMaterialName to FindScreenEffectMaterial, and the range
 * check there turns SCREEN_EFFECT_OFF into null, so callers need no separate test for it. Apart
 * from that, one static object adds and drops references on the table's materials and three more.
 */
#include "cl_dll/view/viewscreeneffects.h"

#include "cl_dll/clienteffects/particles/clienteffectprecachesystem.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/iqmaterialsystem.h"

namespace
{
constexpr const char *SCREEN_EFFECT_GROUP = "ClientEffect textures";

// The order is fixed by the index constants: SCREEN_EFFECT_RADIAL_BLUR2 is entry 6 and
// SCREEN_EFFECT_SHARPEN entry 10.
constexpr const char *SCREEN_EFFECT_MATERIALS[SCREEN_EFFECT_COUNT + 1] = {
	"Effects/vantira_sobel",
	"Effects/vantira_sobel2",
	"Effects/vantira_emboss",
	"Effects/vantira_inverted",
	"Effects/vantira_radialblur",
	"Effects/demo_postprocess",
	"Effects/vantira_radialblur2",
	"Effects/vantira_brightpass",
	"Effects/vantira_tonemap",
	"Effects/vantira_bloom",
	"Effects/vantira_sharpen",
	"Models/props_lab/Tank_Glass001",
	nullptr,
};

// Each stage is listed by hand: one added without a value would start at 0, the first material,
// and not off.
int g_nScreenEffectStages[SCREEN_EFFECT_STAGE_COUNT] = {SCREEN_EFFECT_OFF, SCREEN_EFFECT_OFF};

// The view renderer's materials held from level start to level end: the
// intro's, the table's and the two of the Sobel-and-blend pass. Missing ones
// are passed over quietly.
class CScreenEffectPrecache final : public CClientEffect
{
public:
	void Cache(bool bPrecache) override
	{
		Cache("scripted/intro_screenspaceeffect", bPrecache);
		for (int i = 0; i < SCREEN_EFFECT_COUNT; ++i)
			Cache(SCREEN_EFFECT_MATERIALS[i], bPrecache);
		Cache("Effects/vantira_blend3", bPrecache);
		Cache("Effects/Tank_Glass001", bPrecache);
	}

private:
	static void Cache(const char *pszName, bool bPrecache)
	{
		IQMaterial *pMaterial =
			g_pMaterialSystem ? g_pMaterialSystem->FindMaterial(pszName, SCREEN_EFFECT_GROUP, false) : nullptr;
		// Error materials are skipped in both directions, so their count is never touched.
		if (!pMaterial || pMaterial->IsErrorMaterial())
			return;
		if (bPrecache)
			pMaterial->IncrementReferenceCount();
		else
			pMaterial->DecrementReferenceCount();
	}
};

CScreenEffectPrecache g_ScreenEffectPrecache;
} // namespace

const char *ScreenEffectMaterialName(int nIndex)
{
	return nIndex >= 0 && nIndex < SCREEN_EFFECT_COUNT ? SCREEN_EFFECT_MATERIALS[nIndex] : nullptr;
}

IQMaterial *FindScreenEffectMaterial(int nIndex)
{
	const char *pszName = ScreenEffectMaterialName(nIndex);
	if (!pszName || !g_pMaterialSystem)
		return nullptr;
	IQMaterial *pMaterial = g_pMaterialSystem->FindMaterial(pszName, SCREEN_EFFECT_GROUP, true);
	return pMaterial && !pMaterial->IsErrorMaterial() ? pMaterial : nullptr;
}

int ScreenEffectStage(int nStage)
{
	return nStage >= 0 && nStage < SCREEN_EFFECT_STAGE_COUNT ? g_nScreenEffectStages[nStage] : SCREEN_EFFECT_OFF;
}

void SetScreenEffectStage(int nStage, int nIndex)
{
	// The index is stored unchecked; one outside the table later gives a null name and so no
	// material.
	if (nStage >= 0 && nStage < SCREEN_EFFECT_STAGE_COUNT)
		g_nScreenEffectStages[nStage] = nIndex;
}
