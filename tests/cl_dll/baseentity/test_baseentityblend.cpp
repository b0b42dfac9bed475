// The client entity's blend from its render effect, its dynamic lights and
// the console commands that show an entity's boxes.
#include "engineclientfixture.h"

#include "cl_dll/clientframework/baseentity/c_baseentitydebugboxes.h"
#include "support/testsupport.h"

namespace
{
using namespace baseentitytest;

using BaseEntityBlendTest = EngineClientEntityTest;

// Each row runs one frame on a fresh entity and expects the new alpha both as the blend and
// written back to m_clrRender, which is what lets the next frame carry on from it. Effects 5 and 6
// take off 1 and 4 (10 gives 9 and 6), 7 and 8 add 1 and 4 (250 gives 254). The ends clamp: 3 less
// 4 gives 0, 252 plus 4 gives 255.
TEST_F(BaseEntityBlendTest, FadesStepTheAlphaEachFrame)
{
	struct Case
	{
		int m_nRenderFX;
		int m_nAlpha;
		int m_nBlend;
	};
	const Case cases[] = {
		{5, 10, 9}, {5, 0, 0}, {6, 10, 6}, {6, 3, 0}, {7, 254, 255}, {7, 255, 255}, {8, 250, 254}, {8, 252, 255},
	};
	for (const Case &c : cases)
	{
		C_BaseEntity *pEntity = Networked(3);
		pEntity->m_nRenderFX = c.m_nRenderFX;
		pEntity->m_clrRender = Color(1, 2, 3, c.m_nAlpha);
		pEntity->ComputeFxBlend();
		EXPECT_EQ(pEntity->GetFxBlend(), c.m_nBlend) << c.m_nRenderFX << " " << c.m_nAlpha;
		EXPECT_EQ(pEntity->m_clrRender.a(), c.m_nBlend);
		ClientEntityList().Release();
	}
}

// With the render mode untouched the alpha of 100 is ignored and the entity is opaque. Mode 2 lets
// the same alpha through.
TEST_F(BaseEntityBlendTest, PlainEntitiesBlendByRenderMode)
{
	C_BaseEntity *pEntity = Networked(3);
	pEntity->m_clrRender = Color(1, 2, 3, 100);
	pEntity->ComputeFxBlend();
	EXPECT_EQ(pEntity->GetFxBlend(), 255);
	pEntity->m_nRenderMode = 2;
	pEntity->ComputeFxBlend();
	EXPECT_EQ(pEntity->GetFxBlend(), 100);
}

// The blend follows the distance ahead of the player at the origin, with a flicker on top, so the
// checks are ranges and not exact values. At 50 units ahead the floor is 180 less 32, or 148.
TEST_F(BaseEntityBlendTest, AHologramBehindTheViewIsClear)
{
	C_BaseEntity *pPlayer = Networked(1);
	pPlayer->SetAbsOrigin(Vector(0, 0, 0));
	C_BaseEntity *pEntity = Networked(3);
	pEntity->m_nRenderFX = 16;
	pEntity->SetAbsOrigin(Vector(-50, 0, 0));
	// Twenty frames sample the flicker, so one lucky value cannot pass the test.
	for (int frame = 0; frame < 20; ++frame)
	{
		pEntity->ComputeFxBlend();
		EXPECT_GE(pEntity->GetFxBlend(), 0);
		EXPECT_LE(pEntity->GetFxBlend(), 31) << "0 before the flicker";
	}
	// 500 units ahead the fade has reached 0 as well.
	pEntity->SetAbsOrigin(Vector(500, 0, 0));
	pEntity->ComputeFxBlend();
	EXPECT_LE(pEntity->GetFxBlend(), 31);
	pEntity->SetAbsOrigin(Vector(50, 0, 0));
	pEntity->ComputeFxBlend();
	EXPECT_GE(pEntity->GetFxBlend(), 180 - 32);
}

TEST_F(BaseEntityBlendTest, DrawingAStudioModelThroughTheBaseWarns)
{
	C_BaseEntity *pEntity = Networked(3);
	pEntity->SetModelIndex(kStudioModel);
	testsupport::CSpewCapture spew;
	EXPECT_EQ(pEntity->DrawModel(0), 0);
	EXPECT_EQ(spew.Text(), "ERROR:  Can't draw studio model models/box.mdl because CBaseEntity is not derived from "
						   "C_BaseAnimating\n");
}

// Each command flips its own bit and leaves the others, so the second cl_ent_bbox on entity 7
// clears only the first bit set.
TEST_F(BaseEntityBlendTest, BoxCommandsToggleTheChosenEntitysBits)
{
	C_BaseEntity *pEntity = Networked(7);
	Run({"cl_ent_bbox", "7"});
	EXPECT_EQ(pEntity->m_nDebugOverlayFlags, kDebugOverlayBBox);
	Run({"cl_ent_absbox", "7"});
	Run({"cl_ent_rbox", "7"});
	EXPECT_EQ(pEntity->m_nDebugOverlayFlags, kDebugOverlayBBox | kDebugOverlayAbsBox | kDebugOverlayRenderBox);
	Run({"cl_ent_bbox", "7"});
	EXPECT_EQ(pEntity->m_nDebugOverlayFlags, kDebugOverlayAbsBox | kDebugOverlayRenderBox);
	// Without an entity under the crosshair (no trace service) nothing changes.
	Run({"cl_ent_bbox"});
	// Neither -1 nor 99 names an entity here, so both must leave entity 7's bits alone.
	Run({"cl_ent_bbox", "-1"});
	Run({"cl_ent_bbox", "99"});
	EXPECT_EQ(pEntity->m_nDebugOverlayFlags, kDebugOverlayAbsBox | kDebugOverlayRenderBox);
}
} // namespace
