// Materials of the plug-in's shaders as the engine's material system reads
// and draws them: the variables a material file sets (or the shader's
// defaults) reach the pass's registers.
#include "pluginshaderfixture.h"
#include "platform/engine/services/material/materialfixture.h"

#include "engine/services/materialshading.h"
#include "engine/services/shaderside/shaderplugin.h"
#include "interfaces/iqmaterialsystem.h"

namespace shaderstest
{
namespace
{
// Adds the loaded shader plug-in to the material fixture, so that a material file written by a
// test is found, read and shaded with the plug-in's own shaders.
class MaterialsDrawnTest : public MaterialFixture
{
protected:
	void SetUp() override
	{
		MaterialFixture::SetUp();
		// The plug-in object is shared by the whole process, so whatever an earlier test left
		// loaded is dropped first.
		CShaderPlugin::Get().Unload();
		testsupport::CSpewCapture quiet;
		// A fatal failure here makes the test framework skip the test body, which could not find
		// the shaders.
		ASSERT_TRUE(CShaderPlugin::Get().Load(testsupport::BinDir()));
	}
	void TearDown() override
	{
		// Undone in the reverse order of SetUp: the plug-in goes before the material services it
		// was loaded on top of.
		CShaderPlugin::Get().Unload();
		MaterialFixture::TearDown();
	}

	// Writes a one-shader material file, finds the material by name and returns the passes it
	// draws. For example, the first case below writes "VANTIRA_bloom" with "$bloomIter" "3" in its
	// braces.
	std::vector<DrawShading_t> Passes(const std::string &name, const std::string &shader, const std::string &keys)
	{
		WriteMaterialFile(name + ".qmt", "\"" + shader + "\" { " + keys + " }\n");
		return ShadeMaterial(m_Materials.FindMaterial(name.c_str(), "Other textures"), nullptr);
	}
};

TEST_F(MaterialsDrawnTest, TheMaterialsVariablesOrTheDefaultsReachTheRegisters)
{
	// A row with empty keys checks the shader's default, such as 100 in register 39. The keys are
	// written in mixed case on purpose: "$bloomIter" and "$BLOOMPIXELSIZE" both reach their
	// parameters.
	const struct
	{
		const char *m_pszShader;
		const char *m_pszKeys;
		const char *m_pszStem;
		// Chooses the vertex or the pixel constants; both number their registers from 0.
		bool m_bVertex;
		int m_nRegister;
		std::vector<float> m_Value;
	} cases[] = {
		{"VANTIRA_bloom", "\"$bloomIter\" \"3\"", "vantira_bloom", true, 38, {3, 0, 0, 0}},
		{"VANTIRA_bloom", "\"$BLOOMPIXELSIZE\" \"[0.25 0.5]\"", "vantira_bloom", true, 39, {0.25f, 0.5f, 0, 0}},
		{"VANTIRA_radialblur2", "", "vantira_radialblur2", true, 39, {100, 0, 0, 0}},
		{"VANTIRA_radialblur2", "", "vantira_radialblur2", true, 41, {5, 0, 0, 0}},
		{"VANTIRA_radialblur2", "\"$blurScale\" \"0.05\"", "vantira_radialblur2", true, 40, {0.05f, 0, 0, 0}},
		{"VANTIRA_sharpen", "\"$sharpFactor\" \"2.5\"", "vantira_sharpen", false, 0, {2.5f, 0, 0, 0}},
		{"VANTIRA_sobel", "\"$pixelSize\" \"[0.5 0.25]\"", "vantira_sobel", true, 38, {0.5f, 0.25f, 0, 0}},
		{"Demo_PostProcess", "\"$SHARPENFACTOR\" \"0.5\"", "demo_postprocess", false, 0, {0.5f, 0.5f, 0.5f, 0.5f}},
	};
	int nCase = 0;
	for (const auto &c : cases)
	{
		const std::string what = std::string(c.m_pszShader) + " " + c.m_pszKeys;
		// The counter gives each case a material name and file of its own, so that no case can
		// pick up the keys of another.
		const std::vector<DrawShading_t> passes =
			Passes("effects/drawn" + std::to_string(nCase++), c.m_pszShader, c.m_pszKeys);
		ASSERT_EQ(passes.size(), 1u) << what;
		const DrawShading_t &pass = passes[0];
		EXPECT_EQ(pass.m_strVertexProgram, std::string(c.m_pszStem) + "_vs20") << what;
		EXPECT_EQ(pass.m_strPixelProgram, std::string(c.m_pszStem) + "_ps20") << what;
		// Register 38 is floats 152 to 155. When the pass sets too few constants RegisterOf
		// returns an empty list, so the comparison fails instead of reading past the end.
		EXPECT_EQ(RegisterOf(c.m_bVertex ? pass.m_VertexConstants : pass.m_PixelConstants, c.m_nRegister), c.m_Value)
			<< what;
		// The pass reads the frame at sampler 0 and writes no depth.
		EXPECT_EQ(pass.m_Textures[0].m_strTarget, "_rt_FullFrameFB") << what;
		EXPECT_FALSE(pass.m_bDepthWrite) << what;
	}
}

TEST_F(MaterialsDrawnTest, AToneTextureNamedInTheFileIsNotLoadedSoTheBloomImagesStayUnbound)
{
	// The passes set it at run time, to a render target.
	const std::vector<DrawShading_t> passes =
		Passes("effects/drawn_tone", "VANTIRA_tonemap", "\"$toneTexture\" \"effects/bloomed\" \"$toneLerp\" \"0.5\"");
	ASSERT_EQ(passes.size(), 1u);
	EXPECT_FALSE(passes[0].m_Textures[1].IsSet());
	// Without a bound tone texture the "$toneLerp" from the file is not sent either.
	EXPECT_TRUE(passes[0].m_PixelConstants.empty());
}

TEST_F(MaterialsDrawnTest, AParticleWithABumpMapDrawsItsLitPass)
{
	// The test writes no file for the bump map; naming it is enough to get the lit pass.
	const std::vector<DrawShading_t> lit =
		Passes("effects/particle_lit", "Demo_Particle", "\"$bumpmap\" \"effects/nosuchbump\" \"$light_color\" \"[2 1 0.5]\"");
	ASSERT_EQ(lit.size(), 1u);
	EXPECT_EQ(lit[0].m_strVertexProgram, "demo_particle_vs11");
	EXPECT_EQ(lit[0].m_strPixelProgram, "demo_particle_ps11");
	// The colour {2 1 0.5} arrives at half its size, with the ratios between its components kept.
	EXPECT_EQ(RegisterOf(lit[0].m_VertexConstants, 39), (std::vector<float>{1, 0.5f, 0.25f, 0}));
	EXPECT_EQ(lit[0].m_eBlend, RENDER_BLEND_ALPHA);
}
} // namespace
} // namespace shaderstest
