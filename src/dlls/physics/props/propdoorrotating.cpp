/*
 * Swings a model door about the vertical axis between its closed angles and an open pose on either
 * side. Spawn derives the open angles before the base spawn places the door, then measures the box
 * swept towards each side once the collision bounds are known. StartOpenMotion picks a side, puts
 * a blocker entity in that box and calls AngularMove; MoveDone snaps the door to m_angGoal and
 * lets the base's move-done function settle the state. The blocker is unsolid while the door
 * stands open and is removed when it shuts.
 */
#include "dlls/physics/props/propdoorrotating.h"

#include "dlls/ai/ai_basenpc.h"
#include "dlls/effects/sound/soundent.h"
#include "dlls/entities/base/debugoverlaybits.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/simple/simpleentities.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/util.h"
#include "dlls/physics/props/propdoortracefilter.h"
#include "game_shared/animation/activity.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/text/numberconvert.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace
{
ConVar g_debug_doors("g_debug_doors", "0");

constexpr float PROPDOOR_DEFAULT_DISTANCE = 90.0f;
// AI sound that tells NPCs to step out of a swinging door's way.
constexpr int PROPDOOR_AI_SOUND_MOVE_AWAY = 0x1000;
constexpr float PROPDOOR_SWING_SOUND_DURATION = 0.5f;
constexpr int PROPDOOR_BLOCKER_COLLISION_GROUP = 14;
constexpr unsigned int PROPDOOR_SWING_MASK = 0x0200400B;
constexpr float PROPDOOR_NPC_SIDE_OFFSET = 24.0f;
constexpr float PROPDOOR_NPC_HEIGHT_OFFSET = 54.0f;
constexpr float PROPDOOR_NPC_FORWARD_OFFSET = 64.0f;

// The world-space box of the entity-space box turned by the angles, relative to the origin.
void PropDoorRotatedBox(const Vector &mins, const Vector &maxs, const QAngle &angles, Vector &outMins,
						Vector &outMaxs)
{
	Vector forward, right, up;
	AnglesToVectors(angles, &forward, &right, &up);
	// The box starts inside out, so the first corner sets both ends of each axis.
	outMins = Vector(1e9f, 1e9f, 1e9f);
	outMaxs = Vector(-1e9f, -1e9f, -1e9f);
	for (int corner = 0; corner < 8; ++corner)
	{
		// The bits of the corner number pick the ends: corner 5, binary 101, takes maxs.x, mins.y
		// and maxs.z.
		const Vector local((corner & 1) ? maxs.x : mins.x, (corner & 2) ? maxs.y : mins.y,
						   (corner & 4) ? maxs.z : mins.z);
		// Local +y points left, hence the minus before right.
		const Vector world = forward * local.x - right * local.y + up * local.z;
		for (int axis = 0; axis < 3; ++axis)
		{
			outMins[axis] = std::min(outMins[axis], world[axis]);
			outMaxs[axis] = std::max(outMaxs[axis], world[axis]);
		}
	}
}

void PropDoorAddToBox(const Vector &mins, const Vector &maxs, Vector &outMins, Vector &outMaxs)
{
	for (int axis = 0; axis < 3; ++axis)
	{
		outMins[axis] = std::min(outMins[axis], mins[axis]);
		outMaxs[axis] = std::max(outMaxs[axis], maxs[axis]);
	}
}

float PropDoorAngleDistance(const QAngle &a, const QAngle &b)
{
	const Vector delta(a.x - b.x, a.y - b.y, a.z - b.z);
	return delta.Length();
}
} // namespace

ENTITY_FACTORY(prop_door_rotating, CPropDoorRotating);

// The swept boxes are not saved; OnRestore works them out again from the saved angles.
DATADESC_BEGIN(CPropDoorRotating)
	DATADESC_KEY(m_vecAxis, FIELD_VECTOR, "axis"),
	DATADESC_KEY(m_flDistance, FIELD_FLOAT, "distance"),
	DATADESC_KEY(m_eSpawnPosition, FIELD_INTEGER, "spawnpos"),
	DATADESC_KEY(m_angRotationAjar, FIELD_VECTOR, "ajarangles"),
	DATADESC_MEMBER(m_angRotationClosed, FIELD_VECTOR),
	DATADESC_MEMBER(m_angRotationOpenForward, FIELD_VECTOR),
	DATADESC_MEMBER(m_angRotationOpenBack, FIELD_VECTOR),
	DATADESC_MEMBER(m_angGoal, FIELD_VECTOR),
	DATADESC_MEMBER(m_hDoorBlocker, FIELD_EHANDLE),
DATADESC_END(CPropDoorRotating)

CPropDoorRotating::~CPropDoorRotating() = default;

void CPropDoorRotating::Spawn()
{
	// Taken before BaseClass::Spawn, whose ApplySpawnPosition may turn the door away from the
	// angles the level gave it.
	m_angRotationClosed = GetLocalAngles();
	m_vecAxis = Vector(0.0f, 0.0f, 1.0f);
	// The sign is dropped, since both sides are derived below: at closed yaw 30 and distance 90,
	// forward is -60 and back is 120.
	m_flDistance = std::fabs(m_flDistance);
	if (m_flDistance == 0.0f || !std::isfinite(m_flDistance))
		m_flDistance = PROPDOOR_DEFAULT_DISTANCE;
	m_angRotationOpenForward = m_angRotationClosed;
	m_angRotationOpenForward.y -= m_flDistance;
	m_angRotationOpenBack = m_angRotationClosed;
	m_angRotationOpenBack.y += m_flDistance;

	BaseClass::Spawn();
	if (IsMarkedForDeletion())
		return;
	CalculateSweep(m_angRotationOpenForward, m_vecForwardSweepMins, m_vecForwardSweepMaxs);
	CalculateSweep(m_angRotationOpenBack, m_vecBackSweepMins, m_vecBackSweepMaxs);
}

void CPropDoorRotating::OnRestore()
{
	BaseClass::OnRestore();
	if (!GetPhysicsObject())
		CreateDoorShadow();
	CalculateSweep(m_angRotationOpenForward, m_vecForwardSweepMins, m_vecForwardSweepMaxs);
	CalculateSweep(m_angRotationOpenBack, m_vecBackSweepMins, m_vecBackSweepMaxs);
}

void CPropDoorRotating::UpdateOnRemove()
{
	RemoveDoorBlocker();
	BaseClass::UpdateOnRemove();
}

// Joins the boxes of the closed and the open pose, relative to the origin. A thin door reaching 48
// along local y, closed at yaw 0 and opened to -90, covers 0 to 48 on both x and y.
void CPropDoorRotating::CalculateSweep(const QAngle &openAngles, Vector &mins, Vector &maxs)
{
	const Vector &boxMins = CollisionProp()->OBBMins();
	const Vector &boxMaxs = CollisionProp()->OBBMaxs();
	PropDoorRotatedBox(boxMins, boxMaxs, m_angRotationClosed, mins, maxs);
	Vector openMins, openMaxs;
	PropDoorRotatedBox(boxMins, boxMaxs, openAngles, openMins, openMaxs);
	PropDoorAddToBox(openMins, openMaxs, mins, maxs);
}

void CPropDoorRotating::SweepOf(int direction, Vector &mins, Vector &maxs) const
{
	if (direction == DOOR_ROTATING_OPEN_BACKWARD)
	{
		mins = m_vecBackSweepMins;
		maxs = m_vecBackSweepMaxs;
		return;
	}
	mins = m_vecForwardSweepMins;
	maxs = m_vecForwardSweepMaxs;
	if (direction == DOOR_ROTATING_OPEN_BOTH)
		PropDoorAddToBox(m_vecBackSweepMins, m_vecBackSweepMaxs, mins, maxs);
}

// Any goal but the forward one counts as backward, the closed angles included, so this tells the
// open side only until a close sets the new goal.
int CPropDoorRotating::CurrentSwingDirection() const
{
	return m_angGoal == m_angRotationOpenForward ? DOOR_ROTATING_OPEN_FORWARD : DOOR_ROTATING_OPEN_BACKWARD;
}

void CPropDoorRotating::ApplySpawnPosition()
{
	if (HasSpawnFlags(kDoorFlagStartOpen) || m_eSpawnPosition == DOOR_SPAWN_OPEN_FORWARD)
	{
		SetLocalAngles(m_angRotationOpenForward);
		SetDoorState(PROPDOOR_OPEN);
	}
	else if (m_eSpawnPosition == DOOR_SPAWN_OPEN_BACK)
	{
		SetLocalAngles(m_angRotationOpenBack);
		SetDoorState(PROPDOOR_OPEN);
	}
	else if (m_eSpawnPosition == DOOR_SPAWN_AJAR)
	{
		SetLocalAngles(m_angRotationAjar);
		SetDoorState(PROPDOOR_AJAR);
	}
	else
	{
		SetLocalAngles(m_angRotationClosed);
		SetDoorState(PROPDOOR_CLOSED);
	}
	m_angGoal = GetLocalAngles();
}

void CPropDoorRotating::AngularMove(const QAngle &goal)
{
	m_angGoal = goal;
	const QAngle &current = GetLocalAngles();
	// With no way to go the time would be 0 and the velocity a division by it, so the move ends at
	// once.
	if (current == goal)
	{
		MoveDone();
		return;
	}
	const QAngle delta(goal.x - current.x, goal.y - current.y, goal.z - current.z);
	const float time = PropDoorAngleDistance(goal, current) / m_flSpeed;
	SetMoveDoneTime(time);
	SetLocalAngularVelocity(QAngle(delta.x / time, delta.y / time, delta.z / time));
}

void CPropDoorRotating::MoveDone()
{
	SetLocalAngles(m_angGoal);
	SetLocalAngularVelocity(QAngle(0.0f, 0.0f, 0.0f));
	// Has to come before the base call, whose move-done function may set a new time for the
	// automatic close.
	SetMoveDoneTime(-1.0f);
	BaseClass::MoveDone();
}

CBaseEntity *CPropDoorRotating::GetDoorBlocker() const
{
	CBaseEntity *pBlocker = m_hDoorBlocker.Get();
	return pBlocker && !pBlocker->IsMarkedForDeletion() ? pBlocker : nullptr;
}

void CPropDoorRotating::RemoveDoorBlocker()
{
	// The handle is kept until the frame's end frees the blocker: no other is
	// made meanwhile.
	UTIL_Remove(GetDoorBlocker());
}

void CPropDoorRotating::PlaceDoorBlocker(const Vector &mins, const Vector &maxs, CBaseEntity *pOwner)
{
	if (CBaseEntity *pBlocker = GetDoorBlocker())
	{
		// The blocker of the last swing guards this one, as a new one would.
		pBlocker->SetAbsOrigin(GetAbsOrigin());
		pBlocker->SetSize(mins, maxs);
		pBlocker->SetOwnerEntity(pOwner);
		pBlocker->CollisionProp()->RemoveSolidFlags(SOLIDFLAG_NOT_SOLID);
		return;
	}
	// One whose removal waits for the frame's end: this swing goes unguarded,
	// so that a door opened and closed again and again within one frame does
	// not fill the entity list with blockers waiting to go.
	if (m_hDoorBlocker.Get())
		return;
	m_hDoorBlocker = CEntityBlocker::Create(GetAbsOrigin(), mins, maxs, pOwner, false);
	if (CBaseEntity *pBlocker = m_hDoorBlocker.Get())
		pBlocker->SetCollisionGroup(PROPDOOR_BLOCKER_COLLISION_GROUP);
}

void CPropDoorRotating::SetDoorBlockerSolid(bool solid)
{
	CBaseEntity *pBlocker = GetDoorBlocker();
	if (!pBlocker)
		return;
	if (solid)
		pBlocker->CollisionProp()->RemoveSolidFlags(SOLIDFLAG_NOT_SOLID);
	else
		pBlocker->CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);
}

void CPropDoorRotating::StartOpenMotion(CBaseEntity *pOpenAwayFrom)
{
	int direction = DOOR_ROTATING_OPEN_FORWARD;
	// Opens away from the entity: with the door at x 0 facing +x, one at x 30 gives 30 > 0 and the
	// backward side. Without an entity the door opens forward.
	if (pOpenAwayFrom)
	{
		Vector forward, right, up;
		GetVectors(&forward, &right, &up);
		if (DotProduct(pOpenAwayFrom->GetAbsOrigin(), forward) > DotProduct(GetAbsOrigin(), forward))
			direction = DOOR_ROTATING_OPEN_BACKWARD;
	}
	CBaseEntity *pActivator = GetActivator();
	bool clear = TestSwingSpace(direction);
	// Only a player's opening away from a player tries the second side, and that side is kept even
	// if it is blocked as well.
	if (!clear && pActivator && pActivator->IsPlayer() && pOpenAwayFrom && pOpenAwayFrom->IsPlayer())
	{
		direction = direction == DOOR_ROTATING_OPEN_FORWARD ? DOOR_ROTATING_OPEN_BACKWARD
															: DOOR_ROTATING_OPEN_FORWARD;
		clear = TestSwingSpace(direction);
	}
	const QAngle &goal =
		direction == DOOR_ROTATING_OPEN_FORWARD ? m_angRotationOpenForward : m_angRotationOpenBack;

	Vector mins, maxs;
	SweepOf(direction, mins, maxs);
	PlaceDoorBlocker(mins, maxs, pOpenAwayFrom);
	// The sound carries as far as the farthest horizontal edge of the box: x -4 to 48 and y -2 to
	// 40 give 48.
	const float volume = std::max({std::fabs(mins.x), std::fabs(mins.y), std::fabs(maxs.x), std::fabs(maxs.y)});
	CSoundEnt::InsertSound(PROPDOOR_AI_SOUND_MOVE_AWAY, GetAbsOrigin() + (mins + maxs) * 0.5f,
						   FloatToIntTruncated(volume), PROPDOOR_SWING_SOUND_DURATION, this);
	// The door swings even so; an unsolid blocker does not trap what already stands in the sweep.
	if (!clear)
		SetDoorBlockerSolid(false);
	AngularMove(goal);
}

void CPropDoorRotating::StartCloseMotion()
{
	// Tested before AngularMove, which replaces the goal that tells which side the door stands on.
	if (GetDoorBlocker() && TestSwingSpace(CurrentSwingDirection()))
		SetDoorBlockerSolid(true);
	AngularMove(m_angRotationClosed);
}

void CPropDoorRotating::OnReachedOpen()
{
	SetDoorBlockerSolid(false);
}

void CPropDoorRotating::OnReachedClosed()
{
	RemoveDoorBlocker();
}

// m_angGoal is kept so that ResumeMotion can go on. The time is then worked out from the angle
// left: a 90 degree swing stopped after 30 needs 0.6 seconds more at speed 100.
void CPropDoorRotating::StopMotion()
{
	SetLocalAngularVelocity(QAngle(0.0f, 0.0f, 0.0f));
	SetMoveDoneTime(-1.0f);
}

void CPropDoorRotating::ResumeMotion()
{
	AngularMove(m_angGoal);
}

bool CPropDoorRotating::TestSwingSpace(int direction)
{
	Vector mins, maxs;
	SweepOf(direction, mins, maxs);
	CTraceFilterDoor filter(this, GetActivator(), 0);
	traceresult_t trace;
	const Vector &origin = GetAbsOrigin();
	// Start and end are the same point, so the trace moves nowhere and reports just what already
	// overlaps the box.
	UTIL_TraceHullFiltered(origin, origin, mins, maxs, PROPDOOR_SWING_MASK, &filter, &trace);
	const bool clear = !trace.m_bStartSolid && !trace.m_bAllSolid;
	if (g_debug_doors.GetBool())
	{
		const int red = clear ? 0 : 255;
		DebugDrawBox(origin, mins, maxs, red, 255 - red, 0, 0, 1.0f);
		if (trace.m_pEntity && !clear)
			DebugDrawEntityBounds(trace.m_pEntity, 255, 255, 0, 64, 1.0f);
		if (CBaseEntity *pBlocker = GetDoorBlocker())
			DebugDrawEntityBounds(pBlocker, red, 255 - red, 0, 64, 1.0f);
	}
	return clear;
}

// A slave asks its master, which tests the linked rotating doors and itself, so one blocked door
// makes the answer false for the group. Closing tests both sides, opening the side of the goal.
bool CPropDoorRotating::IsSwingSpaceClear(bool forClosing)
{
	if (CBasePropDoor *pMaster = GetMaster())
		return pMaster->IsSwingSpaceClear(forClosing);
	const int direction = forClosing ? DOOR_ROTATING_OPEN_BOTH : CurrentSwingDirection();
	for (int i = 0; i < LinkedDoorCount(); ++i)
	{
		auto *pLinked = dynamic_cast<CPropDoorRotating *>(GetLinkedDoor(i));
		if (pLinked && !pLinked->TestSwingSpace(direction))
			return false;
	}
	return TestSwingSpace(direction);
}

void CPropDoorRotating::GetNPCOpenPosition(CAI_BaseNPC *pNPC, opendata_t &data)
{
	Vector forward, right, up;
	GetVectors(&forward, &right, &up);
	// With the origin at (0, 0, 54), yaw 0 and the NPC in front, the result is (64, 24, 0) facing
	// -x. A null NPC is placed behind the door.
	data.vecStandPos = GetAbsOrigin() - right * PROPDOOR_NPC_SIDE_OFFSET;
	data.vecStandPos.z -= PROPDOOR_NPC_HEIGHT_OFFSET;
	const bool inFront = pNPC && DotProduct(pNPC->GetAbsOrigin(), forward) > DotProduct(GetAbsOrigin(), forward);
	if (inFront)
	{
		data.vecStandPos += forward * PROPDOOR_NPC_FORWARD_OFFSET;
		data.vecFaceDir = forward * -1.0f;
	}
	else
	{
		data.vecStandPos -= forward * PROPDOOR_NPC_FORWARD_OFFSET;
		data.vecFaceDir = forward;
	}
	data.eActivity = ACT_OPEN_DOOR;
}

float CPropDoorRotating::GetOpenDuration()
{
	return PropDoorAngleDistance(m_angRotationOpenForward, GetLocalAngles()) / m_flSpeed;
}

int CPropDoorRotating::DrawDebugTextOverlays()
{
	int line = BaseClass::DrawDebugTextOverlays();
	if (!(m_debugOverlays & OVERLAY_TEXT_BIT))
		return line;
	static const char *const s_DoorStateNames[] = {"DOOR STATE: CLOSED", "DOOR STATE: OPENING", "DOOR STATE: OPEN",
												   "DOOR STATE: CLOSING", "DOOR STATE: AJAR"};
	char text[256];
	const QAngle velocity = GetLocalAngularVelocity();
	snprintf(text, sizeof(text), "Avelocity: %.2f %.2f %.2f", velocity.x, velocity.y, velocity.z);
	DebugDrawEntityText(entindex(), line++, text, 0.0f, 255, 255, 255, 255);
	const int state = GetDoorState();
	// The state indexes the names, which follow the order of DoorState_t, so a value outside that
	// range is left out.
	if (state >= PROPDOOR_CLOSED && state <= PROPDOOR_AJAR)
		DebugDrawEntityText(entindex(), line++, s_DoorStateNames[state], 0.0f, 255, 255, 255, 255);
	return line;
}
