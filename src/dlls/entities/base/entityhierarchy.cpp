/*
 * Keeps the tree of move parents, in which each entity holds handles to its parent, its first
 * child and its next sibling, and keeps every member's local placement in step with its world
 * placement. The setters write one side, derive the other where needed, and mark the entities
 * below as stale, so that their world values are worked out again from the parent. Linking alone
 * moves nothing: the callers read the world values first and write them back once the links have
 * changed. Walks over the tree carry a limit on steps or depth, since restored links may be
 * damaged, and RepairRestoredHierarchy makes the links agree again.
 */
#include "dlls/entities/base/entityhierarchy.h"

#include "dlls/entities/animation/baseanimating.h"
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/dataobjects/dataobjectkinds.h"
#include "dlls/entities/dataobjects/stepsimulationdata.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/listservices/notifylist.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "game_shared/hierarchy/moveparentplacement.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/transform3x4.h"

#include <algorithm>
#include <unordered_set>
#include <cfloat>
#include <cmath>
#include <cstring>

namespace
{
// The entity event that tells a child its parent changed.
constexpr int ENTITY_EVENT_PARENT_CHANGED = 2;

bool IsFiniteVector(const Vector &v)
{
	return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z);
}

// Entities being teleported, so that a teleport from inside a teleport does nothing.
std::vector<CBaseEntity *> &TeleportList()
{
	// One list serves all entities and holds those whose Teleport has not returned yet.
	static std::vector<CBaseEntity *> s_Teleporting;
	return s_Teleporting;
}

// No hierarchy holds more entities than the entity list, nor nests deeper than
// MAX_HIERARCHY_DEPTH: a walk that goes further follows a damaged link and stops.
// Work that climbs to the root for each member (bones set up from attachments,
// transmit checks) stays within a bound per entity.
constexpr int MAX_HIERARCHY_STEPS = NUM_ENT_ENTRIES;

// Levels from the entity up to its root: 1 for an entity without a parent.
int LevelsToRoot(CBaseEntity *pEntity)
{
	// A chain that loops stops counting at MAX_HIERARCHY_STEPS + 1 instead of running on.
	int levels = 1;
	for (CBaseEntity *pParent = pEntity->GetMoveParent(); pParent && levels <= MAX_HIERARCHY_STEPS;
		 pParent = pParent->GetMoveParent())
		++levels;
	return levels;
}

// Levels of the entity's own hierarchy: 1 for an entity without children.
int SubtreeLevels(CBaseEntity *pEntity, int depth = 0)
{
	int levels = 1;
	// Stopping here lets the result reach at most MAX_HIERARCHY_DEPTH + 1, which is already enough
	// for SetParent to refuse the link.
	if (depth >= MAX_HIERARCHY_DEPTH)
		return levels;
	// Counts siblings on this level only, so a sibling list that loops ends as well.
	int children = 0;
	for (CBaseEntity *pChild = pEntity->FirstMoveChild(); pChild && children++ < MAX_HIERARCHY_STEPS;
		 pChild = pChild->NextMovePeer())
		levels = std::max(levels, 1 + SubtreeLevels(pChild, depth + 1));
	return levels;
}

// Adds everything below the parent depth first, so an entity comes before its own children.
// Teleport relies on that order. The limit is a size for the whole list, including what it held
// before the call.
void AppendChildren(CBaseEntity *pParent, std::vector<CBaseEntity *> &list, size_t limit, int depth)
{
	if (depth >= MAX_HIERARCHY_DEPTH)
		return;
	for (CBaseEntity *pChild = pParent->FirstMoveChild(); pChild && list.size() < limit;
		 pChild = pChild->NextMovePeer())
	{
		list.push_back(pChild);
		AppendChildren(pChild, list, limit, depth + 1);
	}
}

// What the walks of one kind of link have learnt: the entities whose chain
// ends (at no link or at a cut one) and those whose chain runs into a loop
// they are not part of. Each entity is walked past at most a few times over a
// whole repair, however long the chains.
struct ChainWalks_t
{
	std::unordered_set<CBaseEntity *> m_Ending;
	std::unordered_set<CBaseEntity *> m_IntoLoop;
};

// Whether the chain of links from the entity comes back to the entity itself.
template <typename Link> bool ChainLoops(CBaseEntity *pEntity, Link next, ChainWalks_t &walks)
{
	// The path keeps the order of the walk, which the loop case needs to tell what lies before the
	// loop; the set makes the test for a repeat quick.
	std::vector<CBaseEntity *> path;
	std::unordered_set<CBaseEntity *> seen;
	for (CBaseEntity *pParent = next(pEntity); pParent; pParent = next(pParent))
	{
		if (pParent == pEntity)
			return true;
		// From here the chain is known to end, so it cannot come back to the entity. The break
		// leads to the code that records the whole path as ending too.
		if (walks.m_Ending.count(pParent))
			break;
		// Were the entity in a loop through this parent, the parent would be part of that loop as
		// well, and it was recorded as being outside one.
		if (walks.m_IntoLoop.count(pParent))
			return false;
		if (!seen.insert(pParent).second)
		{
			// The path runs into a loop it is not part of: what leads there does too.
			const auto loopStart = std::find(path.begin(), path.end(), pParent);
			// With links D to C to A to B to A, the walk from D has the path C, A, B when A turns
			// up again. Only C is recorded: A and B are the loop itself and must still be found
			// looping when their own turn comes.
			walks.m_IntoLoop.insert(path.begin(), loopStart);
			return false;
		}
		path.push_back(pParent);
	}
	walks.m_Ending.insert(pEntity);
	walks.m_Ending.insert(path.begin(), path.end());
	return false;
}

// Cuts the link of each entity whose chain of such links loops back to it.
template <typename Link, typename Cut>
void CutLoopingChains(const std::vector<CBaseEntity *> &entities, Link next, Cut cut)
{
	// The findings stay valid while links are cut, because cutting can only make more chains end;
	// it never puts an entity into a loop.
	ChainWalks_t walks;
	for (CBaseEntity *pEntity : entities)
	{
		if (!ChainLoops(pEntity, next, walks))
			continue;
		// One cut is enough for a loop. With A and B as each other's parent, A is tested first and
		// loses its link; B then reaches A, which is now recorded as ending, and keeps A as its
		// parent.
		cut(pEntity);
		walks.m_Ending.insert(pEntity);
	}
}

// The children a parent's list holds that name it as their parent and that no
// earlier list claimed, in list order; the walk ends where the list loops.
std::vector<CBaseEntity *> AgreeingChildren(CBaseEntity *pParent, std::unordered_set<CBaseEntity *> &claimed)
{
	std::vector<CBaseEntity *> children;
	std::unordered_set<CBaseEntity *> seen;
	// The insert into the seen set fails at the first repeated sibling, which ends the walk.
	for (CBaseEntity *pChild = pParent->FirstMoveChild(); pChild && seen.insert(pChild).second;
		 pChild = pChild->NextMovePeer())
	{
		// The parent test comes first, so an entity listed under the wrong parent is not claimed
		// there and stays free for the right one.
		if (pChild->GetMoveParent() == pParent && claimed.insert(pChild).second)
			children.push_back(pChild);
	}
	return children;
}

// True only for the same children in the same order with nothing left over. A list that ends early
// gives null, which differs from the kept child, so the walk never steps on from null.
bool SameChildren(CBaseEntity *pParent, const std::vector<CBaseEntity *> &children)
{
	CBaseEntity *pChild = pParent->FirstMoveChild();
	for (CBaseEntity *pKept : children)
	{
		if (pChild != pKept)
			return false;
		pChild = pChild->NextMovePeer();
	}
	return pChild == nullptr;
}

void WarnCutLink(CBaseEntity *pEntity, const char *pszWhat)
{
	Warning("Restored entity %s(%s): %s; the link is cut\n", pEntity->GetClassname(), pEntity->GetDebugName(),
			pszWhat);
}
} // namespace

// Makes parent, child and sibling links agree after a restore. The list must hold each entity
// once: a second entry would find its children already claimed and empty the child list. It must
// also hold the parents, because a child whose parent is not in it goes unclaimed and loses its
// parent link.
void RepairRestoredHierarchy(const std::vector<CBaseEntity *> &entities)
{
	// Parent loops go first, since the child lists are judged by the parent links that remain.
	CutLoopingChains(
		entities, [](CBaseEntity *p) { return p->GetMoveParent(); },
		[](CBaseEntity *p) {
			WarnCutLink(p, "its parent chain loops");
			p->m_hMoveParent = nullptr;
		});
	// Touches, uses and capabilities pass along the use parent.
	CutLoopingChains(
		entities, [](CBaseEntity *p) { return p->m_pParent.Get(); },
		[](CBaseEntity *p) {
			WarnCutLink(p, "its use parent chain loops");
			p->m_pParent = nullptr;
		});
	// All the lists are gathered before any sibling link changes, because gathering walks those
	// very links.
	std::unordered_set<CBaseEntity *> claimed;
	std::vector<std::vector<CBaseEntity *>> lists;
	lists.reserve(entities.size());
	for (CBaseEntity *pEntity : entities)
		lists.push_back(AgreeingChildren(pEntity, claimed));
	for (size_t i = 0; i < entities.size(); ++i)
	{
		if (!SameChildren(entities[i], lists[i]))
			WarnCutLink(entities[i], "its child list loops or names entities that are not its children");
	}
	// Clearing every sibling link first leaves null in the last child of each list and in the
	// entities no list kept; the loop after it sets only the links between neighbours.
	for (CBaseEntity *pEntity : entities)
		pEntity->m_hMovePeer = nullptr;
	for (size_t i = 0; i < entities.size(); ++i)
	{
		const std::vector<CBaseEntity *> &children = lists[i];
		entities[i]->m_hMoveChild = children.empty() ? nullptr : children.front();
		for (size_t c = 0; c + 1 < children.size(); ++c)
			children[c]->m_hMovePeer = children[c + 1];
	}
	for (CBaseEntity *pEntity : entities)
	{
		// What still names a parent but was claimed by no list would be missed by every walk down
		// from that parent.
		if (pEntity->GetMoveParent() && !claimed.count(pEntity))
		{
			WarnCutLink(pEntity, "its parent does not list it");
			pEntity->m_hMoveParent = nullptr;
		}
	}
}

// Puts the child at the head of the list, so linking A and then B gives the order B, A. The child
// must not be in another list, as its sibling link is overwritten. Its local values are left alone
// and from now on count in the new parent's frame, so the caller has to set them.
void LinkChild(CBaseEntity *pParent, CBaseEntity *pChild)
{
	pChild->m_hMovePeer = pParent->FirstMoveChild();
	pParent->m_hMoveChild = pChild;
	pChild->NetworkStateChanged();
	pChild->m_hMoveParent = pParent;
	pChild->UpdateTransmitState();
	pChild->UpdateWaterTouchCount(ENTITY_EVENT_PARENT_CHANGED, nullptr);
}

void UnlinkChild(CBaseEntity *pParent, CBaseEntity *pChild)
{
	// The walk holds the address of the link rather than the entity, so that removing the first
	// child and removing a later one are the same assignment. A child that is not found leaves
	// everything unchanged.
	EHANDLE *pLink = &pParent->m_hMoveChild;
	int steps = MAX_HIERARCHY_STEPS;
	while (pLink->Get() && pLink->Get() != pChild && steps-- > 0)
		pLink = &pLink->Get()->m_hMovePeer;
	if (pLink->Get() != pChild)
		return;
	*pLink = pChild->m_hMovePeer;
	if (pChild->GetMoveParent())
		pChild->NetworkStateChanged();
	pChild->m_hMoveParent = nullptr;
	pChild->m_hMovePeer = nullptr;
	pChild->UpdateTransmitState();
	pChild->UpdateWaterTouchCount(ENTITY_EVENT_PARENT_CHANGED, nullptr);
}

// Takes the entity out of its parent's list without moving it in the world. Does nothing for an
// entity without a parent.
void UnlinkFromParent(CBaseEntity *pEntity)
{
	CBaseEntity *pParent = pEntity->GetMoveParent();
	if (!pParent)
		return;
	// Copies taken while the parent still counts. After the unlinking, local values are world
	// values, so these become the new local ones.
	Vector absOrigin = pEntity->GetAbsOrigin();
	QAngle absAngles = pEntity->GetAbsAngles();
	Vector absVelocity = pEntity->GetAbsVelocity();
	UnlinkChild(pParent, pEntity);
	pEntity->SetLocalOrigin(absOrigin);
	pEntity->SetLocalAngles(absAngles);
	pEntity->SetLocalVelocity(absVelocity);
	pEntity->RefreshWaterLevel();
}

void UnlinkAllChildren(CBaseEntity *pParent)
{
	// Each pass is expected to remove the first child; the count ends the loop if the first child
	// does not change.
	int steps = MAX_HIERARCHY_STEPS;
	while (CBaseEntity *pChild = pParent->FirstMoveChild())
	{
		if (steps-- <= 0)
			break;
		UnlinkFromParent(pChild);
	}
}

// Moves the children to the new parent one by one and keeps their world placement and velocity. As
// LinkChild adds at the head, they end up in reverse order there.
void TransferChildren(CBaseEntity *pOldParent, CBaseEntity *pNewParent)
{
	int steps = MAX_HIERARCHY_STEPS;
	while (CBaseEntity *pChild = pOldParent->FirstMoveChild())
	{
		if (steps-- <= 0)
			break;
		Vector absOrigin = pChild->GetAbsOrigin();
		QAngle absAngles = pChild->GetAbsAngles();
		Vector absVelocity = pChild->GetAbsVelocity();
		UnlinkChild(pOldParent, pChild);
		LinkChild(pNewParent, pChild);
		// The setters below return early when the world value is unchanged, which here it would
		// be, and the local values would then stay relative to the old parent. These impossible
		// values make each setter see a change and derive the local value anew.
		pChild->m_vecAbsOrigin = Vector(FLT_MAX, FLT_MAX, FLT_MAX);
		pChild->m_angAbsRotation = QAngle(FLT_MAX, FLT_MAX, FLT_MAX);
		pChild->m_bFrameFromAbsAngles = false;
		pChild->m_vecAbsVelocity = Vector(FLT_MAX, FLT_MAX, FLT_MAX);
		// With a stale mark left on, the setters would first rebuild the world values from the old
		// local ones and overwrite the values just placed here.
		pChild->RemoveEFlags(ENTFLAG_STALE_ABS_TRANSFORM | ENTFLAG_STALE_ABS_VELOCITY);
		pChild->SetAbsOrigin(absOrigin);
		pChild->SetAbsAngles(absAngles);
		pChild->SetAbsVelocity(absVelocity);
	}
}

// Looks at every level above the entity, not just its direct parent. An entity is not its own
// ancestor, and a null entity has none.
bool EntityIsParentOf(CBaseEntity *pAncestor, CBaseEntity *pEntity)
{
	// A chain is never longer than the entity list; the bound keeps a damaged chain from hanging.
	int steps = NUM_ENT_ENTRIES;
	for (CBaseEntity *pParent = pEntity ? pEntity->GetMoveParent() : nullptr; pParent && steps-- > 0;
		 pParent = pParent->GetMoveParent())
	{
		if (pParent == pAncestor)
			return true;
	}
	return false;
}

void UnlinkPlayersBelow(CBaseEntity *pParent)
{
	// The entities are collected before any is unlinked, because unlinking changes the sibling
	// links the walk follows. Players at any depth are found.
	std::vector<CBaseEntity *> children;
	GetAllChildren(pParent, children);
	for (CBaseEntity *pChild : children)
	{
		if (pChild->IsPlayer())
			UnlinkFromParent(pChild);
	}
}

// Appends to the list and returns its full size, not the number added: GetAllInHierarchy puts the
// parent in first, so a parent with two children gives 3.
int GetAllChildren(CBaseEntity *pParent, std::vector<CBaseEntity *> &list)
{
	AppendChildren(pParent, list, list.size() + MAX_HIERARCHY_STEPS, 0);
	return static_cast<int>(list.size());
}

int GetAllInHierarchy(CBaseEntity *pParent, std::vector<CBaseEntity *> &list)
{
	list.push_back(pParent);
	return GetAllChildren(pParent, list);
}

// Finds the parent by name. The empty name removes the parent, an unknown name keeps the present
// one, and of several matches the first is taken.
void CBaseEntity::SetParent(string_t parentName, CBaseEntity *pActivator, int attachment)
{
	if (parentName == STRING_NONE)
	{
		SetParent(static_cast<CBaseEntity *>(nullptr), attachment);
		return;
	}
	CBaseEntity *pParent = gEntList.FindEntityByName(nullptr, STRING(parentName), pActivator);
	if (!pParent)
	{
		Msg("Entity %s(%s) has bad parent %s\n", GetClassname(), GetDebugName(), STRING(parentName));
		return;
	}
	if (gEntList.FindEntityByName(pParent, STRING(parentName), pActivator))
		Msg("Entity %s(%s) has ambigious parent %s\n", GetClassname(), GetDebugName(), STRING(parentName));
	SetParent(pParent, attachment);
}

// Changes the parent while the entity keeps its place in the world. Null, or the entity itself,
// leaves it without a parent. An attachment of -1 keeps the present attachment number.
void CBaseEntity::SetParent(CBaseEntity *pNewParent, int attachment)
{
	if (pNewParent == this)
		pNewParent = nullptr;
	// Taking a descendant as parent would close the chain into a loop.
	if (pNewParent && EntityIsParentOf(this, pNewParent))
	{
		Warning("Entity %s(%s) cannot take its own descendant %s as parent\n", GetClassname(), GetDebugName(),
				pNewParent->GetDebugName());
		return;
	}
	// The deepest new chain is the levels above plus the levels the entity brings along: a parent
	// at level 3 and an entity with one layer of children make 3 + 2 = 5.
	if (pNewParent && LevelsToRoot(pNewParent) + SubtreeLevels(this) > MAX_HIERARCHY_DEPTH)
	{
		Warning("Entity %s(%s) would nest more than %d deep under %s; it keeps its parent\n", GetClassname(),
				GetDebugName(), MAX_HIERARCHY_DEPTH, pNewParent->GetDebugName());
		return;
	}
	int newAttachment = attachment == -1 ? m_iParentAttachment : attachment;

	// With the old parent gone the entity's transform is its world transform. It is copied because
	// the stored frame changes once the entity hangs under the new parent.
	UnlinkFromParent(this);
	Matrix3x4 absTransform;
	CopyMatrix3x4(EntityToWorldTransform(), absTransform);

	SetNetworked(m_hMoveParent, pNewParent);
	if (!pNewParent)
	{
		m_iParent = STRING_NONE;
		return;
	}

	m_iParent = pNewParent->GetEntityName();
	m_Collision.RemoveSolidFlags(SOLIDFLAG_ROOT_PARENT_ALIGNED);
	if (pNewParent->GetRootMoveParent()->CollisionProp()->GetSolid() == SOLIDTYPE_BRUSH)
		m_Collision.AddSolidFlags(SOLIDFLAG_ROOT_PARENT_ALIGNED);
	else if (m_Collision.GetSolid() == SOLIDTYPE_BRUSH)
		m_Collision.SetSolid(SOLIDTYPE_PHYSICS);

	if (!edict())
		return;
	LinkChild(pNewParent, this);
	SetNetworked(m_iParentAttachment, static_cast<uint8_t>(newAttachment));

	// The local transform is the inverse of the parent's frame times the saved world transform.
	// With an unturned parent at (100, 0, 0) and the entity at (130, 0, 0), the local origin
	// becomes (30, 0, 0). The attachment has to be set before this, as it selects the frame.
	Matrix3x4 parentToWorld, worldToParent, localTransform;
	GetParentToWorldTransform(parentToWorld);
	InvertMatrix3x4(parentToWorld, worldToParent);
	ConcatMatrices3x4(worldToParent, absTransform, localTransform);
	QAngle localAngles;
	Matrix3x4ToAngles(localTransform, localAngles);
	Vector localOrigin;
	GetMatrixColumn(localTransform, 3, localOrigin);
	SetLocalAngles(localAngles);
	UTIL_SetOrigin(this, localOrigin);
}

CBaseEntity *CBaseEntity::GetRootMoveParent()
{
	return RootMoveParentOf(this);
}

// Fills the given matrix with the frame that local values are relative to: identity without a
// parent, the attachment's frame if one is set and can be found, otherwise the parent's own.
// Returning the same matrix lets callers use the call as an argument.
Matrix3x4 &CBaseEntity::GetParentToWorldTransform(Matrix3x4 &out)
{
	CBaseEntity *pParent = GetMoveParent();
	if (!pParent)
	{
		SetIdentityMatrix3x4(out);
		return out;
	}
	CBaseAnimating *pAnimating = m_iParentAttachment != 0 ? pParent->GetBaseAnimating() : nullptr;
	Vector origin;
	QAngle angles;
	if (pAnimating && pAnimating->GetAttachment(m_iParentAttachment, origin, angles))
		AnglesOriginToMatrix3x4(angles, origin, out);
	else
		CopyMatrix3x4(pParent->EntityToWorldTransform(), out);
	return out;
}

void CBaseEntity::RebuildAbsolutePosition()
{
	RemoveEFlags(ENTFLAG_STALE_ABS_TRANSFORM);

	CBaseEntity *pParent = GetMoveParent();
	if (!pParent)
	{
		// A move that kept the angles keeps the frame's rotation.
		if (m_bFrameFromAbsAngles && memcmp(&m_angAbsRotation, &m_angRotation, sizeof(QAngle)) == 0)
			SetMatrixColumn(m_vecOrigin, 3, m_rgflCoordinateFrame);
		else
			AnglesOriginToMatrix3x4(m_angRotation, m_vecOrigin, m_rgflCoordinateFrame);
		m_vecAbsOrigin = m_vecOrigin;
		m_angAbsRotation = m_angRotation;
		m_bFrameFromAbsAngles = true;
		if (HasDataObjectKind(POSITIONWATCHER))
			BroadcastPositionChange(this);
		return;
	}
	// This frame comes from the parent's and not from the entity's own world angles, so its
	// rotation must not be reused as if it did.
	m_bFrameFromAbsAngles = false;
	PlaceInParentFrame(*this, *pParent);
	if (HasDataObjectKind(POSITIONWATCHER))
		BroadcastPositionChange(this);
}

void CBaseEntity::CalcAbsoluteVelocity()
{
	CalcAbsVelocityUnderParent(*this);
}

namespace
{
// The entity's own part of an invalidation: the stale marks the change gives
// it; returns the changes its children take. (Inlined where a placement of an
// entity without children needs no more.)
[[gnu::always_inline]] inline int InvalidateOwnState(CBaseEntity &entity, int changeFlags)
{
	// Turning an entity also moves its children and changes their world velocity, so
	// ANGLES_CHANGED (0x2) is passed down as 0x7.
	int childFlags = changeFlags;
	if (changeFlags & VELOCITY_CHANGED)
		entity.AddEFlags(ENTFLAG_STALE_ABS_VELOCITY);
	// A partition entry or surrounding box already marked stale has nothing more to mark.
	if (changeFlags & POSITION_CHANGED)
	{
		if (!entity.IsEFlagSet(ENTFLAG_STALE_PARTITION_ENTRY))
			entity.CollisionProp()->MarkPartitionHandleDirty();
		entity.AddEFlags(ENTFLAG_STALE_ABS_TRANSFORM | ENTFLAG_STALE_VISIBILITY_INFO);
	}
	if (changeFlags & ANGLES_CHANGED)
	{
		constexpr int STALE_BOX = ENTFLAG_STALE_SURROUNDING_BOX | ENTFLAG_STALE_VISIBILITY_INFO |
								  ENTFLAG_STALE_PARTITION_ENTRY;
		// The question about the box is skipped when all three marks are already set, since the
		// answer could add nothing.
		if ((entity.GetEFlags() & STALE_BOX) != STALE_BOX &&
			entity.CollisionProp()->RotationDirtiesSurroundingBox())
			entity.CollisionProp()->MarkSurroundingBoundsDirty();
		childFlags |= POSITION_CHANGED | VELOCITY_CHANGED;
		entity.AddEFlags(ENTFLAG_STALE_ABS_TRANSFORM);
	}
	return childFlags;
}
} // namespace

void CBaseEntity::InvalidatePhysicsRecursive(int changeFlags)
{
	int childFlags = InvalidateOwnState(*this, changeFlags);
	// Most entities have no children: nothing below them to pass the change to.
	if (!FirstMoveChild())
		return;
	// When only the animation changed, just the children on an attachment move with it. They are
	// passed 0xF, so further down this is no longer an animation-only change and their children
	// are all marked.
	bool onlyAnimation = changeFlags == ANIMATION_CHANGED;
	if (changeFlags & ANIMATION_CHANGED)
		childFlags |= POSITION_CHANGED | ANGLES_CHANGED | VELOCITY_CHANGED;
	// One walk visits each entity of a sound hierarchy once; the count ends a walk round a damaged loop.
	static int s_nDepth = 0;
	// Both counters are shared by the whole recursion, and the outermost call resets the visits.
	static int s_nVisits = 0;
	if (s_nDepth == 0)
		s_nVisits = 0;
	// This return stands before the increment. Leaving between the increment and the decrement
	// would keep the depth raised for all later walks.
	if (s_nDepth >= MAX_HIERARCHY_DEPTH)
		return;
	++s_nDepth;
	for (CBaseEntity *pChild = FirstMoveChild(); pChild && s_nVisits < MAX_HIERARCHY_STEPS;
		 pChild = pChild->NextMovePeer())
	{
		++s_nVisits;
		if (onlyAnimation && pChild->m_iParentAttachment == 0)
			continue;
		pChild->InvalidatePhysicsRecursive(childFlags);
	}
	--s_nDepth;
}

// Returns a reference to the stored value, so a caller that needs the old velocity after a change
// must copy it, as UnlinkFromParent does.
const Vector &CBaseEntity::GetAbsVelocity()
{
	CalcAbsoluteVelocity();
	return m_vecAbsVelocity;
}

void CBaseEntity::SetLocalOrigin(const Vector &origin)
{
	// NaN is unequal to everything, itself included, so the comparison below would let it through.
	if (!IsFiniteVector(origin))
		return;
	if (origin == m_vecOrigin)
		return;
	InvalidatePhysicsRecursive(POSITION_CHANGED);
	NetworkStateChanged();
	m_vecOrigin = origin;
	SetSimulationTime(CurrentTime());
}

void CBaseEntity::SetLocalAngles(const QAngle &angles)
{
	if (!std::isfinite(angles.x) || !std::isfinite(angles.y) || !std::isfinite(angles.z))
		return;
	if (angles == m_angRotation)
		return;
	InvalidatePhysicsRecursive(ANGLES_CHANGED);
	NetworkStateChanged();
	m_angRotation = angles;
	SetSimulationTime(CurrentTime());
}

void CBaseEntity::SetLocalVelocity(const Vector &velocity)
{
	if (velocity == m_vecVelocity)
		return;
	InvalidatePhysicsRecursive(VELOCITY_CHANGED);
	NetworkStateChanged();
	m_vecVelocity = velocity;
}

// No change kind exists for angular velocity, so nothing is invalidated here.
void CBaseEntity::SetLocalAngularVelocity(const QAngle &angVelocity)
{
	const Vector stored(angVelocity.x, angVelocity.y, angVelocity.z);
	if (stored == m_vecAngVelocity)
		return;
	NetworkStateChanged();
	m_vecAngVelocity = stored;
}

// Column 3 of the matrix holds the origin. Both halves go through their setters, which check the
// values and mark the children.
void CBaseEntity::SetLocalTransform(const Matrix3x4 &localTransform)
{
	Vector origin;
	GetMatrixColumn(localTransform, 3, origin);
	SetLocalOrigin(origin);
	QAngle angles;
	Matrix3x4ToAngles(localTransform, angles);
	SetLocalAngles(angles);
}

void CBaseEntity::SetAbsOrigin(const Vector &origin)
{
	// Brings the stored frame up to date first: the comparison needs the true world origin, and
	// only the origin column is replaced below, so the rotation already there has to be right.
	CalcAbsolutePosition();
	if (origin == m_vecAbsOrigin || !IsFiniteVector(origin))
		return;
	InvalidatePhysicsRecursive(POSITION_CHANGED);
	// The invalidation marked this entity along with its children. Its own world values are
	// written directly here, so only the children may stay stale; otherwise the next read would
	// rebuild from the old local origin.
	RemoveEFlags(ENTFLAG_STALE_ABS_TRANSFORM);
	m_vecAbsOrigin = origin;
	SetMatrixColumn(origin, 3, m_rgflCoordinateFrame);

	Vector localOrigin = origin;
	if (GetMoveParent())
	{
		Matrix3x4 parentToWorld;
		InverseTransformPoint(origin, GetParentToWorldTransform(parentToWorld), localOrigin);
	}
	if (localOrigin != m_vecOrigin)
	{
		NetworkStateChanged();
		m_vecOrigin = localOrigin;
		SetSimulationTime(CurrentTime());
	}
}

void CBaseEntity::SetAbsAngles(const QAngle &angles)
{
	CalcAbsolutePosition();
	if (angles == m_angAbsRotation || !std::isfinite(angles.x) || !std::isfinite(angles.y) || !std::isfinite(angles.z))
		return;
	InvalidatePhysicsRecursive(ANGLES_CHANGED);
	RemoveEFlags(ENTFLAG_STALE_ABS_TRANSFORM);
	m_angAbsRotation = angles;
	// The frame must hold the new rotation before the local angles are derived from it below.
	AnglesOriginToMatrix3x4(angles, m_vecAbsOrigin, m_rgflCoordinateFrame);
	m_bFrameFromAbsAngles = true;

	QAngle localAngles = angles;
	if (CBaseEntity *pParent = GetMoveParent())
	{
		if (angles == pParent->GetAbsAngles())
		{
			localAngles = QAngle(0, 0, 0);
		}
		else
		{
			Matrix3x4 parentToWorld, worldToParent, localTransform;
			GetParentToWorldTransform(parentToWorld);
			InvertMatrix3x4(parentToWorld, worldToParent);
			ConcatMatrices3x4(worldToParent, m_rgflCoordinateFrame, localTransform);
			Matrix3x4ToAngles(localTransform, localAngles);
		}
	}
	if (localAngles != m_angRotation)
	{
		NetworkStateChanged();
		m_angRotation = localAngles;
		SetSimulationTime(CurrentTime());
	}
}

// Sets origin and angles together. Under a parent each needs its own conversion; without one,
// SetWorldPlacement handles both in one go.
void CBaseEntity::SetAbsPlacement(const Vector &origin, const QAngle &angles)
{
	if (GetMoveParent())
	{
		SetAbsOrigin(origin);
		SetAbsAngles(angles);
		return;
	}
	SetWorldPlacement(origin, angles, nullptr);
}

void CBaseEntity::SetAbsPlacementAlignedWith(const Vector &origin, CBaseEntity &other)
{
	const QAngle &angles = other.GetAbsAngles();
	if (GetMoveParent())
	{
		SetAbsPlacement(origin, angles);
		return;
	}
	// The other entity's frame is handed on only if it was built from its world angles, as it then
	// holds the rotation those angles give and need not be computed again.
	SetWorldPlacement(origin, angles, other.m_bFrameFromAbsAngles ? &other.m_rgflCoordinateFrame : nullptr);
}

// Only for an entity without a parent, since the same values are stored as local and world
// placement. A frame passed in must match the angles; its origin is replaced.
void CBaseEntity::SetWorldPlacement(const Vector &origin, const QAngle &angles, const Matrix3x4 *pAnglesFrame)
{
	// Without a parent the local placement is the world one: both changes share
	// one invalidation and one rebuild of the frame.
	CalcAbsolutePosition();
	// Each half is judged by itself: an origin that is not finite is dropped while valid angles
	// still take effect.
	const bool bMoved = origin != m_vecAbsOrigin && IsFiniteVector(origin);
	const bool bTurned = angles != m_angAbsRotation && std::isfinite(angles.x) && std::isfinite(angles.y) &&
						 std::isfinite(angles.z);
	if (!bMoved && !bTurned)
		return;
	const int changeFlags = (bMoved ? POSITION_CHANGED : 0) | (bTurned ? ANGLES_CHANGED : 0);
	if (FirstMoveChild())
		InvalidatePhysicsRecursive(changeFlags);
	else
		InvalidateOwnState(*this, changeFlags);
	RemoveEFlags(ENTFLAG_STALE_ABS_TRANSFORM);
	// Comes before the frame is built, which reads the stored origin, new or kept.
	if (bMoved)
		m_vecAbsOrigin = origin;
	if (bTurned)
	{
		m_angAbsRotation = angles;
		if (pAnglesFrame)
		{
			m_rgflCoordinateFrame = *pAnglesFrame;
			SetMatrixColumn(m_vecAbsOrigin, 3, m_rgflCoordinateFrame);
		}
		else
		{
			AnglesOriginToMatrix3x4(angles, m_vecAbsOrigin, m_rgflCoordinateFrame);
		}
		m_bFrameFromAbsAngles = true;
	}
	else
	{
		// Reached only when the origin changed, as a call that changes neither half has returned
		// already.
		SetMatrixColumn(origin, 3, m_rgflCoordinateFrame);
	}
	const bool bLocalMoved = bMoved && origin != m_vecOrigin;
	const bool bLocalTurned = bTurned && angles != m_angRotation;
	if (!bLocalMoved && !bLocalTurned)
		return;
	NetworkStateChanged();
	if (bLocalMoved)
		m_vecOrigin = origin;
	if (bLocalTurned)
		m_angRotation = angles;
	SetSimulationTime(CurrentTime());
}

void CBaseEntity::SetAbsVelocity(const Vector &velocity)
{
	if (!IsFiniteVector(velocity) || velocity == GetAbsVelocity())
		return;
	InvalidatePhysicsRecursive(VELOCITY_CHANGED);
	// The new world velocity is stored directly, so the mark has to go or the next read would
	// replace it with one derived from the old local velocity. The children keep theirs.
	RemoveEFlags(ENTFLAG_STALE_ABS_VELOCITY);
	m_vecAbsVelocity = velocity;

	const Vector localVelocity = LocalVelocityUnder(GetMoveParent(), velocity);
	if (localVelocity != m_vecVelocity)
		m_vecVelocity = localVelocity;
}

// Moves the entity and takes everything below it along. Angles and origin are in the parent's
// frame, the velocity is in the world's; a null pointer leaves that part as it is.
void CBaseEntity::Teleport(const Vector *pNewOrigin, const QAngle *pNewAngles, const Vector *pNewVelocity)
{
	std::vector<CBaseEntity *> &teleporting = TeleportList();
	if (std::find(teleporting.begin(), teleporting.end(), this) != teleporting.end())
		return;
	teleporting.push_back(this);

	struct Placement
	{
		CBaseEntity *m_pEntity;
		Vector m_vecPrevOrigin;
		QAngle m_angPrevAngles;
	};
	std::vector<CBaseEntity *> hierarchy;
	GetAllInHierarchy(this, hierarchy);
	std::vector<Placement> placements;
	placements.reserve(hierarchy.size());
	// The old placements of all members are recorded before anything moves, because moving the top
	// entity changes the world placement of those below. Listeners are given these values.
	for (CBaseEntity *pEntity : hierarchy)
		placements.push_back({pEntity, pEntity->GetAbsOrigin(), pEntity->GetAbsAngles()});

	for (const Placement &placement : placements)
	{
		CBaseEntity *pEntity = placement.m_pEntity;
		// Each entity is not solid while it is moved and reported; the saved flags are put back at
		// the end of its pass.
		int savedFlags = pEntity->CollisionProp()->GetSolidFlags();
		pEntity->CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);
		if (pEntity == this)
		{
			if (pNewAngles)
				SetLocalAngles(*pNewAngles);
			if (pNewVelocity)
			{
				SetAbsVelocity(*pNewVelocity);
				m_vecBaseVelocity = Vector(0, 0, 0);
			}
			if (pNewOrigin)
			{
				AddEffects(EF_NO_INTERPOLATION);
				UTIL_SetOrigin(this, *pNewOrigin);
			}
		}
		else
		{
			// Parents come earlier in the list, so the frame this one builds on has already been
			// moved.
			pEntity->CalcAbsolutePosition();
		}
		bool physicsRotates = false;
		if (IPhysicsObject *pPhysics = pEntity->GetPhysicsObject())
		{
			if (pEntity == this && pNewVelocity)
				pPhysics->SetVelocity(pNewVelocity, nullptr);
			// Players and box solids keep an upright body that does not turn.
			physicsRotates = !pEntity->IsPlayer() && pEntity->CollisionProp()->GetSolid() != SOLIDTYPE_BOX;
			// A physics body does not follow the entity by itself here, so the bodies of the
			// children are placed as well.
			pPhysics->SetPosition(pEntity->GetAbsOrigin(), physicsRotates ? pEntity->GetAbsAngles() : QAngle(0, 0, 0),
								  true);
		}
		if (g_pNotify)
		{
			const notify_teleport_params_t teleport{placement.m_vecPrevOrigin, placement.m_angPrevAngles,
													physicsRotates};
			notify_system_event_params_t params;
			params.m_pTeleport = &teleport;
			g_pNotify->ReportSystemEvent(pEntity, NOTIFY_EVENT_TELEPORT, params);
		}
		pEntity->CollisionProp()->SetSolidFlags(savedFlags);
	}
	// Waits until the whole hierarchy has arrived, so no member is checked while others are still
	// at the old place.
	for (const Placement &placement : placements)
		placement.m_pEntity->RecheckCollisionRules();

	teleporting.erase(std::find(teleporting.begin(), teleporting.end(), this));
	// Resets the step data to its defaults, so nothing recorded at the old place is carried on
	// from the new one.
	if (auto *pStep = static_cast<StepSimulationData *>(GetDataObject(STEPSIMULATION)))
		*pStep = StepSimulationData{};
}
