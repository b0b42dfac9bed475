// The tesla effects: how many beams a burst aims, how many arcs the hit-box
// effect draws, and the named effects that find no entity drawing nothing.
#include "cl_dll/clienteffects/tempents/tempentsfixture.h"

#include "cl_dll/clienteffects/fx/fxtesla.h"
#include "cl_dll/clienteffects/tempents/clienteffectrecord.h"
#include "cl_dll/view/viewrenderbeams.h"
#include "game_shared/effectdata.h"

namespace
{
using tempentstest::TempEntsTest;

class FxTeslaTest : public TempEntsTest
{
protected:
	void SetUp() override
	{
		TempEntsTest::SetUp();
		// The beams are set up after the base fixture and taken down before it, in the reverse
		// order: cleared, shut down, then the base.
		ViewRenderBeams().Init();
	}
	void TearDown() override
	{
		ViewRenderBeams().ClearAll();
		ViewRenderBeams().Shutdown();
		TempEntsTest::TearDown();
	}
};

TEST_F(FxTeslaTest, ABurstAimsAThirdOfItsBeamsRoundedDown)
{
	// Whole-number thirds: 8 beams give 2 aimed ones and 2 beams give none, as the remainder is
	// dropped.
	const int cases[][2] = {{2, 0}, {3, 1}, {6, 2}, {8, 2}, {0, 0}};
	for (const auto &c : cases)
	{
		SCOPED_TRACE(c[0]);
		EXPECT_EQ(TeslaAimedBeams(c[0]), c[1]);
	}
}

TEST_F(FxTeslaTest, TheHitboxArcsAreTheMagnitudeRounded)
{
	// A half rounds up, so 0.5 is already one arc, while 2.49 stays at 2.
	const std::pair<float, int> cases[] = {{0.4f, 0}, {0.5f, 1}, {2.49f, 2}, {0.0f, 0}};
	for (const auto &[magnitude, arcs] : cases)
	{
		SCOPED_TRACE(magnitude);
		EXPECT_EQ(TeslaHitboxArcs(magnitude), arcs);
	}
}

TEST_F(FxTeslaTest, NamedArcsForAMissingEntityDrawNothing)
{
	CEffectData data;
	// This test makes no entity 77. The magnitude of 3 would ask for three arcs over the hit
	// boxes, so an unchanged beam count is due to the missing entity and not to a magnitude of
	// zero.
	data.m_nEntIndex = 77;
	data.m_flMagnitude = 3.0f;
	const int before = ViewRenderBeams().ActiveBeamCount();
	DispatchEffectByName("TeslaZap", data);
	DispatchEffectByName("TeslaHitboxes", data);
	EXPECT_EQ(ViewRenderBeams().ActiveBeamCount(), before);
}

} // namespace
