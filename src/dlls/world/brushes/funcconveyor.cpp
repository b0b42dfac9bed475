/*
 * Carries what stands on the brush at a signed speed along a fixed direction. m_flSpeed is the
 * working value and m_flConveyorSpeed the copy sent to the client, so a change to the first must
 * be followed by SetConveyorSpeed. Spawn prepares direction and speed, while Use and the inputs
 * change only the speed.
 */
#include "dlls/world/brushes/funcconveyor.h"

#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/network/entitysendprops.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"

#include <cstddef>

extern SendPropTable DT_BaseEntity;

namespace
{
constexpr int SF_CONVEYOR_VISUAL_ONLY = 0x1;
constexpr int SF_CONVEYOR_NOT_SOLID = 0x2;
constexpr float CONVEYOR_DEFAULT_SPEED = 100.0f;
} // namespace

ENTITY_FACTORY(func_conveyor, CFuncConveyor);

DATADESC_BEGIN(CFuncConveyor)
	DATADESC_KEY(m_vecMoveDir, FIELD_VECTOR, "movedir"),
	DATADESC_MEMBER(m_flConveyorSpeed, FIELD_FLOAT),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "ToggleDirection", InputToggleDirection),
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "SetSpeed", InputSetSpeed),
DATADESC_END(CFuncConveyor)

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_FuncConveyor)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseEntity),
	SendPropFloatNoScale("m_flConveyorSpeed", offsetof(CFuncConveyor, m_flConveyorSpeed), sizeof(float)),
SEND_TABLE_END(DT_FuncConveyor);

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CFuncConveyor, DT_FuncConveyor)

CFuncConveyor::CFuncConveyor()
{
	m_flConveyorSpeed = 0.0f;
}

void CFuncConveyor::Spawn()
{
	// The level gives "movedir" as angles, and the same field then holds the forward vector, so
	// this must run only once. Angles of 0 90 0 become the direction (0, 1, 0).
	const QAngle moveAngles(m_vecMoveDir.x, m_vecMoveDir.y, m_vecMoveDir.z);
	AnglesToForward(moveAngles, m_vecMoveDir);
	BaseClass::Spawn();
	// A visual-only conveyor lacks the belt flag, but its speed is still set and sent.
	if (!HasSpawnFlags(SF_CONVEYOR_VISUAL_ONLY))
		AddFlag(FL_CONVEYOR_BELT);
	if (HasSpawnFlags(SF_CONVEYOR_NOT_SOLID))
		CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);
	// Zero counts as unset here, so a conveyor starts at 100 instead of standing still; the
	// SetSpeed input can still stop it with 0.
	if (m_flSpeed == 0.0f)
		m_flSpeed = CONVEYOR_DEFAULT_SPEED;
	SetConveyorSpeed(m_flSpeed);
}

Vector CFuncConveyor::GetGroundVelocityToApply()
{
	// A negative speed reverses the push: (0, 1, 0) at -100 gives (0, -100, 0).
	return m_vecMoveDir * m_flSpeed;
}

void CFuncConveyor::Use(CBaseEntity *, CBaseEntity *, UseMode_t, float)
{
	m_flSpeed = -m_flSpeed;
	SetConveyorSpeed(m_flSpeed);
}

void CFuncConveyor::InputToggleDirection(inputparams_t &params)
{
	Use(params.pActivator, params.pCaller, USEMODE_TOGGLE, 0.0f);
}

void CFuncConveyor::InputSetSpeed(inputparams_t &params)
{
	m_flSpeed = params.value.Float();
	SetConveyorSpeed(m_flSpeed);
}

void CFuncConveyor::SetConveyorSpeed(float speed)
{
	SetNetworked(m_flConveyorSpeed, speed);
}
