/*
 * Sets up a button that turns instead of slides: Spawn works out both end angles once and hands
 * use and touch to the handlers of the base button.
 */
#include "dlls/world/buttons/rotbutton.h"

#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/mapload/entityfactory.h"

ENTITY_FACTORY(func_rot_button, CRotButton);

DATADESC_BEGIN(CRotButton)
DATADESC_END(CRotButton)

void CRotButton::Spawn()
{
	PrecacheNoise();
	ChooseMoveAxis();
	if (HasSpawnFlags(SF_ROTBUTTON_REVERSE))
		m_vecMoveAng = m_vecMoveAng * -1.0f;

	SetMoveType(MOVETYPE_PUSH);
	SetSolid(SOLIDTYPE_PHYSICS);
	if (HasSpawnFlags(SF_ROTBUTTON_NOT_SOLID))
		CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);
	SetModel(STRING(GetModelName()));

	SanitizeMoveKeys(BUTTON_DEFAULT_SPEED);
	// A wait of 0 counts as not given, while -1 passes through and marks the button as staying
	// pushed further down.
	if (m_flWait == 0.0f)
		m_flWait = BUTTON_DEFAULT_WAIT;
	if (m_iHealth >= 1)
		SetTakeDamage(DAMAGEMODE_FULL);

	m_toggle_state = TOGGLE_AT_BOTTOM;
	// With a turn axis of (0, 1, 0), a distance of 90 and a placed yaw of 30, the far end has yaw
	// 120, or -60 when reversed.
	m_vecAngle1 = GetLocalAngles();
	const Vector turn = m_vecMoveAng * m_flMoveDistance;
	m_vecAngle2 = m_vecAngle1 + QAngle(turn.x, turn.y, turn.z);

	m_fStayPushed = m_flWait == -1.0f;
	m_fRotating = true;
	if (HasSpawnFlags(kButtonFlagLocked))
		m_bLocked = true;
	m_pfnUse = static_cast<USEPTR>(&CBaseButton::ButtonUse);
	ArmTouch();
	CreatePhysics();
}
