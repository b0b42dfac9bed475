/*
 * Builds a beam and an end entity along the spotlight's aim and keeps them in step with the on/off
 * state. Spawn corrects the settings and Activate picks the mode. Without a parent, CreateStatic
 * places the pair once and the inputs create or remove it directly. With a parent, the inputs only
 * set m_bSpotlightOn, and SpotlightThink calls UpdateBeam to build, move or remove the pair. Both
 * modes share CreateBeamAndEnd, TraceAimPoint and UpdateEndFade, and find the pair through two
 * handles that may have gone null.
 */
#include "dlls/effects/lights/pointspotlight.h"

#include "dlls/effects/beams/beam.h"
#include "dlls/effects/sprites/spotlightend.h"
#include "dlls/entities/base/entityflags.h"
#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/think/thinktick.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/util.h"
#include "interfaces/edict.h"
#include "interfaces/icollideable.h"
#include "ostrum0/dbg.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/tracerecords.h"
#include "ostrum1/text/numberconvert.h"

#include <algorithm>

namespace
{
constexpr const char *SPOTLIGHT_HALO_SPRITE = "sprites/light_glow03.qmt";
constexpr const char *SPOTLIGHT_BEAM_SPRITE = "sprites/glow_test02.qmt";
constexpr int SPOTLIGHT_EVENT_PARENT_CHANGED = 2;
} // namespace

ENTITY_FACTORY(point_spotlight, CPointSpotlight);

DATADESC_BEGIN(CPointSpotlight)
	DATADESC_MEMBER(m_bSpotlightOn, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_bEfficientSpotlight, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_vSpotlightTargetPos, FIELD_POSITION_VECTOR),
	DATADESC_MEMBER(m_vSpotlightCurrentPos, FIELD_POSITION_VECTOR),
	DATADESC_MEMBER(m_vSpotlightDir, FIELD_VECTOR),
	DATADESC_MEMBER(m_nHaloSprite, FIELD_INTEGER),
	DATADESC_KEY(m_flSpotlightMaxLength, FIELD_FLOAT, "SpotlightLength"),
	DATADESC_MEMBER(m_flSpotlightCurLength, FIELD_FLOAT),
	DATADESC_KEY(m_flSpotlightGoalWidth, FIELD_FLOAT, "SpotlightWidth"),
	DATADESC_THINK(SpotlightThink),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "LightOn", InputLightOn),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "LightOff", InputLightOff),
DATADESC_END(CPointSpotlight)

CBeam *CPointSpotlight::Beam() const
{
	// Gives null when the beam is gone or the handle holds another type, so callers test the
	// result each time instead of keeping the pointer.
	return dynamic_cast<CBeam *>(m_hBeam.Get());
}

CSpotlightEnd *CPointSpotlight::BeamEnd() const
{
	return dynamic_cast<CSpotlightEnd *>(m_hBeamEnd.Get());
}

void CPointSpotlight::Precache()
{
	// The index is kept because the beam takes its halo by number; it must be set before
	// CreateBeamAndEnd runs.
	m_nHaloSprite = PrecacheModel(SPOTLIGHT_HALO_SPRITE);
	PrecacheModel(SPOTLIGHT_BEAM_SPRITE);
}

void CPointSpotlight::Spawn()
{
	Precache();
	UTIL_SetSize(this, Vector(0.0f, 0.0f, 0.0f), Vector(0.0f, 0.0f, 0.0f));
	SetSolid(SOLIDTYPE_NONE);
	CollisionProp()->AddSolidFlags(SOLIDFLAG_NOT_SOLID);
	SetMoveType(MOVETYPE_NONE);
	// Assumed until Activate finds a parent.
	m_bEfficientSpotlight = true;
	// The length must end up above zero because UpdateEndFade divides by it.
	if (m_flSpotlightMaxLength <= 0.0f)
	{
		DevMsg("%s (%s) has an invalid spotlight length <= 0, setting to 500\n", GetClassname(),
			   STRING(GetEntityName()));
		m_flSpotlightMaxLength = DEFAULT_LENGTH;
	}
	if (m_flSpotlightGoalWidth <= 0.0f)
	{
		DevMsg("%s (%s) has an invalid spotlight width <= 0, setting to 10\n", GetClassname(),
			   STRING(GetEntityName()));
		m_flSpotlightGoalWidth = DEFAULT_WIDTH;
	}
	if (m_flSpotlightGoalWidth > MAX_WIDTH)
	{
		DevMsg("%s (%s) has an invalid spotlight width %.1f (max %.1f).\n", GetClassname(), STRING(GetEntityName()),
			   m_flSpotlightGoalWidth, MAX_WIDTH);
		m_flSpotlightGoalWidth = MAX_WIDTH;
	}
	m_vSpotlightTargetPos = Vector(0.0f, 0.0f, 0.0f);
	m_vSpotlightCurrentPos = Vector(0.0f, 0.0f, 0.0f);
	m_vSpotlightDir = Vector(0.0f, 0.0f, 0.0f);
	m_hBeam = nullptr;
	m_hBeamEnd = nullptr;
	m_bSpotlightOn = HasSpawnFlags(SF_SPOTLIGHT_START_LIGHT_ON);
	// Gives the length smoothing in UpdateBeam a sensible starting value.
	m_flSpotlightCurLength = m_flSpotlightMaxLength;
	SetThink(&CPointSpotlight::SpotlightThink);
	SetNextThink(CurrentTime() + THINK_INTERVAL);
}

int CPointSpotlight::UpdateTransmitState()
{
	// Clients get the spotlight when it is in their potentially visible set.
	return SetTransmitState(EDICTSTATE_PVSCHECK);
}

void CPointSpotlight::Activate()
{
	BaseClass::Activate();
	if (GetMoveParent())
		m_bEfficientSpotlight = false;
	// A parented spotlight keeps the think set in Spawn, and that think creates the beam.
	if (!m_bEfficientSpotlight)
		return;
	if (m_bSpotlightOn)
		CreateStatic();
	// Nothing moves an unparented spotlight's beam, so the think from Spawn is cancelled; LightOn
	// and LightOff work without it.
	SetThink(nullptr);
	SetNextThink(NEVER_THINK_TIME);
}

void CPointSpotlight::UpdateWaterTouchCount(int event, const int *pContents)
{
	// Gaining a parent later turns a static spotlight into a following one. Its end was frozen by
	// CreateStatic, so it needs MOVETYPE_FLY for the velocity set in UpdateBeam to move it, and
	// the cancelled think must be started again. Losing the parent does not restore the static
	// mode.
	if (event == SPOTLIGHT_EVENT_PARENT_CHANGED && GetMoveParent())
	{
		m_bEfficientSpotlight = false;
		if (CSpotlightEnd *pEnd = BeamEnd())
			pEnd->SetMoveType(MOVETYPE_FLY);
		SetThink(&CPointSpotlight::SpotlightThink);
		SetNextThink(CurrentTime() + THINK_INTERVAL);
	}
	BaseClass::UpdateWaterTouchCount(event, pContents);
}

void CPointSpotlight::UpdateOnRemove()
{
	UTIL_Remove(Beam());
	UTIL_Remove(BeamEnd());
	m_hBeam = nullptr;
	m_hBeamEnd = nullptr;
	BaseClass::UpdateOnRemove();
}

void CPointSpotlight::InputLightOn(inputparams_t &)
{
	if (m_bSpotlightOn)
		return;
	m_bSpotlightOn = true;
	// A following spotlight needs no more than the flag, as its next think creates the beam.
	if (m_bEfficientSpotlight)
		CreateStatic();
}

void CPointSpotlight::InputLightOff(inputparams_t &)
{
	if (!m_bSpotlightOn)
		return;
	m_bSpotlightOn = false;
	if (m_bEfficientSpotlight)
		RemoveBeamAndEnd();
}

Vector CPointSpotlight::TraceAimPoint()
{
	// Refreshes m_vSpotlightDir as a side effect. The trace runs to twice the maximum length, 1000
	// units for a length of 500, so UpdateEndFade can see lengths beyond the maximum.
	AnglesToForward(GetAbsAngles(), m_vSpotlightDir);
	const Vector origin = GetAbsOrigin();
	traceresult_t trace;
	UTIL_TraceLine(origin, origin + m_vSpotlightDir * (2.0f * m_flSpotlightMaxLength), AIM_MASK, this, 0, &trace);
	return trace.m_vecEndPos;
}

void CPointSpotlight::CreateBeamAndEnd()
{
	// An existing end means the pair is already there; a second one would overwrite the handles
	// and leave the first without an owner.
	if (BeamEnd())
		return;
	AnglesToForward(GetAbsAngles(), m_vSpotlightDir);
	const Vector origin = GetAbsOrigin();
	traceresult_t trace;
	// This trace stops at the maximum length and gives only a starting place; CreateStatic and
	// UpdateBeam aim again with the longer TraceAimPoint.
	UTIL_TraceLine(origin, origin + m_vSpotlightDir * m_flSpotlightMaxLength, AIM_MASK, this, 0, &trace);

	auto *pEnd = dynamic_cast<CSpotlightEnd *>(CreateEntityByName("spotlight_end"));
	if (!pEnd)
		return;
	DispatchSpawn(pEnd);
	pEnd->SetAbsOrigin(trace.m_vecEndPos);
	pEnd->SetOwnerEntity(this);
	// Colour and alpha are copied at creation, here and for the beam below, so a later change of
	// the spotlight's colour shows once the pair is rebuilt.
	pEnd->SetRenderColorRGB(m_clrRender.r(), m_clrRender.g(), m_clrRender.b());
	pEnd->SetRenderAlpha(m_clrRender.a());
	pEnd->m_Radius = m_flSpotlightMaxLength;
	if (HasSpawnFlags(SF_SPOTLIGHT_NO_DYNAMICLIGHT))
		pEnd->m_flLightScale = 0.0f;
	m_hBeamEnd = pEnd;

	CBeam *pBeam = CBeam::BeamCreate(SPOTLIGHT_BEAM_SPRITE, m_flSpotlightGoalWidth);
	if (!pBeam)
		return;
	pBeam->AddSpawnFlags(CBeam::kBeamFlagTemporary);
	pBeam->SetRenderColorRGB(m_clrRender.r(), m_clrRender.g(), m_clrRender.b());
	pBeam->SetHaloTexture(m_nHaloSprite);
	pBeam->SetHaloScale(HALO_SCALE);
	pBeam->SetEndWidth(m_flSpotlightGoalWidth);
	pBeam->SetBeamFlags(BEAM_FLAGS);
	pBeam->SetBrightness(BEAM_BRIGHTNESS);
	pBeam->SetNoise(0.0f);
	// The beam runs between the two entities, which is why the end has to exist first.
	pBeam->AttachEntities(this, pEnd);
	m_hBeam = pBeam;
}

void CPointSpotlight::CreateStatic()
{
	if (BeamEnd())
		return;
	CreateBeamAndEnd();
	CSpotlightEnd *pEnd = BeamEnd();
	if (!pEnd)
		return;
	// The end is put straight on the aim point and the length is exact, with no smoothing, because
	// no later think would finish the movement.
	m_vSpotlightCurrentPos = TraceAimPoint();
	pEnd->SetAbsOrigin(m_vSpotlightCurrentPos);
	pEnd->m_vSpotlightOrg = GetAbsOrigin();
	pEnd->m_vSpotlightDir = pEnd->GetAbsOrigin() - pEnd->m_vSpotlightOrg;
	m_flSpotlightCurLength = pEnd->m_vSpotlightDir.Length();
	pEnd->SetMoveType(MOVETYPE_NONE);
	UpdateEndFade();
}

void CPointSpotlight::RemoveBeamAndEnd()
{
	CBeam *pBeam = Beam();
	if (!pBeam)
		return;
	UTIL_Remove(pBeam);
	if (CSpotlightEnd *pEnd = BeamEnd())
		UTIL_Remove(pEnd);
	m_hBeam = nullptr;
	m_hBeamEnd = nullptr;
}

void CPointSpotlight::SpotlightThink()
{
	// Rescheduled before the update because UpdateBeam returns early on several paths, and the
	// think must go on regardless. The rate drops to every 0.1 seconds while there is no parent.
	SetNextThink(CurrentTime() + (GetMoveParent() ? PARENTED_THINK_INTERVAL : THINK_INTERVAL));
	UpdateBeam();
}

void CPointSpotlight::UpdateBeam()
{
	if (!Beam())
	{
		if (!m_bSpotlightOn)
			return;
		CreateBeamAndEnd();
	}
	else if (!m_bSpotlightOn)
	{
		RemoveBeamAndEnd();
		return;
	}
	// The end can vanish on its own while the beam remains. The beam is attached to that lost end,
	// so both are replaced.
	if (!BeamEnd())
	{
		DevWarning("**Attempting to update point_spotlight but target ent is NULL\n");
		RemoveBeamAndEnd();
		CreateBeamAndEnd();
	}
	CSpotlightEnd *pEnd = BeamEnd();
	if (!pEnd)
		return;
	m_vSpotlightCurrentPos = TraceAimPoint();
	const Vector gap = m_vSpotlightCurrentPos - pEnd->GetAbsOrigin();
	const float flDistance = gap.Length();
	// Within one unit the end counts as arrived and is stopped; otherwise its last velocity would
	// carry it past the aim point.
	if (flDistance < 1.0f)
	{
		pEnd->SetAbsVelocity(Vector(0.0f, 0.0f, 0.0f));
		return;
	}
	// The end closes a tenth of the gap each hundredth of a second.
	Vector velocity = gap * 10.0f;
	// A gap above 20 units passes the 200 limit. A gap of 50 gives a speed of 500, which is scaled
	// by 0.4 to 200, and the end jumps to the aim point; a gap of 10 gives 100 and the end just
	// slides.
	if (velocity.Length() > MAX_END_SPEED)
	{
		velocity = velocity * (MAX_END_SPEED / velocity.Length());
		pEnd->SetAbsOrigin(m_vSpotlightCurrentPos);
	}
	pEnd->SetAbsVelocity(velocity);
	pEnd->m_vSpotlightOrg = GetAbsOrigin();
	// Measured after the possible jump, so the direction fits where the end is now.
	pEnd->m_vSpotlightDir = pEnd->GetAbsOrigin() - pEnd->m_vSpotlightOrg;
	// Blends 60% of the old length with 40% of the new one to soften sudden changes: 500 followed
	// by 400 gives 460.
	m_flSpotlightCurLength = m_flSpotlightCurLength * 0.6f + pEnd->m_vSpotlightDir.Length() * 0.4f;
	UpdateEndFade();
}

void CPointSpotlight::UpdateEndFade()
{
	CBeam *pBeam = Beam();
	CSpotlightEnd *pEnd = BeamEnd();
	if (!pBeam || !pEnd)
		return;
	const float flCur = m_flSpotlightCurLength;
	const float flMax = m_flSpotlightMaxLength;
	if (flCur > flMax)
	{
		pEnd->SetRenderAlpha(flCur > 2.0f * flMax ? 0 : FloatToIntTruncated(1.0f - (flCur - flMax) / flMax));
		pBeam->SetFadeLength(flMax);
	}
	else
	{
		pEnd->SetRenderAlpha(1);
		pBeam->SetFadeLength(flCur);
	}
	// The width grows in proportion to the length. With a maximum of 500 and a goal width of 10, a
	// length of 250 gives width 5 and light scale 9, while 750 gives width 15. The cap is the same
	// as the one in Spawn.
	const float flEndWidth = std::clamp(flCur / flMax * m_flSpotlightGoalWidth, 0.0f, MAX_WIDTH);
	pBeam->SetEndWidth(flEndWidth);
	pEnd->m_flLightScale = HasSpawnFlags(SF_SPOTLIGHT_NO_DYNAMICLIGHT) ? 0.0f : flEndWidth * END_LIGHT_SCALE_PER_WIDTH;
}
