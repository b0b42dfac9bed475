// How a combat character takes damage: the split by life state, the fractional
// damage carried between hits, and the push a record without a force gives.
#include "dlls/effects/effectsserver.h"
#include "dlls/entities/damage/damagemodes.h"
#include "dlls/entities/util/utileffects.h"
#include "dlls/gameinterface/combat/basecombatcharacter.h"
#include "dlls/gameinterface/combat/damageamount.h"
#include "game_shared/takedamageinfo.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "qstdlib/random.h"

#include <cmath>

// Carries a hit from OnTakeDamage to the handler for the victim's life state, and works out the
// push that goes with it. A living victim loses whole points of health in OnTakeDamage_Alive; if
// none are left, Event_Killed runs, followed by either gibbing or Event_Dying. g_vecAttackDir is
// one global for all characters: OnTakeDamage_Alive points it from the victim towards the
// inflictor and GetDeathActivity reads it, so it describes the latest living victim hit.
Vector g_vecAttackDir(0.0f, 0.0f, 0.0f);

namespace
{
// Kinds of damage after which a dead body may still be gibbed.
constexpr int DMG_GIB_CORPSE = 0x2E1;
constexpr float BLAST_FORCE_SCALE = 1.375f;
} // namespace

int CBaseCombatCharacter::OnTakeDamage(const CTakeDamageInfo &info)
{
	if (m_takedamage == DAMAGEMODE_IMMUNE)
		return 0;

	if (info.GetDamageType() & DMG_SHOCK)
	{
		if (g_pEffects)
			g_pEffects->Sparks(info.GetDamagePosition(), 2, 2, nullptr);
		UTIL_Smoke(info.GetDamagePosition(), static_cast<float>(RandomInt(10, 15)), 10.0f);
	}

	switch (m_lifeState)
	{
	case LIFESTATE_LIVING:
	{
		int result = OnTakeDamage_Alive(info);
		if (m_iHealth > 0)
			return result;
		// Done before Event_Killed, which may put a ragdoll where this body's physics object still
		// stands.
		if (IPhysicsObject *pObject = GetPhysicsObject())
			pObject->EnableCollisions(false);
		Event_Killed(info);
		if (ShouldGib(info))
		{
			bool gibbed = Event_Gibbed(info);
			result = gibbed;
			// A gibbing that threw no pieces goes on to return 0, because result now holds false.
			if (gibbed)
				return result;
		}
		else
			Event_Dying();
		return result;
	}
	case LIFESTATE_DYING:
		return OnTakeDamage_Dying(info);
	default:
	{
		int result = OnTakeDamage_Dead(info);
		// Event_Gibbed makes the body immune, so later hits return at the top of this method and a
		// corpse is not gibbed twice.
		if (m_iHealth <= 0 && (info.GetDamageType() & DMG_GIB_CORPSE) && ShouldGib(info))
		{
			Event_Gibbed(info);
			return 0;
		}
		return result;
	}
	}
}

int CBaseCombatCharacter::OnTakeDamage_Alive(const CTakeDamageInfo &info)
{
	g_vecAttackDir = Vector(0.0f, 0.0f, 0.0f);
	if (CBaseEntity *pInflictor = info.GetInflictor())
	{
		g_vecAttackDir = pInflictor->WorldSpaceCenter() - Vector(0.0f, 0.0f, 10.0f) - WorldSpaceCenter();
		VectorNormalize(g_vecAttackDir);
	}

	if (m_takedamage == DAMAGEMODE_EVENTS_ONLY)
		return 1;

	// Health is kept in whole points, so fractions wait in m_flDamageAccumulator. Two hits of 1.6
	// take 1 and then 2 points: the first leaves 0.6, the second brings it to 1.2, which pays for
	// one extra point and leaves 0.2.
	const float damage = FiniteDamage(info.GetDamage());
	float whole = std::floor(damage);
	m_flDamageAccumulator += damage - whole;
	if (m_flDamageAccumulator >= 1.0f)
	{
		m_flDamageAccumulator -= 1.0f;
		whole += 1.0f;
	}
	if (whole <= 0.0f)
		return 0;
	SetNetworked(m_iHealth, HealthAfterLoss(m_iHealth, whole));
	return 1;
}

int CBaseCombatCharacter::OnTakeDamage_Dying(const CTakeDamageInfo &)
{
	return 1;
}

int CBaseCombatCharacter::OnTakeDamage_Dead(const CTakeDamageInfo &info)
{
	if (m_takedamage == DAMAGEMODE_EVENTS_ONLY)
		return 1;
	// A hit below one point truncates to 0 and leaves a corpse's health alone; no fraction is
	// carried here.
	if (FloatToIntTruncated(info.GetDamage()) != 0)
		SetNetworked(m_iHealth, HealthAfterLoss(m_iHealth, info.GetDamage()));
	return 1;
}

int CBaseCombatCharacter::TakeHealth(float amount, int damageType)
{
	if (m_takedamage == DAMAGEMODE_IMMUNE)
		return 0;
	return BaseClass::TakeHealth(amount, damageType);
}

Vector CBaseCombatCharacter::CalcDamageForceVector(const CTakeDamageInfo &info)
{
	bool blast = (info.GetDamageType() & DMG_BLAST) != 0;
	// A force already in the record wins. The types in the no-force mask also return here, even
	// when their force is zero.
	if (info.GetDamageForce() != Vector(0.0f, 0.0f, 0.0f) || (info.GetDamageType() & DMG_NO_FORCE_MASK))
	{
		Vector force = info.GetDamageForce();
		if (blast)
		{
			float factor = RandomFloat(0.85f, 1.15f);
			force.x *= factor;
			force.y *= factor;
			force.z *= force.z > 0.0f ? 1.15f : factor;
		}
		return force;
	}

	CBaseEntity *pSource = info.GetInflictor();
	if (!pSource)
		pSource = info.GetAttacker();
	if (!pSource)
		return Vector(0.0f, 0.0f, 0.0f);

	float magnitude = info.GetDamage() * DAMAGE_FORCE_PER_POINT;
	Vector direction;
	if (blast)
	{
		direction = GetAbsOrigin() + Vector(0.0f, 0.0f, CollisionProp()->OBBSize().z) - pSource->GetAbsOrigin();
		VectorNormalize(direction);
		direction *= BLAST_FORCE_SCALE;
	}
	else if (pSource == this)
	{
		direction = Vector(RandomFloat(-1.0f, 1.0f), RandomFloat(-1.0f, 1.0f), 0.0f);
		magnitude = RandomFloat(1000.0f, 2000.0f);
	}
	else if (pSource->GetMoveType() == MOVETYPE_QPHYSICS)
	{
		// The push is mass times velocity, taken from the victim's own physics object, or from the
		// source's when the victim has none. Without either it is zero.
		IPhysicsObject *pPhysics = GetPhysicsObject();
		if (!pPhysics)
			pPhysics = pSource->GetPhysicsObject();
		direction = Vector(0.0f, 0.0f, 0.0f);
		magnitude = 0.0f;
		if (pPhysics)
		{
			pPhysics->GetVelocity(&direction, nullptr);
			magnitude = pPhysics->GetMass();
		}
	}
	else
	{
		direction = GetAbsOrigin() - pSource->GetAbsOrigin();
		VectorNormalize(direction);
	}
	return direction * magnitude;
}
