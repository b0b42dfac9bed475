// The saved state of a joint (kind 5) and of a joint group (kind 4). A joint
// keeps the record it was made from; its record, the hinge's frames (made
// from where the bodies stood), its pin, switches, motor and break state, and
// its bodies' and group's ids make it again.
#pragma once

#include "interfaces/iqphysics.h"
#include "interfaces/iqphysicskeys.h"
#include "qphysics/save/saverecord.h"

#include <variant>

// What a joint was made from, in the order of EJointKind.
using JointRecord_t = std::variant<weldjointdesc_t, balljointdesc_t, hingejointdesc_t, slidejointdesc_t,
								   pulleyjointdesc_t, lengthjointdesc_t, ragdolljointdesc_t>;

// The kind must be the variant index of the record: a reader gets the kind first and picks the
// record's type by it. The frames and pin points have defaults because they are saved for each
// joint, used or not, which keeps the layout after the record the same for all kinds.
struct ConstraintSaveState_t
{
	SaveRecordStamp_t stamp;
	unsigned int kind = 0;
	// The check refuses a joint if this id or the attached body's is still PHYSSAVE_NO_ID; groupId
	// may keep that value.
	unsigned int referenceId = PHYSSAVE_NO_ID;
	unsigned int attachedId = PHYSSAVE_NO_ID;
	unsigned int groupId = PHYSSAVE_NO_ID;
	JointRecord_t record;
	// A hinge's frames in each body's centre-of-mass space.
	btTransform frameInReference = btTransform::getIdentity();
	btTransform frameInAttached = btTransform::getIdentity();
	// When false, the two pin points are still saved and read, but ApplySaveState ignores them.
	bool hasPin = false;
	btVector3 pinInReference{0, 0, 0};
	btVector3 pinInAttached{0, 0, 0};
	bool active = true;
	bool broken = false;
	// May have either sign, while motorMax and friction must not be negative or the check refuses
	// the joint.
	float motorSpeed = 0.0f;
	float motorMax = 0.0f;
	float friction = 0.0f;
};

struct ConstraintGroupSaveState_t
{
	SaveRecordStamp_t stamp;
	jointgroupdesc_t params;
	// Must not be negative; the group's check refuses such a state.
	int ticksOverTolerance = 0;
	bool active = false;
	bool errorState = false;
};

// One function serves both writing and reading: the archive gets each field by reference and
// either stores it or fills it. The order of the calls is therefore the saved layout, and moving,
// adding or dropping one changes how existing saves are read. This holds for all the visitors
// below.
template <typename Archive>
void VisitJointBreak(Archive &archive, jointbreakdesc_t &limits)
{
	archive.Float(limits.strength);
	archive.Float(limits.forceLimit);
	archive.Float(limits.torqueLimit);
	archive.Float(limits.bodyMassScale[0]);
	archive.Float(limits.bodyMassScale[1]);
	archive.Bool(limits.isActive);
}

template <typename Archive>
void VisitJointAxis(Archive &archive, jointaxislimit_t &axis)
{
	archive.Float(axis.minRotation);
	archive.Float(axis.maxRotation);
	archive.Float(axis.angularVelocity);
	archive.Float(axis.torque);
}

// The overloads of VisitJointRecord are picked by the type the variant holds. Each has its own
// field order: here the break limits come last, while a pulley, a length joint and a ragdoll put
// them first.
template <typename Archive>
void VisitJointRecord(Archive &archive, weldjointdesc_t &record)
{
	archive.Matrix(record.attachedRefXform);
	VisitJointBreak(archive, record.constraint);
}

template <typename Archive>
void VisitJointRecord(Archive &archive, balljointdesc_t &record)
{
	archive.Vec(record.constraintPosition[0]);
	archive.Vec(record.constraintPosition[1]);
	VisitJointBreak(archive, record.constraint);
}

template <typename Archive>
void VisitJointRecord(Archive &archive, hingejointdesc_t &record)
{
	archive.Vec(record.worldPosition);
	archive.Vec(record.worldAxisDirection);
	VisitJointAxis(archive, record.hingeAxis);
	VisitJointBreak(archive, record.constraint);
}

// The break limits sit between the axis and the slide limits, so the fields after them move if
// VisitJointBreak changes.
template <typename Archive>
void VisitJointRecord(Archive &archive, slidejointdesc_t &record)
{
	archive.Matrix(record.attachedRefXform);
	archive.Vec(record.slideAxisRef);
	VisitJointBreak(archive, record.constraint);
	archive.Float(record.limitMin);
	archive.Float(record.limitMax);
	archive.Float(record.friction);
}

template <typename Archive>
void VisitJointRecord(Archive &archive, pulleyjointdesc_t &record)
{
	VisitJointBreak(archive, record.constraint);
	archive.Vec(record.pulleyPosition[0]);
	archive.Vec(record.pulleyPosition[1]);
	archive.Vec(record.objectPosition[0]);
	archive.Vec(record.objectPosition[1]);
	archive.Float(record.totalLength);
	archive.Float(record.gearRatio);
	archive.Bool(record.isRigid);
}

template <typename Archive>
void VisitJointRecord(Archive &archive, lengthjointdesc_t &record)
{
	VisitJointBreak(archive, record.constraint);
	archive.Vec(record.objectPosition[0]);
	archive.Vec(record.objectPosition[1]);
	archive.Float(record.totalLength);
	archive.Float(record.minLength);
}

template <typename Archive>
void VisitJointRecord(Archive &archive, ragdolljointdesc_t &record)
{
	VisitJointBreak(archive, record.constraint);
	archive.Matrix(record.constraintToReference);
	archive.Matrix(record.constraintToAttached);
	archive.Int(record.parentIndex);
	archive.Int(record.childIndex);
	// No count is saved with the axes, so writer and reader must agree on how many a ragdoll has.
	for (jointaxislimit_t &axis : record.axes)
		VisitJointAxis(archive, axis);
	archive.Bool(record.onlyAngularLimits);
	archive.Bool(record.isActive);
	archive.Bool(record.reservedFlag);
}

// A record of the kind's type to read into.
bool EmplaceJointRecord(JointRecord_t &record, unsigned int kind);

// Goes through the stamp, the kind and ids, the record, then the fields shared by all kinds. It
// only moves values; whether they make a usable joint is for CheckConstraintSaveState to say after
// reading.
template <typename Archive>
void VisitConstraintSaveState(Archive &archive, ConstraintSaveState_t &state)
{
	VisitSaveRecordStamp(archive, state.stamp);
	archive.U32(state.kind);
	archive.U32(state.referenceId);
	archive.U32(state.attachedId);
	archive.U32(state.groupId);
	// Only a reader has to choose the record's type, since a writer's record already holds one.
	// The branch is dropped at compile time for a writer, whose kind must already match the
	// record, as CaptureSaveState sets it.
	if constexpr (Archive::IS_READING)
	{
		// With seven types, kinds 0 to 6 are known. For 7 or more the visit ends here, because
		// without a type there is no telling how many bytes the record takes or where the next
		// field starts.
		if (!EmplaceJointRecord(state.record, state.kind))
		{
			archive.Fail("an unknown joint kind");
			return;
		}
	}
	// Must follow the emplace above: when reading, the type held at this point decides which
	// fields are taken from the bytes.
	std::visit([&archive](auto &record) { VisitJointRecord(archive, record); }, state.record);
	// Saved for each kind of joint, though only a hinge's are captured and applied.
	archive.Transform(state.frameInReference);
	archive.Transform(state.frameInAttached);
	archive.Bool(state.hasPin);
	archive.Bt(state.pinInReference);
	archive.Bt(state.pinInAttached);
	archive.Bool(state.active);
	archive.Bool(state.broken);
	archive.Float(state.motorSpeed);
	archive.Float(state.motorMax);
	archive.Float(state.friction);
}

// Unlike a joint's state, this has one fixed layout, so nothing has to be chosen while reading.
// The params are visited field by field, so a field added to jointgroupdesc_t is not saved until
// it is added here.
template <typename Archive>
void VisitConstraintGroupSaveState(Archive &archive, ConstraintGroupSaveState_t &state)
{
	VisitSaveRecordStamp(archive, state.stamp);
	archive.Int(state.params.additionalIterations);
	archive.Int(state.params.minErrorTicks);
	archive.Float(state.params.errorTolerance);
	archive.Int(state.ticksOverTolerance);
	archive.Bool(state.active);
	archive.Bool(state.errorState);
}

// Refuses (with the reason) a joint record no joint can be made from.
bool CheckConstraintSaveState(const ConstraintSaveState_t &state, std::string &reason);
// Follows the same contract as the joint's check: false with a reason, or true with the reason
// left alone.
bool CheckConstraintGroupSaveState(const ConstraintGroupSaveState_t &state, std::string &reason);
