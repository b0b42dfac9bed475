/*
 * Keeps shadows and flashlights in a table of slots whose index is the handle, and turns the
 * projected ones into draw items for the frame's draw list. Setters look the handle up with Find
 * and ignore an unknown one, while getters answer it with a neutral value. A shadow yields no item
 * until it has been projected. A flashlight takes its state first and its projection second,
 * because projecting copies the origin, direction and far distance from the state. Destroying a
 * shadow also takes its handle out of the receiver tables, since the slot is used again.
 */
#include "engine/services/engineshadowmgr.h"

#include "engine/render/drawlistrecorder.h"
#include "engine/services/flashlightfrustum.h"
#include "engine/services/materialsystem.h"
#include "engine/services/shadowclipping.h"
#include "engine/services/shadowdrawing.h"
#include "engine/services/standincalls.h"
#include "engine/services/staticpropmgrclient.h"
#include "ostrum1/interface/interface.h"

#include <algorithm>

namespace
{
constexpr const char *SHADOW_MGR_SERVICE = QENGINESHADOWMGR_INTERFACE_VERSION;
// User data with this value makes a shadow draw as a blob even when it has a texture rectangle.
constexpr unsigned short NO_SILHOUETTE = 0xFFFF;

CEngineShadowMgr g_EngineShadowMgr;
} // namespace

CEngineShadowMgr &EngineShadowMgr()
{
	return g_EngineShadowMgr;
}

CEngineShadowMgr::Shadow_t *CEngineShadowMgr::Find(ShadowHandle_t handle)
{
	// Destroyed slots stay in the vector with m_bUsed off, so both tests are needed. A handle has
	// no mark of which shadow it was made for: once its slot is reused, an old copy reaches the
	// new shadow, so holders must drop it on destruction.
	if (handle >= m_Shadows.size() || !m_Shadows[handle].m_bUsed)
		return nullptr;
	return &m_Shadows[handle];
}

const CEngineShadowMgr::Shadow_t *CEngineShadowMgr::Find(ShadowHandle_t handle) const
{
	// The other overload only reads, so casting const away here changes nothing.
	return const_cast<CEngineShadowMgr *>(this)->Find(handle);
}

ShadowHandle_t CEngineShadowMgr::CreateShadow(IQMaterial *pMaterial, IQMaterial *pModelMaterial,
											  unsigned short nUserData, int nCreationKind)
{
	StandInCalls().RecordNumbers(SHADOW_MGR_SERVICE, "CreateShadow", "kind %d", nCreationKind);
	ShadowHandle_t handle;
	// The slot freed last is reused first: after destroying 2 and then 5, the next two shadows get
	// 5 and then 2. The vector never shrinks, and grows only when no slot is free.
	if (!m_Free.empty())
	{
		handle = m_Free.back();
		m_Free.pop_back();
	}
	else if (m_Shadows.size() < SHADOW_HANDLE_INVALID)
	{
		// The new index is the size before growing. The limit above keeps it below
		// SHADOW_HANDLE_INVALID, so no real shadow gets that value. Growing may move the slots, so
		// pointers and references into them must not be held across a creation.
		handle = static_cast<ShadowHandle_t>(m_Shadows.size());
		m_Shadows.emplace_back();
	}
	else
	{
		return SHADOW_HANDLE_INVALID;
	}
	Shadow_t &shadow = m_Shadows[handle];
	// Starts from the defaults: on, not projected, no clip planes and no texture rectangle given.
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
	// This also stops a second destruction from putting the handle on m_Free twice, which would
	// hand one slot to two shadows.
	if (!pShadow)
		return;
	*pShadow = Shadow_t();
	// The handle must be gone from each receiver before it can be given out again, or the next
	// shadow in this slot would appear to lie on the old one's receivers.
	m_BrushModelShadows.RemoveShadowEverywhere(handle);
	m_InstanceShadows.RemoveShadowEverywhere(handle);
	StaticPropMgrClient().ForgetShadow(handle);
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
		// Stays set until the shadow is destroyed; from here on ShadowItem yields an item for it.
		pShadow->m_bProjected = true;
	}
}

const ShadowProjection_t &CEngineShadowMgr::ShadowProjection(ShadowHandle_t handle) const
{
	// Static because the result is a reference and must outlive the call.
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
		// Noted apart from the values, because a given rectangle of 0, 0, 1, 1 equals the default
		// yet still allows a silhouette.
		pShadow->m_bTextureRectSet = true;
	}
}

void CEngineShadowMgr::ClearExtraClipPlanes(ShadowHandle_t handle)
{
	if (Shadow_t *pShadow = Find(handle))
		pShadow->m_ClipPlanes.clear();
}

void CEngineShadowMgr::AddExtraClipPlane(ShadowHandle_t handle, const Vector &normal, float flDistance)
{
	// Planes add up until ClearExtraClipPlanes, so a caller with a new set clears first.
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
	// Only stores the state; the recorded origin, direction and distance follow at the next
	// ProjectFlashlight.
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
		// Worked out once per projection, so FlashlightFrustum only hands back the stored volume.
		pShadow->m_FlashlightFrustum = FlashlightLitVolume(worldToTexture);
	}
}

const Frustum &CEngineShadowMgr::FlashlightFrustum(ShadowHandle_t handle) const
{
	const Shadow_t *pShadow = Find(handle);
	// The empty frustum answers for an unknown handle, a light not yet projected and a plain
	// shadow alike.
	return pShadow && pShadow->m_FlashlightFrustum ? *pShadow->m_FlashlightFrustum : EmptyFrustum();
}

void CEngineShadowMgr::CastOnBrushModel(ShadowHandle_t handle, const modeldata_t *pModel, const Vector &,
										const QAngle &)
{
	// Unknown handles are kept out of the table, as DestroyShadow would not come by again to
	// remove them.
	if (Find(handle) && pModel)
		m_BrushModelShadows.Add(pModel, handle);
}

void CEngineShadowMgr::ClearBrushModelShadows(const modeldata_t *pModel)
{
	m_BrushModelShadows.RemoveAll(pModel);
}

void CEngineShadowMgr::CastOnModelInstance(ShadowHandle_t handle, ModelInstanceHandle_t hInstance)
{
	if (Find(handle) && hInstance != MODEL_INSTANCE_INVALID)
		m_InstanceShadows.Add(hInstance, handle);
}

void CEngineShadowMgr::ClearModelInstanceShadows(ModelInstanceHandle_t hInstance)
{
	m_InstanceShadows.RemoveAll(hInstance);
}

std::vector<ShadowHandle_t> CEngineShadowMgr::ShadowsOnBrushModel(const modeldata_t *pModel) const
{
	return m_BrushModelShadows.ShadowsOn(pModel);
}

std::vector<ShadowHandle_t> CEngineShadowMgr::ShadowsOnModelInstance(ModelInstanceHandle_t hInstance) const
{
	return m_InstanceShadows.ShadowsOn(hInstance);
}

bool CEngineShadowMgr::IsShadowEnabled(ShadowHandle_t handle) const
{
	const Shadow_t *pShadow = Find(handle);
	return pShadow && pShadow->m_bEnabled;
}

const float *CEngineShadowMgr::ShadowTextureRect(ShadowHandle_t handle) const
{
	// Four values in the order x, y, width, height. For a known handle the result points into its
	// slot, so it shows later changes and lasts only while the slot stays in place.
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
	// The same value as NO_SILHOUETTE, so an unknown handle reads as a shadow without a
	// silhouette.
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
	// The kind is tested because every slot holds a matrix, identity by default; a flashlight not
	// yet projected returns that identity.
	return pShadow && pShadow->m_nCreationKind == SHADOW_CREATE_FLASHLIGHT ? &pShadow->m_FlashlightToTexture
																		   : nullptr;
}

bool CEngineShadowMgr::DrawsSilhouette(const Shadow_t &shadow)
{
	// Both are needed: user data 0 with a rectangle given is a silhouette, while 0xFFFF, or no
	// rectangle, falls back to the blob.
	return shadow.m_nUserData != NO_SILHOUETTE && shadow.m_bTextureRectSet;
}

void CEngineShadowMgr::AddDrawing(const Shadow_t &shadow, DrawItem_t &item)
{
	if (!DrawsSilhouette(shadow))
	{
		AppendBlobShadow(shadow.m_Projection, shadow.m_pMaterial, item);
		return;
	}
	ShadowTextureRect_t rect;
	std::copy_n(shadow.m_flTextureRect, 4, rect.m_flRect);
	AppendSilhouetteShadow(shadow.m_Projection, rect, shadow.m_pMaterial, item);
	// Nothing of a silhouette shows on the light's side of its caster.
	std::vector<ShadowCutPlane_t> planes;
	for (const ShadowClipPlane_t &plane : shadow.m_ClipPlanes)
		planes.push_back({plane.m_vecNormal, plane.m_flDistance});
	// Cuts the triangles just appended, so it must follow AppendSilhouetteShadow. It can leave the
	// item without vertices, which ShadowItem handles.
	ClipShadowTriangles(planes, item.m_Vertices);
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
	// Ten values in a fixed order. A silhouette's four rectangle values go after them, making
	// fourteen, so the first ten keep their places for a reader.
	item.m_Values = {projection.m_vecOrigin.x,	  projection.m_vecOrigin.y,	   projection.m_vecOrigin.z,
					 projection.m_vecDirection.x, projection.m_vecDirection.y, projection.m_vecDirection.z,
					 projection.m_flMaxDistance,  projection.m_flWidth,		   projection.m_flHeight,
					 static_cast<float>(pShadow->m_nCreationKind)};
	// A silhouette says which part of its shadow texture it shows.
	if (DrawsSilhouette(*pShadow))
		item.m_Values.insert(item.m_Values.end(), pShadow->m_flTextureRect, pShadow->m_flTextureRect + 4);
	// A shadow that is off, a flashlight, or any shadow under the stub still yields its item, only
	// without triangles.
	if (pShadow->m_bEnabled && pShadow->m_nCreationKind == SHADOW_CREATE_SHADOW && !IsMaterialStubStandingIn())
		AddDrawing(*pShadow, item);
	// With no triangles to bound, the box shrinks to the single point of the projection's origin.
	if (item.m_Vertices.empty())
		for (int axis = 0; axis < 3; ++axis)
			item.m_flMins[axis] = item.m_flMaxs[axis] = projection.m_vecOrigin[axis];
	return item;
}

void CEngineShadowMgr::RecordShadows() const
{
	// Goes in handle order, which differs from creation order once slots are reused. Destroyed
	// slots and shadows never projected give no item and are passed over.
	for (size_t handle = 0; handle < m_Shadows.size(); ++handle)
		if (std::optional<DrawItem_t> item = ShadowItem(static_cast<ShadowHandle_t>(handle)))
			CDrawListRecorder::Get().Add(std::move(*item));
}

// Publishes the object EngineShadowMgr() returns, so users of the interface and the engine share
// one table.
PUBLISH_INTERFACE_OBJECT(CEngineShadowMgr, IQEngineShadowMgr, QENGINESHADOWMGR_INTERFACE_VERSION, g_EngineShadowMgr);
