// The client entity's hierarchy and transforms: parent and child links, the
// cached world placement with its stale marks, conversions between local and
// world values, and the list of entities that have a parent.
#include "cl_dll/clientframework/baseentity/c_baseentity.h"

#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/clientframework/shadows/clientshadowmgr.h"
#include "game_shared/hierarchy/moveparentplacement.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/anglearithmetic.h"
#include "ostrum1/mathlib/transform3x4.h"

#include <cfloat>

namespace
{
// While this is false, CalcAbsolutePosition returns at once and the getters hand out the last
// cached placement. The stale marks stay set, so the first query after it turns true again does
// the work.
bool g_bAbsQueriesValid = true;

// The list is built on first use, so it exists even when another file's static initialisation
// reaches it first. LinkChild adds entities and UnlinkChild takes them out.
CUtlVector<C_BaseEntity *> &PendingTransforms()
{
	static CUtlVector<C_BaseEntity *> s_Pending;
	return s_Pending;
}

// A parent of m_fFlags with this bit moves its attachments on its own, so a
// child at an attachment is recomputed on every query.
constexpr int kFlagAttachmentsMoveFreely = 0x8;

// Whether the handle names the entity (the invalid handle names none).
bool IsHandleOf(const CEntityHandleBase &handle, const C_BaseEntity *pEntity)
{
	return HandleOfEntity(pEntity).ToInt() == handle.ToInt();
}

// Whether pAncestor is pEntity or one of its parents. A chain is never longer
// than the entity list; the bound keeps a damaged chain from hanging.
bool IsSelfOrAncestor(const C_BaseEntity *pAncestor, const C_BaseEntity *pEntity)
{
	int steps = NUM_ENT_ENTRIES;
	for (const C_BaseEntity *p = pEntity; p && steps-- > 0; p = p->GetMoveParent())
	{
		if (p == pAncestor)
			return true;
	}
	return false;
}
} // namespace

void C_BaseEntity::SetAbsQueriesValid(bool bValid)
{
	g_bAbsQueriesValid = bValid;
}

bool C_BaseEntity::IsAbsQueriesValid()
{
	return g_bAbsQueriesValid;
}

const CUtlVector<C_BaseEntity *> &C_BaseEntity::PendingTransformList()
{
	return PendingTransforms();
}

void C_BaseEntity::MarkPendingTransformsDirty()
{
	for (C_BaseEntity *pEntity : PendingTransforms())
	{
		// A bone follower can move when its parent merely animates, without any change to the
		// parent's origin, so its cached placement is marked stale here.
		if (pEntity->IsEffectActive(EF_FOLLOW_PARENT_BONES))
			pEntity->AddEFlags(ENTFLAG_STALE_ABS_TRANSFORM);
	}
}

void C_BaseEntity::RecomputePendingTransforms()
{
	// List order does not matter: a follower asks its parent for its world placement, which brings
	// a stale parent up to date first.
	for (C_BaseEntity *pEntity : PendingTransforms())
	{
		if (pEntity->IsEffectActive(EF_FOLLOW_PARENT_BONES))
			pEntity->CalcAbsolutePosition();
	}
}

void C_BaseEntity::AddToPendingTransformList()
{
	// An index of -1 means "not in the list". This check keeps an entity from being entered twice,
	// which would leave one entry that no index points to.
	if (m_PendingTransformListIndex != -1)
		return;
	m_PendingTransformListIndex = PendingTransforms().AddToTail(this);
}

void C_BaseEntity::RemoveFromPendingTransformList()
{
	if (m_PendingTransformListIndex == -1)
		return;
	CUtlVector<C_BaseEntity *> &list = PendingTransforms();
	int last = list.Count() - 1;
	// The last entry fills the gap, so removal needs no shifting. With five entries and index 1,
	// entry 4 moves to slot 1, its stored index becomes 1, and slot 4 is dropped. The list's order
	// is not kept, so do not remove entries while looping over it.
	if (m_PendingTransformListIndex != last)
	{
		list[m_PendingTransformListIndex] = list[last];
		list[m_PendingTransformListIndex]->m_PendingTransformListIndex = m_PendingTransformListIndex;
	}
	list.Remove(last);
	m_PendingTransformListIndex = -1;
}

C_BaseEntity *C_BaseEntity::GetRootMoveParent()
{
	return RootMoveParentOf(this);
}

// All three conditions must hold. An entity attached by FollowEntity without bone merging lacks
// the effect bit unless it had it already, and then does not count as following.
bool C_BaseEntity::IsFollowingEntity()
{
	return IsEffectActive(EF_FOLLOW_PARENT_BONES) && GetMoveType() == MOVETYPE_NONE && GetMoveParent();
}

C_BaseEntity *C_BaseEntity::GetFollowedEntity()
{
	return IsFollowingEntity() ? GetMoveParent() : nullptr;
}

bool C_BaseEntity::FollowEntity(C_BaseEntity *pTarget, bool bBoneMerge)
{
	if (!pTarget)
	{
		StopFollowingEntity();
		return true;
	}
	// SetParent keeps the world placement by rewriting the local values, so the local origin and
	// angles must be zeroed after it. Zeroed earlier, they would be overwritten and the entity
	// would stay where it was instead of moving onto its target.
	SetParent(pTarget, 0);
	SetMoveType(MOVETYPE_NONE);
	if (bBoneMerge)
		AddEffects(EF_FOLLOW_PARENT_BONES);
	m_Collision.AddSolidFlags(SOLIDFLAG_NOT_SOLID);
	SetLocalOrigin(Vector(0, 0, 0));
	SetLocalAngles(QAngle(0, 0, 0));
	return true;
}

void C_BaseEntity::StopFollowingEntity()
{
	// The parent is dropped while the bone-following bit is still set, so SetParent reads the
	// world placement the entity had as a follower and keeps it.
	SetParent(nullptr, 0);
	RemoveEffects(EF_FOLLOW_PARENT_BONES);
	m_Collision.RemoveSolidFlags(SOLIDFLAG_NOT_SOLID);
	SetMoveType(MOVETYPE_NONE);
}

// Puts the child at the head of the sibling list. The child must not be linked under another
// parent, since its old sibling links are overwritten here without repairing its neighbours;
// ChangeParentLinks unlinks it first.
void C_BaseEntity::LinkChild(C_BaseEntity *pChild)
{
	pChild->m_hPrevSibling = CEntityHandleBase();
	pChild->m_hNextSibling = m_hFirstChild;
	if (C_BaseEntity *pOldFirst = m_hFirstChild.Get())
		pOldFirst->m_hPrevSibling = pChild->m_hSelf;
	m_hFirstChild = pChild->m_hSelf;
	pChild->m_hParent = m_hSelf;
	pChild->AddToPendingTransformList();
	pChild->UpdateInterpolationAmountsRecursive();
}

void C_BaseEntity::UnlinkChild(C_BaseEntity *pChild)
{
	// The neighbours are joined before the child's own links are cleared, because those links are
	// what finds them. For siblings A, B, C, removing B makes A's next C and C's previous A;
	// removing A makes B the first child.
	if (m_hFirstChild == pChild->m_hSelf)
		m_hFirstChild = pChild->m_hNextSibling;
	if (C_BaseEntity *pPrev = pChild->m_hPrevSibling.Get())
		pPrev->m_hNextSibling = pChild->m_hNextSibling;
	if (C_BaseEntity *pNext = pChild->m_hNextSibling.Get())
		pNext->m_hPrevSibling = pChild->m_hPrevSibling;
	pChild->m_hNextSibling = CEntityHandleBase();
	pChild->m_hPrevSibling = CEntityHandleBase();
	pChild->m_hParent = CEntityHandleBase();
	pChild->RemoveFromPendingTransformList();
	pChild->UpdateInterpolationAmountsRecursive();
}

// Changes only the links and leaves the cached placement alone, so after a true result the caller
// must either invalidate it, as HierarchySetParent does, or set it anew, as SetParent does. False
// means the parent was already the wanted one.
bool C_BaseEntity::ChangeParentLinks(C_BaseEntity *pNewParent)
{
	if (pNewParent && IsSelfOrAncestor(this, pNewParent))
	{
		Warning("C_BaseEntity: entity %d cannot take entity %d as its parent: it would be its own ancestor\n",
				m_nIndex, pNewParent->m_nIndex);
		// A refused parent becomes no parent, so the entity leaves its old parent as well.
		pNewParent = nullptr;
	}
	if (IsHandleOf(m_hParent, pNewParent))
		return false;
	if (C_BaseEntity *pOldParent = GetMoveParent())
		pOldParent->UnlinkChild(this);
	else
	{
		// The handle may still hold a value although its entity no longer resolves. Clearing it
		// and leaving the list brings the entity to the same state a regular unlink gives.
		m_hParent = CEntityHandleBase();
		RemoveFromPendingTransformList();
	}
	if (pNewParent)
		pNewParent->LinkChild(this);
	return true;
}

// Keeps the local values, so the entity's world placement changes with its new parent. SetParent
// does the reverse: it keeps the world placement and recomputes the local values.
void C_BaseEntity::HierarchySetParent(C_BaseEntity *pNewParent)
{
	if (IsHandleOf(m_hParent, pNewParent))
		return;
	if (ChangeParentLinks(pNewParent))
		InvalidatePhysicsRecursive(POSITION_CHANGED | ANGLES_CHANGED | VELOCITY_CHANGED);
}

void C_BaseEntity::SetParent(C_BaseEntity *pNewParent, int attachment)
{
	if (IsHandleOf(m_hParent, pNewParent))
		return;
	// These are copies, taken while the old parent is still linked. The getters return references
	// to the cached members, which are overwritten below.
	Vector absOrigin = GetAbsOrigin();
	QAngle absAngles = GetAbsAngles();
	Vector absVelocity = GetAbsVelocity();
	if (!ChangeParentLinks(pNewParent))
		return;
	// The attachment must be stored before the setters run, because they convert to local values
	// through GetParentToWorldTransform, which reads it.
	m_iParentAttachment = static_cast<uint8_t>(attachment);
	// The absolute setters return early when the value is unchanged, and here the world values are
	// meant to stay the same. FLT_MAX makes the comparison fail, so the local values are
	// recomputed under the new parent.
	m_vecAbsOrigin = Vector(FLT_MAX, FLT_MAX, FLT_MAX);
	m_angAbsRotation = QAngle(FLT_MAX, FLT_MAX, FLT_MAX);
	m_vecAbsVelocity = Vector(FLT_MAX, FLT_MAX, FLT_MAX);
	SetAbsOrigin(absOrigin);
	SetAbsAngles(absAngles);
	SetAbsVelocity(absVelocity);
}

void C_BaseEntity::UnlinkFromHierarchy()
{
	if (C_BaseEntity *pParent = GetMoveParent())
		pParent->UnlinkChild(this);
	m_iParentAttachment = 0;
	// Each child's own call unlinks it from this entity, which advances the first child until none
	// is left. The recursion takes the whole subtree apart, not just the first level.
	while (C_BaseEntity *pChild = FirstMoveChild())
	{
		if (pChild->GetMoveParent() != this)
		{
			Warning("C_BaseEntity::UnlinkFromHierarchy(): Entity has a child with the wrong parent!\n");
			// The child's own call would unlink it from the parent it names, not from this list,
			// so it is removed here first; otherwise the loop would keep meeting the same child.
			UnlinkChild(pChild);
		}
		pChild->UnlinkFromHierarchy();
	}
}

void C_BaseEntity::UpdateOnRemove()
{
	UnlinkFromHierarchy();
	m_hGroundEntity = CEntityHandleBase();
	m_fFlags &= ~FL_GROUNDED;
}

// Marks cached world values stale here and down the tree without computing anything; the getters
// do that on demand. The setters call it before they store a new value.
void C_BaseEntity::InvalidatePhysicsRecursive(int changeFlags)
{
	int dirtyFlags = 0;
	if (changeFlags & VELOCITY_CHANGED)
		dirtyFlags |= ENTFLAG_STALE_ABS_VELOCITY;
	if (changeFlags & POSITION_CHANGED)
	{
		dirtyFlags |= ENTFLAG_STALE_ABS_TRANSFORM | ENTFLAG_STALE_VISIBILITY_INFO;
		m_Collision.MarkPartitionHandleDirty();
	}
	if (changeFlags & ANGLES_CHANGED)
	{
		dirtyFlags |= ENTFLAG_STALE_ABS_TRANSFORM;
		// When turning does not affect the surrounding box, the leaf system and the shadow manager
		// are told of the change directly.
		if (m_Collision.RotationDirtiesSurroundingBox())
			m_Collision.MarkSurroundingBoundsDirty();
		else
		{
			if (m_hLeafRender != INVALID_CLIENT_RENDER_HANDLE)
				ClientLeafSystem().RenderableChanged(m_hLeafRender);
			ClientShadowMgr().AddRenderableToDirtyShadowList(this, false);
			ClientShadowMgr().MarkRenderToTextureShadowDirty(m_hShadow);
		}
		// Turning a parent swings its children around it, so their positions and velocities change
		// too. The flags are widened after this entity's own marks were chosen: a pure turn leaves
		// its own absolute velocity valid.
		changeFlags |= POSITION_CHANGED | VELOCITY_CHANGED;
	}
	AddEFlags(dirtyFlags);

	bool bOnlyThroughAttachments = false;
	if (changeFlags & ANIMATION_CHANGED)
	{
		ClientShadowMgr().MarkRenderToTextureShadowDirty(m_hShadow);
		// If only the animation changed, the entity's own frame stayed put. Children are then
		// affected only when they hang from an attachment or follow bones, and the loop skips the
		// others.
		bOnlyThroughAttachments = (changeFlags & (POSITION_CHANGED | ANGLES_CHANGED | VELOCITY_CHANGED)) == 0;
		// What reaches the children is a plain move, so grandchildren are all marked, whether or
		// not they use attachments.
		changeFlags = POSITION_CHANGED | ANGLES_CHANGED | VELOCITY_CHANGED;
	}

	for (C_BaseEntity *pChild = FirstMoveChild(); pChild; pChild = pChild->NextMovePeer())
	{
		if (bOnlyThroughAttachments && pChild->m_iParentAttachment == 0 && !pChild->IsEffectActive(EF_FOLLOW_PARENT_BONES))
			continue;
		pChild->InvalidatePhysicsRecursive(changeFlags);
	}
}

void C_BaseEntity::CalcAbsolutePosition()
{
	if (!g_bAbsQueriesValid || !IsEFlagSet(ENTFLAG_STALE_ABS_TRANSFORM))
		return;
	// The mark is cleared before the work starts. MoveToAimEnt goes through SetAbsOrigin and
	// SetAbsAngles, which call this method again; with the mark still set they would recurse
	// without end.
	RemoveEFlags(ENTFLAG_STALE_ABS_TRANSFORM);

	C_BaseEntity *pParent = GetMoveParent();
	if (!pParent)
	{
		// Without a parent, local space is world space. Only the cached absolute angles are
		// normalized; the local angles keep the value they were given.
		AnglesOriginToMatrix3x4(m_angRotation, m_vecOrigin, m_rgflCoordinateFrame);
		m_vecAbsOrigin = m_vecOrigin;
		m_angAbsRotation = QAngle(NormalizeAngle(m_angRotation.x), NormalizeAngle(m_angRotation.y),
								  NormalizeAngle(m_angRotation.z));
		return;
	}
	if (IsEffectActive(EF_FOLLOW_PARENT_BONES))
	{
		MoveToAimEnt();
		return;
	}

	PlaceInParentFrame(*this, *pParent);
	// The result is already out of date for the next query, so the mark cleared above is set
	// again.
	if (m_iParentAttachment != 0 && (pParent->GetFlags() & kFlagAttachmentsMoveFreely))
		AddEFlags(ENTFLAG_STALE_ABS_TRANSFORM);
}

void C_BaseEntity::CalcAbsoluteVelocity()
{
	CalcAbsVelocityUnderParent(*this);
}

// Const to the caller, but it refreshes the cache when that is stale. The reference points at the
// cached member and changes with later moves, so copy it to keep an old value.
const Vector &C_BaseEntity::GetAbsOrigin() const
{
	const_cast<C_BaseEntity *>(this)->CalcAbsolutePosition();
	return m_vecAbsOrigin;
}

const QAngle &C_BaseEntity::GetAbsAngles() const
{
	const_cast<C_BaseEntity *>(this)->CalcAbsolutePosition();
	return m_angAbsRotation;
}

const Vector &C_BaseEntity::GetAbsVelocity() const
{
	const_cast<C_BaseEntity *>(this)->CalcAbsoluteVelocity();
	return m_vecAbsVelocity;
}

const Matrix3x4 &C_BaseEntity::EntityToWorldTransform() const
{
	const_cast<C_BaseEntity *>(this)->CalcAbsolutePosition();
	return m_rgflCoordinateFrame;
}

void C_BaseEntity::SetLocalOrigin(const Vector &origin)
{
	if (m_vecOrigin == origin)
		return;
	InvalidatePhysicsRecursive(POSITION_CHANGED);
	m_vecOrigin = origin;
}

void C_BaseEntity::SetLocalAngles(const QAngle &angles)
{
	if (m_angRotation == angles)
		return;
	InvalidatePhysicsRecursive(ANGLES_CHANGED);
	m_angRotation = angles;
}

void C_BaseEntity::SetLocalOriginDim(int axis, float value)
{
	if (m_vecOrigin[axis] == value)
		return;
	InvalidatePhysicsRecursive(POSITION_CHANGED);
	m_vecOrigin[axis] = value;
}

void C_BaseEntity::SetLocalAnglesDim(int axis, float value)
{
	// Normalizing before the comparison means that 370 on an axis already at 10 counts as no
	// change. SetLocalAngles, in contrast, stores its angles as given.
	float normalized = NormalizeAngle(value);
	if (m_angRotation[axis] == normalized)
		return;
	InvalidatePhysicsRecursive(ANGLES_CHANGED);
	m_angRotation[axis] = normalized;
}

void C_BaseEntity::SetLocalVelocity(const Vector &velocity)
{
	if (m_vecVelocity == velocity)
		return;
	InvalidatePhysicsRecursive(VELOCITY_CHANGED);
	m_vecVelocity = velocity;
}

void C_BaseEntity::SetLocalAngularVelocity(const Vector &angularVelocity)
{
	if (m_vecAngVelocity != angularVelocity)
		m_vecAngVelocity = angularVelocity;
}

void C_BaseEntity::SetAbsOrigin(const Vector &origin)
{
	// The cache must be current before the comparison, or a stale origin that happens to match
	// would end the call too early.
	CalcAbsolutePosition();
	if (m_vecAbsOrigin == origin)
		return;
	InvalidatePhysicsRecursive(POSITION_CHANGED);
	// The call above marked this entity stale along with its children. Its own world values are
	// written directly here, so only the children keep the mark; left set, it would make the next
	// query recompute them from the local values.
	RemoveEFlags(ENTFLAG_STALE_ABS_TRANSFORM);
	m_vecAbsOrigin = origin;
	// Only the translation column changes, since the rotation stays as it was.
	SetMatrixColumn(origin, 3, m_rgflCoordinateFrame);
	if (!GetMoveParent())
	{
		m_vecOrigin = origin;
		return;
	}
	Matrix3x4 parentToWorld;
	GetParentToWorldTransform(parentToWorld);
	// With an unturned parent at (100, 0, 0), a world origin of (130, 0, 0) becomes a local origin
	// of (30, 0, 0).
	InverseTransformPoint(origin, parentToWorld, m_vecOrigin);
}

void C_BaseEntity::SetAbsAngles(const QAngle &angles)
{
	CalcAbsolutePosition();
	if (m_angAbsRotation == angles)
		return;
	InvalidatePhysicsRecursive(ANGLES_CHANGED);
	RemoveEFlags(ENTFLAG_STALE_ABS_TRANSFORM);
	m_angAbsRotation = angles;
	// The matrix is rebuilt around the cached origin, so the entity turns in place.
	AnglesOriginToMatrix3x4(angles, m_vecAbsOrigin, m_rgflCoordinateFrame);
	C_BaseEntity *pParent = GetMoveParent();
	if (!pParent)
	{
		m_angRotation = angles;
		return;
	}
	if (pParent->GetAbsAngles() == angles)
	{
		m_angRotation = QAngle(0, 0, 0);
		return;
	}
	Matrix3x4 parentToWorld, worldToParent, localTransform;
	GetParentToWorldTransform(parentToWorld);
	InvertMatrix3x4(parentToWorld, worldToParent);
	// World-to-parent times entity-to-world leaves entity-to-parent. Under a parent with yaw 90, a
	// wanted world yaw of 120 gives a local yaw of 30.
	ConcatMatrices3x4(worldToParent, m_rgflCoordinateFrame, localTransform);
	Matrix3x4ToAngles(localTransform, m_angRotation);
}

void C_BaseEntity::SetAbsVelocity(const Vector &velocity)
{
	if (m_vecAbsVelocity == velocity)
		return;
	InvalidatePhysicsRecursive(VELOCITY_CHANGED);
	RemoveEFlags(ENTFLAG_STALE_ABS_VELOCITY);
	m_vecAbsVelocity = velocity;
	m_vecVelocity = LocalVelocityUnder(GetMoveParent(), velocity);
}

void C_BaseEntity::ParentSpaceToWorld(const Vector &point, Vector &out) const
{
	Matrix3x4 parentToWorld;
	GetParentToWorldTransform(parentToWorld);
	TransformPoint(point, parentToWorld, out);
}

// Applies only the rotation, unlike ParentSpaceToWorld. With an unturned parent at (10, 0, 0), the
// point (1, 0, 0) becomes (11, 0, 0), but the direction (1, 0, 0) stays as it is. Without a parent
// both return their input.
void C_BaseEntity::ParentDirectionToWorld(const Vector &direction, Vector &out) const
{
	Matrix3x4 parentToWorld;
	GetParentToWorldTransform(parentToWorld);
	RotateVector(direction, parentToWorld, out);
}

void C_BaseEntity::SetLocalTransform(const Matrix3x4 &transform)
{
	Vector origin;
	GetMatrixColumn(transform, 3, origin);
	QAngle angles;
	Matrix3x4ToAngles(transform, angles);
	// Going through the setters marks the cached placement and the children stale; writing the
	// members directly would not.
	SetLocalOrigin(origin);
	SetLocalAngles(angles);
}

void C_BaseEntity::MoveToAimEnt()
{
	Vector origin;
	QAngle angles;
	GetAttachedEntityOrigin(GetMoveParent(), origin, angles);
	SetAbsOrigin(origin);
	SetAbsAngles(angles);
}

void C_BaseEntity::GetAttachedEntityOrigin(C_BaseEntity *pEntity, Vector &origin, QAngle &angles)
{
	// Without an entity to follow, the answer is this entity's own placement, so MoveToAimEnt
	// leaves it where it is.
	if (!pEntity)
	{
		origin = GetAbsOrigin();
		angles = GetAbsAngles();
		return;
	}
	origin = pEntity->GetAbsOrigin();
	angles = pEntity->GetAbsAngles();
}

void C_BaseEntity::GetParentToWorldTransform(Matrix3x4 &out) const
{
	C_BaseEntity *pParent = GetMoveParent();
	if (!pParent)
	{
		SetIdentityMatrix3x4(out);
		return;
	}
	Vector origin;
	QAngle angles;
	// If the parent cannot supply the attachment, the parent's own frame is used below.
	if (m_iParentAttachment != 0 && pParent->GetAttachment(m_iParentAttachment, origin, angles))
	{
		AnglesOriginToMatrix3x4(angles, origin, out);
		return;
	}
	CopyMatrix3x4(pParent->EntityToWorldTransform(), out);
}

// This version ignores the index and answers with the entity's own placement, so a child at an
// attachment of such a parent is placed as if it hung from the parent itself.
bool C_BaseEntity::GetAttachment(int, Vector &origin, QAngle &angles)
{
	origin = GetAbsOrigin();
	angles = GetAbsAngles();
	return true;
}

void C_BaseEntity::GetVectors(Vector *pForward, Vector *pRight, Vector *pUp) const
{
	const Matrix3x4 &frame = EntityToWorldTransform();
	if (pForward)
		GetMatrixColumn(frame, 0, *pForward);
	if (pRight)
	{
		// The matrix's second column points left, so it is negated to give right.
		GetMatrixColumn(frame, 1, *pRight);
		*pRight = -*pRight;
	}
	if (pUp)
		GetMatrixColumn(frame, 2, *pUp);
}

Vector C_BaseEntity::EyePosition()
{
	// The view offset is added along the world axes and does not turn with the entity.
	return GetAbsOrigin() + m_vecViewOffset;
}

Vector C_BaseEntity::WorldSpaceCenter() const
{
	return m_Collision.WorldSpaceCenter();
}

void C_BaseEntity::OnSave()
{
	// Brings the cached world values up to date before they are saved, since they may still be
	// marked stale.
	CalcAbsolutePosition();
	CalcAbsoluteVelocity();
}
