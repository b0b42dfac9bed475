/*
 * Builds a physics body from a brush model and decides when that body may move. Spawn settles the
 * damage mode, model and collision settings before CreatePhysics makes the body, which may start
 * asleep or with its motion off. Damage, collisions, a pick-up and an input can all lead to
 * EnableMotion, which clears both release thresholds. PhysicsObjectUpdate reports the first wake,
 * and m_hCarryingPlayer links pick-up, drop and forced drop.
 */
#include "dlls/physics/physbox.h"

#include "dlls/entities/base/debugoverlaybits.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/simple/simpleentities.h"
#include "dlls/physics/collision/physcallbacks.h"
#include "dlls/physics/environment/masscenteroverride.h"
#include "dlls/physics/physicssupport.h"
#include "dlls/physics/props/physkeylimits.h"
#include "dlls/physics/props/propmassscale.h"
#include "game_shared/physics/physmodelsolid.h"
#include "dlls/player/baseplayer.h"
#include "dlls/player/qd2player.h"
#include "game_shared/collision/collisiongroups.h"
#include "game_shared/physics/propdata/massequivalent.h"
#include "game_shared/physics/physicsgameflags.h"
#include "game_shared/takedamageinfo.h"
#include "interfaces/iqphysicscollision.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum0/dbg.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"

#include <algorithm>
#include <cstdio>

extern SendPropTable DT_BaseEntity;

namespace
{
// Capability bit of entities whose position the level editor's link may update.
constexpr int FCAP_EDITOR_POSITION = 0x40000000;
// The heaviest and largest box a player can pick up.
constexpr float PICKUP_MASS_LIMIT = 35.0f;
constexpr float PICKUP_SIZE_LIMIT = 128.0f;
// The entity flag that items and marked physics boxes and props carry; what
// reads it belongs to the subsystems that push bodies about.
constexpr int EFL_MARKED_BODY = 0x200000;
// Pounds in a kilogram, for the mass shown in debug text.
constexpr float PHYSBOX_POUNDS_PER_KG = 2.2f;
} // namespace

ENTITY_FACTORY(func_physbox, CPhysBox);

DATADESC_BEGIN(CPhysBox)
	DATADESC_KEY(m_damageType, FIELD_INTEGER, "Damagetype"),
	DATADESC_KEY(m_massScale, FIELD_FLOAT, "massScale"),
	DATADESC_KEY(m_iszOverrideScript, FIELD_STRING, "overridescript"),
	DATADESC_KEY(m_damageToEnableMotion, FIELD_INTEGER, "damagetoenablemotion"),
	DATADESC_KEY(m_flForceToEnableMotion, FIELD_FLOAT, "forcetoenablemotion"),
	DATADESC_KEY(m_angPreferredCarryAngles, FIELD_VECTOR, "preferredcarryangles"),
	DATADESC_KEY(m_bNotSolidToWorld, FIELD_BOOLEAN, "notsolid"),
	DATADESC_OUTPUT(m_OnDamaged, "OnDamaged"),
	DATADESC_OUTPUT(m_OnAwakened, "OnAwakened"),
	DATADESC_OUTPUT(m_OnMotionEnabled, "OnMotionEnabled"),
	DATADESC_OUTPUT(m_OnPhysGunPickup, "OnPhysGunPickup"),
	DATADESC_OUTPUT(m_OnPhysGunDrop, "OnPhysGunDrop"),
	DATADESC_OUTPUT(m_OnPlayerUse, "OnPlayerUse"),
	DATADESC_MEMBER(m_hCarryingPlayer, FIELD_EHANDLE),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Wake", InputWake),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Sleep", InputSleep),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "EnableMotion", InputEnableMotion),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "DisableMotion", InputDisableMotion),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "ForceDrop", InputForceDrop),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "DisableFloating", InputDisableFloating),
	DATADESC_CONTACT(BreakTouch),
DATADESC_END(CPhysBox)

SEND_TABLE_BEGIN(DT_PhysBox)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseEntity),
SEND_TABLE_END(DT_PhysBox);

SERVER_NETCLASS_REGISTER(CPhysBox, DT_PhysBox)

void CPhysBox::Spawn()
{
	ReadDamageModifiersFromConsole();
	ApplyPropDataBase();
	Precache();
	// At least 1, so that a box without health still has a maximum above zero.
	m_iMaxHealth = std::max(m_iHealth, 1);
	// A box that starts with no health is treated like a trigger-only one: it gets the events-only
	// damage mode, and the added flag marks it as not taking physics damage.
	if (HasSpawnFlags(kBreakableFlagTriggerOnly) || m_iHealth == 0)
	{
		SetTakeDamage(DAMAGEMODE_EVENTS_ONLY);
		AddSpawnFlags(kBreakableFlagDontTakePhysicsDamage);
	}
	else
	{
		SetTakeDamage(DAMAGEMODE_FULL);
	}

	SetMoveType(MOVETYPE_NONE);
	SetAbsVelocity(Vector(0.0f, 0.0f, 0.0f));
	// The model must be set before CreatePhysics, which finds the solid through GetModelIndex.
	SetModel(STRING(GetModelName()));
	SetSolid(SOLIDTYPE_PHYSICS);
	if (HasSpawnFlags(kPhysBoxFlagDebris))
		SetCollisionGroup(COLGROUP_DEBRIS);
	if (HasSpawnFlags(kPhysBoxFlagMarkedBody))
		AddEFlags(EFL_MARKED_BODY);
	if (m_bNotSolidToWorld)
		CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);

	CreatePhysics();
	m_hCarryingPlayer = nullptr;
	// A trigger-only box gets no touch function, so BreakTouch is not run for it.
	m_pfnTouch = HasSpawnFlags(kBreakableFlagTriggerOnly) ? nullptr : static_cast<ENTITYFUNCPTR>(&CBreakable::BreakTouch);
	// Zero counts as not set and becomes the neutral factor 1.
	if (m_impactEnergyScale == 0.0f)
		m_impactEnergyScale = 1.0f;
}

int CPhysBox::ObjectCaps()
{
	int caps = BaseClass::ObjectCaps() | FCAP_EDITOR_POSITION;
	// The always-usable flag wins over the ignore-use flag and over the pick-up limits. Without
	// it, the box is usable only if it does not ignore use and the player could pick it up.
	if (HasSpawnFlags(kPhysBoxFlagAlwaysUsable) ||
		(!HasSpawnFlags(kPhysBoxFlagIgnoreUse) && CanPickupPhysicsObject(this, PICKUP_MASS_LIMIT, PICKUP_SIZE_LIMIT)))
		caps |= FCAP_USE_ON_PRESS;
	return caps;
}

int CPhysBox::OnTakeDamage(const CTakeDamageInfo &info)
{
	if (IsMarkedForDeletion())
		return 0;
	const int result = BaseClass::OnTakeDamage(info);
	if (info.GetInflictor())
		m_OnDamaged.FireOutput(info.GetAttacker(), this);
	// A box with no health left goes no further, so damage does not release the motion of one that
	// has had none since spawn. "OnDamaged" has already fired by then.
	if (m_iHealth <= 0)
		return result;
	// A release by force also sets m_damageToEnableMotion to 0, so the health test below then
	// fails and "OnMotionEnabled" fires once for the hit.
	if (m_flForceToEnableMotion != 0.0f && info.GetDamageForce().Length() >= m_flForceToEnableMotion &&
		GetPhysicsObject())
		EnableMotion();
	// The threshold is compared with the health that remains, not with the damage of the hit. With
	// 50 health and a threshold of 30, a hit of 15 leaves 35 and the box stays held; a further 10
	// leaves 25 and lets it go.
	if (m_damageToEnableMotion > 0 && m_iHealth < m_damageToEnableMotion)
	{
		EnableMotion();
		// Comes after EnableMotion, because a body whose motion is off would not be moved by the
		// hit.
		PhysicsObjectTakeDamage(info);
	}
	return result;
}

void CPhysBox::Use(CBaseEntity *pActivator, CBaseEntity *, UseMode_t, float)
{
	if (!pActivator || !pActivator->IsPlayer())
		return;
	// Fires even when the box also ignores use; the next test then stops only the pick-up.
	if (HasSpawnFlags(kPhysBoxFlagAlwaysUsable))
		m_OnPlayerUse.FireOutput(pActivator, this);
	if (HasSpawnFlags(kPhysBoxFlagIgnoreUse))
		return;
	static_cast<CBasePlayer *>(pActivator)->PickupObject(this, true);
}

void CPhysBox::OnPickedUp(CBasePlayer *pPlayer, int reason)
{
	IPhysicsObject *pPhysics = GetPhysicsObject();
	// A held box without the enable flag returns before a carrier is stored or an output fires, so
	// it does not count as picked up.
	if (pPhysics && !pPhysics->IsMoveable())
	{
		if (!HasSpawnFlags(kPhysBoxFlagEnableOnPickup))
			return;
		EnableMotion();
	}
	// A throw can release the motion above, but it makes nobody the carrier.
	if (reason == PICKUP_REASON_PLAYER_THROW)
		return;
	m_hCarryingPlayer = pPlayer;
	m_OnPhysGunPickup.FireOutput(pPlayer, this);
}

void CPhysBox::OnDropped(CBasePlayer *pPlayer, int reason)
{
	BaseClass::OnDropped(pPlayer, reason);
	m_hCarryingPlayer = nullptr;
	m_OnPhysGunDrop.FireOutput(pPlayer, this);
}

bool CPhysBox::CreatePhysics()
{
	physsoliddesc_t solid;
	PhysModelParseSolid(solid, this, GetModelIndex());
	// Scales the mass named by the solid. The mass centre, the override script and the key limits
	// follow in that order, so the script can still replace the scaled mass.
	m_massScale = PhysMassScaleWithin(*this, "massScale", solid.params.mass, m_massScale);
	solid.params.mass = PropScaledMass(solid.params.mass, m_massScale);
	const CPhysCollisionSet *pSet = PhysModelCollisionSet(GetModelIndex());
	PhysApplyMassCenterOverride(this, pSet ? physcollision->CollisionSetFindSolid(pSet, solid.index) : nullptr, solid);
	PhysSolidOverride(solid, m_iszOverrideScript);
	PhysSolidKeysWithin(*this, solid);
	// The multiplier as read is kept for PhysInertiaWithin, which needs the finished body, while
	// the solid gets the value returned by PhysInertiaMultiplierWithin.
	const float inertia = solid.params.inertia;
	solid.params.inertia = PhysInertiaMultiplierWithin(inertia);
	// A brush's solid names no mass (0) and the library weighs the body by its
	// volume: the scale then goes onto the body made, unless the override
	// script named the mass.
	const bool bWeighedByLibrary = solid.params.mass <= 0.0f;

	IPhysicsObject *pPhysics =
		PhysicsInitNormal(CollisionProp()->GetSolid(), CollisionProp()->GetSolidFlags(), true, &solid);
	if (!pPhysics)
		return false;
	if (m_massScale > 0.0f && bWeighedByLibrary)
	{
		// The scale is checked again, this time against the mass the library worked out, which was
		// not known at the first check.
		m_massScale = PhysMassScaleWithin(*this, "massScale", pPhysics->GetMass(), m_massScale);
		pPhysics->SetMass(PropScaledMass(pPhysics->GetMass(), m_massScale));
	}
	PhysInertiaWithin(*this, "inertia", inertia, inertia, pPhysics);
	if (m_damageType == 1)
		pPhysics->SetGameFlags(pPhysics->GetGameFlags() | PHYSGAME_ANGULAR_DAMAGE);
	// The flag is left set on a sleeping box, because PhysicsObjectUpdate uses it to recognise the
	// first wake.
	if (!HasSpawnFlags(kPhysBoxFlagAsleep))
		pPhysics->Wake();
	// Either threshold holds the motion even without the motion-disabled flag; otherwise there
	// would be nothing for it to release.
	if (HasSpawnFlags(kPhysBoxFlagMotionDisabled) || m_damageToEnableMotion > 0 || m_flForceToEnableMotion > 0.0f)
		pPhysics->EnableMotion(false);
	return true;
}

void CPhysBox::PhysicsObjectUpdate(IPhysicsObject *pPhysics)
{
	NetworkStateChanged();
	BaseClass::PhysicsObjectUpdate(pPhysics);
	// The spawn flag doubles as the mark that the wake is still to be reported. Removing it makes
	// the output and the targets fire only once.
	if (HasSpawnFlags(kPhysBoxFlagAsleep) && !pPhysics->IsAsleep())
	{
		m_OnAwakened.FireOutput(this, this);
		FireTargets(STRING(m_target), this, this, USEMODE_TOGGLE, 0.0f);
		RemoveSpawnFlags(kPhysBoxFlagAsleep);
	}
}

void CPhysBox::EnableMotion()
{
	if (IPhysicsObject *pPhysics = GetPhysicsObject())
	{
		pPhysics->Wake();
		pPhysics->EnableMotion(true);
	}
	// With both thresholds at 0, later hits no longer call EnableMotion, so a box held again by
	// "DisableMotion" is not let go by damage or collisions. The output fires even when there is
	// no body.
	m_damageToEnableMotion = 0;
	m_flForceToEnableMotion = 0.0f;
	m_OnMotionEnabled.FireOutput(this, this);
}

void CPhysBox::InputWake(inputparams_t &)
{
	if (IPhysicsObject *pPhysics = GetPhysicsObject())
		pPhysics->Wake();
}

void CPhysBox::InputSleep(inputparams_t &)
{
	if (IPhysicsObject *pPhysics = GetPhysicsObject())
		pPhysics->Sleep();
}

void CPhysBox::InputEnableMotion(inputparams_t &)
{
	EnableMotion();
}

void CPhysBox::InputDisableMotion(inputparams_t &)
{
	// The thresholds are left as they are, so one that has not been used up can still release the
	// box.
	if (IPhysicsObject *pPhysics = GetPhysicsObject())
		pPhysics->EnableMotion(false);
}

void CPhysBox::InputForceDrop(inputparams_t &)
{
	CBasePlayer *pPlayer = ToBasePlayer(m_hCarryingPlayer.Get());
	// A dead carrier is left alone, and without a carrier the input does nothing.
	if (pPlayer && pPlayer->m_lifeState == LIFESTATE_LIVING)
		pPlayer->DropCarriedObjects();
}

void CPhysBox::InputDisableFloating(inputparams_t &)
{
	PhysEnableFloating(GetPhysicsObject(), false);
}

void CPhysBox::PhysicsCollision(int index, const gamephyscontact_t *pEvent)
{
	BaseClass::PhysicsCollision(index, pEvent);
	// The event holds two objects and index is this box's own place, 0 or 1, so 1 - index gives
	// the other one.
	IPhysicsObject *pOther = pEvent->pObjects[1 - index];
	// With a threshold of 5000, a body of mass 20 releases the box at speed 250 (20 * 250 = 5000)
	// but not at 200 (4000). OnTakeDamage compares the same threshold with the length of the
	// damage force.
	if (m_flForceToEnableMotion != 0.0f && pOther &&
		pOther->GetMass() * pEvent->collisionSpeed >= m_flForceToEnableMotion)
		EnableMotion();
}

int CPhysBox::DrawDebugTextOverlays()
{
	int line = BaseClass::DrawDebugTextOverlays();
	IPhysicsObject *pPhysics = GetPhysicsObject();
	// The base class's line number is passed on unchanged when nothing is drawn, so that later
	// text follows without a gap.
	if (!(m_debugOverlays & OVERLAY_TEXT_BIT) || !pPhysics)
		return line;
	const float mass = pPhysics->GetMass();
	char text[256];
	snprintf(text, sizeof(text), "Mass: %.2f kg / %.2f lb (%s)", mass, mass * PHYSBOX_POUNDS_PER_KG,
			 GetMassEquivalent(mass));
	DebugDrawEntityText(entindex(), line++, text, 0.0f, 255, 255, 255, 255);
	return line;
}
