// A sprite model's record: its size and frames from its base texture, the
// frame's extents around "$spriteorigin", the sprite variables it sets, and
// the screen-space frame kept inside the clip rectangle.
#include "spritefixture.h"

#include "cl_dll/clienteffects/enginesprite.h"
#include "cl_dll/clienteffects/sprites/spritescreenclip.h"
#include "support/fakeengineclient.h"

#include <gtest/gtest.h>

namespace
{
using spritetest::SpriteTest;

// Each case writes a 64 by 128 material, loads it into a fresh record and compares the four
// extents. The first origin number is a share of the width measured from the left, the second a
// share of the height measured from the top. For "[0.25 1]" the left is -0.25 x 64 = -16, the
// right 0.75 x 64 = 48, the up 1 x 128 = 128 and the down 0.
TEST_F(SpriteTest, TheExtentsFollowTheSpriteOriginPoint)
{
	const struct
	{
		const char *m_pszOriginLine;
		float m_flUp, m_flDown, m_flLeft, m_flRight;
	} cases[] = {
		// The centre by default.
		{"", 64.0f, -64.0f, -32.0f, 32.0f},
		{"\t\"$spriteorigin\" \"[0.25 1]\"\n", 128.0f, 0.0f, -16.0f, 48.0f},
		// Not a vector: the centre.
		{"\t\"$spriteorigin\" \"middle\"\n", 64.0f, -64.0f, -32.0f, 32.0f},
	};
	int nCase = 0;
	for (const auto &entry : cases)
	{
		// The counter gives every case its own file name, so a case cannot be answered with the
		// material an earlier case loaded from the same system.
		const std::string name = "sprites/origin" + std::to_string(nCase++) + ".qmt";
		WriteSpriteMaterial(64, 128, entry.m_pszOriginLine, name);
		CSpriteMaterial sprite;
		ASSERT_TRUE(sprite.Load(name.c_str())) << entry.m_pszOriginLine;
		EXPECT_EQ(sprite.GetWidth(), 64);
		EXPECT_EQ(sprite.GetHeight(), 128);
		EXPECT_EQ(sprite.GetFrameCount(), 1);
		EXPECT_FLOAT_EQ(sprite.GetUp(), entry.m_flUp) << entry.m_pszOriginLine;
		EXPECT_FLOAT_EQ(sprite.GetDown(), entry.m_flDown) << entry.m_pszOriginLine;
		EXPECT_FLOAT_EQ(sprite.GetLeft(), entry.m_flLeft) << entry.m_pszOriginLine;
		EXPECT_FLOAT_EQ(sprite.GetRight(), entry.m_flRight) << entry.m_pszOriginLine;
	}
}

// No material is written here, so both routes must fail: a direct load returns false and leaves
// the record without a material, and the lookup by model gives null instead of an empty record.
TEST_F(SpriteTest, AMissingMaterialLoadsNothing)
{
	CSpriteMaterial sprite;
	EXPECT_FALSE(sprite.Load("sprites/nothing_here"));
	EXPECT_EQ(sprite.GetMaterial(), nullptr);
	EXPECT_EQ(GetSpriteMaterialOfModel(SpriteModel()), nullptr);
}

TEST_F(SpriteTest, TheSpriteVariablesAreSetOnTheMaterial)
{
	// The starting values differ from the ones set below, so reading back 4 and 9 shows that the
	// setters wrote them.
	WriteSpriteMaterial(16, 16, "\t\"$frame\" \"0\"\n\t\"$spriteRenderMode\" \"0\"\n\t\"$spriteorientation\" \"3\"\n");
	CSpriteMaterial *pSprite = GetSpriteMaterialOfModel(SpriteModel());
	ASSERT_NE(pSprite, nullptr);
	EXPECT_EQ(pSprite->QueryOrientation(), 3);
	pSprite->SelectFrame(4.0f);
	pSprite->ApplyRenderMode(9);
	IQMaterial *pMaterial = pSprite->GetMaterial();
	EXPECT_FLOAT_EQ(pMaterial->FindVar("$frame")->GetFloatValue(), 4.0f);
	EXPECT_EQ(pMaterial->FindVar("$spriteRenderMode")->GetIntValue(), 9);
	// Mode 9 is still in place at this point. Additive gives 5, and switching it off gives 2 and
	// does not bring back the earlier 9.
	pSprite->UseAdditiveBlend(true);
	EXPECT_EQ(pMaterial->FindVar("$spriteRenderMode")->GetIntValue(), 5);
	pSprite->UseAdditiveBlend(false);
	EXPECT_EQ(pMaterial->FindVar("$spriteRenderMode")->GetIntValue(), 2);
}

TEST_F(SpriteTest, AMaterialWithoutOrientationFacesTheViewUpright)
{
	WriteSpriteMaterial(16, 16);
	CSpriteMaterial *pSprite = GetSpriteMaterialOfModel(SpriteModel());
	ASSERT_NE(pSprite, nullptr);
	EXPECT_EQ(pSprite->QueryOrientation(), 0);
}

// Puts a 640 by 480 fake engine behind the sprite fixture, because the clip rectangle is limited
// by the screen size the engine reports.
class SpriteClipTest : public SpriteTest
{
protected:
	void SetUp() override
	{
		SpriteTest::SetUp();
		m_pSavedEngine = g_pEngineClient;
		m_Engine.m_nScreenWidth = 640;
		m_Engine.m_nScreenHeight = 480;
		g_pEngineClient = &m_Engine;
	}
	void TearDown() override
	{
		// The rectangle is held outside the fixture, so one left set would clip the sprites of
		// later tests.
		ClearSpriteClipRect();
		// The global must stop pointing at m_Engine before the fixture is destroyed, and the base
		// teardown gets back the engine its own setup left.
		g_pEngineClient = m_pSavedEngine;
		SpriteTest::TearDown();
	}

	testsupport::CFakeEngineClient m_Engine;
	IQEngineClient *m_pSavedEngine = nullptr;
};

TEST_F(SpriteClipTest, TheClipRectangleStaysOnTheScreen)
{
	// The first four numbers are the request, the last four the stored result. An oversized
	// request shrinks to the whole screen. One that starts past the corner is moved to (640, 480)
	// with no size, yet still counts as enabled, which keeps an empty rectangle distinct from no
	// clipping.
	const struct
	{
		int x, y, w, h;
		int m_nX, m_nY, m_nW, m_nH;
	} cases[] = {
		{10, 20, 100, 50, 10, 20, 100, 50},
		{-5, -5, 2000, 2000, 0, 0, 640, 480},
		{700, 500, 10, 10, 640, 480, 0, 0},
	};
	for (const auto &entry : cases)
	{
		SetSpriteClipRect(entry.x, entry.y, entry.w, entry.h);
		const SpriteClipRect_t &clip = SpriteScreenClipRect();
		EXPECT_TRUE(clip.m_bEnabled);
		EXPECT_EQ(clip.m_nX, entry.m_nX);
		EXPECT_EQ(clip.m_nY, entry.m_nY);
		EXPECT_EQ(clip.m_nWidth, entry.m_nW);
		EXPECT_EQ(clip.m_nHeight, entry.m_nH);
	}
	ClearSpriteClipRect();
	EXPECT_FALSE(SpriteScreenClipRect().m_bEnabled);
	EXPECT_EQ(SpriteScreenClipRect().m_nWidth, 0);
}

TEST_F(SpriteClipTest, AFrameOutsideTheClipRectangleDrawsNothing)
{
	WriteSpriteMaterial(32, 32);
	CSpriteMaterial *pSprite = GetSpriteMaterialOfModel(SpriteModel());
	ASSERT_NE(pSprite, nullptr);
	SetSpriteClipRect(100, 100, 200, 200);
	// The frame is 32 wide and its x is the left edge. At x = 68 it ends at 68 + 32 = 100, just
	// touching the rectangle, and at 300 it starts at 100 + 200. Touching edges do not overlap, so
	// neither is drawn.
	const struct
	{
		int x, y;
		bool m_bDrawn;
	} cases[] = {
		{10, 150, false},  // wholly left
		{68, 150, false},  // ends where the rectangle starts
		{150, 10, false},  // wholly above
		{300, 150, false}, // starts where it ends
		{90, 150, true},   // overlaps the left edge
		{150, 150, true},
	};
	for (const auto &entry : cases)
		EXPECT_EQ(pSprite->DrawScreenFrame(0.0f, entry.x, entry.y, nullptr), entry.m_bDrawn) << entry.x << "," << entry.y;
	ClearSpriteClipRect();
	// The same place was refused above, so drawing it now shows that the rectangle was the cause.
	EXPECT_TRUE(pSprite->DrawScreenFrame(0.0f, 10, 150, nullptr));
}
} // namespace

namespace
{
// A model's sprite record is kept between lookups, as the repeated pointer shows, but it belongs
// to the material system it was made with. Once the global system changes, the old record must not
// be handed out.
TEST_F(SpriteTest, AnotherMaterialSystemStartsTheModelsDataAfresh)
{
	WriteSpriteMaterial(16, 16);
	CSpriteMaterial *pFirst = GetSpriteMaterialOfModel(SpriteModel());
	ASSERT_NE(pFirst, nullptr);
	EXPECT_EQ(GetSpriteMaterialOfModel(SpriteModel()), pFirst);
	{
		// A second session's material system over an empty game directory.
		testsupport::CTempGameFileSystem emptyGame{"GAME"};
		CMaterialSystem other;
		other.SetFileSystem(emptyGame.Get());
		g_pMaterialSystem = &other;
		EXPECT_EQ(GetSpriteMaterialOfModel(SpriteModel()), nullptr);
		// Must run while the second system still exists, since that system is destroyed at the end
		// of this block.
		ReleaseSpriteModelData();
	}
	// The global would otherwise point at a destroyed local, both for the next lookup and for the
	// fixture's teardown.
	g_pMaterialSystem = &m_Materials;
	CSpriteMaterial *pAgain = GetSpriteMaterialOfModel(SpriteModel());
	ASSERT_NE(pAgain, nullptr);
	EXPECT_EQ(pAgain->GetWidth(), 16);
}
} // namespace
