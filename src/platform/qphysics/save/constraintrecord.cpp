// Joints and joint groups to and from their saved state.
#include "qphysics/save/constraintrecord.h"

#include "qphysics/constraints/physicsconstraint.h"
#include "qphysics/constraints/physicsconstraintgroup.h"
#include "qphysics/environment/units.h"

#include <BulletDynamics/ConstraintSolver/btHingeConstraint.h>
#include <cmath>

namespace
{
// The largest error allowed in each entry of the basis's transpose times itself. A uniform scale
// of 1.001 puts about 1.002 on the diagonal, an error of 0.002, and is refused.
constexpr float CONSTRAINTRECORD_ROTATION_SLACK = 1e-3f;
// Applied to each coordinate by itself, on both sides of zero, so a place's straight distance from
// the origin may be somewhat larger.
constexpr float CONSTRAINTRECORD_FARTHEST = 4.0e6f;

// Steps through the variant's types until Index equals kind, because emplace needs its index at
// compile time while kind is known only at run time. Kind 2 passes over 0 and 1 and emplaces a
// hingejointdesc_t; kind 7 runs past the last type, gives false and leaves the record as it was.
template <size_t Index>
bool ConstraintRecordEmplace(JointRecord_t &record, unsigned int kind)
{
	if constexpr (Index < std::variant_size_v<JointRecord_t>)
	{
		if (kind == Index)
		{
			record.emplace<Index>();
			return true;
		}
		return ConstraintRecordEmplace<Index + 1>(record, kind);
	}
	return false;
}

// The matrix's 3x3 part is a rotation and its column of places is in range.
bool ConstraintRecordIsPlacement(const Matrix3x4 &matrix)
{
	const btMatrix3x3 basis(matrix[0][0], matrix[0][1], matrix[0][2], matrix[1][0], matrix[1][1], matrix[1][2],
							matrix[2][0], matrix[2][1], matrix[2][2]);
	// For a rotation this product is the identity: the diagonal holds the squared lengths of the
	// columns, and the other entries are zero when the columns are perpendicular.
	const btMatrix3x3 product = basis.transposeTimes(basis);
	for (int row = 0; row < 3; ++row)
	{
		// Written as a negated <= because a comparison with NaN is false: a NaN is refused here,
		// where a plain > would let it through. The test of the product below does the same.
		if (!(std::fabs(matrix[row][3]) <= CONSTRAINTRECORD_FARTHEST))
			return false;
		for (int column = 0; column < 3; ++column)
		{
			if (!(std::fabs(product[row][column] - (row == column ? 1.0f : 0.0f)) <= CONSTRAINTRECORD_ROTATION_SLACK))
				return false;
		}
	}
	// A mirrored basis also passes the test of the product, and only the sign of the determinant
	// tells it apart: a diagonal of 1, 1, -1 gives the identity above but a determinant of -1.
	return basis.determinant() > 0.0f;
}

// A direction whose length can be taken: a square of its length beyond the
// float range would turn the frame built along it into NaNs.
bool ConstraintRecordHasAxis(const Vector &axis)
{
	// Finite components are not enough: 1e20 squares to 1e40, which overflows a float to infinity
	// and is refused. An axis whose only component is 1e-30 squares to zero and is refused as
	// well.
	const float lengthSqr = axis.LengthSqr();
	return std::isfinite(lengthSqr) && lengthSqr > 0.0f;
}

// A place or a length (inches) within a level's reach, as the matrices' places.
bool ConstraintRecordNear(const Vector &place)
{
	// A NaN coordinate fails its comparison, so it counts as out of range.
	return std::fabs(place.x) <= CONSTRAINTRECORD_FARTHEST && std::fabs(place.y) <= CONSTRAINTRECORD_FARTHEST &&
		   std::fabs(place.z) <= CONSTRAINTRECORD_FARTHEST;
}

bool ConstraintRecordNearLength(float length)
{
	return std::fabs(length) <= CONSTRAINTRECORD_FARTHEST;
}

// What each record needs beyond finite values.
bool ConstraintRecordUsable(const JointRecord_t &record)
{
	if (const auto *pWeld = std::get_if<weldjointdesc_t>(&record))
		return ConstraintRecordIsPlacement(pWeld->attachedRefXform);
	if (const auto *pBall = std::get_if<balljointdesc_t>(&record))
		return ConstraintRecordNear(pBall->constraintPosition[0]) && ConstraintRecordNear(pBall->constraintPosition[1]);
	if (const auto *pHinge = std::get_if<hingejointdesc_t>(&record))
		return ConstraintRecordHasAxis(pHinge->worldAxisDirection) && ConstraintRecordNear(pHinge->worldPosition);
	if (const auto *pSlide = std::get_if<slidejointdesc_t>(&record))
		return ConstraintRecordIsPlacement(pSlide->attachedRefXform) && ConstraintRecordHasAxis(pSlide->slideAxisRef);
	if (const auto *pPulley = std::get_if<pulleyjointdesc_t>(&record))
		return ConstraintRecordNear(pPulley->pulleyPosition[0]) && ConstraintRecordNear(pPulley->pulleyPosition[1]) &&
			   ConstraintRecordNear(pPulley->objectPosition[0]) && ConstraintRecordNear(pPulley->objectPosition[1]) &&
			   ConstraintRecordNearLength(pPulley->totalLength);
	if (const auto *pLength = std::get_if<lengthjointdesc_t>(&record))
		return ConstraintRecordNear(pLength->objectPosition[0]) && ConstraintRecordNear(pLength->objectPosition[1]) &&
			   ConstraintRecordNearLength(pLength->totalLength) && ConstraintRecordNearLength(pLength->minLength);
	if (const auto *pRagdoll = std::get_if<ragdolljointdesc_t>(&record))
		return ConstraintRecordIsPlacement(pRagdoll->constraintToReference) &&
			   ConstraintRecordIsPlacement(pRagdoll->constraintToAttached);
	// The tests above cover each type in the variant, so a type added to JointRecord_t would pass
	// unchecked here until it gets a test of its own.
	return true;
}
} // namespace

bool EmplaceJointRecord(JointRecord_t &record, unsigned int kind)
{
	return ConstraintRecordEmplace<0>(record, kind);
}

// Stops at the first rule that fails and names it in reason, which is left alone on success. The
// group's id is not tested, so a joint that names no group passes.
bool CheckConstraintSaveState(const ConstraintSaveState_t &state, std::string &reason)
{
	if (!ConstraintRecordUsable(state.record))
		reason = "a joint record with no rotation or axis, or with a place out of range";
	else if (state.referenceId == PHYSSAVE_NO_ID || state.attachedId == PHYSSAVE_NO_ID)
		reason = "a joint without both of its bodies";
	else if (state.motorMax < 0.0f || state.friction < 0.0f)
		reason = "a negative motor or friction";
	else
		return true;
	return false;
}

bool CheckConstraintGroupSaveState(const ConstraintGroupSaveState_t &state, std::string &reason)
{
	if (state.ticksOverTolerance < 0)
	{
		reason = "a negative count of substeps";
		return false;
	}
	return true;
}

// The type held by the record alone decides which maker runs. std::visit needs an overload for
// each type in the variant, so adding a joint type without adding it to Maker stops the build.
// ApplySaveState then puts back what the record does not hold.
std::unique_ptr<CPhysicsConstraint> CPhysicsConstraint::MakeFromRecord(CPhysicsObject *pReference,
																		 CPhysicsObject *pAttached,
																		 const JointRecord_t &record)
{
	// Being local to a member function, this struct may call the class's makers with the same
	// access as the function itself.
	struct Maker
	{
		CPhysicsObject *pReference;
		CPhysicsObject *pAttached;
		std::unique_ptr<CPhysicsConstraint> operator()(const weldjointdesc_t &params) const
		{
			return MakeFixed(pReference, pAttached, params);
		}
		std::unique_ptr<CPhysicsConstraint> operator()(const balljointdesc_t &params) const
		{
			return MakeBallSocket(pReference, pAttached, params);
		}
		std::unique_ptr<CPhysicsConstraint> operator()(const hingejointdesc_t &params) const
		{
			return MakeHinge(pReference, pAttached, params);
		}
		std::unique_ptr<CPhysicsConstraint> operator()(const slidejointdesc_t &params) const
		{
			return MakeSliding(pReference, pAttached, params);
		}
		std::unique_ptr<CPhysicsConstraint> operator()(const pulleyjointdesc_t &params) const
		{
			return MakePulley(pReference, pAttached, params);
		}
		std::unique_ptr<CPhysicsConstraint> operator()(const lengthjointdesc_t &params) const
		{
			return MakeLength(pReference, pAttached, params);
		}
		std::unique_ptr<CPhysicsConstraint> operator()(const ragdolljointdesc_t &params) const
		{
			return MakeRagdoll(pReference, pAttached, params);
		}
	};
	return std::visit(Maker{pReference, pAttached}, record);
}

// Fills in the joint's own part of the state. The stamp and the ids of the bodies and the group
// are not set here and are left to the caller.
void CPhysicsConstraint::CaptureSaveState(ConstraintSaveState_t &state) const
{
	// The variant's index is the number EmplaceJointRecord takes when the state is read, so the
	// order of the types in JointRecord_t is part of the save format.
	state.kind = static_cast<unsigned int>(m_Record.index());
	state.record = m_Record;
	// The static_cast below checks nothing, so m_eKind must be tested first. For other kinds the
	// frames keep what the state already held, identity by default.
	if (m_eKind == EJointKind::Hinge)
	{
		const auto *pHinge = static_cast<const btHingeConstraint *>(m_pConstraint.get());
		state.frameInReference = pHinge->getAFrame();
		state.frameInAttached = pHinge->getBFrame();
	}
	state.hasPin = m_Pin.has_value();
	if (m_Pin)
	{
		state.pinInReference = m_Pin->inReference;
		state.pinInAttached = m_Pin->inAttached;
	}
	state.active = m_bActive;
	state.broken = m_bBroken;
	state.motorSpeed = m_flMotorSpeed;
	state.motorMax = m_flMotorMax;
	state.friction = m_flFriction;
}

// Expects a joint already made from this state's record: kind and record are not looked at here,
// and only what can differ from a freshly made joint is overwritten.
void CPhysicsConstraint::ApplySaveState(const ConstraintSaveState_t &state)
{
	// A hinge's frames come from where the bodies stood when it was made, so those of a remade
	// hinge may differ from the saved ones and are replaced.
	if (m_eKind == EJointKind::Hinge)
		static_cast<btHingeConstraint *>(m_pConstraint.get())->setFrames(state.frameInReference, state.frameInAttached);
	// Cleared first, so that a state without a pin also removes one the joint already has.
	m_Pin.reset();
	if (state.hasPin)
		m_Pin = JointPin{state.pinInReference, state.pinInAttached};
	m_bActive = state.active;
	m_bBroken = state.broken;
	m_flMotorSpeed = state.motorSpeed;
	m_flMotorMax = state.motorMax;
	m_flFriction = state.friction;
	// Comes last, so that whatever IsHolding reads of the joint is already the restored state.
	// Bullet's solver leaves out a constraint that is not enabled.
	m_pConstraint->setEnabled(IsHolding());
}

void CPhysicsConstraintGroup::CaptureSaveState(ConstraintGroupSaveState_t &state) const
{
	state.params = m_Params;
	state.ticksOverTolerance = m_nTicksOverTolerance;
	state.active = m_bActive;
	state.errorState = m_bErrorState;
}

// Restores the running state only; m_Params, which the capture also saves, stays as the group has
// it.
void CPhysicsConstraintGroup::ApplySaveState(const ConstraintGroupSaveState_t &state)
{
	m_nTicksOverTolerance = state.ticksOverTolerance;
	m_bActive = state.active;
	m_bErrorState = state.errorState;
}
