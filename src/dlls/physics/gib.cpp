// Gibs: spawning a bouncing piece, throwing it from its victim, the spawners of
// random, head, specific and sticky pieces, bouncing and sticking, landing and
// fading; and the ragdoll gib.
#include "dlls/physics/gib.h"

#include "dlls/entities/base/spritefade.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/checkclient.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/gamelanguage.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/util.h"
#include "dlls/entities/util/utileffects.h"
#include "dlls/gameinterface/combat/basecombatcharacter.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/bloodcolors.h"
#include "game_shared/collision/collisiongroups.h"
#include "game_shared/rendermodes.h"
#include "interfaces/iqphysicsobject.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/tracerecords.h"

#include <algorithm>
#include <cmath>

ENTITY_FACTORY(gib, CGib);
ENTITY_FACTORY(raggib, CRagGib);

DATADESC_BEGIN(CGib)
	DATADESC_CONTACT(BounceGibTouch),
	DATADESC_CONTACT(StickyGibTouch),
	DATADESC_THINK(WaitTillLand),
	DATADESC_THINK(DieThink),
DATADESC_END(CGib)

namespace
{
constexpr float GIB_LAND_CHECK_DELAY = 4.0f;
constexpr float GIB_LAND_RECHECK = 0.5f;
constexpr float GIB_FRICTION = 0.55f;
constexpr float GIB_RANDOM_MIN_SPEED = 300.0f;
constexpr float GIB_RANDOM_MAX_SPEED = 400.0f;
constexpr float GIB_DIRECTION_JITTER = 0.25f;
constexpr float GIB_PHYSICS_SPIN = 500.0f;
constexpr float GIB_GROUND_SLOWDOWN = 0.9f;
// What a bouncing or sticking gib's blood trace is stopped by: solid brushes only.
constexpr unsigned int GIB_DECAL_TRACE_MASK = 0x400B;
constexpr float GIB_DEBRIS_SOUND_SPEED = 450.0f;
constexpr float GIB_DEBRIS_SOUND_VOLUME = 0.8f;
constexpr float STICKY_GIB_SPEED = 900.0f;
constexpr float STICKY_GIB_DIRECTION_JITTER = 0.15f;
constexpr float STICKY_GIB_ORIGIN_JITTER = 3.0f;
constexpr float STICKY_GIB_LIFE = 10.0f;
constexpr float STICKY_GIB_TRACE_SCALE = 32.0f;
constexpr float HEAD_GIB_AIM_SPEED = 300.0f;
constexpr float HEAD_GIB_AIM_LIFT = 100.0f;
// A head gib is aimed at a player who can see it for rolls 0..5 of 0..100.
constexpr int HEAD_GIB_AIM_ROLL = 5;

// A model and the range of body numbers a piece may take from it; equal ends fix the body.
struct GibModel
{
	const char *m_pszModel;
	int m_nMinBody;
	int m_nMaxBody;
};
// Starts at body 1 because body 0 of this model is the head, which has its own entry.
constexpr GibModel HUMAN_GIBS{"models/gibs/hgibs.mdl", 1, 5};
constexpr GibModel HUMAN_HEAD_GIB{"models/gibs/hgibs.mdl", 0, 0};
constexpr GibModel ALIEN_GIBS{"models/gibs/agibs.mdl", 0, 3};
constexpr GibModel LOW_VIOLENCE_GIBS{"models/germangibs.mdl", 0, 3};
constexpr GibModel LOW_VIOLENCE_HEAD_GIB{"models/germangibs.mdl", 0, 0};
constexpr GibModel STICKY_GIBS{"models/stickygib.mdl", 0, 2};

bool GibLowViolence()
{
	return ConVarIntOrZero("g_Language") == LANGUAGE_GERMAN;
}

const GibModel &RandomGibModel(int kind)
{
	// The low violence setting overrides the kind, so human and alien victims then give the same
	// pieces.
	if (GibLowViolence())
		return LOW_VIOLENCE_GIBS;
	return kind == CGib::GIB_ALIEN ? ALIEN_GIBS : HUMAN_GIBS;
}

// How much harder the gibs fly for a victim whose health went far below zero.
float GibHealthScale(int health)
{
	// Health of -49 or more gives 0.7, -50 to -199 gives 2, and anything lower gives 4. A piece
	// thrown at 350 from a victim at -120 therefore leaves at 700.
	if (health >= -49)
		return 0.7f;
	if (health < -199)
		return 4.0f;
	return 2.0f;
}

// Each axis is rolled on its own, so the offset fills a cube, not a sphere.
Vector GibJitter(float range)
{
	return Vector(EngineRandomFloat(-range, range), EngineRandomFloat(-range, range),
				  EngineRandomFloat(-range, range));
}

// A new "gib", or null (with a warning) when the name makes another class.
CGib *CreateGibEntity()
{
	CBaseEntity *pEntity = CreateEntityByName("gib");
	auto *pGib = dynamic_cast<CGib *>(pEntity);
	if (pGib)
		return pGib;
	Warning("classname %s used to create wrong class type\n", "gib");
	// An entity of the wrong class was still created, so it is removed rather than left in the
	// level.
	if (pEntity)
		UTIL_Remove(pEntity);
	return nullptr;
}

CGib *SpawnGibOfModel(const GibModel &model)
{
	CGib *pGib = CreateGibEntity();
	if (!pGib)
		return nullptr;
	pGib->Spawn(model.m_pszModel);
	pGib->SetBody(EngineRandomInt(model.m_nMinBody, model.m_nMaxBody));
	return pGib;
}

// The spin a thrown piece gets about its first two axes; the third is kept.
void SpinGib(CGib *pGib, float minPitch, float maxPitch, float minYaw, float maxYaw)
{
	const QAngle spin = pGib->GetLocalAngularVelocity();
	pGib->SetLocalAngularVelocity(
		QAngle(EngineRandomFloat(minPitch, maxPitch), EngineRandomFloat(minYaw, maxYaw), spin.z));
}
} // namespace

int CGib::ObjectCaps()
{
	// Gibs do not follow a level change and are not saved; a single press of the use key acts on
	// them.
	return (BaseClass::ObjectCaps() & ~FCAP_CROSSES_LEVELS) | FCAP_USE_ON_PRESS | FCAP_NOT_SAVED;
}

void CGib::Use(CBaseEntity *pActivator, CBaseEntity *, UseMode_t, float)
{
	// Other activators are ignored, as only a player can carry the piece.
	if (CBasePlayer *pPlayer = ToBasePlayer(pActivator))
		pPlayer->TakeObjectInHand(this, true);
}

CBaseEntity *CGib::HasPhysicsAttacker(float dt)
{
	// The attacker holds for dt seconds after the last influence. With an influence at time 10 and
	// a dt of 4, it is still returned at 14, but at 14.5 the answer is null.
	if (CurrentTime() - dt <= m_flLastPhysicsInfluenceTime)
		return m_hPhysicsAttacker.Get();
	return nullptr;
}

void CGib::SetPhysicsAttacker(CBasePlayer *pEntity, float time)
{
	m_hPhysicsAttacker = pEntity;
	m_flLastPhysicsInfluenceTime = time;
}

void CGib::OnPickedUp(CBasePlayer *pPlayer, int)
{
	SetPhysicsAttacker(pPlayer, CurrentTime());
}

void CGib::OnDropped(CBasePlayer *pPlayer, int)
{
	// Letting go restarts the time window, so a piece thrown after a long carry still counts as
	// the player's.
	SetPhysicsAttacker(pPlayer, CurrentTime());
}

// Sets the defaults of a bouncing piece: debris that waits to land and then fades. Callers change
// the life time, touch or think afterwards, since this call would overwrite values set before it.
void CGib::Spawn(const char *pszModelName)
{
	SetMoveType(MOVETYPE_BALLISTIC, MOVECOLLIDE_BOUNCE);
	m_flFriction = GIB_FRICTION;
	SetRenderAlpha(255);
	SetNetworked(m_nRenderMode, RENDERMODE_NORMAL);
	SetNetworked(m_nRenderFX, 0);
	SetTakeDamage(1);
	SetSolid(SOLIDTYPE_BOX);
	m_Collision.AddSolidFlags(SOLIDFLAG_NOT_STANDABLE);
	SetCollisionGroup(COLGROUP_DEBRIS);
	SetModel(pszModelName);
	SetThink(&CGib::WaitTillLand);
	// The first landing check comes after 4 seconds, so no piece starts to fade earlier, even if
	// it comes to rest at once.
	SetNextThink(CurrentTime() + GIB_LAND_CHECK_DELAY);
	m_lifeTime = LIFE_TIME;
	m_pfnTouch = static_cast<ENTITYFUNCPTR>(&CGib::BounceGibTouch);
	// Without a material the bounces make no debris sound.
	m_material = BREAKMAT_NO_MATERIAL;
	// The number of bounces that may still leave blood; each mark uses up one.
	m_cBloodDecals = BLOOD_DECALS;
}

// Places the piece at a random point in the victim's bounds and throws it back against the attack
// direction, as a physics body if one can be made. Without a victim only the speed limit is
// applied, and the placement is left to the caller.
void CGib::InitGib(CBaseEntity *pVictim, float minSpeed, float maxSpeed)
{
	if (pVictim)
	{
		Vector origin;
		pVictim->m_Collision.RandomPointInBounds(Vector(0, 0, 0), Vector(1, 1, 1), &origin);
		SetAbsOrigin(origin + Vector(0, 0, 1));
		// The jitter is added without normalizing, so it varies the speed a little as well as the
		// direction.
		const Vector direction = g_vecAttackDir * -1.0f + GibJitter(GIB_DIRECTION_JITTER);
		Vector velocity = direction * EngineRandomFloat(minSpeed, maxSpeed);
		SpinGib(this, 100, 200, 100, 300);
		m_bloodColor = pVictim->BloodColor();
		// Scaled before the branches below, so both ways of moving get the same final velocity.
		velocity *= GibHealthScale(pVictim->GetHealth());

		if (IPhysicsObject *pPhysics = PhysicsInitNormal(SOLIDTYPE_BOX, 0, false))
		{
			const AngularImpulse spin = GibJitter(GIB_PHYSICS_SPIN);
			// The physics body takes the throw and a random spin directly; the entity's own
			// velocity is set only in the other branch.
			pPhysics->AddVelocity(&velocity, &spin);
		}
		else
		{
			// Without a physics body the piece flies by the ballistic movement set at spawn, as a
			// box of zero size.
			SetSolid(SOLIDTYPE_BOX);
			SetSize(Vector(0, 0, 0), Vector(0, 0, 0));
			SetAbsVelocity(velocity);
		}
		SetCollisionGroup(COLGROUP_DEBRIS);
	}
	LimitVelocity();
}

void CGib::LimitVelocity()
{
	const Vector velocity = GetAbsVelocity();
	const float speed = velocity.Length();
	// All three axes are scaled by the same factor, which keeps the direction: at twice the limit,
	// each is halved.
	if (speed > MAX_SPEED)
		SetAbsVelocity(velocity * (MAX_SPEED / speed));
}

// The touch of a bouncing piece. On the ground it slows and lies flat; in the air it may leave a
// blood mark and make a debris sound.
void CGib::BounceGibTouch(CBaseEntity *)
{
	// A physics body handles its own bounces and friction, so none of this applies to it.
	if (GetPhysicsObject())
		return;
	if (GetFlags() & FL_GROUNDED)
	{
		// Each touch on the ground keeps nine tenths of the speed: 100 becomes 90, then 81.
		SetAbsVelocity(GetAbsVelocity() * GIB_GROUND_SLOWDOWN);
		// Only the yaw is kept, so the piece lies level but still points the way it landed.
		SetLocalAngles(QAngle(0, GetLocalAngles().y, 0));
		SetLocalAngularVelocity(QAngle(0, 0, 0));
		return;
	}
	if (!GibLowViolence() && m_cBloodDecals > 0 && m_bloodColor != DONT_BLEED)
	{
		const Vector origin = GetAbsOrigin();
		traceresult_t trace;
		// Starts 8 units above the origin and ends 16 below it, so a floor the piece has sunk into
		// slightly is still crossed from above.
		UTIL_TraceLine(origin + Vector(0, 0, 8), origin - Vector(0, 0, 16), GIB_DECAL_TRACE_MASK, this,
					   COLGROUP_ANY, &trace);
		UTIL_BloodDecalTrace(&trace, m_bloodColor);
		--m_cBloodDecals;
	}
	// A roll of 0 out of 0 to 2 lets about one bounce in three be heard.
	if (m_material != BREAKMAT_NO_MATERIAL && EngineRandomInt(0, 2) == 0)
	{
		// The volume follows the vertical speed: 225 gives half of 0.8, which is 0.4, and from 450
		// on it stays at 0.8.
		const float volume =
			std::min(std::fabs(GetAbsVelocity().z) / GIB_DEBRIS_SOUND_SPEED, 1.0f) * GIB_DEBRIS_SOUND_VOLUME;
		PlayBreakableDebrisSound(entindex(), m_material, volume);
	}
}

// The first touch decides a sticky piece's end: on the world it marks the surface, freezes there
// and goes after 10 seconds; on anything else it goes at its next think.
void CGib::StickyGibTouch(CBaseEntity *pOther)
{
	SetThink(&CBaseEntity::SUB_Remove);
	SetNextThink(CurrentTime() + STICKY_GIB_LIFE);
	if (!pOther || !pOther->ClassMatches("worldspawn"))
	{
		// Replaces the 10 second delay with now; the removal is left to the think instead of
		// happening inside the touch.
		SetNextThink(CurrentTime());
		return;
	}
	const Vector origin = GetAbsOrigin();
	traceresult_t trace;
	// Looks along the flight for the surface that was hit. This must come before the velocity is
	// cleared below, or the trace would have no length.
	UTIL_TraceLine(origin, origin + GetAbsVelocity() * STICKY_GIB_TRACE_SCALE, GIB_DECAL_TRACE_MASK, this,
				   COLGROUP_ANY, &trace);
	UTIL_BloodDecalTrace(&trace, m_bloodColor);
	QAngle facing;
	// The negated normal points into the surface, so the piece faces what it sticks to.
	VectorToAngles(-trace.m_Plane.m_vecNormal, facing);
	SetLocalAngles(facing);
	SetAbsVelocity(Vector(0, 0, 0));
	SetLocalAngularVelocity(QAngle(0, 0, 0));
	SetMoveType(MOVETYPE_NONE);
}

void CGib::WaitTillLand()
{
	// A piece that left the world would keep falling and never come to rest, so it is removed
	// here.
	if (!IsInWorld())
	{
		UTIL_Remove(this);
		return;
	}
	// Only an exact zero counts as landed; anything else is checked again half a second later.
	if (GetAbsVelocity() != Vector(0, 0, 0))
	{
		SetNextThink(CurrentTime() + GIB_LAND_RECHECK);
		return;
	}
	SetRenderAlpha(255);
	SetNetworked(m_nRenderMode, RENDERMODE_TRANS_TEXTURE);
	// A resting piece stops blocking, except one moved by physics, which keeps its solidity.
	if (GetMoveType() != MOVETYPE_QPHYSICS)
		m_Collision.AddSolidFlags(SOLIDFLAG_NOT_SOLID);
	SetLocalAngularVelocity(QAngle(0, 0, 0));
	if (GetSprite())
	{
		// A life time of 0 becomes a random 1 to 3 seconds, but only for a piece that carries a
		// sprite.
		if (m_lifeTime == 0.0f)
			m_lifeTime = EngineRandomFloat(1.0f, 3.0f);
		FadeSprite(m_lifeTime);
	}
	SetThink(&CBaseEntity::SUB_FadeOut);
	// The piece waits out its life time before it starts to fade, while its sprite was told to
	// fade over that same time.
	SetNextThink(CurrentTime() + m_lifeTime);
}

void CGib::DieThink()
{
	// A time of 0 ends the sprite at once, so it does not outlive the piece carrying it.
	FadeSprite(0.0f);
	UTIL_Remove(this);
}

void CGib::FadeSprite(float time)
{
	CBaseEntity *pSprite = GetSprite();
	if (!pSprite)
		return;
	// A sprite that can fade handles both its fading and its removal.
	if (auto *pFading = dynamic_cast<ISpriteFade *>(pSprite))
	{
		pFading->FadeAndDie(time);
		return;
	}
	// Any other entity carried as the sprite just goes at the end.
	if (time <= 0.0f)
	{
		UTIL_Remove(pSprite);
		return;
	}
	pSprite->SetThink(&CBaseEntity::SUB_Remove);
	pSprite->SetNextThink(CurrentTime() + time);
}

// Picks the model once for the whole batch and returns the number of pieces really made, which is
// below the count when a creation fails. A count of 0 or less makes none.
int CGib::SpawnRandomGibs(CBaseEntity *pVictim, int count, int kind)
{
	const GibModel &model = RandomGibModel(kind);
	int spawned = 0;
	for (int i = 0; i < count; ++i)
	{
		if (CGib *pGib = SpawnGibOfModel(model))
		{
			pGib->InitGib(pVictim, GIB_RANDOM_MIN_SPEED, GIB_RANDOM_MAX_SPEED);
			++spawned;
		}
	}
	return spawned;
}

bool CGib::SpawnHeadGib(CBaseEntity *pVictim)
{
	CGib *pGib = SpawnGibOfModel(GibLowViolence() ? LOW_VIOLENCE_HEAD_GIB : HUMAN_HEAD_GIB);
	if (!pGib)
		return false;
	if (pVictim)
	{
		// Set before the search for a viewer, which starts from the piece, and before the aim,
		// which is measured from its origin.
		pGib->SetAbsOrigin(pVictim->EyePosition());
		CBaseEntity *pViewer = nullptr;
		// Six of the 101 possible rolls pass, about 6%, and a player must also be found before the
		// head is aimed.
		if (EngineRandomInt(0, 100) <= HEAD_GIB_AIM_ROLL)
		{
			if (entityslot_t *pSlot = UTIL_FindClientInPVS(pGib->edict()))
				pViewer = EntityFromEdict(pSlot);
		}
		Vector velocity;
		if (pViewer)
		{
			// Normalized so that distance does not matter: the head flies at 300 towards the
			// viewer's eyes, and the extra 100 upwards makes it arc.
			velocity = pViewer->EyePosition() - pGib->GetAbsOrigin();
			VectorNormalize(velocity);
			velocity *= HEAD_GIB_AIM_SPEED;
			velocity.z += HEAD_GIB_AIM_LIFT;
		}
		else
		{
			velocity = Vector(EngineRandomFloat(-100, 100), EngineRandomFloat(-100, 100), EngineRandomFloat(200, 300));
		}
		SpinGib(pGib, 100, 200, 100, 300);
		pGib->m_bloodColor = pVictim->BloodColor();
		// The health scale covers the lift too: a victim at -60 doubles an aimed throw to 600 with
		// 200 upwards.
		pGib->SetAbsVelocity(velocity * GibHealthScale(pVictim->GetHealth()));
	}
	pGib->LimitVelocity();
	// Success means the head was made; without a victim it is neither placed nor thrown.
	return true;
}

void CGib::SpawnSpecificGibs(CBaseEntity *pVictim, int count, float minSpeed, float maxSpeed,
							 const char *pszModelName, float lifeTime)
{
	for (int i = 0; i < count; ++i)
	{
		CGib *pGib = CreateGibEntity();
		if (!pGib)
			continue;
		pGib->Spawn(pszModelName);
		// Each piece takes the next body number, so a count of 3 gives bodies 0, 1 and 2. A failed
		// creation skips its number.
		pGib->SetBody(i);
		pGib->InitGib(pVictim, minSpeed, maxSpeed);
		// Comes after the spawn, which sets the default life time.
		pGib->m_lifeTime = lifeTime;
		if (pVictim)
			pGib->SetOwnerEntity(pVictim);
	}
}

void CGib::SpawnStickyGibs(CBaseEntity *pVictim, const Vector &origin, int count)
{
	if (GibLowViolence())
		return;
	for (int i = 0; i < count; ++i)
	{
		CGib *pGib = SpawnGibOfModel(STICKY_GIBS);
		if (!pGib)
			continue;
		// Without a victim the pieces keep the bouncing behaviour from their spawn, and the given
		// origin is not used.
		if (pVictim)
		{
			pGib->SetAbsOrigin(origin + GibJitter(STICKY_GIB_ORIGIN_JITTER));
			const Vector direction = g_vecAttackDir * -1.0f + GibJitter(STICKY_GIB_DIRECTION_JITTER);
			pGib->SetLocalAngularVelocity(
				QAngle(EngineRandomFloat(250, 400), EngineRandomFloat(250, 400), 0.0f));
			pGib->m_bloodColor = pVictim->BloodColor();
			// The health scale makes this 630, 1800 or 3600 before jitter; the speed limit below
			// then caps it.
			pGib->SetAbsVelocity(direction * STICKY_GIB_SPEED * GibHealthScale(pVictim->GetHealth()));
			// Replaces the bounce set at spawn, so that the piece can stay where it hits.
			pGib->SetMoveType(MOVETYPE_BALLISTIC, MOVECOLLIDE_STANDARD);
			pGib->m_Collision.RemoveSolidFlags(SOLIDFLAG_NOT_SOLID);
			pGib->SetSize(Vector(0, 0, 0), Vector(0, 0, 0));
			// The sticking touch takes over from the bouncing one.
			pGib->m_pfnTouch = static_cast<ENTITYFUNCPTR>(&CGib::StickyGibTouch);
			// Stops the landing check, which would otherwise start fading the piece; the sticking
			// touch sets a new think on contact.
			pGib->SetThink(static_cast<BASEPTR>(nullptr));
		}
		pGib->LimitVelocity();
	}
}

// Makes a ragdoll piece and tries to hand it to the client with the given force. If that fails the
// entity remains as an ordinary solid model, so the caller gets null only when the entity could
// not be created.
CBaseAnimating *CreateRagGib(const char *pszModelName, const Vector &origin, const QAngle &angles,
							 const Vector &force, float fadeTime)
{
	auto *pGib = dynamic_cast<CRagGib *>(CreateEntityByName("raggib"));
	if (!pGib)
	{
		Msg("**Can't create ragdoll gib!\n");
		return nullptr;
	}
	pGib->SetLocalAngles(angles);
	pGib->SetSolid(SOLIDTYPE_BOX);
	// Not solid while the handover is tried; only the failure branch below makes it solid again.
	pGib->m_Collision.AddSolidFlags(SOLIDFLAG_NOT_SOLID);
	pGib->SetModel(pszModelName);
	pGib->SetSize(Vector(0, 0, 0), Vector(0, 0, 0));
	pGib->SetAbsOrigin(origin);
	if (!pGib->HandRagdollToClient(force))
	{
		DevWarning("raggib: %s cannot become a client ragdoll; it stays a solid model\n", pszModelName);
		pGib->m_Collision.AddSolidFlags(SOLIDFLAG_NOT_STANDABLE);
		pGib->m_Collision.RemoveSolidFlags(SOLIDFLAG_NOT_SOLID);
	}
	// A fade time of 0 or less starts no fade.
	if (fadeTime > 0.0f)
		pGib->StartFadeOut(fadeTime, true);
	return pGib;
}
