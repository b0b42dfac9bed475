/*
 * Turns effect records into bullet tracers and their passing sounds. The "Tracer" callback finds
 * the start point, then splits: the local player's own shots become a brief fixed streak beside
 * the eye, while others become a line segment travelling to the hit point, with an optional whiz.
 * "TracerSound" plays the sound alone from the same start point. Drawing goes through the effects
 * list, and a tracer under the minimum distance is skipped.
 */
#include "cl_dll/clienteffects/fx/fxtracers.h"

#include "cl_dll/animation/c_basecombatweapon.h"
#include "cl_dll/animation/c_baseviewmodel.h"
#include "cl_dll/clienteffects/effectslist/effectslist.h"
#include "cl_dll/clienteffects/fx/fxquad.h"
#include "cl_dll/clienteffects/particles/clienteffectprecachesystem.h"
#include "cl_dll/clienteffects/tempents/clienteffectrecord.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/util/enginerandom.h"
#include "game_shared/effectdata.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqmodelinfoclient.h"
#include "ostrum0/dbg.h"
#include "ostrum0/vprof.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/mathroutines.h"

#include <cmath>
#include <new>

namespace
{
constexpr const char *TRACER_MATERIAL = "effects/spark";
// Shorter tracers are not drawn.
constexpr float MIN_TRACER_DISTANCE = 256.0f;
// The record's flags: the bullet whizzes past; the start is the entity's attachment.
constexpr int TRACER_FLAG_WHIZ = 0x01;
constexpr int TRACER_FLAG_USEATTACHMENT = 0x02;

CClientEffectMaterials s_TracerMaterials{TRACER_MATERIAL, "effects/gunshiptracer", "effects/bluespark"};

// The entity whose attachment a tracer starts at: a weapon the local player
// carries starts at its owner's view model.
C_BaseEntity *TracerSourceEntity(int nEntIndex)
{
	C_BaseEntity *pEntity = ClientEntityList().GetBaseEntity(nEntIndex);
	// A cast of a null pointer gives null, so an unknown index falls through and returns null,
	// which GetTracerOrigin checks.
	auto *pWeapon = dynamic_cast<C_BaseCombatWeapon *>(pEntity);
	if (!pWeapon || !pWeapon->IsCarriedByLocalPlayer())
		return pEntity;
	auto *pOwner = dynamic_cast<C_BasePlayer *>(pWeapon->GetOwner());
	if (!pOwner)
		return pEntity;
	C_BaseEntity *pViewModel = pOwner->GetViewModelAt(0);
	return pViewModel ? pViewModel : pEntity;
}

const char *ModelNameOf(const C_BaseEntity &entity)
{
	const modeldata_t *pModel = entity.GetModel();
	const char *pszName = pModel && g_pModelInfo ? g_pModelInfo->GetModelName(pModel) : nullptr;
	// Never returns null, because the result goes straight into a %s of the debug message.
	return pszName ? pszName : "";
}

// The record's speed as a whole number of units a second (5000 when it gives
// none); a speed no int holds (or not a number) is 0 and draws nothing.
int TracerVelocityOf(const CEffectData &data)
{
	const float flVelocity = data.m_flScale == 0.0f ? 5000.0f : data.m_flScale;
	// The test must precede the cast, as converting a float that is out of range is undefined. The
	// bound lies a little under the largest int, 2147483647, and a NaN fails the comparison.
	return std::fabs(flVelocity) < 2.0e9f ? static_cast<int>(flVelocity) : 0;
}

void TracerCallback(const CEffectData &data)
{
	C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
	if (!pPlayer)
		return;
	Vector start = GetTracerOrigin(data);
	const bool bWhiz = (data.m_fFlags & TRACER_FLAG_WHIZ) != 0;
	// Index 0 never counts as the player. A record naming the player's weapon instead of the
	// player also fails this test and takes the travelling tracer below.
	if (data.m_nEntIndex != 0 && data.m_nEntIndex == pPlayer->entindex())
	{
		// The local player's own shot: a streak from beside the eye.
		QAngle viewAngles(0.0f, 0.0f, 0.0f);
		if (g_pEngineClient)
			g_pEngineClient->GetViewAngles(viewAngles);
		Vector forward;
		Vector right;
		Vector up;
		AnglesToVectors(viewAngles, &forward, &right, &up);
		// Starts again from the record's own start, dropping any attachment found above: 4 units
		// to the right and half a unit down.
		start = data.m_vStart + right * 4.0f;
		start.z -= 0.5f;
		FX_PlayerTracer(start, data);
		// Returning here means that the player's own shots make no whiz, whatever the flag says.
		return;
	}
	FX_Tracer(start, data.m_vOrigin, TracerVelocityOf(data), bWhiz);
}

void TracerSoundCallback(const CEffectData &data)
{
	// The whole flag word is passed on as the near-miss kind, while GetTracerOrigin reads its own
	// bit from the same word.
	PlayTracerNearMissSound(GetTracerOrigin(data), data.m_vOrigin, data.m_fFlags);
}

CClientEffectRecord s_TracerEffect("Tracer", TracerCallback);
CClientEffectRecord s_TracerSoundEffect("TracerSound", TracerSoundCallback);
} // namespace

CClientEffect &PrecacheEffectsTest()
{
	return s_TracerMaterials;
}

Vector GetTracerOrigin(const CEffectData &data)
{
	Vector start = data.m_vStart;
	if ((data.m_fFlags & TRACER_FLAG_USEATTACHMENT) == 0)
		return start;
	C_BaseEntity *pEntity = TracerSourceEntity(data.m_nEntIndex);
	if (!pEntity)
		return start;
	Vector origin;
	QAngle angles;
	if (pEntity->GetAttachment(data.m_nAttachmentIndex, origin, angles))
		return origin;
	// A missing attachment is reported but not fatal: the record's start is used instead.
	DevMsg("GetTracerOrigin: Couldn't find attachment %d on model %s\n", data.m_nAttachmentIndex,
		   ModelNameOf(*pEntity));
	return start;
}

void FX_Tracer(const Vector &start, const Vector &end, int velocity, bool makeWhiz)
{
	PROFILE_SCOPE_IN_GROUP("FX_Tracer", "Particle/Effect Rendering");
	Vector direction = end - start;
	// Makes the direction a unit vector and returns the length it had, which is the distance.
	const float flDistance = VectorNormalize(direction);
	// A tracer that does not move, or runs without end, would never end.
	if (flDistance >= MIN_TRACER_DISTANCE && std::isfinite(flDistance) && velocity > 0)
	{
		const float flLength = EngineRandomFloat(64.0f, 128.0f);
		// The life covers the distance plus the segment's own length, so the tail reaches the end
		// too: 1000 units and a length of 100 at 5000 units a second last 0.22 seconds.
		const float flLife = (flDistance + flLength) / static_cast<float>(velocity);
		const float flWidth = EngineRandomFloat(0.75f, 0.9f);
		AddDiscreetLineEffect(start, direction, static_cast<float>(velocity), flLength, flDistance, flWidth, flLife,
							  TRACER_MATERIAL);
	}
	// Stands outside the distance test, so a bullet too close to draw a tracer can still be heard.
	if (makeWhiz)
		PlayTracerNearMissSound(start, end, TRACER_NEARMISS_DEFAULT);
}

void FX_PlayerTracer(const Vector &start, const CEffectData &data)
{
	PROFILE_SCOPE_IN_GROUP("FX_PlayerTracer", "Particle/Effect Rendering");
	Vector direction = data.m_vOrigin - start;
	const float flDistance = VectorNormalize(direction);
	if (flDistance < MIN_TRACER_DISTANCE)
		return;
	// The offset runs from -16 to 72 units, so the streak may begin slightly behind the given
	// start.
	const Vector lineStart = start + direction * (EngineRandomFloat(-24.0f, 64.0f) + 8.0f);
	// The streak covers 10 to 60 percent of the distance. Even at the minimum of 256 units it ends
	// by 72 + 153.6 = 225.6, short of the hit point.
	const Vector lineEnd = lineStart + direction * (EngineRandomFloat(0.1f, 0.6f) * flDistance);
	if (g_pEffectsList)
		g_pEffectsList->AddEffect(new (std::nothrow) CFXStaticLine("Tracer", lineStart, lineEnd,
																	EngineRandomFloat(0.5f, 0.75f), 0.01f,
																	TRACER_MATERIAL, 0));
}
