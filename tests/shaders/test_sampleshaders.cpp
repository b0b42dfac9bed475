// The three sample shaders: the lightmapped surface, the lit particle with
// its fallback, and the full-screen filter sized by the screen.
#include "pluginshaderfixture.h"

#include "engine/services/engineclient.h"
#include "interfaces/ishaderstate.h"

namespace shaderstest
{
namespace
{
using SampleShaderTest = PluginShaderTest;

// Loads recorded as "texture NAME GROUP" and "bump NAME GROUP".
class CRecordingInit final : public IShaderInitService
{
public:
	// Nothing is loaded here. Each request is only written down in call order, so comparing the
	// whole list in a test also catches a missing, repeated or reordered load.
	void LoadTexture(IQMaterialVar *pVar, const char *pszGroup) override
	{
		m_Loads.push_back(std::string("texture ") + pVar->GetName() + " " + pszGroup);
	}
	void LoadBumpMap(IQMaterialVar *pVar, const char *pszGroup) override
	{
		m_Loads.push_back(std::string("bump ") + pVar->GetName() + " " + pszGroup);
	}

	std::vector<std::string> m_Loads;
};

// The expected rows follow one rule: the intensity is the largest colour component, but at least
// 0.01, and the hue is the colour divided by it. So (2, 1, 0.5) gives intensity 2 and hue (1, 0.5,
// 0.25), while (0.005, 0, 0) is raised to intensity 0.01 and gives hue 0.5. The floor also keeps
// black from dividing zero by zero.
TEST_F(SampleShaderTest, TheParticleLightSplitsIntoHueAndIntensity)
{
	const struct
	{
		float m_flColour[3];
		std::vector<float> m_Hue;
		std::vector<float> m_Intensity;
	} cases[] = {
		{{0, 0, 0}, {0, 0, 0, 0}, {0.01f, 0.01f, 0.01f, 0}},
		{{2, 1, 0.5f}, {1, 0.5f, 0.25f, 0}, {2, 2, 2, 0}},
		{{0.5f, 1, 0.25f}, {0.5f, 1, 0.25f, 0}, {1, 1, 1, 0}},
		{{0.005f, 0, 0}, {0.5f, 0, 0, 0}, {0.01f, 0.01f, 0.01f, 0}},
	};
	IShader *pShader = Shader("Demo_Particle");
	ASSERT_NE(pShader, nullptr);
	for (const auto &c : cases)
	{
		CShaderVars vars(pShader);
		vars["$LIGHT_COLOR"].SetVecValue(c.m_flColour[0], c.m_flColour[1], c.m_flColour[2]);
		vars["$LIGHT_POSITION"].SetVecValue(1.0f, 2.0f, 3.0f);
		CShaderDrawSession session;
		const std::vector<DrawShading_t> passes = session.Run(pShader, vars.Array(), 0);
		ASSERT_EQ(passes.size(), 1u);
		// The light position reaches register 38 unchanged, with 0 in the fourth component. The
		// vectors are compared exactly, without a tolerance.
		EXPECT_EQ(RegisterOf(passes[0].m_VertexConstants, 38), (std::vector<float>{1, 2, 3, 0}));
		EXPECT_EQ(RegisterOf(passes[0].m_VertexConstants, 39), c.m_Hue) << c.m_flColour[0];
		EXPECT_EQ(RegisterOf(passes[0].m_VertexConstants, 40), c.m_Intensity) << c.m_flColour[0];
	}
}

TEST_F(SampleShaderTest, TheParticleBlendsItsBumpMapAndFogsUnlessFlagsSayNot)
{
	IShader *pShader = Shader("Demo_Particle");
	ASSERT_NE(pShader, nullptr);
	CFakeTexture bump("effects/bump");
	// Only 0x4000 changes the expected fog call, from 4 to 0. The particle keeps 4 under 0x80,
	// although the same bit gives 2 for VANTIRA_inverted in ShaderBaseTest.
	for (const int nFlags : {0, 0x80, 0x4000})
	{
		CShaderVars vars(pShader);
		vars["$flags"].SetIntValue(nFlags);
		vars["$BUMPMAP"].SetTextureValue(&bump);
		CShaderDrawSession session("", ByName);
		const std::vector<DrawShading_t> passes = session.Run(pShader, vars.Array(), 0);
		ASSERT_EQ(passes.size(), 1u);
		// The list is compared whole and in order, so an extra or moved state call fails the test.
		// Only its last entry depends on the flags.
		const std::vector<ShaderStateCall_t> shadow = {
			{0, ""},
			{32, "0, yes"},
			{23, "5, 1, {2}, 0, 0"},
			{15, "yes"},
			{16, "4, 5"},
			{2, "no"},
			{24, "demo_particle_vs11, 0"},
			{25, "demo_particle_ps11, 0"},
			{45, nFlags == 0x4000 ? "0" : "4"},
		};
		EXPECT_EQ(session.ShadowCalls().Calls(), shadow) << nFlags;
		EXPECT_EQ(passes[0].m_Textures[0].m_strTarget, "effects/bump");
		EXPECT_EQ(passes[0].m_eBlend, RENDER_BLEND_ALPHA);
		// The scene's fog mode chooses the pixel variant; no vertex variant.
		EXPECT_EQ(CallsAt(session.DynamicCalls(), 13).size(), 1u);
		EXPECT_EQ(CallsAt(session.DynamicCalls(), 49), (std::vector<std::string>{"0"}));
		EXPECT_TRUE(CallsAt(session.DynamicCalls(), 8).empty());
	}
}

TEST_F(SampleShaderTest, TheParticleFallsBackToTheUnlitShaderWithoutABumpMap)
{
	IShader *pShader = Shader("Demo_Particle");
	ASSERT_NE(pShader, nullptr);
	// No bump map set and no parameter array at all must both lead to the fallback, so
	// FallbackName has to cope with null.
	CShaderVars without(pShader);
	EXPECT_STREQ(pShader->FallbackName(without.Array()), "UnlitGeneric_DX6");
	EXPECT_STREQ(pShader->FallbackName(nullptr), "UnlitGeneric_DX6");
	CShaderVars with(pShader);
	// A string value is enough to count as defined; no texture object is needed for the fallback
	// to go away.
	with["$BUMPMAP"].SetStringValue("effects/bump");
	EXPECT_EQ(pShader->FallbackName(with.Array()), nullptr);
	for (const char *pszOther : {"Demo_Lightmap", "Demo_PostProcess"})
	{
		IShader *pOther = Shader(pszOther);
		ASSERT_NE(pOther, nullptr);
		EXPECT_EQ(pOther->FallbackName(nullptr), nullptr) << pszOther;
	}
}

TEST_F(SampleShaderTest, PreparingAMaterialLoadsTheTexturesItDefines)
{
	// A null m_pszDefined leaves every parameter unset, and then no load may be requested.
	// VANTIRA_blend3 requests none even with its tone texture defined.
	const struct
	{
		const char *m_pszShader;
		const char *m_pszDefined;
		std::vector<std::string> m_Loads;
	} cases[] = {
		{"Demo_Lightmap", "$basetexture", {"texture $basetexture Other textures"}},
		{"Demo_Lightmap", nullptr, {}},
		{"Demo_Particle", "$BUMPMAP", {"bump $BUMPMAP Other textures"}},
		{"Demo_Particle", nullptr, {}},
		{"VANTIRA_blend3", "$TONETEXTURE", {}},
	};
	for (const auto &c : cases)
	{
		IShader *pShader = Shader(c.m_pszShader);
		ASSERT_NE(pShader, nullptr);
		CShaderVars vars(pShader);
		if (c.m_pszDefined)
			vars[c.m_pszDefined].SetStringValue("effects/some");
		CRecordingInit init;
		// InitParams runs before InitInstance on the same parameter array, so what the first sets
		// is there for the second. Only the second is given the recorder, so all recorded loads
		// come from it.
		pShader->InitParams(vars.Array(), "test/material");
		pShader->InitInstance(vars.Array(), &init, "test/material", "Other textures");
		EXPECT_EQ(init.m_Loads, c.m_Loads) << c.m_pszShader;
		// The parameter's default is "0", so a 1 here was set by the two calls above. It is
		// expected with and without a bump map.
		if (std::string(c.m_pszShader) == "Demo_Particle")
		{
			EXPECT_EQ(vars["$USINGPIXELSHADER"].GetIntValue(), 1);
		}
	}
}

TEST_F(SampleShaderTest, TheLightmapSampleBindsItsBaseTextureAtItsFrameAndTheLightmap)
{
	IShader *pShader = Shader("Demo_Lightmap");
	ASSERT_NE(pShader, nullptr);
	CFakeTexture base("brick/wall");
	CShaderVars vars(pShader);
	vars["$basetexture"].SetTextureValue(&base);
	// A frame other than the default 0 shows that the parameter is really passed on: it comes back
	// as the last field of "0, texture, 2" below.
	vars["$frame"].SetIntValue(2);
	CShaderDrawSession session("", ByName);
	const std::vector<DrawShading_t> passes = session.Run(pShader, vars.Array(), 0);
	ASSERT_EQ(passes.size(), 1u);
	EXPECT_EQ(session.ShadowCalls().Calls(),
			  (std::vector<ShaderStateCall_t>{{0, ""},
											  {32, "0, yes"},
											  {32, "1, yes"},
											  {23, "1, 2, null, 0, 0"},
											  {24, "demo_lightmap_vs20, 0"},
											  {25, "demo_lightmap_ps20, 0"},
											  {45, "4"}}));
	EXPECT_EQ(session.DynamicCalls().Calls(), (std::vector<ShaderStateCall_t>{{58, ""}, {1, "1"}}));
	// This is the only system call numbered 3, so the base texture is bound once, at sampler 0.
	EXPECT_EQ(CallsAt(session.SystemCalls(), 3), (std::vector<std::string>{"0, texture, 2"}));
	EXPECT_EQ(passes[0].m_Textures[0].m_strTarget, "brick/wall");
}

TEST_F(SampleShaderTest, TheFilterSizeIsAFractionOfTheScreenWidth)
{
	// The screen size belongs to the engine client and outlasts the loop, so the old values are
	// kept to be put back at the end.
	int nOldWidth = 0, nOldHeight = 0;
	EngineClient().GetScreenSize(nOldWidth, nOldHeight);
	// The step is the filter size divided by the screen width: 4 / 1024 = 0.00390625. A width of 0
	// must give 0 rather than the infinity that the division would produce.
	const struct
	{
		int m_nWidth;
		float m_flFilterSize;
		float m_flStep;
	} cases[] = {
		{1024, 4.0f, 0.00390625f},
		{640, 0.0f, 0.0f},
		{512, 1.0f, 1.0f / 512.0f},
		// No screen: no step.
		{0, 4.0f, 0.0f},
	};
	IShader *pShader = Shader("Demo_PostProcess");
	ASSERT_NE(pShader, nullptr);
	for (const auto &c : cases)
	{
		// The height stays at 768 in every case, so the differing steps come from the width and
		// the filter size alone.
		EngineClient().SetScreenSize(c.m_nWidth, 768);
		CShaderVars vars(pShader);
		vars["$FILTERSIZE"].SetFloatValue(c.m_flFilterSize);
		vars["$SHARPENFACTOR"].SetFloatValue(0.5f);
		CShaderDrawSession session;
		const std::vector<DrawShading_t> passes = session.Run(pShader, vars.Array(), 0);
		ASSERT_EQ(passes.size(), 1u);
		EXPECT_EQ(RegisterOf(passes[0].m_VertexConstants, 38), (std::vector<float>{c.m_flStep, 0, 0, 0}))
			<< c.m_nWidth;
		// The single sharpen factor is repeated in all four components of pixel register 0.
		EXPECT_EQ(RegisterOf(passes[0].m_PixelConstants, 0), (std::vector<float>{0.5f, 0.5f, 0.5f, 0.5f}));
		EXPECT_EQ(session.DynamicCalls().Calls().back(), (ShaderStateCall_t{49, "0"}));
		EXPECT_EQ(CallsAt(session.DynamicCalls(), 51).size(), 1u);
	}
	EngineClient().SetScreenSize(nOldWidth, nOldHeight);
}
} // namespace
} // namespace shaderstest
