/*
 * Adds a turn to the lift's travel so that both finish together. Each override runs the base step
 * first: the base starts the move, and RotateMove derives the turning speed from the time that
 * move has left. On arrival the turn is stopped and the angles are set exactly, so no rounding
 * error builds up over many trips.
 */
#include "dlls/world/plats/funcplatrot.h"

#include "dlls/entities/mapload/entityfactory.h"

namespace
{
// A turn whose move ends sooner than this takes its whole turn in a second.
constexpr float PLATROT_SHORTEST_TURN = 0.1f;
constexpr float PLATROT_LONE_TURN_TIME = 1.0f;
} // namespace

ENTITY_FACTORY(func_platrot, CFuncPlatRot);

DATADESC_BEGIN(CFuncPlatRot)
	DATADESC_MEMBER(m_end, FIELD_VECTOR),
	DATADESC_MEMBER(m_start, FIELD_VECTOR),
DATADESC_END(CFuncPlatRot)

void CFuncPlatRot::Spawn()
{
	// SetupPlat zeroes the angles, so it has to run before SetupRotation reads them and turns a
	// named plat to m_end.
	SetupPlat();
	SetupRotation();
	CreatePhysics();
}

void CFuncPlatRot::SetupRotation()
{
	if (m_vecFinalAngle.x != 0.0f)
	{
		ChooseMoveAxis();
		m_start = GetLocalAngles();
		const Vector turn = m_vecMoveAng * m_vecFinalAngle.x;
		m_end = m_start + QAngle(turn.x, turn.y, turn.z);
	}
	else
	{
		m_start = QAngle(0.0f, 0.0f, 0.0f);
		m_end = m_start;
	}
	if (GetEntityName() != STRING_NONE)
		SetLocalAngles(m_end);
}

void CFuncPlatRot::RotateMove(const QAngle &destination)
{
	// The move-done time is a point on the local clock; 0 or less means no move is pending, and
	// the -1 then selects the one-second turn.
	const float timeLeft = m_flMoveDoneTime > 0.0f ? m_flMoveDoneTime - m_flLocalTime : -1.0f;
	const QAngle turn = destination - GetLocalAngles();
	if (timeLeft >= PLATROT_SHORTEST_TURN)
	{
		// A turn of 90 degrees with 3 seconds left runs at 30 degrees per second.
		SetLocalAngularVelocity(turn * (1.0f / timeLeft));
		return;
	}
	SetLocalAngularVelocity(turn);
	SetMoveDoneTime(PLATROT_LONE_TURN_TIME);
}

void CFuncPlatRot::GoUp()
{
	BaseClass::GoUp();
	RotateMove(m_end);
}

void CFuncPlatRot::GoDown()
{
	BaseClass::GoDown();
	RotateMove(m_start);
}

void CFuncPlatRot::HitTop()
{
	BaseClass::HitTop();
	SetLocalAngularVelocity(QAngle(0.0f, 0.0f, 0.0f));
	SetLocalAngles(m_end);
}

void CFuncPlatRot::HitBottom()
{
	BaseClass::HitBottom();
	SetLocalAngularVelocity(QAngle(0.0f, 0.0f, 0.0f));
	SetLocalAngles(m_start);
}
