/*
 * Drives a laser that traces afresh from its own origin on every think while it is on. StrikeThink
 * picks the aim and traces, and HitPoint moves the beam's end and the optional end sprite to the
 * hit and deals damage at intervals. KeyValue must have stored the texture as the model name
 * before Spawn, which otherwise removes the entity. Spawn finishes through TurnOn or TurnOff,
 * which keep beam, sprite and think in step.
 */
#include "dlls/effects/beams/envlaser.h"

#include "dlls/effects/sprites/sprite.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/datadesc/gamestringpool.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/think/thinktick.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/util.h"
#include "ostrum1/mathlib/tracerecords.h"

#include <cstdlib>
#include <cstring>

namespace
{
constexpr unsigned int ENVLASER_MASK = 0x0200400B;
} // namespace

ENTITY_FACTORY(env_laser, CEnvLaser);

DATADESC_BEGIN(CEnvLaser)
	DATADESC_KEY(m_iszLaserTarget, FIELD_STRING, "LaserTarget"),
	DATADESC_MEMBER(m_pSprite, FIELD_EHANDLE),
	DATADESC_KEY(m_iszSpriteName, FIELD_STRING, "EndSprite"),
	DATADESC_THINK(StrikeThink),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "TurnOn", InputTurnOn),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "TurnOff", InputTurnOff),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "Toggle", InputToggle),
DATADESC_END(CEnvLaser)

bool CEnvLaser::KeyValue(const char *pszKeyName, const char *pszValue)
{
	// These keys go through the beam's setters as they are read. The noise is parsed as a whole
	// number, so "2.7" gives 2.
	if (!strcmp(pszKeyName, "width"))
		SetWidth(static_cast<float>(atof(pszValue)));
	else if (!strcmp(pszKeyName, "NoiseAmplitude"))
		SetNoise(static_cast<float>(atoi(pszValue)));
	else if (!strcmp(pszKeyName, "TextureScroll"))
		SetScrollRate(atoi(pszValue));
	else if (!strcmp(pszKeyName, "texture"))
	{
		m_ModelName = pszValue[0] ? AllocPooledString(pszValue) : STRING_NONE;
		UpdateTransmitState();
	}
	else
		BaseClass::KeyValue(pszKeyName, pszValue);
	return true;
}

void CEnvLaser::Precache()
{
	SetModelIndex(PrecacheModel(STRING(GetModelName())));
	if (m_iszSpriteName != STRING_NONE)
		PrecacheModel(STRING(m_iszSpriteName));
}

void CEnvLaser::Spawn()
{
	if (GetModelName() == STRING_NONE)
	{
		SetThink(&CEnvLaser::SUB_Remove);
		SetNextThink(CurrentTime());
		return;
	}
	SetSolid(SOLIDTYPE_NONE);
	SetThink(&CEnvLaser::StrikeThink);
	// The end width copies the start width, so the laser does not taper.
	SetEndWidth(m_fWidth);
	// Both ends start at the origin; the first StrikeThink moves the far one.
	AttachPoints(GetAbsOrigin(), GetAbsOrigin());
	Precache();
	if (m_iszSpriteName != STRING_NONE)
	{
		CSprite *pSprite = CSprite::CreateSprite(STRING(m_iszSpriteName), GetAbsOrigin(), true);
		m_pSprite = pSprite;
		if (pSprite)
		{
			pSprite->SetParent(GetMoveParent());
			pSprite->SetTransparency(RENDER_GLOW, m_clrRender.r(), m_clrRender.g(), m_clrRender.b(),
									   m_clrRender.a(), m_nRenderFX);
		}
	}
	if (GetEntityName() == STRING_NONE || HasSpawnFlags(kLaserFlagStartOn))
		TurnOn();
	else
		TurnOff();
}

void CEnvLaser::TurnOn()
{
	RemoveEffects(EF_HIDDEN);
	UpdateTransmitState();
	if (CSprite *pSprite = m_pSprite.Get())
		pSprite->TurnOn();
	// The clock is reset before the direct StrikeThink call, so that first trace places the end
	// point without dealing damage for the time the laser was off.
	m_flFireTime = CurrentTime();
	SetThink(&CEnvLaser::StrikeThink);
	StrikeThink();
}

void CEnvLaser::TurnOff()
{
	AddEffects(EF_HIDDEN);
	if (CSprite *pSprite = m_pSprite.Get())
		pSprite->TurnOff();
	SetNextThink(NEVER_THINK_TIME);
	SetThink(nullptr);
}

void CEnvLaser::InputTurnOn(inputparams_t &)
{
	if (!IsOn())
		TurnOn();
}

void CEnvLaser::InputTurnOff(inputparams_t &)
{
	if (IsOn())
		TurnOff();
}

void CEnvLaser::InputToggle(inputparams_t &)
{
	if (IsOn())
		TurnOff();
	else
		TurnOn();
}

void CEnvLaser::HitPoint(traceresult_t &trace)
{
	SetAbsEndPos(trace.m_vecEndPos);
	if (CSprite *pSprite = m_pSprite.Get())
		UTIL_SetOrigin(pSprite, trace.m_vecEndPos);
	// The end follows every trace, but damage and sparks wait until the interval has passed.
	if (CurrentTime() >= m_flFireTime + DAMAGE_INTERVAL)
	{
		ApplyTraceDamage(trace);
		EmitEndSparks(GetAbsStartPos(), trace.m_vecEndPos);
	}
}

void CEnvLaser::StrikeThink()
{
	// The choice is made anew on each think, so several targets sharing the name make the laser
	// jump between them. With none, it keeps aiming at its last end point.
	CBaseEntity *pTarget = PickRandomNamed(m_iszLaserTarget);
	const Vector aim = pTarget ? pTarget->GetAbsOrigin() : GetAbsEndPos();
	traceresult_t trace;
	UTIL_TraceLine(GetAbsOrigin(), aim, ENVLASER_MASK, nullptr, 0, &trace);
	HitPoint(trace);
	SetNextThink(CurrentTime());
}
