// The base entity's damage entry: the sanity warnings, the damage filter, the
// attacker's and receiver's scales, the knock-back push, health and death,
// healing and the physics object's share of a hit.
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/damage/lastattackdir.h"
#include "dlls/entities/util/players.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/combat/damageamount.h"
#include "dlls/physics/collision/physcallbacks.h"
#include "dlls/physics/environment/physicsqueries.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/physics/physicsgameflags.h"
#include "game_shared/takedamageinfo.h"
#include "interfaces/icollideable.h"
#include "dlls/entities/util/zerovector.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/text/numberconvert.h"

#include <algorithm>

Vector g_LastAttackDir(1.0f, 0.0f, 0.0f);

namespace
{
// The standard character box, 32 × 32 × 72: pushed 5 units per second per point of damage.
constexpr float CHARACTER_BOX_VOLUME = 73728.0f;
constexpr float MAX_DAMAGE_PUSH = 1000.0f;
constexpr int PHYSICS_OBJECT_LIST_SIZE = 32;
// How often a damage-filter question is handed on from entity to entity at most.
constexpr int MOST_DAMAGE_FILTER_STEPS = 16;

int g_nZeroForceRecords = 0;


bool CarriesForce(int damageType)
{
	return damageType != 0 && (damageType & DMG_NO_FORCE_MASK) == 0;
}

void WarnOfMissingForce(const CTakeDamageInfo &info)
{
	bool zeroForce = IsZeroVector(info.GetDamageForce());
	bool zeroPosition = IsZeroVector(info.GetDamagePosition());
	if (!zeroForce && !zeroPosition)
		return;
	if (++g_nZeroForceRecords >= 10)
		return;
	if (zeroForce)
		DevWarning("CBaseEntity::TakeDamage:  with inputInfo.GetDamageForce() == vec3_origin\n");
	if (zeroPosition)
		DevWarning("CBaseEntity::TakeDamage:  with inputInfo.GetDamagePosition() == vec3_origin\n");
}

Vector DirectionBetween(const Vector &from, const Vector &to)
{
	Vector direction = to - from;
	VectorNormalize(direction);
	return direction;
}
} // namespace

int CBaseEntity::TakeDamage(const CTakeDamageInfo &inputInfo)
{
	if (CarriesForce(inputInfo.GetDamageType()))
		WarnOfMissingForce(inputInfo);
	if (!PassesDamageFilter(inputInfo))
		return 0;
	if (PhysIsInCallback())
	{
		PhysCallbackDamage(this, inputInfo);
		return 0;
	}

	CTakeDamageInfo info = inputInfo;
	CBaseEntity *pAttacker = info.GetAttacker();
	if (pAttacker)
		info.ScaleDamage(pAttacker->GetAttackDamageScale(this));
	info.ScaleDamage(GetReceivedDamageScale(pAttacker));
	return OnTakeDamage(info);
}

bool CBaseEntity::PassesDamageFilter(const CTakeDamageInfo &info)
{
	// An entity that is no filter hands the question on to its own filter; a
	// ring of them (an entity named as its own filter, say) ends, passing.
	static int s_nHandedOn = 0;
	CBaseEntity *pFilter = m_hDamageFilter.Get();
	if (!pFilter || s_nHandedOn >= MOST_DAMAGE_FILTER_STEPS)
		return true;
	++s_nHandedOn;
	const bool bPasses = pFilter->PassesDamageFilter(info);
	--s_nHandedOn;
	return bPasses;
}

int CBaseEntity::OnTakeDamage(const CTakeDamageInfo &info)
{
	if (!edict() || m_takedamage == DAMAGEMODE_IMMUNE)
		return 0;

	CBaseEntity *pInflictor = info.GetInflictor();
	g_LastAttackDir =
		pInflictor ? DirectionBetween(WorldSpaceCenter(), pInflictor->WorldSpaceCenter()) : Vector(1.0f, 0.0f, 0.0f);

	if (!IsEFlagSet(ENTFLAG_NO_DAMAGE_FORCES))
	{
		if (GetMoveType() == MOVETYPE_QPHYSICS)
		{
			PhysicsObjectTakeDamage(info);
		}
		else if (pInflictor && (GetMoveType() == MOVETYPE_WALKING || GetMoveType() == MOVETYPE_STEP))
		{
			CBaseEntity *pAttacker = info.GetAttacker();
			if (!pAttacker || !pAttacker->m_Collision.IsSolidFlagSet(SOLIDFLAG_TRIGGER))
			{
				Vector size = m_Collision.OBBSize();
				float volume = size.x * size.y * size.z;
				float speed = volume > 0.0f ? std::min(MAX_DAMAGE_PUSH,
													   CHARACTER_BOX_VOLUME / volume * info.GetDamage() * 5.0f)
											: MAX_DAMAGE_PUSH;
				ApplyAbsVelocityImpulse(DirectionBetween(pInflictor->WorldSpaceCenter(), WorldSpaceCenter()) * speed);
			}
		}
	}

	if (m_takedamage == DAMAGEMODE_EVENTS_ONLY)
		return 1;
	SetNetworked(m_iHealth, HealthAfterLoss(m_iHealth, info.GetDamage()));
	if (m_iHealth <= 0)
	{
		Event_Killed(info);
		return 0;
	}
	return 1;
}

int CBaseEntity::TakeHealth(float amount, int)
{
	if (!edict() || m_takedamage < DAMAGEMODE_FULL || m_iHealth >= m_iMaxHealth)
		return 0;
	SetNetworked(m_iHealth, std::min(m_iMaxHealth, SaturatedSum(m_iHealth, FloatToIntTruncated(amount))));
	return 1;
}

void CBaseEntity::Event_Killed(const CTakeDamageInfo &)
{
	SetNetworked(m_takedamage, static_cast<int>(DAMAGEMODE_IMMUNE));
	SetNetworked(m_lifeState, static_cast<int>(LIFESTATE_DEAD));
	UTIL_Remove(this);
}

// A force on an object the local player carries is scaled by the object's mass
// over the mass the player feels; a ragdoll part that does not collide with its
// neighbours passes the force to the first of the entity's objects that does.
int CBaseEntity::PhysicsObjectTakeDamage(const CTakeDamageInfo &info)
{
	IPhysicsObject *pObject = GetPhysicsObject();
	if (!pObject || !CarriesForce(info.GetDamageType()))
		return 1;
	Vector force = info.GetDamageForce();
	const unsigned short gameFlags = pObject->GetGameFlags();
	if (gameFlags & PHYSGAME_HELD_BY_PLAYER)
	{
		CBasePlayer *pPlayer = UTIL_GetLocalPlayer();
		const float flCarriedMass = pPlayer ? pPlayer->CarriedObjectMass(pObject) : 0.0f;
		if (flCarriedMass != 0.0f)
			force *= pObject->GetMass() / flCarriedMass;
	}
	else if ((gameFlags & PHYSGAME_RAGDOLL_PART) && (gameFlags & PHYSGAME_NO_MUTUAL_COLLISION))
	{
		IPhysicsObject *pList[PHYSICS_OBJECT_LIST_SIZE];
		const int count = GetPhysicsObjectList(pList, PHYSICS_OBJECT_LIST_SIZE);
		for (int i = 0; i < count; ++i)
		{
			if (!(pList[i]->GetGameFlags() & PHYSGAME_NO_MUTUAL_COLLISION))
			{
				pObject = pList[i];
				break;
			}
		}
	}
	pObject->ApplyForceOffset(force, info.GetDamagePosition());
	return 1;
}
