// The default operations every entity class inherits: callbacks forwarded to
// the entity's m_pParent, capability and placement queries, the state flag and
// effect setters, and the module-wide switches beside them.
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/base/entityhierarchy.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/listservices/aimtargetmanager.h"
#include "dlls/entities/simulation/physicsstep.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "interfaces/globalvars.h"
#include "ostrum1/convar/convar.h"

namespace
{
// Marks the entities that exist when the variable changes; this pass doesn't reach ones created
// later. Mode 1 marks solid entities, mode 2 marks all of them, and any other value clears the
// mark. Whether a marked entity blocks sight is tested later, when it is drawn.
void DebugLOSChanged(ConVar *pVar, const char *)
{
	int mode = pVar->GetInt();
	for (CBaseEntity *pEntity = gEntList.FirstEnt(); pEntity; pEntity = gEntList.NextEntity(pEntity))
	{
		bool marked = mode == 2 || (mode == 1 && pEntity->CollisionProp()->IsSolid());
		if (marked)
			pEntity->m_debugOverlays |= OVERLAY_BLOCKS_LOS;
		else
			pEntity->m_debugOverlays &= ~OVERLAY_BLOCKS_LOS;
	}
}
} // namespace

ConVar ai_debug_los("ai_debug_los", "0", FCVAR_CHEAT,
					"NPC Line-Of-Sight debug mode. If 1, solid entities that block NPC LOC will be highlighted with "
					"white bounding boxes. If 2, it'll show non-solid entities that would do it if they were solid.",
					DebugLOSChanged);
ConVar sv_alternateticks("sv_alternateticks", "0", FCVAR_BIT6,
						 "If set, server only simulates entities on alternate ticks.\n");

namespace
{
// The random seed of the player command being run; -1 between commands.
int g_nSharedRandomSeed = -1;

// Both limits apply to each axis separately and are themselves out of bounds: a coordinate of
// exactly 16384 is outside the world.
constexpr float WORLD_COORD_LIMIT = 16384.0f;
constexpr float WORLD_SPEED_LIMIT = 2000.0f;
// The capabilities an entity takes over from its m_pParent.
constexpr int BRUSH_INHERITED_CAPS = 0xF0;
// The same bits as for a brush entity, plus 0x02.
constexpr int POINT_INHERITED_CAPS = 0xF2;

// One step of a call passed along m_pParent. The steps nest no deeper than a
// hierarchy may, so a damaged use-parent link that loops back ends there.
class CUseParentStep
{
public:
	// The depth is checked before it is raised, so once the limit is reached Parent() gives null
	// and the call stops there. The counter is shared by all the forwarded calls, including ones
	// of different kinds nested in each other.
	explicit CUseParentStep(CBaseEntity *pEntity)
		: m_pParent(s_nDepth < MAX_HIERARCHY_DEPTH ? pEntity->m_pParent.Get() : nullptr)
	{
		++s_nDepth;
	}
	// Runs even for a step that got no parent, because the constructor raised the count for that
	// one too.
	~CUseParentStep() { --s_nDepth; }
	CUseParentStep(const CUseParentStep &) = delete;
	CUseParentStep &operator=(const CUseParentStep &) = delete;

	CBaseEntity *Parent() const { return m_pParent; }

private:
	static inline int s_nDepth = 0;
	CBaseEntity *m_pParent;
};
} // namespace

void CBaseEntity::StartTouch(CBaseEntity *pOther)
{
	// The step is declared inside the if so that it lives through the parent's call; were it
	// destroyed earlier, nested calls would not be counted.
	if (CUseParentStep step(this); CBaseEntity *pParent = step.Parent())
		pParent->StartTouch(pOther);
}

// The entity's own callback runs first and the parent is told as well. The parent link is read
// after the callback, so a change made there already counts.
void CBaseEntity::Touch(CBaseEntity *pOther)
{
	if (m_pfnTouch)
		(this->*m_pfnTouch)(pOther);
	if (CUseParentStep step(this); CBaseEntity *pParent = step.Parent())
		pParent->Touch(pOther);
}

void CBaseEntity::EndTouch(CBaseEntity *pOther)
{
	if (CUseParentStep step(this); CBaseEntity *pParent = step.Parent())
		pParent->EndTouch(pOther);
}

void CBaseEntity::Blocked(CBaseEntity *pOther)
{
	if (m_pfnBlocked)
		(this->*m_pfnBlocked)(pOther);
	if (CUseParentStep step(this); CBaseEntity *pParent = step.Parent())
		pParent->Blocked(pOther);
}

// Unlike Touch and Blocked, a handler of its own consumes the use, and the parent is asked only
// when there is none.
void CBaseEntity::Use(CBaseEntity *pActivator, CBaseEntity *pCaller, UseMode_t useType, float value)
{
	if (m_pfnUse)
	{
		(this->*m_pfnUse)(pActivator, pCaller, useType, value);
		return;
	}
	if (CUseParentStep step(this); CBaseEntity *pParent = step.Parent())
		pParent->Use(pActivator, pCaller, useType, value);
}

// Takes the masked capabilities of m_pParent if there is one. Parent capabilities of 0x32 give
// 0x30 for a brush entity and 0x32 for a point entity. The level-crossing capability is added when
// the parent is a player, or when a point entity has no parent.
int CBaseEntity::ObjectCaps()
{
	bool brush = UTIL_IsBrushModel(this);
	if (CUseParentStep step(this); CBaseEntity *pParent = step.Parent())
	{
		int caps = pParent->ObjectCaps() & (brush ? BRUSH_INHERITED_CAPS : POINT_INHERITED_CAPS);
		return pParent->IsPlayer() ? caps | FCAP_CROSSES_LEVELS : caps;
	}
	return brush ? 0 : FCAP_CROSSES_LEVELS;
}

bool CBaseEntity::IsViewable()
{
	if (IsEffectActive(EF_HIDDEN))
		return false;
	// World geometry models count as viewable only while they have a move type; other entities
	// just need a model index that isn't zero.
	if (IsBSPModel())
		return m_MoveType != MOVETYPE_NONE;
	return m_nModelIndex != 0;
}

bool CBaseEntity::IsInWorld()
{
	// An entity without an edict is not tested and counts as inside.
	if (!edict())
		return true;
	const Vector &origin = GetAbsOrigin();
	const Vector &velocity = GetAbsVelocity();
	for (int i = 0; i < 3; ++i)
	{
		if (origin[i] >= WORLD_COORD_LIMIT || origin[i] <= -WORLD_COORD_LIMIT)
			return false;
		if (velocity[i] >= WORLD_SPEED_LIMIT || velocity[i] <= -WORLD_SPEED_LIMIT)
			return false;
	}
	return true;
}

// The axes are the columns of the transform. Its second column points left, so it is negated to
// give right. Null arguments are skipped.
void CBaseEntity::GetVectors(Vector *pForward, Vector *pRight, Vector *pUp)
{
	const Matrix3x4 &frame = EntityToWorldTransform();
	if (pForward)
		*pForward = Vector(frame[0][0], frame[1][0], frame[2][0]);
	if (pRight)
		*pRight = Vector(-frame[0][1], -frame[1][1], -frame[2][1]);
	if (pUp)
		*pUp = Vector(frame[0][2], frame[1][2], frame[2][2]);
}

// The stored flag has the opposite sense, so blocking sight means removing it. SetWalkableByAI
// works the same way.
void CBaseEntity::SetBlocksLOS(bool blocks)
{
	if (blocks)
		RemoveEFlags(ENTFLAG_NOT_BLOCKING_SIGHT);
	else
		AddEFlags(ENTFLAG_NOT_BLOCKING_SIGHT);
}

void CBaseEntity::SetWalkableByAI(bool walkable)
{
	if (walkable)
		RemoveEFlags(ENTFLAG_NOT_WALKABLE);
	else
		AddEFlags(ENTFLAG_NOT_WALKABLE);
}

// Following means more than having a parent: the bone-merge effect must be active and the move
// type none. An entity attached by FollowEntity without bone merge therefore gives null here.
CBaseEntity *CBaseEntity::GetFollowTarget()
{
	if (!IsEffectActive(EF_FOLLOW_PARENT_BONES) || m_MoveType != MOVETYPE_NONE)
		return nullptr;
	return GetMoveParent();
}

// A null target means stop following.
void CBaseEntity::FollowEntity(CBaseEntity *pTarget, bool boneMerge)
{
	if (!pTarget)
	{
		StopFollowingEntity();
		return;
	}
	SetParent(pTarget, -1);
	SetMoveType(MOVETYPE_NONE);
	if (boneMerge)
		AddEffects(EF_FOLLOW_PARENT_BONES);
	m_Collision.AddSolidFlags(SOLIDFLAG_NOT_SOLID);
	// Has to come after SetParent, since local coordinates are relative to the parent; zero places
	// the entity on its target.
	SetLocalOrigin(Vector(0, 0, 0));
	SetLocalAngles(QAngle(0, 0, 0));
}

void CBaseEntity::StopFollowingEntity()
{
	// An entity that isn't following returns here, so an ordinary parent link and its solid flags
	// are left alone.
	if (!IsFollowing())
		return;
	SetParent(static_cast<CBaseEntity *>(nullptr), -1);
	RemoveEffects(EF_FOLLOW_PARENT_BONES);
	m_Collision.RemoveSolidFlags(SOLIDFLAG_NOT_SOLID);
	SetMoveType(MOVETYPE_NONE);
	// The entity has just become solid again, so its collision rules are evaluated anew.
	RecheckCollisionRules();
}

namespace
{
// Stores the new state flags (with the change notice when they differ) and
// reports every change, real or not, to the aim-target list.
void StoreFlags(CBaseEntity *pEntity, int &flags, int newFlags)
{
	// The flags are a reference to the member, so the old value must be saved before the write for
	// the report below.
	int oldFlags = flags;
	if (newFlags != oldFlags)
	{
		pEntity->NetworkStateChanged();
		flags = newFlags;
	}
	AimTarget_ReportChangedFlags(pEntity, oldFlags, newFlags);
}
} // namespace

void CBaseEntity::AddFlag(int flags)
{
	StoreFlags(this, m_fFlags, m_fFlags | flags);
}

void CBaseEntity::RemoveFlag(int flags)
{
	StoreFlags(this, m_fFlags, m_fFlags & ~flags);
}

void CBaseEntity::ClearFlags()
{
	StoreFlags(this, m_fFlags, 0);
}

// Toggles each given bit separately: flags 0x5 flipped with 0x4 give 0x1, and flipping again
// restores 0x5.
void CBaseEntity::FlipFlags(int flags)
{
	StoreFlags(this, m_fFlags, m_fFlags ^ flags);
}

// Replaces the whole set. Setting the value it already has returns at once, without listing the
// entity or updating its transmit state.
void CBaseEntity::SetEffects(int effects)
{
	if (effects == m_fEffects)
		return;
	NetworkStateChanged();
	m_fEffects = effects;
	if (effects & EF_NO_INTERPOLATION)
		gEntList.AddPostClientMessageEntity(this);
	UpdateTransmitState();
}

void CBaseEntity::AddEffects(int effects)
{
	if ((m_fEffects | effects) != m_fEffects)
	{
		NetworkStateChanged();
		m_fEffects |= effects;
	}
	// Outside the change test on purpose: asking for no interpolation lists the entity again even
	// when the bit is already set, which SetEffects does not do for an unchanged value.
	if (effects & EF_NO_INTERPOLATION)
		gEntList.AddPostClientMessageEntity(this);
	// Of the effects added here, hiding is the one that triggers a new transmit decision.
	if (effects & EF_HIDDEN)
		UpdateTransmitState();
}

void CBaseEntity::ClearNoInterpolationEffect()
{
	if (!IsEffectActive(EF_NO_INTERPOLATION))
		return;
	// The change is announced before the bit is cleared, the same order as in the other effect
	// setters.
	NetworkStateChanged();
	m_fEffects &= ~EF_NO_INTERPOLATION;
}

void CBaseEntity::SetSharedRandomSeed(int seed)
{
	g_nSharedRandomSeed = seed;
}

// Gives -1 when no player command is running, so callers must treat that as no seed.
int CBaseEntity::GetSharedRandomSeed()
{
	return g_nSharedRandomSeed;
}

// Needs a single-player server, that is a maximum of one client, as well as the variable. Before
// the frame state exists the answer is false.
bool IsSimulatingOnAlternateTicks()
{
	return g_pFrameState && g_pFrameState->m_nMaxClients == 1 && sv_alternateticks.GetBool();
}
