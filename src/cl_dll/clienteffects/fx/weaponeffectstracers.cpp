// The tracers of guns and vehicles: the heavy guns' tracers passed on, the
// airboat's and helicopter's moving lines, and the AR2's, whose own shots
// draw a fixed streak from beside the view.
#include "cl_dll/clienteffects/fx/weaponeffects.h"

#include "cl_dll/clienteffects/effectslist/effectslist.h"
#include "cl_dll/clienteffects/fx/fxquad.h"
#include "cl_dll/clienteffects/fx/fxtracers.h"
#include "cl_dll/clienteffects/particles/clienteffectprecachesystem.h"
#include "cl_dll/clienteffects/tempents/clienteffectrecord.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "game_shared/effectdata.h"
#include "interfaces/iqengineclient.h"
#include "ostrum0/vprof.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/mathroutines.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace
{
// Passed to each line this file draws itself and also listed in s_PrecacheTracers, so a new name
// here changes both the drawing and the precaching.
constexpr const char *GUNSHIP_TRACER_MATERIAL = "effects/gunshiptracer";
// Bit 0 of a tracer's flags asks for the near-miss sound.
constexpr int TRACER_FLAG_WHIZ = 0x1;
// Both AR2 tracers test with a strict less-than, so a shot of exactly 128 units still draws;
// PlayTracerLine instead drops a tracer that equals its minimum.
constexpr float AR2_MIN_DISTANCE = 128.0f;
constexpr float AR2_DEFAULT_SPEED = 8000.0f;

// How one moving tracer line is drawn.
struct TracerLine_t
{
	// Taken only when the record's scale is exactly 0; any other scale is the speed itself.
	float m_flDefaultSpeed;
	// A tracer no longer than this draws nothing.
	float m_flMinDistance;
	// The drawn length is picked at random between these two for each tracer.
	float m_flMinLength;
	float m_flMaxLength;
	float m_flWidth;
	// Allows the near-miss sound, which also needs the whiz bit in the record.
	bool m_bNearMiss;
};

constexpr TracerLine_t AIRBOAT_HEAVY_TRACER{8000.0f, 64.0f, 300.0f, 400.0f, 5.0f, false};
constexpr TracerLine_t AIRBOAT_TRACER{10000.0f, 64.0f, 256.0f, 384.0f, 2.0f, false};
constexpr TracerLine_t HELICOPTER_TRACER{8000.0f, 256.0f, 256.0f, 384.0f, 5.0f, true};

// A speed from a record, truncated to an integer; one no integer holds (or
// not a number) is 0.
int WholeSpeed(float flSpeed)
{
	// Lies well inside the range of a 32-bit int, so the cast is always defined. A NaN fails the
	// comparison and takes the 0 branch; 8000.7 becomes 8000.
	constexpr float MAX_WHOLE_SPEED = 1.0e9f;
	return std::fabs(flSpeed) < MAX_WHOLE_SPEED ? static_cast<int>(flSpeed) : 0;
}

bool WantsWhiz(const CEffectData &data)
{
	return (data.m_fFlags & TRACER_FLAG_WHIZ) != 0;
}

// Draws one moving line from the tracer's origin to the record's m_vOrigin, which is the end of
// the shot. The three callbacks that use it differ only in the TracerLine_t they pass.
void PlayTracerLine(const CEffectData &data, const TracerLine_t &tracer)
{
	const Vector start = GetTracerOrigin(data);
	const float flSpeed = data.m_flScale == 0.0f ? tracer.m_flDefaultSpeed : data.m_flScale;
	Vector direction = data.m_vOrigin - start;
	// Gives back the length and leaves direction a unit vector, so the distance has to be taken
	// here, before the line is added.
	const float flDistance = VectorNormalize(direction);
	if (flDistance <= tracer.m_flMinDistance)
		return;
	const float flLength = EngineRandomFloat(tracer.m_flMinLength, tracer.m_flMaxLength);
	// The lifetime covers the distance plus the line's own length, so the tail also has time to
	// arrive: 3700 units with a 300 unit line at 8000 a second last 0.5 seconds.
	AddDiscreetLineEffect(start, direction, flSpeed, flLength, flDistance, tracer.m_flWidth,
						  (flLength + flDistance) / flSpeed, GUNSHIP_TRACER_MATERIAL);
	if (tracer.m_bNearMiss && WantsWhiz(data))
		PlayTracerNearMissSound(start, data.m_vOrigin, TRACER_NEARMISS_GUNSHIP);
}

// Being a file-scope object, it registers its materials while the library loads, before any level
// starts.
CClientEffectMaterials s_PrecacheTracers{"effects/ar2ground2", GUNSHIP_TRACER_MATERIAL, "effects/legionmuzzle1",
										  "effects/legionmuzzle2_nocull"};
} // namespace

CClientEffect &PrecacheTracers()
{
	return s_PrecacheTracers;
}

// Draws the moving line for AR2 shots other than the local player's own. The near-miss sound comes
// after the distance test, so a short shot is silent as well as unseen.
void FX_AR2Tracer(const Vector &start, const Vector &end, int velocity, bool makeWhiz)
{
	PROFILE_SCOPE_IN_GROUP("FX_AR2Tracer", WEAPON_EFFECT_GROUP);
	Vector direction = end - start;
	const float flDistance = VectorNormalize(direction);
	if (flDistance < AR2_MIN_DISTANCE)
		return;
	const float flLength = EngineRandomFloat(128.0f, 256.0f);
	// Time for head and tail to cover the shot: 3800 units with a length of 200 at 8000 a second
	// give 0.5 seconds.
	const float flLifetime = (flLength + flDistance) / static_cast<float>(velocity);
	const float flWidth = EngineRandomFloat(0.5f, 1.5f);
	AddDiscreetLineEffect(start, direction, static_cast<float>(velocity), flLength, flDistance, flWidth, flLifetime,
						  GUNSHIP_TRACER_MATERIAL);
	if (makeWhiz)
		PlayTracerNearMissSound(start, end, TRACER_NEARMISS_GUNSHIP);
}

// Draws a streak that stands still instead of travelling, so it takes no speed and plays no
// near-miss sound.
void FX_PlayerAR2Tracer(const Vector &start, const Vector &end)
{
	PROFILE_SCOPE_IN_GROUP("FX_PlayerAR2Tracer", WEAPON_EFFECT_GROUP);
	Vector direction = end - start;
	const float flDistance = VectorNormalize(direction);
	if (flDistance < AR2_MIN_DISTANCE)
		return;
	// Up to 8 units of random shift along the shot keep successive streaks from starting at the
	// same spot.
	const Vector lineStart = start + direction * EngineRandomFloat(0.0f, 8.0f);
	// A shot shorter than the random length caps the streak: at a distance of 200 it is 200 long,
	// whatever was drawn from 256 to 1024.
	const float flLength = std::min(flDistance, EngineRandomFloat(256.0f, 1024.0f));
	const Vector lineEnd = lineStart + direction * flLength;
	const float flWidth = EngineRandomFloat(6.0f, 12.0f);
	// Tested before the allocation, so nothing is created when there is no list to take it.
	if (g_pEffectsList)
	{
		g_pEffectsList->AddEffect(new (std::nothrow) CFXStaticLine("Tracer", lineStart, lineEnd, flWidth, 0.01f,
																  GUNSHIP_TRACER_MATERIAL, 0));
	}
}

// Passes the record's own m_vStart on without GetTracerOrigin, and a scale of 0 as speed 0, since
// no default is put in here.
void GunshipTracerCallback(const CEffectData &data)
{
	FX_GunshipTracer(data.m_vStart, data.m_vOrigin, WholeSpeed(data.m_flScale), WantsWhiz(data));
}

void StriderTracerCallback(const CEffectData &data)
{
	FX_StriderTracer(data.m_vStart, data.m_vOrigin, WholeSpeed(data.m_flScale), WantsWhiz(data));
}

// Unlike the gunship and strider callbacks, it passes no whiz flag on.
void GaussTracerCallback(const CEffectData &data)
{
	FX_GaussTracer(data.m_vStart, data.m_vOrigin, WholeSpeed(data.m_flScale));
}

void AirboatGunHeavyTracerCallback(const CEffectData &data)
{
	PlayTracerLine(data, AIRBOAT_HEAVY_TRACER);
}

void AirboatGunTracerCallback(const CEffectData &data)
{
	PlayTracerLine(data, AIRBOAT_TRACER);
}

void HelicopterTracerCallback(const CEffectData &data)
{
	PlayTracerLine(data, HELICOPTER_TRACER);
}

// Splits AR2 shots in two: the local player's own become a fixed streak, all others a moving line.
// Without a local player neither is drawn.
void AR2TracerCallback(const CEffectData &data)
{
	C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
	if (!pPlayer)
		return;
	// Serves only the moving line below; the player's own streak is built from m_vStart.
	const Vector start = GetTracerOrigin(data);
	// Index 0 is ruled out first, so a record that names no entity is never taken for the player's
	// own shot.
	if (data.m_nEntIndex != 0 && data.m_nEntIndex == pPlayer->entindex())
	{
		// The local player's own shot starts a little right of and below the view.
		QAngle viewAngles(0.0f, 0.0f, 0.0f);
		// Without the engine the angles stay zero, and the offset is then taken from that fixed
		// view direction.
		if (g_pEngineClient)
			g_pEngineClient->GetViewAngles(viewAngles);
		Vector right;
		AnglesToVectors(viewAngles, nullptr, &right, nullptr);
		Vector ownStart = data.m_vStart + right * 4.0f;
		// Lowered along the world's z axis, not the view's own down direction, so the drop stays
		// the same when the player looks up or down.
		ownStart.z -= 0.5f;
		FX_PlayerAR2Tracer(ownStart, data.m_vOrigin);
		return;
	}
	// The default is chosen before truncation, so only a scale of exactly 0 becomes 8000.
	const float flSpeed = data.m_flScale == 0.0f ? AR2_DEFAULT_SPEED : data.m_flScale;
	FX_AR2Tracer(start, data.m_vOrigin, WholeSpeed(flSpeed), WantsWhiz(data));
}

namespace
{
// Each record ties an effect name to its callback. The names are plain strings that the compiler
// can't check against whoever dispatches the effect, so renaming one here needs the same change
// there.
CClientEffectRecord s_GunshipTracerEffect("GunshipTracer", GunshipTracerCallback);
CClientEffectRecord s_StriderTracerEffect("StriderTracer", StriderTracerCallback);
CClientEffectRecord s_GaussTracerEffect("GaussTracer", GaussTracerCallback);
CClientEffectRecord s_AirboatGunHeavyTracerEffect("AirboatGunHeavyTracer", AirboatGunHeavyTracerCallback);
CClientEffectRecord s_AirboatGunTracerEffect("AirboatGunTracer", AirboatGunTracerCallback);
CClientEffectRecord s_HelicopterTracerEffect("HelicopterTracer", HelicopterTracerCallback);
CClientEffectRecord s_AR2TracerEffect("AR2Tracer", AR2TracerCallback);
} // namespace
