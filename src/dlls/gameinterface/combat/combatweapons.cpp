// The weapons a combat character carries: 48 slots and the one in hand,
// equipping with the weapon's default clips, switching, dropping and throwing
// weapons away, and finding weapons and health to pick up.
#include "dlls/ai/ai_basenpc.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/util/entityqueries.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/combat/basecombatcharacter.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/gameinterface/weapons/basecombatweapon.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/ammodef.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/util/tracemasks.h"
#include "game_shared/physics/physicsgameflags.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/text/numberconvert.h"
#include "qstdlib/random.h"

#include <algorithm>
#include <cmath>
#include <cstring>

// Manages the weapons in m_hMyWeapons and the one in m_hActiveWeapon. A weapon enters through
// Weapon_Equip, which looks for an empty slot and turns surplus rounds into carried ammunition.
// Weapon_Switch changes the one in hand, and Weapon_Drop, Weapon_DropAll and RemoveAllWeapons take
// weapons out again, the first two by way of Weapon_Detach. Changes of the weapon in hand go
// through SetActiveWeapon, so that OnChangeActiveWeapon hears of them. The slots are written
// directly, so NetworkStateChanged must follow.
ConVar weapon_showproficiency("weapon_showproficiency", "0", FCVAR_SHARED_VALUE);

namespace
{
constexpr float LONG_RANGE = 1000000000.0f;
constexpr float MAX_DROP_SPEED = 400.0f;
// What a thrown-away weapon's path test stops at: the solid brushes alone.
constexpr unsigned int MASK_SOLID_BRUSHES = 0x400B;
constexpr int MAX_USABLE_WEAPONS = 64;
constexpr int CAP_RANGE_ATTACK_WEAPONS = 0x6000;

bool IsNPCCharacter(const CBaseEntity *pEntity)
{
	return (pEntity->GetFlags() & FL_CHARACTER_NPC) != 0;
}

// The velocity that carries a thrown object from start to end on a ballistic
// arc whose peak lies a fifth of the height difference (at least some) above.
Vector TossVelocity(const Vector &start, const Vector &end, float gravity)
{
	constexpr float HEIGHT_RATIO = 0.2f;
	Vector delta = end - start;
	// The added 1 keeps the peak above both ends, so the flight time is not zero even between
	// equal heights. From height 0 to 100 the peak is 100 + 20 + 1 = 121.
	float peak = std::max(start.z, end.z) + std::fabs(delta.z) * HEIGHT_RATIO + 1.0f;
	if (gravity <= 0.0f)
		return delta;
	// Falling from rest through a height h takes sqrt(2h / gravity), and rising to a peak takes as
	// long as falling from it, so the two legs are timed separately.
	float upTime = std::sqrt(2.0f * (peak - start.z) / gravity);
	float downTime = std::sqrt(2.0f * (peak - end.z) / gravity);
	float time = upTime + downTime;
	// The sideways distance is spread evenly over the whole flight; the upward speed is what
	// gravity uses up during upTime.
	Vector velocity(delta.x / time, delta.y / time, gravity * upTime);
	return velocity;
}

// A direction near the body's facing: a random yaw of -60..60 degrees and a
// random vertical part of -0.5..0.5.
Vector RandomThrowDirection(const Vector &forward)
{
	float yaw = RandomFloat(-60.0f, 60.0f) * static_cast<float>(M_PI) / 180.0f;
	Vector direction(forward.x * std::cos(yaw) - forward.y * std::sin(yaw),
					 forward.x * std::sin(yaw) + forward.y * std::cos(yaw), RandomFloat(-0.5f, 0.5f));
	VectorNormalize(direction);
	return direction;
}
} // namespace

CBaseCombatWeapon *CBaseCombatCharacter::GetActiveWeapon() const
{
	return ToBaseCombatWeapon(m_hActiveWeapon.Get());
}

// Changes the handle only: holstering and deploying are up to the caller, as in Weapon_Switch. The
// new handle is already in place when OnChangeActiveWeapon runs.
void CBaseCombatCharacter::SetActiveWeapon(CBaseCombatWeapon *pWeapon)
{
	CBaseCombatWeapon *pOld = GetActiveWeapon();
	if (pOld == pWeapon)
		return;
	SetNetworked(m_hActiveWeapon, static_cast<CBaseEntity *>(pWeapon));
	OnChangeActiveWeapon(pOld, pWeapon);
}

CBaseCombatWeapon *CBaseCombatCharacter::GetWeapon(int i) const
{
	if (i < 0 || i >= MAX_WEAPONS)
		return nullptr;
	return ToBaseCombatWeapon(m_hMyWeapons[i].Get());
}

CBaseCombatWeapon *CBaseCombatCharacter::FindWeaponByClassname(const char *pszClassName, int subType) const
{
	for (int i = 0; i < MAX_WEAPONS; ++i)
	{
		CBaseCombatWeapon *pWeapon = GetWeapon(i);
		if (pWeapon && pWeapon->ClassMatches(pszClassName) && pWeapon->GetSubType() == subType)
			return pWeapon;
	}
	return nullptr;
}

CBaseCombatWeapon *CBaseCombatCharacter::Weapon_GetByAmmoType(int ammoIndex) const
{
	for (int i = 0; i < MAX_WEAPONS; ++i)
	{
		CBaseCombatWeapon *pWeapon = GetWeapon(i);
		if (pWeapon && (pWeapon->GetPrimaryAmmoType() == ammoIndex || pWeapon->GetSecondaryAmmoType() == ammoIndex))
			return pWeapon;
	}
	return nullptr;
}

Activity CBaseCombatCharacter::TranslateActivity(Activity baseAct)
{
	return baseAct;
}

// The weapon in hand may replace the activity. With empty hands the activity comes back unchanged
// and is reported as not required.
Activity CBaseCombatCharacter::Weapon_TranslateActivity(Activity baseAct, bool *pRequired)
{
	if (CBaseCombatWeapon *pActive = GetActiveWeapon())
		return static_cast<Activity>(pActive->ActivityOverride(baseAct, pRequired));
	if (pRequired)
		*pRequired = false;
	return baseAct;
}

// A character can use a weapon if its model has a sequence for every activity the weapon marks as
// required. Each goes through TranslateActivity first, as the character may play another in its
// place. A weapon without an activity table is refused.
bool CBaseCombatCharacter::Weapon_CanUse(CBaseCombatWeapon *pWeapon)
{
	const activityremap_t *pTable = pWeapon->ActivityList();
	int count = pWeapon->ActivityListCount();
	if (!pTable || count <= 0)
		return false;
	for (int i = 0; i < count; ++i)
	{
		if (!pTable[i].required)
			continue;
		Activity translated = TranslateActivity(static_cast<Activity>(pTable[i].weaponAct));
		if (SelectSequenceForActivity(translated) < 0)
			return false;
	}
	return true;
}

// Works in order: slot and team, then ammunition, then the weapon's own Equip. A character that is
// not a player also takes the weapon in hand at once and hides the old one; for a player this
// method does not choose the weapon in hand.
void CBaseCombatCharacter::Weapon_Equip(CBaseCombatWeapon *pWeapon)
{
	for (EHANDLE &hSlot : m_hMyWeapons)
	{
		if (!hSlot.Get())
		{
			hSlot = pWeapon;
			NetworkStateChanged();
			break;
		}
	}
	pWeapon->ChangeTeam(GetTeamNumber());

	// Rounds beyond what the clip holds are carried as ammunition.
	if (pWeapon->UsesClipsForAmmo1())
	{
		// A default of 45 rounds with a clip of 30 leaves 30 in the clip and offers 15 to
		// GiveAmmo, which may trim them to the carry limit. A default that fits leaves the clip
		// untouched.
		if (pWeapon->GetDefaultClip1() > pWeapon->GetMaxClip1())
		{
			pWeapon->m_iClip1 = pWeapon->GetMaxClip1();
			GiveAmmo(pWeapon->GetDefaultClip1() - pWeapon->GetMaxClip1(), pWeapon->m_iPrimaryAmmoType);
		}
	}
	else
		GiveAmmo(pWeapon->GetDefaultClip1(), pWeapon->m_iPrimaryAmmoType);
	if (pWeapon->UsesClipsForAmmo2())
	{
		if (pWeapon->GetDefaultClip2() > pWeapon->GetMaxClip2())
		{
			pWeapon->m_iClip2 = pWeapon->GetMaxClip2();
			GiveAmmo(pWeapon->GetDefaultClip2() - pWeapon->GetMaxClip2(), pWeapon->m_iSecondaryAmmoType);
		}
	}
	else
		GiveAmmo(pWeapon->GetDefaultClip2(), pWeapon->m_iSecondaryAmmoType);

	pWeapon->Equip(this);

	if (!IsPlayer())
	{
		if (CBaseCombatWeapon *pOld = GetActiveWeapon())
		{
			pOld->Holster();
			pOld->AddEffects(EF_HIDDEN);
		}
		SetActiveWeapon(pWeapon);
		pWeapon->RemoveEffects(EF_HIDDEN);
		pWeapon->UpdateTransmitState();
		if (HasSpawnFlags(kNpcFlagLongRange))
		{
			pWeapon->m_fMaxRange1 = LONG_RANGE;
			pWeapon->m_fMaxRange2 = LONG_RANGE;
		}
	}

	m_CurrentWeaponProficiency = CalcWeaponProficiency(pWeapon);
	if (weapon_showproficiency.GetBool())
		Msg("%s equipped with %s, proficiency is %s\n", GetClassname(), pWeapon->GetClassname(),
			GetProficiencyName(m_CurrentWeaponProficiency));
	pWeapon->SetLightingOrigin(GetLightingOrigin());
}

// Takes the rounds out of a weapon whose class is already carried, and leaves the weapon itself.
// Returns false if no such weapon is carried or no round could be given.
bool CBaseCombatCharacter::Weapon_EquipAmmoOnly(CBaseCombatWeapon *pWeapon)
{
	bool carried = false;
	for (int i = 0; i < MAX_WEAPONS && !carried; ++i)
	{
		CBaseCombatWeapon *pCarried = GetWeapon(i);
		carried = pCarried && std::strcmp(pCarried->GetClassname(), pWeapon->GetClassname()) == 0;
	}
	if (!carried)
		return false;

	// These are references, so the subtraction below comes off the weapon itself: with 30 in the
	// clip and room for 12, the weapon keeps 18.
	int &primary = pWeapon->UsesClipsForAmmo1() ? pWeapon->m_iClip1 : pWeapon->m_iPrimaryAmmoCount;
	int &secondary = pWeapon->UsesClipsForAmmo2() ? pWeapon->m_iClip2 : pWeapon->m_iSecondaryAmmoCount;
	int givenPrimary = GiveAmmo(primary, pWeapon->m_iPrimaryAmmoType);
	int givenSecondary = GiveAmmo(secondary, pWeapon->m_iSecondaryAmmoType);
	primary -= givenPrimary;
	secondary -= givenSecondary;
	return givenPrimary > 0 || givenSecondary > 0;
}

// Returns true only if the chosen weapon deployed. The old weapon stays in hand if the switch is
// not allowed or it refuses to holster.
bool CBaseCombatCharacter::Weapon_Switch(CBaseCombatWeapon *pWeapon)
{
	if (!pWeapon)
		return false;
	CBaseCombatWeapon *pActive = GetActiveWeapon();
	// Choosing the weapon already in hand deploys it if it is hidden, and otherwise counts as no
	// switch.
	if (pWeapon == pActive)
		return !pActive->IsWeaponVisible() && pActive->Deploy();
	if (!Weapon_CanSwitchTo(pWeapon))
		return false;
	if (pActive && !pActive->Holster(pWeapon))
		return false;
	SetActiveWeapon(pWeapon);
	return pWeapon->Deploy();
}

bool CBaseCombatCharacter::SwitchToNextBestWeapon(CBaseCombatWeapon *pCurrent)
{
	CBaseCombatWeapon *pNext = g_pGameRules ? g_pGameRules->GetNextBestWeapon(this, pCurrent) : nullptr;
	return pNext && pNext != pCurrent && Weapon_Switch(pNext);
}

// The offset in m_HackedGunPos is in the body's own axes, measured from its origin: x to the
// right, y forward and z up.
Vector CBaseCombatCharacter::Weapon_ShootPosition()
{
	Vector forward, right, up;
	GetVectors(&forward, &right, &up);
	return GetAbsOrigin() + right * m_HackedGunPos.x + forward * m_HackedGunPos.y + up * m_HackedGunPos.z;
}

bool CBaseCombatCharacter::Weapon_CanSwitchTo(CBaseCombatWeapon *pWeapon)
{
	CBasePlayer *pPlayer = ToBasePlayer(this);
	if (pPlayer && pPlayer->IsInAVehicle() && !pPlayer->UsingStandardWeaponsInVehicle())
		return false;
	// A weapon that reports no ammunition still passes if the character carries rounds of its
	// primary type; -1 stands for no such type.
	if (!pWeapon->HasAnyAmmo())
	{
		int ammoType = pWeapon->m_iPrimaryAmmoType;
		if (ammoType == -1 || GetAmmoCount(ammoType) <= 0)
			return false;
	}
	if (!pWeapon->CanDeploy())
		return false;
	CBaseCombatWeapon *pActive = GetActiveWeapon();
	return !pActive || pActive->CanHolster();
}

bool CBaseCombatCharacter::Weapon_SlotOccupied(CBaseCombatWeapon *pWeapon)
{
	return pWeapon && Weapon_GetSlot(pWeapon->GetSlot()) != nullptr;
}

CBaseCombatWeapon *CBaseCombatCharacter::Weapon_GetSlot(int slot) const
{
	for (int i = 0; i < MAX_WEAPONS; ++i)
	{
		CBaseCombatWeapon *pWeapon = GetWeapon(i);
		if (pWeapon && pWeapon->GetSlot() == slot)
			return pWeapon;
	}
	return nullptr;
}

// Empties the slot in place, so the other weapons keep their index, and clears the owner. A weapon
// that was in hand leaves the hands empty. The weapon itself is neither moved nor removed.
bool CBaseCombatCharacter::Weapon_Detach(CBaseCombatWeapon *pWeapon)
{
	for (EHANDLE &hSlot : m_hMyWeapons)
	{
		if (!pWeapon || hSlot.Get() != pWeapon)
			continue;
		hSlot = nullptr;
		NetworkStateChanged();
		pWeapon->SetOwner(nullptr);
		if (pWeapon == GetActiveWeapon())
			SetActiveWeapon(nullptr);
		return true;
	}
	return false;
}

// Places the weapon, picks its velocity, throws it and then detaches it. A target beats a given
// velocity, and without either the weapon leaves the way the body faces.
void CBaseCombatCharacter::Weapon_Drop(CBaseCombatWeapon *pWeapon, const Vector *pTarget, const Vector *pVelocity)
{
	if (!pWeapon)
		return;

	bool npc = IsNPCCharacter(this);
	if (npc)
	{
		// An NPC's weapon goes down with its default clip, however many rounds were left in it.
		if (pWeapon->UsesClipsForAmmo1())
			pWeapon->m_iClip1 = pWeapon->GetDefaultClip1();
		if (pWeapon->UsesClipsForAmmo2())
			pWeapon->m_iClip2 = pWeapon->GetDefaultClip2();
		if (pWeapon->ClassMatches("weapon_smg1") && g_pGameRules)
		{
			// Enough rounds to kill this character twice over; a type that does no
			// damage keeps the default clip.
			float damage = g_pGameRules->GetAmmoDamage(UTIL_PlayerByIndex(1), this, pWeapon->m_iPrimaryAmmoType);
			// With a maximum health of 40 and 4 damage a round, 40 / 4 * 2 gives a clip of 20.
			if (damage > 0.0f)
				pWeapon->m_iClip1 = FloatToIntTruncated(static_cast<float>(GetMaxHealth()) / damage * 2.0f);
		}
	}

	if (IsPlayer())
	{
		pWeapon->SetAbsOrigin(Weapon_ShootPosition() - Vector(0.0f, 0.0f, 12.0f));
		Vector facing = BodyDirection2D();
		pWeapon->SetAbsAngles(QAngle(0.0f, std::atan2(facing.y, facing.x) * 180.0f / static_cast<float>(M_PI), 0.0f));
	}
	else
	{
		// The weapon leaves from this attachment if the model has it, and otherwise from 10 units
		// ahead of the shooting position.
		int attachment = FindAttachment("ZelvoBiped.Weapon_bone");
		Vector origin;
		QAngle angles;
		if (attachment > 0 && GetAttachment(attachment, origin, angles))
		{
			pWeapon->SetAbsOrigin(origin);
			pWeapon->SetAbsAngles(angles);
		}
		else
		{
			Vector forward;
			GetVectors(&forward, nullptr, nullptr);
			pWeapon->SetAbsOrigin(Weapon_ShootPosition() + forward * 10.0f);
		}
	}

	Vector velocity;
	if (pTarget)
		velocity = TossVelocity(pWeapon->GetAbsOrigin(), *pTarget, pWeapon->EffectiveGravityScale());
	else if (pVelocity)
	{
		velocity = *pVelocity;
		// Scaling the whole vector keeps its direction: (600, 0, 0) becomes (400, 0, 0).
		float speed = velocity.Length();
		if (speed > MAX_DROP_SPEED)
			velocity = velocity * (MAX_DROP_SPEED / speed);
	}
	else
		velocity = BodyDirection3D() * (IsPlayer() ? 400.0f : static_cast<float>(RandomInt(64, 128)));

	pWeapon->Drop(velocity);
	Weapon_Detach(pWeapon);
	// Removed after Weapon_Detach, so that no slot still refers to it.
	if (HasSpawnFlags(kNpcFlagNoWeaponDrop))
		UTIL_Remove(pWeapon);
}

// An NPC puts its weapons through Weapon_Drop one by one. Any other character throws the spare
// ones from random heights in the upper half of its box and leaves the one in hand for last.
void CBaseCombatCharacter::Weapon_DropAll(bool bDisallowWeaponPickup)
{
	if (IsNPCCharacter(this))
	{
		for (int i = 0; i < MAX_WEAPONS; ++i)
		{
			// Weapon_Drop empties this slot, which does not disturb the loop because the other
			// weapons do not move up.
			if (CBaseCombatWeapon *pWeapon = GetWeapon(i))
				Weapon_Drop(pWeapon);
		}
		return;
	}

	const CCollisionProperty *pCollision = CollisionProp();
	Vector size = pCollision->OBBSize();
	// The diagonal of the collision box seen from above, about 45.3 units for a box of 32 by 32.
	// From the centre, that distance leads out of the box in any horizontal direction.
	float diagonal = std::sqrt(size.x * size.x + size.y * size.y);
	Vector forward = BodyDirection3D();
	CBaseCombatWeapon *pActive = GetActiveWeapon();
	for (int i = 0; i < MAX_WEAPONS; ++i)
	{
		CBaseCombatWeapon *pWeapon = GetWeapon(i);
		if (!pWeapon || pWeapon == pActive)
			continue;
		Vector centre = pCollision->WorldSpaceCenter();
		Vector point(centre.x, centre.y, RandomFloat(centre.z, pCollision->GetCollisionOrigin().z + pCollision->OBBMaxs().z));
		Vector direction = pWeapon->ClassMatches("weapon_forcecannon") ? forward : RandomThrowDirection(forward);
		traceresult_t trace;
		UTIL_TraceLine(point, point + direction * diagonal, MASK_SOLID_BRUSHES, this, 0, &trace);
		// A brush in the way, or a start inside one, turns the throw round.
		if (trace.m_bStartSolid || (trace.m_flFraction < 1.0f && trace.m_pEntity != pWeapon))
			direction = -direction;
		pWeapon->SetAbsOrigin(point);
		pWeapon->SetAbsAngles(QAngle(0.0f, std::atan2(forward.y, forward.x) * 180.0f / static_cast<float>(M_PI), 0.0f));
		pWeapon->Drop(direction * RandomFloat(400.0f, 600.0f));
		pWeapon->m_bRemoveable = false;
		Weapon_Detach(pWeapon);
		if (bDisallowWeaponPickup)
		{
			pWeapon->CollisionProp()->RemoveSolidFlags(SOLIDFLAG_TRIGGER);
			if (IPhysicsObject *pPhysics = pWeapon->GetPhysicsObject())
				pPhysics->SetGameFlags(pPhysics->GetGameFlags() | PHYSGAME_NO_PLAYER_PICKUP);
		}
	}
	if (pActive)
	{
		Vector velocity = RandomThrowDirection(forward) * RandomFloat(800.0f, 1000.0f);
		Weapon_Drop(pActive, nullptr, &velocity);
		pActive->m_bRemoveable = false;
		if (bDisallowWeaponPickup)
			pActive->CollisionProp()->RemoveSolidFlags(SOLIDFLAG_TRIGGER);
	}
}

void CBaseCombatCharacter::RemoveAllWeapons()
{
	// Comes first, so that OnChangeActiveWeapon runs before the old weapon is killed.
	SetActiveWeapon(nullptr);
	for (EHANDLE &hSlot : m_hMyWeapons)
	{
		if (CBaseCombatWeapon *pWeapon = ToBaseCombatWeapon(hSlot.Get()))
			pWeapon->Kill();
		hSlot = nullptr;
	}
	NetworkStateChanged();
}

// Looks through the weapons in a box around the character for one that lies still, is usable, not
// locked and in sight, favouring near ones. The choice is locked in this character's name, which
// the IsLocked test in later searches takes into account.
CBaseCombatWeapon *CBaseCombatCharacter::Weapon_FindUsable(const Vector &range)
{
	CBaseCombatWeapon *pList[MAX_USABLE_WEAPONS];
	const int count = CBaseCombatWeapon::GetAvailableWeaponsInBox(pList, MAX_USABLE_WEAPONS, GetAbsOrigin() - range,
																  GetAbsOrigin() + range);

	CBaseCombatWeapon *pActive = GetActiveWeapon();
	CBaseCombatWeapon *pBest = nullptr;
	float bestDistance = 1000000.0f;
	for (int i = 0; i < count; ++i)
	{
		CBaseCombatWeapon *pWeapon = pList[i];
		if (pWeapon->GetAbsVelocity().Length() > 1.0f || !Weapon_CanUse(pWeapon) || pWeapon->IsLocked(this))
			continue;
		// An armed character passes over weapons of the class it already holds, and pistols
		// altogether.
		if (pActive && (pWeapon->ClassMatches(pActive->GetClassname()) || pWeapon->ClassMatches("weapon_pistol")))
			continue;
		float distance = (pWeapon->GetAbsOrigin() - GetAbsOrigin()).Length();
		if (pBest)
		{
			// Halving the distance favours this class: at 200 units it counts as 100 and so beats
			// an earlier choice at 150.
			if (pWeapon->ClassMatches("weapon_ar2"))
				distance *= 0.5f;
			if (!(pWeapon->CapabilitiesGet() & CAP_RANGE_ATTACK_WEAPONS) || distance > bestDistance)
				continue;
		}
		if (pWeapon->GetAbsOrigin().z - GetAbsOrigin().z < 12.0f)
		{
			traceresult_t trace;
			// A weapon less than 12 units above the character's origin is skipped if this one-unit
			// trace upward starts inside something or is stopped.
			UTIL_TraceLine(pWeapon->GetAbsOrigin(), pWeapon->GetAbsOrigin() + Vector(0.0f, 0.0f, 1.0f),
						   MASK_PLAYER_MOVE, pWeapon, 0, &trace);
			if (trace.m_bStartSolid || trace.m_flFraction < 1.0f)
				continue;
		}
		if (!FVisible(pWeapon, MASK_SIGHT_BLOCKING))
			continue;
		pBest = pWeapon;
		bestDistance = distance;
	}
	if (pBest)
		pBest->Lock(2.0f, this);
	return pBest;
}

// Returns the first visible match in the order of the query, not the nearest. The range is half
// the size of the box on each axis.
CBaseEntity *CBaseCombatCharacter::FindHealthItem(const Vector &position, const Vector &range)
{
	CBaseEntity *pList[MAX_USABLE_WEAPONS];
	CFlaggedEntitiesEnum found(pList, MAX_USABLE_WEAPONS, 0);
	int count = UTIL_EntitiesInBox(position - range, position + range, &found);
	for (int i = 0; i < count; ++i)
	{
		if (pList[i]->ClassMatches("item_health*") && FVisible(pList[i], MASK_SIGHT_BLOCKING))
			return pList[i];
	}
	return nullptr;
}

// Picks at random among at most 16 props in a box reaching 100 units each way from the character,
// keeping to those in the first player's view cone. If there is no such player, the view test is
// skipped.
CBaseEntity *CBaseCombatCharacter::FindMissTarget()
{
	constexpr int MAX_MISS_CANDIDATES = 16;
	CBaseEntity *pList[CEntitySphereQuery::MAX_SPHERE_QUERY];
	CFlaggedEntitiesEnum found(pList, CEntitySphereQuery::MAX_SPHERE_QUERY, 0);
	Vector reach(100.0f, 100.0f, 100.0f);
	int count = UTIL_EntitiesInBox(GetAbsOrigin() - reach, GetAbsOrigin() + reach, &found);
	CBaseCombatCharacter *pPlayer = ToBaseCombatCharacter(UTIL_PlayerByIndex(1));
	CBaseEntity *pCandidates[MAX_MISS_CANDIDATES];
	int candidates = 0;
	for (int i = 0; i < count && candidates < MAX_MISS_CANDIDATES; ++i)
	{
		CBaseEntity *pEntity = pList[i];
		if (!pEntity->ClassMatches("prop_dynamic") && !pEntity->ClassMatches("prop_physics") &&
			!pEntity->ClassMatches("physics_prop"))
			continue;
		if (pPlayer && !pPlayer->IsInViewCone(pEntity))
			continue;
		pCandidates[candidates++] = pEntity;
	}
	// RandomInt can return either end, hence the minus 1; with no candidates the result is null.
	return candidates ? pCandidates[RandomInt(0, candidates - 1)] : nullptr;
}

void CBaseCombatCharacter::Weapon_FrameUpdate()
{
	if (CBaseCombatWeapon *pActive = GetActiveWeapon())
		pActive->Operator_FrameUpdate(this);
}

void CBaseCombatCharacter::Weapon_HandleAnimEvent(int event)
{
	if (CBaseCombatWeapon *pActive = GetActiveWeapon())
		pActive->Operator_HandleAnimEvent(event, this);
}

// Passes on events whose source is another entity to the weapon in hand; the character's own
// events are not handled here.
void CBaseCombatCharacter::OnAnimationEvent(AnimationEventRecord *pEvent)
{
	if (pEvent && pEvent->m_pSource && pEvent->m_pSource != this)
		Weapon_HandleAnimEvent(pEvent->m_nEvent);
}

void CBaseCombatCharacter::SetActiveWeaponActivity(int activity, float duration)
{
	if (CBaseCombatWeapon *pActive = GetActiveWeapon())
		pActive->SetActivity(activity, duration);
}
