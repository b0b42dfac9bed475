/*
 * Animates a fire made of flame sprites and an optional smoke emitter, all sized by one scale that
 * moves in a straight line towards a target. The receive proxies set that target and its time
 * window, and the creation update calls Start to prepare the sprites and the emitter. While the
 * active flag is set, Simulate runs Update and then UpdateSprites. Within Update the order
 * matters: the smoke's room is found first, then the shown scale is advanced, and the flames and
 * the smoke read the result.
 */
#include "cl_dll/clienteffects/entities/c_firesmoke.h"

#include "cl_dll/clienteffects/entities/flamespriteframes.h"
#include "cl_dll/clienteffects/particles/clienteffectprecachesystem.h"
#include "cl_dll/clienteffects/particles/litsmokeemitter.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/clientframework/util/clienttraces.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "ostrum0/dbg.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <numbers>

namespace
{
// A ramp time of -1 from the server: the scale jumps to its target.
constexpr float FIRE_JUMP_TIME = -1.0f;
constexpr int FIRE_RENDER_MODE = 7;
constexpr int FIRE_FRAME_RATE_MIN = 15;
constexpr int FIRE_FRAME_RATE_MAX = 30;
constexpr int FIRE_SPRITE_EFFECTS = 0x50;
constexpr const char *FIRE_SMOKE_MATERIAL = "particle/SmokeStack";
// The light the smoke is lit with.
constexpr float FIRE_SMOKE_LIGHT_INTENSITY = 2500.0f;
// The smoke rises from this high above the fire, plus 32 units per unit of scale.
constexpr float FIRE_SMOKE_RISE = 100.0f;
constexpr float FIRE_SMOKE_SPREAD = 32.0f;
constexpr float FIRE_SMOKE_JITTER = 8.0f;

CClientEffectMaterials s_SmokeStackMaterials{"particle/SmokeStack", "particle/fire",	  "sprites/flamelet1",
											 "sprites/flamelet2",	"sprites/flamelet3", "sprites/flamelet4",
											 "sprites/flamelet5",	"sprites/fire1"};

// The value goes through ReceiveScale instead of straight into the field, because a new scale must
// also set up the ramp; the scale time below does the same for the window.
void RecvProxy_FireSmokeScale(const RecvValue *pValue, void *pObject, void *)
{
	static_cast<C_FireSmoke *>(pObject)->ReceiveScale(pValue->m_flFloat);
}

void RecvProxy_FireSmokeScaleTime(const RecvValue *pValue, void *pObject, void *)
{
	static_cast<C_FireSmoke *>(pObject)->ReceiveScaleTime(pValue->m_flFloat);
}

float FireSmokeClock()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}

float FireSmokeFrameTime()
{
	return g_pFrameState ? g_pFrameState->m_flFrameTime : 0.0f;
}

// A level direction of length 1: the yaw is drawn in degrees and turned into radians, so 90 gives
// about (0, 1, 0).
Vector FireSpriteDirection()
{
	const float yaw = EngineRandomFloat(0.0f, 360.0f) * std::numbers::pi_v<float> / 180.0f;
	return Vector(std::cos(yaw), std::sin(yaw), 0.0f);
}
} // namespace

RECEIVE_TABLE_BEGIN_DERIVED(DT_FireSmoke, DT_BaseEntity)
	MakeRecvPropFloat("m_flStartScale", static_cast<int>(offsetof(C_FireSmoke, m_flStartScale))),
	MakeRecvPropFloat("m_flScale", static_cast<int>(offsetof(C_FireSmoke, m_flScale)), 4, 0,
					  RecvProxy_FireSmokeScale),
	MakeRecvPropFloat("m_flScaleTime", static_cast<int>(offsetof(C_FireSmoke, m_flScaleTime)), 4, 0,
					  RecvProxy_FireSmokeScaleTime),
	MakeRecvPropInt("m_nFlags", static_cast<int>(offsetof(C_FireSmoke, m_nFlags))),
	MakeRecvPropInt("m_nFlameModelIndex", static_cast<int>(offsetof(C_FireSmoke, m_nFlameModelIndex))),
RECEIVE_TABLE_END(DT_FireSmoke);

CLIENT_NETCLASS_REGISTER(C_FireSmoke, DT_FireSmoke, CFireSmoke)

void C_FireSmoke::ReceiveScale(float flScale)
{
	// A NaN would compare unequal to everything, so UpdateScale would never see its target reached
	// and the value would spread into the sprites.
	if (!std::isfinite(flScale))
	{
		DevWarning("C_FireSmoke: a scale that is no number was ignored\n");
		return;
	}
	// Only a value that differs from both the last one received and the current target starts a
	// change. It starts from the scale now shown, so a ramp cut short goes on without a jump.
	if (flScale != m_flScale && flScale != m_flScaleTarget)
	{
		m_flScaleTarget = flScale;
		m_flScaleStart = m_flScaleShown;
	}
	m_flScale = flScale;
}

void C_FireSmoke::ReceiveScaleTime(float flScaleTime)
{
	if (!std::isfinite(flScaleTime))
	{
		DevWarning("C_FireSmoke: a scale time that is no number was ignored\n");
		return;
	}
	const float now = FireSmokeClock();
	if (flScaleTime == FIRE_JUMP_TIME)
	{
		// Both ends lie in the past, so UpdateScale takes the target the next time it runs.
		m_flScaleStartTime = now - 1.0f;
		m_flScaleEndTime = now - 1.0f;
	}
	else
	{
		m_flScaleStartTime = now;
		m_flScaleEndTime = now + flScaleTime;
	}
	m_flScaleTime = flScaleTime;
}

void C_FireSmoke::StartScaleChange(float flFrom, float flTo, float flSeconds)
{
	const float now = FireSmokeClock();
	m_flScaleStart = flFrom;
	m_flScaleTarget = flTo;
	m_flScaleStartTime = now;
	m_flScaleEndTime = now + flSeconds;
}

void C_FireSmoke::StartFading(float flSeconds)
{
	// The fade starts from the target scale, not the shown one. The flag set below also lifts the
	// minimum sprite size in UpdateFlames.
	StartScaleChange(m_flScaleTarget, FADED_SCALE, flSeconds);
	m_bFading = true;
}

bool C_FireSmoke::HasFadedOut() const
{
	// The end time alone proves nothing, since every finished ramp has one in the past; the fading
	// flag tells a fade from those.
	return m_bFading && FireSmokeClock() >= m_flScaleEndTime;
}

void C_FireSmoke::OnDataChanged(DataUpdateType_t updateType)
{
	BaseClass::OnDataChanged(updateType);
	if (m_pSmokeEmitter)
		m_pSmokeEmitter->SetSortOrigin(GetAbsOrigin());
	if (updateType == DATA_UPDATE_CREATED)
		Start();
}

void C_FireSmoke::Start()
{
	m_flSmokeInterval = SMOKE_INTERVAL;
	m_flTimeToNextSmoke = 0.0f;
	for (int i = 0; i < NUM_SPRITES; ++i)
		StartSprite(i);
	// The emitter is made only if the smoke flag is set at this moment, so EmitSmoke has to check
	// for one even when the flag is set later.
	if (!(m_nFlags & FLAG_SMOKE))
		return;
	auto *pEmitter = new CLitSmokeEmitter("C_FireSmoke::m_pSmokeEmitter");
	m_pSmokeEmitter = pEmitter;
	pEmitter->Init(FIRE_SMOKE_MATERIAL, GetAbsOrigin());
}

void C_FireSmoke::StartSprite(int i)
{
	m_vecSpriteDirections[i] = FireSpriteDirection();
	C_FireSprite &sprite = m_Sprites[i];
	sprite.SetModelIndex(m_nFlameModelIndex);
	// Random first frames and frame rates keep the flames from flickering in step. Frames count
	// from 0, hence the 1 taken off the count.
	sprite.m_flFrame = static_cast<float>(EngineRandomInt(0, FlameSpriteFrameCount(sprite) - 1));
	sprite.m_flSpriteFramerate = static_cast<float>(EngineRandomInt(FIRE_FRAME_RATE_MIN, FIRE_FRAME_RATE_MAX));
	sprite.SetScale(m_flStartScale, 0.0f);
	sprite.SetRenderMode(FIRE_RENDER_MODE);
	sprite.SetRenderColor(255, 255, 255, 255);
	sprite.SetBrightness(255, 0.0f);
	sprite.AddToLeafSystem(RENDER_GROUP_TRANSLUCENT_ENTITY);
	// Sprite 0 is the full-sized middle flame, which UpdateFlames leaves without a sideways
	// offset; the others get a lasting share between 0.5 and 1.
	m_flSpriteScale[i] = i == 0 ? 1.0f : EngineRandomFloat(0.5f, 1.0f);
}

bool C_FireSmoke::ShouldDraw()
{
	// A fire riding an entity that is not drawn, such as a body handed over to
	// its ragdoll, is not drawn either.
	const C_BaseEntity *pOwner = GetOwnerEntity();
	return !pOwner || (pOwner->m_clrRender.a() != 0 && !pOwner->IsEffectActive(EF_HIDDEN));
}

void C_FireSmoke::Simulate()
{
	BaseClass::Simulate();
	if (!ShouldDraw())
		HideSprites();
	if (!(m_nFlags & FLAG_ACTIVE))
		return;
	Update();
	UpdateSprites();
}

void C_FireSmoke::HideSprites()
{
	for (C_FireSprite &sprite : m_Sprites)
	{
		sprite.SetRenderColor(0, 0, 0, 0);
		sprite.SetBrightness(0, 0.0f);
	}
	// Update tests this flag before it looks for room and before it emits, so clearing it stops
	// new smoke from this frame on.
	m_nFlags &= ~FLAG_SMOKE;
}

void C_FireSmoke::Update()
{
	// The search runs once, and before any smoke is made: it sets the scale for the particles'
	// lifetimes and may clear the smoke flag, which is why the flag is tested again further down.
	if ((m_nFlags & FLAG_SMOKE) && !m_bSmokeStarted)
		FindSmokeRoom();
	if (m_pSmokeEmitter)
		m_pSmokeEmitter->SetSortOrigin(GetAbsOrigin());
	UpdateScale();
	const float flFrameTime = FireSmokeFrameTime();
	UpdateFlames(flFrameTime);
	if (m_nFlags & FLAG_SMOKE)
		EmitSmoke(flFrameTime);
}

void C_FireSmoke::FindSmokeRoom()
{
	m_bSmokeStarted = true;
	m_flSmokeScale = 1.0f;
	const Vector &origin = GetAbsOrigin();
	// The trace starts at the fire's own origin, so the fire is given to the filter to be passed
	// over.
	CClientTraceFilterSimple filter(this, 0);
	traceresult_t trace;
	ClientTraceLine(origin, origin + Vector(0.0f, 0.0f, SMOKE_TRACE_LENGTH), SMOKE_TRACE_MASK, &filter, trace);
	if (trace.m_flFraction < SMOKE_MIN_FRACTION)
	{
		m_nFlags &= ~FLAG_SMOKE;
		return;
	}
	if (trace.m_flFraction < 1.0f)
	{
		m_CeilingPlane = trace.m_Plane;
		// Less room means shorter-lived smoke: a hit at 0.8 of the trace gives 0.4, so lifetimes
		// of 1.5 to 2 seconds become 0.6 to 0.8. Open sky keeps the 1 set above.
		m_flSmokeScale = trace.m_flFraction * 0.5f;
		m_nFlags |= FLAG_SMOKE_CAPPED;
	}
}

void C_FireSmoke::UpdateScale()
{
	// An exact comparison works here because a finished ramp assigns the target itself, not a
	// computed value close to it.
	if (m_flScaleShown == m_flScaleTarget)
		return;
	const float now = FireSmokeClock();
	// A change of no length (or one that is not a number) is over at once.
	if (now < m_flScaleEndTime && m_flScaleEndTime > m_flScaleStartTime)
	{
		// For a ramp from 0 to 2 over the seconds 10 to 14, a clock of 11 gives 1 - 3 / 4 = 0.25
		// done and a shown scale of 0.5.
		const float flDone = 1.0f - (m_flScaleEndTime - now) / (m_flScaleEndTime - m_flScaleStartTime);
		m_flScaleShown = m_flScaleStart + flDone * (m_flScaleTarget - m_flScaleStart);
	}
	else
		m_flScaleShown = m_flScaleTarget;
	m_flStartScale = m_flScaleShown;
}

void C_FireSmoke::UpdateFlames(float flFrameTime)
{
	for (C_FireSprite &sprite : m_Sprites)
		AdvanceFlameSpriteFrame(sprite, flFrameTime);
	const Vector &origin = GetAbsOrigin();
	for (int i = 0; i < NUM_SPRITES; ++i)
	{
		C_FireSprite &sprite = m_Sprites[i];
		const float s = m_flSpriteScale[i] * m_flScaleShown;
		const Vector base = origin + Vector(0.0f, 0.0f, FLAME_HEIGHT * sprite.m_flSpriteScale);
		// A burning fire's sprites are held at the minimum scale or above; only a fade may take
		// them below it.
		sprite.SetScale(m_bFading ? s : std::max(s, MIN_SPRITE_SCALE), 0.0f);
		if (i == 0)
			sprite.SetLocalOrigin(base);
		else
			sprite.SetLocalOrigin(base + m_vecSpriteDirections[i] * (m_flFlameSpread * sprite.m_flSpriteScale));
	}
}

void C_FireSmoke::EmitSmoke(float flFrameTime)
{
	// Neither a fire that never started nor one without an emitter smokes.
	if (m_flSmokeInterval <= 0.0f || !m_pSmokeEmitter)
		return;
	float remaining = flFrameTime;
	// With an interval of 0.1, 0.05 left to wait and a frame of 0.17, particles are made at 0.05
	// and 0.15; the 0.02 left over shortens the next wait to 0.08. An interval of 0 would never
	// leave this loop, hence the check above.
	while (remaining >= m_flTimeToNextSmoke)
	{
		remaining -= m_flTimeToNextSmoke;
		m_flTimeToNextSmoke = m_flSmokeInterval;
		AddSmokeParticle();
	}
	m_flTimeToNextSmoke -= remaining;
}

void C_FireSmoke::AddSmokeParticle()
{
	// The cast holds because Start puts nothing but a CLitSmokeEmitter here; EmitSmoke has already
	// ruled out null.
	auto *pEmitter = static_cast<CLitSmokeEmitter *>(m_pSmokeEmitter.Get());
	const float s = m_flScaleShown;
	const Vector &origin = GetAbsOrigin();
	pEmitter->SetPublishedLight(origin, Vector(1.0f, 0.5f, 0.2f), FIRE_SMOKE_LIGHT_INTENSITY);
	const float flSpread = FIRE_SMOKE_SPREAD * s;
	const float flJitter = FIRE_SMOKE_JITTER * s;
	// At scale 1 a particle starts up to 32 units to each side and 124 to 140 above the fire; at
	// scale 2, up to 64 to each side and 148 to 180 above.
	const Vector offset(EngineRandomFloat(-flSpread, flSpread), EngineRandomFloat(-flSpread, flSpread),
						flSpread + FIRE_SMOKE_RISE + EngineRandomFloat(-flJitter, flJitter));
	auto *pParticle = static_cast<LitSmokeParticle *>(
		pEmitter->AddParticle(sizeof(LitSmokeParticle), pEmitter->GetMaterial(), origin + offset));
	// When no particle can be had, this puff is dropped and the timing in EmitSmoke goes on
	// unchanged.
	if (!pParticle)
		return;
	pParticle->m_flAge = 0.0f;
	pParticle->m_flDieTime = EngineRandomFloat(1.5f, 2.0f) * m_flSmokeScale;
	// The upward speed is at least 2, so smoke drifts sideways either way but does not start
	// downwards.
	pParticle->m_vecVelocity = Vector(EngineRandomFloat(-16.0f, 16.0f), EngineRandomFloat(-16.0f, 16.0f),
									  EngineRandomFloat(2.0f, 92.0f));
	const auto grey = static_cast<unsigned char>(EngineRandomInt(8, 64));
	pParticle->m_ucColor[0] = pParticle->m_ucColor[1] = pParticle->m_ucColor[2] = grey;
	pParticle->m_ucAlpha = static_cast<unsigned char>(EngineRandomInt(128, 255));
	pParticle->m_ucStartSize = static_cast<unsigned char>(EngineRandomFloat(32.0f, 48.0f));
	// Start sizes of 32 to 48 give end sizes of 96 to 144, which fit a byte; a start size above 85
	// would wrap around.
	pParticle->m_ucEndSize = static_cast<unsigned char>(pParticle->m_ucStartSize * 3);
}

void C_FireSmoke::UpdateSprites()
{
	for (C_FireSprite &sprite : m_Sprites)
	{
		// Written as a negated test so that a scale that is no number is skipped as well as one
		// too small to see.
		if (!(sprite.m_flSpriteScale > VISIBLE_SPRITE_SCALE))
			continue;
		sprite.AddEffects(FIRE_SPRITE_EFFECTS);
		sprite.SetRenderColor(255, 255, 255);
		sprite.SetBrightness(255, 0.0f);
		sprite.UpdateVisibility();
	}
}
