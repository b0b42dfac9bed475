/*
 * Straight and turning moves share one path: the start call stores the destination and movement
 * type, StartMoveTime turns distance and speed into a travel time, and a constant velocity carries
 * the entity until MoveDone. MoveDone then puts it exactly on the stored destination, so rounding
 * along the way leaves no error. The destination and type must be stored first, because
 * StartMoveTime may call MoveDone itself. The axis helpers share one reading of the spawn flags.
 */
#include "dlls/entities/toggle/basetoggle.h"

#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/util/masters.h"
#include "dlls/entities/util/util.h"
#include "ostrum0/dbg.h"
#include "qstdlib/strtools.h"

#include <cmath>
#include <cstdlib>

namespace
{
constexpr int SF_TOGGLE_AXIS_Z = 0x40;
constexpr int SF_TOGGLE_AXIS_X = 0x80;

// The component index the spawn flags choose: z for 0x40, else x for 0x80, else y.
int AxisIndex(int spawnFlags)
{
	if (spawnFlags & SF_TOGGLE_AXIS_Z)
		return 2;
	return (spawnFlags & SF_TOGGLE_AXIS_X) ? 0 : 1;
}

// Treats the three angles as a plain vector, so a turn about several axes takes the time of its
// combined length: (30, 40, 0) counts as 50 degrees.
float AngleLength(const QAngle &angles)
{
	return std::sqrt(angles.x * angles.x + angles.y * angles.y + angles.z * angles.z);
}
} // namespace

DATADESC_BEGIN(CBaseToggle)
	DATADESC_MEMBER(m_toggle_state, FIELD_INTEGER),
	DATADESC_MEMBER(m_flMoveDistance, FIELD_FLOAT),
	DATADESC_MEMBER(m_flWait, FIELD_FLOAT),
	DATADESC_MEMBER(m_flLip, FIELD_FLOAT),
	DATADESC_MEMBER(m_vecPosition1, FIELD_POSITION_VECTOR),
	DATADESC_MEMBER(m_vecPosition2, FIELD_POSITION_VECTOR),
	DATADESC_MEMBER(m_vecMoveAng, FIELD_VECTOR),
	DATADESC_MEMBER(m_vecAngle1, FIELD_VECTOR),
	DATADESC_MEMBER(m_vecAngle2, FIELD_VECTOR),
	DATADESC_MEMBER(m_flHeight, FIELD_FLOAT),
	DATADESC_MEMBER(m_hActivator, FIELD_EHANDLE),
	DATADESC_MEMBER(m_vecFinalDest, FIELD_POSITION_VECTOR),
	DATADESC_MEMBER(m_vecFinalAngle, FIELD_VECTOR),
	DATADESC_MEMBER(m_sMaster, FIELD_STRING),
	DATADESC_MEMBER(m_movementType, FIELD_INTEGER),
DATADESC_END(CBaseToggle)

bool CBaseToggle::KeyValue(const char *pszKeyName, const char *pszValue)
{
	// Key names match without regard to case, and text that is no number gives 0. Other keys go on
	// to the base class, whose answer is returned.
	if (Q_stricmp(pszKeyName, "lip") == 0)
		m_flLip = static_cast<float>(std::atof(pszValue));
	else if (Q_stricmp(pszKeyName, "wait") == 0)
		m_flWait = static_cast<float>(std::atof(pszValue));
	else if (Q_stricmp(pszKeyName, "distance") == 0)
		m_flMoveDistance = static_cast<float>(std::atof(pszValue));
	else if (Q_stricmp(pszKeyName, "master") == 0)
		m_sMaster = AllocPooledString(pszValue);
	else
		return BaseClass::KeyValue(pszKeyName, pszValue);
	return true;
}

bool CBaseToggle::IsLockedByMaster()
{
	// Without a master the entity is never locked; otherwise it is locked until the master counts
	// as triggered for the current activator.
	return m_sMaster != STRING_NONE && !UTIL_IsMasterTriggered(m_sMaster, m_hActivator.Get());
}

bool CBaseToggle::StartMoveTime(float length, float speed, float &time)
{
	// Written as a negated comparison so that a NaN speed is caught as well as zero and negative
	// ones.
	if (!(speed > 0.0f))
	{
		Warning("%s: a move at speed %g arrives at once\n", GetDebugName(), speed);
		MoveDone();
		return false;
	}
	time = length / speed;
	SetMoveDoneTime(time);
	return true;
}

void CBaseToggle::MoveToPosition(const Vector &destination, float speed)
{
	m_vecFinalDest = destination;
	m_movementType = TOGGLE_MOVE_LINEAR;
	// Equal positions would give a time of 0 and a division by it below. Otherwise 300 units at
	// speed 100 take 3 seconds, with a velocity of length 100.
	if (destination == GetLocalOrigin())
	{
		MoveDone();
		return;
	}
	Vector delta = destination - GetLocalOrigin();
	float time = 0.0f;
	if (StartMoveTime(delta.Length(), speed, time))
		SetLocalVelocity(delta / time);
}

void CBaseToggle::RotateToAngles(const QAngle &destination, float speed)
{
	m_vecFinalAngle = destination;
	m_movementType = TOGGLE_MOVE_ANGULAR;
	if (destination == GetLocalAngles())
	{
		MoveDone();
		return;
	}
	// The difference is not wrapped to the shorter way: from yaw 350 to yaw 10 it is -340, a turn
	// back through almost a full circle.
	QAngle delta = destination - GetLocalAngles();
	float time = 0.0f;
	if (StartMoveTime(AngleLength(delta), speed, time))
		SetLocalAngularVelocity(delta * (1.0f / time));
}

void CBaseToggle::MoveDone()
{
	switch (m_movementType)
	{
	case TOGGLE_MOVE_LINEAR:
		UTIL_SetOrigin(this, m_vecFinalDest);
		SetAbsVelocity(Vector(0.0f, 0.0f, 0.0f));
		SetMoveDoneTime(-1.0f);
		break;
	case TOGGLE_MOVE_ANGULAR:
		SetLocalAngles(m_vecFinalAngle);
		SetLocalAngularVelocity(QAngle(0.0f, 0.0f, 0.0f));
		SetMoveDoneTime(-1.0f);
		break;
	default:
		break;
	}
	// Cleared before the base class runs, so that a move started from there would keep its own
	// type.
	m_movementType = TOGGLE_MOVE_NONE;
	BaseClass::MoveDone();
}

void CBaseToggle::ChooseMoveAxis()
{
	// Zeroed first so that exactly one component ends as 1. With both flags set (0xC0) z wins.
	m_vecMoveAng = Vector(0.0f, 0.0f, 0.0f);
	m_vecMoveAng[AxisIndex(GetSpawnFlags())] = 1.0f;
}

float CBaseToggle::AxisDifference(int spawnFlags, const Vector &a, const Vector &b)
{
	int axis = AxisIndex(spawnFlags);
	return a[axis] - b[axis];
}
