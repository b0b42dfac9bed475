// What a shadow falls on: the leaf system offers each renderable of the
// leaves a shadow reaches, and the shadow is laid on it (a brush model, a
// static prop or a studio model) unless it lies where the shadow cannot fall:
// outside a flashlight's frustum, off a shadow's reach, or behind its caster
// as seen from the light.
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/shadows/clientshadowmgr.h"
#include "interfaces/istaticpropmgrclient.h"
#include "ostrum1/mathlib/frustum.h"
#include "ostrum1/mathlib/overlap.h"
#include "ostrum1/mathlib/separatingplane.h"

namespace
{
// The receiver kinds the leaf system names.
constexpr int RECEIVER_BRUSH_MODEL = 0;
constexpr int RECEIVER_STATIC_PROP = 1;
constexpr int RECEIVER_STUDIO_MODEL = 2;
// The flags a receiver is asked whether it takes projected textures with.
constexpr int RECEIVER_QUERY_FLAGS = SHADOWREC_FLASHLIGHT | SHADOWREC_SHADOW;
// The owner's m_fFlags bits of a player and of an NPC.
constexpr int OWNER_FLAG_PLAYER = 0x80;
constexpr int OWNER_FLAG_NPC = 0x2000;
// How far two boxes may overlap and still count as apart.
constexpr float SEPARATING_TOLERANCE = 3.0f;

// The point in the frame of the top three rows of the matrix.
Vector IntoShadowFrame(const Matrix4x4 &worldToShadow, const Vector &point)
{
	Vector out;
	for (int row = 0; row < 3; ++row)
		out[row] = worldToShadow[row][0] * point.x + worldToShadow[row][1] * point.y +
				   worldToShadow[row][2] * point.z + worldToShadow[row][3];
	return out;
}

C_BaseEntity *ReceiverEntityOf(IClientRenderable &renderable)
{
	IClientUnknown *pUnknown = renderable.GetIClientUnknown();
	return pUnknown ? pUnknown->GetBaseEntity() : nullptr;
}
} // namespace

void CClientShadowMgr::ApplyShadowToReceiver(ClientShadowHandle_t handle, IClientRenderable *pReceiver,
											 int nReceiverKind)
{
	++m_nReceiverApplies;
	const ShadowRecord_t *pRecord = m_Shadows.Find(handle);
	if (!pRecord || !pReceiver || !g_pShadowMgr)
		return;
	IClientRenderable *pCaster = ClientEntityList().GetClientRenderableFromHandle(pRecord->m_hEntity);
	if (pReceiver == pCaster || !pReceiver->ShouldReceiveProjectedTextures(RECEIVER_QUERY_FLAGS))
		return;
	if (!CastsOnReceiverKind(*pRecord, nReceiverKind) || IsReceiverCulled(*pRecord, pCaster, *pReceiver))
		return;
	CastOnReceiver(*pRecord, *pReceiver, nReceiverKind);
}

bool CClientShadowMgr::CastsOnReceiverKind(const ShadowRecord_t &record, int nReceiverKind) const
{
	const bool bFlashlight = (record.m_nFlags & SHADOWREC_FLASHLIGHT) != 0;
	switch (nReceiverKind)
	{
	case RECEIVER_BRUSH_MODEL:
		return true;
	case RECEIVER_STATIC_PROP:
	{
		if (!m_bRenderToTextureActive || !(record.m_nFlags & SHADOWREC_RENDER_TO_TEXTURE))
			return bFlashlight;
		// Only characters' silhouettes are worth laying on props.
		const C_BaseEntity *pOwner = ClientEntityList().GetBaseEntityFromHandle(record.m_hEntity);
		return pOwner && (pOwner->GetFlags() & (OWNER_FLAG_PLAYER | OWNER_FLAG_NPC)) != 0;
	}
	case RECEIVER_STUDIO_MODEL:
		return bFlashlight;
	default:
		return false;
	}
}

void CClientShadowMgr::CastOnReceiver(const ShadowRecord_t &record, IClientRenderable &receiver, int nReceiverKind)
{
	if (nReceiverKind == RECEIVER_BRUSH_MODEL)
	{
		g_pShadowMgr->CastOnBrushModel(record.m_hEngineShadow, receiver.GetModel(), receiver.GetDrawOrigin(),
									   receiver.GetDrawAngles());
	}
	else if (nReceiverKind == RECEIVER_STATIC_PROP)
	{
		if (g_pStaticPropMgr)
			g_pStaticPropMgr->CastOnStaticProp(record.m_hEngineShadow, &receiver);
	}
	else if (C_BaseEntity *pEntity = ReceiverEntityOf(receiver))
	{
		g_pShadowMgr->CastOnModelInstance(record.m_hEngineShadow, pEntity->CreateModelInstance());
	}
}

bool CClientShadowMgr::IsReceiverCulled(const ShadowRecord_t &record, IClientRenderable *pCaster,
										IClientRenderable &receiver)
{
	if (record.m_nFlags & SHADOWREC_FLASHLIGHT)
		return IsFlashlightReceiverCulled(record, receiver);
	// A shadow whose caster is gone falls nowhere.
	return !pCaster || IsShadowReceiverCulled(record, *pCaster, receiver);
}

bool CClientShadowMgr::IsFlashlightReceiverCulled(const ShadowRecord_t &record, IClientRenderable &receiver)
{
	Vector mins, maxs;
	receiver.GetRenderBoundsWorldspace(mins, maxs);
	return FrustumCullsBox(mins, maxs, g_pShadowMgr->FlashlightFrustum(record.m_hEngineShadow));
}

bool CClientShadowMgr::IsShadowReceiverCulled(const ShadowRecord_t &record, IClientRenderable &caster,
											  IClientRenderable &receiver)
{
	Vector receiverCentre, casterCentre;
	float flReceiverRadius, flCasterRadius;
	CasterBoundingSphere(receiver, receiverCentre, flReceiverRadius);
	const ShadowProjection_t &projection = g_pShadowMgr->ShadowProjection(record.m_hEngineShadow);
	const Vector reachMins(-record.m_flWidth * 0.5f, -record.m_flHeight * 0.5f, 0.0f);
	const Vector reachMaxs(record.m_flWidth * 0.5f, record.m_flHeight * 0.5f,
						   projection.m_flFalloffOffset + projection.m_flMaxDistance);
	if (!IsBoxIntersectingSphere(reachMins, reachMaxs, IntoShadowFrame(record.m_WorldToShadow, receiverCentre),
								 flReceiverRadius))
		return true;
	CasterBoundingSphere(caster, casterCentre, flCasterRadius);
	Vector normal = receiverCentre - casterCentre;
	if (IsSphereIntersectingSphere(receiverCentre, flReceiverRadius, casterCentre, flCasterRadius))
	{
		Vector receiverMins, receiverMaxs, casterMins, casterMaxs;
		receiver.GetShadowRenderBounds(receiverMins, receiverMaxs, ShadowKind(receiver.GetShadowHandle()));
		caster.GetShadowRenderBounds(casterMins, casterMaxs, ShadowKind(caster.GetShadowHandle()));
		// Boxes that meet cannot tell which lies in front.
		PlaneEquation between;
		if (!FindSeparatingPlane(receiver.GetDrawOrigin(), receiver.GetDrawAngles(), receiverMins, receiverMaxs,
								 caster.GetDrawOrigin(), caster.GetDrawAngles(), casterMins, casterMaxs,
								 SEPARATING_TOLERANCE, between))
			return false;
		normal = between.m_vecNormal;
	}
	// The receiver must lie beyond the caster along the light.
	const float flAlongLight = ShadowDirectionOf(caster, ShadowKind(caster.GetShadowHandle())).Dot(normal);
	const float flReceiver = normal.Dot(receiverCentre);
	const float flCaster = normal.Dot(casterCentre);
	return flAlongLight > 0.0f ? flReceiver <= flCaster : flReceiver >= flCaster;
}

void CClientShadowMgr::ClearShadowsOnReceiver(IClientRenderable *pReceiver, int nReceiverKind)
{
	++m_nReceiverClears;
	if (!pReceiver || !pReceiver->ShouldReceiveProjectedTextures(RECEIVER_QUERY_FLAGS))
		return;
	if (nReceiverKind == RECEIVER_BRUSH_MODEL)
	{
		if (g_pShadowMgr)
			g_pShadowMgr->ClearBrushModelShadows(pReceiver->GetModel());
	}
	else if (nReceiverKind == RECEIVER_STATIC_PROP)
	{
		if (g_pStaticPropMgr)
			g_pStaticPropMgr->ClearStaticPropShadows(pReceiver);
	}
	else if (C_BaseEntity *pEntity = nReceiverKind == RECEIVER_STUDIO_MODEL ? ReceiverEntityOf(*pReceiver) : nullptr)
	{
		if (g_pShadowMgr && pEntity->GetModelInstance() != MODEL_INSTANCE_INVALID)
			g_pShadowMgr->ClearModelInstanceShadows(pEntity->GetModelInstance());
	}
}
