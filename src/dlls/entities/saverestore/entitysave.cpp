#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/links/touchlink.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/listservices/simthinkmanager.h"
#include "game_shared/saverestore/isaverestore.h"
#include "game_shared/saverestore/savegamedata.h"
#include "dlls/entities/util/util.h"
#include "ostrum1/mathlib/matrix3x4.h"

namespace
{
// m_fFlags bits of an entity saved mid-fade, and those its fade cleared.
constexpr int FL_SAVED_FADING = FL_HANDED_TO_CLIENT_RAGDOLL;
constexpr int FL_FADE_BITS = FL_BURNING | FL_BEING_DISSOLVED;
constexpr int EF_FADED_OUT = 0x20;
} // namespace

int CBaseEntity::Save(ISave &save)
{
	return save.WriteAll(this, GetDataDescMap());
}

int CBaseEntity::Restore(IRestore &restore)
{
	m_Collision.DestroyPartitionHandle();
	// Whether the entity is being deleted is this process's own state, never the save's.
	const bool bMarkedForDeletion = IsEFlagSet(ENTFLAG_MARKED_FOR_DELETION);
	const int result = restore.ReadAll(this, GetDataDescMap());
	gEntList.UpdateEntityIndex(this);
	if (bMarkedForDeletion)
		AddEFlags(ENTFLAG_MARKED_FOR_DELETION);
	else
		RemoveEFlags(ENTFLAG_MARKED_FOR_DELETION);

	const CSaveGameInfo *pInfo = restore.GetGameSaveInfo();
	Vector offset = pInfo->modelSpaceOffset;
	if (!m_pParent.Get() && pInfo->fUseLandmark)
		offset += pInfo->vecLandmarkOffset;
	SetMatrixColumn(m_vecAbsOrigin, 3, m_rgflCoordinateFrame);
	m_bFrameFromAbsAngles = false;
	if (offset != Vector(0.0f, 0.0f, 0.0f))
		SetLocalOrigin(GetLocalOrigin() + offset);
	RemoveEFlags(ENTFLAG_STALE_PARTITION_ENTRY);
	m_Collision.MarkSurroundingBoundsDirty();

	if (edict() && m_nModelIndex != 0 && m_ModelName != STRING_NONE && *STRING(m_ModelName) &&
		restore.GetPrecacheMode())
	{
		const Vector mins = m_Collision.OBBMins();
		const Vector maxs = m_Collision.OBBMaxs();
		PrecacheModel(STRING(m_ModelName));
		SetModel(STRING(m_ModelName));
		UTIL_SetSize(this, mins, maxs);
	}
	if (CBaseEntity *pGround = m_hGroundEntity.Get())
		pGround->LinkGroundOccupant(this);
	if (m_fEffects & EF_NO_INTERPOLATION)
		AddEffects(EF_NO_INTERPOLATION);
	return result;
}

void CBaseEntity::OnSave(IEntitySaveUtils *)
{
	CalcAbsolutePosition();
	CalcAbsoluteVelocity();
	// The surrounding box too, so that a save holds no stale mark a load would not.
	Vector mins, maxs;
	m_Collision.GetWorldSurroundingBounds(&mins, &maxs);
}

void CBaseEntity::OnRestore()
{
	SimThink_EntityChanged(this);
	// The stamp of event-driven links is none of an entity's: a link made at it
	// would touch again at every check instead of ending.
	if (touchStamp == TOUCHSTAMP_EVENT_DRIVEN)
		touchStamp = 0;
	if (IsEFlagSet(ENTFLAG_UNTOUCH_CHECK_QUEUED))
	{
		RemoveEFlags(ENTFLAG_UNTOUCH_CHECK_QUEUED);
		QueueUntouchCheck(true);
	}
	if (m_fFlags & FL_SAVED_FADING)
	{
		SetNetworked(m_nRenderFX, 0);
		AddEffects(EF_FADED_OUT);
		RemoveFlag(FL_FADE_BITS);
	}
}
