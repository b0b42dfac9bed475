// The rope manager's render cache: ropes batch by their (front, back)
// material pair, at most 128 a pair each frame, the 129th is warned about and
// left out; a reset empties the batches and a released rope leaves them. A
// rope with a back material is smoothed on capable hardware: widened on the
// screen and translucent, the thinner the more opaque.
#include "cl_dll/baseentity/baseentityfixture.h"
#include "cl_dll/clientworld/wireframedrawing.h"
#include "support/testsupport.h"

#include "cl_dll/clientworld/c_ropekeyframe.h"
#include "cl_dll/clientworld/ropeconvars.h"
#include "cl_dll/clientworld/ropemanager.h"
#include "cl_dll/clientworld/ropesmoothing.h"
#include "cl_dll/view/beams/beamdraw.h"
#include "cl_dll/view/viewrender.h"
#include "cl_dll/view/viewstate.h"
#include "engine/services/material/hardwareconfig.h"
#include "engine/services/shaderside/materialsystemconfig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

namespace ropemanagertest
{
class RopeManagerTest : public baseentitytest::BaseEntityTest
{
protected:
	void SetUp() override
	{
		BaseEntityTest::SetUp();
		// The manager outlives a test, and ResetRenderCache keeps its batches, so a full Clear is
		// needed to start with none.
		RopeManager().Clear();
	}
	void TearDown() override
	{
		// Batches hold plain rope pointers, so they are emptied before the base fixture is torn
		// down.
		RopeManager().Clear();
		BaseEntityTest::TearDown();
	}

	static C_RopeKeyframe *Rope(const char *pszMaterial)
	{
		// No end entities are given: these tests use the rope for its materials and its place in a
		// batch, not for its shape.
		C_RopeKeyframe *pRope =
			C_RopeKeyframe::Create(nullptr, nullptr, 0, 0, 1.0f, pszMaterial, 4, C_RopeKeyframe::ROPEFLAG_SIMULATE);
		EXPECT_NE(pRope, nullptr);
		return pRope;
	}

	wireframedrawtest::CWireframeDrawing m_Drawing;
};
} // namespace ropemanagertest

using ropemanagertest::RopeManagerTest;

TEST_F(RopeManagerTest, The129thRopeOfAPairIsWarnedAboutAndLeftOut)
{
	CRopeManager &manager = RopeManager();
	std::vector<C_RopeKeyframe *> ropes;
	// One rope more than a batch holds, all of the same material, so they compete for a single
	// batch.
	for (int i = 0; i < CRopeManager::ROPE_BATCH_CAPACITY + 1; ++i)
		ropes.push_back(Rope("cable/cable"));
	C_RopeKeyframe *pOther = Rope("cable/rope");
	manager.ResetRenderCache();
	// Capturing starts after the ropes are made and the cache is reset, so the text holds what the
	// adding prints.
	testsupport::CSpewCapture spew;
	for (C_RopeKeyframe *pRope : ropes)
		manager.AddToRenderCache(pRope);
	manager.AddToRenderCache(pOther);
	const std::string warning = "CRopeManager::AddToRenderCache count to large for cache!\n";
	// Exactly one warning: the first 128 ropes fit, and the rope with the other material goes into
	// a batch of its own.
	EXPECT_EQ(testsupport::CountOf(spew.Text(), warning), 1) << spew.Text();

	ASSERT_EQ(manager.Batches().size(), 2u);
	const CRopeManager::RopeRenderBatch &full = manager.Batches()[0];
	EXPECT_EQ(full.m_pFrontMaterial, ropes[0]->FrontMaterial());
	EXPECT_EQ(full.m_pBackMaterial, ropes[0]->BackMaterial());
	EXPECT_EQ(full.m_nCount, CRopeManager::ROPE_BATCH_CAPACITY);
	// The last slot still holds the 128th rope, so the one refused after it did not overwrite it.
	EXPECT_EQ(full.m_pRopes[CRopeManager::ROPE_BATCH_CAPACITY - 1], ropes[CRopeManager::ROPE_BATCH_CAPACITY - 1]);
	EXPECT_EQ(manager.Batches()[1].m_nCount, 1) << "another material pair has its own batch";
	// The back material was not passed to Create; its name is the front material's with "_back"
	// added.
	EXPECT_STREQ(ropes[0]->BackMaterial()->GetName(), "cable/cable_back");

	manager.ResetRenderCache();
	EXPECT_EQ(manager.Batches().size(), 2u) << "a reset keeps the batches";
	EXPECT_EQ(manager.Batches()[0].m_nCount, 0);
	EXPECT_EQ(manager.Batches()[1].m_nCount, 0);
}

TEST_F(RopeManagerTest, ARopeWithoutMaterialIsIgnoredAndAReleasedRopeLeavesItsBatch)
{
	CRopeManager &manager = RopeManager();
	C_RopeKeyframe *pFirst = Rope("cable/cable");
	C_RopeKeyframe *pSecond = Rope("cable/cable");
	IQMaterialSystem *pSaved = g_pMaterialSystem;
	// With no material system the rope is created without a front material. The pointer is put
	// back before the assertion below, which would leave the test at once if it failed.
	g_pMaterialSystem = nullptr;
	C_RopeKeyframe *pBare = Rope("cable/cable");
	g_pMaterialSystem = pSaved;
	ASSERT_EQ(pBare->FrontMaterial(), nullptr);

	manager.ResetRenderCache();
	manager.AddToRenderCache(pBare);
	// This relies on the Clear in SetUp, because a reset alone would leave earlier batches in the
	// list with a count of 0.
	EXPECT_TRUE(manager.Batches().empty()) << "no material, nothing to batch";
	manager.AddToRenderCache(pFirst);
	manager.AddToRenderCache(pSecond);
	ASSERT_EQ(manager.Batches().size(), 1u);
	pFirst->Release();
	ASSERT_EQ(manager.Batches()[0].m_nCount, 1);
	// The remaining rope moves down into slot 0, so the slots below the count stay free of gaps.
	EXPECT_EQ(manager.Batches()[0].m_pRopes[0], pSecond);
}

TEST_F(RopeManagerTest, SmoothingNeedsTheBackMaterialTheSwitchAndShaderLevelAbove70)
{
	IMaterialSystemHardwareConfig *pSavedConfig = g_pMaterialSystemHardwareConfig;
	g_pMaterialSystemHardwareConfig = &HardwareConfig();
	const int nSavedLevel = MaterialSystemConfig().m_nSupportLevel;
	IQMaterial *pBack = m_Drawing.m_Materials.FindMaterial("cable/cable_back", "Other textures", false);
	struct SmoothCase
	{
		bool m_bBack;
		int m_nSmooth;
		int m_nLevel;
		bool m_bApplies;
	};
	// The first row meets all three conditions and the next three each break one of them. Levels
	// 70 and 71 pin the limit: 70 itself is not enough.
	const SmoothCase cases[] = {
		{true, 1, 90, true}, {false, 1, 90, false}, {true, 0, 90, false}, {true, 1, 70, false}, {true, 1, 71, true}};
	for (const SmoothCase &c : cases)
	{
		rope_smooth.SetValue(c.m_nSmooth);
		MaterialSystemConfig().m_nSupportLevel = c.m_nLevel;
		EXPECT_EQ(RopeSmoothingApplies(c.m_bBack ? pBack : nullptr), c.m_bApplies)
			<< "back " << c.m_bBack << " rope_smooth " << c.m_nSmooth << " level " << c.m_nLevel;
	}
	// The loop uses EXPECT, which does not leave the test, so a failed case still reaches these
	// lines and the global settings are put back.
	rope_smooth.SetValue(rope_smooth.GetDefault());
	MaterialSystemConfig().m_nSupportLevel = nSavedLevel;
	g_pMaterialSystemHardwareConfig = pSavedConfig;
}

TEST_F(RopeManagerTest, TheSmoothedStripIsWidenedOnTheScreenAndThinnerPointsMoreOpaque)
{
	m_Drawing.m_EngineClient.m_nScreenWidth = 640;
	m_Drawing.m_EngineClient.m_nScreenHeight = 480;
	// Across 640 pixels a unit at distance d covers k / d pixels.
	const float k = 320.0f / std::tan(ViewRender().GetViewSetup().fov * std::numbers::pi_v<float> / 360.0f);
	const Vector eye = CurrentViewOrigin();
	BeamSegment points[2] = {
		{eye + Vector(k * 10.0f, 0, 0), Vector(1, 1, 1), 0.0f, 1.0f, 1.0f}, // 0.1 pixels wide
		{eye + Vector(k / 10.0f, 0, 0), Vector(1, 1, 1), 0.0f, 1.0f, 1.0f}, // 10 pixels wide
	};
	SmoothRopeStrip(points, 2);
	// A width of 1 covers 0.1 pixels here, so reaching 0.3 pixels takes a width of 3.
	EXPECT_NEAR(points[0].m_flWidth, 3.0f, 1e-3f) << "held to 0.3 pixels";
	// The alpha follows the width before it was widened: 0.5 - 0.3 x 0.0571 = 0.483. Using the
	// held 0.3 pixels would give 0.449.
	EXPECT_NEAR(points[0].m_flAlpha, 0.5f - 0.3f * (0.1f / 1.75f), 1e-3f);
	EXPECT_NEAR(points[1].m_flWidth, 1.4f, 1e-3f) << "enlarged by 1.4";
	// The ratio 10 / 1.75 is held to 1, which leaves 0.5 - 0.3 = 0.2; unheld it would drive the
	// alpha below zero.
	EXPECT_NEAR(points[1].m_flAlpha, 0.2f, 1e-3f) << "wider than 1.75 pixels: the least alpha";
}
