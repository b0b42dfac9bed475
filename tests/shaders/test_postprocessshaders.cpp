// The game's post-processing shaders as they draw: each one full-screen pass
// of its own program pair, reading the samplers it enables, with the
// constants and textures its parameters give.
#include "pluginshaderfixture.h"

#include <functional>

namespace shaderstest
{
namespace
{
using PostProcessShaderTest = PluginShaderTest;

// The shadow calls of a member's pass at "$flags" 0.
std::vector<ShaderStateCall_t> SnapshotOf(const std::string &stem, int nSamplers)
{
	// Each entry is the position of a call in the state interface and its arguments as text, in
	// the order the shader must make them.
	std::vector<ShaderStateCall_t> calls = {{0, ""}};
	// One call per sampler the program reads: three samplers give "0, yes", "1, yes" and "2, yes".
	for (int nSampler = 0; nSampler < nSamplers; ++nSampler)
		calls.push_back({32, std::to_string(nSampler) + ", yes"});
	calls.push_back({2, "no"});
	calls.push_back({23, "1, 1, null, 0, 0"});
	// Both program names come from the member's stem: "bloom" gives "vantira_bloom_vs20" and
	// "vantira_bloom_ps20".
	calls.push_back({24, "vantira_" + stem + "_vs20, 0"});
	calls.push_back({25, "vantira_" + stem + "_ps20, 0"});
	calls.push_back({45, "4"});
	return calls;
}

// Runs each shader through a recording session and compares the whole call logs, so an extra,
// missing or reordered call fails as well as a wrong value.
TEST_F(PostProcessShaderTest, EachMemberDrawsOnePassOfItsProgramsWithItsConstants)
{
	const struct
	{
		const char *m_pszStem;
		int m_nSamplers;
		// Left empty when the member needs no parameters; its variables then stay undefined.
		std::function<void(CShaderVars &)> m_Set;
		// Dynamic calls between the vertex and the pixel variant.
		std::vector<ShaderStateCall_t> m_Inputs;
	} cases[] = {
		{"brightpass", 1, {}, {}},
		{"emboss", 1, {}, {}},
		{"inverted", 1, {}, {}},
		{"radialblur", 1, {}, {}},
		{"sobel2", 1, {}, {}},
		{"bloom",
		 1,
		 [](CShaderVars &vars) {
			 vars["$BLOOMITER"].SetIntValue(3);
			 // The third component is a decoy: the register must receive {0.25 0.5 0 0}, without
			 // the 9.
			 vars["$BLOOMPIXELSIZE"].SetVecValue(0.25f, 0.5f, 9.0f);
		 },
		 {{39, "38, {3 0 0 0}, 1, 0"}, {39, "39, {0.25 0.5 0 0}, 1, 0"}}},
		{"radialblur2",
		 1,
		 [](CShaderVars &vars) {
			 vars["$BLURBIAS"].SetFloatValue(0.5f);
			 vars["$BLURATTEN"].SetFloatValue(80.0f);
			 vars["$BLURSCALE"].SetFloatValue(2.0f);
			 vars["$BLURSAMPLES"].SetFloatValue(7.0f);
		 },
		 {{39, "38, {0.5 0 0 0}, 1, 0"},
		  {39, "39, {80 0 0 0}, 1, 0"},
		  {39, "40, {2 0 0 0}, 1, 0"},
		  {39, "41, {7 0 0 0}, 1, 0"}}},
		{"sharpen",
		 1,
		 [](CShaderVars &vars) {
			 // A pixel constant, recorded at position 40, while the pixel size below goes to the
			 // vertex program at position 39.
			 vars["$SHARPFACTOR"].SetFloatValue(1.5f);
			 vars["$PIXELSIZE"].SetVecValue(0.125f, 0.25f, 1.0f);
			 vars["$OFFSET"].SetVecValue(0.375f, 0.5f, 1.0f);
		 },
		 {{39, "38, {0.125 0.25 0 0}, 1, 0"}, {40, "0, {1.5 0 0 0}, 1, 0"}, {40, "1, {0.375 0.5 0 0}, 1, 0"}}},
		{"sobel",
		 1,
		 [](CShaderVars &vars) { vars["$PIXELSIZE"].SetVecValue(0.0625f, 0.125f, 1.0f); },
		 {{39, "38, {0.0625 0.125 0 0}, 1, 0"}}},
		// Without "$TONETEXTURE" the two members set nothing.
		{"tonemap", 2, {}, {}},
		{"blend3", 3, {}, {}},
	};
	for (const auto &c : cases)
	{
		const std::string name = std::string("VANTIRA_") + c.m_pszStem;
		IShader *pShader = Shader(name.c_str());
		ASSERT_NE(pShader, nullptr);
		EXPECT_EQ(pShader->FallbackName(nullptr), nullptr) << name;
		CShaderVars vars(pShader);
		// Calling an empty std::function throws, so it is tested first.
		if (c.m_Set)
			c.m_Set(vars);
		CShaderDrawSession session;
		EXPECT_EQ(session.Run(pShader, vars.Array(), 0).size(), 1u) << name;
		EXPECT_EQ(session.ShadowCalls().Calls(), SnapshotOf(c.m_pszStem, c.m_nSamplers)) << name;
		// The member's own constants are expected between the call at position 8 and the one at
		// position 49, so these two frame the inserted inputs.
		std::vector<ShaderStateCall_t> dynamic = {{58, ""}, {8, "0, 0"}};
		dynamic.insert(dynamic.end(), c.m_Inputs.begin(), c.m_Inputs.end());
		dynamic.push_back({49, "0"});
		EXPECT_EQ(session.DynamicCalls().Calls(), dynamic) << name;
		// Nothing is bound: sampler 0 reads the frame.
		EXPECT_EQ(session.SystemCalls().Calls(), (std::vector<ShaderStateCall_t>{{1, ""}, {2, ""}})) << name;
	}
}

// Tries the tone and the other texture in combination: the tone texture decides whether the images
// and the pixel constants are set at all.
TEST_F(PostProcessShaderTest, TheToneTextureBringsTheBloomImagesAndTheirConstants)
{
	CFakeTexture tone("effects/tone"), other("effects/other");
	const struct
	{
		const char *m_pszShader;
		bool m_bTone;
		bool m_bOther;
		// An empty name stands for a sampler with nothing bound, as ByName returns for a null
		// texture.
		const char *m_pszSampler1;
		const char *m_pszSampler2;
		std::vector<float> m_PixelConstants;
	} cases[] = {
		{"VANTIRA_blend3", true, true, "effects/tone", "effects/other", {0.5f, 0, 0, 0, 3.0f, 0, 0, 0}},
		{"VANTIRA_blend3", true, false, "effects/tone", "", {0.5f, 0, 0, 0, 3.0f, 0, 0, 0}},
		// The other texture alone binds nothing, at sampler 2 either.
		{"VANTIRA_blend3", false, true, "", "", {}},
		{"VANTIRA_blend3", false, false, "", "", {}},
		{"VANTIRA_tonemap", true, false, "effects/tone", "", {0.5f, 0, 0, 0, 3.0f, 0, 0, 0}},
		{"VANTIRA_tonemap", false, false, "", "", {}},
	};
	for (const auto &c : cases)
	{
		IShader *pShader = Shader(c.m_pszShader);
		ASSERT_NE(pShader, nullptr);
		CShaderVars vars(pShader);
		// Without the tone texture the variable still gets a number, so it is defined but holds no
		// texture. That must count as having none.
		if (c.m_bTone)
			vars["$TONETEXTURE"].SetTextureValue(&tone);
		else
			vars["$TONETEXTURE"].SetFloatValue(1.0f);
		// The variable lookup fails the test on a name the shader lacks, so this parameter is set
		// for the one shader that is tested with it.
		if (c.m_bOther && std::string(c.m_pszShader) == "VANTIRA_blend3")
			vars["$OTHERTEXTURE"].SetTextureValue(&other);
		// Set in every case, so empty pixel constants show that the shader held the values back
		// and not that they were missing.
		vars["$TONELERP"].SetFloatValue(0.5f);
		vars["$TONEEXP"].SetFloatValue(3.0f);
		const std::string what = std::string(c.m_pszShader) + (c.m_bTone ? " tone" : "") + (c.m_bOther ? " other" : "");
		// ByName lets the session report bound textures by name, which is what the sampler checks
		// below compare.
		CShaderDrawSession session("", ByName);
		const std::vector<DrawShading_t> passes = session.Run(pShader, vars.Array(), 0);
		ASSERT_EQ(passes.size(), 1u) << what;
		EXPECT_EQ(passes[0].m_Textures[0].m_strTarget, "_rt_FullFrameFB") << what;
		EXPECT_EQ(passes[0].m_Textures[1].m_strTarget, c.m_pszSampler1) << what;
		EXPECT_EQ(passes[0].m_Textures[2].m_strTarget, c.m_pszSampler2) << what;
		// The lerp fills the first float of register 0 and the exponent the first of register 1:
		// {0.5 0 0 0} and {3 0 0 0}.
		EXPECT_EQ(passes[0].m_PixelConstants, c.m_PixelConstants) << what;
		// Two binds with both textures, one with the tone texture alone, and none with only the
		// other one.
		const int nBinds = (c.m_bTone ? 1 : 0) + (c.m_bTone && c.m_bOther ? 1 : 0);
		EXPECT_EQ(CallsAt(session.SystemCalls(), 3).size(), static_cast<size_t>(nBinds)) << what;
	}
}

TEST_F(PostProcessShaderTest, TheBloomIterationReachesVertexRegister38AsAFloat)
{
	IShader *pShader = Shader("VANTIRA_bloom");
	ASSERT_NE(pShader, nullptr);
	for (const int nIteration : {0, 3, 7})
	{
		// New variables and a new session for each value, so nothing recorded for one iteration
		// can carry over to the next.
		CShaderVars vars(pShader);
		vars["$BLOOMITER"].SetIntValue(nIteration);
		CShaderDrawSession session;
		const std::vector<DrawShading_t> passes = session.Run(pShader, vars.Array(), 0);
		ASSERT_EQ(passes.size(), 1u);
		// Forty registers of four floats are 160 values. The assertion stops the test before the
		// index 152 below could reach past the end.
		ASSERT_GE(passes[0].m_VertexConstants.size(), 40u * 4);
		// The variable is set as an integer but the register holds floats: 7 must arrive as 7.0.
		EXPECT_EQ(passes[0].m_VertexConstants[38 * 4], static_cast<float>(nIteration));
	}
}
} // namespace
} // namespace shaderstest
