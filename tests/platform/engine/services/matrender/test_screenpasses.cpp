// Screen quads, frame copies and the pixel-width of a sphere: a screen quad
// records a screen pass over the current viewport naming the material and
// shader; a frame copy records its destination, an unknown one nothing; the
// frame-buffer copies start at the full-frame targets.
#include "matrenderfixture.h"

#include "engine/services/materialsystem.h"
#include "support/testsupport.h"

namespace
{
using matrendertest::CMatRenderFixture;
using testsupport::CSpewCapture;

// These tests drive the fixture's render context with screen quads, frame copies, pixel read-backs
// and device restores, then check what came out. Drawing calls are judged by the frame that
// Finish() hands back, whose views hold the recorded items in order; the other calls are judged by
// their return values. The sphere test opens a view on the shared recorder itself, so it must also
// close it. The restore test passes plain functions without arguments, which is why its results go
// through file-level counters.
class ScreenPassTest : public CMatRenderFixture
{
};

TEST_F(ScreenPassTest, ScreenQuadCoversTheViewportWithTheMaterial)
{
	IQMaterial *pMaterial = MaterialSystem().FindMaterial("effects/none_such", "ClientEffect textures", false);
	ASSERT_TRUE(pMaterial->IsErrorMaterial());
	m_Context.PushRenderTarget("_rt_Camera");
	// Set after the push and before the quad, so the one view expected below shows that the change
	// alone records no view.
	m_Context.SetViewport(16, 32, 64, 128);
	m_Context.DrawScreenSpaceQuad(pMaterial);
	m_Context.PopRenderTarget();

	const DrawFrame_t &frame = Finish();
	ASSERT_EQ(frame.m_Views.size(), 1u);
	EXPECT_EQ(frame.m_Views[0].m_strTarget, "_rt_Camera");
	ASSERT_FALSE(frame.m_Views[0].m_Items.empty());
	const DrawItem_t &pass = frame.m_Views[0].m_Items[0];
	EXPECT_EQ(pass.m_eKind, DRAW_ITEM_SCREEN_PASS);
	EXPECT_EQ(pass.m_strMaterial, pMaterial->GetName());
	// The values hold x, y, width and height, while the bounds below hold corners: 16 + 64 = 80
	// and 32 + 128 = 160.
	EXPECT_EQ(pass.m_Values, (std::vector<float>{16, 32, 64, 128}));
	ASSERT_EQ(pass.m_Vertices.size(), 6u);
	EXPECT_EQ(pass.m_flMins[0], 16.0f);
	EXPECT_EQ(pass.m_flMins[1], 32.0f);
	EXPECT_EQ(pass.m_flMaxs[0], 80.0f);
	EXPECT_EQ(pass.m_flMaxs[1], 160.0f);
	EXPECT_FALSE(pass.m_Shading.m_bDepthTest);
	EXPECT_EQ(m_Context.GetBoundMaterial(), pMaterial);
}

TEST_F(ScreenPassTest, FrameCopyRecordsItsDestination)
{
	// Drawn first, so the copy has to come second in the items.
	DrawTriangle(0, 0, 0);
	m_Context.CopyRenderTargetToTexture("_rt_FullFrameFB");
	CSpewCapture spew;
	m_Context.CopyRenderTargetToTexture("_rt_Elsewhere");
	EXPECT_NE(spew.TextOf(SPEW_WARNING).find("_rt_Elsewhere"), std::string::npos) << spew.Text();
	const std::vector<DrawItem_t> items = ItemsOf(Finish());
	ASSERT_EQ(items.size(), 2u);
	EXPECT_EQ(items[1].m_eKind, DRAW_ITEM_FRAME_COPY);
	EXPECT_EQ(items[1].m_strText, "_rt_FullFrameFB");
}

TEST_F(ScreenPassTest, FrameBufferCopiesStartAtTheFullFrameTargets)
{
	EXPECT_STREQ(m_Context.GetFrameBufferCopyTexture(0), "_rt_FullFrameFB");
	EXPECT_STREQ(m_Context.GetFrameBufferCopyTexture(2), "_rt_FullFrameFB2");
	m_Context.SetFrameBufferCopyTexture("_rt_PowerOfTwoFB", 0);
	EXPECT_STREQ(m_Context.GetFrameBufferCopyTexture(0), "_rt_PowerOfTwoFB");
	// An index out of range gives an empty string, not null.
	EXPECT_STREQ(m_Context.GetFrameBufferCopyTexture(9), "");
}

TEST_F(ScreenPassTest, SphereWidthFollowsDistanceAndFieldOfView)
{
	// 90 degrees across 640 pixels: a sphere of radius r at depth d spans
	// 2r * 320 / d pixels.
	CDrawListRecorder::Get().BeginView(EyeView());
	EXPECT_NEAR(m_Context.ComputePixelWidthOfSphere(Vector(100, 0, 0), 10), 64.0f, 1e-3f);
	// Depth counts, not straight distance: 2 * 10 * 320 / 200 = 32, whatever the 50 units
	// sideways.
	EXPECT_NEAR(m_Context.ComputePixelWidthOfSphere(Vector(200, 50, 0), 10), 32.0f, 1e-3f);
	// A sphere behind the eye has no width.
	EXPECT_EQ(m_Context.ComputePixelWidthOfSphere(Vector(-100, 0, 0), 10), 0.0f);
	CDrawListRecorder::Get().EndView();
}

TEST_F(ScreenPassTest, ReadBackFillsTheRectangleOrRefusesIt)
{
	// The buffer holds 24 bytes but the call fills 3 * 2 pixels of 3 bytes, 18 in all; the 0xAB at
	// index 18 shows that nothing is written past them.
	std::vector<uint8_t> pixels(4 * 3 * 2, 0xAB);
	EXPECT_TRUE(m_Context.ReadBackPixels(0, 0, 3, 2, 2, pixels.data()));
	EXPECT_EQ(std::count(pixels.begin(), pixels.begin() + 18, 0), 18);
	EXPECT_EQ(pixels[18], 0xAB);
	EXPECT_FALSE(m_Context.ReadBackPixels(0, 0, 3, 2, 13, pixels.data()));
	EXPECT_FALSE(m_Context.ReadBackPixels(0, 0, 0, 2, 0, pixels.data()));
}

int g_nRestoreOrder = 0;
int g_nFirstRestored = 0;
int g_nSecondRestored = 0;

void FirstRestore()
{
	// Counting up before storing makes the first call 1, so 0 means never called.
	g_nFirstRestored = ++g_nRestoreOrder;
}

void SecondRestore()
{
	g_nSecondRestored = ++g_nRestoreOrder;
}

TEST_F(ScreenPassTest, RestoreRunsEachCallbackOnceInOrder)
{
	g_nRestoreOrder = g_nFirstRestored = g_nSecondRestored = 0;
	m_Context.AddRestoreCallback(FirstRestore);
	m_Context.AddRestoreCallback(SecondRestore);
	// Adding the same function twice keeps one entry, in its first place.
	m_Context.AddRestoreCallback(FirstRestore);
	EXPECT_EQ(m_Context.RestoreDevice(), 2);
	EXPECT_EQ(g_nFirstRestored, 1);
	EXPECT_EQ(g_nSecondRestored, 2);
	m_Context.RemoveRestoreCallback(FirstRestore);
	EXPECT_EQ(m_Context.RestoreDevice(), 1);
	EXPECT_EQ(g_nFirstRestored, 1);
	// The counter runs on from 2, so the callback still registered stores 3 while the removed one
	// keeps its old 1.
	EXPECT_EQ(g_nSecondRestored, 3);
}
} // namespace
