// The water decision of a scene from the water material and the settings:
// "$forcecheap" wins over every way of forcing expensive water, water nearer
// than the cheap end distance is refracted when its material has a refraction
// texture and cheap otherwise, hardware below support level 80 always draws
// cheap water; the eye kept off the water plane; and the draw flags of the
// passes the variants draw.
#include "platform/engine/services/material/materialfixture.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/view/viewrender.h"
#include "cl_dll/view/viewwaterconvars.h"
#include "cl_dll/view/viewwaterpassflags.h"
#include "engine/services/material/hardwareconfig.h"
#include "engine/services/shaderside/materialsystemconfig.h"

#include <string>

namespace
{
constexpr const char *REFRACT_LINE = "\t\"$refracttexture\"\t\"_rt_WaterRefraction\"\n";
constexpr const char *REFLECT_LINE = "\t\"$reflecttexture\"\t\"_rt_WaterReflection\"\n";

class ViewWaterTest : public MaterialFixture
{
protected:
	void SetUp() override
	{
		MaterialFixture::SetUp();
		m_pSavedConfig = g_pMaterialSystemHardwareConfig;
		g_pMaterialSystemHardwareConfig = &HardwareConfig();
		m_nSavedLevel = MaterialSystemConfig().m_nSupportLevel;
		m_Renderer.SetCheapWaterEndDistance(1000.0f);
	}
	void TearDown() override
	{
		MaterialSystemConfig().m_nSupportLevel = m_nSavedLevel;
		g_pMaterialSystemHardwareConfig = m_pSavedConfig;
		r_waterforceexpensive.SetValue(0);
		mat_drawwater.SetValue(1);
		r_eyewaterepsilon.SetValue(r_eyewaterepsilon.GetDefault());
	}

	// Water seen from the distance, its surface of a material with the lines.
	WaterViewInfo_t WaterOf(const std::string &name, const std::string &lines, float flDistance)
	{
		WriteMaterialFile("water/" + name + ".qmt", "\"UnlitGeneric\"\n{\n\t\"$basetexture\"\t\"water/pool\"\n"
														"\t\"$translucent\"\t\"1\"\n" +
														lines + "}\n");
		WaterViewInfo_t water;
		water.m_nFogVolume = 0;
		water.m_flDistanceToWater = flDistance;
		water.m_flWaterHeight = 32.0f;
		water.m_pWaterMaterial = m_Materials.FindMaterial(("water/" + name).c_str(), nullptr);
		return water;
	}

	IMaterialSystemHardwareConfig *m_pSavedConfig = nullptr;
	int m_nSavedLevel = 0;
	CViewRender m_Renderer;
};

TEST_F(ViewWaterTest, TheMaterialAndTheSettingsDecideHowWaterIsDrawn)
{
	struct Case_t
	{
		const char *m_pszName;
		std::string m_strLines;
		int m_nForceExpensive;
		float m_flDistance;
		int m_nSupportLevel;
		bool m_bCheap;
		bool m_bReflect;
		bool m_bRefract;
	} const cases[] = {
		// "$forcecheap" beats "r_waterforceexpensive" and "$forceexpensive".
		{"forcecheap", std::string("\t\"$forcecheap\"\t\"1\"\n\t\"$forceexpensive\"\t\"1\"\n") + REFRACT_LINE +
						   REFLECT_LINE,
		 1, 10.0f, 90, true, false, false},
		// Without it the same water is reflected and refracted.
		{"forced", std::string(REFRACT_LINE) + REFLECT_LINE, 1, 10.0f, 90, false, true, true},
		{"materialforced", std::string("\t\"$forceexpensive\"\t\"1\"\n") + REFRACT_LINE + REFLECT_LINE, 0, 10.0f,
		 90, false, true, true},
		// Near, nothing forced: refracted when it has a refraction texture, else cheap.
		{"refracting", std::string(REFRACT_LINE) + REFLECT_LINE, 0, 10.0f, 90, false, false, true},
		{"plain", std::string(REFLECT_LINE), 0, 10.0f, 90, true, false, false},
		// Beyond the end distance: cheap.
		{"far", std::string(REFRACT_LINE), 0, 1000.0f, 90, true, false, false},
		// Below support level 80 always cheap.
		{"oldhardware", std::string(REFRACT_LINE) + REFLECT_LINE, 1, 10.0f, 79, true, false, false},
		{"newhardware", std::string(REFRACT_LINE), 0, 10.0f, 80, false, false, true},
	};
	for (const Case_t &c : cases)
	{
		r_waterforceexpensive.SetValue(c.m_nForceExpensive);
		MaterialSystemConfig().m_nSupportLevel = c.m_nSupportLevel;
		const WaterRenderInfo_t info = m_Renderer.DetermineWaterRenderInfo(WaterOf(c.m_pszName, c.m_strLines,
																				   c.m_flDistance));
		EXPECT_EQ(info.m_bCheapWater, c.m_bCheap) << c.m_pszName;
		EXPECT_EQ(info.m_bReflect, c.m_bReflect) << c.m_pszName;
		EXPECT_EQ(info.m_bRefract, c.m_bRefract) << c.m_pszName;
		EXPECT_TRUE(info.m_bDrawWater) << c.m_pszName;
		EXPECT_FALSE(info.m_bOpaqueWater) << c.m_pszName << ": a translucent material";
	}
}

TEST_F(ViewWaterTest, NoWaterOrNoWaterDrawingIsCheap)
{
	WaterViewInfo_t water = WaterOf("pool", REFRACT_LINE, 10.0f);
	water.m_nFogVolume = -1;
	const WaterRenderInfo_t none = m_Renderer.DetermineWaterRenderInfo(water);
	EXPECT_TRUE(none.m_bCheapWater);
	EXPECT_FALSE(none.m_bDrawWater);
	EXPECT_TRUE(none.m_bOpaqueWater);

	mat_drawwater.SetValue(0);
	const WaterRenderInfo_t undrawn = m_Renderer.DetermineWaterRenderInfo(WaterOf("pool", REFRACT_LINE, 10.0f));
	EXPECT_TRUE(undrawn.m_bCheapWater);
	EXPECT_FALSE(undrawn.m_bDrawWater);
	EXPECT_FALSE(undrawn.m_bOpaqueWater);
}

TEST_F(ViewWaterTest, TheEyeIsKeptTheEpsilonOffTheWater)
{
	WaterViewInfo_t water;
	water.m_flWaterHeight = 100.0f;
	struct Case_t
	{
		float m_flEyeZ;
		bool m_bClipQuery;
		float m_flHeight;
		float m_flAdjust;
	} const cases[] = {
		{103.0f, true, 96.0f, -4.0f}, // 3 above with epsilon 7
		{97.0f, true, 104.0f, 4.0f},  // 3 below
		{107.0f, true, 100.0f, 0.0f}, // a whole epsilon away
		{103.0f, false, 100.0f, 0.0f}, // no clip planes: left alone
	};
	for (const Case_t &c : cases)
	{
		ViewSetup view;
		view.origin.z = c.m_flEyeZ;
		float flHeight = 0.0f;
		float flAdjust = 1.0f;
		CViewRender::AdjustEyeForWater(water, view, c.m_bClipQuery, flHeight, flAdjust);
		EXPECT_FLOAT_EQ(flHeight, c.m_flHeight) << c.m_flEyeZ;
		EXPECT_FLOAT_EQ(flAdjust, c.m_flAdjust) << c.m_flEyeZ;
	}
}

TEST(ViewWaterPassFlagsTest, ARefractedMainPassReusesTheRefractionsLists)
{
	WaterRenderInfo_t info;
	info.m_bCheapWater = false;
	info.m_bRefract = true;
	info.m_bDrawWater = true;
	info.m_bOpaqueWater = false;
	EXPECT_EQ(WATER_REFRACTION_PASS_FLAGS & (VDF_REFRACTION | VDF_BUILD_WORLD_LISTS | VDF_UNDERWATER),
			  VDF_REFRACTION | VDF_BUILD_WORLD_LISTS | VDF_UNDERWATER);
	EXPECT_EQ(AboveWaterMainPassFlags(info, true, true, false, true),
			  VDF_WORLD_BIT31 | VDF_ENTITIES | VDF_CLEAR_DEPTH | VDF_ABOVEWATER | VDF_SKYBOX | VDF_WATER);
	EXPECT_EQ(AboveWaterMainPassFlags(info, false, false, false, true),
			  VDF_WORLD_BIT31 | VDF_ENTITIES | VDF_CLEAR_DEPTH | VDF_ABOVEWATER | VDF_CLEAR_COLOR |
				  VDF_BUILD_WORLD_LISTS | VDF_WATER);
	info.m_bRefract = false;
	EXPECT_EQ(AboveWaterMainPassFlags(info, false, false, true, false) & (VDF_CLIP_Z | VDF_CLIP_BELOW | VDF_UNDERWATER),
			  VDF_CLIP_Z | VDF_CLIP_BELOW | VDF_UNDERWATER);
	EXPECT_EQ(UnderWaterMainPassFlags(info, false, false),
			  0xB110 | VDF_CLIP_Z | VDF_CLEAR_COLOR | VDF_BUILD_WORLD_LISTS | VDF_WATER | VDF_ABOVEWATER);
}

TEST(ViewWaterPassFlagsTest, CheapWaterDrawsOneSideOfOpaqueWater)
{
	WaterRenderInfo_t info;
	info.m_bDrawWater = true;
	info.m_bOpaqueWater = true;
	EXPECT_EQ(NoWaterPassFlags(info, true, false, false), 0x2520 | VDF_WATER | VDF_SKYBOX);
	EXPECT_EQ(NoWaterPassFlags(info, true, true, false), 0x2510 | VDF_WATER | VDF_CLEAR_COLOR);
	EXPECT_EQ(NoWaterPassFlags(info, false, false, true), 0x2530 | VDF_WATER);
	info.m_bOpaqueWater = false;
	info.m_bDrawWater = false;
	EXPECT_EQ(NoWaterPassFlags(info, false, false, false), 0x2530);
}
} // namespace
