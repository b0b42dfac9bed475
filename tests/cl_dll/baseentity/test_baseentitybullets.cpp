// The client entity's bullets: the spread the predicted command's seed gives,
// the exact first bullet of a volley, and an undefined ammunition type.
#include "baseentityfixture.h"

#include "game_shared/ammodef.h"
#include "game_shared/bullets/bulletsdesc.h"
#include "game_shared/usercmd/usercmd.h"
#include "interfaces/ienginetraceclient.h"
#include "ostrum1/mathlib/tracerecords.h"
#include "support/testsupport.h"

#include <vector>

namespace
{
using namespace baseentitytest;

// A trace service over an empty world that keeps every ray it is asked for.
class CRecordingTrace final : public IEngineTraceClient
{
public:
	int GetPointContents(const Vector &) override { return 0; }
	void ClipRayToEntity(const raydesc_t &, unsigned int, IHandleEntity *, traceresult_t *) override {}
	// Reports a clear path over the ray's full length, with fraction 1, so no bullet meets
	// anything and a volley leaves nothing but its rays behind.
	void TraceRay(const raydesc_t &ray, unsigned int, ITraceFilter *, traceresult_t *pTrace) override
	{
		// The ray is copied, so the test can read it after FireBullets has returned and the entity
		// is gone.
		m_Rays.push_back(ray);
		*pTrace = traceresult_t();
		pTrace->m_vecStartPos = ray.m_vecStart + ray.m_vecStartOffset;
		pTrace->m_vecEndPos = pTrace->m_vecStartPos + ray.m_vecDelta;
		pTrace->m_flFraction = 1.0f;
	}
	void SweepCollideable(ICollideable *, const Vector &, const Vector &, const QAngle &, unsigned int,
						  ITraceFilter *, traceresult_t *) override
	{
	}
	int GetStatByIndex(int, bool) override { return 0; }

	std::vector<raydesc_t> m_Rays;
};

class BaseEntityBulletsTest : public BaseEntityTest
{
protected:
	void SetUp() override
	{
		BaseEntityTest::SetUp();
		// Set after the base fixture's own set-up; the trace is a member, so it outlives each
		// volley of the test.
		g_pEngineTrace = &m_Trace;
	}
	void TearDown() override
	{
		g_pEngineTrace = nullptr;
		// The seed is shared by the whole class, so it is taken back here to keep one test's
		// command from steering the next.
		C_BaseEntity::SetPredictionRandomSeed(nullptr);
		BaseEntityTest::TearDown();
	}
	// The directions of a volley fired under the command's seed.
	std::vector<Vector> Fire(int seed, int shots, int flags, int ammoType)
	{
		CUserCmd command;
		command.m_iRandomSeed = seed;
		C_BaseEntity::SetPredictionRandomSeed(&command);
		bulletsdesc_t info;
		info.shots = shots;
		info.direction = Vector(1, 0, 0);
		info.spread = Vector(0.1f, 0.1f, 0.1f);
		info.distance = 1000.0f;
		info.ammoType = ammoType;
		info.tracerFreq = 0;
		info.flags = flags;
		// Fire runs several times in one test; without this a volley would also return the rays of
		// the one before.
		m_Trace.m_Rays.clear();
		Networked(3)->FireBullets(info);
		// Frees slot 3, so the next call can make its entity there again. The rays are held by
		// m_Trace and stay readable.
		ClientEntityList().Release();
		std::vector<Vector> directions;
		// A ray's delta is the bullet's direction times the distance, so dividing by 1000 gives
		// the direction back.
		for (const raydesc_t &ray : m_Trace.m_Rays)
			directions.push_back(ray.m_vecDelta * (1.0f / info.distance));
		return directions;
	}
	static int Pistol() { return GetGameAmmoDef()->Index("Pistol"); }

	CRecordingTrace m_Trace;
};

TEST_F(BaseEntityBulletsTest, OneSeedGivesOneSpread)
{
	testsupport::CSpewCapture quiet;
	const std::vector<Vector> first = Fire(12345, 4, 0, Pistol());
	ASSERT_EQ(first.size(), 4u);
	EXPECT_EQ(Fire(12345, 4, 0, Pistol()), first) << "a command predicted again fires the same bullets";
	// Only the low 8 bits of the seed count.
	EXPECT_EQ(Fire(12345 + 256, 4, 0, Pistol()), first);
	// 12345 and 12601 both leave 57 in their low 8 bits, while 12346 leaves 58 and so draws
	// another spread.
	EXPECT_NE(Fire(12346, 4, 0, Pistol()), first);
	for (size_t i = 1; i < first.size(); ++i)
		EXPECT_NE(first[i], first[0]) << "each bullet draws its own spread";
	for (const Vector &direction : first)
	{
		// The spread only moves a bullet sideways and the result is not normalised, so the forward
		// part stays 1 although the spread has an x of 0.1 too.
		EXPECT_NEAR(direction.x, 1.0f, 1e-6f);
		// Each sideways part is at most 0.1, which bounds the sum of squares by 0.01 + 0.01 =
		// 0.02.
		EXPECT_LE(direction.y * direction.y + direction.z * direction.z, 0.1f * 0.1f * 2.0f + 1e-6f);
	}
}

TEST_F(BaseEntityBulletsTest, TheFirstBulletOfAVolleyIsExactUnderTheFlag)
{
	testsupport::CSpewCapture quiet;
	const std::vector<Vector> exact = Fire(7, 8, BULLETFLAG_FIRST_SHOT_ACCURATE, Pistol());
	ASSERT_EQ(exact.size(), 8u);
	// An exact comparison works here: 1000 times the float nearest 0.001 rounds back to 1.
	EXPECT_EQ(exact[0], Vector(1, 0, 0));
	EXPECT_NE(exact[1], Vector(1, 0, 0));
	EXPECT_NE(Fire(7, 8, 0, Pistol())[0], Vector(1, 0, 0));
	// A single bullet is never the exact one.
	EXPECT_NE(Fire(7, 1, BULLETFLAG_FIRST_SHOT_ACCURATE, Pistol())[0], Vector(1, 0, 0));
}

TEST_F(BaseEntityBulletsTest, AnUndefinedAmmunitionEndsTheVolleyAfterItsFirstTrace)
{
	// The message is expected at developer level 1. The level is global, so it goes back to 0
	// before the checks.
	SetDeveloperLevel(1);
	testsupport::CSpewCapture spew;
	// Three bullets are asked for but one ray is seen: the trace comes before the ammunition is
	// looked up, and the failed lookup ends the loop.
	EXPECT_EQ(Fire(7, 3, 0, -1).size(), 1u);
	SetDeveloperLevel(0);
	EXPECT_NE(spew.Text().find("ERROR: Undefined ammo type!\n"), std::string::npos) << spew.Text();
}
} // namespace
