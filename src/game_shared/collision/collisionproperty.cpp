/*
 * Answers the engine's collision queries for one owning entity and keeps that entity's element in
 * the spatial partition in step with its box, solidity and position. Setters store values and
 * raise stale flags on the owner; the dirty partition list later calls UpdatePartition, which
 * fetches the surrounding box and so has it computed again if it is stale. That box is cached
 * relative to the owner's origin, so it can follow a move without new work. Init has to supply the
 * owner first, since most methods dereference it unchecked.
 */
#include "game_shared/collision/collisionproperty.h"

#include "dlls/entities/base/entityflags.h"
#include "game_shared/collision/dirtypartitionlist.h"
#include "interfaces/iqphysicscollision.h"
#include "interfaces/iqphysicsobject.h"
#include "interfaces/ispatialpartition.h"
#include "ostrum1/mathlib/distance.h"
#include "ostrum1/mathlib/transform3x4.h"

#ifdef CLIENT_DLL
#include "cl_dll/animation/c_baseanimating.h"
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/clientframework/shadows/clientshadowmgr.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "cl_dll/clientworld/clientphysicssupport.h"
#else
#include "dlls/entities/animation/baseanimating.h"
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/base/entityhierarchy.h"
#include "dlls/entities/dataobjects/dataobjectkinds.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/physics/physicssupport.h"
#include "interfaces/iqmodelinfoserver.h"
#endif

#include <algorithm>
#include <cmath>
#include <vector>

#ifdef CLIENT_DLL
// The client describes fewer members than the server: the surrounding kind, the radius and the
// surrounding boxes are absent. The server's FIELD_CHARACTER entry fits its one-byte
// m_nSurroundType, which is an int on the client.
DATADESC_BEGIN_ROOT(CCollisionProperty)
	DATADESC_MEMBER(m_vecMins, FIELD_VECTOR),
	DATADESC_MEMBER(m_vecMaxs, FIELD_VECTOR),
	DATADESC_MEMBER(m_Solid, FIELD_INTEGER),
	DATADESC_MEMBER(m_usSolidFlags, FIELD_SHORT),
	DATADESC_MEMBER(m_flTriggerBloat, FIELD_FLOAT),
DATADESC_END(CCollisionProperty)
#else
DATADESC_BEGIN_ROOT(CCollisionProperty)
	DATADESC_GLOBAL_MEMBER(m_vecMins, FIELD_VECTOR),
	DATADESC_GLOBAL_MEMBER(m_vecMaxs, FIELD_VECTOR),
	DATADESC_KEY(m_Solid, FIELD_INTEGER, "solid"),
	DATADESC_MEMBER(m_usSolidFlags, FIELD_SHORT),
	DATADESC_MEMBER(m_nSurroundType, FIELD_CHARACTER),
	DATADESC_MEMBER(m_flRadius, FIELD_FLOAT),
	DATADESC_MEMBER(m_flTriggerBloat, FIELD_FLOAT),
	DATADESC_MEMBER(m_vecSpecifiedSurroundingMins, FIELD_VECTOR),
	DATADESC_MEMBER(m_vecSpecifiedSurroundingMaxs, FIELD_VECTOR),
	DATADESC_MEMBER(m_vecSurroundingMins, FIELD_VECTOR),
	DATADESC_MEMBER(m_vecSurroundingMaxs, FIELD_VECTOR),
DATADESC_END(CCollisionProperty)
#endif

IHandleEntity *CCollisionProperty::GetHandleEntity()
{
	return m_pOuter;
}

IClientUnknown *CCollisionProperty::GetClientObject()
{
#ifdef CLIENT_DLL
	return m_pOuter->GetIClientUnknown();
#else
	return nullptr;
#endif
}

bool CCollisionProperty::TestCollision(const raydesc_t &ray, unsigned int contentsMask, traceresult_t &trace)
{
	return m_pOuter->TestCollision(ray, contentsMask, trace);
}

bool CCollisionProperty::TestHitboxes(const raydesc_t &ray, unsigned int contentsMask, traceresult_t &trace)
{
	return m_pOuter->TestHitboxes(ray, contentsMask, trace);
}

int CCollisionProperty::GetCollisionModelIndex()
{
	return m_pOuter->GetModelIndex();
}

const modeldata_t *CCollisionProperty::GetCollisionModel()
{
#ifdef CLIENT_DLL
	return m_pOuter->GetModel();
#else
	// Without the model info interface the answer is null, so callers must be ready for an entity
	// with no model.
	return g_pModelInfo ? g_pModelInfo->GetModel(m_pOuter->GetModelIndex()) : nullptr;
#endif
}

const Vector &CCollisionProperty::GetCollisionOrigin() const
{
	return m_pOuter->GetAbsOrigin();
}

const QAngle &CCollisionProperty::GetCollisionAngles() const
{
	// A box that does not turn with its owner reports zero angles even when the owner is rotated.
	// The static gives the returned reference something lasting to refer to.
	static const QAngle s_Zero(0, 0, 0);
	return IsBoundsDefinedInEntitySpace() ? m_pOuter->GetAbsAngles() : s_Zero;
}

const Matrix3x4 &CCollisionProperty::GetCollisionToWorld() const
{
	if (IsBoundsDefinedInEntitySpace())
		return m_pOuter->EntityToWorldTransform();
	// The result is returned by reference, so four static matrices are used in turn, shared by all
	// properties. A reference stays good for three more calls that take this path; the fourth
	// overwrites it. Code that needs the matrix longer must copy it.
	static Matrix3x4 s_Results[4];
	static int s_nNext = 0;
	Matrix3x4 &result = s_Results[s_nNext];
	s_nNext = (s_nNext + 1) % 4;
	SetIdentityMatrix3x4(result);
	SetMatrixColumn(GetCollisionOrigin(), 3, result);
	return result;
}

int CCollisionProperty::GetCollisionGroup() const
{
	return m_pOuter->GetCollisionGroup();
}

bool CCollisionProperty::CanTouchTriggers() const
{
	if (IsSolidFlagSet(SOLIDFLAG_TRIGGER))
		return false;
#ifdef CLIENT_DLL
	return m_Solid != SOLIDTYPE_BRUSH;
#else
	// Group 1 is COLGROUP_DEBRIS, so debris does not set off triggers on the server.
	return GetCollisionGroup() != 1;
#endif
}

const Matrix3x4 *CCollisionProperty::GetRootParentToWorld()
{
	if (!IsSolidFlagSet(SOLIDFLAG_ROOT_PARENT_ALIGNED))
		return nullptr;
	// When the root's box is not in entity space this points into the rotating static matrices of
	// GetCollisionToWorld, so use or copy it at once.
	return &m_pOuter->GetRootMoveParent()->CollisionProp()->GetCollisionToWorld();
}

// Writes the fields directly and not through the setters, so nothing is queued for relinking and
// no collision rules are rechecked. The partition handle is left as it was.
void CCollisionProperty::Init(CBaseEntity *pOwner)
{
	m_pOuter = pOwner;
	for (Vector *pVector : {&m_vecMins, &m_vecMaxs, &m_vecSpecifiedSurroundingMins, &m_vecSpecifiedSurroundingMaxs})
	{
		NotifyNetworkChange();
		*pVector = Vector(0, 0, 0);
	}
	m_flRadius = 0.0f;
	if (m_flTriggerBloat != 0.0f || m_usSolidFlags != 0 || m_Solid != 0 || m_nSurroundType != 0)
		NotifyNetworkChange();
	m_flTriggerBloat = 0.0f;
	m_usSolidFlags = 0;
	m_Solid = SOLIDTYPE_NONE;
	m_nSurroundType = SURROUND_BOX_OR_RESTING_PHYSICS;
	m_vecSurroundingMins = Vector(0, 0, 0);
	m_vecSurroundingMaxs = Vector(0, 0, 0);
}

CCollisionProperty::~CCollisionProperty()
{
	DestroyPartitionHandle();
}

void CCollisionProperty::MarkPartitionHandleDirty()
{
#ifdef CLIENT_DLL
	// Client-only entities (index -1) have partition entries too; the world never moves.
	if (!m_pOuter || m_pOuter->entindex() == 0)
		return;
#else
	if (!m_pOuter || m_pOuter->entindex() <= 0)
		return;
#endif
	// The owner's flag mirrors its place in the dirty list: it is queued once, however many
	// changes follow, until UpdatePartition clears the flag.
	if (!m_pOuter->IsEFlagSet(ENTFLAG_STALE_PARTITION_ENTRY))
	{
		m_pOuter->AddEFlags(ENTFLAG_STALE_PARTITION_ENTRY);
		g_DirtyPartitionList.Add(m_pOuter->GetRefEHandle());
	}
#ifdef CLIENT_DLL
	// These notices go out on each call, even when the owner is already queued for the partition.
	if (m_pOuter->RenderHandle() != INVALID_CLIENT_RENDER_HANDLE)
		ClientLeafSystem().RenderableChanged(m_pOuter->RenderHandle());
	ClientShadowMgr().AddRenderableToDirtyShadowList(m_pOuter, false);
#endif
}

void CCollisionProperty::UpdatePartition()
{
	if (!m_pOuter->IsEFlagSet(ENTFLAG_STALE_PARTITION_ENTRY))
		return;
	// Cleared before the early returns below, so an owner that cannot be placed yet can still be
	// queued again by a later change.
	m_pOuter->RemoveEFlags(ENTFLAG_STALE_PARTITION_ENTRY);
#ifndef CLIENT_DLL
	// A server entity gets its element the first time it is placed.
	if (!m_pOuter->edict())
		return;
	if (m_nPartitionHandle == PARTITION_INVALID_HANDLE)
	{
		CreatePartitionHandle();
		UpdatePartitionLists();
	}
#endif
	if (m_nPartitionHandle == PARTITION_INVALID_HANDLE || !g_pSpatialPartition)
		return;
	// Mirrors the test in UpdatePartitionLists: such an owner is in no list, so its box is not
	// kept up to date.
	if (!IsSolid() && !IsSolidFlagSet(SOLIDFLAG_TRIGGER) && !m_pOuter->IsEFlagSet(ENTFLAG_PARTITION_WHEN_NOT_SOLID))
		return;
	// A box without size is linked as a point at the origin. The surrounding box is not asked for
	// here, so its stale flag stays set until some other query computes it.
	if (m_flRadius == 0.0f)
	{
		g_pSpatialPartition->ElementMoved(m_nPartitionHandle, GetCollisionOrigin(), GetCollisionOrigin());
		return;
	}
	Vector mins, maxs;
	GetWorldSurroundingBounds(&mins, &maxs);
	// One unit of margin on each side: a box spanning 0 to 16 on an axis is linked as -1 to 17.
	const Vector grow(1.0f, 1.0f, 1.0f);
	g_pSpatialPartition->ElementMoved(m_nPartitionHandle, mins - grow, maxs + grow);
}

#ifndef CLIENT_DLL
void CCollisionProperty::UpdatePartitionLists()
{
	if (m_nPartitionHandle == PARTITION_INVALID_HANDLE || !g_pSpatialPartition)
		return;
	// The lists are rebuilt from nothing, so each return below leaves the element in exactly the
	// lists inserted up to that point. The handle itself survives.
	g_pSpatialPartition->RemoveFromAllLists(m_nPartitionHandle);
	if (!m_pOuter->edict() || m_pOuter->entindex() == 0)
		return;
	const bool solidOrTrigger = IsSolid() || IsSolidFlagSet(SOLIDFLAG_TRIGGER);
	if (!solidOrTrigger && !m_pOuter->IsEFlagSet(ENTFLAG_PARTITION_WHEN_NOT_SOLID))
		return;
	g_pSpatialPartition->InsertIntoLists(m_nPartitionHandle, PARTLIST_ENTITIES);
	// An owner kept in the partition only by ENTFLAG_PARTITION_WHEN_NOT_SOLID stays in the general
	// entity list and joins no other.
	if (!solidOrTrigger)
		return;
	int lists = 0;
	// A trigger that is also flagged not solid joins only the trigger list; without that flag it
	// joins both.
	if (!IsSolidFlagSet(SOLIDFLAG_NOT_SOLID))
		lists |= PARTLIST_SOLID;
	if (IsSolidFlagSet(SOLIDFLAG_TRIGGER))
		lists |= PARTLIST_TRIGGER;
	if (lists)
		g_pSpatialPartition->InsertIntoLists(m_nPartitionHandle, lists);
}
#endif

void CCollisionProperty::CreatePartitionHandle()
{
	// An existing handle is kept, so repeated calls cannot leak an element.
	if (m_nPartitionHandle == PARTITION_INVALID_HANDLE && g_pSpatialPartition)
		m_nPartitionHandle = g_pSpatialPartition->CreateHandle(GetHandleEntity());
}

void CCollisionProperty::DestroyPartitionHandle()
{
	if (m_nPartitionHandle == PARTITION_INVALID_HANDLE)
		return;
	if (g_pSpatialPartition)
		g_pSpatialPartition->DestroyHandle(m_nPartitionHandle);
	// Reset even when the partition interface is gone, so a second call, such as the destructor's
	// after an explicit destroy, does nothing.
	m_nPartitionHandle = PARTITION_INVALID_HANDLE;
}

void CCollisionProperty::MarkSurroundingBoundsDirty()
{
	// Only flags are raised here. Several changes before the next query therefore cost a single
	// computation, made in GetWorldSurroundingBounds.
	m_pOuter->AddEFlags(ENTFLAG_STALE_SURROUNDING_BOX | ENTFLAG_STALE_VISIBILITY_INFO);
	MarkPartitionHandleDirty();
#ifdef CLIENT_DLL
	ClientShadowMgr().MarkRenderToTextureShadowDirty(m_pOuter->GetShadowHandle());
#endif
}

void CCollisionProperty::SetSolid(SolidType_t solid)
{
	if (solid == m_Solid)
		return;
#ifndef CLIENT_DLL
	// Taken before m_Solid changes, because the untouch check at the end concerns only an owner
	// that was solid until now.
	const bool wasSolid = IsSolid();
#endif
	MarkSurroundingBoundsDirty();
	if (solid == SOLIDTYPE_BRUSH)
	{
		if (m_pOuter->GetMoveParent())
		{
			// A brush attached under a root that is not itself a brush is stored as
			// SOLIDTYPE_PHYSICS instead.
			if (m_pOuter->GetRootMoveParent()->CollisionProp()->GetSolid() != SOLIDTYPE_BRUSH)
				solid = SOLIDTYPE_PHYSICS;
		}
#ifndef CLIENT_DLL
		else
		{
			// When an unparented owner becomes a brush, its children are flagged so that
			// WorldSpaceAABBAt orients their boxes by the root's matrix.
			std::vector<CBaseEntity *> children;
			GetAllChildren(m_pOuter, children);
			for (auto it = children.rbegin(); it != children.rend(); ++it)
				(*it)->CollisionProp()->AddSolidFlags(SOLIDFLAG_ROOT_PARENT_ALIGNED);
		}
#endif
	}
	// Compared again because the substitution above may have led back to the present type: a
	// physics solid asked to become a brush under a non-brush root stays physics, and no change is
	// announced.
	if (solid != m_Solid)
	{
		NotifyNetworkChange();
		m_Solid = solid;
	}
#ifndef CLIENT_DLL
	// Both calls must follow the store to m_Solid, since UpdatePartitionLists picks the lists from
	// the new solidity.
	m_pOuter->RecheckCollisionRules();
	UpdatePartitionLists();
	if (wasSolid)
		QueueUntouchWhenNotTouching();
#endif
}

void CCollisionProperty::SetSolidFlags(int flags)
{
	int oldFlags = m_usSolidFlags;
	if (flags == oldFlags)
		return;
	NotifyNetworkChange();
	m_usSolidFlags = static_cast<uint16_t>(flags);
	// XOR leaves just the bits that differ: going from 0x04 to 0x0C gives 0x08. Only the low eight
	// bits are looked at, so a change in a higher flag is stored and announced without the
	// follow-up work below.
	int changed = (oldFlags ^ flags) & 0xFF;
	// These two flags alter the shape of the box itself, by fixing it to the world axes or adding
	// the trigger bloat, so the cached box is no longer valid.
	if (changed & (SOLIDFLAG_WORLD_ALIGNED | SOLIDFLAG_USE_TRIGGER_BOUNDS))
		MarkSurroundingBoundsDirty();
#ifdef CLIENT_DLL
	if (changed & SOLIDFLAG_NOT_SOLID)
		m_pOuter->CollisionRulesChanged();
#else
	if (changed & SOLIDFLAG_NOT_SOLID)
		m_pOuter->RecheckCollisionRules();
	if (changed & (SOLIDFLAG_NOT_SOLID | SOLIDFLAG_TRIGGER))
	{
		// The lists change at once; the element's box follows at the next batched relink.
		UpdatePartitionLists();
		// UpdatePartition skips owners that are in no list, so one that moved while not solid may
		// have an old box in the partition and needs a relink when it turns solid.
		MarkPartitionHandleDirty();
		QueueUntouchWhenNotTouching();
	}
#endif
}

#ifndef CLIENT_DLL
void CCollisionProperty::QueueUntouchWhenNotTouching()
{
	// The check is queued only when the owner can no longer touch anything and still holds touch
	// links to end.
	if (!IsSolid() && !IsSolidFlagSet(SOLIDFLAG_TRIGGER) && m_pOuter->HasDataObjectKind(TOUCHLINK))
		m_pOuter->QueueUntouchCheck(true);
}
#endif

void CCollisionProperty::SetCollisionBounds(const Vector &mins, const Vector &maxs)
{
	if (mins == m_vecMins && maxs == m_vecMaxs)
		return;
	NotifyNetworkChange();
	m_vecMins = mins;
	m_vecMaxs = maxs;
	// Half the diagonal of the box, measured from its centre and not from the origin: corners
	// (-1,-2,-2) and (1,2,2) give a diagonal of 6 and a radius of 3. UpdatePartition takes a
	// radius of zero to mean a point.
	m_flRadius = 0.5f * (maxs - mins).Length();
	MarkSurroundingBoundsDirty();
}

void CCollisionProperty::SetSurroundingBoundsType(SurroundingBoundsType_t type, const Vector *pMins,
												  const Vector *pMaxs)
{
	if (m_nSurroundType != type)
	{
		NotifyNetworkChange();
		m_nSurroundType = static_cast<uint8_t>(type);
	}
	// The corners passed in matter only to the specified kind; for the others they are ignored and
	// the box is computed at the next query.
	if (type != SURROUND_SPECIFIED)
	{
		MarkSurroundingBoundsDirty();
		return;
	}
	// A missing corner counts as zero, so leaving out both shrinks the box to the owner's origin.
	Vector mins = pMins ? *pMins : Vector(0, 0, 0);
	Vector maxs = pMaxs ? *pMaxs : Vector(0, 0, 0);
	if (mins != m_vecSpecifiedSurroundingMins || maxs != m_vecSpecifiedSurroundingMaxs)
		NotifyNetworkChange();
	m_vecSpecifiedSurroundingMins = mins;
	m_vecSpecifiedSurroundingMaxs = maxs;
	// Specified corners are relative to the origin, just as the cache is, so they can be copied
	// into it without a computation.
	m_vecSurroundingMins = mins;
	m_vecSurroundingMaxs = maxs;
}

void CCollisionProperty::UseTriggerBounds(bool enable, float bloat)
{
	if (bloat != m_flTriggerBloat)
	{
		NotifyNetworkChange();
		m_flTriggerBloat = bloat;
	}
	// The bloat is kept even when enable is false, but AddTriggerBloat applies it only while this
	// flag is set.
	SetSolidFlags(enable ? (m_usSolidFlags | SOLIDFLAG_USE_TRIGGER_BOUNDS)
						 : (m_usSolidFlags & ~SOLIDFLAG_USE_TRIGGER_BOUNDS));
}

bool CCollisionProperty::IsBoundsDefinedInEntitySpace() const
{
	// Boxes of SOLIDTYPE_NONE and SOLIDTYPE_BOX stay axis-aligned even without the world-aligned
	// flag. The conversions, the angles and the matrix all rely on this one answer, so they must
	// not test the solid type on their own.
	return !IsSolidFlagSet(SOLIDFLAG_WORLD_ALIGNED) && m_Solid != SOLIDTYPE_NONE && m_Solid != SOLIDTYPE_BOX;
}

bool CCollisionProperty::RotationDirtiesSurroundingBox() const
{
	// Such a box is oriented by the root's matrix, whatever its own solid type says.
	if (IsSolidFlagSet(SOLIDFLAG_ROOT_PARENT_ALIGNED))
		return true;
	switch (m_nSurroundType)
	{
	case SURROUND_BOX_OR_RESTING_PHYSICS:
	case SURROUND_PHYSICS_WHEN_PHYSICS_SOLID:
	case SURROUND_BOX_ONLY:
		return IsBoundsDefinedInEntitySpace();
	// Both kinds are built from stored corners without reading the angles, so turning the owner
	// changes nothing.
	case SURROUND_SPECIFIED:
	case SURROUND_ROTATION_EXPANDED:
		return false;
	// Hitbox and entity-computed boxes can depend on the rotation in ways not known here, so they
	// count as changed.
	default:
		return true;
	}
}

#ifndef CLIENT_DLL
bool CCollisionProperty::PhysicsDirtiesSurroundingBox() const
{
	switch (m_nSurroundType)
	{
	// This kind switches to the body's own box once the body sleeps, so physics matters only while
	// a physics object moves the owner.
	case SURROUND_BOX_OR_RESTING_PHYSICS:
		return m_Solid == SOLIDTYPE_PHYSICS && m_pOuter->GetMoveType() == MOVETYPE_QPHYSICS &&
			   m_pOuter->GetPhysicsObject();
	case SURROUND_HITBOXES:
	case SURROUND_SPECIFIED:
	case SURROUND_ROTATION_EXPANDED:
	case SURROUND_BOX_ONLY:
		return false;
	// Reached by the physics-solid and entity-computed kinds, and by any value out of range.
	default:
		return true;
	}
}
#endif

void CCollisionProperty::WorldSpaceAABB(const Vector &mins, const Vector &maxs, Vector *pWorldMins,
										Vector *pWorldMaxs) const
{
	WorldSpaceAABBAt(m_pOuter->GetAbsOrigin(), mins, maxs, pWorldMins, pWorldMaxs);
}

// The owner's frame is read directly: a box in entity space turns with the
// owner's angles and transform, any other box only moves with its origin.
// (Inlined into its callers: a relink of a moving entity needs no frame of its own.)
[[gnu::always_inline]] inline void CCollisionProperty::WorldSpaceAABBAt(const Vector &origin, const Vector &mins,
																		 const Vector &maxs, Vector *pWorldMins,
																		 Vector *pWorldMaxs) const
{
	if (IsSolidFlagSet(SOLIDFLAG_ROOT_PARENT_ALIGNED))
	{
		Matrix3x4 transform;
		// Copied because the translation is replaced next: the box takes its rotation from the
		// root but its position from the owner.
		CopyMatrix3x4(*const_cast<CCollisionProperty *>(this)->GetRootParentToWorld(), transform);
		SetMatrixColumn(origin, 3, transform);
		TransformBox(transform, mins, maxs, *pWorldMins, *pWorldMaxs);
		return;
	}
	// With no rotation the transform reduces to an addition: origin (100,0,0) and mins (-16,-16,0)
	// give (84,-16,0).
	if (!IsBoundsDefinedInEntitySpace() || m_pOuter->GetAbsAngles() == QAngle(0, 0, 0))
	{
		*pWorldMins = origin + mins;
		*pWorldMaxs = origin + maxs;
		return;
	}
	TransformBox(m_pOuter->EntityToWorldTransform(), mins, maxs, *pWorldMins, *pWorldMaxs);
}

void CCollisionProperty::GetWorldTriggerBounds(Vector *pMins, Vector *pMaxs)
{
	WorldTriggerBoundsAt(m_pOuter->GetAbsOrigin(), pMins, pMaxs);
}

namespace
{
// Grows a world box by the trigger bloat when the property asks for trigger bounds.
void AddTriggerBloat(const CCollisionProperty &collision, Vector *pMins, Vector *pMaxs)
{
	if (!collision.IsSolidFlagSet(SOLIDFLAG_USE_TRIGGER_BOUNDS))
		return;
	const float bloat = collision.m_flTriggerBloat;
	// The box grows sideways in full, upwards by half and downwards not at all: a bloat of 16
	// turns a width of 32 into 64 and raises the top by 8.
	pMins->x -= bloat;
	pMins->y -= bloat;
	pMaxs->x += bloat;
	pMaxs->y += bloat;
	pMaxs->z += 0.5f * bloat;
}
} // namespace

[[gnu::always_inline]] inline void CCollisionProperty::WorldTriggerBoundsAt(const Vector &origin, Vector *pMins,
																		   Vector *pMaxs) const
{
	WorldSpaceAABBAt(origin, m_vecMins, m_vecMaxs, pMins, pMaxs);
	// Added after the transform, so the bloat runs along the world axes even for a turned box.
	AddTriggerBloat(*this, pMins, pMaxs);
}

void CCollisionProperty::GetWorldSurroundingBounds(Vector *pMins, Vector *pMaxs)
{
	const Vector &origin = m_pOuter->GetAbsOrigin();
	if (m_pOuter->IsEFlagSet(ENTFLAG_STALE_SURROUNDING_BOX))
	{
		// Cleared before the computation, so a mark raised while the owner computes its box is
		// kept for the next query, and a nested query returns the cached box instead of recursing.
		m_pOuter->RemoveEFlags(ENTFLAG_STALE_SURROUNDING_BOX);
		ComputeSurroundingBox(origin, pMins, pMaxs);
		// Stored relative to the origin, which lets the path below follow a moved owner with two
		// additions.
		m_vecSurroundingMins = *pMins - origin;
		m_vecSurroundingMaxs = *pMaxs - origin;
		return;
	}
	*pMins = origin + m_vecSurroundingMins;
	*pMaxs = origin + m_vecSurroundingMaxs;
}

// The box of the physics object's collision model as it stands, else the origin.
void CCollisionProperty::ComputePhysicsBounds(const Vector &origin, Vector *pMins, Vector *pMaxs) const
{
	const IPhysicsObject *pObject = m_pOuter->GetPhysicsObject();
	const CPhysCollide *pCollide = pObject ? pObject->GetCollide() : nullptr;
	if (pCollide && physcollision)
		physcollision->CollideGetAABB(pMins, pMaxs, pCollide, origin, GetCollisionAngles());
	else
		*pMins = *pMaxs = origin;
	// With trigger bounds the result encloses both boxes: a body spanning -10 to 10 and a trigger
	// box spanning -16 to 4 give -16 to 10 on that axis.
	if (!IsSolidFlagSet(SOLIDFLAG_USE_TRIGGER_BOUNDS))
		return;
	Vector triggerMins, triggerMaxs;
	WorldTriggerBoundsAt(origin, &triggerMins, &triggerMaxs);
	for (int axis = 0; axis < 3; ++axis)
	{
		(*pMins)[axis] = std::min((*pMins)[axis], triggerMins[axis]);
		(*pMaxs)[axis] = std::max((*pMaxs)[axis], triggerMaxs[axis]);
	}
}

bool CCollisionProperty::IsRestingPhysics() const
{
	if (m_Solid != SOLIDTYPE_PHYSICS || m_pOuter->GetMoveType() != MOVETYPE_QPHYSICS)
		return false;
	const IPhysicsObject *pObject = m_pOuter->GetPhysicsObject();
	return pObject && pObject->IsAsleep();
}

void CCollisionProperty::ComputeRotationSafeBounds(Vector *pMins, Vector *pMaxs) const
{
	if (!IsBoundsDefinedInEntitySpace())
	{
		*pMins = m_vecMins;
		*pMaxs = m_vecMaxs;
		return;
	}
	for (int axis = 0; axis < 3; ++axis)
	{
		// Makes the box symmetric about the origin by its farther side: -4 to 10 becomes -10 to
		// 10.
		float reach = std::max(std::fabs(m_vecMins[axis]), std::fabs(m_vecMaxs[axis]));
		(*pMins)[axis] = -reach;
		(*pMaxs)[axis] = reach;
	}
}

// origin is the owner's, read once by the caller. (Inlined into its one caller.)
[[gnu::always_inline]] inline void CCollisionProperty::ComputeSurroundingBox(const Vector &origin, Vector *pMins,
																			  Vector *pMaxs)
{
	// A custom solid has no box to derive here, so unless its entity computes one it is reduced to
	// a point at the origin.
	if (m_Solid == SOLIDTYPE_CUSTOM && m_nSurroundType != SURROUND_ENTITY_COMPUTED)
	{
		*pMins = *pMaxs = origin;
		return;
	}
	switch (m_nSurroundType)
	{
	case SURROUND_BOX_OR_RESTING_PHYSICS:
		if (IsRestingPhysics())
			ComputePhysicsBounds(origin, pMins, pMaxs);
		else
			WorldTriggerBoundsAt(origin, pMins, pMaxs);
		break;
	case SURROUND_PHYSICS_WHEN_PHYSICS_SOLID:
		if (m_Solid == SOLIDTYPE_PHYSICS)
			ComputePhysicsBounds(origin, pMins, pMaxs);
		else
			WorldTriggerBoundsAt(origin, pMins, pMaxs);
		break;
	case SURROUND_SPECIFIED:
		*pMins = origin + m_vecSpecifiedSurroundingMins;
		*pMaxs = origin + m_vecSpecifiedSurroundingMaxs;
		break;
	case SURROUND_ENTITY_COMPUTED:
		*pMins = *pMaxs = origin;
		// The outputs already hold the origin, so an owner that leaves them alone still yields a
		// defined box.
		m_pOuter->ComputeCustomSurroundingBox(pMins, pMaxs);
		break;
	case SURROUND_ROTATION_EXPANDED:
		ComputeRotationSafeBounds(pMins, pMaxs);
		*pMins += origin;
		*pMaxs += origin;
		break;
	// An owner that is not animating, or whose hitbox query fails, falls back to the trigger
	// bounds.
	case SURROUND_HITBOXES:
#ifdef CLIENT_DLL
		if (C_BaseAnimating *pAnimating = m_pOuter->GetBaseAnimating();
			!pAnimating || !pAnimating->HitboxWorldBounds(*pMins, *pMaxs))
#else
		if (CBaseAnimating *pAnimating = m_pOuter->GetBaseAnimating();
			!pAnimating || !pAnimating->GetHitboxWorldBox(*pMins, *pMaxs))
#endif
			WorldTriggerBoundsAt(origin, pMins, pMaxs);
		break;
	default:
		// The box-only kind, and any value out of range, so the output is always written.
		WorldTriggerBoundsAt(origin, pMins, pMaxs);
		break;
	}
}

void CCollisionProperty::WorldToCollisionSpace(const Vector &in, Vector *pOut) const
{
	// CollisionToWorldSpace makes the same test. The two must agree, because NearestPointInBounds
	// converts in and back out again.
	if (!IsBoundsDefinedInEntitySpace() || GetCollisionAngles() == QAngle(0, 0, 0))
		*pOut = in - GetCollisionOrigin();
	else
		InverseTransformPoint(in, GetCollisionToWorld(), *pOut);
}

void CCollisionProperty::CollisionToWorldSpace(const Vector &in, Vector *pOut) const
{
	if (!IsBoundsDefinedInEntitySpace() || GetCollisionAngles() == QAngle(0, 0, 0))
		*pOut = in + GetCollisionOrigin();
	else
		TransformPoint(in, GetCollisionToWorld(), *pOut);
}

void CCollisionProperty::NormalizedToWorldSpace(const Vector &fractions, Vector *pOut) const
{
	// Works per axis: with mins -16 and maxs 16 a fraction of 0.25 gives -8. Fractions are not
	// clamped, so values outside 0 to 1 give a point outside the box.
	Vector local = m_vecMins + (m_vecMaxs - m_vecMins) * fractions;
	CollisionToWorldSpace(local, pOut);
}

void CCollisionProperty::RandomPointInBounds(const Vector &minFractions, const Vector &maxFractions,
											 Vector *pOut) const
{
	Vector fractions;
	for (int axis = 0; axis < 3; ++axis)
		fractions[axis] = EngineRandomFloat(minFractions[axis], maxFractions[axis]);
	NormalizedToWorldSpace(fractions, pOut);
}

void CCollisionProperty::NearestPointInBounds(const Vector &worldPoint, Vector *pOut) const
{
	Vector local, clamped;
	WorldToCollisionSpace(worldPoint, &local);
	// Clamping in collision space, where the box is axis-aligned, keeps the result right for a
	// turned box. A point already inside is its own nearest point.
	ClosestPointInBox(m_vecMins, m_vecMaxs, local, clamped);
	CollisionToWorldSpace(clamped, pOut);
}

float CCollisionProperty::DistanceToBounds(const Vector &worldPoint) const
{
	Vector local, clamped;
	WorldToCollisionSpace(worldPoint, &local);
	ClosestPointInBox(m_vecMins, m_vecMaxs, local, clamped);
	// Zero for a point inside the box or on its surface.
	return local.DistTo(clamped);
}

Vector CCollisionProperty::WorldSpaceCenter() const
{
	Vector center;
	// This is the middle of the box, not the owner's origin: an unrotated box from 0 to 72 in
	// height has its centre 36 above the origin.
	CollisionToWorldSpace((m_vecMins + m_vecMaxs) * 0.5f, &center);
	return center;
}
