/*
 * Turns the keys of five constraint entities and the two objects they join into a descriptor for
 * the physics library, and has physenv make the joint. Each CreateConstraint gets its objects
 * already resolved in the attachment, fills the descriptor and returns the library's constraint.
 * The pulley and the length limit also hold their keys within range, writing the held values back
 * to the members, and keep their anchor points in m_offset. Their overlays later turn those points
 * back to world space through the objects of the live constraint.
 */
#include "dlls/physics/constraints/physconstraintkinds.h"

#include "dlls/entities/base/debugoverlaybits.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/physics/constraints/constraintvalues.h"
#include "dlls/physics/physicssupport.h"
#include "dlls/physics/props/physkeylimits.h"
#include "game_shared/physics/physicsgameflags.h"
#include "interfaces/iqphysicskeys.h"
#include "ostrum1/mathlib/matrix3x4.h"

#include <algorithm>

ENTITY_FACTORY(phys_ballsocket, CPhysBallSocket);
ENTITY_FACTORY(phys_constraint, CPhysFixed);
ENTITY_FACTORY(phys_pulleyconstraint, CPhysPulley);
ENTITY_FACTORY(phys_lengthconstraint, CPhysLength);
ENTITY_FACTORY(phys_ragdollconstraint, CRagdollConstraint);

// m_offset has no map key: CreateConstraint fills it, and it is saved with the entity because the
// overlay reads it long after creation.
DATADESC_BEGIN(CPhysPulley)
	DATADESC_KEY(m_position2, FIELD_POSITION_VECTOR, "position2"),
	DATADESC_ARRAY(m_offset, FIELD_VECTOR, 2),
	DATADESC_KEY(m_addLength, FIELD_FLOAT, "addlength"),
	DATADESC_KEY(m_gearRatio, FIELD_FLOAT, "gearratio"),
DATADESC_END(CPhysPulley)

DATADESC_BEGIN(CPhysLength)
	DATADESC_ARRAY(m_offset, FIELD_VECTOR, 2),
	DATADESC_KEY(m_addLength, FIELD_FLOAT, "addlength"),
	DATADESC_KEY(m_minLength, FIELD_FLOAT, "minlength"),
	DATADESC_KEY(m_vecAttach, FIELD_POSITION_VECTOR, "attachpoint"),
DATADESC_END(CPhysLength)

DATADESC_BEGIN(CRagdollConstraint)
	DATADESC_KEY(m_xmin, FIELD_FLOAT, "xmin"),
	DATADESC_KEY(m_xmax, FIELD_FLOAT, "xmax"),
	DATADESC_KEY(m_ymin, FIELD_FLOAT, "ymin"),
	DATADESC_KEY(m_ymax, FIELD_FLOAT, "ymax"),
	DATADESC_KEY(m_zmin, FIELD_FLOAT, "zmin"),
	DATADESC_KEY(m_zmax, FIELD_FLOAT, "zmax"),
	DATADESC_KEY(m_xfriction, FIELD_FLOAT, "xfriction"),
	DATADESC_KEY(m_yfriction, FIELD_FLOAT, "yfriction"),
	DATADESC_KEY(m_zfriction, FIELD_FLOAT, "zfriction"),
DATADESC_END(CRagdollConstraint)

namespace
{
// One of these bits is enough to draw the overlay, as the mask is tested with a plain AND.
constexpr int CONSTRAINT_OVERLAY_BITS = OVERLAY_BBOX_BIT | OVERLAY_PIVOT_BIT | OVERLAY_ABSBOX_BIT;

// A point of the object's space in the world; the fallback when the object is gone.
Vector ConstraintKindsWorldPoint(IPhysicsObject *pObject, const Vector &local, const Vector &fallback)
{
	if (!pObject)
		return fallback;
	Vector world;
	pObject->LocalToWorld(&world, local);
	return world;
}

// inverse(object's world transform) x the transform.
void ConstraintKindsInObjectSpace(IPhysicsObject *pObject, const Matrix3x4 &world, Matrix3x4 &out)
{
	// For an unrotated object at (100, 0, 0) and a transform at (110, 0, 0), the result sits at
	// (10, 0, 0) in the object's space.
	Matrix3x4 objectToWorld, worldToObject;
	pObject->GetPositionMatrix(&objectToWorld);
	InvertMatrix3x4(objectToWorld, worldToObject);
	ConcatMatrices3x4(worldToObject, world, out);
}
} // namespace

// The "torquelimit" key has no effect on this kind.
IPhysicsConstraint *CPhysBallSocket::CreateConstraint(IPhysicsConstraintGroup *pGroup,
													  const constraint_attachment_t &attach)
{
	(void)pGroup;
	balljointdesc_t ball;
	// Both local points come from the same world point, the entity's origin, so the joint starts
	// out satisfied and does not pull the objects together.
	PhysWorldToLocal(attach.pObjects[0], GetAbsOrigin(), ball.constraintPosition[0]);
	PhysWorldToLocal(attach.pObjects[1], GetAbsOrigin(), ball.constraintPosition[1]);
	FillBreakableBlock(ball.constraint, attach);
	// This has to come after FillBreakableBlock, which fills the same block from the entity.
	ball.constraint.torqueLimit = 0.0f;
	return physenv->CreateBallsocketConstraint(attach.pObjects[0], attach.pObjects[1], ball);
}

// An object welded to the world does not collide with others welded there.
IPhysicsConstraint *CPhysFixed::CreateConstraint(IPhysicsConstraintGroup *pGroup, const constraint_attachment_t &attach)
{
	(void)pGroup;
	weldjointdesc_t weld;
	// The relative pose is taken at this moment, so the weld holds the objects as they stand now
	// rather than in some stored pose.
	PhysComputeRelativeTransform(attach.pObjects[0], attach.pObjects[1], weld.attachedRefXform);
	FillBreakableBlock(weld.constraint, attach);
	// Only slot 0 is compared with the world, and the object in slot 1 gets the flag. The OR keeps
	// the object's other game flags.
	if (attach.pObjects[0] == PhysGetWorldObject())
		attach.pObjects[1]->SetGameFlags(attach.pObjects[1]->GetGameFlags() | PHYSGAME_NO_MUTUAL_COLLISION);
	return physenv->CreateFixedConstraint(attach.pObjects[0], attach.pObjects[1], weld);
}

// The rope's length is what it spans now (the second side times the gear
// ratio) plus the added length, never below 0 nor beyond what a save holds
// (the gear ratio and the added length are held so); a gear ratio of 0
// leaves the record's 1. A key that is no finite number counts as 0.
IPhysicsConstraint *CPhysPulley::CreateConstraint(IPhysicsConstraintGroup *pGroup, const constraint_attachment_t &attach)
{
	// The keys are made finite before they enter arithmetic: a NaN would pass through the sums and
	// through std::clamp, whose comparisons are all false for it, and end up in the rope's length.
	m_gearRatio = ConstraintFiniteValue(*this, "gearratio", m_gearRatio, 0.0f);
	m_addLength = ConstraintFiniteValue(*this, "addlength", m_addLength, 0.0f);
	pulleyjointdesc_t pulley;
	FillBreakableBlock(pulley.constraint, attach);
	pulley.pulleyPosition[0] = GetAbsOrigin();
	pulley.pulleyPosition[1] = m_position2;
	for (int i = 0; i < 2; ++i)
	{
		// The anchors are already in each object's own space, so they go into the descriptor and
		// into the overlay's copy without conversion.
		pulley.objectPosition[i] = attach.anchorPosition[i];
		m_offset[i] = attach.anchorPosition[i];
	}
	Vector world0, world1;
	attach.pObjects[0]->LocalToWorld(&world0, attach.anchorPosition[0]);
	attach.pObjects[1]->LocalToWorld(&world1, attach.anchorPosition[1]);
	// Each span is the world distance from an object's anchor to its own pulley point: the
	// entity's origin for the first object, m_position2 for the second.
	const float span0 = (world0 - pulley.pulleyPosition[0]).Length();
	const float span1 = (world1 - pulley.pulleyPosition[1]).Length();
	// The bound keeps span1 times the ratio within PHYSKEY_LONGEST either way; with a span of 200
	// the ratio may reach PHYSKEY_LONGEST / 200. A span of 0 would divide by zero, and needs no
	// bound because its product is 0.
	if (span1 > 0.0f)
		m_gearRatio = PhysKeyWithin(*this, "gearratio", m_gearRatio, -PHYSKEY_LONGEST / span1, PHYSKEY_LONGEST / span1);
	// The upper bound uses the ratio held just above, so the order matters. The maximum with 0
	// keeps the range from turning inside out when the spans alone exceed the longest length.
	m_addLength = PhysKeyWithin(*this, "addlength", m_addLength, -PHYSKEY_LONGEST,
								std::max(PHYSKEY_LONGEST - span0 - span1 * m_gearRatio, 0.0f));
	// With spans of 100 and 50, a ratio of 2 and an added length of 10, the total is 100 + 100 +
	// 10 = 210. A large negative added length ends at 0.
	pulley.totalLength = std::clamp(span0 + span1 * m_gearRatio + m_addLength, 0.0f, PHYSKEY_LONGEST);
	if (m_gearRatio != 0.0f)
		pulley.gearRatio = m_gearRatio;
	// The same spawn flag means something else for each kind: a rigid rope here, a fixed distance
	// for the length limit, angular limits only for the ragdoll joint.
	pulley.isRigid = HasSpawnFlags(kConstraintFlagKindOption);
	return physenv->CreatePulleyConstraint(attach.pObjects[0], attach.pObjects[1], pGroup, pulley);
}

// Draws the rope in three pieces: first anchor to origin, origin to second pulley point, and from
// there to the second anchor. The anchors follow the objects' current poses, and without a
// constraint there are no objects to ask, so nothing is drawn.
void CPhysPulley::DrawDebugGeometryOverlays()
{
	if ((m_debugOverlays & CONSTRAINT_OVERLAY_BITS) && m_pConstraint)
	{
		const Vector origin = GetAbsOrigin();
		const Vector end0 = ConstraintKindsWorldPoint(m_pConstraint->GetReferenceObject(), m_offset[0], origin);
		const Vector end1 = ConstraintKindsWorldPoint(m_pConstraint->GetAttachedObject(), m_offset[1], origin);
		DebugDrawLine(end0, origin, 0, 255, 0, false, 0.0f);
		DebugDrawLine(origin, m_position2, 0, 255, 0, false, 0.0f);
		DebugDrawLine(m_position2, end1, 0, 255, 0, false, 0.0f);
	}
	BaseClass::DrawDebugGeometryOverlays();
}

// The origin stays with attach1's object, also when that object went into
// the attached slot. The lengths are never below 0 nor beyond what a save
// holds (the keys are held so); a key that is no finite number counts as 0.
IPhysicsConstraint *CPhysLength::CreateConstraint(IPhysicsConstraintGroup *pGroup, const constraint_attachment_t &attach)
{
	m_addLength = ConstraintFiniteValue(*this, "addlength", m_addLength, 0.0f);
	m_minLength = ConstraintNonNegativeValue(*this, "minlength", m_minLength, 0.0f);
	lengthjointdesc_t length;
	FillBreakableBlock(length.constraint, attach);
	// points[i] must belong to pObjects[i]. The swap restores that pairing when the attachment
	// exchanged its objects; otherwise each point would be stored in the wrong object's space.
	Vector points[2] = {GetAbsOrigin(), m_vecAttach};
	if (attach.bSwapped)
		std::swap(points[0], points[1]);
	for (int i = 0; i < 2; ++i)
	{
		PhysWorldToLocal(attach.pObjects[i], points[i], length.objectPosition[i]);
		m_offset[i] = length.objectPosition[i];
	}
	// The distance is measured in world space and is the same whether or not the points were
	// swapped.
	const float span = (points[1] - points[0]).Length();
	m_addLength =
		PhysKeyWithin(*this, "addlength", m_addLength, -PHYSKEY_LONGEST, std::max(PHYSKEY_LONGEST - span, 0.0f));
	m_minLength = PhysKeyWithin(*this, "minlength", m_minLength, 0.0f, PHYSKEY_LONGEST);
	// A span of 100 with an added length of 20 allows 120; with -150 the sum is -50 and the limit
	// becomes 0.
	length.totalLength = std::clamp(span + m_addLength, 0.0f, PHYSKEY_LONGEST);
	// With the flag, the minimum equals the maximum, so the objects keep one fixed distance as if
	// joined by a rod, and the "minlength" key plays no part.
	length.minLength = HasSpawnFlags(kConstraintFlagKindOption) ? length.totalLength : m_minLength;
	return physenv->CreateLengthConstraint(attach.pObjects[0], attach.pObjects[1], pGroup, length);
}

// One line joins the two stored points at their objects' current poses; an end whose object is
// gone is drawn at the entity's origin.
void CPhysLength::DrawDebugGeometryOverlays()
{
	if ((m_debugOverlays & CONSTRAINT_OVERLAY_BITS) && m_pConstraint)
	{
		const Vector origin = GetAbsOrigin();
		DebugDrawLine(ConstraintKindsWorldPoint(m_pConstraint->GetReferenceObject(), m_offset[0], origin),
					  ConstraintKindsWorldPoint(m_pConstraint->GetAttachedObject(), m_offset[1], origin), 0, 255, 0,
					  false, 0.0f);
	}
	BaseClass::DrawDebugGeometryOverlays();
}

// The breakable block keeps its defaults: no limits, mass scales 1.
IPhysicsConstraint *CRagdollConstraint::CreateConstraint(IPhysicsConstraintGroup *pGroup,
														 const constraint_attachment_t &attach)
{
	ragdolljointdesc_t ragdoll;
	// Both sides describe the same frame, the entity's own transform, so turning the entity turns
	// the axes the limits apply to, and the two objects agree on that frame at creation.
	ConstraintKindsInObjectSpace(attach.pObjects[0], EntityToWorldTransform(), ragdoll.constraintToReference);
	ConstraintKindsInObjectSpace(attach.pObjects[1], EntityToWorldTransform(), ragdoll.constraintToAttached);
	ragdoll.axes[0] = {m_xmin, m_xmax, 0.0f, m_xfriction};
	ragdoll.axes[1] = {m_ymin, m_ymax, 0.0f, m_yfriction};
	ragdoll.axes[2] = {m_zmin, m_zmax, 0.0f, m_zfriction};
	ragdoll.onlyAngularLimits = HasSpawnFlags(kConstraintFlagKindOption);
	ragdoll.isActive = !HasSpawnFlags(kConstraintFlagStartInactive);
	return physenv->CreateRagdollConstraint(attach.pObjects[0], attach.pObjects[1], pGroup, ragdoll);
}
