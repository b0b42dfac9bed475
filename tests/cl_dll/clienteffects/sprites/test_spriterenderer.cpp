// The sprite renderer: the quad's axes by orientation type, glow blends by
// visibility and distance, and the draw refusing what has no sprite or axes.
#include "spritefixture.h"

#include "cl_dll/clienteffects/sprites/spriteconvars.h"
#include "cl_dll/clienteffects/sprites/spriterenderer.h"
#include "cl_dll/view/viewstate.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <cmath>

namespace
{
// Compares by component with a small tolerance, because axes built from angles and normalised
// vectors carry rounding error. The label tells which axis failed.
void ExpectVector(const Vector &actual, const Vector &expected, const char *pszWhat)
{
	EXPECT_NEAR(actual.x, expected.x, 1e-4f) << pszWhat;
	EXPECT_NEAR(actual.y, expected.y, 1e-4f) << pszWhat;
	EXPECT_NEAR(actual.z, expected.z, 1e-4f) << pszWhat;
}

// The blend is the visibility times (1200 / distance) squared, held at 1 for nearer sprites: at
// 2400 units that is 0.5 x 0.5 = 0.25. The scale is multiplied by distance / 200, so 2400 gives
// 12, and a scale of 0 counts as 1, so 1200 gives 6. Under effect 14 the blend is visibility times
// alpha / 255, as in 51 / 255 = 0.2. A zero blend leaves the scale as it was.
TEST(SpriteGlowBlendTest, VisibilityDistanceRenderModeAndEffectGiveTheBlendAndScale)
{
	const struct
	{
		float m_flVisible, m_flDistance;
		int m_nRenderMode, m_nRenderFX, m_nAlpha;
		float m_flScale;
		float m_flBlend, m_flScaleOut;
	} cases[] = {
		// Full up to 1200 units, a quarter at 2400; the scale keeps the screen size.
		{1.0f, 2400.0f, 3, 0, 255, 1.0f, 0.25f, 12.0f},
		{1.0f, 600.0f, 3, 0, 255, 2.0f, 1.0f, 6.0f},
		{0.5f, 1200.0f, 3, 0, 255, 0.0f, 0.5f, 6.0f},
		// Render mode 9 keeps its scale.
		{1.0f, 2400.0f, 9, 0, 255, 1.0f, 0.25f, 1.0f},
		// Render effect 14 ignores distance.
		{1.0f, 2400.0f, 3, 14, 51, 1.0f, 0.2f, 1.0f},
		{0.5f, 100000.0f, 3, 14, 255, 1.0f, 0.5f, 1.0f},
		// Unseen, or no distance: nothing.
		{0.0f, 100.0f, 3, 0, 255, 1.0f, 0.0f, 1.0f},
		{1.0f, 0.0f, 3, 0, 255, 1.0f, 0.0f, 1.0f},
	};
	for (const auto &entry : cases)
	{
		// The function changes its scale argument in place, so each case passes a copy and checks
		// it after the call.
		float flScale = entry.m_flScale;
		EXPECT_FLOAT_EQ(GlowBlendAtDistance(entry.m_flVisible, entry.m_flDistance, entry.m_nRenderMode,
											entry.m_nRenderFX, entry.m_nAlpha, flScale),
						entry.m_flBlend)
			<< entry.m_flDistance << " mode " << entry.m_nRenderMode << " fx " << entry.m_nRenderFX;
		EXPECT_FLOAT_EQ(flScale, entry.m_flScaleOut) << entry.m_flDistance << " mode " << entry.m_nRenderMode;
	}
}

// The current view is shared by the whole client, so the fixture remembers it and restores it
// after each test.
class SpriteAxesTest : public ::testing::Test
{
protected:
	void TearDown() override { SetCurrentView(m_vecSavedOrigin, m_angSavedAngles, m_nSavedViewId); }

	// These initialisers run when the fixture is constructed, before a test body can change the
	// view.
	Vector m_vecSavedOrigin = CurrentViewOrigin();
	QAngle m_angSavedAngles = CurrentViewAngles();
	int m_nSavedViewId = CurrentViewId();
};

TEST_F(SpriteAxesTest, EachOrientationTypeTurnsTheQuad)
{
	// Looking along +x.
	SetCurrentView(Vector(0, 0, 0), QAngle(0, 0, 0), VIEW_ID_MAIN);
	// Read back after the view is set, so the parallel cases are compared with the view's own axes
	// and not with constants worked out separately.
	const Vector viewForward = CurrentViewForward(), viewRight = CurrentViewRight(), viewUp = CurrentViewUp();
	// In the upright cases the right axis is the cross product of forward and up. Forward (0, -1,
	// 0) with up (0, 0, 1) gives right (-1, 0, 0), and forward (1, 0, 0) gives (0, -1, 0).
	const struct
	{
		int m_nType;
		Vector m_vecOrigin;
		QAngle m_angAngles;
		Vector m_vecForward, m_vecRight, m_vecUp;
	} cases[] = {
		{SPRITE_PARALLEL_UPRIGHT, Vector(50, 0, 0), QAngle(0, 0, 0), Vector(1, 0, 0), Vector(0, -1, 0), Vector(0, 0, 1)},
		// Across the direction toward the world origin: from (0, 100, 0) that is -y.
		{SPRITE_FACING_UPRIGHT, Vector(0, 100, 0), QAngle(0, 0, 0), Vector(0, -1, 0), Vector(-1, 0, 0),
		 Vector(0, 0, 1)},
		{SPRITE_PARALLEL, Vector(50, 0, 0), QAngle(0, 0, 0), viewForward, viewRight, viewUp},
		// Yaw 90 faces +y.
		{SPRITE_ORIENTED, Vector(50, 0, 0), QAngle(0, 90, 0), Vector(0, 1, 0), Vector(1, 0, 0), Vector(0, 0, 1)},
		// Rolled 90 degrees: right becomes the view's up, up the view's left.
		{SPRITE_PARALLEL_ORIENTED, Vector(50, 0, 0), QAngle(0, 0, 90), viewForward, viewUp, -viewRight},
		// Parallel with a roll counts as parallel-oriented.
		{SPRITE_PARALLEL, Vector(50, 0, 0), QAngle(0, 0, 90), viewForward, viewUp, -viewRight},
	};
	for (const auto &entry : cases)
	{
		SpriteAxes_t axes;
		ASSERT_TRUE(C_SpriteRenderer::GetSpriteAxes(entry.m_nType, entry.m_vecOrigin, entry.m_angAngles, axes));
		ExpectVector(axes.m_vecForward, entry.m_vecForward, "forward");
		ExpectVector(axes.m_vecRight, entry.m_vecRight, "right");
		ExpectVector(axes.m_vecUp, entry.m_vecUp, "up");
	}
}

// With forward along the z axis, its cross product with world up has zero length and gives no
// right axis, so x serves as up instead. The cases reach this by the view's pitch and by sprites
// directly above and below the world origin.
TEST_F(SpriteAxesTest, AnUprightSpriteFacingStraightUpOrDownTakesWorldXAsUp)
{
	// Looking straight down; a facing sprite right above the world origin.
	SetCurrentView(Vector(0, 0, 100), QAngle(90, 0, 0), VIEW_ID_MAIN);
	const struct
	{
		int m_nType;
		Vector m_vecOrigin;
	} cases[] = {
		{SPRITE_PARALLEL_UPRIGHT, Vector(0, 0, 0)},
		{SPRITE_FACING_UPRIGHT, Vector(0, 0, 100)},
		{SPRITE_FACING_UPRIGHT, Vector(0, 0, -100)},
	};
	for (const auto &entry : cases)
	{
		SpriteAxes_t axes;
		ASSERT_TRUE(C_SpriteRenderer::GetSpriteAxes(entry.m_nType, entry.m_vecOrigin, QAngle(0, 0, 0), axes));
		ExpectVector(axes.m_vecUp, Vector(1, 0, 0), "up");
		// A proper frame: unit axes at right angles.
		EXPECT_NEAR(axes.m_vecRight.Length(), 1.0f, 1e-4f);
		EXPECT_NEAR(axes.m_vecForward.Length(), 1.0f, 1e-4f);
		EXPECT_NEAR(axes.m_vecRight.Dot(axes.m_vecUp), 0.0f, 1e-4f);
		EXPECT_NEAR(axes.m_vecForward.Dot(axes.m_vecRight), 0.0f, 1e-4f);
		// Normalising a zero-length vector by dividing would show up here as not-a-number.
		EXPECT_FALSE(std::isnan(axes.m_vecRight.x));
	}
}

TEST_F(SpriteAxesTest, ABadOrientationTypeWarnsAndSetsNoAxes)
{
	for (int nType : {5, 9, -1})
	{
		// A new capture for each type, so a warning printed for an earlier type cannot satisfy the
		// check for this one.
		testsupport::CSpewCapture spew;
		SpriteAxes_t axes;
		EXPECT_FALSE(C_SpriteRenderer::GetSpriteAxes(nType, Vector(0, 0, 0), QAngle(0, 0, 0), axes));
		// The newline in the searched text ends the number, so a longer number that starts with
		// the same digits does not match.
		EXPECT_NE(spew.Text().find("GetSpriteAxes: Bad sprite type " + std::to_string(nType) + "\n"),
				  std::string::npos)
			<< spew.Text();
	}
}

// Adds a renderer to the sprite fixture, with a request that names the sprite model and a place
// 100 units along x. Everything else in the request keeps its defaults, and each test changes only
// what it is about.
class SpriteDrawTest : public spritetest::SpriteTest
{
protected:
	SpriteDrawRequest_t Request()
	{
		SpriteDrawRequest_t request;
		request.m_pModel = SpriteModel();
		request.m_vecOrigin = Vector(100, 0, 0);
		return request;
	}
	C_SpriteRenderer m_Renderer;
};

TEST_F(SpriteDrawTest, ABadOrientationTypeIsSkippedAfterItsWarning)
{
	// The type comes from the material this time: it is read through the model's sprite record and
	// reaches the axes step inside the draw.
	WriteSpriteMaterial(16, 16, "\t\"$spriteorientation\" \"7\"\n");
	testsupport::CSpewCapture spew;
	EXPECT_EQ(m_Renderer.DrawSprite(Request()), 0);
	// Exactly one warning: the draw stops at the refused type and does not ask for the axes again.
	EXPECT_EQ(testsupport::CountOf(spew.Text(), "GetSpriteAxes: Bad sprite type 7\n"), 1);
}

TEST_F(SpriteDrawTest, NothingIsDrawnWithoutASpriteOrWithSpritesSwitchedOff)
{
	// A valid material is in place, so each refusal below comes from the request or the switch and
	// not from a missing sprite.
	WriteSpriteMaterial(16, 16);
	SpriteDrawRequest_t studio = Request();
	studio.m_pModel = m_ModelInfo.GetModel(baseentitytest::kStudioModel);
	SpriteDrawRequest_t none = Request();
	none.m_pModel = nullptr;
	EXPECT_EQ(m_Renderer.DrawSprite(studio), 0);
	EXPECT_EQ(m_Renderer.DrawSprite(none), 0);
	r_drawsprites.SetValue(0);
	EXPECT_EQ(m_Renderer.DrawSprite(Request()), 0);
	// The switch outlives the test and has to be turned on again. The last draw also shows that
	// the refused request was otherwise drawable.
	r_drawsprites.SetValue(1);
	EXPECT_EQ(m_Renderer.DrawSprite(Request()), 1);
}
} // namespace
