// The base entity's network tables DT_BaseEntity and DT_AnimTimeMustBeFirst,
// their proxies, and the base entity's network class record.
#include "dlls/entities/animation/baseanimating.h"
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/dataobjects/dataobjectkinds.h"
#include "dlls/entities/dataobjects/stepsimulationdata.h"
#include "dlls/entities/network/entitysendprops.h"
#include "dlls/entities/network/networktimes.h"
#include "dlls/entities/network/serverclasslist.h"
#include "dlls/entities/simulation/physicsstep.h"
#include "dlls/entities/util/engineservices.h"

#include <cstddef>

// Declared ahead because DT_BaseEntity takes this table's address before its definition further
// down.
extern SendPropTable DT_PredictableId;

namespace
{
const CBaseEntity *EntityOf(const void *pStruct)
{
	return static_cast<const CBaseEntity *>(pStruct);
}

// The sent value depends on the current tick as well as the stored time: a time at tick 1234 is
// sent as 34 while the base is 1200, but as 0 once the base has moved to 1300.
void SendProxy_SimulationTime(const SendProp *, const void *, const void *pData, NetValue *pOut)
{
	pOut->m_nValue = SimulationTimeNetworkValue(*static_cast<const float *>(pData), CurrentTick());
}

// Unlike the simulation time, an animation time slightly older than the base keeps its value: tick
// 1190 against base 1200 is sent as 246, which is -10 in 8 bits.
void SendProxy_AnimTime(const SendProp *, const void *, const void *pData, NetValue *pOut)
{
	pOut->m_nValue = AnimTimeNetworkValue(*static_cast<const float *>(pData), CurrentTick());
}

// Only an animated entity the server animates sends its animation time; the
// client animates every other one itself.
const void *SendProxy_AnimTimeTable(const SendProp *, const void *pStruct, const void *, CSendProxyRecipients *)
{
	const CBaseAnimating *pAnimating = const_cast<CBaseEntity *>(EntityOf(pStruct))->GetBaseAnimating();
	// Null leaves the nested table out. Otherwise the struct pointer is passed on unchanged,
	// because the nested property's offset is counted from the start of CBaseEntity.
	return pAnimating && !pAnimating->IsUsingClientSideAnimation() ? pStruct : nullptr;
}

// The step-simulation record whose smoothed placement a step mover sends, or null
// when the entity sends its own.
StepSimulationData *SentStepRecord(CBaseEntity *pEntity)
{
	// The smoothed placement applies only to step movers while the global switch is on; both
	// origin and angles go through this test, so they follow the same rule.
	if (!g_bStepSimulationTest || pEntity->GetMoveType() != MOVETYPE_STEP)
		return nullptr;
	return static_cast<StepSimulationData *>(pEntity->GetDataObject(STEPSIMULATION));
}

// Sends the smoothed origin if the entity has a step record and the compute call succeeds, and the
// local origin otherwise. The compute call has to run before m_vecNetworkOrigin is read, which the
// order of the condition guarantees.
void SendProxy_Origin(const SendProp *, const void *pStruct, const void *, NetValue *pOut)
{
	auto *pEntity = const_cast<CBaseEntity *>(EntityOf(pStruct));
	StepSimulationData *pStep = SentStepRecord(pEntity);
	const Vector &origin = pStep && pEntity->ComputeStepSimulationNetworkOrigin(pStep) ? pStep->m_vecNetworkOrigin
																						 : pEntity->GetLocalOrigin();
	pOut->m_vecValue[0] = origin.x;
	pOut->m_vecValue[1] = origin.y;
	pOut->m_vecValue[2] = origin.z;
}

// Works like SendProxy_Origin but decides separately: the angles can fall back to the local ones
// while the origin is smoothed, since each compute call reports its own success. Each component
// passes through QuantizeAngle16 before it is handed on.
void SendProxy_Angles(const SendProp *, const void *pStruct, const void *, NetValue *pOut)
{
	auto *pEntity = const_cast<CBaseEntity *>(EntityOf(pStruct));
	StepSimulationData *pStep = SentStepRecord(pEntity);
	const QAngle &angles = pStep && pEntity->ComputeStepSimulationNetworkAngles(pStep) ? pStep->m_angNetworkAngles
																						: pEntity->GetLocalAngles();
	pOut->m_vecValue[0] = QuantizeAngle16(angles.x);
	pOut->m_vecValue[1] = QuantizeAngle16(angles.y);
	pOut->m_vecValue[2] = QuantizeAngle16(angles.z);
}

// Reads the member through pStruct because the table registers this property with offset 0, so
// pData does not point at m_MoveType. SendProxy_MoveCollide does the same.
void SendProxy_MoveType(const SendProp *, const void *pStruct, const void *, NetValue *pOut)
{
	pOut->m_nValue = EntityOf(pStruct)->m_MoveType;
}

void SendProxy_MoveCollide(const SendProp *, const void *pStruct, const void *, NetValue *pOut)
{
	pOut->m_nValue = EntityOf(pStruct)->m_MoveCollide;
}

// Only the player who predicted the entity learns its predictable id.
const void *SendProxy_PredictableIdTable(const SendProp *, const void *pStruct, const void *,
										 CSendProxyRecipients *pRecipients)
{
	const PredictionKey &key = EntityOf(pStruct)->GetPredictableID();
	// An entity that was not created for prediction has no key, so the whole nested table is left
	// out for everyone.
	if (!key.IsSet())
		return nullptr;
	// The key holds a zero-based player number: CreateForPrediction stores entindex() - 1, so the
	// player with entity index 1 is recipient 0.
	pRecipients->SetOnly(key.PlayerNumber());
	return pStruct;
}
} // namespace

// CBaseEntity is not a standard-layout class, so GCC warns about each offsetof on it; the warning
// is switched off for the tables only and restored after the last one.
_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_AnimTimeMustBeFirst)
	MakeSendPropInt("m_flAnimTime", offsetof(CBaseEntity, m_flAnimTime), sizeof(float), 8,
					SENDFLAG_UNSIGNED | SENDFLAG_FREQUENT, SendProxy_AnimTime),
SEND_TABLE_END(DT_AnimTimeMustBeFirst);

// The bit counts limit what reaches the client: 5 unsigned bits carry collision groups 0 to 31, 4
// carry move types 0 to 15, and 3 carry move collide values 0 to 7. A larger value needs a wider
// property here. Nested tables at offset 0 receive the entity itself, while m_Collision is entered
// at its own offset, so DT_CollisionProperty counts from that member.
SEND_TABLE_BEGIN(DT_BaseEntity)
	MakeSendPropDataTable("AnimTimeMustBeFirst", 0, &DT_AnimTimeMustBeFirst, SendProxy_AnimTimeTable),
	MakeSendPropInt("m_flSimulationTime", offsetof(CBaseEntity, m_flSimulationTime), sizeof(float), 8,
					SENDFLAG_UNSIGNED | SENDFLAG_FREQUENT, SendProxy_SimulationTime),
	MakeSendPropVector("m_vecOrigin", offsetof(CBaseEntity, m_vecOrigin), sizeof(Vector), 0,
					   SENDFLAG_COORD | SENDFLAG_FREQUENT, 0.0f, SENDPROP_DEFAULT_HIGH, SendProxy_Origin),
	MakeSendPropInt("m_nModelIndex", offsetof(CBaseEntity, m_nModelIndex), sizeof(int), 11),
	MakeSendPropDataTable("m_Collision", offsetof(CBaseEntity, m_Collision), &DT_CollisionProperty,
						  NetProxy_TablePassThrough),
	MakeSendPropInt("m_nRenderFX", offsetof(CBaseEntity, m_nRenderFX), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_nRenderMode", offsetof(CBaseEntity, m_nRenderMode), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_fEffects", offsetof(CBaseEntity, m_fEffects), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_clrRender", offsetof(CBaseEntity, m_clrRender), sizeof(Color), 32, SENDFLAG_UNSIGNED),
	MakeSendPropInt("m_iTeamNum", offsetof(CBaseEntity, m_iTeamNum), sizeof(int), 6),
	MakeSendPropInt("m_CollisionGroup", offsetof(CBaseEntity, m_CollisionGroup), sizeof(int), 5, SENDFLAG_UNSIGNED),
	MakeSendPropFloat("m_flElasticity", offsetof(CBaseEntity, m_flElasticity), sizeof(float), 0, SENDFLAG_COORD),
	MakeSendPropFloat("m_flShadowCastDistance", offsetof(CBaseEntity, m_flShadowCastDistance), sizeof(float), 12,
					  SENDFLAG_UNSIGNED, 0.0f, 4096.0f),
	SendPropEHandle("m_hOwnerEntity", offsetof(CBaseEntity, m_hOwnerEntity), SENDFLAG_NOSCALE),
	SendPropEHandle("m_hEffectEntity", offsetof(CBaseEntity, m_hEffectEntity), SENDFLAG_NOSCALE),
	SendPropEHandle("moveparent", offsetof(CBaseEntity, m_hMoveParent), SENDFLAG_NOSCALE),
	MakeSendPropInt("m_iParentAttachment", offsetof(CBaseEntity, m_iParentAttachment), sizeof(uint8_t), 6,
					SENDFLAG_UNSIGNED),
	MakeSendPropInt("movetype", 0, sizeof(int), 4, SENDFLAG_UNSIGNED, SendProxy_MoveType),
	MakeSendPropInt("movecollide", 0, sizeof(int), 3, SENDFLAG_UNSIGNED, SendProxy_MoveCollide),
	MakeSendPropAngles("m_angRotation", offsetof(CBaseEntity, m_angRotation), sizeof(QAngle), 13, SENDFLAG_FREQUENT,
					   SendProxy_Angles),
	MakeSendPropInt("m_iTextureFrameIndex", offsetof(CBaseEntity, m_iTextureFrameIndex), sizeof(int), 8,
					SENDFLAG_UNSIGNED),
	MakeSendPropDataTable("predictable_id", 0, &DT_PredictableId, SendProxy_PredictableIdTable),
	SendPropBool("m_bSimulatedEveryTick", offsetof(CBaseEntity, m_bSimulatedEveryTick), sizeof(bool)),
	SendPropBool("m_bAnimatedEveryTick", offsetof(CBaseEntity, m_bAnimatedEveryTick), sizeof(bool)),
SEND_TABLE_END(DT_BaseEntity);

// Both properties are reached through SendProxy_PredictableIdTable, so the player-simulated flag
// is restricted to the predicting player along with the key. The offsets count from the entity, as
// that proxy returns the struct pointer it was given.
SEND_TABLE_BEGIN(DT_PredictableId)
	SendPropPredictionKey("m_PredictableID", offsetof(CBaseEntity, m_PredictableID), sizeof(PredictionKey)),
	SendPropBool("m_bIsPlayerSimulated", offsetof(CBaseEntity, m_bIsPlayerSimulated), sizeof(bool)),
SEND_TABLE_END(DT_PredictableId);

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CBaseEntity, DT_BaseEntity)
