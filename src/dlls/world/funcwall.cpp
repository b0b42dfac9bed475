/*
 * Implements three brush entities that differ in when they are solid. CFuncWall is solid and flips
 * m_nState when used; CFuncWallToggle builds on it but keeps no state of its own, taking the
 * not-solid flag as the answer to whether it is on. TurnOn and TurnOff must therefore change that
 * flag, the physics object's collisions and the hidden effect together.
 */
#include "dlls/world/funcwall.h"

#include "dlls/entities/mapload/entityfactory.h"
#include "game_shared/physics/physmodelcreate.h"

namespace
{
constexpr int SF_WALL_START_OFF = 0x1;
} // namespace

ENTITY_FACTORY(func_wall, CFuncWall);
ENTITY_FACTORY(func_wall_toggle, CFuncWallToggle);
ENTITY_FACTORY(func_illusionary, CFuncIllusionary);

DATADESC_BEGIN(CFuncWall)
	DATADESC_MEMBER(m_nState, FIELD_INTEGER),
DATADESC_END(CFuncWall)

DATADESC_BEGIN(CFuncWallToggle)
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Toggle", InputToggle),
DATADESC_END(CFuncWallToggle)

void CFuncWall::Spawn()
{
	SetLocalAngles(QAngle(0, 0, 0));
	SetMoveType(MOVETYPE_PUSH);
	SetModel(STRING(GetModelName()));
	AddFlag(FL_WORLD_GEOMETRY);
	CreatePhysics();
}

bool CFuncWall::CreatePhysics()
{
	SetSolid(SOLIDTYPE_BRUSH);
	PhysDisableCollisionsOfNonBlockingBrush(PhysicsInitStatic(), GetModelIndex());
	return true;
}

void CFuncWall::Use(CBaseEntity *, CBaseEntity *, UseMode_t useType, float)
{
	// The subtraction swaps 0 and 1 and relies on the state being one of them.
	if (ShouldToggle(useType, m_nState != 0))
		SetNetworked(m_nState, 1 - m_nState);
}

void CFuncWall::OnRestore()
{
	BaseClass::OnRestore();
	m_nState = m_nState != 0 ? 1 : 0;
}

void CFuncWallToggle::Spawn()
{
	BaseClass::Spawn();
	// Comes after the base Spawn, whose CreatePhysics makes the physics object that TurnOff has to
	// disable.
	if (HasSpawnFlags(SF_WALL_START_OFF))
		TurnOff();
	SetMoveType(MOVETYPE_PUSH);
}

bool CFuncWallToggle::IsOn() const
{
	return !CollisionProp()->IsSolidFlagSet(SOLIDFLAG_NOT_SOLID);
}

void CFuncWallToggle::TurnOff()
{
	// A wall without a physics object still changes its solid flag and visibility.
	if (IPhysicsObject *pObject = GetPhysicsObject())
		pObject->EnableCollisions(false);
	CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);
	AddEffects(EF_HIDDEN);
	NetworkStateChanged();
}

void CFuncWallToggle::TurnOn()
{
	if (IPhysicsObject *pObject = GetPhysicsObject())
		pObject->EnableCollisions(true);
	CollisionProp()->RemoveSolidFlags(SOLIDFLAG_NOT_SOLID);
	RemoveEffects(EF_HIDDEN);
	UpdateTransmitState();
	NetworkStateChanged();
}

void CFuncWallToggle::Use(CBaseEntity *, CBaseEntity *, UseMode_t useType, float)
{
	if (!ShouldToggle(useType, IsOn()))
		return;
	if (IsOn())
		TurnOff();
	else
		TurnOn();
}

void CFuncWallToggle::InputToggle(inputparams_t &params)
{
	// Takes the same path as a toggle use, so input and use cannot differ.
	Use(params.pActivator, params.pCaller, USEMODE_TOGGLE, 0.0f);
}

void CFuncIllusionary::Spawn()
{
	SetLocalAngles(QAngle(0, 0, 0));
	SetMoveType(MOVETYPE_NONE);
	SetSolid(SOLIDTYPE_NONE);
	SetModel(STRING(GetModelName()));
}
