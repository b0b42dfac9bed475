// World and sky-box fog from the local player's fog records: the override
// variables replace a value unless they are -1, the override colour is read
// from three numbers 0 .. 255, a blending record mixes its two colours by the
// view direction, and the sky box's fog distances shrink by its scale.
#include "../baseentity/engineclientfixture.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/view/viewfog.h"
#include "cl_dll/view/viewfogconvars.h"
#include "engine/render/drawlistrecorder.h"
#include "engine/services/matrender/matrendercontext.h"
#include "interfaces/iqmaterialsystem.h"

#include <vector>

namespace
{
using baseentitytest::EngineClientEntityTest;

// A material system whose render context is the test's own.
class CFogMaterialSystem final : public IQMaterialSystem
{
public:
	// Keeps a reference, so the context must outlive this object. Fog needs nothing but the render
	// context, so the other lookups give null.
	explicit CFogMaterialSystem(IQMatRenderContext &context) : m_Context(context) {}
	IQMaterial *FindMaterial(const char *, const char *, bool) override { return nullptr; }
	IQTexture *FindTexture(const char *, const char *, bool) override { return nullptr; }
	IQMatRenderContext *GetRenderContext() override { return &m_Context; }
	void *QueryInterface(const char *) override { return nullptr; }

private:
	IQMatRenderContext &m_Context;
};

class ViewFogTest : public EngineClientEntityTest
{
protected:
	void SetUp() override
	{
		EngineClientEntityTest::SetUp();
		m_pSavedSystem = g_pMaterialSystem;
		g_pMaterialSystem = &m_Materials;
		CDrawListRecorder &recorder = CDrawListRecorder::Get();
		// The recorder is shared by all tests. Ending and clearing first gets rid of a frame left
		// open or recorded earlier, so that FogRecorded sees this test's items alone.
		recorder.EndFrame();
		recorder.Clear();
		recorder.BeginFrame(1, 640, 480);
		m_Context.SetScreenSize(640, 480);
		DrawView_t view;
		view.m_nWidth = 640;
		view.m_nHeight = 480;
		recorder.BeginView(view);
	}
	void TearDown() override
	{
		CDrawListRecorder::Get().EndFrame();
		CDrawListRecorder::Get().Clear();
		g_pMaterialSystem = m_pSavedSystem;
		// The variables are global and would carry an override into the next test.
		for (ConVar *pVar : {&fog_override, &fog_start, &fog_end, &fog_color, &fog_enable, &fog_startskybox,
							 &fog_endskybox, &fog_colorskybox, &fog_enableskybox})
			pVar->SetValue(pVar->GetDefault());
		EngineClientEntityTest::TearDown();
	}

	// Makes entity 1 the local player through the created update, then fills its world fog record
	// with values the tests expect back: 200 to 900, colour 255 128 0.
	C_BasePlayer *LocalPlayer()
	{
		auto *pLocal = Networked<C_BasePlayer>(1);
		pLocal->PostDataUpdate(DATA_UPDATE_CREATED);
		EXPECT_EQ(C_BasePlayer::GetLocalPlayer(), pLocal);
		fogparams_t &fog = pLocal->m_Local.m_fog;
		fog.enable = true;
		fog.colorPrimary.SetColor(255, 128, 0, 255);
		fog.start = 200.0f;
		fog.end = 900.0f;
		return pLocal;
	}

	// The fog items recorded so far: mode, start, end, red, green, blue, height.
	static std::vector<std::vector<float>> FogRecorded()
	{
		// The view and then the frame are closed so that Newest gives the frame just recorded.
		// Nothing is opened again, so a test calls this once, after its last fog call.
		CDrawListRecorder::Get().EndView();
		CDrawListRecorder::Get().EndFrame();
		std::vector<std::vector<float>> fogs;
		const DrawFrame_t *pFrame = CDrawListRecorder::Get().Newest();
		if (!pFrame)
			return fogs;
		for (const DrawView_t &view : pFrame->m_Views)
			for (const DrawItem_t &item : view.m_Items)
				if (item.m_eKind == DRAW_ITEM_FOG)
					fogs.push_back(item.m_Values);
		return fogs;
	}

	CMatRenderContext m_Context;
	// Declared after m_Context, which it refers to, so it is also destroyed before it.
	CFogMaterialSystem m_Materials{m_Context};
	IQMaterialSystem *m_pSavedSystem = nullptr;
};

TEST_F(ViewFogTest, WithoutALocalPlayerThereIsNoFog)
{
	EXPECT_FALSE(IsWorldFogEnabled());
	EXPECT_FALSE(IsSkyboxFogEnabled());
	EXPECT_EQ(GetWorldFogStart(), 0.0f);
	EXPECT_EQ(GetSkyboxFogEnd(), 0.0f);
	float flColour[3] = {0.25f, 0.5f, 0.75f};
	GetWorldFogColor(flColour);
	EXPECT_EQ(flColour[1], 0.5f) << "left as it was";
}

TEST_F(ViewFogTest, OverrideVariablesReplaceThePlayersValuesUnlessMinusOne)
{
	LocalPlayer();
	struct Case_t
	{
		// Each variable stands alone: in the first row the start of -1 leaves the player's 200
		// while the end becomes 1500. In the last row the override is off, so both variables are
		// ignored although they are set.
		int m_nOverride;
		const char *m_pszStart;
		const char *m_pszEnd;
		float m_flStart;
		float m_flEnd;
	} const cases[] = {
		{1, "-1", "1500", 200.0f, 1500.0f},
		{1, "50", "-1", 50.0f, 900.0f},
		{0, "50", "1500", 200.0f, 900.0f},
	};
	for (const Case_t &c : cases)
	{
		fog_override.SetValue(c.m_nOverride);
		fog_start.SetValue(c.m_pszStart);
		fog_end.SetValue(c.m_pszEnd);
		EXPECT_EQ(GetWorldFogStart(), c.m_flStart) << c.m_pszStart;
		EXPECT_EQ(GetWorldFogEnd(), c.m_flEnd) << c.m_pszEnd;
	}
	fog_override.SetValue(1);
	fog_enable.SetValue(0);
	EXPECT_FALSE(IsWorldFogEnabled());
	// fog_enable is still 0 here, yet the fog is on again, because with the override off the
	// player's own record decides.
	fog_override.SetValue(0);
	EXPECT_TRUE(IsWorldFogEnabled());
}

TEST_F(ViewFogTest, TheOverrideColourIsThreeNumbersUpTo255)
{
	// The player's fog is made blue so that the expected orange can come only from fog_color.
	// Green is 128 / 255, about 0.502.
	LocalPlayer()->m_Local.m_fog.colorPrimary.SetColor(0, 0, 255, 255);
	fog_override.SetValue(1);
	fog_color.SetValue("255 128 0");
	float flColour[3] = {};
	GetWorldFogColor(flColour);
	EXPECT_NEAR(flColour[0], 1.0f, 1e-4f);
	EXPECT_NEAR(flColour[1], 0.502f, 1e-3f);
	EXPECT_NEAR(flColour[2], 0.0f, 1e-4f);
}

TEST_F(ViewFogTest, ABlendingRecordMixesItsColoursByTheViewDirection)
{
	C_BasePlayer *pLocal = LocalPlayer();
	fogparams_t &fog = pLocal->m_Local.m_fog;
	fog.blend = true;
	fog.dirPrimary = Vector(2.0f, 0.0f, 0.0f);
	fog.colorPrimary.SetColor(255, 0, 0, 255);
	fog.colorSecondary.SetColor(0, 0, 255, 255);
	struct Case_t
	{
		// The rows fit a primary share of (1 + c) / 2, where c is the cosine between view and
		// primary direction: 1 gives all red, -1 none and 0 one half. The direction is set with
		// length 2, so a missing normalisation would upset the mix.
		float m_flYaw;
		float m_flRed;
		float m_flBlue;
	} const cases[] = {
		{0.0f, 1.0f, 0.0f},	  // ahead along the primary direction
		{180.0f, 0.0f, 1.0f}, // behind: the secondary colour
		{90.0f, 0.5f, 0.5f},  // across: their average
	};
	for (const Case_t &c : cases)
	{
		pLocal->SetAbsAngles(QAngle(0.0f, c.m_flYaw, 0.0f));
		float flColour[3] = {};
		GetWorldFogColor(flColour);
		EXPECT_NEAR(flColour[0], c.m_flRed, 1e-4f) << c.m_flYaw;
		EXPECT_NEAR(flColour[1], 0.0f, 1e-4f) << c.m_flYaw;
		EXPECT_NEAR(flColour[2], c.m_flBlue, 1e-4f) << c.m_flYaw;
	}
	EXPECT_FLOAT_EQ(fog.dirPrimary.x, 1.0f) << "the direction is kept normalised";
}

TEST_F(ViewFogTest, WorldAndSkyboxFogAreSetOnTheMaterialSystem)
{
	C_BasePlayer *pLocal = LocalPlayer();
	sky3dparams_t &sky = pLocal->m_Local.m_skybox3d;
	// With this scale the sky box's 100 and 2000 become 100 / 16 = 6.25 and 2000 / 16 = 125.
	sky.scale = 16;
	sky.fog.enable = true;
	sky.fog.colorPrimary.SetColor(0, 0, 255, 255);
	sky.fog.start = 100.0f;
	sky.fog.end = 2000.0f;

	EnableWorldFog();
	EnableSkyboxFog();
	DisableFog();
	const std::vector<std::vector<float>> fogs = FogRecorded();
	ASSERT_FALSE(fogs.empty());
	// Finds the first item of mode 1 with the given end. The two fogs end at 900 and 125, which
	// tells them apart. No match gives an empty vector, which the size checks catch before any
	// element is read.
	auto endsAt = [&fogs](float flEnd) {
		for (const std::vector<float> &fog : fogs)
			if (fog.size() >= 3 && fog[0] == 1.0f && fog[2] == flEnd)
				return fog;
		return std::vector<float>();
	};
	const std::vector<float> world = endsAt(900.0f);
	ASSERT_EQ(world.size(), 7u) << "the world's fog was set";
	EXPECT_EQ(world[1], 200.0f);
	EXPECT_NEAR(world[4], 128.0f / 255.0f, 1e-6f);
	const std::vector<float> skybox = endsAt(125.0f);
	ASSERT_EQ(skybox.size(), 7u) << "the sky box's fog, shrunk by its scale";
	EXPECT_FLOAT_EQ(skybox[1], 6.25f);
	EXPECT_FLOAT_EQ(skybox[5], 1.0f);
	EXPECT_EQ(fogs.back()[0], 0.0f) << "switched off at the end";
}
} // namespace
