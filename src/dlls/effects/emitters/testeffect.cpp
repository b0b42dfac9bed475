/*
 * Shows random beams that brighten together and are then removed. Use starts the clock and the
 * think; each think adds a beam while there is room, then either ends the show or updates the
 * beams' brightness. m_iBeam counts the filled slots of the beam and time arrays, which share an
 * index.
 */
#include "dlls/effects/emitters/testeffect.h"

#include "dlls/effects/beams/beam.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/think/thinktick.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/traces.h"
#include "dlls/entities/util/util.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/tracerecords.h"
#include "ostrum1/text/numberconvert.h"

#include <algorithm>

namespace
{
constexpr const char *TEST_EFFECT_SPRITE = "sprites/lgtning.qmt";
constexpr float TEST_EFFECT_WIDTH = 10.0f;
constexpr float TEST_EFFECT_REACH = 128.0f;
constexpr float TEST_EFFECT_INTERVAL = 0.1f;
constexpr int TEST_EFFECT_SCROLL = 12;
constexpr unsigned int TEST_EFFECT_MASK = 0x400B;
} // namespace

ENTITY_FACTORY(test_effect, CTestEffect);

DATADESC_BEGIN(CTestEffect)
	DATADESC_THINK(TestThink),
DATADESC_END(CTestEffect)

void CTestEffect::Spawn()
{
	Precache();
}

void CTestEffect::Precache()
{
	PrecacheModel(TEST_EFFECT_SPRITE);
}

void CTestEffect::Use(CBaseEntity *, CBaseEntity *, UseMode_t, float)
{
	// Using it again during a show restarts the three seconds but keeps the beams already there.
	m_flStartTime = CurrentTime();
	SetThink(&CTestEffect::TestThink);
	SetNextThink(CurrentTime() + TEST_EFFECT_INTERVAL);
}

void CTestEffect::AddBeam()
{
	Vector direction(EngineRandomFloat(-1.0f, 1.0f), EngineRandomFloat(-1.0f, 1.0f),
					 EngineRandomFloat(-1.0f, 1.0f));
	VectorNormalize(direction);
	const Vector origin = GetAbsOrigin();
	traceresult_t trace;
	UTIL_TraceLine(origin, origin + direction * TEST_EFFECT_REACH, TEST_EFFECT_MASK, this, 0, &trace);
	CBeam *pBeam = CBeam::BeamCreate(TEST_EFFECT_SPRITE, TEST_EFFECT_WIDTH);
	// A failed creation leaves the count alone, so the next think tries the same slot again.
	if (!pBeam)
		return;
	pBeam->AttachPoints(origin, trace.m_vecEndPos);
	pBeam->SetRenderColorRGB(255, 180, 100);
	pBeam->SetWidth(TEST_EFFECT_WIDTH);
	pBeam->SetScrollRate(TEST_EFFECT_SCROLL);
	m_hBeam[m_iBeam] = pBeam;
	m_flBeamTime[m_iBeam] = CurrentTime();
	++m_iBeam;
}

void CTestEffect::RemoveBeams()
{
	for (int i = 0; i < m_iBeam; ++i)
	{
		if (CBaseEntity *pBeam = m_hBeam[i].Get())
			UTIL_Remove(pBeam);
		m_hBeam[i] = nullptr;
	}
	m_iBeam = 0;
}

void CTestEffect::TestThink()
{
	const float now = CurrentTime();
	// AddBeam does no bounds check of its own. At one beam every 0.1 seconds the 24 slots fill in
	// about 2.4 seconds.
	if (m_iBeam < MAX_BEAMS)
		AddBeam();
	if (now - m_flStartTime >= SHOW_SECONDS)
	{
		RemoveBeams();
		m_flStartTime = now;
		SetNextThink(NEVER_THINK_TIME);
		return;
	}
	for (int i = 0; i < m_iBeam; ++i)
	{
		// Each beam goes from 0 at its birth to 255 at the end of the show: one added after 1
		// second has a span of 2 and stands at 127 after 2 seconds.
		const float span = m_flStartTime + SHOW_SECONDS - m_flBeamTime[i];
		const float brightness = span > 0.0f ? 255.0f * (now - m_flBeamTime[i]) / span : 255.0f;
		if (auto *pBeam = static_cast<CBeam *>(m_hBeam[i].Get()))
			pBeam->SetBrightness(FloatToIntTruncated(std::clamp(brightness, 0.0f, 255.0f)));
	}
	SetNextThink(now + TEST_EFFECT_INTERVAL);
}
