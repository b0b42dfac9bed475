/*
 * Builds, names, configures and takes apart the state that server entities share, and describes in
 * one table which fields are saved, set by key or driven by inputs. The constructor runs before
 * the entity has an edict or a list slot; PostConstruct supplies these, and Activate later
 * resolves names that refer to other entities. Writes through SetNetworked raise the change notice
 * first, and only when the value differs. Changes of model, effects, owner or move type also
 * refresh what is derived from them, such as transmit bits and collision rules. Removal has two
 * stages: UpdateOnRemove detaches the entity from others while it is still whole, and the
 * destructor releases what is left.
 */
#include "dlls/entities/base/baseentity.h"

#include "dlls/entities/base/entityhierarchy.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/globals/globalstate.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/modelsounds/modelsoundcache.h"
#include "dlls/entities/network/predictablelist.h"
#include "dlls/physics/environment/physicsqueries.h"
#include "game_shared/physics/save/physobjsaveops.h"
#include "dlls/entities/simulation/physicsstep.h"
#include "dlls/entities/util/asciicase.h"
#include "dlls/entities/util/engineservices.h"
#include "game_shared/mapdata/keyparsing.h"
#include "dlls/entities/util/util.h"
#include "dlls/physics/sounds/frictionsounds.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqmodelinfoserver.h"
#include "interfaces/iqengineserver.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/orientedbox.h"
#include "qstdlib/strtools.h"

#include <vector>

namespace
{
// Shared by all entities, and true until the first SetAllowPrecache, so earlier precaches are not
// reported. It gates only the warning in PrecacheModel, not the precache itself.
bool g_bPrecacheAllowed = true;

// The three transmit states exclude one another, so SetTransmitState clears them all with this
// mask before it sets one.
constexpr int TRANSMIT_BITS = EDICTSTATE_ALWAYS | EDICTSTATE_DONTSEND | EDICTSTATE_PVSCHECK;
// The contents bits of water and slime, for the touch counts.
constexpr int CONTENTS_SLIME_BIT = 0x10;
constexpr int CONTENTS_WATER_BIT = 0x20;
// Covers 0x10, 0x20 and 0x4000. The touch counts produce only the first two, so a water type built
// from them is liquid exactly when one of the counts is not zero.
constexpr int CONTENTS_LIQUID_BITS = 0x4030;
} // namespace

// The quoted names are the ones that level keys and inputs use, so renaming one breaks content
// that refers to it, while a member can be renamed behind its key. Functions kept in members such
// as m_pfnThink are saved as FIELD_FUNCTION, and the SUB_ thinks are listed near the end for that
// reason.
DATADESC_BEGIN_ROOT(CBaseEntity)
	DATADESC_KEY(m_iClassname, FIELD_STRING, "classname"),
	DATADESC_GLOBAL_KEY(m_iGlobalname, FIELD_STRING, "globalname"),
	DATADESC_KEY(m_iParent, FIELD_STRING, "parentname"),
	DATADESC_KEY(m_flSpeed, FIELD_FLOAT, "speed"),
	DATADESC_KEY(m_nRenderFX, FIELD_INTEGER, "renderfx"),
	DATADESC_KEY(m_nRenderMode, FIELD_INTEGER, "rendermode"),
	DATADESC_MEMBER(m_flPrevAnimTime, FIELD_TIME),
	DATADESC_MEMBER(m_flAnimTime, FIELD_TIME),
	DATADESC_MEMBER(m_flSimulationTime, FIELD_TIME),
	DATADESC_MEMBER(m_nLastThinkTick, FIELD_TICK),
	DATADESC_KEY(m_nNextThinkTick, FIELD_TICK, "nextthink"),
	DATADESC_KEY(m_fEffects, FIELD_INTEGER, "effects"),
	DATADESC_KEY(m_clrRender, FIELD_COLOR32, "rendercolor"),
	DATADESC_GLOBAL_KEY(m_nModelIndex, FIELD_INTEGER, "modelindex"),
	DATADESC_MEMBER(touchStamp, FIELD_INTEGER),
	DATADESC_CUSTOM(m_aThinkFunctions, ThinkContextsSaveDataOps()),
	DATADESC_CUSTOM(m_ResponseContexts, ResponseContextsSaveDataOps()),
	DATADESC_KEY(m_iszResponseContext, FIELD_STRING, "ResponseContext"),
	DATADESC_MEMBER(m_pfnThink, FIELD_FUNCTION),
	DATADESC_MEMBER(m_pfnTouch, FIELD_FUNCTION),
	DATADESC_MEMBER(m_pfnUse, FIELD_FUNCTION),
	DATADESC_MEMBER(m_pfnBlocked, FIELD_FUNCTION),
	DATADESC_MEMBER(m_pfnMoveDone, FIELD_FUNCTION),
	DATADESC_MEMBER(m_lifeState, FIELD_INTEGER),
	DATADESC_MEMBER(m_takedamage, FIELD_INTEGER),
	DATADESC_KEY(m_iMaxHealth, FIELD_INTEGER, "max_health"),
	DATADESC_KEY(m_iHealth, FIELD_INTEGER, "health"),
	DATADESC_KEY(m_target, FIELD_STRING, "target"),
	DATADESC_KEY(m_iszDamageFilterName, FIELD_STRING, "damagefilter"),
	DATADESC_MEMBER(m_hDamageFilter, FIELD_EHANDLE),
	DATADESC_MEMBER(m_debugOverlays, FIELD_INTEGER),
	DATADESC_MEMBER(m_pParent, FIELD_EHANDLE),
	DATADESC_MEMBER(m_iParentAttachment, FIELD_CHARACTER),
	DATADESC_MEMBER(m_hMoveParent, FIELD_EHANDLE),
	DATADESC_MEMBER(m_hMoveChild, FIELD_EHANDLE),
	DATADESC_MEMBER(m_hMovePeer, FIELD_EHANDLE),
	DATADESC_MEMBER(m_iEFlags, FIELD_INTEGER),
	DATADESC_MEMBER(m_iName, FIELD_STRING),
	DATADESC_EMBEDDED(m_Collision),
	DATADESC_MEMBER(m_MoveType, FIELD_INTEGER),
	DATADESC_MEMBER(m_MoveCollide, FIELD_INTEGER),
	DATADESC_MEMBER(m_hOwnerEntity, FIELD_EHANDLE),
	DATADESC_MEMBER(m_CollisionGroup, FIELD_INTEGER),
	DATADESC_CUSTOM(m_pPhysicsObject, GetPhysObjSaveRestoreOps(PHYSSAVE_OBJECT)),
	DATADESC_MEMBER(m_flElasticity, FIELD_FLOAT),
	DATADESC_KEY(m_flShadowCastDistance, FIELD_FLOAT, "shadowcastdist"),
	DATADESC_MEMBER(m_flDesiredShadowCastDistance, FIELD_FLOAT),
	DATADESC_INPUT_MEMBER(m_iInitialTeamNum, FIELD_INTEGER, "TeamNum"),
	DATADESC_MEMBER(m_iTeamNum, FIELD_INTEGER),
	DATADESC_MEMBER(m_hGroundEntity, FIELD_EHANDLE),
	DATADESC_MEMBER(m_flGroundChangeTime, FIELD_TIME),
	DATADESC_GLOBAL_KEY(m_ModelName, FIELD_MODELNAME, "model"),
	DATADESC_KEY(m_vecBaseVelocity, FIELD_VECTOR, "basevelocity"),
	DATADESC_MEMBER(m_vecAbsVelocity, FIELD_VECTOR),
	DATADESC_KEY(m_vecAngVelocity, FIELD_VECTOR, "avelocity"),
	DATADESC_ARRAY(m_rgflCoordinateFrame, FIELD_FLOAT, 12),
	DATADESC_KEY(m_nWaterLevel, FIELD_INTEGER, "waterlevel"),
	DATADESC_KEY(m_nWaterType, FIELD_INTEGER, "watertype"),
	// The fluids its bodies are inside, which the physics save keeps too.
	DATADESC_MEMBER(m_nWaterTouch, FIELD_CHARACTER),
	DATADESC_MEMBER(m_nSlimeTouch, FIELD_CHARACTER),
	DATADESC_MEMBER(m_pBlocker, FIELD_EHANDLE),
	DATADESC_KEY(m_flGravity, FIELD_FLOAT, "gravity"),
	DATADESC_KEY(m_flFriction, FIELD_FLOAT, "friction"),
	DATADESC_KEY(m_flLocalTime, FIELD_FLOAT, "ltime"),
	DATADESC_MEMBER(m_flQPhysicsUpdateLocalTime, FIELD_FLOAT),
	DATADESC_MEMBER(m_flMoveDoneTime, FIELD_FLOAT),
	DATADESC_MEMBER(m_vecAbsOrigin, FIELD_POSITION_VECTOR),
	DATADESC_KEY(m_vecVelocity, FIELD_VECTOR, "velocity"),
	DATADESC_KEY(m_iTextureFrameIndex, FIELD_INTEGER, "texframeindex"),
	DATADESC_MEMBER(m_bSimulatedEveryTick, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_bAnimatedEveryTick, FIELD_BOOLEAN),
	DATADESC_KEY(m_spawnflags, FIELD_INTEGER, "spawnflags"),
	DATADESC_MEMBER(m_angAbsRotation, FIELD_VECTOR),
	DATADESC_MEMBER(m_vecOrigin, FIELD_VECTOR),
	DATADESC_MEMBER(m_angRotation, FIELD_VECTOR),
	DATADESC_KEY(m_vecViewOffset, FIELD_VECTOR, "view_ofs"),
	DATADESC_MEMBER(m_fFlags, FIELD_INTEGER),
	DATADESC_MEMBER(m_nSimulationTick, FIELD_TICK),
	DATADESC_MEMBER(m_flNavIgnoreUntilTime, FIELD_TIME),
	DATADESC_INPUT_HANDLER(FIELD_INTEGER, "SetTeam", InputSetTeam),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Kill", InputKill),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "KillHierarchy", InputKillHierarchy),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Use", InputUse),
	DATADESC_INPUT_HANDLER(FIELD_INTEGER, "Alpha", InputAlpha),
	DATADESC_INPUT_HANDLER(FIELD_COLOR32, "Color", InputColor),
	DATADESC_INPUT_HANDLER(FIELD_STRING, "SetParent", InputSetParent),
	DATADESC_INPUT_HANDLER(FIELD_STRING, "SetParentAttachment", InputSetParentAttachment),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "ClearParent", InputClearParent),
	DATADESC_INPUT_HANDLER(FIELD_STRING, "SetDamageFilter", InputSetDamageFilter),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "EnableDamageForces", InputEnableDamageForces),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "DisableDamageForces", InputDisableDamageForces),
	DATADESC_INPUT_HANDLER(FIELD_STRING, "DispatchEffect", InputDispatchEffect),
	DATADESC_INPUT_HANDLER(FIELD_STRING, "DispatchResponse", InputDispatchResponse),
	DATADESC_INPUT_HANDLER(FIELD_STRING, "AddContext", InputAddContext),
	DATADESC_INPUT_HANDLER(FIELD_STRING, "RemoveContext", InputRemoveContext),
	DATADESC_INPUT_HANDLER(FIELD_STRING, "ClearContext", InputClearContext),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "DisableShadow", InputDisableShadow),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "EnableShadow", InputEnableShadow),
	DATADESC_INPUT_HANDLER(FIELD_STRING, "AddOutput", InputAddOutput),
	DATADESC_INPUT_HANDLER(FIELD_STRING, "FireUser1", InputFireUser1),
	DATADESC_INPUT_HANDLER(FIELD_STRING, "FireUser2", InputFireUser2),
	DATADESC_INPUT_HANDLER(FIELD_STRING, "FireUser3", InputFireUser3),
	DATADESC_INPUT_HANDLER(FIELD_STRING, "FireUser4", InputFireUser4),
	DATADESC_OUTPUT(m_OnUser1, "OnUser1"),
	DATADESC_OUTPUT(m_OnUser2, "OnUser2"),
	DATADESC_OUTPUT(m_OnUser3, "OnUser3"),
	DATADESC_OUTPUT(m_OnUser4, "OnUser4"),
	DATADESC_FUNCTION(SUB_Remove),
	DATADESC_FUNCTION(SUB_DoNothing),
	DATADESC_FUNCTION(SUB_StartFadeOut),
	DATADESC_FUNCTION(SUB_StartFadeOutInstant),
	DATADESC_FUNCTION(SUB_FadeOut),
	DATADESC_FUNCTION(SUB_Vanish),
	DATADESC_FUNCTION(SUB_CallUseToggle),
	DATADESC_FUNCTION(ShadowCastDistThink),
	DATADESC_MEMBER(m_hEffectEntity, FIELD_EHANDLE),
DATADESC_END(CBaseEntity)

void *CBaseEntity::operator new(size_t size)
{
	return EntityAlloc(size);
}

void CBaseEntity::operator delete(void *pMemory)
{
	EntityFree(pMemory);
}

CBaseEntity::CBaseEntity(bool bServerOnly)
{
	// Both members learn their owner before anything else, because the setters below raise change
	// notices that travel through them to the entity.
	m_Collision.Init(this);
	m_Network.Init(this);

	// The entity starts out marked as neither thinking nor simulated; PostConstruct refreshes both
	// marks once the final class is in place.
	AddEFlags(ENTFLAG_NO_THINK | ENTFLAG_NO_GAME_SIMULATION);
	m_clrRender.SetColor(255, 255, 255, 255);
	m_nLastThinkTick = CurrentTick();
	SetIdentityMatrix3x4(m_rgflCoordinateFrame);

	m_Collision.SetSolid(SOLIDTYPE_NONE);
	m_Collision.SetSolidFlags(0);
	SetMoveType(MOVETYPE_NONE);
	SetOwnerEntity(nullptr);
	RemoveEFlags(ENTFLAG_UNTOUCH_CHECK_QUEUED);
	// During construction a virtual call runs this class's version, so a subclass's transmit rule
	// has no effect here.
	UpdateTransmitState();
	SetCollisionBounds(Vector(0, 0, 0), Vector(0, 0, 0));
	ClearFlags();

	AddEFlags(ENTFLAG_STALE_VISIBILITY_INFO | ENTFLAG_PARTITION_WHEN_NOT_SOLID);
	// PostConstruct reads this flag to choose the list without networking, so it has to be set by
	// the time construction ends.
	if (bServerOnly)
		AddEFlags(ENTFLAG_SERVER_ONLY);
}

// Also releases a body that UpdateOnRemove left alone during a physics callback.
// DestroyPhysicsObject is virtual, but from a destructor this class's version runs, so a subclass
// that owns further bodies must release them in its own destructor.
CBaseEntity::~CBaseEntity()
{
	PhysCleanupFrictionSounds(this);
	DestroyPhysicsObject();
	PhysicsClearTouchList(this);
	PhysicsClearGroundList(this);
	FreeAllDataObjects();
	// The list slot goes last, so the handle still belongs to a listed entity while the steps
	// above run.
	gEntList.RemoveEntity(m_RefEHandle);
}

void CBaseEntity::NetworkVar_m_Collision::NotifyNetworkChange()
{
	GetOuter()->NetworkStateChanged();
}

void CBaseEntity::SetRefEHandle(const CEntityHandleBase &handle)
{
	m_RefEHandle = handle;
	// The edict keeps only the low ten bits of the serial number: 1025 is stored as 1. An invalid
	// handle stores 0.
	if (edict())
		edict()->m_NetworkSerialNumber = handle.IsValid() ? (handle.GetSerialNumber() & 0x3FF) : 0;
}

void CBaseEntity::SetModelIndex(int index)
{
	SetNetworked(m_nModelIndex, index);
	// The transmit state depends on the model index, so it is worked out again after the new index
	// is stored.
	UpdateTransmitState();
}

bool CBaseEntity::TestCollision(const raydesc_t &, unsigned int, traceresult_t &)
{
	return false;
}

bool CBaseEntity::TestHitboxes(const raydesc_t &, unsigned int, traceresult_t &)
{
	return false;
}

void CBaseEntity::ComputeCustomSurroundingBox(Vector *, Vector *)
{
}

// An entity in collision group 1 is hit only by a mask that contains 0x4000000; one in another
// group accepts whatever mask comes. The caller's own group plays no part in this default rule.
bool CBaseEntity::ShouldCollide(int, int contentsMask) const
{
	constexpr int CONTENTS_DEBRIS_MASK_BIT = 0x4000000;
	return m_CollisionGroup != 1 || (contentsMask & CONTENTS_DEBRIS_MASK_BIT) != 0;
}

void CBaseEntity::SetOwnerEntity(CBaseEntity *pOwner)
{
	if (m_hOwnerEntity.Get() == pOwner)
		return;
	SetNetworked(m_hOwnerEntity, pOwner);
	// Runs after the new owner is stored, so that the rules are judged with it; the early return
	// above spares this work when the owner stays the same.
	RecheckCollisionRules();
}

// The first rule that matches wins. A hidden entity is not sent even when its model index is 1,
// and one without a model is not sent unless ENTFLAG_TRANSMIT_WITHOUT_MODEL is set. What remains
// is left to the PVS check.
int CBaseEntity::UpdateTransmitState()
{
	if (IsEffectActive(EF_HIDDEN))
		return SetTransmitState(EDICTSTATE_DONTSEND);
	if (!IsEFlagSet(ENTFLAG_TRANSMIT_WITHOUT_MODEL) && (m_nModelIndex == 0 || m_ModelName == STRING_NONE))
		return SetTransmitState(EDICTSTATE_DONTSEND);
	if (m_nModelIndex == 1 || IsEFlagSet(ENTFLAG_IN_SKY_AREA))
		return SetTransmitState(EDICTSTATE_ALWAYS);
	return SetTransmitState(EDICTSTATE_PVSCHECK);
}

// Swaps the transmit bits and leaves the edict's other state flags as they were. The answer is the
// whole flag word, not just the bits passed in, or 0 when there is no edict.
int CBaseEntity::SetTransmitState(int bits)
{
	entityslot_t *pEdict = edict();
	if (!pEdict)
		return 0;
	pEdict->m_fStateFlags = (pEdict->m_fStateFlags & ~TRANSMIT_BITS) | bits;
	return pEdict->m_fStateFlags;
}

void CBaseEntity::SetModel(const char *pszModelName)
{
	// Without the model info interface the index is -1, which keeps the next two statements from
	// using the null pointer.
	int index = g_pModelInfo ? g_pModelInfo->GetModelIndex(pszModelName) : -1;
	const modeldata_t *pModel = index >= 0 ? g_pModelInfo->GetModel(index) : nullptr;
	// A model of another kind is only reported; it is still set below.
	if (pModel && g_pModelInfo->GetModelType(pModel) != MODELKIND_BRUSH)
		Msg("Setting CBaseEntity to non-brush model %s\n", pszModelName);
	UTIL_SetModel(this, pszModelName);
	NetworkStateChanged();
}

// Has to run after the whole constructor chain, because it reads flags that constructors set. A
// null class name leaves the current one in place.
void CBaseEntity::PostConstruct(const char *pszClassName)
{
	if (pszClassName)
		SetClassname(pszClassName);
	if (IsEFlagSet(ENTFLAG_SERVER_ONLY))
	{
		gEntList.AddNonNetworkableEntity(this);
	}
	else
	{
		// An edict bound earlier is kept, and the pending one is taken only when there is none. An
		// entity still without an edict after this gets no list slot here.
		if (!edict() && !IsEFlagSet(ENTFLAG_NO_EDICT_AT_CREATION))
			m_Network.BindEdict(TakePendingEdict());
		if (edict())
		{
			gEntList.AddNetworkableEntity(this, entindex(), -1);
			edict()->m_pNetworkable = &m_Network;
			// Read after the list has taken the entity, since the handle has no valid serial
			// number before that. The mask matches the one in SetRefEHandle.
			edict()->m_NetworkSerialNumber = m_RefEHandle.GetSerialNumber() & 0x3FF;
		}
	}
	// The constructors ran before the entity had its slot and its final class:
	// the think and simulation lists see it as it now is.
	RefreshThinkFlag(HasScheduledThink());
	RefreshGamePhysicsFlag();
}

void CBaseEntity::Activate()
{
	// Team 0 counts as not set, so ChangeTeam and its overrides are not called for it.
	if (m_iInitialTeamNum)
		ChangeTeam(m_iInitialTeamNum);
	// The key holds only a name. It is looked up here rather than when the key is read, because
	// the filter entity may be created later than this one.
	if (m_iszDamageFilterName != STRING_NONE)
		m_hDamageFilter = gEntList.FindEntityByName(nullptr, STRING(m_iszDamageFilterName));
	if (m_iszResponseContext != STRING_NONE)
		AddContext(STRING(m_iszResponseContext));
}

void CBaseEntity::MoveDone()
{
	if (m_pfnMoveDone)
		(this->*m_pfnMoveDone)();
}

void CBaseEntity::Think()
{
	if (m_pfnThink)
		(this->*m_pfnThink)();
}

// An unset name on either side answers false, so an entity without a target does not match an
// empty name. Case is ignored.
bool CBaseEntity::HasTarget(string_t targetName)
{
	return targetName != STRING_NONE && m_target != STRING_NONE &&
		   Q_stricmp(STRING(targetName), STRING(m_target)) == 0;
}

void CBaseEntity::ChangeTeam(int team)
{
	SetNetworked(m_iTeamNum, team);
}

// Keeps one count per fluid, because several bodies or volumes can overlap. Entering water and
// then slime gives counts 1 and 1 and type 0x30; leaving the water gives type 0x10, and the level
// stays 1 until the slime is left too. Starts and ends must pair up: the counts are single bytes,
// and an end without a start turns 0 into 255, which reads as being in the fluid.
void CBaseEntity::UpdateWaterTouchCount(int event, const int *pContents)
{
	if (event != 0 && event != 1)
		return;
	int delta = event == 0 ? 1 : -1;
	// An event without contents counts as water and not as slime, so its start and end must both
	// come without contents or both with water.
	if (!pContents || (*pContents & CONTENTS_WATER_BIT))
		m_nWaterTouch = static_cast<uint8_t>(m_nWaterTouch + delta);
	if (pContents && (*pContents & CONTENTS_SLIME_BIT))
		m_nSlimeTouch = static_cast<uint8_t>(m_nSlimeTouch + delta);
	// The counts are kept for every move type, but only a physics-driven entity takes its water
	// type and level from them.
	if (m_MoveType != MOVETYPE_QPHYSICS)
		return;
	m_nWaterType = (m_nWaterTouch ? CONTENTS_WATER_BIT : 0) | (m_nSlimeTouch ? CONTENTS_SLIME_BIT : 0);
	SetNetworked(m_nWaterLevel, (m_nWaterType & CONTENTS_LIQUID_BITS) ? 1 : 0);
}

// Runs while the entity is still complete, so that those it is linked to can let go of it. The
// destructor follows separately and must cope with what was already released here.
void CBaseEntity::UpdateOnRemove()
{
	StopLoopingSounds();
	gEntList.NotifyRemoveEntity(m_RefEHandle);
	// From here on PhysicsMutualTouch refuses new touch links with the entity.
	if (edict())
		AddFlag(FL_BEING_KILLED);
	if (m_iGlobalname != STRING_NONE)
		GlobalEntity_SetState(GlobalEntity_GetIndex(STRING(m_iGlobalname)), GLOBAL_DEAD);
	// Inside a physics callback the body goes with the entity, after the step.
	if (!PhysIsInCallback())
		DestroyPhysicsObject();
	RemoveEffects(EF_FOLLOW_PARENT_BONES);
	SetMoveType(MOVETYPE_NONE);
	UnlinkFromParent(this);
	// Players come off the hierarchy before the children are gathered; otherwise they would be
	// removed along with the rest.
	UnlinkPlayersBelow(this);

	// The children are copied to a list first, since removing one changes the links that a direct
	// walk would follow.
	std::vector<CBaseEntity *> children;
	GetAllChildren(this, children);
	if (!children.empty())
	{
		DevMsg(2, "Warning: Deleting orphaned children of %s\n", GetClassname());
		for (auto it = children.rbegin(); it != children.rend(); ++it)
			UTIL_Remove(*it);
	}
	g_PredictableList.Erase(this);
	SetGroundEntity(nullptr);
}

// The view offset is added along the world axes; turning the entity does not turn it.
Vector CBaseEntity::EyePosition()
{
	return GetAbsOrigin() + m_vecViewOffset;
}

const QAngle &CBaseEntity::EyeAngles()
{
	return GetAbsAngles();
}

Vector CBaseEntity::WorldSpaceCenter() const
{
	return m_Collision.WorldSpaceCenter();
}

// Clears only the default think function; named contexts in m_aThinkFunctions stay as they are. An
// entity without an edict stops there, as the rest concerns collision, movement and visibility.
void CBaseEntity::MakeDormant()
{
	AddEFlags(ENTFLAG_DORMANT);
	m_pfnThink = nullptr;
	if (!edict())
		return;
	m_Collision.AddSolidFlags(SOLIDFLAG_NOT_SOLID);
	SetMoveType(MOVETYPE_NONE);
	AddEffects(EF_HIDDEN);
	SetNextThink(-1.0f);
}

void CBaseEntity::SetAllowPrecache(bool allow)
{
	g_bPrecacheAllowed = allow;
}

bool CBaseEntity::IsPrecacheAllowed()
{
	return g_bPrecacheAllowed;
}

// A null or empty name answers -1. A late precache is still carried out, and it is reported only
// when the engine does not have the model yet, so repeating an earlier precache stays quiet.
int CBaseEntity::PrecacheModel(const char *pszName)
{
	if (!pszName || !*pszName)
	{
		Msg("Attempting to precache model, but model name is NULL\n");
		return -1;
	}
	if (!g_bPrecacheAllowed && !g_pEngineServer->IsModelPrecached(pszName))
		Warning("Late precache of %s\n", pszName);
	const int modelIndex = g_pEngineServer->PrecacheModel(pszName, true);
	ModelSoundsCache_PrecacheSounds(pszName);
	return modelIndex;
}

// Origin, angles and owner are in place before the entity spawns, so spawn code can rely on them.
// The caller has to dispatch the spawn itself, as Create does. The entity has no parent yet, which
// makes the local placement the world placement.
CBaseEntity *CBaseEntity::CreateNoSpawn(const char *pszClassName, const Vector &origin, const QAngle &angles,
										CBaseEntity *pOwner)
{
	CBaseEntity *pEntity = CreateEntityByName(pszClassName);
	if (!pEntity)
		return nullptr;
	pEntity->SetLocalOrigin(origin);
	pEntity->SetLocalAngles(angles);
	pEntity->SetOwnerEntity(pOwner);
	return pEntity;
}

CBaseEntity *CBaseEntity::Create(const char *pszClassName, const Vector &origin, const QAngle &angles,
								 CBaseEntity *pOwner)
{
	CBaseEntity *pEntity = CreateNoSpawn(pszClassName, origin, angles, pOwner);
	DispatchSpawn(pEntity);
	return pEntity;
}

void CBaseEntity::SUB_Remove()
{
	// Remaining health is set to zero and reported, but does not prevent the removal.
	if (m_iHealth > 0)
	{
		SetNetworked(m_iHealth, 0);
		DevWarning(2, "SUB_Remove called on entity with health > 0\n");
	}
	UTIL_Remove(this);
}

// Takes over the default think, so a think function already set there is lost.
void CBaseEntity::SetToRemoveNextThink()
{
	SetThink(&CBaseEntity::SUB_Remove);
	SetNextThink(CurrentTime() + 0.1f);
	AddEffects(EF_HIDDEN);
	CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);
	SetMoveType(MOVETYPE_NONE);
}

void CBaseEntity::RemoveSelf()
{
	UTIL_Remove(this);
}

void CBaseEntity::SetClassname(const char *pszClassName)
{
	// The text is pooled because the member outlives the call, while the caller's buffer may not.
	m_iClassname = AllocPooledString(pszClassName);
	// The list looks entities up by class name and name, so both setters must tell it of a change.
	gEntList.UpdateEntityIndex(this);
}

void CBaseEntity::SetName(string_t name)
{
	m_iName = name;
	gEntList.UpdateEntityIndex(this);
}

// Falls back from the name to the class name and then to a fixed text, so the result can go
// straight into a message.
const char *CBaseEntity::GetDebugName() const
{
	if (m_iName != STRING_NONE)
		return STRING(m_iName);
	return m_iClassname != STRING_NONE ? STRING(m_iClassname) : "<<null>>";
}

// Walks both texts together up to the first difference. "door*" against "Door_1" parts at '*' and
// '_' and matches; "door" against "door_1" parts at the end of the pattern and does not. What
// follows a deciding '*' is not read, so "do*x" matches "door" as well. Null counts as empty text
// on both sides.
bool MatchesWildcard(const char *pszPattern, const char *pszText)
{
	pszPattern = pszPattern ? pszPattern : "";
	pszText = pszText ? pszText : "";
	for (;; ++pszPattern, ++pszText)
	{
		int p = AsciiToLower(*pszPattern);
		int t = AsciiToLower(*pszText);
		if (!p && !t)
			return true;
		if (p != t || !t)
			return p == '*';
	}
}

bool CBaseEntity::ClassMatches(const char *pszClassOrWildcard) const
{
	return MatchesWildcard(pszClassOrWildcard, STRING(m_iClassname));
}

bool CBaseEntity::NameMatches(const char *pszNameOrWildcard) const
{
	// This name asks what the entity is, not what it is called, so it is handled before the
	// wildcard comparison.
	if (pszNameOrWildcard && Q_stricmp(pszNameOrWildcard, "!player") == 0)
		return IsPlayer();
	return MatchesWildcard(pszNameOrWildcard, STRING(m_iName));
}

CBaseEntity *CBaseEntity::GetNextTarget()
{
	return m_target == STRING_NONE ? nullptr : gEntList.FindEntityByName(nullptr, STRING(m_target));
}

void CBaseEntity::RemoveEffects(int effects)
{
	// Nothing to clear means no change notice: removing 0x1 from 0x6 leaves 0x6 and returns here.
	if ((m_fEffects & ~effects) == m_fEffects)
		return;
	NetworkStateChanged();
	m_fEffects &= ~effects;
	// EF_HIDDEN is the only effect the base transmit rule looks at.
	if (effects & EF_HIDDEN)
		UpdateTransmitState();
}

void CBaseEntity::SetRenderColorRGB(int r, int g, int b)
{
	SetNetworked(m_clrRender, Color(r, g, b, m_clrRender.a()));
}

void CBaseEntity::SetRenderAlpha(int a)
{
	SetNetworked(m_clrRender, Color(m_clrRender.r(), m_clrRender.g(), m_clrRender.b(), a));
}

void CBaseEntity::SetEffectEntity(CBaseEntity *pEffect)
{
	SetNetworked(m_hEffectEntity, pEffect);
}

void CBaseEntity::SetMoveType(MoveType_t moveType, MoveCollide_t moveCollide)
{
	// Stored before the early return, so a call can change the collision response while the move
	// type stays the same.
	SetNetworked(m_MoveCollide, static_cast<int>(moveCollide));
	if (moveType == m_MoveType)
		return;
	NetworkStateChanged();
	m_MoveType = moveType;
	RecheckCollisionRules();
	// The steps from here on depend on the new move type, so they follow its assignment. A
	// stepping mover is not marked as simulated every tick unless the step simulation test is on,
	// and only a walking one is marked as animated every tick.
	SetSimulatedEveryTick(moveType != MOVETYPE_STEP || g_bStepSimulationTest);
	SetAnimatedEveryTick(moveType == MOVETYPE_WALKING);
	SyncStepSimulationSwitch();
	RefreshGamePhysicsFlag();
}

void CBaseEntity::SetSimulatedEveryTick(bool simulated)
{
	SetNetworked(m_bSimulatedEveryTick, simulated);
}

void CBaseEntity::SetAnimatedEveryTick(bool animated)
{
	SetNetworked(m_bAnimatedEveryTick, animated);
}

void CBaseEntity::SetSize(const Vector &mins, const Vector &maxs)
{
	UTIL_SetSize(this, mins, maxs);
}

bool CBaseEntity::IsIntersecting(CBaseEntity *pOther)
{
	if (!edict() || !pOther || !pOther->edict())
		return false;
	const CCollisionProperty &other = pOther->m_Collision;
	// Compares the boxes in their own rotations, so two turned entities whose world-aligned bounds
	// overlap can still be found apart.
	return IsOBBIntersectingOBB(m_Collision.GetCollisionOrigin(), m_Collision.GetCollisionAngles(),
								m_Collision.GetCollisionMins(), m_Collision.GetCollisionMaxs(), other.GetCollisionOrigin(),
								other.GetCollisionAngles(), other.GetCollisionMins(), other.GetCollisionMaxs(), 0.0f);
}

CBaseEntity *EntityFromEdict(entityslot_t *pEdict)
{
	if (!pEdict)
		pEdict = g_pEngineServer ? g_pEngineServer->EdictOfIndex(0) : nullptr;
	// An edict can exist without an entity in it.
	if (!pEdict || !pEdict->GetUnknown())
		return nullptr;
	return pEdict->GetUnknown()->GetBaseEntity();
}

CBaseEntity *EntityFromEdictIndex(int index)
{
	entityslot_t *pEdict = g_pEngineServer ? g_pEngineServer->EdictOfIndex(index) : nullptr;
	// The check matters: EntityFromEdict would take a null edict for the world's, and an index
	// without an edict would then answer with the world entity.
	return pEdict ? EntityFromEdict(pEdict) : nullptr;
}
