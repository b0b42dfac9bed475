// A plug-in shader's draw through the engine's state objects: the calls it
// makes, recorded by position, and the passes they become.
#include "fakematerialvar.h"
#include "testshader.h"

#include "support/testsupport.h"

#include "engine/render/programregistry.h"
#include "engine/services/shaderside/passshading.h"
#include "engine/services/shaderside/shaderdrawsession.h"
#include "engine/services/shaderside/shaderpass.h"
#include "engine/services/shaderside/shaderplugin.h"

#include <gtest/gtest.h>

namespace shadersidetest
{
namespace
{
// Bare names, as a shader gives them. SetUp adds the extensions when it registers the sources, and
// the recorded calls must show the names unchanged.
constexpr const char *VERTEX_PROGRAM = "shaderside_test_vs";
constexpr const char *PIXEL_PROGRAM = "shaderside_test_ps";

class ShaderDrawTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		// The pair only has to be known to the registry. These tests look at recorded calls and
		// passes, never at pixels, so the bodies are minimal.
		CProgramRegistry::Get().SetSource(std::string(VERTEX_PROGRAM) + ".vert",
										  "#version 330 core\nvoid main() { gl_Position = vec4(0.0); }\n");
		CProgramRegistry::Get().SetSource(std::string(PIXEL_PROGRAM) + ".frag",
										  "#version 330 core\nout vec4 o;\nvoid main() { o = vec4(1.0); }\n");
		// These flags turn depth test and depth write off, which lets the forced-opaque test see
		// depth write being turned back on.
		m_Params[PARAM_FLAGS].SetIntValue(0x8080);
	}

	// The tone texture set, with its two constants.
	void SetTone()
	{
		m_Params[PARAM_TONETEXTURE].SetTextureValue(&m_Tone);
		// 0.75 and 2 are exact in binary, so the logged text and the float comparisons need no
		// tolerance.
		m_Params[PARAM_TONELERP].SetFloatValue(0.75f);
		m_Params[PARAM_TONEEXP].SetFloatValue(2.0f);
	}

	// Stands in for the engine's texture lookup: it carries the name over as the target, so a test
	// can tell by m_strTarget which texture reached which sampler. The pointer is dereferenced and
	// must not be null.
	static DrawTexture_t ByName(IQTexture *pTexture)
	{
		DrawTexture_t texture;
		texture.m_strTarget = pTexture->GetName();
		return texture;
	}

	// The PARAM_ indices subscript this list, so the names have to stay in the order of those
	// constants.
	CFakeMaterialParams m_Params{"$flags", "$basetexture", "$TONETEXTURE", "$TONELERP", "$TONEEXP"};
	CFakeTexture m_Tone{"effects/tone"};
	CTestShader m_Shader{VERTEX_PROGRAM, PIXEL_PROGRAM};
};

TEST_F(ShaderDrawTest, RecordsTheCallsOfOneDrawInOrderByPosition)
{
	SetTone();
	CShaderDrawSession session("effects/test_blend", ByName);
	ASSERT_EQ(session.Run(&m_Shader, m_Params.Array(), 0).size(), 1u);

	// "$flags" 0x8080: no depth test or write, then the pass's own state, its
	// fog mode 2 last.
	const std::vector<ShaderStateCall_t> shadow = {
		{0, ""},		 {3, "no"},		 {2, "no"},
		{32, "0, yes"},	 {32, "1, yes"}, {32, "2, yes"},
		{2, "no"},		 {23, "1, 1, null, 0, 0"},
		{24, "shaderside_test_vs, 0"},	 {25, "shaderside_test_ps, 0"},
		{45, "2"},
	};
	// Each entry is a table position and the arguments as text: {3, "no"} is
	// EnableDepthTest(false) and {32, "1, yes"} is EnableSampler(1, true). Comparing whole lists
	// also catches an extra, lost or reordered call.
	EXPECT_EQ(session.ShadowCalls().Calls(), shadow);
	// Position 40 is SetPixelConstant: first register, values, register count, last argument. The
	// tone lerp goes to register 0 and the tone exponent to register 1, each filled up with zeros.
	const std::vector<ShaderStateCall_t> dynamic = {
		{58, ""}, {8, "0, 0"}, {40, "0, {0.75 0 0 0}, 1, 0"}, {40, "1, {2 0 0 0}, 1, 0"}, {49, "0"},
	};
	EXPECT_EQ(session.DynamicCalls().Calls(), dynamic);
	// FinishSnapshotPass (1) comes first, then the tone texture for sampler 1, and DrawPass (2)
	// closes the pass.
	const std::vector<ShaderStateCall_t> system = {{1, ""}, {3, "1, texture, 0"}, {2, ""}};
	EXPECT_EQ(session.SystemCalls().Calls(), system);
}

TEST_F(ShaderDrawTest, ThePassBecomesTheShadingOfADraw)
{
	SetTone();
	CShaderPlugin::Get().SetTextureSource(ByName);
	const std::vector<DrawShading_t> passes = CShaderPlugin::Get().DrawMaterial(&m_Shader, m_Params.Array());
	// The plug-in object is shared by the whole process, so the source is cleared before the first
	// ASSERT can leave the test.
	CShaderPlugin::Get().SetTextureSource({});
	ASSERT_EQ(passes.size(), 1u);
	const DrawShading_t &pass = passes[0];
	EXPECT_EQ(pass.m_strVertexProgram, VERTEX_PROGRAM);
	EXPECT_EQ(pass.m_strPixelProgram, PIXEL_PROGRAM);
	EXPECT_TRUE(pass.m_VertexConstants.empty());
	EXPECT_EQ(pass.m_PixelConstants, (std::vector<float>{0.75f, 0, 0, 0, 2.0f, 0, 0, 0}));
	// Sampler 0 is enabled and nothing is bound there: the frame copy.
	EXPECT_EQ(pass.m_Textures[0].m_strTarget, "_rt_FullFrameFB");
	EXPECT_EQ(pass.m_Textures[1].m_strTarget, "effects/tone");
	// The shader enables sampler 2 as well and binds nothing there, yet it stays unset, unlike
	// sampler 0.
	EXPECT_FALSE(pass.m_Textures[2].IsSet());
	EXPECT_EQ(pass.m_eBlend, RENDER_BLEND_OPAQUE);
	EXPECT_FALSE(pass.m_bDepthTest);
	EXPECT_FALSE(pass.m_bDepthWrite);
	// The recorded shadow calls never touch culling, so this is the default state.
	EXPECT_TRUE(pass.m_bCullBackFaces);
}

TEST_F(ShaderDrawTest, ConstantsStartAtZeroInEachPass)
{
	SetTone();
	CTestShader twoPasses(VERTEX_PROGRAM, PIXEL_PROGRAM, 2);
	CShaderDrawSession session;
	const std::vector<DrawShading_t> passes = session.Run(&twoPasses, m_Params.Array(), 0);
	ASSERT_EQ(passes.size(), 2u);
	// Two registers of four floats, set by the first pass alone. The second pass must not inherit
	// them or the texture on sampler 1.
	EXPECT_EQ(passes[0].m_PixelConstants.size(), 8u);
	EXPECT_TRUE(passes[1].m_PixelConstants.empty());
	EXPECT_FALSE(passes[1].m_Textures[1].IsSet());
	EXPECT_EQ(passes[1].m_strPixelProgram, PIXEL_PROGRAM);
}

TEST_F(ShaderDrawTest, TheForcedOpaqueOptionWritesDepthAndDropsBlending)
{
	MaterialSystemConfig().m_bForceOpaque = true;
	CShaderDrawSession session;
	const std::vector<DrawShading_t> passes = session.Run(&m_Shader, m_Params.Array(), 0);
	// The option is global. It is put back straight after the run, before an ASSERT could return
	// and leave it on for later tests.
	MaterialSystemConfig().m_bForceOpaque = false;
	ASSERT_EQ(passes.size(), 1u);
	EXPECT_TRUE(passes[0].m_bDepthWrite);
	const std::vector<ShaderStateCall_t> &calls = session.ShadowCalls().Calls();
	// Guards the size() - 2 below, which would wrap round on a shorter list.
	ASSERT_GE(calls.size(), 2u);
	// EnableDepthWrite(true) and EnableBlending(false) come after the shader's own calls, so they
	// override what it asked for.
	EXPECT_EQ(calls[calls.size() - 2], (ShaderStateCall_t{2, "yes"}));
	EXPECT_EQ(calls.back(), (ShaderStateCall_t{15, "no"}));
}

TEST_F(ShaderDrawTest, AnUnknownProgramDrawsNothingAndIsSaidOnce)
{
	// A name of its own each run: each name is said once in the process.
	static int s_nRun = 0;
	const std::string unknown = "shaderside_missing_ps_" + std::to_string(++s_nRun);
	CTestShader shader(VERTEX_PROGRAM, unknown);
	testsupport::CSpewCapture capture;
	EXPECT_TRUE(CShaderPlugin::Get().DrawMaterial(&shader, m_Params.Array()).empty());
	EXPECT_TRUE(CShaderPlugin::Get().DrawMaterial(&shader, m_Params.Array()).empty());
	// The quotes are part of the search, so a name ending in _1 is not also counted inside one
	// ending in _10.
	EXPECT_EQ(testsupport::CountOf(capture.Text(), "\"" + unknown + "\""), 1) << capture.Text();
}

TEST_F(ShaderDrawTest, InitialisingAMaterialLoadsTheTexturesItsVariablesName)
{
	// Without a game directory every name finds the error texture.
	m_Params[PARAM_BASETEXTURE].SetStringValue("shaderside/no_such_texture");
	testsupport::CSpewCapture capture;
	CShaderPlugin::Get().InitMaterial(&m_Shader, m_Params.Array(), "effects/test_blend", "Other textures");
	// The very same object is expected, not just an equal one.
	EXPECT_EQ(m_Params[PARAM_BASETEXTURE].GetTextureValue(), MaterialSystem().ErrorTexture());

	// An undefined variable is left as it is.
	CFakeMaterialParams unset{"$flags", "$basetexture", "$TONETEXTURE", "$TONELERP", "$TONEEXP"};
	CShaderPlugin::Get().InitMaterial(&m_Shader, unset.Array(), "effects/test_blend", "Other textures");
	EXPECT_FALSE(unset[PARAM_BASETEXTURE].IsDefined());
}

TEST_F(ShaderDrawTest, ParametersOutsideTheShadersAreAnsweredWithNothing)
{
	CShaderPlugin &plugin = CShaderPlugin::Get();
	EXPECT_EQ(plugin.ParamCount(&m_Shader), TEST_PARAM_COUNT);
	EXPECT_STREQ(plugin.ParamName(&m_Shader, PARAM_TONETEXTURE), "$TONETEXTURE");
	// One below the range, the first index past its end, and one far beyond it.
	for (int nParam : {-1, static_cast<int>(TEST_PARAM_COUNT), 1 << 30})
	{
		EXPECT_EQ(plugin.ParamName(&m_Shader, nParam), nullptr) << nParam;
		EXPECT_EQ(plugin.ParamDefault(&m_Shader, nParam), nullptr) << nParam;
		EXPECT_EQ(plugin.ParamType(&m_Shader, nParam), -1) << nParam;
	}
	// A null shader gets the empty answer of each kind: no parameters, no name, no passes.
	EXPECT_EQ(plugin.ParamCount(nullptr), 0);
	EXPECT_EQ(plugin.FallbackName(nullptr, m_Params.Array()), nullptr);
	EXPECT_TRUE(plugin.DrawMaterial(nullptr, m_Params.Array()).empty());
}

TEST(ShaderPassShadingTest, BlendFactorsBecomeTheDrawListsModes)
{
	struct Case_t
	{
		bool m_bBlending;
		int m_eSource;
		int m_eDestination;
		RenderBlend_t m_eExpected;
	};
	// Blending switched off wins over any factors, and ONE with ZERO keeps just the source, so
	// both are opaque. DST_COLOUR with ZERO and ZERO with SRC_COLOUR are the same product, source
	// times destination. The destination-alpha pair is drawn as plain alpha.
	const Case_t cases[] = {
		{false, SHADER_BLEND_SRC_ALPHA, SHADER_BLEND_ONE, RENDER_BLEND_OPAQUE},
		{true, SHADER_BLEND_ONE, SHADER_BLEND_ZERO, RENDER_BLEND_OPAQUE},
		{true, SHADER_BLEND_SRC_ALPHA, SHADER_BLEND_ONE_MINUS_SRC_ALPHA, RENDER_BLEND_ALPHA},
		{true, SHADER_BLEND_SRC_ALPHA, SHADER_BLEND_ONE, RENDER_BLEND_ADDITIVE},
		{true, SHADER_BLEND_ONE, SHADER_BLEND_ONE, RENDER_BLEND_ADDITIVE},
		{true, SHADER_BLEND_DST_COLOUR, SHADER_BLEND_ZERO, RENDER_BLEND_MODULATE},
		{true, SHADER_BLEND_ZERO, SHADER_BLEND_SRC_COLOUR, RENDER_BLEND_MODULATE},
		{true, SHADER_BLEND_DST_ALPHA, SHADER_BLEND_ONE_MINUS_DST_ALPHA, RENDER_BLEND_ALPHA},
	};
	for (const Case_t &test : cases)
	{
		ShaderSnapshot_t snapshot;
		snapshot.m_bBlending = test.m_bBlending;
		snapshot.m_eBlendSource = test.m_eSource;
		snapshot.m_eBlendDestination = test.m_eDestination;
		EXPECT_EQ(PassShading(snapshot, ShaderPassInputs_t()).m_eBlend, test.m_eExpected)
			<< test.m_bBlending << " " << test.m_eSource << " " << test.m_eDestination;
	}
}

TEST(ShaderDynamicStateTest, ConstantsOutsideTheRegistersAreRefused)
{
	struct Case_t
	{
		int m_nFirst;
		int m_nRegisters;
		bool m_bValues;
	};
	// In turn: a start before register 0, a range one register past the end, a negative count,
	// null values, and a start and count whose sum overflows an int. The last needs a range check
	// that does not simply add the two.
	const Case_t cases[] = {
		{-1, 1, true},
		{CProgramRegistry::PIXEL_REGISTERS - 1, 2, true},
		{0, -1, true},
		{0, 1, false},
		{2147483647, 2147483647, true},
	};
	const float flValues[8] = {1, 2, 3, 4, 5, 6, 7, 8};
	for (const Case_t &test : cases)
	{
		// A new recorder for each case, so an accepted constant could not show up in a later one.
		CDynamicStateRecorder dynamic;
		dynamic.SetPixelConstant(test.m_nFirst, test.m_bValues ? flValues : nullptr, test.m_nRegisters, 0);
		EXPECT_TRUE(dynamic.TakePass().m_PixelConstants.empty()) << test.m_nFirst << " " << test.m_nRegisters;
	}
	CDynamicStateRecorder dynamic;
	// The last two registers, the highest range that fits: the start plus 2 equals PIXEL_REGISTERS
	// exactly.
	dynamic.SetPixelConstant(CProgramRegistry::PIXEL_REGISTERS - 2, flValues, 2, 0);
	// The list always runs from register 0 up to the highest one set, so it is full length
	// although just two registers were given.
	EXPECT_EQ(dynamic.TakePass().m_PixelConstants.size(), CProgramRegistry::PIXEL_REGISTERS * 4u);
}
} // namespace
} // namespace shadersidetest
