/*
 * Shows and hides a brush, with the EF_HIDDEN effect as the state that IsOn reads. TurnOn and
 * TurnOff change that effect and, as far as the solidity setting allows, the not-solid flag with
 * it; the inputs only choose between the two. Spawn applies the level's settings, hides a brush
 * that starts disabled, and then makes its physics shadow.
 */
#include "dlls/world/brushes/funcbrush.h"

#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "game_shared/physics/physmodelcreate.h"
#include "interfaces/iqphysicsobject.h"

#include <cstdio>

namespace
{
constexpr int SF_FUNCBRUSH_NO_USE_PRESS = 0x2;
} // namespace

ENTITY_FACTORY(func_brush, CFuncBrush);

DATADESC_BEGIN(CFuncBrush)
	DATADESC_KEY(m_iSolidity, FIELD_INTEGER, "Solidity"),
	DATADESC_KEY(m_iDisabled, FIELD_INTEGER, "StartDisabled"),
	DATADESC_KEY(m_bSolidBsp, FIELD_BOOLEAN, "solidbsp"),
	DATADESC_KEY(m_iszExcludedClass, FIELD_STRING, "excludednpc"),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Enable", InputTurnOn),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Disable", InputTurnOff),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Toggle", InputToggle),
DATADESC_END(CFuncBrush)

void CFuncBrush::Spawn()
{
	SetMoveType(MOVETYPE_PUSH);
	SetSolid(SOLIDTYPE_BRUSH);
	if (m_iSolidity == BRUSHSOLID_NEVER)
		CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);
	SetModel(STRING(GetModelName()));
	if (m_iDisabled && IsOn())
		TurnOff();
	// Only a brush with both a name and a parent goes without this flag; a named one without a
	// parent still gets it.
	if (GetEntityName() == STRING_NONE || GetParentName() == STRING_NONE)
		AddFlag(FL_WORLD_GEOMETRY);
	CreatePhysics();
	// Set again after the physics setup, so that this solid type holds whatever that step left.
	if (m_bSolidBsp)
		SetSolid(SOLIDTYPE_BRUSH);
}

bool CFuncBrush::CreatePhysics()
{
	PhysDisableCollisionsOfNonBlockingBrush(PhysicsInitShadow(false, false), GetModelIndex());
	return true;
}

int CFuncBrush::ObjectCaps()
{
	const int caps = BaseClass::ObjectCaps();
	return HasSpawnFlags(SF_FUNCBRUSH_NO_USE_PRESS) ? caps : caps | FCAP_USE_ON_PRESS;
}

bool CFuncBrush::IsOn() const
{
	return !IsEffectActive(EF_HIDDEN);
}

void CFuncBrush::TurnOff()
{
	if (!IsOn())
		return;
	// An always-solid brush still blocks while hidden.
	if (m_iSolidity != BRUSHSOLID_ALWAYS)
		CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);
	AddEffects(EF_HIDDEN);
	m_iDisabled = 1;
}

void CFuncBrush::TurnOn()
{
	if (IsOn())
		return;
	// A never-solid brush keeps the not-solid flag that Spawn gave it, even when shown.
	if (m_iSolidity != BRUSHSOLID_NEVER)
		CollisionProp()->RemoveSolidFlags(SOLIDFLAG_NOT_SOLID);
	RemoveEffects(EF_HIDDEN);
	UpdateTransmitState();
}

void CFuncBrush::InputTurnOn(inputparams_t &)
{
	TurnOn();
}

void CFuncBrush::InputTurnOff(inputparams_t &)
{
	TurnOff();
}

void CFuncBrush::InputToggle(inputparams_t &)
{
	if (IsOn())
		TurnOff();
	else
		TurnOn();
}

int CFuncBrush::DrawDebugTextOverlays()
{
	int line = BaseClass::DrawDebugTextOverlays();
	if (!(m_debugOverlays & OVERLAY_TEXT_BIT))
		return line;
	const QAngle &angles = GetLocalAngles();
	char text[256];
	snprintf(text, sizeof(text), "angles: %g %g %g", angles.x, angles.y, angles.z);
	// The text takes the first line the base left free, and the next one is returned: from 5, it
	// draws on 5 and returns 6.
	DebugDrawEntityText(entindex(), line++, text, 0.0f, 255, 255, 255, 255);
	return line;
}
