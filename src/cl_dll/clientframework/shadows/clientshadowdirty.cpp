// The shadow queue: shadows whose casters moved wait in ascending order of
// handle until the frame is drawn, when each is placed anew.
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/baseentity/c_baseentitymodeltype.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/shadows/clientshadowconvars.h"
#include "cl_dll/clientframework/shadows/clientshadowmgr.h"

#include "interfaces/iqmaterialsystem.h"
#include "interfaces/iqmatrendercontext.h"

#include <cfloat>

namespace
{
// The material system's fog, off while it lives and as it was afterwards.
class CFogSwitchedOff
{
public:
	// With no material system the pointer is null, and both ends of the object's life then leave
	// the fog alone.
	CFogSwitchedOff() : m_pContext(g_pMaterialSystem ? g_pMaterialSystem->GetRenderContext() : nullptr)
	{
		if (!m_pContext)
			return;
		// The mode has to be read before it is overwritten, or the destructor would put back
		// FOG_MODE_NONE.
		m_eSaved = m_pContext->GetFogMode();
		m_pContext->SetFogMode(FOG_MODE_NONE);
	}
	~CFogSwitchedOff()
	{
		if (m_pContext)
			m_pContext->SetFogMode(m_eSaved);
	}
	// A copy would restore the saved mode a second time, perhaps after someone else had set a new
	// one.
	CFogSwitchedOff(const CFogSwitchedOff &) = delete;
	CFogSwitchedOff &operator=(const CFogSwitchedOff &) = delete;

private:
	IQMatRenderContext *m_pContext;
	FogMode_t m_eSaved = FOG_MODE_NONE;
};
} // namespace

// The entity's flag, not the set, is what turns away repeated requests here. It stays up until
// UpdateShadow or DestroyShadow takes it down, so those paths must keep clearing it or the entity
// could not queue again.
void CClientShadowMgr::AddRenderableToDirtyShadowList(IClientRenderable *pRenderable, bool bForce)
{
	// Counts calls, including those turned away below.
	++m_nDirtyListAdds;
	if (m_bUpdatingDirtyShadows || !pRenderable)
		return;
	IClientUnknown *pUnknown = pRenderable->GetIClientUnknown();
	C_BaseEntity *pEntity = pUnknown ? pUnknown->GetBaseEntity() : nullptr;
	if (!pEntity || pEntity->IsEFlagSet(ENTFLAG_SHADOW_UPDATE_QUEUED))
		return;
	const ClientShadowHandle_t handle = pRenderable->GetShadowHandle();
	if (handle == CLIENTSHADOW_INVALID_HANDLE)
		return;
	// Raised before the handle is queued, because AddToDirtyShadowList may call back here for an
	// ancestor. The climb up the parents ends at an ancestor already flagged or where no shadowed
	// ancestor is left.
	pEntity->AddEFlags(ENTFLAG_SHADOW_UPDATE_QUEUED);
	AddToDirtyShadowList(handle, bForce);
}

void CClientShadowMgr::AddToDirtyShadowList(ClientShadowHandle_t handle, bool bForce)
{
	ShadowRecord_t *pRecord = m_Shadows.Find(handle);
	if (m_bUpdatingDirtyShadows || !pRecord)
		return;
	// A set keeps a handle once, however often it is queued.
	m_DirtyShadows.insert(handle);
	// The queue has no room for bForce, and UpdateDirtyShadows passes false. Angles of FLT_MAX
	// match no real ones, so UpdateShadow takes the caster as moved.
	if (bForce)
		pRecord->m_angLastAngles.Init(FLT_MAX, FLT_MAX, FLT_MAX);
	if (C_BaseEntity *pAncestor = ShadowAncestor(ClientEntityList().GetBaseEntityFromHandle(pRecord->m_hEntity)))
	{
		// A silhouette's bounds take in the children that cast shadows, so a child's movement
		// changes the ancestor's projection. A blob is sized from its caster alone and need not
		// follow.
		if (ShadowKind(pAncestor->GetShadowHandle()) == SHADOWTYPE_SILHOUETTE)
			AddRenderableToDirtyShadowList(pAncestor, bForce);
	}
}

void CClientShadowMgr::UpdateProjectedTexture(ClientShadowHandle_t handle, bool bForce)
{
	ShadowRecord_t *pRecord = m_Shadows.Find(handle);
	if (!pRecord)
		return;
	if (pRecord->m_nFlags & SHADOWREC_FLASHLIGHT)
		UpdateFlashlight(*pRecord);
	else
		UpdateShadow(handle, bForce);
	// Placed now, the shadow need not wait for the frame. If UpdateShadow destroyed it, there is
	// nothing left to erase.
	m_DirtyShadows.erase(handle);
}

void CClientShadowMgr::PreRender()
{
	if (r_shadowrendertotexture.GetBool() != m_bRenderToTextureActive)
	{
		if (m_bRenderToTextureActive)
			ShutdownRenderToTextureShadows();
		else
			InitRenderToTextureShadows();
		// Switching changes the kind and the direction of shadows, so all are placed again. That
		// empties the queue too, hence the return.
		UpdateAllShadows();
		return;
	}
	UpdateDirtyShadows();
}

void CClientShadowMgr::UpdateDirtyShadows()
{
	// While this is up, both methods that add to the queue turn requests away, so the set cannot
	// grow as it is walked.
	m_bUpdatingDirtyShadows = true;
	// A shadow whose caster is gone leaves the set as it is destroyed: step
	// past it first.
	for (auto it = m_DirtyShadows.begin(); it != m_DirtyShadows.end();)
	{
		const ClientShadowHandle_t handle = *it++;
		ShadowRecord_t *pRecord = m_Shadows.Find(handle);
		if (pRecord && (pRecord->m_nFlags & SHADOWREC_FLASHLIGHT))
			UpdateFlashlight(*pRecord);
		else if (pRecord)
			UpdateShadow(handle, false);
	}
	m_DirtyShadows.clear();
	m_bUpdatingDirtyShadows = false;
}

void CClientShadowMgr::UpdateAllShadows()
{
	m_bUpdatingDirtyShadows = true;
	// Limit bounds the slots, not the shadows held: an empty slot yields null and is passed over.
	for (int handle = 0; handle < m_Shadows.Limit(); ++handle)
	{
		ShadowRecord_t *pRecord = m_Shadows.Find(static_cast<ClientShadowHandle_t>(handle));
		if (pRecord && (pRecord->m_nFlags & SHADOWREC_FLASHLIGHT))
			UpdateFlashlight(*pRecord);
		else if (pRecord)
			UpdateShadow(static_cast<ClientShadowHandle_t>(handle), true);
	}
	m_DirtyShadows.clear();
	m_bUpdatingDirtyShadows = false;
}

// The search starts at the parent, so an entity's own shadow is not its ancestor's. A null entity
// yields null.
C_BaseEntity *CClientShadowMgr::ShadowAncestor(C_BaseEntity *pEntity)
{
	for (C_BaseEntity *pParent = pEntity ? pEntity->GetMoveParent() : nullptr; pParent;
		 pParent = pParent->GetMoveParent())
	{
		if (pParent->GetShadowHandle() != CLIENTSHADOW_INVALID_HANDLE)
			return pParent;
	}
	return nullptr;
}

void CClientShadowMgr::UpdateShadow(ClientShadowHandle_t handle, bool bForce)
{
	// The handle must hold a record, as the callers check: the result is used without a test.
	ShadowRecord_t &record = *m_Shadows.Find(handle);
	C_BaseEntity *pOwner = ClientEntityList().GetBaseEntityFromHandle(record.m_hEntity);
	if (!pOwner)
	{
		// The record reference is dead after this call, so nothing below may run.
		DestroyShadow(handle);
		return;
	}
	IClientRenderable &caster = *pOwner;
	const int nModelType = ClientModelType(caster.GetModel());
	if (caster.GetModel())
	{
		// A caster under a shadowed ancestor shows no shadow of its own. Its last position is left
		// as it was, so once it is detached the comparison below is still with its last
		// projection.
		const bool bCoveredByAncestor = ShadowAncestor(pOwner) != nullptr;
		if (g_pShadowMgr)
			g_pShadowMgr->SetShadowEnabled(record.m_hEngineShadow, !bCoveredByAncestor);
		const bool bMoved =
			caster.GetDrawOrigin() != record.m_vecLastOrigin || caster.GetDrawAngles() != record.m_angLastAngles;
		if (!bCoveredByAncestor && (bForce || bMoved))
		{
			record.m_vecLastOrigin = caster.GetDrawOrigin();
			record.m_angLastAngles = caster.GetDrawAngles();
			// Lives to the end of this block, so the fog is back as soon as the projection is
			// done.
			const CFogSwitchedOff fogOff;
			if (nModelType == MODELKIND_BRUSH || nModelType == MODELKIND_STUDIO)
				ProjectEntityShadow(record, caster);
		}
	}
	// Reached for covered and unmoved casters as well, so that they can queue again.
	pOwner->RemoveEFlags(ENTFLAG_SHADOW_UPDATE_QUEUED);
}
