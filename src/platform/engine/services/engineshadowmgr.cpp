#include "engine/services/engineshadowmgr.h"

#include "engine/level/hostlevel.h"
#include "engine/level/level.h"
#include "engine/render/drawlistrecorder.h"
#include "engine/services/materialshading.h"
#include "engine/services/materialsystem.h"
#include "engine/services/quadvertices.h"
#include "engine/services/standincalls.h"
#include "interfaces/contents.h"
#include "interfaces/iqmaterialsystem.h"
#include "ostrum1/interface/interface.h"

#include <algorithm>

namespace
{
constexpr const char *SHADOW_MGR_SERVICE = QENGINESHADOWMGR_INTERFACE_VERSION;
// A blob floats this far off the surface it falls on.
constexpr float BLOB_LIFT = 0.1f;

CEngineShadowMgr g_EngineShadowMgr;

// Where the segment first meets the world's solid brushes: the fraction along
// it and the plane met; none when it meets nothing.
std::optional<BrushTrace_t> TraceWorld(const Vector &start, const Vector &delta)
{
	const CLevel *pLevel = HostLevel().Level();
	if (!pLevel)
		return std::nullopt;
	BrushRay_t ray = {start, delta, Vector(0.0f, 0.0f, 0.0f), true};
	BrushTrace_t trace;
	pLevel->World().ClipRay(ray, CONTENTS_SOLID, trace);
	if (trace.m_flFraction >= 1.0f || trace.m_bStartSolid || !trace.m_bHitPlane)
		return std::nullopt;
	return trace;
}

// How much of a blob is left at that distance from its origin.
float BlobFade(const ShadowProjection_t &projection, float flDistance)
{
	if (projection.m_flFalloffAmount <= 0.0f)
		return 1.0f;
	return std::clamp(1.0f - (flDistance - projection.m_flFalloffOffset) / projection.m_flFalloffAmount, 0.0f, 1.0f);
}
} // namespace

CEngineShadowMgr &EngineShadowMgr()
{
	return g_EngineShadowMgr;
}

CEngineShadowMgr::Shadow_t *CEngineShadowMgr::Find(ShadowHandle_t handle)
{
	if (handle >= m_Shadows.size() || !m_Shadows[handle].m_bUsed)
		return nullptr;
	return &m_Shadows[handle];
}

const CEngineShadowMgr::Shadow_t *CEngineShadowMgr::Find(ShadowHandle_t handle) const
{
	return const_cast<CEngineShadowMgr *>(this)->Find(handle);
}

ShadowHandle_t CEngineShadowMgr::CreateShadow(IQMaterial *pMaterial, IQMaterial *pModelMaterial,
											  unsigned short nUserData, int nCreationKind)
{
	StandInCalls().RecordNumbers(SHADOW_MGR_SERVICE, "CreateShadow", "kind %d", nCreationKind);
	ShadowHandle_t handle;
	if (!m_Free.empty())
	{
		handle = m_Free.back();
		m_Free.pop_back();
	}
	else if (m_Shadows.size() < SHADOW_HANDLE_INVALID)
	{
		handle = static_cast<ShadowHandle_t>(m_Shadows.size());
		m_Shadows.emplace_back();
	}
	else
	{
		return SHADOW_HANDLE_INVALID;
	}
	Shadow_t &shadow = m_Shadows[handle];
	shadow = Shadow_t();
	shadow.m_bUsed = true;
	shadow.m_nCreationKind = nCreationKind;
	shadow.m_pMaterial = pMaterial;
	shadow.m_pModelMaterial = pModelMaterial;
	shadow.m_nUserData = nUserData;
	return handle;
}

void CEngineShadowMgr::DestroyShadow(ShadowHandle_t handle)
{
	StandInCalls().Record(SHADOW_MGR_SERVICE, "DestroyShadow");
	Shadow_t *pShadow = Find(handle);
	if (!pShadow)
		return;
	*pShadow = Shadow_t();
	m_Free.push_back(handle);
}

void CEngineShadowMgr::SetShadowMaterials(ShadowHandle_t handle, IQMaterial *pMaterial, IQMaterial *pModelMaterial,
										  unsigned short nUserData)
{
	if (Shadow_t *pShadow = Find(handle))
	{
		pShadow->m_pMaterial = pMaterial;
		pShadow->m_pModelMaterial = pModelMaterial;
		pShadow->m_nUserData = nUserData;
	}
}

void CEngineShadowMgr::ProjectShadow(ShadowHandle_t handle, const ShadowProjection_t &projection)
{
	StandInCalls().Record(SHADOW_MGR_SERVICE, "ProjectShadow");
	if (Shadow_t *pShadow = Find(handle))
	{
		pShadow->m_Projection = projection;
		pShadow->m_bProjected = true;
	}
}

const ShadowProjection_t &CEngineShadowMgr::ShadowProjection(ShadowHandle_t handle) const
{
	static const ShadowProjection_t s_NoProjection;
	const Shadow_t *pShadow = Find(handle);
	return pShadow ? pShadow->m_Projection : s_NoProjection;
}

void CEngineShadowMgr::SetShadowEnabled(ShadowHandle_t handle, bool bEnabled)
{
	if (Shadow_t *pShadow = Find(handle))
		pShadow->m_bEnabled = bEnabled;
}

void CEngineShadowMgr::SetShadowTextureRect(ShadowHandle_t handle, float x, float y, float flWidth, float flHeight)
{
	if (Shadow_t *pShadow = Find(handle))
	{
		pShadow->m_flTextureRect[0] = x;
		pShadow->m_flTextureRect[1] = y;
		pShadow->m_flTextureRect[2] = flWidth;
		pShadow->m_flTextureRect[3] = flHeight;
	}
}

void CEngineShadowMgr::ClearExtraClipPlanes(ShadowHandle_t handle)
{
	if (Shadow_t *pShadow = Find(handle))
		pShadow->m_ClipPlanes.clear();
}

void CEngineShadowMgr::AddExtraClipPlane(ShadowHandle_t handle, const Vector &normal, float flDistance)
{
	if (Shadow_t *pShadow = Find(handle))
		pShadow->m_ClipPlanes.push_back({normal, flDistance});
}

void CEngineShadowMgr::SetFalloffBias(ShadowHandle_t handle, unsigned char bias)
{
	if (Shadow_t *pShadow = Find(handle))
		pShadow->m_nFalloffBias = bias;
}

void CEngineShadowMgr::UpdateFlashlightState(ShadowHandle_t handle, const FlashlightState_t &state)
{
	if (Shadow_t *pShadow = Find(handle))
		pShadow->m_Flashlight = state;
}

void CEngineShadowMgr::ProjectFlashlight(ShadowHandle_t handle, const Matrix4x4 &worldToTexture)
{
	StandInCalls().Record(SHADOW_MGR_SERVICE, "ProjectFlashlight");
	if (Shadow_t *pShadow = Find(handle))
	{
		pShadow->m_FlashlightToTexture = worldToTexture;
		// Recorded like a shadow: from the light's origin along its direction to its far distance.
		pShadow->m_Projection.m_vecOrigin = pShadow->m_Flashlight.m_vecOrigin;
		pShadow->m_Projection.m_vecDirection = pShadow->m_Flashlight.m_vecDirection;
		pShadow->m_Projection.m_flMaxDistance = pShadow->m_Flashlight.m_flFarDistance;
		pShadow->m_Projection.m_WorldToTexture = worldToTexture;
		pShadow->m_bProjected = true;
	}
}

bool CEngineShadowMgr::IsShadowEnabled(ShadowHandle_t handle) const
{
	const Shadow_t *pShadow = Find(handle);
	return pShadow && pShadow->m_bEnabled;
}

const float *CEngineShadowMgr::ShadowTextureRect(ShadowHandle_t handle) const
{
	static const float s_WholeTexture[4] = {0.0f, 0.0f, 1.0f, 1.0f};
	const Shadow_t *pShadow = Find(handle);
	return pShadow ? pShadow->m_flTextureRect : s_WholeTexture;
}

std::vector<CEngineShadowMgr::ShadowClipPlane_t> CEngineShadowMgr::ShadowClipPlanes(ShadowHandle_t handle) const
{
	const Shadow_t *pShadow = Find(handle);
	return pShadow ? pShadow->m_ClipPlanes : std::vector<ShadowClipPlane_t>();
}

unsigned short CEngineShadowMgr::ShadowUserData(ShadowHandle_t handle) const
{
	const Shadow_t *pShadow = Find(handle);
	return pShadow ? pShadow->m_nUserData : 0xFFFF;
}

unsigned char CEngineShadowMgr::ShadowFalloffBias(ShadowHandle_t handle) const
{
	const Shadow_t *pShadow = Find(handle);
	return pShadow ? pShadow->m_nFalloffBias : 0;
}

const Matrix4x4 *CEngineShadowMgr::FlashlightProjection(ShadowHandle_t handle) const
{
	const Shadow_t *pShadow = Find(handle);
	return pShadow && pShadow->m_nCreationKind == SHADOW_CREATE_FLASHLIGHT ? &pShadow->m_FlashlightToTexture
																		   : nullptr;
}

void CEngineShadowMgr::AddBlob(const Shadow_t &shadow, DrawItem_t &item) const
{
	const ShadowProjection_t &projection = shadow.m_Projection;
	const Vector reach = projection.m_vecDirection * projection.m_flMaxDistance;
	const std::optional<BrushTrace_t> trace = TraceWorld(projection.m_vecOrigin, reach);
	if (!trace)
		return;
	// The trace stops a little short of the surface: the blob lies on it.
	const Vector stop = projection.m_vecOrigin + reach * trace->m_flFraction;
	const Vector ground = stop - trace->m_vecNormal * (trace->m_vecNormal.Dot(stop) - trace->m_flDist);
	QuadCorners_t quad = QuadOnPlane(ground, trace->m_vecNormal, projection.m_flWidth / 2,
									 projection.m_flHeight / 2, BLOB_LIFT);
	quad.m_flColour[0] = quad.m_flColour[1] = quad.m_flColour[2] = 0.0f;
	quad.m_flColour[3] = BLOB_OPACITY * BlobFade(projection, ground.DistTo(projection.m_vecOrigin));
	AppendQuad(item.m_Vertices, quad);
	const std::vector<DrawShading_t> passes =
		shadow.m_pMaterial ? ShadeMaterial(shadow.m_pMaterial, nullptr) : std::vector<DrawShading_t>();
	if (!passes.empty())
		item.m_Shading = passes.front();
	item.m_Shading.m_eBlend = RENDER_BLEND_ALPHA;
	item.m_Shading.m_bDepthWrite = false;
	if (shadow.m_pMaterial)
		item.m_strMaterial = shadow.m_pMaterial->GetName();
}

std::optional<DrawItem_t> CEngineShadowMgr::ShadowItem(ShadowHandle_t handle) const
{
	const Shadow_t *pShadow = Find(handle);
	if (!pShadow || !pShadow->m_bProjected)
		return std::nullopt;
	const ShadowProjection_t &projection = pShadow->m_Projection;
	DrawItem_t item;
	item.m_eKind = DRAW_ITEM_SHADOW;
	item.m_strText = std::to_string(handle);
	item.m_Values = {projection.m_vecOrigin.x,	  projection.m_vecOrigin.y,	   projection.m_vecOrigin.z,
					 projection.m_vecDirection.x, projection.m_vecDirection.y, projection.m_vecDirection.z,
					 projection.m_flMaxDistance,  projection.m_flWidth,		   projection.m_flHeight,
					 static_cast<float>(pShadow->m_nCreationKind)};
	if (pShadow->m_bEnabled && pShadow->m_nCreationKind == SHADOW_CREATE_SHADOW && !IsMaterialStubStandingIn())
		AddBlob(*pShadow, item);
	if (item.m_Vertices.empty())
		for (int axis = 0; axis < 3; ++axis)
			item.m_flMins[axis] = item.m_flMaxs[axis] = projection.m_vecOrigin[axis];
	return item;
}

void CEngineShadowMgr::RecordShadows() const
{
	for (size_t handle = 0; handle < m_Shadows.size(); ++handle)
		if (std::optional<DrawItem_t> item = ShadowItem(static_cast<ShadowHandle_t>(handle)))
			CDrawListRecorder::Get().Add(std::move(*item));
}

PUBLISH_INTERFACE_OBJECT(CEngineShadowMgr, IQEngineShadowMgr, QENGINESHADOWMGR_INTERFACE_VERSION, g_EngineShadowMgr);
