/*
 * Runs a beam in one of two modes, which IsStrikeMode picks from the life and the ring flag. In
 * strike mode StrikeThink chooses the ends and sends temporary beams. In the other mode Activate
 * has UpdateFromTargets write ends and looks into the entity, and UpdateThink then traces between
 * those ends for damage and touches. Both modes use the model index that Precache stores in
 * m_spriteTexture, so Precache has to come first. TurnOn and TurnOff work by setting or clearing
 * the think function, and m_active is the state the inputs test.
 */
#include "dlls/effects/beams/envbeam.h"

#include "dlls/effects/beams/beamtempents.h"
#include "dlls/effects/beams/tracefilterplayersnpcs.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/think/thinktick.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/traces.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "dlls/world/filters/basefilter.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/tracerecords.h"
#include "ostrum1/text/numberconvert.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace
{
constexpr unsigned int ENVBEAM_STRIKE_MASK = 0x400B;
constexpr unsigned int ENVBEAM_DAMAGE_MASK = 0x0200400B;
constexpr unsigned int ENVBEAM_TOUCH_MASK = 0x46004003;
constexpr const char *ENVBEAM_TEXTURE_EXTENSION = ".qmt";
constexpr int ENVBEAM_MAX_SCROLL = 100;

// The pooled "prop_physics" every env_beam compares touching entities against.
string_t g_iszPhysicsPropClass;
} // namespace

ENTITY_FACTORY(env_beam, CEnvBeam);

DATADESC_BEGIN(CEnvBeam)
	DATADESC_MEMBER(m_active, FIELD_INTEGER),
	DATADESC_MEMBER(m_spriteTexture, FIELD_MODELINDEX),
	DATADESC_KEY(m_iszStartEntity, FIELD_STRING, "LightningStart"),
	DATADESC_KEY(m_iszEndEntity, FIELD_STRING, "LightningEnd"),
	DATADESC_KEY(m_life, FIELD_FLOAT, "life"),
	DATADESC_KEY(m_boltWidth, FIELD_FLOAT, "BoltWidth"),
	DATADESC_KEY(m_noiseAmplitude, FIELD_FLOAT, "NoiseAmplitude"),
	DATADESC_KEY(m_speed, FIELD_INTEGER, "TextureScroll"),
	DATADESC_KEY(m_restrike, FIELD_FLOAT, "StrikeTime"),
	DATADESC_KEY(m_iszSpriteName, FIELD_STRING, "texture"),
	DATADESC_KEY(m_frameStart, FIELD_INTEGER, "framestart"),
	DATADESC_KEY(m_radius, FIELD_FLOAT, "Radius"),
	DATADESC_KEY(m_TouchType, FIELD_INTEGER, "TouchType"),
	DATADESC_KEY(m_iFilterName, FIELD_STRING, "filtername"),
	DATADESC_MEMBER(m_hFilter, FIELD_EHANDLE),
	DATADESC_THINK(StrikeThink),
	DATADESC_THINK(UpdateThink),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "TurnOn", InputTurnOn),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "TurnOff", InputTurnOff),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Toggle", InputToggle),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "StrikeOnce", InputStrikeOnce),
	DATADESC_OUTPUT(m_OnTouchedByEntity, "OnTouchedByEntity"),
DATADESC_END(CEnvBeam)

void CEnvBeam::Precache()
{
	const char *pszTexture = STRING(m_iszSpriteName);
	// The search ignores case and accepts the extension anywhere in the name, so such names are
	// kept as they are. Others are rewritten: "sprites/bolt.abc" is stripped to "sprites/bolt" and
	// becomes "sprites/bolt.qmt".
	if (!Q_stristr(pszTexture, ENVBEAM_TEXTURE_EXTENSION))
	{
		// The name takes the material extension in place of the one it has.
		char szTexture[MAX_TEXTURE_NAME];
		const int written = snprintf(szTexture, sizeof(szTexture), "%s", pszTexture);
		if (written >= 0 && written < static_cast<int>(sizeof(szTexture)))
			Q_StripExtension(szTexture, szTexture, sizeof(szTexture));
		const size_t extended = strlen(szTexture) + strlen(ENVBEAM_TEXTURE_EXTENSION);
		// Both lengths count: the full name must fit the buffer before stripping, and the stripped
		// name plus four characters must leave room for the terminator. A refused name is cleared,
		// which makes Spawn remove the entity.
		if (written < 0 || written >= static_cast<int>(sizeof(szTexture)) || extended >= sizeof(szTexture))
		{
			Warning("%s: texture name of %zu characters refused; with \"%s\" it must fit in %d\n", GetDebugName(),
					strlen(pszTexture), ENVBEAM_TEXTURE_EXTENSION, MAX_TEXTURE_NAME - 1);
			m_iszSpriteName = STRING_NONE;
		}
		else
		{
			Q_strncat(szTexture, ENVBEAM_TEXTURE_EXTENSION, sizeof(szTexture));
			m_iszSpriteName = AllocPooledString(szTexture);
		}
	}
	// TouchAllowed compares class names as string_t values, not character by character, so the
	// constant has to come from the same string pool.
	g_iszPhysicsPropClass = AllocPooledString("prop_physics");
	m_spriteTexture = m_iszSpriteName != STRING_NONE ? PrecacheModel(STRING(m_iszSpriteName)) : 0;
	BaseClass::Precache();
}

void CEnvBeam::Spawn()
{
	if (m_iszSpriteName == STRING_NONE)
	{
		SetThink(&CEnvBeam::SUB_Remove);
		SetNextThink(CurrentTime());
		return;
	}
	BaseClass::Spawn();
	// The name is tested again because Precache clears one that is too long.
	if (m_iszSpriteName == STRING_NONE)
	{
		SetThink(&CEnvBeam::SUB_Remove);
		SetNextThink(CurrentTime());
		return;
	}
	m_noiseAmplitude = std::min(MAX_BEAM_NOISE, m_noiseAmplitude);
	SetWidth(m_boltWidth);
	SetEndWidth(HasSpawnFlags(kBeamFlagTaperOut) ? 0.0f : m_boltWidth);
	if (IsStrikeMode())
	{
		m_active = 0;
		// An unnamed beam cannot be addressed by name to turn it on, so it starts by itself, as
		// does one with the start flag. The first strike comes one second after the spawn.
		if (GetEntityName() == STRING_NONE || HasSpawnFlags(kBeamFlagStartOn))
		{
			SetThink(&CEnvBeam::StrikeThink);
			SetNextThink(CurrentTime() + 1.0f);
		}
		return;
	}
	SetThink(&CEnvBeam::UpdateThink);
	SetNextThink(CurrentTime());
	m_flFireTime = CurrentTime();
	if (GetEntityName() == STRING_NONE)
		return;
	if (HasSpawnFlags(kBeamFlagStartOn))
	{
		m_active = 1;
		return;
	}
	// A named beam without the start flag waits hidden and without a think until TurnOn.
	AddEffects(EF_HIDDEN);
	m_active = 0;
	SetThink(nullptr);
	SetNextThink(NEVER_THINK_TIME);
}

void CEnvBeam::Activate()
{
	// The cast gives null when the name belongs to something that is not a filter, and
	// TouchAllowed treats null as having no filter.
	m_hFilter = dynamic_cast<CBaseFilter *>(gEntList.FindEntityByName(nullptr, STRING(m_iFilterName)));
	BaseClass::Activate();
	if (!IsStrikeMode())
		UpdateFromTargets();
}

bool CEnvBeam::IsStrikeMode() const
{
	// A ring counts as a strike even with a life of 0, since the persistent beam has no ring form
	// here.
	return m_life != 0.0f || HasSpawnFlags(kBeamFlagRing);
}

void CEnvBeam::TurnOn()
{
	m_active = 1;
	if (IsStrikeMode())
	{
		SetThink(&CEnvBeam::StrikeThink);
		SetNextThink(CurrentTime());
		return;
	}
	RemoveEffects(EF_HIDDEN);
	UpdateTransmitState();
	EmitEndSparks(GetAbsStartPos(), GetAbsEndPos());
	SetThink(&CEnvBeam::UpdateThink);
	SetNextThink(CurrentTime());
	// Damage is scaled by the time since it was last applied. Restarting the clock keeps the time
	// spent switched off out of the first application.
	m_flFireTime = CurrentTime();
}

void CEnvBeam::TurnOff()
{
	m_active = 0;
	// Strikes are separate temporary beams, so hiding the entity is of no use to them; clearing
	// the think is what stops new ones.
	if (!IsStrikeMode())
		AddEffects(EF_HIDDEN);
	SetNextThink(NEVER_THINK_TIME);
	SetThink(nullptr);
}

void CEnvBeam::InputTurnOn(inputparams_t &)
{
	if (!m_active)
		TurnOn();
}

void CEnvBeam::InputTurnOff(inputparams_t &)
{
	if (m_active)
		TurnOff();
}

void CEnvBeam::InputToggle(inputparams_t &)
{
	if (m_active)
		TurnOff();
	else
		TurnOn();
}

void CEnvBeam::InputStrikeOnce(inputparams_t &)
{
	// Calls the strike directly, leaving m_active and the think alone, so a running schedule
	// continues undisturbed. Both end names must match something, or nothing is sent.
	StrikeBetweenTargets();
}

BeamTempEntParams_t CEnvBeam::StrikeParams(int frameRate) const
{
	BeamTempEntParams_t params;
	params.m_nModelIndex = m_spriteTexture;
	params.m_nStartFrame = m_frameStart;
	params.m_nFrameRate = frameRate;
	params.m_fLife = m_life;
	params.m_fWidth = m_boltWidth;
	params.m_fEndWidth = m_boltWidth;
	params.m_fAmplitude = m_noiseAmplitude;
	params.r = m_clrRender.r();
	params.g = m_clrRender.g();
	params.b = m_clrRender.b();
	params.a = m_clrRender.a();
	params.m_nSpeed = m_speed;
	return params;
}

void CEnvBeam::StrikeThink()
{
	// The next strike is scheduled before the ends are looked up, so a missing entity does not end
	// the series. With a life of 0.5 and a restrike time of 2, strikes are 2.5 seconds apart, or
	// between 0.5 and 2.5 with the random flag. A life of 0 schedules nothing, giving one strike
	// for each TurnOn.
	if (m_life != 0.0f)
	{
		const float flPause = HasSpawnFlags(kBeamFlagRandom) ? EngineRandomFloat(0.0f, m_restrike) : m_restrike;
		SetNextThink(CurrentTime() + m_life + flPause);
	}
	m_active = 1;
	if (m_iszEndEntity != STRING_NONE)
	{
		StrikeBetweenTargets();
		return;
	}
	if (m_iszStartEntity != STRING_NONE)
	{
		if (CBaseEntity *pStart = PickRandomNamed(m_iszStartEntity))
			StrikeRandomPoint(pStart->GetAbsOrigin());
		else
			Msg("env_beam: unknown entity \"%s\"\n", STRING(m_iszStartEntity));
		return;
	}
	StrikeRandomArea();
}

void CEnvBeam::StrikeBetweenTargets()
{
	CBaseEntity *pStart = PickRandomNamed(m_iszStartEntity);
	CBaseEntity *pEnd = PickRandomNamed(m_iszEndEntity);
	if (!pStart || !pEnd)
		return;
	m_speed = std::clamp(m_speed, 0, ENVBEAM_MAX_SCROLL);
	const bool bStartPoint = IsStaticPointTarget(pStart);
	const bool bEndPoint = IsStaticPointTarget(pEnd);
	const BeamTempEntParams_t params = StrikeParams(FloatToIntTruncated(m_flFrameRate));
	CBroadcastRecipientFilter filter;
	// A ring needs two real entities, so one static point among the ends cancels the strike before
	// sparks and damage. For other strikes a static end goes out as index 0 with its position, a
	// real entity as its index without one.
	if (bStartPoint || bEndPoint)
	{
		if (HasSpawnFlags(kBeamFlagRing))
			return;
		const Vector start = pStart->GetAbsOrigin();
		const Vector end = pEnd->GetAbsOrigin();
		TempEntBeamEntPoint(filter, bStartPoint ? 0 : pStart->entindex(), bStartPoint ? &start : nullptr,
							bEndPoint ? 0 : pEnd->entindex(), bEndPoint ? &end : nullptr, params);
	}
	else if (HasSpawnFlags(kBeamFlagRing))
	{
		TempEntBeamRing(filter, pStart->entindex(), pEnd->entindex(), params, 0);
	}
	else
	{
		TempEntBeamEnts(filter, pStart->entindex(), pEnd->entindex(), params);
	}
	EmitEndSparks(pStart->GetAbsOrigin(), pEnd->GetAbsOrigin());
	if (m_flDamage > 0.0f)
	{
		// The damage trace runs between the two origins, whatever the noise does to the drawn
		// bolt. The full amount is dealt per strike, not scaled by time.
		traceresult_t trace;
		UTIL_TraceLine(pStart->GetAbsOrigin(), pEnd->GetAbsOrigin(), ENVBEAM_DAMAGE_MASK, nullptr, 0, &trace);
		ApplyInstantDamage(trace, m_flDamage);
	}
}

Vector CEnvBeam::RandomDirection() const
{
	// The point is drawn from a cube and then scaled to length 1, so directions towards the cube's
	// corners come up somewhat more often than those along the axes.
	Vector direction(EngineRandomFloat(-1.0f, 1.0f), EngineRandomFloat(-1.0f, 1.0f), EngineRandomFloat(-1.0f, 1.0f));
	VectorNormalize(direction);
	return direction;
}

void CEnvBeam::StrikeRandomArea()
{
	const Vector source = GetAbsOrigin();
	for (int attempt = 0; attempt < MAX_STRIKE_ATTEMPTS; ++attempt)
	{
		const Vector first = RandomDirection();
		traceresult_t trace1;
		UTIL_TraceLine(source, source + first * m_radius, ENVBEAM_STRIKE_MASK, this, 0, &trace1);
		// A fraction of 1 means the trace reached the full radius without hitting a surface, so
		// this attempt has no first end.
		if (trace1.m_flFraction == 1.0f)
			continue;
		Vector second;
		int draws = 0;
		// Looks for a direction at least 90 degrees from the first, so that the bolt spans the
		// space around the source. After 100 failed draws the last one is reversed, which turns a
		// positive dot product such as 0.3 into -0.3 and always meets the condition.
		do
		{
			second = RandomDirection();
		} while (DotProduct(first, second) > 0.0f && ++draws < MAX_STRIKE_ATTEMPTS * 10);
		if (DotProduct(first, second) > 0.0f)
			second = second * -1.0f;
		traceresult_t trace2;
		UTIL_TraceLine(source, source + second * m_radius, ENVBEAM_STRIKE_MASK, this, 0, &trace2);
		if (trace2.m_flFraction == 1.0f)
			continue;
		// Ends closer than a tenth of the radius are rejected: with a radius of 256, anything
		// under 25.6 units. The trace that follows also demands a clear line between the two
		// surfaces.
		if ((trace1.m_vecEndPos - trace2.m_vecEndPos).Length() < m_radius * 0.1f)
			continue;
		traceresult_t between;
		UTIL_TraceLine(trace1.m_vecEndPos, trace2.m_vecEndPos, ENVBEAM_STRIKE_MASK, this, 0, &between);
		if (between.m_flFraction != 1.0f)
			continue;
		SendBoltBetween(trace1.m_vecEndPos, trace2.m_vecEndPos);
		return;
	}
}

void CEnvBeam::StrikeRandomPoint(const Vector &source)
{
	for (int attempt = 0; attempt < MAX_STRIKE_ATTEMPTS; ++attempt)
	{
		traceresult_t trace;
		UTIL_TraceLine(source, source + RandomDirection() * m_radius, ENVBEAM_STRIKE_MASK, this, 0, &trace);
		// The bolt must end on a surface at least a tenth of the radius away. If all ten attempts
		// fail, no bolt is sent this time.
		if ((trace.m_vecEndPos - source).Length() >= m_radius * 0.1f && trace.m_flFraction < 1.0f)
		{
			SendBoltBetween(source, trace.m_vecEndPos);
			return;
		}
	}
}

void CEnvBeam::SendBoltBetween(const Vector &start, const Vector &end)
{
	CBroadcastRecipientFilter filter;
	TempEntBeamBetweenPoints(filter, start, end, StrikeParams(FloatToIntTruncated(m_flFrameRate)));
	EmitEndSparks(start, end);
}

void CEnvBeam::UpdateFromTargets()
{
	// Takes the first entity of each name, whereas strikes pick one at random. If either is
	// missing, the beam's settings stay untouched.
	CBaseEntity *pStart = gEntList.FindEntityByName(nullptr, STRING(m_iszStartEntity));
	CBaseEntity *pEnd = gEntList.FindEntityByName(nullptr, STRING(m_iszEndEntity));
	if (!pStart || !pEnd)
		return;
	SetNetworked(m_nNumBeamEnts, 2);
	m_speed = std::clamp(m_speed, 0, ENVBEAM_MAX_SCROLL);
	if (pEnd == this && pStart != this)
		Warning("env_beams cannot have the end entity be the beam itself\nunless the start entity is also the beam "
				"itself!\n");
	m_ModelName = m_iszSpriteName;
	UpdateTransmitState();
	SetModelIndex(m_spriteTexture);
	SetType(BEAM_ENTPOINT);
	// A static target has its position copied once, while another entity is attached by reference.
	// The type stays BEAM_ENTPOINT for every mix of the two.
	if (IsStaticPointTarget(pStart))
		SetAbsStartPos(pStart->GetAbsOrigin());
	else
		SetStartEntity(pStart);
	if (IsStaticPointTarget(pEnd))
		SetAbsEndPos(pEnd->GetAbsOrigin());
	else
		SetEndEntity(pEnd);
	UpdateBounds();
	SetWidth(std::min(MAX_BEAM_WIDTH, m_boltWidth));
	SetNoise(std::min(MAX_BEAM_NOISE, m_noiseAmplitude));
	SetStartFrame(static_cast<float>(m_frameStart));
	SetScrollRate(m_speed);
	// Shading in wins when both flags are set.
	if (HasSpawnFlags(kBeamFlagShadeIn))
		SetBeamFlags(BEAM_FLAG_SHADEIN);
	else if (HasSpawnFlags(kBeamFlagShadeOut))
		SetBeamFlags(BEAM_FLAG_SHADEOUT);
}

bool CEnvBeam::TouchAllowed(CBaseEntity *pEntity) const
{
	bool bAllowed = false;
	// TOUCH_NONE is not handled here and would let a player through, so UpdateThink tests for it
	// before calling. The named filter can narrow what the touch type allows but never widen it.
	if (pEntity->IsPlayer())
		bAllowed = m_TouchType != TOUCH_NPC_ONLY;
	else if (pEntity->IsNPC())
		bAllowed = m_TouchType != TOUCH_PLAYER_ONLY;
	else if (m_TouchType == TOUCH_PLAYER_OR_NPC_OR_PHYSICS_PROP)
		bAllowed = pEntity->m_iClassname == g_iszPhysicsPropClass;
	if (!bAllowed)
		return false;
	auto *pFilter = dynamic_cast<CBaseFilter *>(m_hFilter.Get());
	return !pFilter || pFilter->PassesFilter(pEntity);
}

void CEnvBeam::UpdateThink()
{
	// With a damage of 50, an application after 0.1 seconds deals about 5. Thinks that deal no
	// damage refresh the bounds instead.
	if (m_flDamage > 0.0f && CurrentTime() >= m_flFireTime + DAMAGE_INTERVAL)
	{
		traceresult_t trace;
		UTIL_TraceLine(GetAbsStartPos(), GetAbsEndPos(), ENVBEAM_DAMAGE_MASK, nullptr, 0, &trace);
		ApplyTraceDamage(trace);
	}
	else
	{
		UpdateBounds();
	}
	if (m_TouchType != TOUCH_NONE)
	{
		traceresult_t trace;
		CTraceFilterPlayersNPCs playersAndNPCs;
		CTraceFilterPlayersNPCsPhysicsProps withProps(g_iszPhysicsPropClass);
		ITraceFilter *pFilter = m_TouchType == TOUCH_PLAYER_OR_NPC_OR_PHYSICS_PROP
									? static_cast<ITraceFilter *>(&withProps)
									: static_cast<ITraceFilter *>(&playersAndNPCs);
		UTIL_TraceLineFiltered(GetAbsStartPos(), GetAbsEndPos(), ENVBEAM_TOUCH_MASK, pFilter, &trace);
		// Just the nearest hit is looked at; if TouchAllowed refuses it, nothing behind it is
		// considered in this think.
		if (trace.m_flFraction < 1.0f && trace.m_pEntity && TouchAllowed(trace.m_pEntity))
		{
			m_OnTouchedByEntity.FireOutput(trace.m_pEntity, this);
			return;
		}
	}
	SetNextThink(CurrentTime());
}
