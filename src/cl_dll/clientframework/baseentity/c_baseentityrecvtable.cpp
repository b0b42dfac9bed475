// The base entity's receive tables "DT_BaseEntity", "DT_AnimTimeMustBeFirst"
// and "DT_PredictableId", and its network class "CBaseEntity".
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/baseentity/c_baseentityproxies.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"

#include <cstddef>

// DT_BaseEntity nests this table at the offset of m_Collision, so the offsets inside it count from
// the collision property, not from the entity.
extern RecvPropTable DT_CollisionProperty;

// Nested in DT_BaseEntity at offset 0, so the offset here still counts from the start of the
// entity. The value arrives as an integer tick byte and RecvProxy_Time stores a float, hence an
// int property with the size of a float.
RECEIVE_TABLE_BEGIN(DT_AnimTimeMustBeFirst)
	MakeRecvPropInt("m_flAnimTime", offsetof(C_BaseEntity, m_flAnimTime), sizeof(float), 0, RecvProxy_Time),
RECEIVE_TABLE_END(DT_AnimTimeMustBeFirst);

// Also nested at offset 0, which keeps these offsets relative to the entity itself.
RECEIVE_TABLE_BEGIN(DT_PredictableId)
	MakeRecvPropPredictableId("m_PredictableID", offsetof(C_BaseEntity, m_PredictableID)),
	MakeRecvPropBool("m_bIsPlayerSimulated", offsetof(C_BaseEntity, m_bIsPlayerSimulated)),
RECEIVE_TABLE_END(DT_PredictableId);

// Property names are what pairs these entries with the server's, so "moveparent", "movetype" and
// "movecollide" must stay as they are although no member is called that. The last two give offset
// 0 because their proxies find the entity through pObject and never write to pOut. Origin and
// angles land in the network copies, apart from the absolute placement the entity keeps.
RECEIVE_TABLE_BEGIN(DT_BaseEntity)
	MakeRecvPropDataTable("AnimTimeMustBeFirst", 0, 0, &DT_AnimTimeMustBeFirst),
	MakeRecvPropInt("m_flSimulationTime", offsetof(C_BaseEntity, m_flSimulationTime), sizeof(float), 0,
					RecvProxy_Time),
	MakeRecvPropVector("m_vecOrigin", offsetof(C_BaseEntity, m_vecNetworkOrigin)),
	MakeRecvPropVector("m_angRotation", offsetof(C_BaseEntity, m_angNetworkAngles)),
	MakeRecvPropInt("m_nModelIndex", offsetof(C_BaseEntity, m_nModelIndex)),
	MakeRecvPropInt("m_fEffects", offsetof(C_BaseEntity, m_fEffects), sizeof(int), 0, RecvProxy_Effects),
	MakeRecvPropInt("m_nRenderMode", offsetof(C_BaseEntity, m_nRenderMode)),
	MakeRecvPropInt("m_nRenderFX", offsetof(C_BaseEntity, m_nRenderFX)),
	MakeRecvPropInt("m_clrRender", offsetof(C_BaseEntity, m_clrRender)),
	MakeRecvPropInt("m_iTeamNum", offsetof(C_BaseEntity, m_iTeamNum)),
	MakeRecvPropInt("m_CollisionGroup", offsetof(C_BaseEntity, m_CollisionGroup)),
	MakeRecvPropFloat("m_flElasticity", offsetof(C_BaseEntity, m_flElasticity)),
	MakeRecvPropFloat("m_flShadowCastDistance", offsetof(C_BaseEntity, m_flShadowCastDistance)),
	MakeRecvPropEHandle("m_hOwnerEntity", offsetof(C_BaseEntity, m_hOwnerEntity)),
	MakeRecvPropEHandle("m_hEffectEntity", offsetof(C_BaseEntity, m_hEffectEntity)),
	MakeRecvPropEHandle("moveparent", offsetof(C_BaseEntity, m_hNetworkMoveParent), RecvProxy_IntToMoveParent),
	MakeRecvPropInt("m_iParentAttachment", offsetof(C_BaseEntity, m_iParentAttachment), sizeof(uint8_t)),
	MakeRecvPropInt("movetype", 0, sizeof(int), 0, RecvProxy_MoveType),
	MakeRecvPropInt("movecollide", 0, sizeof(int), 0, RecvProxy_MoveCollide),
	MakeRecvPropDataTable("m_Collision", offsetof(C_BaseEntity, m_Collision), 0, &DT_CollisionProperty),
	MakeRecvPropInt("m_iTextureFrameIndex", offsetof(C_BaseEntity, m_iTextureFrameIndex)),
	MakeRecvPropDataTable("predictable_id", 0, 0, &DT_PredictableId),
	MakeRecvPropInt("m_bSimulatedEveryTick", offsetof(C_BaseEntity, m_bSimulatedEveryTick), sizeof(bool), 0,
					RecvProxy_InterpolationFlag<C_BaseEntity>),
	MakeRecvPropInt("m_bAnimatedEveryTick", offsetof(C_BaseEntity, m_bAnimatedEveryTick), sizeof(bool), 0,
					RecvProxy_InterpolationFlag<C_BaseEntity>),
RECEIVE_TABLE_END(DT_BaseEntity);

// Ties the client class and its table to the network name CBaseEntity, which differs from the C++
// name used on the client.
CLIENT_NETCLASS_REGISTER(C_BaseEntity, DT_BaseEntity, CBaseEntity)

RecvPropTable *C_BaseEntity::GetRecvTable()
{
	return &DT_BaseEntity;
}
