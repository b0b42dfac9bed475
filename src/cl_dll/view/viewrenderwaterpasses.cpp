// The three water variants of a scene: the eye above a water surface, under
// it, and no expensive water. Each draws its passes as scene sections sharing
// one world list, with the fog and clear colour each pass is drawn in.
#include "cl_dll/view/viewrender.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/view/rendertargets.h"
#include "cl_dll/view/viewfog.h"
#include "cl_dll/view/viewstate.h"
#include "cl_dll/view/viewwaterconvars.h"
#include "cl_dll/view/viewwaterpassflags.h"
#include "interfaces/imaterialsystemhardwareconfig.h"
#include "interfaces/iqenginecvar.h"
#include "interfaces/iqenginerenderview.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/iqmatrendercontext.h"
#include "ostrum0/vprof.h"

#include <cstdint>
#include <string>

namespace
{
// The three scene variants return before drawing anything when this gives null.
IQMatRenderContext *WaterPassContext()
{
	return g_pMaterialSystem ? g_pMaterialSystem->GetRenderContext() : nullptr;
}

// A missing hardware config counts as having no clip planes. The answer picks the path: without
// clip planes the eye-above-water variant tests the near plane after refraction, and the
// under-water main pass gets VDF_CLIP_Z.
bool WaterPassClipQuery()
{
	return g_pMaterialSystemHardwareConfig && g_pMaterialSystemHardwareConfig->SupportsUserClipPlanes();
}

// The clear colour becomes the fog colour the passes are drawn in.
void ClearToFogColour(IQMatRenderContext &context)
{
	// Takes the fog the context holds at this moment, so a fog change made afterwards does not
	// reach the clear colour.
	uint8_t rgb[3] = {0, 0, 0};
	context.GetFogColour(rgb);
	context.SetClearColour(rgb[0], rgb[1], rgb[2], 255);
}

// Each variant ends with this, so that later clears do not pick up the fog colour.
void ClearToBlack(IQMatRenderContext &context)
{
	context.SetClearColour(0, 0, 0, 255);
}

// Turns the occlusion of visibility off for its scope.
class CVisOcclusionOff
{
public:
	CVisOcclusionOff() : m_pVar(g_pCVar ? g_pCVar->FindVar("r_visocclusion") : nullptr)
	{
		// With no variable found the destructor also does nothing.
		if (!m_pVar)
			return;
		// Saved before the 0 overwrites it, and as text, so that the destructor puts back just
		// what was set.
		m_strSaved = m_pVar->GetString();
		m_pVar->SetValue(0);
	}
	~CVisOcclusionOff()
	{
		if (m_pVar)
			m_pVar->SetValue(m_strSaved.c_str());
	}
	// A copy's destructor would restore the variable while the first scope still needs it off.
	CVisOcclusionOff(const CVisOcclusionOff &) = delete;
	CVisOcclusionOff &operator=(const CVisOcclusionOff &) = delete;

private:
	ConVar *m_pVar;
	std::string m_strSaved;
};
} // namespace

// Draws up to four sections in order: reflection, refraction, main, then either the underwater
// half or the near-plane section. A section without VDF_BUILD_WORLD_LISTS relies on lists an
// earlier one built, so the order cannot be changed freely.
void CViewRender::ViewDrawScene_EyeAboveWater(bool bDrawSkybox, const ViewSetup &view, const WaterViewInfo_t &water,
											  const WaterRenderInfo_t &info)
{
	PROFILE_SCOPE("CViewRender::ViewDrawScene_EyeAboveWater");
	IQMatRenderContext *pContext = WaterPassContext();
	if (!pContext)
		return;
	CRenderList &renderList = SceneRenderList();
	const bool bClipQuery = WaterPassClipQuery();
	float flWaterHeight = 0.0f;
	float flWaterZAdjust = 0.0f;
	AdjustEyeForWater(water, view, bClipQuery, flWaterHeight, flWaterZAdjust);
	ClientWorldListInfo_t worldList;

	if (info.m_bReflect)
	{
		// Lives only for this block, so occlusion is back before the refraction and main sections.
		CVisOcclusionOff visOcclusionOff;
		EnableWorldFog();
		// The reflection takes the unadjusted water height with no Z adjust, and is the one
		// section given the water leaf; the others pass -1.
		DrawSceneSection(view, worldList, renderList, water.m_flWaterHeight, WaterReflectionPassFlags(info),
						 VIEW_ID_REFLECTION, 0.0f, water.m_nWaterLeaf);
	}

	bool bNearPlaneInWater = false;
	if (info.m_bRefract)
	{
		// The fog volume is chosen before ClearToFogColour reads the fog, so that the refraction
		// clears to the water's colour.
		if (g_pRenderView)
			g_pRenderView->SelectFogVolume(water.m_nFogVolume, true);
		ClearToFogColour(*pContext);
		DrawSceneSection(view, worldList, renderList, flWaterHeight, WATER_REFRACTION_PASS_FLAGS,
						 VIEW_ID_REFRACTION, flWaterZAdjust, -1);
		// Only tested without clip planes, so a true result also means that a refraction pass has
		// built the lists.
		if (!bClipQuery)
			bNearPlaneInWater = IsNearPlaneInWater(flWaterHeight, water.m_nFogVolume);
		ClearToBlack(*pContext);
	}

	// Replaces the water fog left by the refraction pass; otherwise the view above the surface
	// would be drawn in it.
	EnableWorldFog();
	const int nMainFlags = AboveWaterMainPassFlags(info, bDrawSkybox, info.m_bRefract, bNearPlaneInWater, bClipQuery);
	DrawSceneSection(view, worldList, renderList, flWaterHeight, nMainFlags, VIEW_ID_MAIN, flWaterZAdjust, -1);

	// With refraction on, the main pass leaves out VDF_UNDERWATER, so that half is added here when
	// the Z adjust is not zero. The two branches exclude each other, as bNearPlaneInWater needs
	// bClipQuery false.
	if (flWaterZAdjust != 0.0f && bClipQuery && info.m_bRefract)
		DrawSceneSection(view, worldList, renderList, flWaterHeight, VDF_UNDERWATER, VIEW_ID_MAIN,
						 flWaterZAdjust, -1);
	else if (bNearPlaneInWater)
	{
		ClearToFogColour(*pContext);
		if (g_pRenderView)
			g_pRenderView->SelectFogVolume(water.m_nFogVolume, true);
		DrawSceneSection(view, worldList, renderList, water.m_flWaterHeight, NEAR_PLANE_WATER_PASS_FLAGS,
						 VIEW_ID_NEAR_WATER, 0.0f, -1);
	}
	ClearToBlack(*pContext);
}

// The sky box argument is ignored: the refraction flags hold VDF_SKYBOX themselves and the main
// pass never asks for it. There is no reflection section under water.
void CViewRender::ViewDrawScene_EyeUnderWater(bool, const ViewSetup &view, const WaterViewInfo_t &water,
											  const WaterRenderInfo_t &info)
{
	PROFILE_SCOPE("CViewRender::ViewDrawScene_EyeUnderWater");
	IQMatRenderContext *pContext = WaterPassContext();
	if (!pContext)
		return;
	CRenderList &renderList = SceneRenderList();
	const bool bClipQuery = WaterPassClipQuery();
	float flWaterHeight = 0.0f;
	float flWaterZAdjust = 0.0f;
	AdjustEyeForWater(water, view, bClipQuery, flWaterHeight, flWaterZAdjust);
	if (g_pRenderView)
		g_pRenderView->SelectFogVolume(water.m_nFogVolume, true);
	// Taken while the water's fog is selected; the refraction pass, or the main pass when there is
	// none, clears to this colour.
	ClearToFogColour(*pContext);
	ClientWorldListInfo_t worldList;

	if (info.m_bRefract)
	{
		// The refraction shows the world above the surface, hence world fog; the clear colour is
		// not taken again.
		EnableWorldFog();
		DrawSceneSection(view, worldList, renderList, flWaterHeight, UNDERWATER_REFRACTION_PASS_FLAGS,
						 VIEW_ID_REFRACTION, flWaterZAdjust, -1);
		// Copied before the main pass draws over the target. Without a texture only the copy is
		// skipped.
		if (IQTexture *pRefraction = GetWaterRefractionTexture())
			pContext->CopyRenderTargetToTexture(pRefraction->GetName());
	}

	const int nMainFlags = UnderWaterMainPassFlags(info, info.m_bRefract, bClipQuery);
	// Goes back from the world fog of the refraction pass to the water the eye is in.
	if (g_pRenderView)
		g_pRenderView->SelectFogVolume(water.m_nFogVolume, false);
	DrawSceneSection(view, worldList, renderList, flWaterHeight, nMainFlags, VIEW_ID_MAIN, flWaterZAdjust, -1);

	// The counterpart of the eye-above-water case: with refraction the main pass lacks
	// VDF_ABOVEWATER, so that half follows here.
	if (flWaterZAdjust != 0.0f && bClipQuery && info.m_bRefract)
		DrawSceneSection(view, worldList, renderList, flWaterHeight, VDF_ABOVEWATER, VIEW_ID_MAIN,
						 flWaterZAdjust, -1);
	ClearToBlack(*pContext);
}

void CViewRender::ViewDrawScene_NoWater(bool bDrawSkybox, const ViewSetup &view, const WaterViewInfo_t &water,
										const WaterRenderInfo_t &info)
{
	PROFILE_SCOPE("CViewRender::ViewDrawScene_NoWater");
	IQMatRenderContext *pContext = WaterPassContext();
	if (!pContext)
		return;
	CRenderList &renderList = SceneRenderList();
	// Only matters for opaque water, where NoWaterPassFlags drops the half behind the surface
	// unless the near plane cuts into the water.
	const bool bNearPlaneInWater =
		info.m_bOpaqueWater && IsNearPlaneInWater(water.m_flWaterHeight, water.m_nFogVolume);
	// Only an eye in water gets VDF_CLEAR_COLOR from NoWaterPassFlags, so only this branch needs
	// to set a clear colour.
	if (water.m_bEyeInWater)
	{
		if (g_pRenderView)
			g_pRenderView->SelectFogVolume(water.m_nFogVolume, false);
		ClearToFogColour(*pContext);
	}
	else
		EnableWorldFog();
	ClientWorldListInfo_t worldList;
	// The height can be 0 because NoWaterPassFlags sets no clip flag.
	DrawSceneSection(view, worldList, renderList, 0.0f,
					 NoWaterPassFlags(info, bDrawSkybox, water.m_bEyeInWater, bNearPlaneInWater), VIEW_ID_MAIN, 0.0f,
					 -1);
	ClearToBlack(*pContext);
}
