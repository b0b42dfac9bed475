// What every shader of the plug-in shares: the standard parameters before its
// own, the modulation bits of a material, and the render state "$flags" sets
// up around each pass.
#include "pluginshaderfixture.h"

#include "engine/services/shaderside/materialsystemconfig.h"
#include "interfaces/ishaderdll.h"

namespace shaderstest
{
namespace
{
// These are the same fourteen names, in the same order, as ShaderLibraryTest expects from the
// plug-in. The tests that loop over this array see only what is named here, so a new shader has to
// be added by hand to be covered by them.
const char *const ALL_SHADERS[] = {
	"VANTIRA_blend3",	  "VANTIRA_bloom",	 "VANTIRA_brightpass", "VANTIRA_emboss",	"VANTIRA_inverted",
	"VANTIRA_radialblur", "VANTIRA_radialblur2", "VANTIRA_sharpen",	   "VANTIRA_sobel",	"VANTIRA_sobel2",
	"VANTIRA_tonemap",	  "Demo_Lightmap",		 "Demo_Particle",	   "Demo_PostProcess",
};

// One row of a shader's parameter table. The strings are not owned: they point at literals in the
// tests or at text the shader returned, so a row must not outlive the shader it was read from.
struct Param_t
{
	const char *m_pszName;
	int m_nType;
	const char *m_pszDefault;

	// The names and defaults are compared as text, because the expected literals and the plug-in's
	// strings lie at different addresses. Neither pointer may be null; a parameter without a
	// default has to give an empty string.
	bool operator==(const Param_t &other) const
	{
		return std::string(m_pszName) == other.m_pszName && m_nType == other.m_nType &&
			   std::string(m_pszDefault) == other.m_pszDefault;
	}
};

// GoogleTest finds this operator through the namespace of Param_t and uses it to print readable
// rows when two lists differ.
std::ostream &operator<<(std::ostream &out, const Param_t &param)
{
	return out << "{" << param.m_pszName << ", " << param.m_nType << ", \"" << param.m_pszDefault << "\"}";
}

// Reads the parameters from nFirst up to the shader's own count. If nFirst is at or past the
// count, the result is empty, which is what a shader without parameters of its own gives for 12.
std::vector<Param_t> ParamsOf(IShader *pShader, int nFirst)
{
	std::vector<Param_t> params;
	for (int nParam = nFirst; nParam < pShader->ParamCount(); ++nParam)
		params.push_back({pShader->ParamName(nParam), pShader->ParamType(nParam), pShader->ParamDefault(nParam)});
	return params;
}

using ShaderBaseTest = PluginShaderTest;

TEST_F(ShaderBaseTest, EveryShaderStartsWithTheTwelveStandardParameters)
{
	const std::vector<Param_t> standard = {
		{"$flags", SHADER_PARAM_TYPE_INTEGER, "0"},
		{"$flags_defined", SHADER_PARAM_TYPE_INTEGER, "0"},
		{"$flags2", SHADER_PARAM_TYPE_INTEGER, "0"},
		{"$flags_defined2", SHADER_PARAM_TYPE_INTEGER, "0"},
		{"$color", SHADER_PARAM_TYPE_COLOUR, "[1 1 1]"},
		{"$alpha", SHADER_PARAM_TYPE_FLOAT, "1.0"},
		{"$basetexture", SHADER_PARAM_TYPE_TEXTURE, "shadertest/BaseTexture"},
		{"$frame", SHADER_PARAM_TYPE_INTEGER, "0"},
		{"$basetexturetransform", SHADER_PARAM_TYPE_TEXCOORD_TRANSFORM,
		 "center .5 .5 scale 1 1 rotate 0 translate 0 0"},
		{"$albedo", SHADER_PARAM_TYPE_TEXTURE, "shadertest/BaseTexture"},
		{"$flashlighttexture", SHADER_PARAM_TYPE_TEXTURE, "effects/flashlight001"},
		{"$flashlighttextureframe", SHADER_PARAM_TYPE_INTEGER, "0"},
	};
	for (const char *pszShader : ALL_SHADERS)
	{
		IShader *pShader = Shader(pszShader);
		ASSERT_NE(pShader, nullptr);
		EXPECT_STREQ(pShader->ParamName(5), "$alpha") << pszShader;
		std::vector<Param_t> first = ParamsOf(pShader, 0);
		// Cuts the list to the twelve standard entries. A shader with fewer is padded with rows of
		// type -1, which match no standard row, so the comparison fails instead of the test
		// reading past the end.
		first.resize(standard.size(), {"", -1, ""});
		EXPECT_EQ(first, standard) << pszShader;
		EXPECT_STREQ(pShader->ParamHelp(6), "Base Texture with lighting built in") << pszShader;
		EXPECT_EQ(pShader->ShaderFlags(), 0) << pszShader;
		EXPECT_FALSE(pShader->NeedsTangentSpace()) << pszShader;
		// Of all the shaders, only Demo_PostProcess asks for a copy of the frame.
		EXPECT_EQ(pShader->NeedsFrameCopy(), std::string(pszShader) == "Demo_PostProcess") << pszShader;
	}
}

TEST_F(ShaderBaseTest, OwnParametersFollowFromIndexTwelve)
{
	const struct
	{
		const char *m_pszShader;
		std::vector<Param_t> m_Own;
	} cases[] = {
		{"VANTIRA_blend3",
		 {{"$TONETEXTURE", SHADER_PARAM_TYPE_TEXTURE, ""},
		  {"$OTHERTEXTURE", SHADER_PARAM_TYPE_TEXTURE, ""},
		  {"$TONELERP", SHADER_PARAM_TYPE_FLOAT, "0.75"},
		  {"$TONEEXP", SHADER_PARAM_TYPE_FLOAT, "2.0"}}},
		{"VANTIRA_bloom",
		 {{"$BLOOMITER", SHADER_PARAM_TYPE_INTEGER, "0"}, {"$BLOOMPIXELSIZE", SHADER_PARAM_TYPE_VECTOR2, ""}}},
		{"VANTIRA_brightpass", {}},
		{"VANTIRA_emboss", {}},
		{"VANTIRA_inverted", {}},
		{"VANTIRA_radialblur", {}},
		{"VANTIRA_radialblur2",
		 {{"$BLURBIAS", SHADER_PARAM_TYPE_FLOAT, "0.0"},
		  {"$BLURATTEN", SHADER_PARAM_TYPE_FLOAT, "100.0"},
		  {"$BLURSCALE", SHADER_PARAM_TYPE_FLOAT, "1.0"},
		  {"$BLURSAMPLES", SHADER_PARAM_TYPE_FLOAT, "5"}}},
		{"VANTIRA_sharpen",
		 {{"$SHARPFACTOR", SHADER_PARAM_TYPE_FLOAT, "0"},
		  {"$PIXELSIZE", SHADER_PARAM_TYPE_VECTOR2, ""},
		  {"$OFFSET", SHADER_PARAM_TYPE_VECTOR2, ""}}},
		{"VANTIRA_sobel", {{"$PIXELSIZE", SHADER_PARAM_TYPE_VECTOR2, ""}}},
		{"VANTIRA_sobel2", {}},
		{"VANTIRA_tonemap",
		 {{"$TONETEXTURE", SHADER_PARAM_TYPE_TEXTURE, ""},
		  {"$TONELERP", SHADER_PARAM_TYPE_FLOAT, "0.75"},
		  {"$TONEEXP", SHADER_PARAM_TYPE_FLOAT, "2.0"}}},
		{"Demo_Lightmap", {}},
		{"Demo_Particle",
		 {{"$USINGPIXELSHADER", SHADER_PARAM_TYPE_BOOL, "0"},
		  {"$BUMPMAP", SHADER_PARAM_TYPE_TEXTURE, "shadertest/BaseTexture"},
		  {"$LIGHTS", SHADER_PARAM_TYPE_LIGHTS, ""},
		  {"$LIGHT_POSITION", SHADER_PARAM_TYPE_VECTOR3, "0 0 0"},
		  {"$LIGHT_COLOR", SHADER_PARAM_TYPE_VECTOR3, "1 1 1"}}},
		{"Demo_PostProcess",
		 {{"$FILTERSIZE", SHADER_PARAM_TYPE_FLOAT, "0.0"}, {"$SHARPENFACTOR", SHADER_PARAM_TYPE_FLOAT, "0.0"}}},
	};
	for (const auto &c : cases)
	{
		IShader *pShader = Shader(c.m_pszShader);
		ASSERT_NE(pShader, nullptr);
		// The count is checked apart from the list: a shader with fewer than twelve parameters
		// would also give ParamsOf an empty list, and that would match the rows whose own list is
		// empty.
		EXPECT_EQ(pShader->ParamCount(), 12 + static_cast<int>(c.m_Own.size())) << c.m_pszShader;
		EXPECT_EQ(ParamsOf(pShader, 12), c.m_Own) << c.m_pszShader;
	}
	// Own parameters are reached by fixed index: four of them after the twelve standard ones make
	// 16, with $BLURATTEN at 12 + 1 = 13 and $BLURSAMPLES at 12 + 3 = 15.
	IShader *pRadial = Shader("VANTIRA_radialblur2");
	EXPECT_EQ(pRadial->ParamCount(), 16);
	EXPECT_STREQ(pRadial->ParamName(15), "$BLURSAMPLES");
	EXPECT_STREQ(pRadial->ParamDefault(15), "5");
	EXPECT_STREQ(pRadial->ParamHelp(13), "Attenuation toward the center");
}

TEST_F(ShaderBaseTest, ModulationFlagsComeFromAlphaColourVertexAndFlags)
{
	// The result is a sum of bits: 1 for a colour component below 1, 2 for an alpha below 1, 4 for
	// vertex modulation, and 8 when 0x800 and 0x200 are both set. The last row has all of them,
	// with 0xA00 = 0x800 | 0x200, so 1 + 2 + 4 + 8 = 15. Flag 0x40000 makes alpha count as 1, so
	// 0.2 adds nothing.
	const struct
	{
		const char *m_pszName;
		float m_flAlpha;
		float m_flColour[3];
		int m_nFlags;
		bool m_bVertex;
		int m_nBits;
	} cases[] = {
		{"opaque white", 1.0f, {1, 1, 1}, 0, false, 0},
		// "$alpha" is clamped to 0 .. 1 before the comparison.
		{"alpha 1.5 counts as 1", 1.5f, {1, 1, 1}, 0, false, 0},
		{"alpha -0.5 counts as 0", -0.5f, {1, 1, 1}, 0, false, 2},
		{"alpha 0.5", 0.5f, {1, 1, 1}, 0, false, 2},
		{"flag 0x40000 gives alpha 1", 0.2f, {1, 1, 1}, 0x40000, false, 0},
		{"colour 1 1 0.5", 1.0f, {1, 1, 0.5f}, 0, false, 1},
		{"colour above 1", 1.0f, {2, 1, 1}, 0, false, 0},
		{"vertex modulated", 1.0f, {1, 1, 1}, 0, true, 4},
		{"alpha test and vertex alpha", 1.0f, {1, 1, 1}, 0x800 | 0x200, false, 8},
		{"alpha test alone", 1.0f, {1, 1, 1}, 0x800, false, 0},
		{"vertex alpha alone", 1.0f, {1, 1, 1}, 0x200, false, 0},
		{"everything", 0.5f, {0.5f, 1, 1}, 0xA00, true, 15},
	};
	// The same cases run on every shader, since none may give these bits a meaning of its own.
	for (const char *pszShader : ALL_SHADERS)
	{
		IShader *pShader = Shader(pszShader);
		ASSERT_NE(pShader, nullptr);
		for (const auto &c : cases)
		{
			CShaderVars vars(pShader);
			vars["$alpha"].SetFloatValue(c.m_flAlpha);
			vars["$color"].SetVecValue(c.m_flColour[0], c.m_flColour[1], c.m_flColour[2]);
			vars["$flags"].SetIntValue(c.m_nFlags);
			EXPECT_EQ(pShader->ModulationFlags(vars.Array(), c.m_bVertex), c.m_nBits)
				<< pszShader << ": " << c.m_pszName;
		}
	}
}

TEST_F(ShaderBaseTest, TheCallContextLastsOnlyAsLongAsEachCall)
{
	IShader *pShader = Shader("VANTIRA_emboss");
	ASSERT_NE(pShader, nullptr);
	// White at alpha 0.5 can only give bit 2. If the shader held on to this array after a call,
	// the checks with a null array below would return 2 instead of 0.
	CShaderVars faded(pShader);
	faded["$alpha"].SetFloatValue(0.5f);
	faded["$color"].SetVecValue(1.0f, 1.0f, 1.0f);
	// Without an array and outside a call alpha is 1 and no colour is read.
	EXPECT_EQ(pShader->ModulationFlags(nullptr, false), 0);
	CShaderDrawSession session;
	session.Run(pShader, faded.Array(), 0);
	EXPECT_EQ(pShader->ModulationFlags(nullptr, false), 0) << "after a draw";
	pShader->InitParams(faded.Array(), "test/faded");
	EXPECT_EQ(pShader->ModulationFlags(nullptr, false), 0) << "after the parameters' set-up";
	// Handing over the array gives 2, which shows that the zeros above come from the missing
	// context and not from the values in it.
	EXPECT_EQ(pShader->ModulationFlags(faded.Array(), false), 2);
}

// The shadow calls "$flags" makes before the pass's own, and the fog mode the
// pass ends its state with.
TEST_F(ShaderBaseTest, FlagsSetTheRenderStateBeforeThePassAndChooseItsFog)
{
	// m_Before holds only the calls that the flags add. 0x80 adds none and changes just the fog,
	// and 0x4000 wins over 0x80, so 0x4080 gives fog 0. In the combined row the calls come in a
	// fixed order, and {2, "no"} stands there twice because 0x8000 and 0x10000 each make it.
	const struct
	{
		int m_nFlags;
		std::vector<ShaderStateCall_t> m_Before;
		const char *m_pszFog;
	} cases[] = {
		{0, {}, "4"},
		{0x8080, {{3, "no"}, {2, "no"}}, "2"},
		{0x80, {}, "2"},
		{0x4000, {}, "0"},
		{0x4080, {}, "0"},
		{0x10000, {{4, "yes"}, {2, "no"}}, "4"},
		{0x800, {{30, "yes"}}, "4"},
		{0x2000, {{20, "no"}}, "4"},
		{0x400, {{1, "1"}}, "4"},
		{0x10000000, {{19, "2, 1"}}, "4"},
		{0x10000000 | 0x8000 | 0x2000 | 0x800 | 0x400 | 0x10000,
		 {{3, "no"}, {2, "no"}, {4, "yes"}, {2, "no"}, {30, "yes"}, {20, "no"}, {1, "1"}, {19, "2, 1"}},
		 "4"},
	};
	IShader *pShader = Shader("VANTIRA_inverted");
	ASSERT_NE(pShader, nullptr);
	for (const auto &c : cases)
	{
		CShaderVars vars(pShader);
		vars["$flags"].SetIntValue(c.m_nFlags);
		CShaderDrawSession session;
		ASSERT_EQ(session.Run(pShader, vars.Array(), 0).size(), 1u) << c.m_nFlags;
		// Call 0 opens the list, then come the calls from the flags, then the pass's own. The pass
		// can thus override what a flag has set, so the order matters as much as the content.
		std::vector<ShaderStateCall_t> expected = {{0, ""}};
		expected.insert(expected.end(), c.m_Before.begin(), c.m_Before.end());
		const std::vector<ShaderStateCall_t> own = {
			{32, "0, yes"},
			{2, "no"},
			{23, "1, 1, null, 0, 0"},
			{24, "vantira_inverted_vs20, 0"},
			{25, "vantira_inverted_ps20, 0"},
			{45, c.m_pszFog},
		};
		expected.insert(expected.end(), own.begin(), own.end());
		EXPECT_EQ(session.ShadowCalls().Calls(), expected) << std::hex << c.m_nFlags;
		// The draw asks which pass it is first.
		ASSERT_FALSE(session.DynamicCalls().Calls().empty());
		EXPECT_EQ(session.DynamicCalls().Calls().front(), (ShaderStateCall_t{58, ""}));
		EXPECT_EQ(session.SystemCalls().Calls(), (std::vector<ShaderStateCall_t>{{1, ""}, {2, ""}}));
	}
}

TEST_F(ShaderBaseTest, TheForcedOpaqueOptionEndsThePassWithDepthWritesUnlessFlagsKeepTranslucency)
{
	IShader *pShader = Shader("VANTIRA_sobel2");
	ASSERT_NE(pShader, nullptr);
	// The run with 0 shows the option taking effect; the run with 0x2 shows a flag that holds it
	// off.
	for (const int nFlags : {0, 0x2})
	{
		CShaderVars vars(pShader);
		vars["$flags"].SetIntValue(nFlags);
		// The configuration is shared, so the option is switched on just for this run. It is
		// switched off again before the first assertion, which could leave the test early.
		MaterialSystemConfig().m_bForceOpaque = true;
		CShaderDrawSession session;
		session.Run(pShader, vars.Array(), 0);
		MaterialSystemConfig().m_bForceOpaque = false;
		const std::vector<ShaderStateCall_t> &calls = session.ShadowCalls().Calls();
		// Guards the iterator arithmetic below, which needs at least two recorded calls.
		ASSERT_GE(calls.size(), 2u);
		const std::vector<ShaderStateCall_t> last(calls.end() - 2, calls.end());
		// Without flags the forced state must be the very last thing set, or later calls of the
		// pass would undo it. With 0x2 the pass ends with its usual fog call.
		if (nFlags == 0)
			EXPECT_EQ(last, (std::vector<ShaderStateCall_t>{{2, "yes"}, {15, "no"}}));
		else
			EXPECT_EQ(last.back(), (ShaderStateCall_t{45, "4"}));
	}
}
} // namespace
} // namespace shaderstest
