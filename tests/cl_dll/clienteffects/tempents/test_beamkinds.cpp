// The beam kinds' receivers and local forms: the look they hand the beam
// manager (speed and frame rate in tenths, the rings' spread as end width) and
// the one manager call each arrival makes.
#include "tempentsfixture.h"

#include "cl_dll/clienteffects/tempents/c_tebeams.h"
#include "cl_dll/view/iviewrenderbeams.h"
#include "cl_dll/view/viewrenderbeams.h"

namespace
{
using tempentstest::TempEntsTest;
using baseentitytest::kSpriteModel;

class BeamKindsTest : public TempEntsTest
{
protected:
	// The beam manager is started after the base fixture and stopped before it, so it runs only
	// while the base fixture's surroundings are in place.
	void SetUp() override
	{
		TempEntsTest::SetUp();
		ViewRenderBeams().Init();
	}
	void TearDown() override
	{
		// Beams made by a test are dropped before the manager shuts down, so none carries over
		// into the next test.
		ViewRenderBeams().ClearAll();
		ViewRenderBeams().Shutdown();
		TempEntsTest::TearDown();
	}
};

TEST_F(BeamKindsTest, TheReceivedLookTakesSpeedAndFrameRateInTenths)
{
	struct Case
	{
		int m_nSpeed;
		int m_nFrameRate;
		float m_flSpeed;
		float m_flFrameRate;
	};
	// Both integers are divided by ten: 25 gives 2.5 and 100 gives 10.0. The sign survives, as -10
	// gives -1.0, and 5 gives 0.5 rather than being cut to zero.
	const Case cases[] = {{25, 100, 2.5f, 10.0f}, {0, 0, 0.0f, 0.0f}, {-10, 5, -1.0f, 0.5f}};
	// This is the kind's single receiver, so fields keep their values between cases and tests;
	// each case sets every field it checks.
	C_TEBeamEnts &receiver = TEBeamEntsReceiver();
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_nSpeed);
		receiver.m_nSpeed = c.m_nSpeed;
		receiver.m_nFrameRate = c.m_nFrameRate;
		receiver.m_nFadeLength = 7;
		receiver.a = 200;
		receiver.r = 10;
		const TempEntBeamLook look = receiver.Look();
		EXPECT_FLOAT_EQ(look.m_flSpeed, c.m_flSpeed);
		EXPECT_FLOAT_EQ(look.m_flFrameRate, c.m_flFrameRate);
		// Fade length and colours are only converted to float, not scaled.
		EXPECT_FLOAT_EQ(look.m_flFadeLength, 7.0f);
		EXPECT_FLOAT_EQ(look.m_flBrightness, 200.0f);
		EXPECT_FLOAT_EQ(look.m_flRed, 10.0f);
	}
}

TEST_F(BeamKindsTest, TheLocalRingsTakeTheSpreadAsEndWidthAndNoFade)
{
	// The spread of 30 becomes end width 3.0 and the speed of 5 becomes 0.5, both in tenths, while
	// the width of 2.0 passes unchanged.
	const TempEntBeamLook look = MakeTempEntRingLook(kSpriteModel, 0, 0, 10, 1.0f, 2.0f, 30, 5.0f, 1, 2, 3, 4, 5);
	EXPECT_FLOAT_EQ(look.m_flEndWidth, 3.0f);
	EXPECT_FLOAT_EQ(look.m_flFadeLength, 0.0f);
	EXPECT_FLOAT_EQ(look.m_flWidth, 2.0f);
	EXPECT_FLOAT_EQ(look.m_flSpeed, 0.5f);
}

TEST_F(BeamKindsTest, ALaserIsTheEntitiesBeamOfKindEight)
{
	const TempEntBeamLook look = MakeTempEntBeamLook(kSpriteModel, 0, 0, 100, 0.0f, 2.0f, 3.0f, 4, 5.0f, 1, 2, 3, 4, 25);
	// With -1 as the kind, the beam ends up as a points beam; the laser differs only in the kind
	// passed, and both keep the same speed and frame rate.
	Beam_t *pEnts = PlayBeamEnts(1, 2, look, -1);
	Beam_t *pLaser = PlayBeamEnts(1, 2, look, BEAMKIND_LASER);
	ASSERT_NE(pEnts, nullptr);
	ASSERT_NE(pLaser, nullptr);
	EXPECT_EQ(pEnts->m_nType, BEAMKIND_POINTS);
	EXPECT_EQ(pLaser->m_nType, BEAMKIND_LASER);
	for (const Beam_t *pBeam : {pEnts, pLaser})
	{
		EXPECT_FLOAT_EQ(pBeam->m_flSpeed, 2.5f);
		EXPECT_FLOAT_EQ(pBeam->m_flFrameRate, 10.0f);
	}
}

TEST_F(BeamKindsTest, EachArrivalMakesOneBeam)
{
	C_TEBeamPoints &points = TEBeamPointsReceiver();
	points.m_nModelIndex = kSpriteModel;
	points.m_fLife = 0.0f;
	points.m_vecStartPoint = Vector(0, 0, 0);
	points.m_vecEndPoint = Vector(0, 0, 64);
	C_TEBeamRingPoint &ring = TEBeamRingPointReceiver();
	ring.m_nModelIndex = kSpriteModel;
	ring.m_fLife = 0.0f;
	ring.m_flEndRadius = 100.0f;
	// Counting from the present number keeps the expectation independent of beams that already
	// exist: one per arrival makes two more.
	const int before = ViewRenderBeams().ActiveBeamCount();
	points.PostDataUpdate(DATA_UPDATE_CREATED);
	ring.PostDataUpdate(DATA_UPDATE_CREATED);
	EXPECT_EQ(ViewRenderBeams().ActiveBeamCount(), before + 2);
}
} // namespace
