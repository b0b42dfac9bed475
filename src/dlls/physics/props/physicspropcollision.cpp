// What a physics prop does when its body hits something: the base sounds and
// effects, freeing a prop held by "forcetoenablemotion", the interactions of
// the first collision after a launch (stick, break, paint), impaling, and the
// impact damage it takes. Whatever moves bodies or makes and removes entities
// waits until the physics step is over.
#include "dlls/physics/props/physicsprop.h"

#include "dlls/entities/animation/baseanimating.h"
#include "dlls/entities/simple/world.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/util.h"
#include "dlls/entities/util/utileffects.h"
#include "dlls/physics/collision/entitycollisionhooks.h"
#include "dlls/physics/collision/physcallbacks.h"
#include "dlls/physics/impact/physicsimpactdamage.h"
#include "game_shared/collision/collisiongroups.h"
#include "game_shared/contentsmasks.h"
#include "game_shared/physics/physicsgameflags.h"
#include "game_shared/physics/propdata/propinteractions.h"
#include "game_shared/studio/studioheader.h"
#include "dlls/physics/ragdolls/ragdollcreation.h"
#include "game_shared/takedamageinfo.h"
#include "interfaces/iqphysicssurfaceprops.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/vectormath.h"

namespace
{
// What stops a shot.
constexpr unsigned int PHYSPROPHIT_MASK_SHOT = 0x46004003;
// Contact angular velocities are multiplied by this before a cross product, which yields a linear
// speed only for radians.
constexpr float PHYSPROPHIT_RADIANS_PER_DEGREE = 0.017453292f;
constexpr float PHYSPROPHIT_DEGREES_PER_RADIAN = 57.29578f;
// A launched prop's first impact damage is this many times the normal one.
constexpr float PHYSPROPHIT_LAUNCH_DAMAGE_SCALE = 10.0f;
// Sticking: fast enough, head-on enough, and this deep.
constexpr float PHYSPROPHIT_STICK_MIN_SPEED = 1000.0f;
// A cosine: above 0.3 the flight lies within about 72 degrees of the direction straight into the
// wall.
constexpr float PHYSPROPHIT_STICK_MIN_FACING = 0.3f;
constexpr float PHYSPROPHIT_STICK_DEPTH = 8.0f;
// Impaling: speed along the prop's forward axis, and how square it must meet a wall.
constexpr float PHYSPROPHIT_IMPALE_MIN_SPEED = 1000.0f;
// The cosine of 45 degrees, measured between the prop's forward axis and the direction into the
// wall.
constexpr float PHYSPROPHIT_IMPALE_WALL_FACING = 0.707106781187f;
// How far ahead, in seconds of flight, an impaling prop looks for the limb it meets.
constexpr float PHYSPROPHIT_IMPALE_REACH_SECONDS = 1.5f;
// How far ahead of a launched prop its paint lands.
constexpr float PHYSPROPHIT_PAINT_REACH = 64.0f;
// Classes that take no paint.
constexpr int PHYSPROPHIT_UNPAINTED_CLASSES[] = {2, 3, 7, 8};
constexpr const char *PHYSPROPHIT_PAINT_DECALS[] = {"PaintSplatBlue", "PaintSplatGreen", "PaintSplatPink"};
// Surfaces nothing sticks into: glass, metal, computers.
constexpr char PHYSPROPHIT_NO_STICK_MATERIALS[] = {'G', 'M', 'X'};

// The world is the entity with index 0. A contact without an entity does not count as the world
// here, though QueueImpactDamage blames the world for it.
bool PhysPropHitIsWorld(const CBaseEntity *pEntity)
{
	return pEntity && pEntity->entindex() == 0;
}

// A surface without data gives '\0', which matches none of the refused materials, so it does not
// keep a prop from sticking.
char PhysPropHitMaterial(int surfaceProps)
{
	const surfaceprops_t *pSurface =
		g_pPhysicsSurfaceProps ? g_pPhysicsSurfaceProps->GetSurfaceData(surfaceProps) : nullptr;
	return pSurface ? static_cast<char>(pSurface->m_nGameMaterial & 0xFF) : '\0';
}

// The momentum the other body carries at the contact point. The library gives
// the spin in world space, so it turns about the mass centre placed in the world.
Vector PhysPropHitMomentumAtContact(const gamephyscontact_t &event, int other)
{
	IPhysicsObject *pOther = event.pObjects[other];
	Vector massCentre;
	pOther->LocalToWorld(&massCentre, pOther->GetMassCenterLocalSpace());
	// Turns degrees per second into radians per second: a spin of 180 becomes about 3.14, which
	// adds some 31 inches/s at a point 10 inches from the axis.
	const Vector spin = event.preAngularVelocity[other] * PHYSPROPHIT_RADIANS_PER_DEGREE;
	const Vector pointVelocity = CrossProduct(spin, event.contactPoint - massCentre);
	return (pointVelocity + event.preVelocity[other]) * pOther->GetMass();
}
} // namespace

// The index is the prop's own side of the contact pair, 0 or 1, and 1 - index is the other side;
// all the handlers below read the event's arrays that way. The order matters: both launch marks
// must outlive QueueImpactDamage, which reads them to scale the damage of this same hit.
void CPhysicsProp::PhysicsCollision(int index, const gamephyscontact_t *pEvent)
{
	if (!pEvent || index < 0 || index > 1)
		return;
	const gamephyscontact_t &event = *pEvent;
	PhysEntityBaseCollision(this, index, pEvent);
	CheckForceToEnableMotion(index, event);
	if (m_bFirstCollisionAfterLaunch)
		HandleFirstCollisionInteractions(index, event);
	// Unlike the launch mark, a recent carrier counts for every collision within the time, so
	// impaling may happen after a bounce.
	if (HasPhysicsAttacker(PHYSICS_ATTACKER_SECONDS))
		HandleAnyCollisionInteractions(index, event);
	if (!HasSpawnFlags(kPhysPropFlagDontTakePhysicsDamage))
		QueueImpactDamage(index, event);
	if (m_bFirstCollisionAfterLaunch)
	{
		// Cleared only now, after the interactions and the damage have read it; later collisions
		// take the ordinary path.
		m_bFirstCollisionAfterLaunch = false;
		// The body's own launch mark is left to a think in its own context, so the prop's main
		// think is not disturbed.
		SetThink(&CPhysicsProp::ClearFlagsThink, 0.0f, CLEAR_FLAGS_CONTEXT);
		SetNextThink(CurrentTime(), CLEAR_FLAGS_CONTEXT);
	}
	CBaseEntity *pOther = event.pEntities[1 - index];
	// Only hitting an NPC ends the thrown state; bouncing off the world or another prop keeps it.
	// It comes last so that the damage of this hit still counts as thrown.
	if (m_bThrownByPlayer && pOther && pOther->IsNPC())
		m_bThrownByPlayer = false;
}

// Compares the other body's mass times the collision speed with the threshold, then hands that
// body's momentum to the prop and frees it.
void CPhysicsProp::CheckForceToEnableMotion(int index, const gamephyscontact_t &event)
{
	const int other = 1 - index;
	CBaseEntity *pOther = event.pEntities[other];
	IPhysicsObject *pOtherObject = event.pObjects[other];
	IPhysicsObject *pPhysics = event.pObjects[index];
	// A threshold of 0 means that no hit frees the prop; both bodies are needed for the masses and
	// the mass centre below.
	if (m_flForceToEnableMotion == 0.0f || !pOtherObject || !pPhysics)
		return;
	if (pOther && pOther->IsPlayer() && HasSpawnFlags(kPhysPropFlagNoPlayerForce))
		return;
	// A 50 kg body at 200 inches/s gives 10000, which frees a prop whose threshold is 10000 or
	// less.
	if (pOtherObject->GetMass() * event.collisionSpeed < m_flForceToEnableMotion)
		return;
	// A body with its motion off gains no speed from the hit itself, so the momentum the other
	// body brought is worked out here and given to it.
	const Vector momentum = PhysPropHitMomentumAtContact(event, other);
	Vector massCenter;
	pPhysics->LocalToWorld(&massCenter, pPhysics->GetMassCenterLocalSpace());
	// The turning push is the arm from the prop's mass centre to the contact, crossed with the
	// momentum. It comes out in radians and is handed on in degrees; a hit in line with the mass
	// centre gives no turn.
	const AngularImpulse turn = CrossProduct(event.contactPoint - massCenter, momentum) * PHYSPROPHIT_DEGREES_PER_RADIAN;
	PhysCallbackImpulse(pPhysics, momentum, turn);
	EnableMotion();
	// Zero switches the check off, so the prop is freed this way only once.
	m_flForceToEnableMotion = 0.0f;
}

// Works out the damage the prop itself takes from the hit and hands it to the collision callbacks.
// The damage type is filled in by the calculation, with the prop's own damage table when one is
// named.
void CPhysicsProp::QueueImpactDamage(int index, const gamephyscontact_t &event)
{
	const int other = 1 - index;
	int damageType = 0;
	const char *pszTable = m_iszPhysicsDamageTableName != STRING_NONE ? STRING(m_iszPhysicsDamageTableName) : nullptr;
	float damage = CalculatePhysicsImpactDamage(index, event, m_impactEnergyScale, true, damageType, pszTable);
	if (damage <= 0.0f)
		return;
	// A launched prop that a player did not throw takes the scaled damage: 5 becomes 50. A thrown
	// one keeps 5.
	if (m_bFirstCollisionAfterLaunch && !m_bThrownByPlayer)
		damage *= PHYSPROPHIT_LAUNCH_DAMAGE_SCALE;
	CBaseEntity *pHitEntity = event.pEntities[other];
	if (!pHitEntity)
		pHitEntity = GetWorldEntity();
	// The force is the prop's momentum after the hit. When that is zero, as for a prop that stays
	// at rest, the other body's momentum stands in, so the damage still has a direction.
	Vector force(0.0f, 0.0f, 0.0f);
	if (event.pObjects[index])
		force = event.postVelocity[index] * event.pObjects[index]->GetMass();
	if (force == Vector(0.0f, 0.0f, 0.0f) && event.pObjects[other])
		force = event.postVelocity[other] * event.pObjects[other]->GetMass();
	const CTakeDamageInfo info(pHitEntity, pHitEntity, force, event.contactPoint, damage, damageType);
	PhysCallbackDamageFromCollision(this, info, event, index);
}

// At most one interaction is tried, in the order stick, break, paint. A sticking prop that hits
// the world ends here even when StickInWorld refuses, so it neither breaks nor paints on that hit.
void CPhysicsProp::HandleFirstCollisionInteractions(int index, const gamephyscontact_t &event)
{
	if (PhysPropHitIsWorld(event.pEntities[1 - index]) && HasInteraction(INTERACTION_WORLD_STICK))
	{
		StickInWorld(index, event);
		return;
	}
	if (HasInteraction(INTERACTION_FIRST_IMPACT_BREAK))
	{
		IPhysicsObject *pPhysics = GetPhysicsObject();
		Vector velocity(0.0f, 0.0f, 0.0f);
		Vector position = GetAbsOrigin();
		if (pPhysics)
		{
			pPhysics->GetVelocity(&velocity, nullptr);
			pPhysics->GetPosition(&position, nullptr);
		}
		// The damage equals the health left, so a prop with 40 health deals itself 40. The prop is
		// its own attacker and inflictor, and its velocity serves as the force.
		TakeDamage(CTakeDamageInfo(this, this, velocity, position, static_cast<float>(m_iHealth), 0));
		return;
	}
	if (HasInteraction(INTERACTION_FIRST_IMPACT_PAINT))
		PaintSplat(index, event);
}

// Traces from the body along its flight before the hit and paints what the line meets, unless that
// is of an unpainted class.
void CPhysicsProp::PaintSplat(int index, const gamephyscontact_t &event)
{
	IPhysicsObject *pPhysics = event.pObjects[index];
	if (!pPhysics)
		return;
	Vector start;
	pPhysics->GetPosition(&start, nullptr);
	// The velocity before the hit still points at the surface; the one after it may already point
	// away from a bounce.
	Vector direction = event.preVelocity[index];
	VectorNormalize(direction);
	traceresult_t trace;
	UTIL_TraceLine(start, start + direction * PHYSPROPHIT_PAINT_REACH, PHYSPROPHIT_MASK_SHOT, this, COLGROUP_ANY,
				   &trace);
	if (!trace.m_pEntity)
		return;
	const int classification = trace.m_pEntity->Classify();
	for (const int unpainted : PHYSPROPHIT_UNPAINTED_CLASSES)
	{
		if (classification == unpainted)
			return;
	}
	// The colour follows from the entity index, so a prop keeps its colour: index 7 gives 7 % 3 =
	// 1, the green decal.
	UTIL_DecalTrace(&trace, PHYSPROPHIT_PAINT_DECALS[entindex() % 3]);
}

// All tests run during the collision, on the event's values; only the changes to the prop are put
// off. Each refusal leaves the prop to bounce as usual.
void CPhysicsProp::StickInWorld(int index, const gamephyscontact_t &event)
{
	IPhysicsObject *pPhysics = event.pObjects[index];
	const Vector velocity = event.preVelocity[index];
	if (!pPhysics || velocity.Length() <= PHYSPROPHIT_STICK_MIN_SPEED)
		return;
	Vector position;
	QAngle angles;
	pPhysics->GetPosition(&position, &angles);
	// The contact normal is given relative to the first body, so it is flipped for the second. It
	// then points from the prop into what it hit: straight flight into a wall gives a product of
	// 1, a grazing one about 0.
	const Vector normal = index == 0 ? event.contactNormal : -event.contactNormal;
	Vector direction = velocity;
	VectorNormalize(direction);
	if (DotProduct(direction, normal) <= PHYSPROPHIT_STICK_MIN_FACING)
		return;
	const char material = PhysPropHitMaterial(event.surfaceProps[1 - index]);
	for (const char refused : PHYSPROPHIT_NO_STICK_MATERIALS)
	{
		if (material == refused)
			return;
	}
	// Sunk along the flight, not along the normal: a prop at x = 100 flying along +x ends at x =
	// 108.
	const Vector stuckAt = position + direction * PHYSPROPHIT_STICK_DEPTH;
	// The values are captured by copy, because the event and these locals are gone when the
	// callback runs.
	PhysCallbackAfterStep(this, [position, angles, stuckAt](CBaseEntity *pEntity) {
		auto *pProp = static_cast<CPhysicsProp *>(pEntity);
		pProp->EmitSound("Metal.SawbladeStick");
		pProp->Teleport(&stuckAt, nullptr, nullptr);
		// The fixup keeps the place before the prop was sunk, so EnableMotion brings it back out
		// of the wall before it moves again.
		pProp->CreateMotionFixup(position, angles);
		if (IPhysicsObject *pBody = pProp->GetPhysicsObject())
			pBody->EnableMotion(false);
		pProp->AddSpawnFlags(kPhysPropFlagEnableOnPickup);
		pProp->SetCollisionGroup(COLGROUP_DEBRIS);
	});
}

int CPhysicsProp::ImpaledBone(CBaseEntity *pVictim, const Vector &start, const Vector &end)
{
	CBaseAnimating *pAnimating = pVictim->GetBaseAnimating();
	const StudioHeader_t *pStudioHdr = pAnimating ? pAnimating->GetStudioHeader() : nullptr;
	if (!pStudioHdr)
		return -1;
	traceresult_t trace;
	UTIL_TraceLine(start, end, PHYSPROPHIT_MASK_SHOT, this, COLGROUP_ANY, &trace);
	// A limb is met through the victim's hitboxes or through a follower of one
	// of its physics bones; its own box names none.
	const bool bLimb = (trace.m_nContents & CONTENTS_HITBOX) || trace.m_nPhysicsBone > 0;
	// Anything else met first, such as another entity in the line of flight, means no bone.
	if (trace.m_pEntity != pVictim || !bLimb)
		return -1;
	// Parents come first, so the first bone of the element is the one it hangs on.
	for (int bone = 0; bone < pStudioHdr->m_nBones; ++bone)
	{
		if (pAnimating->GetPhysicsBone(bone) == trace.m_nPhysicsBone)
			return bone;
	}
	return -1;
}

void CPhysicsProp::HandleAnyCollisionInteractions(int index, const gamephyscontact_t &event)
{
	if (!HasInteraction(INTERACTION_FIRST_IMPACT_IMPALE))
		return;
	const Vector velocity = event.preVelocity[index];
	Vector forward;
	GetVectors(&forward, nullptr, nullptr);
	// Only the speed along the forward axis counts: 1500 inches/s at 60 degrees to the axis is
	// 750, too slow. Such a collision also lets go of ragdolls already impaled.
	if (DotProduct(velocity, forward) < PHYSPROPHIT_IMPALE_MIN_SPEED)
	{
		DetachImpaledRagdolls();
		return;
	}
	CBaseEntity *pOther = event.pEntities[1 - index];
	if (PhysPropHitIsWorld(pOther))
	{
		const float sign = index == 0 ? 1.0f : -1.0f;
		// StickInWorld then applies its own tests of speed, flight direction and surface, so
		// meeting the wall squarely is not enough by itself.
		if (DotProduct(event.contactNormal, forward) * sign >= PHYSPROPHIT_IMPALE_WALL_FACING)
			StickInWorld(index, event);
		return;
	}
	if (!pOther || !pOther->IsNPC())
		return;
	IPhysicsObject *pPhysics = event.pObjects[index];
	if (!pPhysics)
		return;
	const float mass = pPhysics->GetMass();
	const Vector contactPoint = event.contactPoint;
	// A handle instead of a pointer: the victim may be removed before the callback runs, and the
	// handle then gives null.
	const EHANDLE hVictim = pOther;
	Vector position;
	pPhysics->GetPosition(&position, nullptr);
	// The bone is looked up now, from the body's place at the hit. At 1200 inches/s the line
	// reaches 1800 inches ahead.
	const int pinBone = ImpaledBone(pOther, position, position + velocity * PHYSPROPHIT_IMPALE_REACH_SECONDS);
	PhysCallbackAfterStep(this, [velocity, mass, contactPoint, hVictim, pinBone](CBaseEntity *pEntity) {
		auto *pProp = static_cast<CPhysicsProp *>(pEntity);
		CBaseEntity *pVictim = hVictim.Get();
		IPhysicsObject *pBody = pProp->GetPhysicsObject();
		// A character another spike took this step is already a ragdoll.
		if (!pVictim || pVictim->IsMarkedForDeletion() || !pBody)
			return;
		CBaseAnimating *pAnimating = pVictim->GetBaseAnimating();
		// With no bone found, the prop stays where it is and the ragdoll is attached at the
		// contact point alone.
		if (pAnimating && pinBone >= 0)
		{
			Vector boneOrigin;
			QAngle boneAngles;
			pAnimating->GetBonePosition(pinBone, boneOrigin, boneAngles);
			pProp->Teleport(&boneOrigin, nullptr, nullptr);
		}
		Vector pinInBody;
		// Must follow the teleport: the local point depends on where the body is now.
		pBody->WorldToLocal(&pinInBody, contactPoint);
		CBaseEntity *pRagdoll = CreateRagdollPropAttached(pAnimating, Vector(0.0f, 0.0f, 0.0f), -1, COLGROUP_ANY, pBody,
														  pProp, -1, contactPoint, pinBone, pinInBody);
		// Without a ragdoll the victim is left in place, and the prop gets neither the push nor
		// the flag.
		if (!pRagdoll)
		{
			DevWarning("%s could not impale %s: no ragdoll could be made\n", pProp->GetDebugName(),
					   pVictim->GetDebugName());
			return;
		}
		// Gives the prop the momentum it had before the hit, so that it carries the ragdoll
		// onward.
		PhysCallbackImpulse(pBody, velocity * mass, AngularImpulse(0.0f, 0.0f, 0.0f));
		// The victim goes only after the ragdoll has been made from it.
		UTIL_Remove(pVictim);
		pProp->AddSpawnFlags(kPhysPropFlagHasAttachedRagdolls);
	});
}
