#include "dlls/physics/props/physicsprop.h"

#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/util.h"
#include "dlls/physics/collision/entitycollisionhooks.h"
#include "dlls/physics/collision/physcallbacks.h"
#include "dlls/physics/environment/masscenteroverride.h"
#include "dlls/physics/solids/physmodelsolid.h"
#include "game_shared/collision/collisiongroups.h"
#include "interfaces/iqphysicscollision.h"
#include "dlls/physics/physicssupport.h"
#include "ostrum0/dbg.h"

#include <algorithm>

namespace
{
// Game flag of a body whose angular energy counts in impact damage.
constexpr unsigned short PHYSPROP_GAMEFLAG_ANGULAR_DAMAGE = 0x0001;
// Game flag of a body no player may pick up.
constexpr unsigned short PHYSPROP_GAMEFLAG_NO_PICKUP = 0x0080;
// Debris that triggers still see.
constexpr int PHYSPROP_COLGROUP_DEBRIS_TRIGGER = 2;
// The entity flag marked props carry.
constexpr int PHYSPROP_EFL_MARKED_BODY = 0x200000;
constexpr float PHYSPROP_MIN_INERTIA = 0.5f;
} // namespace

ENTITY_FACTORY(prop_physics, CPhysicsProp);
ENTITY_FACTORY(physics_prop, CPhysicsProp);
ENTITY_FACTORY(prop_physics_override, CPhysicsProp);

DATADESC_BEGIN(CPhysicsProp)
	DATADESC_KEY(m_massScale, FIELD_FLOAT, "massscale"),
	DATADESC_KEY(m_inertiaScale, FIELD_FLOAT, "inertiascale"),
	DATADESC_KEY(m_damageType, FIELD_INTEGER, "Damagetype"),
	DATADESC_KEY(m_iszOverrideScript, FIELD_STRING, "overridescript"),
	DATADESC_KEY(m_damageToEnableMotion, FIELD_INTEGER, "damagetoenablemotion"),
	DATADESC_KEY(m_flForceToEnableMotion, FIELD_FLOAT, "forcetoenablemotion"),
	DATADESC_MEMBER(m_bAwake, FIELD_BOOLEAN),
	DATADESC_OUTPUT(m_MotionEnabled, "OnMotionEnabled"),
	DATADESC_OUTPUT(m_OnAwakened, "OnAwakened"),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Wake", InputWake),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Sleep", InputSleep),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "EnableMotion", InputEnableMotion),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "DisableMotion", InputDisableMotion),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "DisableFloating", InputDisableFloating),
DATADESC_END(CPhysicsProp)

void CPhysicsProp::Precache()
{
	const char *pszModel = STRING(GetModelName());
	if (!*pszModel)
	{
		const Vector &origin = GetAbsOrigin();
		Msg("%s at (%.3f, %.3f, %.3f) has no model name!\n", GetClassname(), origin.x, origin.y, origin.z);
		return;
	}
	PrecacheModel(pszModel);
	BaseClass::Precache();
}

void CPhysicsProp::Spawn()
{
	if (ClassMatches("physics_prop") || ClassMatches("prop_physics_override"))
		SetClassname("prop_physics");
	Precache();
	if (!HasText(GetModelName()))
	{
		UTIL_Remove(this);
		return;
	}
	SetModel(STRING(GetModelName()));
	BaseClass::Spawn();
	if (HasSpawnFlags(SF_PHYSPROP_DEBRIS))
		SetCollisionGroup(HasSpawnFlags(SF_PHYSPROP_DEBRIS_WITH_TRIGGER) ? PHYSPROP_COLGROUP_DEBRIS_TRIGGER
																		  : COLGROUP_DEBRIS);
	if (HasSpawnFlags(SF_PHYSPROP_MARKED_BODY))
		AddEFlags(PHYSPROP_EFL_MARKED_BODY);
	CreatePhysics();
}

bool CPhysicsProp::CreatePhysics()
{
	physsoliddesc_t solid;
	PhysModelParseSolid(solid, this, GetModelIndex());
	if (m_massScale > 0.0f)
		solid.params.mass *= m_massScale;
	if (m_inertiaScale > 0.0f)
		solid.params.inertia = std::max(solid.params.inertia * m_inertiaScale, PHYSPROP_MIN_INERTIA);
	const CPhysCollisionSet *pSet = PhysModelCollisionSet(GetModelIndex());
	PhysApplyMassCenterOverride(this, pSet ? physcollision->CollisionSetFindSolid(pSet, solid.index) : nullptr, solid);
	PhysSolidOverride(solid, m_iszOverrideScript);

	IPhysicsObject *pPhysics =
		PhysicsInitNormal(SOLIDTYPE_PHYSICS, 0, HasSpawnFlags(SF_PHYSPROP_START_ASLEEP), &solid);
	if (!pPhysics)
	{
		SetSolid(SOLIDTYPE_NONE);
		SetMoveType(MOVETYPE_NONE, MOVECOLLIDE_STANDARD);
		Warning("ERROR!: Can't create physics object for %s\n", STRING(GetModelName()));
		return true;
	}
	PhysEnableFloating(pPhysics, true);
	if (m_damageType == 1)
		pPhysics->SetGameFlags(pPhysics->GetGameFlags() | PHYSPROP_GAMEFLAG_ANGULAR_DAMAGE);
	if (HasSpawnFlags(SF_PHYSPROP_MOTIONDISABLED) || m_damageToEnableMotion > 0 || m_flForceToEnableMotion > 0.0f)
		pPhysics->EnableMotion(false);
	if (HasSpawnFlags(SF_PHYSPROP_PREVENT_PICKUP))
		pPhysics->SetGameFlags(pPhysics->GetGameFlags() | PHYSPROP_GAMEFLAG_NO_PICKUP);
	return true;
}

void CPhysicsProp::PhysicsObjectUpdate(IPhysicsObject *pPhysics)
{
	BaseClass::PhysicsObjectUpdate(pPhysics);
	m_bAwake = !pPhysics->IsAsleep();
	NetworkStateChanged();
	if (HasSpawnFlags(SF_PHYSPROP_START_ASLEEP) && m_bAwake)
	{
		m_OnAwakened.FireOutput(this, this);
		RemoveSpawnFlags(SF_PHYSPROP_START_ASLEEP);
	}
}

void CPhysicsProp::PhysicsCollision(int index, const gamephyscontact_t *pEvent)
{
	PhysEntityBaseCollision(this, index, pEvent);
}

void CPhysicsProp::EnableMotion()
{
	IPhysicsObject *pPhysics = GetPhysicsObject();
	if (!pPhysics)
		return;
	pPhysics->Wake();
	pPhysics->EnableMotion(true);
	m_MotionEnabled.FireOutput(this, this);
}

void CPhysicsProp::InputWake(inputparams_t &)
{
	if (IPhysicsObject *pPhysics = GetPhysicsObject())
		pPhysics->Wake();
}

void CPhysicsProp::InputSleep(inputparams_t &)
{
	if (IPhysicsObject *pPhysics = GetPhysicsObject())
		pPhysics->Sleep();
}

void CPhysicsProp::InputEnableMotion(inputparams_t &)
{
	EnableMotion();
}

void CPhysicsProp::InputDisableMotion(inputparams_t &)
{
	if (IPhysicsObject *pPhysics = GetPhysicsObject())
		pPhysics->EnableMotion(false);
}

void CPhysicsProp::InputDisableFloating(inputparams_t &)
{
	PhysEnableFloating(GetPhysicsObject(), false);
}
