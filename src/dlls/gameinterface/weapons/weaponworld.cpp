// The weapon in the world: falling and coming to rest, being touched, used and
// taken, dropped again, respawning as a copy, and leaving.
#include "dlls/entities/io/eventqueue.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/placement.h"
#include "dlls/entities/util/utileffects.h"
#include "dlls/gameinterface/combat/basecombatcharacter.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/gameinterface/grenades/grenadeeffects.h"
#include "dlls/gameinterface/weapons/basecombatweapon.h"
#include "dlls/gameinterface/weapons/weaponlist/weaponlist.h"
#include "dlls/physics/physicssupport.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/ammodef.h"
#include "game_shared/weaponinfodatabase.h"
#include "interfaces/edict.h"
#include "interfaces/iqphysics.h"
#include "interfaces/iqphysicsconstraints.h"
#include "ostrum0/dbg.h"

namespace
{
// Also the delay before the first look at whether the weapon has come to rest.
constexpr float FALL_THINK_INTERVAL = 0.1f;
// The force and torque the world weld of a placed weapon bears before it breaks.
constexpr float WORLD_HOLD_LIMIT = 4545.4546f;
constexpr float PICKUP_WAIT = 1.0f;
// A dropped weapon in a multiplayer game goes after this long.
constexpr float DROPPED_WEAPON_LIFETIME = 30.0f;
// Removal waits this long, so code still working with the weapon in the current call can finish.
constexpr float REMOVE_DELAY = 0.1f;
// Applied on all three axes, and only when the dropped weapon has a physics body.
constexpr float DROP_SPIN = 200.0f;
constexpr unsigned int MASK_RESPAWN_FLOOR = 0x201400B;

// Without frame state the game counts as single-player.
bool IsMultiplayerGame()
{
	return g_pFrameState && g_pFrameState->m_nMaxClients > 1;
}
} // namespace

// These indices stay 0 until PrecacheWeaponResources fills them.
int g_sModelIndexBloodSpray = 0;
int g_sModelIndexBloodDrop = 0;
int g_sModelIndexLaser = 0;
int g_sModelIndexLaserDot = 0;
int g_sModelIndexReticle = 0;

// Loads the weapon data first, with a null key when there are no game rules, then the shared
// effects. Sprites that effect code refers to by number have their index kept in a global; the
// rest are only made ready for use by name.
void CBaseCombatWeapon::PrecacheWeaponResources()
{
	if (g_pFileSystem)
		PrecacheFileWeaponInfoDatabase(g_pFileSystem, g_pGameRules ? g_pGameRules->GetEncryptionKey() : nullptr);
	g_sModelIndexFireball = PrecacheModel("sprites/zerogxplode.qmt");
	g_sModelIndexWExplosion = PrecacheModel("sprites/WXplo1.qmt");
	g_sModelIndexSmoke = PrecacheModel("sprites/steam1.qmt");
	g_sModelIndexBubbles = PrecacheModel("sprites/bubble.qmt");
	g_sModelIndexBloodSpray = PrecacheModel("sprites/bloodspray.qmt");
	g_sModelIndexBloodDrop = PrecacheModel("sprites/blood.qmt");
	g_sModelIndexLaser = PrecacheModel("sprites/laserbeam.qmt");
	g_sModelIndexLaserDot = PrecacheModel("sprites/laserdot.qmt");
	g_sModelIndexReticle = PrecacheModel("sprites/reticle.qmt");
	PrecacheModel("sprites/fire1.qmt");
	PrecacheModel("models/weapons/w_bullet.mdl");
	PrecacheScriptSound("BaseCombatWeapon.WeaponDrop");
	PrecacheScriptSound("BaseCombatWeapon.WeaponMaterialize");
}

void CBaseCombatWeapon::SetOwner(CBaseCombatCharacter *pOwner)
{
	// The owner must be stored before the transmit state is worked out, because
	// UpdateTransmitState reads it.
	SetNetworked(m_hOwner, static_cast<CBaseEntity *>(pOwner));
	UpdateTransmitState();
}

// A carried weapon asks for full transmission; one without an owner follows the base class's rule.
int CBaseCombatWeapon::UpdateTransmitState()
{
	if (m_hOwner.Get())
		return SetTransmitState(EDICTSTATE_FULL);
	return BaseClass::UpdateTransmitState();
}

// A weapon that follows an entity, as Equip makes it do, does not gain the use capability from
// here.
int CBaseCombatWeapon::ObjectCaps()
{
	int caps = BaseClass::ObjectCaps();
	if (!IsFollowing())
		caps |= FCAP_USE_ON_PRESS;
	return caps;
}

// Turns the weapon into a loose object: world model, physics body, pickup touch and a think that
// waits for rest. Drop calls it and then replaces the touch and think it set.
void CBaseCombatWeapon::FallInit()
{
	if (GetWorldModel()[0])
		SetModel(GetWorldModel());
	// The old body goes first, so the new one is built for the model just set.
	DestroyPhysicsObject();
	if (!PhysicsInitNormal(SOLIDTYPE_BOX, SOLIDFLAG_TRIGGER, false))
	{
		// With no physics body the weapon falls by ordinary entity movement, and FallThink then
		// judges rest by the grounded flag.
		SetMoveType(MOVETYPE_BALLISTIC);
		SetSolid(SOLIDTYPE_BOX);
		CollisionProp()->AddSolidFlags(SOLIDFLAG_TRIGGER);
	}
	else if (HasSpawnFlags(kWeaponFlagStartConstrained))
		HoldInPlace();
	SetPickupTouch();
	// Set after SetPickupTouch, which may install a think of its own that this one replaces.
	SetThink(&CBaseCombatWeapon::FallThink);
	SetNextThink(CurrentTime() + FALL_THINK_INTERVAL);
}

// Welds the body to the world where it now is. The weld gives way once force or torque passes its
// limit, so a hard enough knock frees the weapon. Without physics, a body or the world object
// nothing is held.
void CBaseCombatWeapon::HoldInPlace()
{
	IPhysicsObject *pObject = GetPhysicsObject();
	IPhysicsObject *pWorld = PhysGetWorldObject();
	if (!physenv || !pObject || !pWorld)
		return;
	weldjointdesc_t weld;
	// The weld keeps the present offset between the two bodies; without it the weapon would be
	// pulled to the default one.
	PhysComputeRelativeTransform(pWorld, pObject, weld.attachedRefXform);
	weld.constraint.strength = 1.0f;
	weld.constraint.forceLimit = WORLD_HOLD_LIMIT;
	weld.constraint.torqueLimit = WORLD_HOLD_LIMIT;
	weld.constraint.isActive = true;
	// Any earlier weld goes before the pointer to it is overwritten.
	DestroyWorldConstraint();
	m_pConstraint = physenv->CreateFixedConstraint(pWorld, pObject, weld);
}

void CBaseCombatWeapon::DestroyWorldConstraint()
{
	if (m_pConstraint && physenv)
		physenv->DestroyConstraint(m_pConstraint);
	// Cleared in each case, so a second call does nothing.
	m_pConstraint = nullptr;
}

// Polls every tenth of a second until the weapon rests, then hands over to Materialize. The next
// look is booked first, so an early return keeps the polling going.
void CBaseCombatWeapon::FallThink()
{
	SetNextThink(CurrentTime() + FALL_THINK_INTERVAL);
	IPhysicsObject *pPhysics = GetPhysicsObject();
	// A physics body is at rest when the simulation has put it to sleep; without one, standing on
	// ground is enough.
	const bool resting = pPhysics ? pPhysics->IsAsleep() : (GetFlags() & FL_GROUNDED) != 0;
	if (!resting)
		return;
	if (GetOwnerEntity())
		EmitSound("BaseCombatWeapon.WeaponDrop");
	Materialize();
}

// Makes the weapon solid to pickups, and visible if it was hidden. A respawned copy arrives here
// hidden and gets the sound; a weapon that merely came to rest was visible already and skips that
// part.
void CBaseCombatWeapon::Materialize()
{
	if (IsEffectActive(EF_HIDDEN))
	{
		EmitSound("BaseCombatWeapon.WeaponMaterialize");
		RemoveEffects(EF_HIDDEN);
		UpdateTransmitState();
		BumpMuzzleFlashParity();
	}
	SetSolid(SOLIDTYPE_BOX);
	CollisionProp()->AddSolidFlags(SOLIDFLAG_TRIGGER);
	SetPickupTouch();
	// Ends the polling of FallThink or AttemptToMaterialize, whichever led here.
	SetThink(static_cast<BASEPTR>(nullptr));
}

// Called directly, and also run as a think after a drop. Drop sets the no-respawn flag, so in a
// multiplayer game a weapon dropped at time 10 opens for pickup at about 11 and is removed at
// about 41, unless Equip clears the think first.
void CBaseCombatWeapon::SetPickupTouch()
{
	m_pfnTouch = static_cast<ENTITYFUNCPTR>(&CBaseCombatWeapon::DefaultTouch);
	if (IsMultiplayerGame() && HasSpawnFlags(kWeaponFlagNoRespawn))
	{
		SetThink(&CBaseEntity::SUB_Remove);
		SetNextThink(CurrentTime() + DROPPED_WEAPON_LIFETIME);
	}
}

void CBaseCombatWeapon::DefaultTouch(CBaseEntity *pOther)
{
	// A dissolving weapon can no longer be taken by touch.
	if (GetFlags() & FL_BEING_DISSOLVED)
		return;
	CBasePlayer *pPlayer = ToBasePlayer(pOther);
	// BumpWeapon decides whether the player takes the weapon; the pickup output fires only when it
	// does.
	if (pPlayer && pPlayer->BumpWeapon(this))
		OnPickedUp(pPlayer);
}

void CBaseCombatWeapon::Use(CBaseEntity *pActivator, CBaseEntity *, UseMode_t, float)
{
	CBasePlayer *pPlayer = ToBasePlayer(pActivator);
	if (!pPlayer)
		return;
	// Fires for each use by a player, before it is known whether the weapon is taken.
	m_OnPlayerUse.FireOutput(pActivator, this);
	// A weapon the player does not take is handed to him as an object to pick up instead.
	if (pPlayer->BumpWeapon(this))
		OnPickedUp(pPlayer);
	else
		pPlayer->PickupObject(this);
}

void CBaseCombatWeapon::OnPickedUp(CBaseCombatCharacter *pNewOwner)
{
	if (pNewOwner->IsPlayer())
		m_OnPlayerPickup.FireOutput(pNewOwner, this);
	else
		m_OnNPCPickup.FireOutput(pNewOwner, this);
	// Drop sets this again, so the mark holds just for weapons lying loose after a drop.
	m_bRemoveable = false;
}

// Attaches the weapon to its new owner and undoes what FallInit set up: trigger, weld, touch,
// think and physics body.
void CBaseCombatWeapon::Equip(CBaseCombatCharacter *pOwner)
{
	SetAbsVelocity(Vector(0.0f, 0.0f, 0.0f));
	CollisionProp()->RemoveSolidFlags(SOLIDFLAG_TRIGGER);
	FollowEntity(pOwner);
	SetOwner(pOwner);
	SetOwnerEntity(pOwner);
	// The weld refers to the physics body, so it must go before the body is destroyed further
	// down.
	DestroyWorldConstraint();
	// Otherwise the FallInit of a later Drop would weld the weapon in mid-air.
	RemoveSpawnFlags(kWeaponFlagStartConstrained);
	// Both attacks are ready at once, whatever delay was left from before.
	m_flNextPrimaryAttack = CurrentTime();
	m_flNextSecondaryAttack = CurrentTime();
	m_pfnTouch = nullptr;
	// Also calls off a pending removal or delayed pickup, which would otherwise strike while the
	// weapon is carried.
	SetThink(static_cast<BASEPTR>(nullptr));
	DestroyPhysicsObject();
	const char *pszModel = pOwner->IsPlayer() ? GetViewModel() : GetWorldModel();
	// An empty model name leaves the present model in place.
	if (pszModel[0])
		SetModel(pszModel);
}

// Detaches the weapon and throws it. The order matters: FallInit builds the body that takes the
// velocity, and it sets a touch and a think that the lines after it must override.
void CBaseCombatWeapon::Drop(const Vector &velocity)
{
	m_bRemoveable = true;
	// Marks the weapon as one that SetPickupTouch gives a limited life in multiplayer games.
	AddSpawnFlags(kWeaponFlagNoRespawn);
	SetPlaybackRate(0.0f);
	StopFollowingEntity();
	SetMoveType(MOVETYPE_BALLISTIC);
	m_flGravity = 1.0f;
	m_iState = WEAPON_NOT_CARRIED;
	RemoveEffects(EF_HIDDEN);
	UpdateTransmitState();
	FallInit();
	SetGroundEntity(nullptr);
	// Pickups wait a second, so the one who dropped it does not take it back at once.
	SetThink(&CBaseCombatWeapon::SetPickupTouch);
	SetNextThink(CurrentTime() + PICKUP_WAIT);
	// Undoes the touch FallInit has just set; it returns when the think above runs.
	m_pfnTouch = nullptr;
	// With a physics body the throw must go to the body, along with a spin; otherwise the entity
	// takes the velocity itself.
	if (IPhysicsObject *pPhysics = GetPhysicsObject())
	{
		AngularImpulse spin(DROP_SPIN, DROP_SPIN, DROP_SPIN);
		pPhysics->AddVelocity(&velocity, &spin);
	}
	else
		SetAbsVelocity(velocity);
	SetOwnerEntity(nullptr);
	// SetOwner works out the transmit state again, now without an owner; the update further up
	// still saw the old one.
	SetOwner(nullptr);
}

void CBaseCombatWeapon::UpdateClientData(CBasePlayer *pPlayer)
{
	// The weapon in hand also tells whether the player's aim is on a target; the others are just
	// marked as carried.
	if (pPlayer->GetActiveWeapon() == this)
		m_iState = pPlayer->m_fOnTarget ? WEAPON_IS_ONTARGET : WEAPON_IS_ACTIVE;
	else
		m_iState = WEAPON_IS_CARRIED_BY_PLAYER;
}

void CBaseCombatWeapon::CheckRespawn()
{
	if (g_pGameRules && g_pGameRules->WeaponShouldRespawn(this) == GR_WEAPON_RESPAWN_YES)
		Respawn();
}

// Makes a new weapon of the same class where the rules want it and leaves this one in existence.
// The copy stays hidden and untouchable until AttemptToMaterialize lets it appear. The answer is
// null without game rules or when creation fails.
CBaseEntity *CBaseCombatWeapon::Respawn()
{
	if (!g_pGameRules)
		return nullptr;
	CBaseEntity *pCopy =
		CBaseEntity::Create(GetClassname(), g_pGameRules->WeaponRespawnSpot(this), GetLocalAngles(), GetOwnerEntity());
	if (!pCopy)
	{
		Warning("Respawn failed to create %s!\n", GetClassname());
		return nullptr;
	}
	pCopy->AddEffects(EF_HIDDEN);
	pCopy->m_pfnTouch = nullptr;
	// The delay is the rules' answer for this weapon, not for the copy.
	pCopy->SetThink(static_cast<BASEPTR>(&CBaseCombatWeapon::AttemptToMaterialize));
	pCopy->SetNextThink(CurrentTime() + g_pGameRules->WeaponRespawnTime(this));
	UTIL_DropToFloor(this, MASK_RESPAWN_FLOOR);
	return pCopy;
}

// Runs as the copy's think. An answer of 0 means appear now; any other is the wait before asking
// again, so 2.5 asks the rules once more 2.5 seconds later. Without rules the weapon appears at
// once.
void CBaseCombatWeapon::AttemptToMaterialize()
{
	const float wait = g_pGameRules ? g_pGameRules->WeaponTryRespawn(this) : 0.0f;
	if (wait == 0.0f)
	{
		Materialize();
		return;
	}
	SetNextThink(CurrentTime() + wait);
}

void CBaseCombatWeapon::Delete()
{
	// The qualified call runs this class's Kill even if a derived class overrides it.
	CBaseCombatWeapon::Kill();
}

void CBaseCombatWeapon::Kill()
{
	// Keeps the weapon from being picked up by touch in the moment before it is removed.
	m_pfnTouch = nullptr;
	SetThink(&CBaseEntity::SUB_Remove);
	SetNextThink(CurrentTime() + REMOVE_DELAY);
}

void CBaseCombatWeapon::DestroyItem()
{
	// The owner must let go of the weapon before its removal is booked, so it is not left holding
	// it.
	if (CBaseCombatCharacter *pOwner = GetOwner())
		pOwner->RemovePlayerItem(this);
	Kill();
}

void CBaseCombatWeapon::InputHideWeapon(inputparams_t &)
{
	CBaseCombatCharacter *pOwner = GetOwner();
	// A weapon that is carried but not in hand is left alone.
	if (pOwner && pOwner->GetActiveWeapon() == this)
		SetWeaponVisible(false);
}

// Reserves the weapon for one entity: locked at time 20 for 5 seconds, it is closed to all but the
// locker until 25. A second call replaces both the time and the locker.
void CBaseCombatWeapon::Lock(float lockTime, CBaseEntity *pLocker)
{
	m_flUnlockTime = CurrentTime() + lockTime;
	m_hLocker = pLocker;
}

bool CBaseCombatWeapon::IsLocked(CBaseEntity *pAsker) const
{
	return CurrentTime() < m_flUnlockTime && m_hLocker.Get() != pAsker;
}

// Fills the caller's array with ownerless weapons whose origin lies in the box, faces included,
// and answers how many. At most maxCount are written, the earliest in list order, so the array
// must have room for that many.
int CBaseCombatWeapon::GetAvailableWeaponsInBox(CBaseCombatWeapon **pList, int maxCount, const Vector &mins,
												 const Vector &maxs)
{
	int count = 0;
	const CWeaponList &list = WeaponList();
	for (CWeaponList::Index_t i = list.Head(); i != CWeaponList::INVALID_INDEX && count < maxCount; i = list.Next(i))
	{
		CBaseCombatWeapon *pWeapon = list.Element(i);
		if (pWeapon->GetOwner())
			continue;
		const Vector &origin = pWeapon->GetAbsOrigin();
		if (origin.x >= mins.x && origin.y >= mins.y && origin.z >= mins.z && origin.x <= maxs.x &&
			origin.y <= maxs.y && origin.z <= maxs.z)
			pList[count++] = pWeapon;
	}
	return count;
}

void CBaseCombatWeapon::MakeTracer(const Vector &tracerStart, const traceresult_t &trace, int tracerType)
{
	CBaseCombatCharacter *pOwner = GetOwner();
	if (!pOwner)
	{
		BaseClass::MakeTracer(tracerStart, trace, tracerType);
		return;
	}
	// An owned weapon draws the two line kinds only; other kinds leave no tracer.
	if (tracerType != TRACER_LINE && tracerType != TRACER_LINE_AND_WHIZ)
		return;
	const int attachment = pOwner->FindAttachment("muzzle");
	// A multiplayer game names the weapon as the tracer's source and a single-player game its
	// owner, though the attachment is looked up on the owner in both.
	const int source = (g_pGameRules && g_pGameRules->IsMultiplayer()) ? entindex() : pOwner->entindex();
	UTIL_Tracer(tracerStart, trace.m_vecEndPos, source, attachment, 0.0f, tracerType == TRACER_LINE_AND_WHIZ,
				GetTracerType());
}
