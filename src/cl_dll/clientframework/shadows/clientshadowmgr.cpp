/*
 * Creates, destroys and answers for shadow records, and keeps the engine's shadow manager, the
 * leaf system and the atlas in step with them. Entity shadows and flashlights are both built by
 * CreateRecord; the former then wait in the dirty queue, while the latter are placed at once.
 * DestroyShadow undoes those registrations before it frees the slot. Whether silhouettes are
 * active decides the materials, the atlas use and the light direction throughout. Changes to the
 * direction, distance or colour are pushed on to the shadows or materials that depend on them.
 */
#include "cl_dll/clientframework/shadows/clientshadowmgr.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/baseentity/c_baseentitymodeltype.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/clientframework/shadows/clientshadowconvars.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/iqmatrendercontext.h"
#include "ostrum1/mathlib/mathroutines.h"

#include <cfloat>

namespace
{
constexpr const char *SIMPLE_SHADOW_MATERIAL = "decals/simpleshadow";
constexpr const char *SHADOW_TEXTURE_GROUP = "Decal textures";
// Given to the engine in place of a handle when a shadow is created with the blob material.
constexpr unsigned short NO_USER_DATA = 0xFFFF;
// The material variable a shadow material is tinted through.
constexpr const char *SHADOW_TINT_VARIABLE = "$color";
// The creation flags a record keeps of what its entity asked for.
constexpr int SHADOW_CREATION_MASK = SHADOWREC_SHADOW | SHADOWREC_RENDER_TO_TEXTURE | SHADOWREC_ANIMATING;

// The material tinted by the colour's bytes.
void TintMaterial(IQMaterial *pMaterial, const unsigned char *pColour)
{
	// A missing material or one without the variable is left untinted.
	IQMaterialVar *pTint = pMaterial ? pMaterial->FindVar(SHADOW_TINT_VARIABLE, nullptr, false) : nullptr;
	// Bytes become fractions: 51 gives 0.2 and 255 gives 1.
	if (pTint)
		pTint->SetVecValue(pColour[0] / 255.0f, pColour[1] / 255.0f, pColour[2] / 255.0f);
}

// A free function, so that Init and Shutdown can name the same callback when adding and removing
// it.
void RestoreShadowsAfterDeviceLoss()
{
	ClientShadowMgr().OnMaterialRestore();
}

IQMatRenderContext *ShadowRenderContext()
{
	return g_pMaterialSystem ? g_pMaterialSystem->GetRenderContext() : nullptr;
}

// A channel of the level's ambient light as a shadow colour byte.
unsigned char ColourFromAmbient(float flChannel)
{
	// The 0.3 keeps shadows from going fully black, and the factor of 3 brightens them quickly
	// with the level. A channel of 0 gives 0.3 and the byte 76; 0.25 gives 1.05, which is held at
	// 255 since it would not fit a byte.
	const float flLit = 3.0f * flChannel + 0.3f;
	return flLit > 1.0f ? 255 : static_cast<unsigned char>(flLit * 255.0f);
}
} // namespace

bool CClientShadowMgr::Init()
{
	m_bClearAtlas = false;
	m_SimpleShadow.Init(SIMPLE_SHADOW_MATERIAL, SHADOW_TEXTURE_GROUP);
	// Stored at unit length, about (0.099, 0.099, -0.990).
	SetShadowDirection(Vector(0.1f, 0.1f, -1.0f));
	SetShadowDistance(50.0f);
	SetShadowCutoffArea(0.005f);
	// Otherwise PreRender starts silhouettes when the console variable is switched on.
	if (r_shadowrendertotexture.GetBool())
		InitRenderToTextureShadows();
	if (IQMatRenderContext *pContext = ShadowRenderContext())
		pContext->AddRestoreCallback(RestoreShadowsAfterDeviceLoss);
	return true;
}

void CClientShadowMgr::Shutdown()
{
	m_SimpleShadow.Shutdown();
	// Records are dropped in one go, without the calls to the engine and leaf system that
	// DestroyShadow makes for each.
	m_Shadows.Clear();
	m_DirtyShadows.clear();
	ShutdownRenderToTextureShadows();
	if (IQMatRenderContext *pContext = ShadowRenderContext())
		pContext->RemoveRestoreCallback(RestoreShadowsAfterDeviceLoss);
}

void CClientShadowMgr::LevelInitPreEntity()
{
	m_bUpdatingDirtyShadows = false;
	// Stays black when there is no engine client, which makes the shadow colour 76 in each
	// channel.
	Vector ambient(0.0f, 0.0f, 0.0f);
	if (g_pEngineClient)
		g_pEngineClient->GetLevelAmbientLight(ambient);
	SetShadowColor(ColourFromAmbient(ambient.x), ColourFromAmbient(ambient.y), ColourFromAmbient(ambient.z));
	if (m_bRenderToTextureActive)
	{
		// Paired with the Reset in LevelShutdownPostEntity; the pending clear keeps old pictures
		// out of the new level's atlas.
		m_ShadowAtlas.Init();
		m_bClearAtlas = true;
	}
}

void CClientShadowMgr::LevelShutdownPostEntity()
{
	// DestroyShadow ignores empty slots, so the whole range can be walked. It must run before the
	// atlas is reset, because it gives each silhouette's place back to the atlas.
	for (int handle = 0; handle < m_Shadows.Limit(); ++handle)
		DestroyShadow(static_cast<ClientShadowHandle_t>(handle));
	if (m_bRenderToTextureActive)
		m_ShadowAtlas.Reset();
}

// Registers the record with each partner in turn. The slot comes first, because the leaf system
// and the engine are given its handle.
ClientShadowHandle_t CClientShadowMgr::CreateRecord(const CEntityHandleBase &entity, int flags)
{
	// A flashlight is created with an empty entity handle, so there is no model to look up.
	if (!(flags & SHADOWREC_FLASHLIGHT))
	{
		IClientRenderable *pCaster = ClientEntityList().GetClientRenderableFromHandle(entity);
		if (pCaster && ClientModelType(pCaster->GetModel()) == MODELKIND_BRUSH)
			flags |= SHADOWREC_BRUSH_MODEL;
	}
	ShadowRecord_t record;
	record.m_hEntity = entity;
	record.m_nFlags = static_cast<unsigned short>(flags);
	// No caster stands at FLT_MAX, so the first UpdateShadow finds it moved even without bForce.
	record.m_vecLastOrigin.Init(FLT_MAX, FLT_MAX, FLT_MAX);
	record.m_angLastAngles.Init(FLT_MAX, FLT_MAX, FLT_MAX);
	const ClientShadowHandle_t handle = m_Shadows.Add(record);
	// From here on the stored record is the one to fill in; writes to the local one would be lost.
	ShadowRecord_t &stored = *m_Shadows.Find(handle);
	stored.m_hLeafShadow = ClientLeafSystem().AddShadow(handle, stored.m_nFlags);
	// Both are needed: the caster's wish and silhouettes being active. Otherwise the shadow starts
	// as a blob and takes no place in the atlas.
	const bool bSilhouette = m_bRenderToTextureActive && (flags & SHADOWREC_RENDER_TO_TEXTURE);
	if (bSilhouette)
		stored.m_hAtlasTexture = AllocateAtlasTexture(entity, flags);
	if (g_pShadowMgr)
	{
		const int nKind = (flags & SHADOWREC_FLASHLIGHT) ? SHADOW_CREATE_FLASHLIGHT : SHADOW_CREATE_SHADOW;
		// A silhouette carries its handle as user data and has separate materials for world and
		// models. A blob uses one material for both.
		stored.m_hEngineShadow = bSilhouette
									 ? g_pShadowMgr->CreateShadow(m_RenderShadow, m_RenderModelShadow, handle, nKind)
									 : g_pShadowMgr->CreateShadow(m_SimpleShadow, m_SimpleShadow, NO_USER_DATA, nKind);
	}
	return handle;
}

ClientShadowHandle_t CClientShadowMgr::CreateShadow(const CEntityHandleBase &entity, int flags)
{
	// The flashlight bit is stripped, so a caller cannot turn an entity shadow into a light. Flags
	// of 0x05 become 0x04, then 0x16 with the shadow and dirty bits.
	const ClientShadowHandle_t handle = CreateRecord(entity, (flags & ~SHADOWREC_FLASHLIGHT) | SHADOWREC_SHADOW |
															   SHADOWREC_TEXTURE_DIRTY);
	// Queuing by handle does not raise the entity's flag, so it is raised here to match the queue.
	if (C_BaseEntity *pEntity = ClientEntityList().GetBaseEntityFromHandle(entity))
		pEntity->AddEFlags(ENTFLAG_SHADOW_UPDATE_QUEUED);
	AddToDirtyShadowList(handle, true);
	return handle;
}

void CClientShadowMgr::DestroyShadow(ClientShadowHandle_t handle)
{
	ShadowRecord_t *pRecord = m_Shadows.Find(handle);
	if (!pRecord)
		return;
	// The flag is lowered when the shadow really was queued. The entity may already be gone, as
	// when UpdateShadow calls this.
	if (m_DirtyShadows.erase(handle) != 0)
	{
		if (C_BaseEntity *pEntity = ClientEntityList().GetBaseEntityFromHandle(pRecord->m_hEntity))
			pEntity->RemoveEFlags(ENTFLAG_SHADOW_UPDATE_QUEUED);
	}
	if (g_pShadowMgr)
		g_pShadowMgr->DestroyShadow(pRecord->m_hEngineShadow);
	ClientLeafSystem().RemoveShadow(pRecord->m_hLeafShadow);
	if (m_bRenderToTextureActive && (pRecord->m_nFlags & SHADOWREC_RENDER_TO_TEXTURE))
		m_ShadowAtlas.Deallocate(pRecord->m_hAtlasTexture);
	// Last, because the steps above still read the handles kept in the record.
	m_Shadows.Remove(handle);
}

ClientShadowHandle_t CClientShadowMgr::CreateFlashlight(const FlashlightState_t &state)
{
	const ClientShadowHandle_t handle = CreateRecord(CEntityHandleBase(), SHADOWREC_FLASHLIGHT);
	// The state must come first: it builds the matrix that the next call hands to the engine.
	UpdateFlashlightState(handle, state);
	UpdateProjectedTexture(handle, true);
	return handle;
}

void CClientShadowMgr::DestroyFlashlight(ClientShadowHandle_t handle)
{
	DestroyShadow(handle);
}

void CClientShadowMgr::MarkRenderToTextureShadowDirty(ClientShadowHandle_t handle)
{
	// Counts calls, even those with a handle that holds nothing.
	++m_nDirtyMarks;
	ShadowRecord_t *pRecord = m_Shadows.Find(handle);
	if (!pRecord)
		return;
	pRecord->m_nFlags |= SHADOWREC_TEXTURE_DIRTY;
	// A child is drawn into its ancestor's silhouette, so that picture is stale as well.
	C_BaseEntity *pAncestor = ShadowAncestor(ClientEntityList().GetBaseEntityFromHandle(pRecord->m_hEntity));
	if (ShadowRecord_t *pAncestorRecord = pAncestor ? m_Shadows.Find(pAncestor->GetShadowHandle()) : nullptr)
		pAncestorRecord->m_nFlags |= SHADOWREC_TEXTURE_DIRTY;
}

void CClientShadowMgr::SetFalloffBias(ClientShadowHandle_t handle, unsigned char bias)
{
	const ShadowRecord_t *pRecord = m_Shadows.Find(handle);
	if (pRecord && g_pShadowMgr)
		g_pShadowMgr->SetFalloffBias(pRecord->m_hEngineShadow, bias);
}

void CClientShadowMgr::SetShadowDirection(const Vector &direction)
{
	m_vecShadowDirection = direction;
	VectorNormalize(m_vecShadowDirection);
	// While silhouettes are off GetShadowDirection ignores the stored vector, so there is nothing
	// to redo. The direction is kept until they are on.
	if (m_bRenderToTextureActive)
		UpdateAllShadows();
}

const Vector &CClientShadowMgr::GetShadowDirection() const
{
	// Static, because a reference to it is returned.
	static const Vector s_StraightDown(0.0f, 0.0f, -1.0f);
	return m_bRenderToTextureActive ? m_vecShadowDirection : s_StraightDown;
}

void CClientShadowMgr::SetShadowColor(unsigned char r, unsigned char g, unsigned char b)
{
	m_ShadowColor[0] = r;
	m_ShadowColor[1] = g;
	m_ShadowColor[2] = b;
	ModulateShadowMaterials();
}

void CClientShadowMgr::ModulateShadowMaterials()
{
	TintMaterial(m_SimpleShadow, m_ShadowColor);
	// The other two materials are used by silhouettes and are tinted while those are active.
	if (!m_bRenderToTextureActive)
		return;
	TintMaterial(m_RenderShadow, m_ShadowColor);
	TintMaterial(m_RenderModelShadow, m_ShadowColor);
}

void CClientShadowMgr::OnMaterialRestore()
{
	for (int handle = 0; handle < m_Shadows.Limit(); ++handle)
	{
		if (ShadowRecord_t *pRecord = m_Shadows.Find(static_cast<ClientShadowHandle_t>(handle)))
			pRecord->m_nFlags |= SHADOWREC_TEXTURE_DIRTY;
	}
	// The colour is unchanged; setting it again is what tints the materials anew.
	SetShadowColor(m_ShadowColor[0], m_ShadowColor[1], m_ShadowColor[2]);
	m_bClearAtlas = true;
}

void CClientShadowMgr::SetShadowDistance(float flMaxDistance)
{
	m_flShadowDistance = flMaxDistance;
	// The distance is part of each projection handed over, so placed shadows must be projected
	// again.
	UpdateAllShadows();
}

bool CClientShadowMgr::IsShadow(ClientShadowHandle_t handle) const
{
	return m_Shadows.Find(handle) != nullptr;
}

int CClientShadowMgr::GetShadowFlags(ClientShadowHandle_t handle) const
{
	const ShadowRecord_t *pRecord = m_Shadows.Find(handle);
	// Hides the working bits: 0x16 is reported as 0x06. A flashlight yields 0, which is why a
	// missing record needs -1.
	return pRecord ? pRecord->m_nFlags & SHADOW_CREATION_MASK : -1;
}

ShadowType_t CClientShadowMgr::ShadowKind(ClientShadowHandle_t handle) const
{
	const ShadowRecord_t *pRecord = m_Shadows.Find(handle);
	if (!pRecord)
		return SHADOWTYPE_NONE;
	// Follows the current mode, so a caster that asked for a silhouette counts as a blob while
	// silhouettes are off.
	return (pRecord->m_nFlags & SHADOWREC_RENDER_TO_TEXTURE) && m_bRenderToTextureActive ? SHADOWTYPE_SILHOUETTE
																						  : SHADOWTYPE_BLOB;
}

int CClientShadowMgr::ShadowCount() const
{
	return m_Shadows.Count();
}

bool CClientShadowMgr::IsTextureDirty(ClientShadowHandle_t handle) const
{
	const ShadowRecord_t *pRecord = m_Shadows.Find(handle);
	return pRecord && (pRecord->m_nFlags & SHADOWREC_TEXTURE_DIRTY);
}

ShadowHandle_t CClientShadowMgr::EngineShadow(ClientShadowHandle_t handle) const
{
	const ShadowRecord_t *pRecord = m_Shadows.Find(handle);
	return pRecord ? pRecord->m_hEngineShadow : SHADOW_HANDLE_INVALID;
}

AtlasTextureHandle_t CClientShadowMgr::AtlasTexture(ClientShadowHandle_t handle) const
{
	const ShadowRecord_t *pRecord = m_Shadows.Find(handle);
	return pRecord ? pRecord->m_hAtlasTexture : ATLAS_TEXTURE_INVALID;
}

const FlashlightState_t *CClientShadowMgr::GetFlashlightState(ClientShadowHandle_t handle) const
{
	const ShadowRecord_t *pRecord = m_Shadows.Find(handle);
	// Points into the record, so it must not be kept beyond the record's life.
	return pRecord && (pRecord->m_nFlags & SHADOWREC_FLASHLIGHT) ? &pRecord->m_Flashlight : nullptr;
}

// Direction, colour, distance, atlas and the silhouette mode are left as they are.
void CClientShadowMgr::Reset()
{
	m_Shadows.Clear();
	m_DirtyShadows.clear();
	m_bUpdatingDirtyShadows = false;
	m_nDirtyListAdds = 0;
	m_nDirtyMarks = 0;
	m_nReceiverApplies = 0;
	m_nReceiverClears = 0;
}

CClientShadowMgr &ClientShadowMgr()
{
	// Built on the first call and shared by all callers.
	static CClientShadowMgr s_ShadowMgr;
	return s_ShadowMgr;
}
