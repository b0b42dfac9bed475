/*
 * Swings a door between closed angles (m_vecAngle1) and open angles (m_vecAngle2). Spawn derives
 * the pair from the placed angles, the move axis and the distance. Opening asks OpenAnglesFor
 * which way to turn for the stored activator and passes the result to RotateToAngles; closing
 * returns to m_vecAngle1.
 */
#include "dlls/world/doors/rotdoor.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "ostrum1/mathlib/angleconversion.h"

namespace
{
// The activator's eye line is sampled this far ahead of it.
constexpr float FACING_PROBE_DISTANCE = 10.0f;
} // namespace

ENTITY_FACTORY(func_door_rotating, CRotDoor);

DATADESC_BEGIN(CRotDoor)
	DATADESC_KEY(m_bSolidBsp, FIELD_BOOLEAN, "solidbsp"),
DATADESC_END(CRotDoor)

const char *CRotDoor::DefaultMoveSound() const
{
	return "RotDoorSound.DefaultMove";
}

const char *CRotDoor::DefaultArriveSound() const
{
	return "RotDoorSound.DefaultArrive";
}

const char *CRotDoor::DefaultLockedSound() const
{
	return "RotDoorSound.DefaultLocked";
}

void CRotDoor::Spawn()
{
	BaseClass::Spawn();
	ChooseMoveAxis();
	if (HasSpawnFlags(kDoorFlagRotateBackwards))
		m_vecMoveAng = -m_vecMoveAng;
	m_vecAngle1 = GetLocalAngles();
	const Vector turn = m_vecMoveAng * m_flMoveDistance;
	m_vecAngle2 = m_vecAngle1 + QAngle(turn.x, turn.y, turn.z);
	if (HasSpawnFlags(kDoorFlagStartOpen))
	{
		// Placed at yaw 0 with an open yaw of 90, the door is turned to 90, which becomes its
		// closed angle, and m_vecAngle2 becomes 0.
		const QAngle closed = m_vecAngle2;
		m_vecAngle2 = m_vecAngle1;
		m_vecAngle1 = closed;
		m_vecMoveAng = -m_vecMoveAng;
		Teleport(nullptr, &m_vecAngle1, nullptr);
	}
	m_toggle_state = TOGGLE_AT_BOTTOM;
	if (m_bSolidBsp)
		SetSolid(SOLIDTYPE_BRUSH);
}

bool CRotDoor::CreatePhysics()
{
	// A non-solid door reports success without building physics.
	if (CollisionProp()->IsSolidFlagSet(SOLIDFLAG_NOT_SOLID))
		return true;
	return BaseClass::CreatePhysics();
}

void CRotDoor::SnapToState(int state)
{
	SetLocalAngles(state != 0 ? m_vecAngle1 : m_vecAngle2);
}

QAngle CRotDoor::OpenAnglesFor(CBaseEntity *pActivator) const
{
	if (!pActivator || HasSpawnFlags(kDoorFlagOneWay) || m_vecMoveAng.y == 0.0f)
		return m_vecAngle2;
	const QAngle &facing = pActivator->GetAbsAngles();
	Vector forward;
	AnglesToForward(QAngle(0.0f, facing.y, 0.0f), forward);
	const Vector toActivator = pActivator->GetAbsOrigin() - GetAbsOrigin();
	const Vector toProbe = toActivator + forward * FACING_PROBE_DISTANCE;
	// The sign of this 2D cross product tells on which side of the activator's line of sight the
	// door's origin lies. From (-50, -10) facing +x it is 500 - 400 = 100, the usual swing; from
	// (-50, 10) it is -100, the mirrored one.
	if (toActivator.x * toProbe.y - toActivator.y * toProbe.x >= 0.0f)
		return m_vecAngle2;
	// The same swing the other way from the closed angles.
	return m_vecAngle1 - (m_vecAngle2 - m_vecAngle1);
}

void CRotDoor::MoveToOpen()
{
	RotateToAngles(OpenAnglesFor(m_hActivator.Get()), m_flSpeed);
}

void CRotDoor::MoveToClosed()
{
	RotateToAngles(m_vecAngle1, m_flSpeed);
}
