/*
 * Moves a platform between two tracks and takes a standing train with it. Spawn sets the starting
 * end, and after a delay Find looks up the named nodes and the train. Use stores TrainRelation's
 * answer in m_code, which governs the whole move: Move starts the motion, CarryTrain gives the
 * train a matching velocity, and HitTop or HitBottom ends in Arrive. From Use to Arrive m_use is
 * 0, and a carried train has no node on the way.
 */
#include "dlls/world/trains/functrackchange.h"

#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/think/thinktick.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "dlls/world/paths/pathtrack.h"
#include "dlls/world/trains/functracktrain.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/transform3x4.h"

#include <cmath>

namespace
{
constexpr float TRACKCHANGE_FIND_DELAY = 2.0f;
constexpr const char *TRACKCHANGE_BLOCKING_SOUND = "FuncTrackChange.Blocking";

// The first entity of the name when it is a path_track.
CPathTrack *FindTrack(string_t name)
{
	return ToPathTrack(gEntList.FindEntityByName(nullptr, STRING(name)));
}
} // namespace

ENTITY_FACTORY(func_trackchange, CFuncTrackChange);

DATADESC_BEGIN(CFuncTrackChange)
	DATADESC_GLOBAL_MEMBER(m_trackTop, FIELD_EHANDLE),
	DATADESC_GLOBAL_MEMBER(m_trackBottom, FIELD_EHANDLE),
	DATADESC_GLOBAL_MEMBER(m_train, FIELD_EHANDLE),
	DATADESC_GLOBAL_KEY(m_trackTopName, FIELD_STRING, "toptrack"),
	DATADESC_GLOBAL_KEY(m_trackBottomName, FIELD_STRING, "bottomtrack"),
	DATADESC_GLOBAL_KEY(m_trainName, FIELD_STRING, "train"),
	DATADESC_MEMBER(m_code, FIELD_INTEGER),
	DATADESC_MEMBER(m_targetState, FIELD_INTEGER),
	DATADESC_MEMBER(m_use, FIELD_INTEGER),
	DATADESC_FUNCTION(Find),
DATADESC_END(CFuncTrackChange)

void CFuncTrackChange::Precache()
{
	BaseClass::Precache();
	PrecacheScriptSound(TRACKCHANGE_BLOCKING_SOUND);
}

void CFuncTrackChange::Spawn()
{
	SetupPlat();
	if (HasSpawnFlags(kTrackChangeFlagTurnInPlace))
		m_vecPosition2.z = m_vecPosition1.z;
	SetupRotation();
	// The bottom goes with m_vecPosition2 and m_start, the top with m_vecPosition1 and m_end; Move
	// and Arrive rely on the same pairing.
	if (HasSpawnFlags(kTrackChangeFlagStartBottom))
	{
		UTIL_SetOrigin(this, m_vecPosition2);
		m_toggle_state = TOGGLE_AT_BOTTOM;
		SetLocalAngles(m_start);
		m_targetState = TOGGLE_AT_TOP;
	}
	else
	{
		UTIL_SetOrigin(this, m_vecPosition1);
		m_toggle_state = TOGGLE_AT_TOP;
		SetLocalAngles(m_end);
		m_targetState = TOGGLE_AT_BOTTOM;
	}
	m_use = 1;
	SetThink(&CFuncTrackChange::Find);
	SetNextThink(CurrentTime() + TRACKCHANGE_FIND_DELAY);
	CreatePhysics();
}

void CFuncTrackChange::Find()
{
	// Runs once: a name that is not found is not looked for again. The handles are set only when
	// all three are found; without them the switches do nothing and TrainRelation answers safe, so
	// the changer moves without a train.
	SetThink(static_cast<BASEPTR>(nullptr));
	CPathTrack *pTop = FindTrack(m_trackTopName);
	if (!pTop)
	{
		Warning("Can't find top track for track change! %s\n", STRING(m_trackTopName));
		return;
	}
	CPathTrack *pBottom = FindTrack(m_trackBottomName);
	if (!pBottom)
	{
		Warning("Can't find bottom track for track change! %s\n", STRING(m_trackBottomName));
		return;
	}
	auto *pTrain = dynamic_cast<CFuncTrackTrain *>(gEntList.FindEntityByName(nullptr, STRING(m_trainName)));
	if (!pTrain)
	{
		Warning("Can't find train for track change! %s\n", STRING(m_trainName));
		return;
	}
	m_train = pTrain;
	const Vector centre = WorldSpaceCenter();
	// The named node only leads to its track; the node used is the one closest to the changer's
	// centre.
	m_trackBottom = pBottom->FindClosestNode(centre);
	m_trackTop = pTop->FindClosestNode(centre);
	UpdateTrackSwitches(m_toggle_state);
}

CPathTrack *CFuncTrackChange::CurrentNode() const
{
	if (m_toggle_state == TOGGLE_AT_TOP)
		return m_trackTop.Get();
	if (m_toggle_state == TOGGLE_AT_BOTTOM)
		return m_trackBottom.Get();
	return nullptr;
}

// Only a train at the node or at one of its neighbours counts, and a moving one there blocks at
// any distance. For a standing train of length 100 the horizontal distance decides: below 100 it
// is carried, from 100 to 250 it blocks, beyond 250 it is safe.
int CFuncTrackChange::TrainRelation(CPathTrack *pNode) const
{
	CFuncTrackTrain *pTrain = m_train.Get();
	if (!pNode || !pTrain)
		return TRAIN_SAFE;
	CPathTrack *pPath = pTrain->m_ppath.Get();
	const bool bOnTrack = pPath && (pPath == pNode || pPath == pNode->m_pprevious.Get() || pPath == pNode->m_pnext.Get());
	if (!bOnTrack)
		return TRAIN_SAFE;
	if (pTrain->m_flSpeed != 0.0f)
		return TRAIN_BLOCKING;
	const Vector offset = GetLocalOrigin() - pTrain->GetLocalOrigin();
	const float distance = std::sqrt(offset.x * offset.x + offset.y * offset.y);
	if (distance < pTrain->m_length)
		return TRAIN_FOLLOWING;
	if (distance > pTrain->m_length + SAFE_DISTANCE)
		return TRAIN_SAFE;
	return TRAIN_BLOCKING;
}

void CFuncTrackChange::Use(CBaseEntity *, CBaseEntity *, UseMode_t, float)
{
	if (m_toggle_state != TOGGLE_AT_TOP && m_toggle_state != TOGGLE_AT_BOTTOM)
		return;
	m_code = TrainRelation(CurrentNode());
	if (m_code == TRAIN_BLOCKING)
	{
		EmitSound(TRACKCHANGE_BLOCKING_SOUND);
		return;
	}
	m_use = 0;
	if (m_toggle_state == TOGGLE_AT_TOP)
		GoDown();
	else
		GoUp();
}

void CFuncTrackChange::Move(bool bUp)
{
	// m_code is the answer from the last use, so a blocked changer also refuses a move started by
	// another call.
	if (m_code == TRAIN_BLOCKING)
		return;
	// A moving state matches neither end, so the switches here disable both nodes for the length
	// of the move.
	UpdateTrackSwitches(bUp ? TOGGLE_MOVING_UP : TOGGLE_MOVING_DOWN);
	const QAngle &destination = bUp ? m_end : m_start;
	if (HasSpawnFlags(kTrackChangeFlagTurnInPlace))
	{
		m_toggle_state = bUp ? TOGGLE_MOVING_UP : TOGGLE_MOVING_DOWN;
		// With no travel, the end of the turn has to report the arrival.
		SetMoveDone(bUp ? &CFuncPlat::CallHitTop : &CFuncPlat::CallHitBottom);
		RotateToAngles(destination, m_flSpeed);
	}
	else if (bUp)
		CFuncPlatRot::GoUp();
	else
		CFuncPlatRot::GoDown();
	if (m_code != TRAIN_FOLLOWING)
		return;
	// Has to follow the start of the move, whose velocity and end time it copies. Clearing the
	// node afterwards keeps the train's own steps from steering it on the way.
	CarryTrain(destination);
	if (CFuncTrackTrain *pTrain = m_train.Get())
		pTrain->m_ppath = nullptr;
}

void CFuncTrackChange::GoUp()
{
	Move(true);
}

void CFuncTrackChange::GoDown()
{
	Move(false);
}

void CFuncTrackChange::CarryTrain(const QAngle &destination)
{
	CFuncTrackTrain *pTrain = m_train.Get();
	if (!pTrain)
		return;
	const float timeLeft = m_flMoveDoneTime > 0.0f ? m_flMoveDoneTime - m_flLocalTime : -1.0f;
	pTrain->SetAbsVelocity(GetAbsVelocity());
	pTrain->SetLocalAngularVelocity(GetLocalAngularVelocity());
	pTrain->SetMoveDoneTime(timeLeft);
	if (timeLeft <= 0.0f)
		return;
	const Vector offset = pTrain->GetLocalOrigin() - GetLocalOrigin();
	Matrix3x4 turn;
	AnglesToMatrix3x4(destination - GetLocalAngles(), turn);
	Vector turned;
	RotateVector(offset, turn, turned);
	// The train takes the straight line to its turned place, not the arc. An offset that turns
	// from (100, 0) to (0, 100) in 2 seconds gives (-50, 50), added to the changer's own velocity.
	pTrain->SetAbsVelocity((turned - offset) * (1.0f / timeLeft) + GetAbsVelocity());
}

void CFuncTrackChange::Arrive(const QAngle &angles, CPathTrack *pNode)
{
	SetLocalAngularVelocity(QAngle(0.0f, 0.0f, 0.0f));
	SetLocalAngles(angles);
	CFuncTrackTrain *pTrain = m_train.Get();
	if (m_code == TRAIN_FOLLOWING && pTrain)
	{
		// The carried train arrives with the changer and stands on its new track.
		pTrain->SetAbsVelocity(Vector(0.0f, 0.0f, 0.0f));
		pTrain->SetLocalAngularVelocity(QAngle(0.0f, 0.0f, 0.0f));
		pTrain->m_ppath = pNode ? pNode->FindClosestNode(pTrain->GetLocalOrigin()) : nullptr;
	}
	m_pfnMoveDone = nullptr;
	SetMoveDoneTime(-1.0f);
	// Comes after the train has its new node, since a derived class may start the train from here.
	UpdateTrackSwitches(m_toggle_state);
	m_use = 1;
}

void CFuncTrackChange::HitBottom()
{
	// Goes straight to the plat's version, past the plat-rot's; Arrive sets the final angles
	// itself.
	CFuncPlat::HitBottom();
	Arrive(m_start, m_trackBottom.Get());
}

void CFuncTrackChange::HitTop()
{
	CFuncPlat::HitTop();
	Arrive(m_end, m_trackTop.Get());
}

void CFuncTrackChange::UpdateTrackSwitches(int toggleState)
{
	CPathTrack *pTop = m_trackTop.Get();
	CPathTrack *pBottom = m_trackBottom.Get();
	if (!pTop || !pBottom)
		return;
	if (toggleState == TOGGLE_AT_TOP)
		pTop->EnablePath();
	else
		pTop->DisablePath();
	if (toggleState == TOGGLE_AT_BOTTOM)
		pBottom->EnablePath();
	else
		pBottom->DisablePath();
}
