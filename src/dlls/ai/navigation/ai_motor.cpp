/*
 * Turns an NPC toward its ideal yaw, blends its queued facing targets into one direction and works
 * out move distances from speed and acceleration. SetIdealYawAndSpeed stores the yaw, settles the
 * speed and goes straight into UpdateYaw, which turns the local angles by one think's share. The
 * queue methods stamp targets with the clock, and BlendedFacingDirection drops the expired ones
 * before folding the rest together in queue order. The distance methods read the current velocity
 * and the move interval, so both must be set for the think beforehand. The yaw state, velocities,
 * dismount and facing queue are saved with the motor.
 */
#include "dlls/ai/navigation/ai_motor.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/ai/navigation/ai_localnavigator.h"
#include "dlls/ai/navigation/ai_moveprobe.h"
#include "dlls/entities/util/engineservices.h"
#include "game_shared/saverestore/saverestoreops.h"
#include "game_shared/saverestore/utlvectordataops.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/anglearithmetic.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "qstdlib/random.h"

#include <algorithm>
#include <cmath>

namespace
{
// The longest think gap a turn is allowed to make up for.
constexpr float MAX_TURN_INTERVAL = 0.2f;
// The yaw speed is in degrees per tenth of a second.
constexpr float YAW_SPEED_UNITS_PER_SECOND = 10.0f;
constexpr int FACING_KIND_COUNT = 3;

// One facing target as it is saved.
struct FacingTargetRecord
{
	DATADESC_DECLARE();

	int kind = FACING_POSITION;
	EHANDLE hEntity;
	Vector position{0.0f, 0.0f, 0.0f};
	float start = 0.0f;
	float end = 0.0f;
	float ramp = 0.0f;
	float importance = 0.0f;
};
} // namespace

// start and end hold absolute clock times and so are saved as FIELD_TIME, while ramp is a fraction
// of the duration and stays a plain float.
DATADESC_BEGIN_ROOT(FacingTargetRecord)
	DATADESC_MEMBER(kind, FIELD_INTEGER),
	DATADESC_MEMBER(hEntity, FIELD_EHANDLE),
	DATADESC_MEMBER(position, FIELD_POSITION_VECTOR),
	DATADESC_MEMBER(start, FIELD_TIME),
	DATADESC_MEMBER(end, FIELD_TIME),
	DATADESC_MEMBER(ramp, FIELD_FLOAT),
	DATADESC_MEMBER(importance, FIELD_FLOAT),
DATADESC_END(FacingTargetRecord)

namespace
{
using FacingRecordList = std::vector<FacingTargetRecord>;

ISaveRestoreOps *FacingRecordListOps()
{
	return GetUtlVectorDataOps<FacingRecordList, FIELD_EMBEDDED>();
}

// The motor's facing queue in a save: its targets as a list of records. A
// restored target of an unknown kind is dropped.
class CFacingQueueSaveOps final : public CDefSaveRestoreOps
{
public:
	// Copies the queue into records that have a descriptor of their own, which the embedded list
	// ops work from; owner and type description are passed on unchanged.
	void Save(const SaveCustomFieldInfo_t &fieldInfo, ISave *pSave) override
	{
		const auto &queue = *static_cast<const std::vector<FacingTarget> *>(fieldInfo.m_pField);
		FacingRecordList records;
		records.reserve(queue.size());
		for (const FacingTarget &target : queue)
		{
			FacingTargetRecord &record = records.emplace_back();
			record.kind = target.kind;
			record.hEntity = target.hEntity;
			record.position = target.position;
			record.start = target.start;
			record.end = target.end;
			record.ramp = target.ramp;
			record.importance = target.importance;
		}
		FacingRecordListOps()->Save({&records, fieldInfo.m_pOwner, fieldInfo.m_pTypeDesc}, pSave);
	}

	void Restore(const SaveCustomFieldInfo_t &fieldInfo, IRestore *pRestore) override
	{
		auto &queue = *static_cast<std::vector<FacingTarget> *>(fieldInfo.m_pField);
		FacingRecordList records;
		FacingRecordListOps()->Restore({&records, fieldInfo.m_pOwner, fieldInfo.m_pTypeDesc}, pRestore);
		// Cleared first, so restoring over a filled queue replaces its targets instead of adding
		// to them.
		queue.clear();
		for (const FacingTargetRecord &record : records)
		{
			// Accepted kinds run from 0 to 2. A record of kind 3 is skipped with a warning, and
			// those after it still load in their saved order.
			if (record.kind < 0 || record.kind >= FACING_KIND_COUNT)
			{
				Warning("Facing queue: dropped a target of the unknown kind %d\n", record.kind);
				continue;
			}
			FacingTarget &target = queue.emplace_back();
			target.kind = record.kind;
			target.hEntity = record.hEntity;
			target.position = record.position;
			target.start = record.start;
			target.end = record.end;
			target.ramp = record.ramp;
			target.importance = record.importance;
		}
	}

	bool IsEmpty(const SaveCustomFieldInfo_t &fieldInfo) override
	{
		return static_cast<const std::vector<FacingTarget> *>(fieldInfo.m_pField)->empty();
	}

	void MakeEmpty(const SaveCustomFieldInfo_t &fieldInfo) override
	{
		static_cast<std::vector<FacingTarget> *>(fieldInfo.m_pField)->clear();
	}
};

// One shared instance is enough because the ops keep no state; being static, it stays valid for
// the descriptor entry that holds its pointer.
ISaveRestoreOps *FacingQueueSaveOps()
{
	static CFacingQueueSaveOps s_Ops;
	return &s_Ops;
}
} // namespace

// The move probe and the move interval are not saved: Init takes the probe from the outer, and the
// interval belongs to a single think.
DATADESC_BEGIN_ROOT(CAI_Motor)
	DATADESC_MEMBER(m_IdealYaw, FIELD_FLOAT),
	DATADESC_MEMBER(m_YawSpeed, FIELD_FLOAT),
	DATADESC_MEMBER(m_vecVelocity, FIELD_VECTOR),
	DATADESC_MEMBER(m_vecAngularVelocity, FIELD_VECTOR),
	DATADESC_MEMBER(m_nDismountSequence, FIELD_INTEGER),
	DATADESC_MEMBER(m_vecDismount, FIELD_VECTOR),
	DATADESC_CUSTOM(m_facingQueue, FacingQueueSaveOps()),
DATADESC_END(CAI_Motor)

CAI_Motor::CAI_Motor(CAI_BaseNPC *pOuter) : CAI_Component(pOuter) {}

CAI_Motor::~CAI_Motor() = default;

void CAI_Motor::Init(IAI_MovementSink *pMovementServices)
{
	SetMovementSinkTarget(pMovementServices);
	// The probe is taken once here, so the outer must already have it when Init runs.
	m_pMoveProbe = GetOuter() ? GetOuter()->GetMoveProbe() : nullptr;
}

void CAI_Motor::EndMove()
{
	// With the velocity at zero, GetCurSpeed and the distances built on it count from rest.
	m_vecVelocity = Vector(0.0f, 0.0f, 0.0f);
	if (CAI_LocalNavigator *pLocalNavigator = GetOuter()->GetLocalNavigator())
		pLocalNavigator->ResetSteering();
}

// Yaw.

void CAI_Motor::UpdateYaw(int yawSpeed)
{
	CAI_BaseNPC *pNPC = GetOuter();
	if (yawSpeed == -1)
		yawSpeed = static_cast<int>(m_YawSpeed);
	pNPC->m_ScheduleState.bTaskUpdatedYaw = true;

	QAngle angles = pNPC->GetLocalAngles();
	const float current = AngleMod(angles.y);
	const float target = AngleMod(m_IdealYaw);
	// A yaw speed of 30 over 0.1 seconds allows 30 * 10 * 0.1 = 30 degrees. A gap of a whole
	// second counts as 0.2 and allows 60, so a late think cannot snap the NPC round.
	const float dt = std::clamp(CurrentTime() - pNPC->GetLastThink(), 0.0f, MAX_TURN_INTERVAL);
	const float maxTurn = std::max(0.0f, static_cast<float>(yawSpeed) * YAW_SPEED_UNITS_PER_SECOND * dt);
	// Both yaws are wrapped to one circle, so a single correction by 360 finds the shorter way:
	// from 350 to 10 the difference is -340, which becomes +20.
	float delta = target - current;
	if (delta > 180.0f)
		delta -= 360.0f;
	else if (delta < -180.0f)
		delta += 360.0f;
	// Clamping on both sides lets the turn end on the ideal yaw without overshooting it; the sum
	// is wrapped again, so 350 + 20 becomes 10.
	const float next = AngleMod(current + std::clamp(delta, -maxTurn, maxTurn));
	if (next != current)
	{
		angles.y = next;
		pNPC->SetLocalAngles(angles);
	}
}

void CAI_Motor::ResetYawSpeed()
{
	// Without a sink that answers, the NPC turns at its own maximum.
	const float yawSpeed = QueryYawSpeed();
	m_YawSpeed = yawSpeed >= 0.0f ? yawSpeed : GetOuter()->MaxYawSpeed();
}

void CAI_Motor::SetIdealYawAndSpeed(float yaw, float yawSpeed)
{
	m_IdealYaw = yaw;
	if (yawSpeed == -1.0f)
		ResetYawSpeed();
	else if (yawSpeed != -2.0f)
		m_YawSpeed = yawSpeed;
	// Must come last: UpdateYaw(-1) reads the yaw and the speed settled above.
	UpdateYaw(-1);
}

void CAI_Motor::SetIdealYawToTarget(const Vector &position, float yawSpeed)
{
	SetIdealYawAndSpeed(GetOuter()->CalcIdealYaw(position), yawSpeed);
}

// Only stores the yaw; the turn waits for the next UpdateYaw. A range of 30 shifts the yaw by -15
// to 15 degrees, and a range of zero or less leaves it exact.
void CAI_Motor::SetIdealYawToTargetRandomized(const Vector &position, float range)
{
	float yaw = GetOuter()->CalcIdealYaw(position);
	if (range > 0.0f)
		yaw = NormalizeAnglePositive(yaw + RandomFloat(-range * 0.5f, range * 0.5f));
	m_IdealYaw = yaw;
}

float CAI_Motor::DeltaIdealYaw() const
{
	const float current = AngleMod(GetOuter()->GetLocalAngles().y);
	if (current == m_IdealYaw)
		return 0.0f;
	return AngleDifference(m_IdealYaw, current);
}

// Facing targets.

void CAI_Motor::AppendFacingTarget(FacingTarget target, float importance, float duration, float ramp)
{
	// The end is an absolute time, so a target runs out by the clock alone. The ramp becomes a
	// share of the duration: 0.5 seconds out of 2 is kept as 0.25.
	const float now = CurrentTime();
	target.start = now;
	target.end = now + duration;
	// A target without a duration has no ramp to speak of (and weighs nothing).
	target.ramp = duration > 0.0f ? ramp / duration : 0.0f;
	target.importance = importance;
	m_facingQueue.push_back(target);
}

// The old target is removed and the new one appended, which moves the entity to the back of the
// queue, where it counts most in BlendedFacingDirection.
void CAI_Motor::QueueFacingEntityAt(CBaseEntity *pEntity, const Vector &position, float importance, float duration,
									float ramp)
{
	// Without an entity there is nothing of the same entity to replace (a null
	// handle would match every fixed position).
	if (pEntity)
		std::erase_if(m_facingQueue, [pEntity](const FacingTarget &target) { return target.IsThis(pEntity); });
	FacingTarget target;
	target.kind = FACING_ENTITY_AT;
	target.hEntity = pEntity;
	target.position = position;
	AppendFacingTarget(target, importance, duration, ramp);
}

void CAI_Motor::QueueFacingPosition(const Vector &position, float importance, float duration, float ramp)
{
	// Removing the match first means that queuing a position again renews its times and importance
	// instead of counting it twice.
	std::erase_if(m_facingQueue, [&position](const FacingTarget &target) { return target.position == position; });
	FacingTarget target;
	target.kind = FACING_POSITION;
	target.position = position;
	AppendFacingTarget(target, importance, duration, ramp);
}

void CAI_Motor::QueueFacingEntity(CBaseEntity *pEntity, float importance, float duration, float ramp)
{
	// An entity's eyes without an entity could never be faced.
	if (!pEntity)
		return;
	std::erase_if(m_facingQueue,
				  [pEntity](const FacingTarget &target) { return target.IsThis(pEntity) && target.ramp == 0.0f; });
	FacingTarget target;
	target.kind = FACING_ENTITY_EYES;
	target.hEntity = pEntity;
	AppendFacingTarget(target, importance, duration, ramp);
}

void CAI_Motor::DropExpiredFacingTargets()
{
	std::erase_if(m_facingQueue, [](const FacingTarget &target) { return !target.IsActive(); });
}

float CAI_Motor::BlendedFacingDirection(Vector &direction)
{
	// Done before the loop so that only live targets are weighed; with none left, the direction
	// stays zero and so does the weight.
	DropExpiredFacingTargets();
	direction = Vector(0.0f, 0.0f, 0.0f);
	float weight = 0.0f;
	const Vector origin = GetOuter()->GetAbsOrigin();
	for (FacingTarget &target : m_facingQueue)
	{
		const float w = target.GetWeight();
		Vector toTarget = target.GetPosition() - origin;
		VectorNormalize(toTarget);
		// Each target pulls the result so far toward itself by its weight, so a weight of 1
		// replaces everything before it. East at 0.5 and then north at 0.5 gives north-east,
		// because the first is normalized to full length before the second is mixed in.
		direction = toTarget * w + direction * (1.0f - w);
		VectorNormalize(direction);
		// Multiplies the shares left uncovered: 0.5 and 0.5 give 1 - 0.5 * 0.5 = 0.75, so the
		// total stays within 0 and 1 as long as each weight does.
		weight = 1.0f - (1.0f - weight) * (1.0f - w);
	}
	return weight;
}

// Distances and speeds.

float CAI_Motor::IntervalDistance() const
{
	// A current speed of 100 and a ground speed of 200 over 0.1 seconds give 15 units.
	return (GetCurSpeed() + GetOuter()->GetGroundSpeed()) * m_flMoveInterval * 0.5f;
}

float CAI_Motor::GroundSpeedScaled() const
{
	return GetOuter()->GetGroundSpeed() * GetPlaybackRate();
}

float CAI_Motor::GetPlaybackRate() const
{
	return GetOuter()->GetPlaybackRate();
}

float CAI_Motor::SpeedChangeDistance(float fromSpeed, float toSpeed, float acceleration)
{
	// Zero acceleration would divide by zero. Otherwise, going from 0 to 200 at 400 takes 40000 *
	// 0.5 / 400 = 50 units; slowing down needs a negative acceleration to give a positive
	// distance.
	if (acceleration == 0.0f)
		return 0.0f;
	return ((toSpeed * toSpeed - fromSpeed * fromSpeed) * 0.5f) / acceleration;
}

float CAI_Motor::StoppingDistance(float minimum)
{
	const float deceleration = GetOuter()->GetGroundAcceleration();
	// The time to stop is only defined for a positive deceleration; without one the minimum is the
	// answer.
	if (deceleration <= 0.0f)
		return minimum;
	const float speed = GetCurSpeed();
	// From speed 200 at a deceleration of 400 the stop takes 0.5 seconds and 200 * 0.5 - 400 *
	// 0.25 * 0.5 = 50 units.
	const float t = speed / deceleration;
	const float distance = speed * t - deceleration * t * t * 0.5f;
	return std::max(distance, minimum);
}

float CAI_Motor::ProbeLookAhead()
{
	CAI_BaseNPC *pNPC = GetOuter();
	// The largest value wins, so the probe covers this interval's travel, the room to stop and the
	// NPC's own width.
	return std::max({pNPC->GetGroundSpeed() * m_flMoveInterval, StoppingDistance(10.0f),
					 AI_HullWidth(pNPC->GetHullType())});
}
