/*
 * Drives a glowing projectile that explodes on contact. Spawn precaches, takes the shared touch
 * flight from the base class and then installs its own think and touch functions. FallThink
 * reschedules itself for as long as the grenade is in the world, and the first touch goes to
 * ExplodeConcussion, which hands a trace to the inherited Explode. The sprite index stored by
 * Precache is shared by all these grenades.
 */
#include "dlls/gameinterface/grenades/grenadeconcussion.h"

#include "dlls/effects/sound/soundent.h"
#include "dlls/effects/tempents/itempentssystem.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "game_shared/takedamageinfo.h"
#include "ostrum1/mathlib/tracerecords.h"

namespace
{
constexpr const char *TWINKLE_SPRITE = "sprites/twinkle01.qmt";
constexpr float CONCUSSION_DAMAGE = 80.0f;
constexpr int RENDER_FX_GLOW = 18;
constexpr float FALL_SOUND_DURATION = 0.2f;
constexpr float TWINKLE_SPREAD = 4.0f;
constexpr int TWINKLE_BRIGHTNESS = 200;

// The twinkle sprite's model index, kept from the precache for the falls.
int g_nTwinkleSpriteIndex = 0;
} // namespace

ENTITY_FACTORY(npc_concussiongrenade, CBaseGrenadeConcussion);

DATADESC_BEGIN(CBaseGrenadeConcussion)
	DATADESC_THINK(FallThink),
	DATADESC_CONTACT(ExplodeConcussion),
DATADESC_END(CBaseGrenadeConcussion)

void CBaseGrenadeConcussion::Precache()
{
	BaseClass::Precache();
	g_nTwinkleSpriteIndex = PrecacheModel(TWINKLE_SPRITE);
}

void CBaseGrenadeConcussion::Spawn()
{
	Precache();
	SetUpTouchFlight();
	SetThink(&CBaseGrenadeConcussion::FallThink);
	// The first think is due at once, so the danger sound and the sparkle begin without waiting an
	// interval.
	SetNextThink(CurrentTime());
	// The cast stores a derived member function in a base-typed pointer, which is valid only
	// because the object it is called on is a CBaseGrenadeConcussion.
	m_pfnTouch = static_cast<ENTITYFUNCPTR>(&CBaseGrenadeConcussion::ExplodeConcussion);
	SetDamage(CONCUSSION_DAMAGE);
	m_nRenderFX = RENDER_FX_GLOW;
	SetRenderColorRGB(200, 200, 20);
	SetRenderAlpha(255);
}

void CBaseGrenadeConcussion::FallThink()
{
	// Returning before SetNextThink matters here: a grenade being removed must not schedule
	// another think.
	if (RemoveWhenOutOfWorld())
		return;
	const Vector velocity = GetAbsVelocity();
	// The warning sits where the grenade would be in half a second, with the speed as its radius:
	// at 400 units per second it is 200 units ahead and reaches 400. It lasts 0.2 seconds, longer
	// than the longest think gap of 0.1, so successive warnings overlap.
	CSoundEnt::InsertSound(SOUND_DANGER, GetAbsOrigin() + velocity * 0.5f, static_cast<int>(velocity.Length()),
						   FALL_SOUND_DURATION);
	SetNextThink(CurrentTime() + EngineRandomFloat(0.05f, 0.1f));
	// The speed is halved on every think in water, not once on entry: 400 becomes 200, then 100 at
	// the next think, gravity aside.
	if (m_nWaterLevel != 0)
		SetAbsVelocity(velocity * 0.5f);

	const Vector origin = GetAbsOrigin();
	const Vector spread(EngineRandomFloat(-TWINKLE_SPREAD, TWINKLE_SPREAD),
						EngineRandomFloat(-TWINKLE_SPREAD, TWINKLE_SPREAD),
						EngineRandomFloat(-TWINKLE_SPREAD, TWINKLE_SPREAD));
	CPVSFilter filter(origin);
	g_TempEnts->Sprite(filter, 0.0f, origin + spread, g_nTwinkleSpriteIndex, EngineRandomFloat(0.5f, 0.8f),
			   TWINKLE_BRIGHTNESS);
}

void CBaseGrenadeConcussion::ExplodeConcussion(CBaseEntity *)
{
	traceresult_t trace;
	TraceAlongVelocity(trace);
	Explode(&trace, DMG_BLAST);
}
