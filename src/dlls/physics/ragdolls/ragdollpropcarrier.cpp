// A ragdoll prop in a carrier's hands and in collisions: pick-up and drop
// remember the carrier and may start a dance, a launch may spin it, the first
// impact after a launch does what the model's "physgun_interactions" ask, and
// collisions hurt it through the deferred physics damage.
#include "dlls/physics/ragdolls/ragdollprop.h"

#include "dlls/entities/simple/world.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/utileffects.h"
#include "dlls/physics/collision/entitycollisionhooks.h"
#include "dlls/physics/collision/physcallbacks.h"
#include "dlls/physics/impact/physicsimpactdamage.h"
#include "dlls/physics/ragdolls/ragdollboogie.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/bloodcolors.h"
#include "game_shared/collision/collisiongroups.h"
#include "game_shared/physics/physicsgameflags.h"
#include "game_shared/physics/ragdollretirement.h"
#include "game_shared/takedamageinfo.h"
#include "interfaces/iqmodelinfoserver.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum1/keyvalues/keyvalues.h"

#include <strings.h>

namespace
{
// Name of the top-level block in the model's key values text that PhysgunInteraction searches,
// matched without regard to case.
constexpr const char *RAGDOLLCARRY_INTERACTIONS = "physgun_interactions";
// A carrier's touch within this time makes its collisions harmless.
constexpr float RAGDOLLCARRY_ATTACKER_SECONDS = 0.5f;
// Multiplies collision damage while the launch flag is set: an impact worth 3 deals 30.
constexpr float RAGDOLLCARRY_LAUNCH_DAMAGE_SCALE = 10.0f;
constexpr float RAGDOLLCARRY_BOOGIE_MAGNITUDE = 150.0f;
constexpr float RAGDOLLCARRY_BOOGIE_SECONDS = 3.0f;
constexpr float RAGDOLLCARRY_SHORT_BOOGIE_SECONDS = 2.0f;
// Speed gained per unit of horizontal distance from the ragdoll's centre, so an element 10 units
// out gains 1000.
constexpr float RAGDOLLCARRY_SPIN_SPEED = 100.0f;
// Seconds of travel the splat trace looks ahead: at 200 units per second it reaches 300 units.
constexpr float RAGDOLLCARRY_SPLAT_REACH = 1.5f;
constexpr unsigned int RAGDOLLCARRY_MASK_SHOT = 0x46004003;
constexpr const char *RAGDOLLCARRY_PAINT_DECALS[] = {"PaintSplatBlue", "PaintSplatGreen", "PaintSplatPink"};
constexpr int RAGDOLLCARRY_PICKUP_PHYSGUN = 1;
constexpr int RAGDOLLCARRY_LAUNCHED = 3;
} // namespace

// Looks up one key of the model's interaction block. The text is parsed anew on each call and
// nothing is cached. A missing model, text, block or key, or text that fails to parse, gives an
// empty string, which matches none of the words the callers compare with.
std::string CRagdollProp::PhysgunInteraction(const char *pszKey) const
{
	const modeldata_t *pModel = g_pModelInfo ? g_pModelInfo->GetModel(GetModelIndex()) : nullptr;
	const char *pszText = pModel ? g_pModelInfo->GetModelKeyValueText(pModel) : nullptr;
	if (!pszText || !*pszText)
		return std::string();
	auto *pTree = new KeyValues("");
	std::string value;
	if (pTree->LoadFromBuffer(g_pModelInfo->GetModelName(pModel), pszText))
	{
		// The text may hold several blocks side by side, so the walk goes over the root and its
		// siblings. The first block with the right name and at least one subkey ends the search,
		// even if it lacks the key.
		for (KeyValues *pBlock = pTree; pBlock; pBlock = pBlock->GetNextKey())
		{
			if (pBlock->GetFirstSubKey() && !strcasecmp(pBlock->GetName(), RAGDOLLCARRY_INTERACTIONS))
			{
				value = pBlock->GetString(pszKey, "");
				break;
			}
		}
	}
	// The value was copied into the string above, because GetString points into the tree that is
	// released here.
	pTree->Destroy();
	return value;
}

// The steps depend on their order: the base handling runs for every valid event, then contacts
// with itself or a recent carrier drop out, then the first impact and the damage follow. The
// launch flag is read in all the later steps, so it must stay set until the end.
void CRagdollProp::PhysicsCollision(int index, const gamephyscontact_t *pEvent)
{
	if (!pEvent || index < 0 || index > 1)
		return;
	const gamephyscontact_t &event = *pEvent;
	PhysEntityBaseCollision(this, index, pEvent);
	const int other = 1 - index;
	CBaseEntity *pOther = event.pEntities[other];
	// Two elements of this ragdoll touching each other must not hurt it or use up the first
	// impact.
	if (pOther == this)
		return;
	// The carrier's own touch is ignored while the object is held or for half a second after the
	// last pick-up or drop: dropped at 10.0, a touch at 10.3 does nothing. Returning here leaves
	// the launch flag set for the next real hit.
	if (pOther && pOther == m_hPhysicsAttacker.Get())
	{
		IPhysicsObject *pPhysics = GetPhysicsObject();
		const bool heldMark = pPhysics && (pPhysics->GetGameFlags() & PHYSGAME_HELD_BY_PLAYER);
		if (heldMark || CurrentTime() - m_flLastPhysicsInfluenceTime <= RAGDOLLCARRY_ATTACKER_SECONDS)
			return;
	}
	if (m_bFirstCollisionAfterLaunch)
		HandleFirstImpact(event);
	if (m_takedamage != 0)
	{
		int damageType = 0;
		float damage = CalculatePhysicsImpactDamage(index, event, 1.0f, true, damageType, nullptr);
		if (damage > 0.0f)
		{
			if (m_bFirstCollisionAfterLaunch)
				damage *= RAGDOLLCARRY_LAUNCH_DAMAGE_SCALE;
			CBaseEntity *pHitEntity = pOther ? pOther : GetWorldEntity();
			Vector force(0.0f, 0.0f, 0.0f);
			// The push is the ragdoll's momentum after the collision. If that is zero, as when it
			// was stopped dead, the other body's momentum is used instead.
			if (event.pObjects[index])
				force = event.postVelocity[index] * event.pObjects[index]->GetMass();
			if (force == Vector(0.0f, 0.0f, 0.0f) && event.pObjects[other])
				force = event.postVelocity[other] * event.pObjects[other]->GetMass();
			const CTakeDamageInfo info(pHitEntity, pHitEntity, force, event.contactPoint, damage, damageType);
			// The damage is handed to the physics callbacks and not applied here, inside the
			// collision.
			PhysCallbackDamageFromCollision(this, info, event, index);
		}
	}
	// The default think takes no time with its function: it is scheduled apart.
	if (m_bFirstCollisionAfterLaunch)
	{
		// The flag is left set here, so further contacts before it is cleared still count as the
		// first impact.
		SetThink(&CRagdollProp::ClearFlagsThink);
		SetNextThink(CurrentTime());
	}
}

// Acts on the model's "onfirstimpact" word; an unknown word or a missing physics object does
// nothing.
void CRagdollProp::HandleFirstImpact(const gamephyscontact_t &event)
{
	IPhysicsObject *pPhysics = GetPhysicsObject();
	if (!pPhysics)
		return;
	const std::string impact = PhysgunInteraction("onfirstimpact");
	if (impact.empty())
		return;
	Vector position;
	pPhysics->GetPosition(&position, nullptr);
	if (!strcasecmp(impact.c_str(), "break"))
	{
		Vector velocity;
		pPhysics->GetVelocity(&velocity, nullptr);
		// Damage equal to the present health, with the ragdoll as its own attacker and inflictor.
		TakeDamage(CTakeDamageInfo(this, this, velocity, position, static_cast<float>(m_iHealth), 0));
		return;
	}
	const bool paint = !strcasecmp(impact.c_str(), "paintsplat");
	const bool alienBlood = !strcasecmp(impact.c_str(), "alienbloodsplat");
	// Alien blood counts as blood too, so one test below rejects unknown words and only the colour
	// differs.
	const bool blood = alienBlood || !strcasecmp(impact.c_str(), "bloodsplat");
	if (!paint && !blood)
		return;
	traceresult_t trace;
	UTIL_TraceLine(position, position + event.preVelocity[0] * RAGDOLLCARRY_SPLAT_REACH, RAGDOLLCARRY_MASK_SHOT,
				   this, COLGROUP_ANY, &trace);
	// The random number is 1 to 3, less one for the array index, so it must change along with the
	// number of decals.
	if (paint)
		UTIL_DecalTrace(&trace, RAGDOLLCARRY_PAINT_DECALS[EngineRandomInt(1, 3) - 1]);
	else
		UTIL_BloodDecalTrace(&trace, alienBlood ? BLOOD_COLOR_YELLOW : BLOOD_COLOR_RED);
}

// Renews the carrier and the time that PhysicsCollision checks before ignoring a touch.
void CRagdollProp::OnPickedUp(CBasePlayer *pPlayer, int reason)
{
	m_hPhysicsAttacker = pPlayer;
	m_flLastPhysicsInfluenceTime = CurrentTime();
	// Tested before the flag is set below, so the source class name outlasts the first pick-up and
	// is cleared from the second on.
	if (m_bHasBeenPhysgunned)
		m_strSourceClassName = STRING_NONE;
	m_bHasBeenPhysgunned = true;
	if (!strcasecmp(PhysgunInteraction("onpickup").c_str(), "boogie"))
	{
		if (reason == RAGDOLLCARRY_PICKUP_PHYSGUN)
			CRagdollBoogie::Create(this, RAGDOLLCARRY_BOOGIE_MAGNITUDE, CurrentTime(), RAGDOLLCARRY_BOOGIE_SECONDS,
								   CRagdollBoogie::SF_RAGDOLL_BOOGIE_ELECTRICAL);
		else
			CRagdollBoogie::Create(this, RAGDOLLCARRY_BOOGIE_MAGNITUDE, CurrentTime(),
								   RAGDOLLCARRY_SHORT_BOOGIE_SECONDS, 0);
	}
	if (HasSpawnFlags(kRagdollFlagUseLruRetirement))
		RagdollRetirement().MarkMostRecent(this);
	// Every element is woken and freed, since each has its own physics object and one left frozen
	// would hold the others back through the joints.
	if (HasSpawnFlags(kRagdollFlagEnableMotionOnPickup))
	{
		for (int i = 0; i < m_ragdoll.listCount; ++i)
		{
			if (IPhysicsObject *pObject = m_ragdoll.list[i].pObject)
			{
				pObject->Wake();
				pObject->EnableMotion(true);
			}
		}
	}
}

void CRagdollProp::OnDropped(CBasePlayer *pPlayer, int reason)
{
	m_hPhysicsAttacker = pPlayer;
	m_flLastPhysicsInfluenceTime = CurrentTime();
	// Dropping reads the "onpickup" key as well, so a model that dances when lifted dances again
	// when let go.
	if (!strcasecmp(PhysgunInteraction("onpickup").c_str(), "boogie"))
		CRagdollBoogie::Create(this, RAGDOLLCARRY_BOOGIE_MAGNITUDE, CurrentTime(), RAGDOLLCARRY_BOOGIE_SECONDS,
							   CRagdollBoogie::SF_RAGDOLL_BOOGIE_ELECTRICAL);
	if (HasSpawnFlags(kRagdollFlagUseLruRetirement))
		RagdollRetirement().MarkMostRecent(this);
	// Runs in its own think context, so it does not replace the default think that
	// PhysicsCollision schedules.
	if (GetCollisionGroup() == COLGROUP_TOUCHABLE_DEBRIS)
		SetThink(&CRagdollProp::SetDebrisThink, CurrentTime() + 5.0f, DEBRIS_CONTEXT);
	if (reason != RAGDOLLCARRY_LAUNCHED)
		return;
	if (!strcasecmp(PhysgunInteraction("onlaunch").c_str(), "spin_zaxis"))
		SpinAboutVerticalAxis();
	if (IPhysicsObject *pPhysics = GetPhysicsObject())
		pPhysics->SetGameFlags(pPhysics->GetGameFlags() | PHYSGAME_THROWN_BY_PLAYER);
	// Arms the first impact handling and the raised damage in PhysicsCollision; a plain drop
	// returns above and never gets here.
	m_bFirstCollisionAfterLaunch = true;
}

// Turns the ragdoll by giving each element a sideways push around the average position, not
// weighted by mass. An empty list returns first, as the average divides by the element count.
void CRagdollProp::SpinAboutVerticalAxis()
{
	if (m_ragdoll.listCount == 0)
		return;
	Vector centre(0.0f, 0.0f, 0.0f);
	for (int i = 0; i < m_ragdoll.listCount; ++i)
	{
		Vector position(0.0f, 0.0f, 0.0f);
		if (m_ragdoll.list[i].pObject)
			m_ragdoll.list[i].pObject->GetPosition(&position, nullptr);
		centre += position;
	}
	centre /= static_cast<float>(m_ragdoll.listCount);
	for (int i = 0; i < m_ragdoll.listCount; ++i)
	{
		IPhysicsObject *pObject = m_ragdoll.list[i].pObject;
		if (!pObject)
			continue;
		Vector position;
		pObject->GetPosition(&position, nullptr);
		const Vector offset = position - centre;
		// The horizontal offset turned by a quarter circle: (3, 4) becomes (-4, 3), times 100
		// gives (-400, 300). Height plays no part.
		const Vector velocity = Vector(-offset.y, offset.x, 0.0f) * RAGDOLLCARRY_SPIN_SPEED;
		pObject->AddVelocity(&velocity, nullptr);
	}
}

// A model that asks for the vertical spin gets no angular impulse, because OnDropped already turns
// it through its elements' velocities.
Vector CRagdollProp::GetLaunchAngularImpulse()
{
	if (!strcasecmp(PhysgunInteraction("onlaunch").c_str(), "spin_zaxis"))
		return Vector(0.0f, 0.0f, 0.0f);
	return CDefaultPlayerPickupQPhysics::GetLaunchAngularImpulse();
}
