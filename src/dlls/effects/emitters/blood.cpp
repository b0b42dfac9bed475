/*
 * Emits blood when the "EmitBlood" input fires. The level's keys give colour, amount and spray
 * angles, and Spawn turns the angles into a direction. InputEmitBlood then runs up to three
 * effects in order: drips or a stream, a traced decal, and a spray. The position and direction
 * helpers draw new random values on each call when their flags ask for it, so these effects need
 * not line up.
 */
#include "dlls/effects/emitters/blood.h"

#include "dlls/effects/emitters/emitterwholenumber.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/players.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/utileffects.h"
#include "dlls/player/baseplayer.h"
#include "interfaces/contents.h"
#include "ostrum1/mathlib/tracerecords.h"
#include "ostrum1/mathlib/angleconversion.h"

#include <cstdlib>
#include <cstring>

namespace
{
constexpr float BLOOD_PLAYER_SCATTER = 10.0f;
constexpr float BLOOD_DECAL_REACH = 2.0f;
constexpr unsigned int BLOOD_DECAL_MASK = 0x400B;
constexpr int BLOOD_YELLOW_KEY = 1;
constexpr int BLOOD_AMOUNT_LIMIT = 1 << 16;
constexpr int BLOOD_SPRAY_CLOUD = 4;
constexpr int BLOOD_SPRAY_DROPS = 1;
constexpr int BLOOD_SPRAY_GORE = 2;
} // namespace

ENTITY_FACTORY(env_blood, CBlood);

DATADESC_BEGIN(CBlood)
	DATADESC_KEY(m_vecSprayDir, FIELD_VECTOR, "spraydir"),
	DATADESC_KEY(m_flAmount, FIELD_FLOAT, "amount"),
	DATADESC_MEMBER(m_Color, FIELD_INTEGER),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "EmitBlood", InputEmitBlood),
DATADESC_END(CBlood)

void CBlood::Spawn()
{
	// The key holds angles, and the same field then holds the forward vector: angles 0 90 0 become
	// (0, 1, 0). This must run once, after the keys are read, since a second pass would take the
	// vector for angles.
	AnglesToForward(QAngle(m_vecSprayDir.x, m_vecSprayDir.y, m_vecSprayDir.z), m_vecSprayDir);
	SetSolid(SOLIDTYPE_NONE);
	SetMoveType(MOVETYPE_NONE);
}

bool CBlood::KeyValue(const char *pszKeyName, const char *pszValue)
{
	if (std::strcmp(pszKeyName, "color") == 0)
	{
		// The key is a choice, not the stored colour: 1 gives yellow, and anything else, text
		// without a number included, gives red.
		m_Color = std::atoi(pszValue) == BLOOD_YELLOW_KEY ? BLOOD_COLOR_YELLOW : BLOOD_COLOR_RED;
		return true;
	}
	return BaseClass::KeyValue(pszKeyName, pszValue);
}

Vector CBlood::BloodPosition(CBaseEntity *pActivator)
{
	if (HasSpawnFlags(kBloodFlagPlayer))
	{
		// The cast relies on the IsPlayer test. If there is no local player either, the entity's
		// own origin is used.
		CBasePlayer *pPlayer = pActivator && pActivator->IsPlayer() ? static_cast<CBasePlayer *>(pActivator)
																	: UTIL_GetLocalPlayer();
		if (pPlayer)
		{
			// Drawn in separate statements because the evaluation order of function arguments is
			// unspecified, and the axes could otherwise swap their numbers.
			const float x = EngineRandomFloat(-BLOOD_PLAYER_SCATTER, BLOOD_PLAYER_SCATTER);
			const float y = EngineRandomFloat(-BLOOD_PLAYER_SCATTER, BLOOD_PLAYER_SCATTER);
			const float z = EngineRandomFloat(-BLOOD_PLAYER_SCATTER, BLOOD_PLAYER_SCATTER);
			return pPlayer->EyePosition() + Vector(x, y, z);
		}
	}
	return GetLocalOrigin();
}

Vector CBlood::BloodDirection()
{
	if (!HasSpawnFlags(kBloodFlagRandom))
		return m_vecSprayDir;
	const float x = EngineRandomFloat(-1.0f, 1.0f);
	const float y = EngineRandomFloat(-1.0f, 1.0f);
	// Starting at 0 keeps the direction from pointing down. The vector is not normalized, so its
	// length lies between 0 and about 1.73.
	const float z = EngineRandomFloat(0.0f, 1.0f);
	return Vector(x, y, z);
}

int CBlood::SprayFlags() const
{
	int flags = 0;
	if (HasSpawnFlags(kBloodFlagCloud))
		flags |= BLOOD_SPRAY_CLOUD;
	if (HasSpawnFlags(kBloodFlagDrops))
		flags |= BLOOD_SPRAY_DROPS;
	if (HasSpawnFlags(kBloodFlagGore))
		flags |= BLOOD_SPRAY_GORE;
	return flags;
}

void CBlood::InputEmitBlood(inputparams_t &params)
{
	const int amount = EmitterWholeNumber(m_flAmount, -BLOOD_AMOUNT_LIMIT, BLOOD_AMOUNT_LIMIT);
	const Vector position = BloodPosition(params.pActivator);
	const Vector direction = BloodDirection();
	if (HasSpawnFlags(kBloodFlagStream))
		UTIL_BloodStream(position, direction, m_Color, amount);
	else
		UTIL_BloodDrips(position, direction, m_Color, amount);

	if (HasSpawnFlags(kBloodFlagDecal))
	{
		// Drawn anew, so a scattered or random decal differs from the drips. The reach is 2 units
		// per amount: 50 traces 100 units along a unit direction.
		const Vector start = BloodPosition(params.pActivator);
		const Vector end = start + BloodDirection() * (static_cast<float>(amount) * BLOOD_DECAL_REACH);
		traceresult_t trace;
		UTIL_TraceLine(start, end, BLOOD_DECAL_MASK, this, 0, &trace);
		// A fraction of 1 means the line hit nothing, so there is no surface to mark.
		if (trace.m_flFraction < 1.0f)
			UTIL_BloodDecalTrace(&trace, m_Color);
	}

	const int sprayFlags = SprayFlags();
	if (sprayFlags != 0)
	{
		const Vector sprayDirection = HasSpawnFlags(kBloodFlagRandom) ? BloodDirection() : direction;
		// The spray starts at the entity itself, even when the player flag moved the drips to a
		// player's eyes.
		UTIL_BloodSpray(GetAbsOrigin(), sprayDirection, m_Color, amount, sprayFlags);
	}
}
