/*
 * Gives a prop a movable body built from its model's solid data and decides when that body may
 * move. Spawn calls CreatePhysics, which applies the level's scales and can leave motion disabled.
 * Input, damage, force and pickup then all free the prop through EnableMotion, which also uses up
 * the motion fixup and lets go of impaled ragdolls. PhysicsObjectUpdate keeps the networked awake
 * state current, while spawn flags double as one-time markers that are removed once used.
 */
#include "dlls/physics/props/physicsprop.h"

#include "dlls/effects/sound/soundent.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/debug/debugoverlay.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/util.h"
#include "dlls/physics/collision/entitycollisionhooks.h"
#include "dlls/physics/collision/physcallbacks.h"
#include "dlls/physics/environment/masscenteroverride.h"
#include "dlls/physics/impact/physicsstress.h"
#include "dlls/physics/physicssupport.h"
#include "dlls/physics/props/enablemotionfixup.h"
#include "dlls/physics/props/physkeylimits.h"
#include "dlls/physics/props/propmassscale.h"
#include "game_shared/physics/physmodelsolid.h"
#include "dlls/player/baseplayer.h"
#include "dlls/player/qd2player.h"
#include "game_shared/collision/collisiongroups.h"
#include "game_shared/physics/physicsgameflags.h"
#include "game_shared/physics/propdata/breakmodelsprecached.h"
#include "game_shared/physics/propdata/massequivalent.h"
#include "game_shared/physics/propdata/propinteractions.h"
#include "dlls/physics/ragdolls/ragdollcreation.h"
#include "game_shared/takedamageinfo.h"
#include "interfaces/iqphysicscollision.h"
#include "ostrum0/dbg.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"

#include <algorithm>
#include <cstdio>

extern SendPropTable DT_BreakableProp;

namespace
{
// Debris that triggers still see.
constexpr int PHYSPROP_COLGROUP_DEBRIS_TRIGGER = 2;
// The entity flag marked props carry.
constexpr int PHYSPROP_EFL_MARKED_BODY = 0x200000;
// Floor for a scaled inertia in CreatePhysics.
constexpr float PHYSPROP_MIN_INERTIA = 0.5f;
// Capability bit of entities whose position the level editor's link may update.
constexpr int PHYSPROP_FCAP_EDITOR_POSITION = 0x40000000;
// The heaviest and largest prop a player can pick up.
constexpr float PHYSPROP_PICKUP_MASS_LIMIT = 35.0f;
constexpr float PHYSPROP_PICKUP_SIZE_LIMIT = 128.0f;
// Burning damage that came from a burning entity nearby.
constexpr int PHYSPROP_DMG_BURN = 0x8;
constexpr int PHYSPROP_DMG_FROM_FIRE = 0x10000000;
// What stops a shot.
constexpr unsigned int PHYSPROP_MASK_SHOT = 0x46004003;
// The AI sound of danger a burning prop puts where it is heading.
constexpr int PHYSPROP_DANGER_VOLUME = 256;
constexpr float PHYSPROP_DANGER_SECONDS = 1.0f;
// The prop's own channel for it: each burning tick refreshes one record.
constexpr int PHYSPROP_DANGER_CHANNEL = 1;
// Pounds per kilogram in the debug text.
constexpr float PHYSPROP_POUNDS_PER_KG = 2.2f;
constexpr int PHYSPROP_TEXT_RGB = 255;
} // namespace

ENTITY_FACTORY(prop_physics, CPhysicsProp);
ENTITY_FACTORY(physics_prop, CPhysicsProp);
ENTITY_FACTORY(prop_physics_override, CPhysicsProp);

DATADESC_BEGIN(CPhysicsProp)
	DATADESC_INPUT_HANDLER(FIELD_VOID, "EnableMotion", InputEnableMotion),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "DisableMotion", InputDisableMotion),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Wake", InputWake),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Sleep", InputSleep),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "DisableFloating", InputDisableFloating),
	DATADESC_MEMBER(m_bAwake, FIELD_BOOLEAN),
	DATADESC_KEY(m_massScale, FIELD_FLOAT, "massscale"),
	DATADESC_KEY(m_inertiaScale, FIELD_FLOAT, "inertiascale"),
	DATADESC_KEY(m_damageType, FIELD_INTEGER, "Damagetype"),
	DATADESC_KEY(m_iszOverrideScript, FIELD_STRING, "overridescript"),
	DATADESC_KEY(m_damageToEnableMotion, FIELD_INTEGER, "damagetoenablemotion"),
	DATADESC_KEY(m_flForceToEnableMotion, FIELD_FLOAT, "forcetoenablemotion"),
	DATADESC_OUTPUT(m_OnAwakened, "OnAwakened"),
	DATADESC_OUTPUT(m_MotionEnabled, "OnMotionEnabled"),
	DATADESC_OUTPUT(m_OnPhysGunPickup, "OnPhysGunPickup"),
	DATADESC_OUTPUT(m_OnPhysGunDrop, "OnPhysGunDrop"),
	DATADESC_OUTPUT(m_OnPlayerUse, "OnPlayerUse"),
	DATADESC_THINK(ClearFlagsThink),
	DATADESC_MEMBER(m_bThrownByPlayer, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_bFirstCollisionAfterLaunch, FIELD_BOOLEAN),
DATADESC_END(CPhysicsProp)

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_PhysicsProp)
	MakeSendPropDataTable("baseclass", 0, &DT_BreakableProp),
	MakeSendPropInt("m_bAwake", offsetof(CPhysicsProp, m_bAwake), sizeof(bool), 1, SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_PhysicsProp);

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CPhysicsProp, DT_PhysicsProp)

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
	// The count is kept for the debug text.
	m_iNumBreakableChunks = PrecacheBreakPieces(pszModel);
	// Calls CBaseProp directly, so a Precache in CBreakableProp is bypassed.
	CBaseProp::Precache();
}

void CPhysicsProp::Spawn()
{
	if (ClassMatches("physics_prop"))
		SetClassname("prop_physics");
	BaseClass::Spawn();
	if (IsMarkedForDeletion())
		return;
	// Dropped after the base spawn and not before, so code running in there still sees the
	// override name.
	if (ClassMatches("prop_physics_override"))
		SetClassname("prop_physics");
	// The trigger flag merely refines the debris flag: set alone, it changes nothing here.
	if (HasSpawnFlags(kPhysPropFlagDebris))
		SetCollisionGroup(HasSpawnFlags(kPhysPropFlagDebrisWithTrigger) ? PHYSPROP_COLGROUP_DEBRIS_TRIGGER
																		  : COLGROUP_DEBRIS);
	if (HasSpawnFlags(kPhysPropFlagMarkedBody))
		AddEFlags(PHYSPROP_EFL_MARKED_BODY);
	CreatePhysics();
	if (!m_bBlockLOSSetByPropData)
		UpdateBlocksLOSFromSize();
}

// Adjusts the solid's parameters in a fixed order before the body exists: mass scale, inertia
// scale, mass centre, override script, then the limits. Later steps work on what earlier ones
// left, so moving one changes the resulting body.
bool CPhysicsProp::CreatePhysics()
{
	physsoliddesc_t solid;
	PhysModelParseSolid(solid, this, GetModelIndex());
	// The value that comes back replaces the level's own, so the field holds the scale really used
	// on the next line.
	m_massScale = PhysMassScaleWithin(*this, "massscale", solid.params.mass, m_massScale);
	solid.params.mass = PropScaledMass(solid.params.mass, m_massScale);
	// A scale of zero or less keeps the model's inertia. For a model inertia of 1.0, a scale of 2
	// gives 2.0, while 0.2 would give 0.2 and is raised to 0.5.
	if (m_inertiaScale > 0.0f)
		solid.params.inertia = std::max(solid.params.inertia * m_inertiaScale, PHYSPROP_MIN_INERTIA);
	const CPhysCollisionSet *pSet = PhysModelCollisionSet(GetModelIndex());
	PhysApplyMassCenterOverride(this, pSet ? physcollision->CollisionSetFindSolid(pSet, solid.index) : nullptr, solid);
	PhysSolidOverride(solid, m_iszOverrideScript);
	PhysSolidKeysWithin(*this, solid);
	// Kept from before the limit is applied, because the checks after the body is made need the
	// requested value.
	const float inertia = solid.params.inertia;
	solid.params.inertia = PhysInertiaMultiplierWithin(inertia);

	IPhysicsObject *pPhysics =
		PhysicsInitNormal(SOLIDTYPE_PHYSICS, 0, HasSpawnFlags(kPhysPropFlagStartAsleep), &solid);
	if (!pPhysics)
	{
		// Without a body the prop must neither collide nor move, so both are switched off before
		// failure is returned.
		SetSolid(SOLIDTYPE_NONE);
		SetMoveType(MOVETYPE_NONE, MOVECOLLIDE_STANDARD);
		Warning("ERROR!: Can't create physics object for %s\n", STRING(GetModelName()));
		return false;
	}
	// The key name passed along tells whether the level's scale or the solid's own inertia is
	// being checked. Just the level's scale is written back.
	if (m_inertiaScale > 0.0f)
		m_inertiaScale = PhysInertiaWithin(*this, "inertiascale", m_inertiaScale, inertia, pPhysics);
	else
		PhysInertiaWithin(*this, "inertia", inertia, inertia, pPhysics);
	PhysEnableFloating(pPhysics, true);
	// Starts from the flags the body already has, so that those set while it was created survive
	// the write at the end.
	unsigned short gameFlags = pPhysics->GetGameFlags();
	if (m_damageType == 1)
		gameFlags |= PHYSGAME_ANGULAR_DAMAGE;
	// Any of three settings starts the prop frozen: the spawn flag, a damage threshold or a force
	// threshold. OnTakeDamage lifts the last two.
	if (HasSpawnFlags(kPhysPropFlagMotionDisabled) || m_damageToEnableMotion > 0 || m_flForceToEnableMotion > 0.0f)
		pPhysics->EnableMotion(false);
	if (HasInteraction(INTERACTION_LAUNCH_SPIN_Z))
		gameFlags |= PHYSGAME_ANGULAR_DAMAGE;
	if (HasInteraction(INTERACTION_NO_DAMAGE))
		gameFlags |= PHYSGAME_NO_IMPACT_DAMAGE;
	if (HasSpawnFlags(kPhysPropFlagPreventPickup))
		gameFlags |= PHYSGAME_NO_PLAYER_PICKUP;
	pPhysics->SetGameFlags(gameFlags);
	return true;
}

// A prop reacts to the use key when its spawn flag says so or when a player could carry it. One
// with a mass of 40 exceeds the limit of 35 and needs the flag.
int CPhysicsProp::ObjectCaps()
{
	int caps = BaseClass::ObjectCaps() | PHYSPROP_FCAP_EDITOR_POSITION;
	if (HasSpawnFlags(kPhysPropFlagAlwaysUsable) ||
		CanPickupPhysicsObject(this, PHYSPROP_PICKUP_MASS_LIMIT, PHYSPROP_PICKUP_SIZE_LIMIT))
		caps |= FCAP_USE_ON_PRESS;
	return caps;
}

void CPhysicsProp::Use(CBaseEntity *pActivator, CBaseEntity *, UseMode_t, float)
{
	// This check also makes the cast to CBasePlayer below valid.
	if (!pActivator || !pActivator->IsPlayer())
		return;
	// The output depends on the flag, but the pickup is attempted either way.
	if (HasSpawnFlags(kPhysPropFlagAlwaysUsable))
		m_OnPlayerUse.FireOutput(this, this);
	static_cast<CBasePlayer *>(pActivator)->PickupObject(this, true);
}

int CPhysicsProp::OnTakeDamage(const CTakeDamageInfo &info)
{
	// Runs first, so the health compared further down is what the base class left after this hit.
	const int result = BaseClass::OnTakeDamage(info);
	IPhysicsObject *pPhysics = GetPhysicsObject();
	// Both damage bits are required: burning damage without the nearby-fire bit adds no sound.
	if ((GetFlags() & FL_BURNING) && (info.GetDamageType() & PHYSPROP_DMG_BURN) &&
		(info.GetDamageType() & PHYSPROP_DMG_FROM_FIRE) && pPhysics)
	{
		// Warn the AI where the burning prop is heading.
		Vector velocity;
		pPhysics->GetVelocity(&velocity, nullptr);
		const Vector start = WorldSpaceCenter();
		traceresult_t trace;
		// Adding the velocity to the start covers one second of travel: at 300 units per second
		// the trace ends 300 units ahead, or sooner where something stops it. The prop itself is
		// ignored.
		UTIL_TraceLine(start, start + velocity, PHYSPROP_MASK_SHOT, this, COLGROUP_ANY, &trace);
		CSoundEnt::InsertSound(SOUND_DANGER, trace.m_vecEndPos, PHYSPROP_DANGER_VOLUME, PHYSPROP_DANGER_SECONDS, this,
							   PHYSPROP_DANGER_CHANNEL);
	}
	// Zero means no threshold. With 500, a hit of exactly 500 is enough, and the field is then
	// cleared so that later hits do not free the prop again.
	if (m_flForceToEnableMotion != 0.0f && info.GetDamageForce().Length() >= m_flForceToEnableMotion)
	{
		EnableMotion();
		m_flForceToEnableMotion = 0.0f;
	}
	// The threshold is a health level, not an amount of damage: with 40, the prop stays put at 40
	// health and is freed at 39.
	if (m_damageToEnableMotion > 0 && m_iHealth < m_damageToEnableMotion)
	{
		m_damageToEnableMotion = 0;
		if (pPhysics)
		{
			EnableMotion();
			// Passes this same hit to the body now that it is able to move.
			PhysicsObjectTakeDamage(info);
		}
	}
	return result;
}

void CPhysicsProp::PhysicsObjectUpdate(IPhysicsObject *pPhysics)
{
	BaseClass::PhysicsObjectUpdate(pPhysics);
	m_bAwake = !pPhysics->IsAsleep();
	NetworkStateChanged();
	// The start-asleep flag doubles as a marker that OnAwakened has not fired yet. Removing it
	// limits the output to the first waking.
	if (HasSpawnFlags(kPhysPropFlagStartAsleep) && m_bAwake)
	{
		m_OnAwakened.FireOutput(this, this);
		RemoveSpawnFlags(kPhysPropFlagStartAsleep);
	}
	// Once the body comes to rest, the player's throw is over.
	if (!m_bAwake)
		m_bThrownByPlayer = false;
}

void CPhysicsProp::EnableMotion()
{
	if (IPhysicsObject *pPhysics = GetPhysicsObject())
	{
		// The fixup's position is copied out before the fixup is removed, and it is removed before
		// the teleport because, as a child, it would otherwise be carried along.
		if (CEnableMotionFixup *pFixup = FindMotionFixup())
		{
			const Vector origin = pFixup->GetAbsOrigin();
			const QAngle angles = pFixup->GetAbsAngles();
			RemoveMotionFixup();
			Teleport(&origin, &angles, nullptr);
		}
		pPhysics->Wake();
		pPhysics->EnableMotion(true);
		m_MotionEnabled.FireOutput(this, this);
	}
	// Runs even without a body, unlike the output above.
	DetachImpaledRagdolls();
}

// Removing an earlier fixup first keeps one marker at a time. Parenting the new one to the prop is
// what lets FindMotionFixup reach it through the move children.
void CPhysicsProp::CreateMotionFixup(const Vector &origin, const QAngle &angles)
{
	RemoveMotionFixup();
	CBaseEntity *pFixup = CBaseEntity::Create("point_enable_motion_fixup", origin, angles, this);
	if (pFixup)
		pFixup->SetParent(this);
}

CEnableMotionFixup *CPhysicsProp::FindMotionFixup()
{
	for (CBaseEntity *pChild = FirstMoveChild(); pChild; pChild = pChild->NextMovePeer())
	{
		// By its type: a level may give another kind this class name.
		if (auto *pFixup = dynamic_cast<CEnableMotionFixup *>(pChild))
			return pFixup;
	}
	return nullptr;
}

void CPhysicsProp::RemoveMotionFixup()
{
	if (CEnableMotionFixup *pFixup = FindMotionFixup())
	{
		// Once unparented it is no longer among the move children, so FindMotionFixup cannot
		// return it again, whenever the removal itself takes place.
		pFixup->SetParent(nullptr);
		UTIL_Remove(pFixup);
	}
}

void CPhysicsProp::OnPickedUp(CBasePlayer *pPlayer, int reason)
{
	BaseClass::OnPickedUp(pPlayer, reason);
	IPhysicsObject *pPhysics = GetPhysicsObject();
	if (pPhysics && !pPhysics->IsMotionEnabled())
	{
		// A frozen prop without this flag stays frozen, and the return also skips OnPhysGunPickup.
		if (!HasSpawnFlags(kPhysPropFlagEnableOnPickup))
			return;
		EnableMotion();
		if (HasInteraction(INTERACTION_WORLD_STICK))
			SetCollisionGroup(COLGROUP_TOUCHABLE_DEBRIS);
	}
	m_OnPhysGunPickup.FireOutput(pPlayer, this);
	// Covers a body that could already move. After EnableMotion the flag is gone and this call
	// does nothing.
	DetachImpaledRagdolls();
}

void CPhysicsProp::OnDropped(CBasePlayer *pPlayer, int reason)
{
	BaseClass::OnDropped(pPlayer, reason);
	if (reason == PICKUP_REASON_LAUNCHED)
	{
		IPhysicsObject *pPhysics = GetPhysicsObject();
		if (pPhysics)
		{
			if (HasInteraction(INTERACTION_LAUNCH_SPIN_Z))
			{
				// A pure spin about the z axis; the null first argument leaves linear velocity
				// alone. Angular drag is then set to zero so that it does not slow the spin.
				const AngularImpulse spin(0.0f, 0.0f, 5000.0f);
				pPhysics->AddVelocity(nullptr, &spin);
				const float noAngularDrag = 0.0f;
				pPhysics->SetDragCoefficient(nullptr, &noAngularDrag);
			}
			// This mark sits on the body and is cleared by ClearFlagsThink, whereas
			// m_bThrownByPlayer below is a field of the prop, cleared when the body falls asleep.
			pPhysics->SetGameFlags(pPhysics->GetGameFlags() | PHYSGAME_THROWN_BY_PLAYER);
		}
		m_bFirstCollisionAfterLaunch = true;
	}
	else if (reason == PICKUP_REASON_PLAYER_THROW)
	{
		m_bThrownByPlayer = true;
	}
	// Fired for any drop reason, including those with no branch above.
	m_OnPhysGunDrop.FireOutput(pPlayer, this);
}

void CPhysicsProp::UpdateOnRemove()
{
	// Ragdolls it impaled hang from it and would go with it: they fall instead.
	if (HasSpawnFlags(kPhysPropFlagHasAttachedRagdolls))
	{
		ReleaseAttachedRagdolls(this);
		RemoveSpawnFlags(kPhysPropFlagHasAttachedRagdolls);
	}
	BaseClass::UpdateOnRemove();
}

// The spawn flag records that ragdolls are attached. Clearing it makes repeated calls harmless,
// which EnableMotion and OnPickedUp rely on.
void CPhysicsProp::DetachImpaledRagdolls()
{
	if (!HasSpawnFlags(kPhysPropFlagHasAttachedRagdolls))
		return;
	DetachAttachedRagdollsForEntity(this);
	RemoveSpawnFlags(kPhysPropFlagHasAttachedRagdolls);
}

// Clears one bit and keeps the body's other game flags. It does not schedule itself again.
void CPhysicsProp::ClearFlagsThink()
{
	if (IPhysicsObject *pPhysics = GetPhysicsObject())
		pPhysics->SetGameFlags(pPhysics->GetGameFlags() & ~PHYSGAME_THROWN_BY_PLAYER);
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

// Takes the full EnableMotion path, so the fixup, the output and the ragdolls are handled too.
void CPhysicsProp::InputEnableMotion(inputparams_t &)
{
	EnableMotion();
}

// Acts on the body alone: no output fires and no fixup is created.
void CPhysicsProp::InputDisableMotion(inputparams_t &)
{
	if (IPhysicsObject *pPhysics = GetPhysicsObject())
		pPhysics->EnableMotion(false);
}

void CPhysicsProp::InputDisableFloating(inputparams_t &)
{
	PhysEnableFloating(GetPhysicsObject(), false);
}

// Returns the next free text line, so a caller can go on below. With the text overlay off or no
// body, that is the base class's own count.
int CPhysicsProp::DrawDebugTextOverlays()
{
	int line = BaseClass::DrawDebugTextOverlays();
	IPhysicsObject *pPhysics = GetPhysicsObject();
	if (!(m_debugOverlays & OVERLAY_TEXT_BIT) || !pPhysics)
		return line;
	char text[256];
	// Captures the line counter by reference, so each call moves the text down one line.
	const auto draw = [&](const char *pszText) {
		DebugDrawEntityText(entindex(), line++, pszText, 0.0f, PHYSPROP_TEXT_RGB, PHYSPROP_TEXT_RGB,
							PHYSPROP_TEXT_RGB, 255);
	};
	const float mass = pPhysics->GetMass();
	// A mass of 10 reads "10.00 kg / 22.00 lb". snprintf cuts longer text to fit the buffer.
	snprintf(text, sizeof(text), "Mass: %.2f kg / %.2f lb (%s)", mass, mass * PHYSPROP_POUNDS_PER_KG,
			 GetMassEquivalent(mass));
	draw(text);
	physobjectstress_t stress;
	const float total = CalculateObjectStress(pPhysics, this, &stress);
	snprintf(text, sizeof(text), "Stress: %.2f (%.2f / %.2f)", total, stress.exertedStress, stress.receivedStress);
	draw(text);
	if (!pPhysics->IsMotionEnabled())
		draw("Motion Disabled");
	// The prop data and chunk lines appear just when there is something to show, so the health
	// line has no fixed position.
	if (m_iszBasePropData != STRING_NONE)
	{
		snprintf(text, sizeof(text), "Base PropData: %s", STRING(m_iszBasePropData));
		draw(text);
	}
	if (m_iNumBreakableChunks != 0)
	{
		snprintf(text, sizeof(text), "Breakable Chunks: %d (Max Size %d)", m_iNumBreakableChunks,
				 m_iMaxBreakableSize);
		draw(text);
	}
	snprintf(text, sizeof(text), "Health: %d, collision group %d", m_iHealth, GetCollisionGroup());
	draw(text);
	return line;
}
