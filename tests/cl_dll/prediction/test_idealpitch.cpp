// The ideal view pitch from six floor probes ahead of the player, on a trace
// service that answers each probe with a floor height of the test's.
#include "predictionfixture.h"

#include "interfaces/ienginetraceclient.h"
#include "ostrum1/mathlib/tracerecords.h"

#include <optional>
#include <utility>
#include <vector>

namespace
{
using predictiontest::PredictionTest;

// Answers the probes in order: a hit at the height given, or none.
class CProbeTrace final : public IEngineTraceClient
{
public:
	int GetPointContents(const Vector &) override { return 0; }
	void ClipRayToEntity(const raydesc_t &, unsigned int, IHandleEntity *, traceresult_t *) override {}
	void TraceRay(const raydesc_t &ray, unsigned int, ITraceFilter *, traceresult_t *pTrace) override
	{
		*pTrace = traceresult_t{};
		m_Rays.push_back({ray.m_vecStart, ray.m_vecDelta});
		pTrace->m_vecStartPos = ray.m_vecStart;
		pTrace->m_flFraction = 1.0f;
		pTrace->m_vecEndPos = ray.m_vecStart + ray.m_vecDelta;
		const size_t probe = m_nProbes++;
		// A probe past the list, or one without a height, keeps the miss filled in above: fraction
		// 1 and the end at full reach.
		if (probe >= m_Heights.size() || !m_Heights[probe])
			return;
		pTrace->m_vecEndPos.z = *m_Heights[probe];
		// The fraction is the drop to the floor over the ray's length, and needs a ray that goes
		// down: from 64 with a reach of -160, a floor at -8 gives 72 / 160 = 0.45.
		pTrace->m_flFraction = (ray.m_vecStart.z - *m_Heights[probe]) / -ray.m_vecDelta.z;
	}
	void SweepCollideable(ICollideable *, const Vector &, const Vector &, const QAngle &, unsigned int,
						  ITraceFilter *, traceresult_t *) override
	{
	}
	int GetStatByIndex(int, bool) override { return 0; }

	std::vector<std::optional<float>> m_Heights;
	size_t m_nProbes = 0;
	// Each probe's start and reach, in order.
	std::vector<std::pair<Vector, Vector>> m_Rays;
};

class IdealPitchTest : public PredictionTest
{
protected:
	void SetUp() override
	{
		PredictionTest::SetUp();
		m_pSavedTrace = g_pEngineTrace;
		g_pEngineTrace = &m_Trace;
		// A player without a ground entity keeps the old pitch and sends no probes, so the slope
		// tests need one.
		m_pPlayer->m_hGroundEntity = Networked(0);
	}
	void TearDown() override
	{
		g_pEngineTrace = m_pSavedTrace;
		PredictionTest::TearDown();
	}

	// The probe count and rays start afresh on each call, but the ideal pitch stays in the
	// prediction object, so a call that decides nothing returns the value of the one before.
	float Pitch(std::vector<std::optional<float>> heights)
	{
		m_Trace.m_Heights = std::move(heights);
		m_Trace.m_nProbes = 0;
		m_Trace.m_Rays.clear();
		prediction->ComputeIdealPitch(m_pPlayer, Vector(0.0f, 0.0f, 0.0f), QAngle(0.0f, 0.0f, 0.0f),
									  Vector(0.0f, 0.0f, 64.0f));
		return prediction->GetIdealPitch();
	}

	CProbeTrace m_Trace;

private:
	IEngineTraceClient *m_pSavedTrace = nullptr;
};

TEST_F(IdealPitchTest, AnEvenSlopeTiltsTheViewAndAnUnevenOneLeavesIt)
{
	EXPECT_FLOAT_EQ(Pitch({0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}), 0.0f);
	// Each probe is 8 lower than the last, and 6.4 is 0.8 of that step; downhill gives a positive
	// pitch.
	EXPECT_FLOAT_EQ(Pitch({0.0f, -8.0f, -16.0f, -24.0f, -32.0f, -40.0f}), 6.4f);
	EXPECT_EQ(m_Trace.m_nProbes, 6u);
	EXPECT_FLOAT_EQ(Pitch({0.0f, -8.0f, -16.0f, std::nullopt, -32.0f, -40.0f}), 6.4f) << "a probe without a hit";
	// The steps disagree, so the pitch of the earlier calls stands; the order of these calls
	// matters.
	EXPECT_FLOAT_EQ(Pitch({0.0f, -8.0f, -12.0f, -16.0f, -20.0f, -24.0f}), 6.4f) << "steps of -8 then -4";
	EXPECT_FLOAT_EQ(Pitch({0.0f, 0.0f, 0.0f, 0.0f, 0.0f, -8.0f}), 6.4f) << "one step alone";
	// Flat ground does set the pitch, back to 0, where an uneven floor would leave 6.4.
	EXPECT_FLOAT_EQ(Pitch({0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}), 0.0f);
	EXPECT_FLOAT_EQ(Pitch({0.0f, 8.0f, 16.0f, 24.0f, 32.0f, 40.0f}), -6.4f) << "uphill";
}

TEST_F(IdealPitchTest, TheProbesGoDownFromEyeHeightEveryTwelveUnitsFromThirtySixAhead)
{
	Pitch({0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f});
	ASSERT_EQ(m_Trace.m_Rays.size(), 6u);
	for (size_t i = 0; i < m_Trace.m_Rays.size(); ++i)
	{
		// The yaw is 0, so ahead is +x: the starts run from 36 to 96.
		EXPECT_EQ(m_Trace.m_Rays[i].first, Vector(36.0f + 12.0f * static_cast<float>(i), 0.0f, 64.0f)) << i;
		EXPECT_EQ(m_Trace.m_Rays[i].second, Vector(0.0f, 0.0f, -160.0f)) << i;
	}
}

TEST_F(IdealPitchTest, APlayerInTheAirKeepsThePitch)
{
	// A pitch of 6.4 comes first so that keeping it can be told from the 0 a flat floor gives a
	// player on the ground.
	EXPECT_FLOAT_EQ(Pitch({0.0f, -8.0f, -16.0f, -24.0f, -32.0f, -40.0f}), 6.4f);
	m_pPlayer->m_hGroundEntity = nullptr;
	EXPECT_FLOAT_EQ(Pitch({0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f}), 6.4f);
	EXPECT_EQ(m_Trace.m_nProbes, 0u);
}
} // namespace
