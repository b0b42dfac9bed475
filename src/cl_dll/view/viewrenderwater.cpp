// The water side of a scene: which of the three variants draws it (from the
// water the view origin sees and its material), the render target and clip
// height of a pass that is its own view, and the eye kept off the water plane.
#include "cl_dll/view/viewrender.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/view/rendertargets.h"
#include "cl_dll/view/viewdrawflags.h"
#include "cl_dll/view/viewwaterconvars.h"
#include "interfaces/imaterialsystemhardwareconfig.h"
#include "interfaces/iqenginerenderview.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/iqmatrendercontext.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/matrix4x4.h"

#include <algorithm>
#include <cfloat>
#include <cmath>

namespace
{
// Expensive water needs at least this support level.
constexpr int WATER_EXPENSIVE_SUPPORT_LEVEL = 80;
// How far a separate pass clips above or below the water height.
constexpr float WATER_CLIP_OFFSET = 2.0f;
// How near the near plane must come to the water to be tested against it.
constexpr float NEAR_PLANE_WATER_TOLERANCE = 7.0f;

IQMatRenderContext *WaterRenderContext()
{
	return g_pMaterialSystem ? g_pMaterialSystem->GetRenderContext() : nullptr;
}

// The material's variable when it is defined, without a complaint otherwise.
IQMaterialVar *DefinedWaterVar(IQMaterial &material, const char *pszName)
{
	bool bFound = false;
	IQMaterialVar *pVar = material.FindVar(pszName, &bFound, false);
	return bFound && pVar && pVar->IsDefined() ? pVar : nullptr;
}

bool WaterVarIsTexture(IQMaterial &material, const char *pszName)
{
	const IQMaterialVar *pVar = DefinedWaterVar(material, pszName);
	return pVar && pVar->GetType() == MATERIAL_VAR_TYPE_TEXTURE;
}

bool WaterVarIsSet(IQMaterial &material, const char *pszName)
{
	const IQMaterialVar *pVar = DefinedWaterVar(material, pszName);
	return pVar && pVar->GetIntValue() != 0;
}

// Translucent as the material system blends it: additive, translucent, or
// faded by an alpha below 1.
bool WaterMaterialIsTranslucent(IQMaterial &material)
{
	if (WaterVarIsSet(material, "$translucent") || WaterVarIsSet(material, "$additive"))
		return true;
	const IQMaterialVar *pAlpha = DefinedWaterVar(material, "$alpha");
	return pAlpha && pAlpha->GetFloatValue() < 1.0f;
}

const char *WaterTruth(bool b)
{
	return b ? "true" : "false";
}

bool HardwareClipsByPlane()
{
	return g_pMaterialSystemHardwareConfig && g_pMaterialSystemHardwareConfig->SupportsUserClipPlanes();
}

// Draws into the texture's render target at its size (nothing without it).
void TargetWaterTexture(IQMatRenderContext &context, IQTexture *pTexture, ViewSetup &view)
{
	if (!pTexture)
		return;
	view.width = pTexture->GetActualWidth();
	view.height = pTexture->GetActualHeight();
	context.SetRenderTarget(pTexture->GetName());
}
} // namespace

void CViewRender::ViewDrawSceneByWater(bool bDrawSkybox, const ViewSetup &view)
{
	CScopedCacheLock cacheLock;
	IQMatRenderContext *pContext = WaterRenderContext();
	if (!pContext || !g_pRenderView)
		return;
	// SetupPassTarget returns to this target for a pass that is neither reflection nor refraction,
	// so it must be stored before the first pass.
	SetSavedRenderTarget(pContext->GetRenderTarget());
	const int nClearFlags = (view.m_bClearColor ? VIEW_CLEAR_COLOR : 0) | (view.m_bClearDepth ? VIEW_CLEAR_DEPTH : 0);
	g_pRenderView->SetupView3D(view, nClearFlags, m_Frustum);
	WaterViewInfo_t water;
	g_pRenderView->GetWaterViewInfo(view.origin, water);

	const WaterRenderInfo_t info = DetermineWaterRenderInfo(water);
	if (info.m_bCheapWater)
		ViewDrawScene_NoWater(bDrawSkybox, view, water, info);
	else
	{
		if (!r_ForceWaterLeaf.GetBool())
			water.m_nWaterLeaf = -1;
		ViewSetup cleared = view;
		cleared.m_bClearColor = true;
		if (water.m_bEyeInWater)
			ViewDrawScene_EyeUnderWater(bDrawSkybox, cleared, water, info);
		else
			ViewDrawScene_EyeAboveWater(bDrawSkybox, cleared, water, info);
	}
	pContext->SetRenderTarget(SavedRenderTarget().c_str());
}

// Decides step by step; an early return keeps what was settled before it and leaves the rest at
// the defaults of WaterRenderInfo_t. Opacity comes first, then the hardware, the forced choices,
// the reflection and last the refraction.
WaterRenderInfo_t CViewRender::DetermineWaterRenderInfo(const WaterViewInfo_t &water) const
{
	WaterRenderInfo_t info;
	if (water.m_nFogVolume == -1 || !water.m_pWaterMaterial)
		return info;
	IQMaterial &material = *water.m_pWaterMaterial;
	info.m_bDrawWater = mat_drawwater.GetBool();
	if (!info.m_bDrawWater)
	{
		info.m_bOpaqueWater = false;
		return info;
	}
	info.m_bOpaqueWater = !WaterMaterialIsTranslucent(material);
	if (!g_pMaterialSystemHardwareConfig ||
		g_pMaterialSystemHardwareConfig->GetDXSupportLevel() < WATER_EXPENSIVE_SUPPORT_LEVEL)
		return info;

	bool bForceExpensive = r_waterforceexpensive.GetBool();
	bool bForceCheap = false;
	const IQMaterialVar *pForceCheap = DefinedWaterVar(material, "$forcecheap");
	const IQMaterialVar *pForceExpensive = DefinedWaterVar(material, "$forceexpensive");
	// A set $forcecheap beats both $forceexpensive and the console setting; $forceexpensive can
	// add to that setting but not turn it off.
	if (pForceCheap && pForceCheap->GetIntValue() != 0)
	{
		bForceCheap = true;
		bForceExpensive = false;
	}
	else if (pForceExpensive)
		bForceExpensive = bForceExpensive || pForceExpensive->GetIntValue() != 0;
	if (r_debugcheapwater.GetBool())
		Msg("Water material: %s dist to water: %f\nforcecheap: %s forceexpensive: %s\n", material.GetName(),
			water.m_flDistanceToWater, WaterTruth(bForceCheap), WaterTruth(bForceExpensive));

	// Reflection needs forced expensive water, refraction does not. It is settled before the
	// distance test because reflecting water ignores the distance.
	info.m_bReflect =
		bForceExpensive && r_WaterDrawReflection.GetBool() && WaterVarIsTexture(material, "$reflecttexture");
	// With an end distance of 1000, water 1500 away stops here unless it reflects.
	if ((water.m_flDistanceToWater >= m_flCheapWaterEndDistance && !info.m_bReflect) || bForceCheap)
		return info;
	info.m_bRefract = r_WaterDrawRefraction.GetBool() && WaterVarIsTexture(material, "$refracttexture");
	// What lies beyond shows through a refracting surface, even if the material itself is not
	// translucent.
	if (info.m_bRefract)
		info.m_bOpaqueWater = false;
	if (info.m_bReflect)
		info.m_bReflectEntities =
			r_waterforcereflectentities.GetBool() || WaterVarIsSet(material, "$reflectentities");
	info.m_bCheapWater = !info.m_bReflect && !info.m_bRefract;
	if (r_debugcheapwater.GetBool())
		Warning("refract: %s reflect: %s\n", WaterTruth(info.m_bRefract), WaterTruth(info.m_bReflect));
	return info;
}

// Changes the view in place, so the 3D view must be set up from it afterwards. Refraction is
// tested first and wins if both flags are set.
void CViewRender::SetupPassTarget(ViewSetup &view, float flWaterHeight, int nFlags)
{
	IQMatRenderContext *pContext = WaterRenderContext();
	if (!pContext)
		return;
	// Water at 100 clips at 102 when raised and at 98 otherwise.
	float flClipZ = (nFlags & VDF_CLIP_RAISED) ? flWaterHeight + WATER_CLIP_OFFSET : flWaterHeight - WATER_CLIP_OFFSET;
	if (nFlags & VDF_REFRACTION)
	{
		pContext->SetFogZ(flClipZ);
		pContext->SetHeightClipZ(flClipZ);
		if (IQTexture *pTexture = GetWaterRefractionTexture())
		{
			TargetWaterTexture(*pContext, pTexture, view);
			view.m_bUseRenderTargetAspect = true;
		}
	}
	else if (nFlags & VDF_REFLECTION)
	{
		pContext->SetFogZ(flClipZ);
		TargetWaterTexture(*pContext, GetWaterReflectionTexture(), view);
		view.m_bUseRenderTargetAspect = true;
		// Mirrors the eye in the water plane: pitch and roll change sign, yaw stays, and with
		// water at 100 an eye at 164 moves to 36. originUnreflected is not touched and keeps its
		// value.
		view.angles.x = -view.angles.x;
		view.angles.z = -view.angles.z;
		view.origin.z = 2.0f * flWaterHeight - view.origin.z;
		const float flEpsilon = r_eyewaterepsilon.GetFloat();
		// The mirrored eye must stay at least the epsilon below the clip plane. With a clip height
		// of 98, an epsilon of 10 and the mirrored eye at 95, the plane moves up to 105. The fog
		// height set above does not move with it.
		if (HardwareClipsByPlane() && view.origin.z > flClipZ - flEpsilon)
			flClipZ = view.origin.z + flEpsilon;
		pContext->SetHeightClipZ(flClipZ);
	}
	else
	{
		// An ordinary pass goes back to the scene's own target, since a pass before it may have
		// left a water texture as the target.
		pContext->SetRenderTarget(SavedRenderTarget().c_str());
		if (nFlags & VDF_CLIP_Z)
			pContext->SetHeightClipZ(flClipZ);
	}
}

// Keeps the eye at least the epsilon away from the surface by moving the water, not the eye. With
// water at 100, an eye at 103 and an epsilon of 10, the height becomes 93 and the adjustment -7.
// An eye exactly on the surface counts as below it, so the water moves up to 110. Both outputs are
// written even when nothing moves.
void CViewRender::AdjustEyeForWater(const WaterViewInfo_t &water, const ViewSetup &view, bool bClipQuery,
									float &flWaterHeight, float &flWaterZAdjust)
{
	flWaterHeight = water.m_flWaterHeight;
	flWaterZAdjust = 0.0f;
	const float flEpsilon = r_eyewaterepsilon.GetFloat();
	if (!bClipQuery || std::fabs(view.origin.z - water.m_flWaterHeight) >= flEpsilon)
		return;
	flWaterHeight = view.origin.z > water.m_flWaterHeight ? view.origin.z - flEpsilon : view.origin.z + flEpsilon;
	flWaterZAdjust = flWaterHeight - water.m_flWaterHeight;
}

// Unprojects the four corners of the near plane and tests their box against the water. It reads
// the matrices now in the render context, so the view in question must already be set up there.
bool CViewRender::IsNearPlaneInWater(float flWaterHeight, int nFogVolume)
{
	IQMatRenderContext *pContext = WaterRenderContext();
	if (!pContext || !g_pRenderView)
		return false;
	Matrix4x4 projection, worldToView, worldToClip, clipToWorld;
	pContext->GetMatrix(MATRIX_STACK_PROJECTION, projection);
	pContext->GetMatrix(MATRIX_STACK_VIEW, worldToView);
	MultiplyMatrix4x4(projection, worldToView, worldToClip);
	if (!InvertMatrix4x4General(worldToClip, clipToWorld))
		return false;
	Vector mins(FLT_MAX, FLT_MAX, FLT_MAX);
	Vector maxs(-FLT_MAX, -FLT_MAX, -FLT_MAX);
	for (int nCorner = 0; nCorner < 4; ++nCorner)
	{
		// Bit 0 of the corner number picks left or right, bit 1 bottom or top; depth 0 is the near
		// plane.
		const Vector clip((nCorner & 1) ? 1.0f : -1.0f, (nCorner & 2) ? 1.0f : -1.0f, 0.0f);
		Vector corner;
		Matrix4x4TransformPointProjective(clipToWorld, clip, corner);
		for (int nAxis = 0; nAxis < 3; ++nAxis)
		{
			mins[nAxis] = std::min(mins[nAxis], corner[nAxis]);
			maxs[nAxis] = std::max(maxs[nAxis], corner[nAxis]);
		}
	}
	// A cheap height test spares the engine query: with water at 100, a box wholly at or above
	// 107, or at or below 93, is out.
	if (mins.z >= flWaterHeight + NEAR_PLANE_WATER_TOLERANCE || maxs.z <= flWaterHeight - NEAR_PLANE_WATER_TOLERANCE)
		return false;
	// Height alone cannot tell, since a water volume also ends sideways; the box is grown so that
	// a near miss counts as a touch.
	const Vector grow(NEAR_PLANE_WATER_TOLERANCE, NEAR_PLANE_WATER_TOLERANCE, NEAR_PLANE_WATER_TOLERANCE);
	return g_pRenderView->DoesBoxTouchWaterVolume(mins - grow, maxs + grow, nFogVolume);
}
