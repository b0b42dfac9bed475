// "TeslaHitboxes" over a character with two hit boxes: its magnitude, rounded,
// is the number of arcs, each arc one beam when nothing lies beyond it.
#include "cl_dll/animation/bonesetupfixture.h"

#include "cl_dll/clienteffects/tempents/clienteffectrecord.h"
#include "cl_dll/view/viewrenderbeams.h"
#include "game_shared/effectdata.h"
#include "game_shared/studio/studiobone.h"

namespace
{
using bonesetuptest::BoneSetupTest;
using bonesetuptest::kModelA;

class TeslaHitboxesTest : public BoneSetupTest
{
protected:
	void SetUp() override
	{
		BoneSetupTest::SetUp();
		// A small character: "head" hangs from bone 0, "pelvis", and each bone carries one hit
		// box. Both bones are flagged as needed for hit boxes, which is the use the effect makes
		// of them.
		CStudioImageBuilder builder("models/zapped.mdl");
		builder.AddBone("pelvis", -1, BONE_NEEDED_FOR_HITBOX);
		builder.AddBone("head", 0, BONE_NEEDED_FOR_HITBOX);
		builder.AddSequence("idle", {builder.AddAnimation("still", 1)});
		const int set = builder.AddHitboxSet("default");
		builder.AddHitbox(set, 0, 0);
		builder.AddHitbox(set, 1, 0);
		m_ModelInfo.SetImage(kModelA, builder.Build());
		// Entity number 1, the number the effect's record names below.
		m_pEntity = Animated(1, kModelA);
		ViewRenderBeams().Init();
	}
	void TearDown() override
	{
		ViewRenderBeams().ClearAll();
		ViewRenderBeams().Shutdown();
		// Released after the beams are gone and before the base fixture is torn down.
		m_pEntity->Release();
		BoneSetupTest::TearDown();
	}

	C_BaseAnimating *m_pEntity = nullptr;
};

TEST_F(TeslaHitboxesTest, TheRoundedMagnitudeIsTheNumberOfArcs)
{
	const std::pair<float, int> cases[] = {{0.4f, 0}, {0.5f, 1}, {2.2f, 2}};
	for (const auto &[magnitude, arcs] : cases)
	{
		SCOPED_TRACE(magnitude);
		// Beams of the case before would be counted too: without this the last case would see 1 +
		// 2 = 3 instead of 2.
		ViewRenderBeams().ClearAll();
		CEffectData data;
		data.m_nEntIndex = 1;
		data.m_flMagnitude = magnitude;
		DispatchEffectByName("TeslaHitboxes", data);
		EXPECT_EQ(ViewRenderBeams().ActiveBeamCount(), arcs);
	}
}
} // namespace
