/*
 * Drives a train along a chain of path_track nodes in short steps. Find sets it on its first node;
 * after that Next runs as the think, takes a point a little way ahead on the track, steers toward
 * it and calls ReachNode for a node just reached. ReachNode may call ChangeSpeed, which may run
 * Next again inside the first step. m_flSpeed carries the direction in its sign, m_dir supplies
 * that sign, and m_ppath is the node last reached. Where the track ends, DeadEnd takes over. Uses
 * and inputs that turn the train set the direction first and the speed second.
 */
#include "dlls/world/trains/functracktrain.h"

#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/io/eventqueue.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/think/thinktick.h"
#include "dlls/entities/util/finitekeys.h"
#include "dlls/entities/util/util.h"
#include "dlls/physics/penetration/physicssolvers.h"
#include "dlls/world/paths/pathtrack.h"
#include "game_shared/takedamageinfo.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/transform3x4.h"
#include "ostrum1/network/sendtable.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>

extern SendPropTable DT_BaseEntity;

namespace
{
constexpr float DEFAULT_MAX_SPEED = 100.0f;
constexpr int DEFAULT_MIN_PITCH = 60;
constexpr int DEFAULT_MAX_PITCH = 200;
// The control area reaches this far above the train's box.
constexpr float CONTROL_AREA_HEADROOM = 72.0f;
// Each step of the drive aims this many seconds of travel ahead.
constexpr float LOOK_AHEAD_TIME = 0.1f;
// Without a fresh step the pusher stops the train after this long.
constexpr float MOVE_DONE_GRACE = 0.5f;
constexpr float RESTART_DELAY = 0.1f;
// The most steps a speed change runs at once inside one another; a deeper one
// waits for the train's next think.
constexpr int MOST_NESTED_SPEED_STEPS = 8;
constexpr int MAX_VOLUME_TENTHS = 10;
// A rider standing on the train is lifted at most this fast when it blocks.
constexpr float MAX_RIDER_LIFT = 50.0f;
// How long a physics object the train is blocked by is pushed out of it.
constexpr float BLOCKER_SOLVER_SECONDS = 4.0f;
// Entities a search for the nearest track skips: clients and characters.
constexpr int FL_NEAREST_PATH_SKIP = FL_PLAYER_CLIENT | FL_CHARACTER_NPC;
constexpr float NEAREST_PATH_RADIUS = 1024.0f;
constexpr int MAX_DEAD_END_WALK = CPathTrack::MAX_CHAIN_NODES;

// A speed from an input or a use: a value that is not a finite number counts as 0.
float FiniteOrZero(float value)
{
	return std::isfinite(value) ? value : 0.0f;
}

// Among the object's contacts with physics-moved entities, the one pressed
// hardest along the motion: the first such contact, replaced only by a
// harder one; null when there is none.
CBaseEntity *HardestPressedPhysicsContact(IPhysicsObject *pObject, const Vector &motion)
{
	CBaseEntity *pHardest = nullptr;
	float hardest = 0.0f;
	IPhysicsFrictionSnapshot *pSnapshot = pObject->CreateFrictionSnapshot();
	for (; pSnapshot->IsValid(); pSnapshot->NextFrictionData())
	{
		CBaseEntity *pOther = EntityOfObject(pSnapshot->GetObject(1));
		if (!pOther || pOther->GetMoveType() != MOVETYPE_QPHYSICS)
			continue;
		Vector normal;
		pSnapshot->GetSurfaceNormal(normal);
		const float pressed = (normal * pSnapshot->GetNormalForce()).Dot(motion);
		if (!pHardest || pressed > hardest)
		{
			pHardest = pOther;
			hardest = pressed;
		}
	}
	pObject->DestroyFrictionSnapshot(pSnapshot);
	return pHardest;
}
} // namespace

ENTITY_FACTORY(func_tracktrain, CFuncTrackTrain);

// m_nSpeedSteps is left out because it only counts calls in progress and is 0 between them. The
// "volume" key is left to KeyValue, as it is given in tenths.
DATADESC_BEGIN(CFuncTrackTrain)
	DATADESC_MEMBER(m_ppath, FIELD_EHANDLE),
	DATADESC_KEY(m_length, FIELD_FLOAT, "wheels"),
	DATADESC_KEY(m_eVelocityType, FIELD_INTEGER, "velocitytype"),
	DATADESC_KEY(m_height, FIELD_FLOAT, "height"),
	DATADESC_KEY(m_maxSpeed, FIELD_FLOAT, "startspeed"),
	DATADESC_MEMBER(m_dir, FIELD_FLOAT),
	DATADESC_MEMBER(m_controlMins, FIELD_VECTOR),
	DATADESC_MEMBER(m_controlMaxs, FIELD_VECTOR),
	DATADESC_MEMBER(m_bSoundPlaying, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_flVolume, FIELD_FLOAT),
	DATADESC_KEY(m_flBank, FIELD_FLOAT, "bank"),
	DATADESC_MEMBER(m_oldSpeed, FIELD_FLOAT),
	DATADESC_KEY(m_flBlockDamage, FIELD_FLOAT, "dmg"),
	DATADESC_KEY(m_eOrientationType, FIELD_INTEGER, "orientationtype"),
	DATADESC_KEY(m_iszSoundMove, FIELD_SOUNDNAME, "MoveSound"),
	DATADESC_KEY(m_iszSoundMovePing, FIELD_SOUNDNAME, "MovePingSound"),
	DATADESC_KEY(m_iszSoundStart, FIELD_SOUNDNAME, "StartSound"),
	DATADESC_KEY(m_iszSoundStop, FIELD_SOUNDNAME, "StopSound"),
	DATADESC_KEY(m_flMoveSoundMinTime, FIELD_FLOAT, "MoveSoundMinTime"),
	DATADESC_KEY(m_flMoveSoundMaxTime, FIELD_FLOAT, "MoveSoundMaxTime"),
	DATADESC_MEMBER(m_flNextMoveSoundTime, FIELD_TIME),
	DATADESC_KEY(m_nMoveSoundMinPitch, FIELD_INTEGER, "MoveSoundMinPitch"),
	DATADESC_KEY(m_nMoveSoundMaxPitch, FIELD_INTEGER, "MoveSoundMaxPitch"),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Stop", InputStop),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Resume", InputResume),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "StartForward", InputStartForward),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "StartBackward", InputStartBackward),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Toggle", InputToggle),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Reverse", InputReverse),
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "SetSpeed", InputSetSpeed),
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "SetSpeedDir", InputSetSpeedDir),
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "SetSpeedReal", InputSetSpeedReal),
	DATADESC_FUNCTION(Next),
	DATADESC_FUNCTION(Find),
	DATADESC_FUNCTION(NearestPath),
	DATADESC_FUNCTION(DeadEnd),
DATADESC_END(CFuncTrackTrain)

SEND_TABLE_BEGIN(DT_FuncTrackTrain)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseEntity),
SEND_TABLE_END(DT_FuncTrackTrain);

SERVER_NETCLASS_REGISTER(CFuncTrackTrain, DT_FuncTrackTrain)

bool CFuncTrackTrain::KeyValue(const char *pszKeyName, const char *pszValue)
{
	if (Q_stricmp(pszKeyName, "volume") != 0)
		return BaseClass::KeyValue(pszKeyName, pszValue);
	// Text that is not a number reads as 0. "7" gives 0.7, "15" warns and gives 1.0, and 0 becomes
	// full volume in Precache.
	const int tenths = atoi(pszValue);
	if (tenths < 0 || tenths > MAX_VOLUME_TENTHS)
		Warning("%s: \"volume\" %s is outside 0 to %d, using the nearest\n", GetDebugName(), pszValue,
				MAX_VOLUME_TENTHS);
	m_flVolume = static_cast<float>(std::clamp(tenths, 0, MAX_VOLUME_TENTHS)) * 0.1f;
	return true;
}

void CFuncTrackTrain::RefuseNonFiniteKeys()
{
	::RefuseNonFiniteKeys(this, {
										{&m_flSpeed, "speed"},
										{&m_maxSpeed, "startspeed"},
										{&m_length, "wheels"},
										{&m_height, "height"},
										{&m_flBank, "bank"},
										{&m_flBlockDamage, "dmg"},
										{&m_flMoveSoundMinTime, "MoveSoundMinTime"},
										{&m_flMoveSoundMaxTime, "MoveSoundMaxTime"},
									});
}

void CFuncTrackTrain::Spawn()
{
	// Comes before the defaults: a NaN compares unequal to 0, so it would pass for a value that
	// was set and spread into the velocities.
	RefuseNonFiniteKeys();
	// A "speed" of 40 without a "startspeed" makes 40 the full speed; without either it is 100.
	if (m_maxSpeed == 0.0f)
		m_maxSpeed = m_flSpeed != 0.0f ? m_flSpeed : DEFAULT_MAX_SPEED;
	if (m_nMoveSoundMinPitch == 0)
		m_nMoveSoundMinPitch = DEFAULT_MIN_PITCH;
	if (m_nMoveSoundMaxPitch == 0)
		m_nMoveSoundMaxPitch = DEFAULT_MAX_PITCH;

	SetLocalVelocity(Vector(0.0f, 0.0f, 0.0f));
	SetLocalAngularVelocity(QAngle(0.0f, 0.0f, 0.0f));
	m_dir = 1.0f;
	if (m_target == STRING_NONE)
		Msg("FuncTrain with no target");

	SetModel(STRING(GetModelName()));
	SetMoveType(MOVETYPE_PUSH);
	SetSolid(HasSpawnFlags(kTrackTrainFlagBrushSolid) ? SOLIDTYPE_BRUSH : SOLIDTYPE_PHYSICS);
	if (HasSpawnFlags(kTrackTrainFlagUnblockableByPlayer))
		AddFlag(FL_PLAYER_UNBLOCKABLE);
	if (HasSpawnFlags(kTrackTrainFlagPassable))
		CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);

	// Taken after SetModel, since the box comes from the model. The area is kept in the train's
	// own frame, where OnControls tests it.
	m_controlMins = CollisionProp()->OBBMins();
	m_controlMaxs = CollisionProp()->OBBMaxs();
	m_controlMaxs.z += CONTROL_AREA_HEADROOM;

	// The search for the target waits for a think, as its node may spawn after the train.
	SetThink(&CFuncTrackTrain::Find);
	SetNextThink(CurrentTime());
	Precache();
	PhysicsInitShadow(false, false);
}

void CFuncTrackTrain::Precache()
{
	for (string_t sound : {m_iszSoundMove, m_iszSoundMovePing, m_iszSoundStart, m_iszSoundStop})
	{
		if (sound != STRING_NONE && STRING(sound)[0])
			PrecacheScriptSound(STRING(sound));
	}
	if (m_flVolume == 0.0f)
		m_flVolume = 1.0f;
}

int CFuncTrackTrain::ObjectCaps()
{
	return BaseClass::ObjectCaps() | FCAP_USE_DIRECTED | FCAP_USE_FROM_GROUND;
}

void CFuncTrackTrain::Find()
{
	CBaseEntity *pTarget = gEntList.FindEntityByName(nullptr, STRING(m_target));
	m_ppath = ToPathTrack(pTarget);
	if (!pTarget)
		return;
	CPathTrack *pPath = m_ppath.Get();
	if (!pPath)
	{
		Warning("func_track_train must be on a path of path_track\n");
		return;
	}

	Vector look = pPath->GetLocalOrigin();
	Vector front = look;
	// Walks the front point the wheel distance along the track; the line from the node to it gives
	// the facing. Both points are then raised alike, so the height adds no pitch.
	pPath->AdvanceAlongTrack(front, m_length, false);
	look.z += m_height;
	front.z += m_height;

	QAngle angles = GetLocalAngles();
	if (!HasSpawnFlags(kTrackTrainFlagFixedOrientation))
	{
		VectorToAngles(front - look, angles);
		if (HasSpawnFlags(kTrackTrainFlagNoPitch))
			angles.x = 0.0f;
	}
	Teleport(&look, &angles, nullptr);
	// Comes before the test of the speed, because the node can give a resting train one.
	ReachNode(pPath);

	if (m_flSpeed != 0.0f)
	{
		SetThink(&CFuncTrackTrain::Next);
		SetNextThink(CurrentTime() + RESTART_DELAY);
		UpdateMotionSounds();
	}
}

// One step of the drive. With a speed and a node it ends in one of three ways: the next think is
// set, a nested step has already settled what the train does, or the track has run out and the
// last stretch begins.
void CFuncTrackTrain::Next()
{
	if (m_flSpeed == 0.0f)
	{
		DevMsg(2, "TRAIN(%s): Speed is 0\n", GetDebugName());
		EndMotionSounds();
		return;
	}
	CPathTrack *pPath = m_ppath.Get();
	if (!pPath)
	{
		// One way to get here is a track changer, which clears the node while it carries the
		// train.
		DevMsg(2, "TRAIN(%s): Lost path\n", GetDebugName());
		EndMotionSounds();
		m_flSpeed = 0.0f;
		return;
	}
	UpdateMotionSounds();

	Vector pos = GetLocalOrigin();
	// The train's origin rides m_height above the track, so the walk is done at the level of the
	// nodes and the result raised again below.
	pos.z -= m_height;
	CPathTrack *pNextNext = nullptr;
	// The distance is signed: at speed 200 the point lies 20 units ahead, at -200 it lies 20 units
	// back. The last stretch at the end of the track also uses the point left in pos.
	CPathTrack *pNext = pPath->AdvanceAlongTrack(pos, m_flSpeed * LOOK_AHEAD_TIME, true, &pNextNext);
	if (m_debugOverlays & OVERLAY_BBOX_BIT)
	{
		const Vector marker(8.0f, 8.0f, 8.0f);
		const Vector up(0.0f, 0.0f, 32.0f);
		if (pNext)
		{
			DebugDrawLine(pNext->GetAbsOrigin(), pNext->GetAbsOrigin() + up, 255, 0, 0, true, LOOK_AHEAD_TIME);
			DebugDrawBox(pNext->GetAbsOrigin(), -marker, marker, 255, 0, 0, 0, LOOK_AHEAD_TIME);
		}
		if (pNextNext)
		{
			DebugDrawLine(pNextNext->GetAbsOrigin(), pNextNext->GetAbsOrigin() + up, 0, 255, 0, true,
						  LOOK_AHEAD_TIME);
			DebugDrawBox(pNextNext->GetAbsOrigin(), -marker, marker, 0, 255, 0, 0, LOOK_AHEAD_TIME);
		}
	}
	pos.z += m_height;

	if (pNext)
	{
		SteerVelocity(pNext, pNextNext, pos, FrameTime());
		SteerOrientation(pNext, pNextNext, pos, FrameTime());
		if (pNext != pPath)
		{
			// Set before ReachNode, whose change of speed may run a nested step that starts from
			// this node.
			m_ppath = pNext;
			// A nested step that runs out of track puts DeadEnd in m_pfnMoveDone; going on would
			// overwrite it below.
			const BASEPTR pfnMoveDone = m_pfnMoveDone;
			ReachNode(pNext);
			// A new speed at the node runs a step of its own; when that step
			// stopped the train or handed it to another move, it stands.
			if (m_flSpeed == 0.0f || m_pfnMoveDone != pfnMoveDone)
				return;
			// The jump to a teleport node is made as soon as the node before it is reached.
			CPathTrack *pAfter = pNext->GetNext();
			if (pAfter && pAfter->HasSpawnFlags(CPathTrack::kPathTrackFlagTeleport))
				JumpToNode(pAfter);
		}
		SetThink(&CFuncTrackTrain::Next);
		SetNextThink(CurrentTime());
		m_pfnMoveDone = nullptr;
		SetMoveDoneTime(MOVE_DONE_GRACE);
		return;
	}

	// The end of the track: the last stretch to the end point at the old speed.
	EndMotionSounds();
	Vector velocity = pos - GetLocalOrigin();
	SetLocalAngularVelocity(QAngle(0.0f, 0.0f, 0.0f));
	const float distance = velocity.Length();
	// Keeps the sign for DeadEnd, which needs the direction after the speed has become 0.
	m_oldSpeed = m_flSpeed;
	m_flSpeed = 0.0f;
	if (distance > 0.0f)
	{
		// With 15 units left at speed 100, the train keeps that speed and DeadEnd runs after 0.15
		// seconds. The old speed cannot be 0 in this division, as the step returns at its start
		// when it is.
		m_pfnMoveDone = static_cast<BASEPTR>(&CFuncTrackTrain::DeadEnd);
		const float oldSpeed = std::fabs(m_oldSpeed);
		SetLocalVelocity(velocity * (oldSpeed / distance));
		SetMoveDoneTime(distance / oldSpeed);
		// A think must not cut in before the stretch is finished.
		SetNextThink(NEVER_THINK_TIME);
	}
	else
	{
		SetLocalVelocity(velocity);
		DeadEnd();
	}
}

// The node's speed counts only for a train whose control is switched off, and a node speed of 0
// leaves the train's speed alone.
void CFuncTrackTrain::ReachNode(CPathTrack *pNode)
{
	SendPassInputs(pNode, pNode->GetNext(), true);
	if (pNode->HasSpawnFlags(CPathTrack::kPathTrackFlagDisableTrainControl))
		AddSpawnFlags(kTrackTrainFlagNoControl);
	if (HasSpawnFlags(kTrackTrainFlagNoControl) && pNode->m_flSpeed != 0.0f)
	{
		ChangeSpeed(pNode->m_flSpeed);
		DevMsg(2, "TrackTrain %s arrived at %s, speed to %4.2f\n", GetDebugName(), pNode->GetDebugName(),
			   pNode->m_flSpeed);
	}
}

// The last node of the walk is left out: a forward range from a node to its next one reaches the
// first alone, and a backward walk starts at pEnd and leaves out pStart. The count ends the walk
// on a loop that misses the stop node. The inputs are queued with the train as activator, which is
// how an automatic track changer recognises it.
void CFuncTrackTrain::SendPassInputs(CPathTrack *pStart, CPathTrack *pEnd, bool bForward)
{
	CPathTrack *pFirst = bForward ? pStart : pEnd;
	CPathTrack *pStop = bForward ? pEnd : pStart;
	int nSent = 0;
	for (CPathTrack *pNode = pFirst; pNode && pNode != pStop && nSent <= CPathTrack::MAX_CHAIN_NODES;
		 pNode = pNode->NextInDirection(bForward), ++nSent)
		g_InputEventQueue.AddEventEntity(pNode, "InPass", 0.0f, this, this);
}

void CFuncTrackTrain::JumpToNode(CPathTrack *pNode)
{
	const Vector &nodeOrigin = pNode->GetLocalOrigin();
	Vector look = nodeOrigin;
	pNode->AdvanceAlongTrack(look, m_length, false);
	QAngle angles = GetLocalAngles();
	// When the walk did not move the point there is no direction to face, and the old angles stay.
	// A train without pitch keeps its current one here, while Find sets it to 0.
	if (!HasSpawnFlags(kTrackTrainFlagFixedOrientation) && look != nodeOrigin)
	{
		const float pitch = angles.x;
		angles = pNode->FacingAngles(IsGoingForward());
		if (HasSpawnFlags(kTrackTrainFlagNoPitch))
			angles.x = pitch;
	}
	Teleport(&nodeOrigin, &angles, nullptr);
	SetLocalAngularVelocity(QAngle(0.0f, 0.0f, 0.0f));
}

void CFuncTrackTrain::DeadEnd()
{
	DevMsg(2, "TRAIN(%s): Dead end ", GetDebugName());
	const bool bForward = m_oldSpeed >= 0.0f;
	CPathTrack *pLast = m_ppath.Get();
	// Walks on to the last node that can be reached in that direction, which then gets the pass
	// input; a loop back to the start ends the walk.
	for (int nWalked = 0; pLast && nWalked < MAX_DEAD_END_WALK; ++nWalked)
	{
		CPathTrack *pNext = CPathTrack::ValidPath(pLast->NextInDirection(bForward), true);
		if (!pNext || pNext == m_ppath.Get())
			break;
		pLast = pNext;
	}
	SetLocalVelocity(Vector(0.0f, 0.0f, 0.0f));
	SetLocalAngularVelocity(QAngle(0.0f, 0.0f, 0.0f));
	if (pLast)
	{
		DevMsg(2, "at %s\n", pLast->GetDebugName());
		g_InputEventQueue.AddEventEntity(pLast, "InPass", 0.0f, this, this);
	}
	else
	{
		DevMsg(2, "\n");
	}
}

void CFuncTrackTrain::NearestPath()
{
	CPathTrack *pNearest = nullptr;
	float nearest = NEAREST_PATH_RADIUS;
	const Vector origin = GetAbsOrigin();
	for (CBaseEntity *pEntity = gEntList.FindEntityInSphere(nullptr, origin, NEAREST_PATH_RADIUS); pEntity;
		 pEntity = gEntList.FindEntityInSphere(pEntity, origin, NEAREST_PATH_RADIUS))
	{
		if (pEntity->GetFlags() & FL_NEAREST_PATH_SKIP)
			continue;
		CPathTrack *pNode = ToPathTrack(pEntity);
		if (!pNode)
			continue;
		const float distance = (origin - pNode->GetAbsOrigin()).Length();
		if (distance < nearest)
		{
			nearest = distance;
			pNearest = pNode;
		}
	}
	if (!pNearest)
	{
		Msg("Can't find a nearby track !!!\n");
		SetThink(nullptr);
		return;
	}
	DevMsg(2, "TRAIN: %s, Nearest track is %s\n", GetDebugName(), pNearest->GetDebugName());
	const Vector &local = GetLocalOrigin();
	if (CPathTrack *pNext = pNearest->GetNext())
	{
		if ((local - pNext->GetLocalOrigin()).Length() < (local - pNearest->GetLocalOrigin()).Length())
			pNearest = pNext;
	}
	m_ppath = pNearest;
	if (m_flSpeed != 0.0f)
	{
		// Restarts through the move-done callback, since OnRestore clears the think right after
		// this call.
		m_pfnMoveDone = static_cast<BASEPTR>(&CFuncTrackTrain::Next);
		SetMoveDoneTime(RESTART_DELAY);
	}
}

// Only the size of the value counts: 50 on a train set to go backward gives -50. An unchanged
// speed does nothing, while a new one normally takes effect in a step at once, not at the next
// think.
void CFuncTrackTrain::ChangeSpeed(float speed)
{
	const float oldSpeed = m_flSpeed;
	m_flSpeed = std::fabs(FiniteOrZero(speed)) * m_dir;
	if (m_flSpeed != oldSpeed)
	{
		if (m_flSpeed == 0.0f)
			Halt();
		else if (m_nSpeedSteps < MOST_NESTED_SPEED_STEPS)
		{
			// Counts the steps running inside one another by way of ReachNode. Past the limit only
			// m_flSpeed changes, for a later step to pick up.
			++m_nSpeedSteps;
			Next();
			--m_nSpeedSteps;
		}
	}
	DevMsg(2, "TRAIN(%s), speed to %.2f\n", GetDebugName(), m_flSpeed);
}

// Changes only the direction and the node; the speed keeps its old sign until ChangeSpeed, which
// each caller here runs next.
void CFuncTrackTrain::SetDirection(bool bForward)
{
	if (bForward == IsGoingForward())
		return;
	// The node must lie behind the train: one going back from node 3 toward node 2 starts forward
	// from 2. If the track has no node there, the old one stays.
	CPathTrack *pPath = m_ppath.Get();
	if (CPathTrack *pBehind = pPath ? pPath->NextInDirection(!bForward) : nullptr)
		m_ppath = pBehind;
	m_dir = bForward ? 1.0f : -1.0f;
}

void CFuncTrackTrain::Halt()
{
	SetLocalVelocity(Vector(0.0f, 0.0f, 0.0f));
	SetLocalAngularVelocity(QAngle(0.0f, 0.0f, 0.0f));
	// InputResume takes this value up. InputStop arrives with the speed still set, while
	// ChangeSpeed has already made it 0.
	m_oldSpeed = m_flSpeed;
	m_flSpeed = 0.0f;
	EndMotionSounds();
	SetThink(nullptr);
}

void CFuncTrackTrain::SetControlArea(CBaseEntity *pControls)
{
	// The result replaces the area Spawn made from the train's box, and OnControls reads it in the
	// train's frame.
	m_controlMins = pControls->GetLocalOrigin() + pControls->CollisionProp()->OBBMins();
	m_controlMaxs = pControls->GetLocalOrigin() + pControls->CollisionProp()->OBBMaxs();
}

void CFuncTrackTrain::Use(CBaseEntity *, CBaseEntity *, UseMode_t useType, float value)
{
	if (useType != USEMODE_SET)
		return;
	// A full speed below one unit per second counts as one: the quarter steps
	// divide whole parts, as integers would, in doubles that hold any speed.
	const double fullSpeed = std::max(1.0, std::trunc(std::fabs(static_cast<double>(m_maxSpeed))));
	const double quarters = std::trunc(std::trunc(static_cast<double>(m_flSpeed) * 4.0) / fullSpeed);
	// At speed 50 of 100 there are 2 quarters, so a value of 1 makes the step 0.75 and the speed
	// 75. A standing train given -1 gets -0.25 and backs up at 25.
	float step = (static_cast<float>(quarters) + FiniteOrZero(value)) * 0.25f;
	step = std::clamp(step, -0.25f, 1.0f);
	bool bForward = step >= 0.0f;
	if (HasSpawnFlags(kTrackTrainFlagForwardOnly) && step < 0.0f)
	{
		step = 0.0f;
		bForward = true;
	}
	// The direction goes first, as ChangeSpeed takes its sign from m_dir.
	SetDirection(bForward);
	ChangeSpeed(std::fabs(step) * m_maxSpeed);
}

bool CFuncTrackTrain::OnControls(CBaseEntity *pTest)
{
	if (HasSpawnFlags(kTrackTrainFlagNoControl))
		return false;
	Matrix3x4 frame;
	AnglesToMatrix3x4(GetLocalAngles(), frame);
	Vector local;
	// Turning the offset into the train's frame lets a plain box test work however the train
	// faces; the edges count as inside.
	InverseRotateVector(pTest->GetAbsOrigin() - GetAbsOrigin(), frame, local);
	return local.x >= m_controlMins.x && local.y >= m_controlMins.y && local.z >= m_controlMins.z &&
		   local.x <= m_controlMaxs.x && local.y <= m_controlMaxs.y && local.z <= m_controlMaxs.z;
}

void CFuncTrackTrain::Blocked(CBaseEntity *pOther)
{
	// A rider is nudged up without damage: by 30 at speed 30, by 50 at speed 200. One already
	// moving up or down gets no nudge, so repeated calls do not add up.
	if ((pOther->GetFlags() & FL_GROUNDED) && pOther->GetGroundEntity() == this)
	{
		DevMsg(1, "TRAIN(%s): Blocked by %s\n", GetDebugName(), pOther->GetClassname());
		if (pOther->GetAbsVelocity().z == 0.0f)
			pOther->ApplyAbsVelocityImpulse(Vector(0.0f, 0.0f, std::min(std::fabs(m_flSpeed), MAX_RIDER_LIFT)));
		return;
	}
	Vector away = pOther->GetAbsOrigin() - GetAbsOrigin();
	VectorNormalize(away);
	// The damage doubles as the push speed: 20 throws the entity off at 20 units per second, and 0
	// stops it.
	pOther->SetAbsVelocity(away * m_flBlockDamage);
	IPhysicsObject *pPhysics = GetPhysicsObject();
	if (HasSpawnFlags(kTrackTrainFlagUnblockableByPlayer) && pPhysics)
	{
		// The object pressed against the train may be another than pOther, so the contacts are
		// searched for it.
		if (CBaseEntity *pBlocker = HardestPressedPhysicsContact(pPhysics, GetAbsVelocity()))
			EntityPhysics_CreateSolver(this, pBlocker, BLOCKER_SOLVER_SECONDS);
	}
	DevWarning(2, "TRAIN(%s): Blocked by %s (dmg:%.2f)\n", GetDebugName(), pOther->GetClassname(), m_flBlockDamage);
	if (m_flBlockDamage > 0.0f)
		pOther->TakeDamage(CTakeDamageInfo(this, this, m_flBlockDamage, DMG_CRUSH));
}

void CFuncTrackTrain::OnRestore()
{
	BaseClass::OnRestore();
	if (!m_ppath.Get())
	{
		NearestPath();
		// Drops the think; NearestPath has already arranged the restart of a train that was
		// moving.
		SetThink(nullptr);
	}
}

void CFuncTrackTrain::UpdateOnRemove()
{
	EndMotionSounds();
	BaseClass::UpdateOnRemove();
}

void CFuncTrackTrain::InputStop(inputparams_t &)
{
	Halt();
}

void CFuncTrackTrain::InputResume(inputparams_t &)
{
	// Brings back the sign as well as the size; if the stored speed is 0, Next returns at once.
	m_flSpeed = m_oldSpeed;
	Next();
}

void CFuncTrackTrain::InputStartForward(inputparams_t &)
{
	SetDirection(true);
	ChangeSpeed(m_maxSpeed);
}

void CFuncTrackTrain::InputStartBackward(inputparams_t &)
{
	SetDirection(false);
	ChangeSpeed(m_maxSpeed);
}

void CFuncTrackTrain::InputToggle(inputparams_t &)
{
	ChangeSpeed(m_flSpeed != 0.0f ? 0.0f : m_maxSpeed);
}

void CFuncTrackTrain::InputReverse(inputparams_t &)
{
	SetDirection(!IsGoingForward());
	// The sign of the old speed does not matter: 80 becomes -80 through the new m_dir, and a
	// standing train stays put.
	ChangeSpeed(m_flSpeed);
}

void CFuncTrackTrain::InputSetSpeed(inputparams_t &params)
{
	// A share of the full speed with the direction unchanged: 0.5 of 200 gives 100, and a negative
	// value stops the train.
	ChangeSpeed(m_maxSpeed * std::clamp(FiniteOrZero(params.value.Float()), 0.0f, 1.0f));
}

void CFuncTrackTrain::InputSetSpeedDir(inputparams_t &params)
{
	const float value = FiniteOrZero(params.value.Float());
	// The sign picks the direction and the size the share: -0.5 of 200 backs up at 100, while 0
	// counts as forward and stops.
	SetDirection(value >= 0.0f);
	ChangeSpeed(m_maxSpeed * std::min(std::fabs(value), 1.0f));
}

void CFuncTrackTrain::InputSetSpeedReal(inputparams_t &params)
{
	// Takes units per second, not a share. The inner max keeps the upper bound from falling below
	// the lower one, for which std::clamp is undefined.
	ChangeSpeed(std::clamp(FiniteOrZero(params.value.Float()), 0.0f, std::max(m_maxSpeed, 0.0f)));
}

void CFuncTrackTrain::DrawDebugGeometryOverlays()
{
	if (m_debugOverlays & OVERLAY_BBOX_BIT)
	{
		const Vector marker(4.0f, 4.0f, 4.0f);
		Vector forward;
		AnglesToForward(GetAbsAngles(), forward);
		DebugDrawBox(GetAbsOrigin(), -marker, marker, 255, 0, 255, 0, 0.0f);
		DebugDrawBox(GetAbsOrigin() + forward * m_length, -marker, marker, 255, 0, 255, 0, 0.0f);
	}
	BaseClass::DrawDebugGeometryOverlays();
}

int CFuncTrackTrain::DrawDebugTextOverlays()
{
	int line = BaseClass::DrawDebugTextOverlays();
	if (!(m_debugOverlays & OVERLAY_TEXT_BIT))
		return line;
	char text[256];
	const QAngle &angles = GetLocalAngles();
	snprintf(text, sizeof(text), "angles: %g %g %g", angles.x, angles.y, angles.z);
	DebugDrawEntityText(entindex(), line++, text, 0.0f, 255, 255, 255, 255);
	// The two can differ: on the last stretch of the track the train still moves while m_flSpeed
	// is already 0.
	snprintf(text, sizeof(text), "current speed (goal): %g (%g)", GetLocalVelocity().Length(), m_flSpeed);
	DebugDrawEntityText(entindex(), line++, text, 0.0f, 255, 255, 255, 255);
	snprintf(text, sizeof(text), "max speed: %g", m_maxSpeed);
	DebugDrawEntityText(entindex(), line++, text, 0.0f, 255, 255, 255, 255);
	return line;
}
