// The light glow and the sun as the server sends them: a light glow's one
// sprite fades with distance (and out again beyond the maximum when it has an
// outer maximum), shows nothing from behind when one-sided, and follows what
// is sent; the sun's glow and disc take its colour with the largest component
// made 1 (white for black), the disc brightening near the view's axis; the
// glow and proxy materials are held from level start to level end.
#include "glowrenderfixture.h"

#include "cl_dll/recvtables/clientclasslookup.h"
#include "cl_dll/recvtables/recvproplookup.h"

#include "cl_dll/clienteffects/particles/clienteffectprecachesystem.h"
#include "cl_dll/view/c_lightglow.h"
#include "cl_dll/view/c_sun.h"
#include "cl_dll/view/glowoverlayconvars.h"
#include "cl_dll/view/glowoverlaysystem.h"
#include "cl_dll/view/pixelvisibilityconvars.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace
{
using glowrendertest::DrawnMesh_t;

// Builds light glow and sun entities, fills in their networked fields and calls OnDataChanged to
// stand for an update from the server. The entities pass the values on to overlays they own, and
// the tests read those overlays directly or draw them and look at the meshes the fixture's render
// context recorded. The overlays sit in one global list that is drawn as a whole, so a test
// releases its entities before the next ones are made. Fade and colour formulas are also tried on
// bare overlays without an entity, and the last tests cover the receive tables and the precached
// materials.
class GlowEntitiesTest : public glowrendertest::GlowRenderTest
{
protected:
	void SetUp() override
	{
		GlowRenderTest::SetUp();
		// With frames of 0.01 s a decay time of 0.01 s brings a glow to full visibility in a
		// single draw, so the tests need not draw several frames before looking.
		cl_sun_decay_rate.SetValue(0.01f);
	}
	void TearDown() override
	{
		// The console variable is global and would carry the short decay time into other tests.
		cl_sun_decay_rate.SetValue(cl_sun_decay_rate.GetDefault());
		GlowRenderTest::TearDown();
	}
	// A light glow made as the server first sends it: at (300, 0, 0) facing
	// back at the view, orange, 10 by 20.
	C_LightGlow *MakeLightGlow(int nMin, int nMax, int nOuter, int nSpawnFlags = 0)
	{
		// The caller has to end with Release, which also takes the glow off the global list.
		auto *pGlow = Networked<C_LightGlow>(40);
		pGlow->m_clrRender.SetColor(255, 102, 0, 255);
		pGlow->m_nHorizontalSize = 10;
		pGlow->m_nVerticalSize = 20;
		pGlow->m_nMinDist = nMin;
		pGlow->m_nMaxDist = nMax;
		pGlow->m_nOuterMaxDist = nOuter;
		pGlow->m_spawnflags = nSpawnFlags;
		pGlow->m_flGlowProxySize = 6.0f;
		pGlow->SetLocalOrigin(Vector(300, 0, 0));
		pGlow->SetLocalAngles(QAngle(0, 180, 0));
		// Comes after the fields are set, because sizes and distances are copied into the overlay
		// on creation and a later update does not refresh them.
		pGlow->OnDataChanged(DATA_UPDATE_CREATED);
		return pGlow;
	}
	// The colour a light glow's sprite gets seen from the view origin.
	static Vector SeenColour(const C_LightGlowOverlay &glow)
	{
		float flHorz = 0.0f;
		float flVert = 0.0f;
		Vector colour;
		// The entity hands out its overlay as const, while this call needs a non-const one. The
		// 1.0 is the dot product for looking straight at the glow; the two sizes are not used.
		const_cast<C_LightGlowOverlay &>(glow).CalcSpriteColorAndSize(1.0f, glow.m_Sprites[0], flHorz, flVert,
																	 colour);
		return colour;
	}
};

TEST_F(GlowEntitiesTest, ALightGlowFadesInToItsMaximumAndOutToItsOuterMaximum)
{
	struct Case
	{
		int m_nOuter;
		float m_flDistance;
		float m_flFade;
	};
	// With a minimum of 100 and a maximum of 200, a distance of 150 gives (150 - 100) / 100 = 0.5.
	// An outer maximum of 400 fades it out again, so 300 gives (400 - 300) / 200 = 0.5 and
	// anything from 400 on gives 0.
	const Case cases[] = {
		{0, 50.0f, 0.0f},	  {0, 150.0f, 0.5f},  {0, 200.0f, 1.0f},	{0, 5000.0f, 1.0f},
		{400, 150.0f, 0.5f}, {400, 300.0f, 0.5f}, {400, 400.0f, 0.0f}, {400, 900.0f, 0.0f},
		// An outer maximum not beyond the maximum is no outer maximum.
		{150, 5000.0f, 1.0f},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.m_nOuter << " at " << c.m_flDistance);
		C_LightGlowOverlay glow;
		glow.m_nMinDist = 100;
		glow.m_nMaxDist = 200;
		glow.m_nOuterMaxDist = c.m_nOuter;
		EXPECT_FLOAT_EQ(glow.DistanceFade(c.m_flDistance), c.m_flFade);
		// With both distances at 100 the fade-in would divide by zero. Just short of the step the
		// answer has to be 0, whatever the outer maximum is.
		glow.m_nMaxDist = glow.m_nMinDist = 100;
		EXPECT_EQ(glow.DistanceFade(99.0f), 0.0f) << "an empty fade range is a step";
	}
}

TEST_F(GlowEntitiesTest, ALightGlowTakesItsSpriteFromWhatIsSentAndIsDrawnWhileSent)
{
	C_LightGlow *pEntity = MakeLightGlow(100, 200, 0);
	// A reference into the entity, so later updates show through it, but it must not be used after
	// Release.
	const C_LightGlowOverlay &glow = pEntity->Glow();
	EXPECT_TRUE(glow.IsActive());
	EXPECT_EQ(g_GlowOverlaySystem.Count(), 1);
	EXPECT_EQ(glow.m_nSpriteCount, 1);
	// Colour bytes are divided by 255: 102 / 255 = 0.4.
	EXPECT_EQ(glow.m_Sprites[0].m_vecColour, Vector(1.0f, 0.4f, 0.0f));
	EXPECT_EQ(glow.m_Sprites[0].m_flHorzSize, 10.0f);
	EXPECT_EQ(glow.m_Sprites[0].m_flVertSize, 20.0f);
	EXPECT_EQ(glow.m_vecPos, Vector(300, 0, 0));
	EXPECT_EQ(glow.m_vecOrigin, Vector(300, 0, 0));
	EXPECT_EQ(glow.m_flProxySize, 6.0f);
	EXPECT_NEAR((glow.m_vecFacing - Vector(-1, 0, 0)).Length(), 0.0f, 1e-5f);
	EXPECT_FALSE(glow.m_bOneSided);

	// A later update refreshes only the colour; the direction always.
	pEntity->m_clrRender.SetColor(0, 0, 255, 255);
	pEntity->m_nHorizontalSize = 99;
	pEntity->m_nMaxDist = 999;
	pEntity->SetLocalAngles(QAngle(0, 90, 0));
	pEntity->OnDataChanged(DATA_UPDATE_DATATABLE_CHANGED);
	EXPECT_EQ(glow.m_Sprites[0].m_vecColour, Vector(0, 0, 1));
	EXPECT_EQ(glow.m_Sprites[0].m_flHorzSize, 10.0f);
	EXPECT_EQ(glow.m_nMaxDist, 200);
	EXPECT_NEAR((glow.m_vecFacing - Vector(0, 1, 0)).Length(), 0.0f, 1e-5f);

	// Drawn: the sprite's own size, 100 units out toward it.
	CGlowOverlay::DrawOverlays();
	ASSERT_EQ(m_Context.m_Drawn.size(), 1u);
	const std::vector<Vector> &corners = m_Context.m_Drawn[0].m_Vertices;
	// The sizes reach out from the centre to each side, so the first corner is 10 to the left (+y)
	// and 20 up. The base overlay's enlargement by 70 does not apply, and the 99 sent later has no
	// effect.
	EXPECT_NEAR((corners[0] - Vector(100, 10, 20)).Length(), 0.0f, 1e-3f);

	pEntity->NotifyShouldTransmit(TRANSMIT_STOPS);
	EXPECT_FALSE(glow.IsActive());
	// Draws add to this list, so it is emptied to show that the next one adds nothing.
	m_Context.m_Drawn.clear();
	CGlowOverlay::DrawOverlays();
	EXPECT_TRUE(m_Context.m_Drawn.empty());
	EXPECT_EQ(g_GlowOverlaySystem.Count(), 1) << "still listed";
	pEntity->NotifyShouldTransmit(TRANSMIT_STARTS);
	EXPECT_TRUE(glow.IsActive());
	pEntity->Release();
	// Asks the list and not the glow, which was destroyed together with the entity.
	EXPECT_EQ(g_GlowOverlaySystem.Count(), 0) << "gone with its entity";
}

TEST_F(GlowEntitiesTest, AOneSidedLightGlowShowsNothingFromBehind)
{
	struct Case
	{
		const char *m_pszName;
		int m_nSpawnFlags;
		float m_flYaw;
		bool m_bSeen;
	};
	// The view is at the origin and the glow at x = 300, so a yaw of 180 faces the view and 0
	// faces away. Side on is the boundary and still counts as seen.
	const Case cases[] = {
		{"one-sided, facing the view", 1, 180.0f, true},
		{"one-sided, facing away", 1, 0.0f, false},
		{"one-sided, side on", 1, 90.0f, true},
		{"two-sided, facing away", 0, 0.0f, true},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszName);
		// With all distances 0 the fade is complete at 300 units, which leaves the facing as the
		// one thing that can hide the glow.
		C_LightGlow *pEntity = MakeLightGlow(0, 0, 0, c.m_nSpawnFlags);
		pEntity->SetLocalAngles(QAngle(0, c.m_flYaw, 0));
		pEntity->OnDataChanged(DATA_UPDATE_DATATABLE_CHANGED);
		m_Context.m_Drawn.clear();
		CGlowOverlay::DrawOverlays();
		EXPECT_EQ(!m_Context.m_Drawn.empty(), c.m_bSeen);
		EXPECT_EQ(SeenColour(pEntity->Glow()).LengthSqr() > 0.0f, c.m_bSeen);
		// A glow left in the list would be drawn in the next case too and make a hidden one look
		// visible.
		pEntity->Release();
	}
}

TEST_F(GlowEntitiesTest, TheSunsColourIsScaledToItsLargestComponentAndBlackIsWhite)
{
	struct Case
	{
		int r, g, b;
		Vector m_vecColour;
	};
	// Each component is divided by the largest: 100, 50, 0 becomes 1, 0.5, 0. Black has a largest
	// component of 0, which cannot be divided by, so it is a case of its own.
	const Case cases[] = {
		{0, 0, 0, Vector(1, 1, 1)},
		{255, 255, 255, Vector(1, 1, 1)},
		{100, 50, 0, Vector(1, 0.5f, 0)},
		{0, 0, 20, Vector(0, 0, 1)},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(testing::Message() << c.r << " " << c.g << " " << c.b);
		auto *pSun = Networked<C_Sun>(41);
		pSun->m_clrRender.SetColor(c.r, c.g, c.b, 255);
		pSun->m_vDirection = Vector(0, 0, 1);
		pSun->m_nSize = 16;
		pSun->m_bOn = true;
		pSun->OnDataChanged(DATA_UPDATE_CREATED);
		// The glow and the disc get the same colour, direction, material and proxy size; they
		// differ in sprite size and in whether the view direction changes them, which is checked
		// after this loop.
		for (const C_SunGlowOverlay *pOverlay : {&pSun->GlowOverlay(), &pSun->DiscOverlay()})
		{
			EXPECT_EQ(pOverlay->m_nSpriteCount, 1);
			EXPECT_EQ(pOverlay->m_Sprites[0].m_vecColour, c.m_vecColour);
			EXPECT_EQ(pOverlay->m_vecDirection, Vector(0, 0, 1));
			EXPECT_TRUE(pOverlay->m_bIsDirectional);
			EXPECT_TRUE(pOverlay->m_bSkyGlow);
			EXPECT_FLOAT_EQ(pOverlay->m_flProxySize, 0.05f);
			EXPECT_TRUE(pOverlay->IsActive());
			EXPECT_STREQ(static_cast<IQMaterial *>(pOverlay->m_Sprites[0].m_Material)->GetName(),
						 "sprites/light_glow02_add_noz");
		}
		// A sent size of 16 becomes 32 for the glow but stays 16 for the disc, whose sprite is
		// enlarged six times only when its drawing size is worked out, here to 96.
		EXPECT_EQ(pSun->GlowOverlay().m_Sprites[0].m_flHorzSize, 32.0f);
		EXPECT_EQ(pSun->DiscOverlay().m_Sprites[0].m_flVertSize, 16.0f);
		EXPECT_FALSE(pSun->GlowOverlay().m_bModulateByView);
		EXPECT_TRUE(pSun->DiscOverlay().m_bModulateByView);
		pSun->Release();
	}
	EXPECT_EQ(m_Materials.m_Materials.at("sprites/light_glow02_add_noz")->m_Group, "Other textures");
	EXPECT_EQ(m_Materials.References("sprites/light_glow02_add_noz"), 0) << "let go with the sun";
}

TEST_F(GlowEntitiesTest, ASunTurnedOffStaysListedButIsNotDrawn)
{
	auto *pSun = Networked<C_Sun>(41);
	// Straight ahead of the view, because the disc has no brightness away from the axis and only
	// the glow would be left to count.
	pSun->m_vDirection = Vector(1, 0, 0);
	pSun->m_nSize = 16;
	pSun->m_bOn = true;
	pSun->OnDataChanged(DATA_UPDATE_CREATED);
	CGlowOverlay::DrawOverlays();
	EXPECT_EQ(m_Context.m_Drawn.size(), 2u) << "the glow and the disc";
	pSun->m_bOn = false;
	pSun->OnDataChanged(DATA_UPDATE_DATATABLE_CHANGED);
	EXPECT_EQ(g_GlowOverlaySystem.Count(), 2);
	EXPECT_FALSE(pSun->GlowOverlay().IsActive());
	EXPECT_FALSE(pSun->DiscOverlay().IsActive());
	m_Context.m_Drawn.clear();
	CGlowOverlay::DrawOverlays();
	EXPECT_TRUE(m_Context.m_Drawn.empty());
	pSun->Release();
}

TEST_F(GlowEntitiesTest, TheSunsDiscIsSixTimesItsSizeAndBrightestStraightAhead)
{
	struct Case
	{
		float m_flDot;
		float m_flBrightness;
	};
	// Brightness runs from 0 at a dot product of 0.9 to 0.75 at 1, so 0.95 gives 0.75 x 0.05 / 0.1
	// = 0.375. The visibility of 0.5 then halves it, while the size stays six times the sprite's
	// at every angle.
	const Case cases[] = {{1.0f, 0.75f}, {0.95f, 0.375f}, {0.9f, 0.0f}, {0.0f, 0.0f}};
	C_SunGlowOverlay disc;
	disc.m_bModulateByView = true;
	disc.m_flVisibility = 0.5f;
	GlowOverlaySprite &sprite = disc.m_Sprites[0];
	sprite.m_vecColour = Vector(1, 1, 1);
	sprite.m_flHorzSize = 3.0f;
	sprite.m_flVertSize = 4.0f;
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_flDot);
		float flHorz = 0.0f;
		float flVert = 0.0f;
		Vector colour;
		disc.CalcSpriteColorAndSize(c.m_flDot, sprite, flHorz, flVert, colour);
		EXPECT_FLOAT_EQ(flHorz, 18.0f);
		EXPECT_FLOAT_EQ(flVert, 24.0f);
		EXPECT_NEAR(colour.x, c.m_flBrightness * 0.5f, 1e-5f);
	}
	// Left without m_bModulateByView, the overlay acts as the sun's glow: the sprite's own size,
	// and a colour scaled by the visibility alone, even at a dot product of 0.
	C_SunGlowOverlay glow;
	glow.m_flVisibility = 0.5f;
	float flHorz = 0.0f;
	float flVert = 0.0f;
	Vector colour;
	glow.CalcSpriteColorAndSize(0.0f, sprite, flHorz, flVert, colour);
	EXPECT_EQ(flHorz, 3.0f) << "the glow keeps its size whichever way the view looks";
	EXPECT_EQ(colour, Vector(0.5f, 0.5f, 0.5f));
}

TEST(GlowEntityTablesTest, TheLightGlowAndSunTablesCarryWhatTheServerSends)
{
	const struct
	{
		const char *m_pszNetworkName;
		const char *m_pszTable;
		std::vector<std::string> m_Props;
	} classes[] = {
		{"CLightGlow",
		 "DT_LightGlow",
		 {"m_clrRender", "m_nHorizontalSize", "m_nVerticalSize", "m_nMinDist", "m_nMaxDist", "m_nOuterMaxDist",
		  "m_spawnflags", "m_vecOrigin", "m_angRotation", "moveparent", "m_flGlowProxySize"}},
		{"CSun", "DT_Sun", {"m_clrRender", "m_vDirection", "m_bOn", "m_nSize"}},
	};
	for (const auto &entry : classes)
	{
		SCOPED_TRACE(entry.m_pszNetworkName);
		const ClientClassRegistration *pClass = FindClientClass(entry.m_pszNetworkName);
		ASSERT_NE(pClass, nullptr);
		ASSERT_NE(pClass->m_pRecvTable, nullptr);
		EXPECT_EQ(std::string(pClass->m_pRecvTable->m_pNetTableName), entry.m_pszTable);
		// Whole lists are compared, so an added, missing or reordered property fails the test.
		EXPECT_EQ(RecvPropNames(*pClass->m_pRecvTable), entry.m_Props);
	}
}

TEST_F(GlowEntitiesTest, TheGlowAndProxyMaterialsAreHeldFromLevelStartToLevelEnd)
{
	const struct
	{
		// A reference, so that the registered effect itself is cached and let go, not a copy.
		CClientEffect &m_Effect;
		std::vector<std::string> m_Materials;
	} registrations[] = {
		{PrecacheEffectGlow(), {"sun/overlay", "sprites/light_glow02_add_noz"}},
		{PrecacheOcclusionProxy(), {"engine/occlusionproxy", "engine/occlusionproxy_countdraw"}},
	};
	for (const auto &registration : registrations)
	{
		registration.m_Effect.Cache(true);
		// These are the names listed above; the bare m_Materials inside the loop is the fixture's
		// material system, which counts the references.
		for (const std::string &name : registration.m_Materials)
		{
			EXPECT_EQ(m_Materials.References(name), 1) << name;
			EXPECT_EQ(m_Materials.m_Materials.at(name)->m_Group, "ClientEffect textures");
		}
		// Gives back the one reference taken by Cache(true), so the two calls have to come in
		// pairs.
		registration.m_Effect.Cache(false);
		for (const std::string &name : registration.m_Materials)
			EXPECT_EQ(m_Materials.References(name), 0) << name;
	}
}
} // namespace
