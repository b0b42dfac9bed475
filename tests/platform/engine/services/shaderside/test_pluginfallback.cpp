// A plug-in's shaders as materials draw with them: a shader that falls back to
// the engine's own unlit shader draws the plain unlit pass; the hardware
// configuration offers the constant registers the programs hold; a frame
// copy bound by number reads the target the render context names for it.
#include "platform/engine/services/material/materialfixture.h"

#include "engine/render/programregistry.h"
#include "engine/services/material/hardwareconfig.h"
#include "engine/services/materialshading.h"
#include "engine/services/matrender/matrendercontext.h"
#include "engine/services/shaderside/shaderdrawsession.h"
#include "engine/services/shaderside/shaderplugin.h"
#include "engine/services/shaderside/shadersystemservice.h"
#include "interfaces/ishader.h"
#include "interfaces/ishaderdll.h"
#include "interfaces/ishaderstate.h"

#include <functional>
#include <string>
#include <vector>

namespace
{
// Runs small in-process shaders through the engine's plug-in and drawing path and checks the
// passes that come out. The fixture registers source for two test programs and attaches a library
// of four shaders in place of the loaded plug-in. One test goes the whole way from a material file
// to its shaded passes, while the other two hand a local shader straight to a draw session. Each
// shader describes its pass when given a shadow state, and otherwise applies the test's callback
// and draws.
constexpr const char *VERTEX_PROGRAM = "plugin_fallback_test_vs";
constexpr const char *PIXEL_PROGRAM = "plugin_fallback_test_ps";

// A shader of one pass through the test programs, falling back to the shader
// named (none: null); its dynamic state is set by the test.
class CPluginTestShader final : public IShader
{
public:
	using DynamicState = std::function<void(IShaderDynamicState &)>;

	// The names are kept as pointers, not copied, so they must outlive the shader; the tests pass
	// literals.
	CPluginTestShader(const char *pszName, const char *pszFallback, DynamicState dynamic = {})
		: m_pszName(pszName), m_pszFallback(pszFallback), m_Dynamic(std::move(dynamic))
	{
	}

	const char *ShaderName() const override { return m_pszName; }
	const char *FallbackName(IQMaterialVar **) const override { return m_pszFallback; }
	int ParamCount() const override { return 0; }
	void InitParams(IQMaterialVar **, const char *) override {}
	void InitInstance(IQMaterialVar **, IShaderInitService *, const char *, const char *) override {}
	void Draw(IQMaterialVar **ppParams, int, IShaderShadowState *pShadow, IShaderDynamicState *pDynamic) override
	{
		OnDraw(ppParams, pShadow, pDynamic);
	}
	const char *ParamName(int) const override { return ""; }
	const char *ParamHelp(int) const override { return ""; }
	int ParamType(int) const override { return SHADER_PARAM_TYPE_FLOAT; }
	const char *ParamDefault(int) const override { return ""; }
	int ShaderFlags() const override { return 0; }
	int ModulationFlags(IQMaterialVar **, bool) const override { return 0; }
	bool NeedsTangentSpace() const override { return false; }
	bool NeedsFrameCopy() const override { return false; }

protected:
	void OnInitParams(IQMaterialVar **, const char *) override {}
	void OnInitInstance(IQMaterialVar **, IShaderInitService *, const char *) override {}
	void OnDraw(IQMaterialVar **, IShaderShadowState *pShadow, IShaderDynamicState *pDynamic) override
	{
		// A call with a shadow state only records the fixed set-up of the pass. It returns before
		// the callback, so dynamic state is never set while the snapshot is being made.
		if (pShadow)
		{
			pShadow->ResetToDefaults();
			// Sampler 1 is the one the frame copy test binds to and reads back as texture 1.
			pShadow->EnableSampler(1, true);
			pShadow->SetVertexProgram(VERTEX_PROGRAM, 0);
			pShadow->SetPixelProgram(PIXEL_PROGRAM, 0);
			CShaderSystemService::Get().FinishSnapshotPass();
			return;
		}
		// The fixture's own shaders have no callback, and calling an empty std::function would
		// throw.
		if (pDynamic && m_Dynamic)
			m_Dynamic(*pDynamic);
		CShaderSystemService::Get().DrawPass();
	}

private:
	const char *m_pszName;
	const char *m_pszFallback;
	DynamicState m_Dynamic;
};

// A plug-in of the test's shaders, in the process.
class CTestShaderLibrary final : public IShaderDLL
{
public:
	// The shaders are borrowed, not owned, and must outlive the library.
	explicit CTestShaderLibrary(std::vector<IShader *> shaders) : m_Shaders(std::move(shaders)) {}

	bool Connect(InterfaceFactory) override { return true; }
	void Disconnect() override {}
	int ShaderCount() const override { return static_cast<int>(m_Shaders.size()); }
	IShader *ShaderByIndex(int nShader) const override
	{
		// An index outside the list gives null: with the fixture's four shaders, -1 and 4 both do.
		return nShader >= 0 && nShader < ShaderCount() ? m_Shaders[static_cast<size_t>(nShader)] : nullptr;
	}

private:
	std::vector<IShader *> m_Shaders;
};

// The test's plug-in stands in for the built one while a test runs.
class PluginFallbackTest : public MaterialFixture
{
protected:
	void SetUp() override
	{
		MaterialFixture::SetUp();
		// The sources are registered under the program name plus a stage suffix, while the shader
		// names its programs without one.
		CProgramRegistry::Get().SetSource(std::string(VERTEX_PROGRAM) + ".vert",
										  "#version 330 core\nvoid main() { gl_Position = vec4(0.0); }\n");
		CProgramRegistry::Get().SetSource(std::string(PIXEL_PROGRAM) + ".frag",
										  "#version 330 core\nout vec4 o;\nvoid main() { o = vec4(1.0); }\n");
		// The plug-in already loaded has to go before the test's library is attached in its place.
		CShaderPlugin::Get().Unload();
		testsupport::CSpewCapture quiet;
		ASSERT_TRUE(CShaderPlugin::Get().Attach(&m_Library, "the test's shaders"));
	}
	void TearDown() override
	{
		// Unloaded while the library and its shaders, members of this fixture, still exist; the
		// plug-in was given only their address.
		CShaderPlugin::Get().Unload();
		MaterialFixture::TearDown();
	}

	// The passes of a material of the shader with the keys.
	std::vector<DrawShading_t> Passes(const std::string &name, const std::string &shader, const std::string &keys)
	{
		// For Test_Own and a colour key the file reads "Test_Own" { "$color" "[1 0.5 0.25]" }, so
		// the shader is chosen by name just as in a material on disk.
		WriteMaterialFile(name + ".qmt", "\"" + shader + "\" { " + keys + " }\n");
		return ShadeMaterial(m_Materials.FindMaterial(name.c_str(), "World"), nullptr);
	}

	// The four cover no fallback, two spellings of the engine's unlit shader, and a fallback to
	// another shader of the same plug-in.
	CPluginTestShader m_Own{"Test_Own", nullptr};
	CPluginTestShader m_ToUnlit{"Test_ToUnlit", "UnlitGeneric"};
	CPluginTestShader m_ToUnlitDx6{"Test_ToUnlitDx6", "unlitgeneric_dx6"};
	CPluginTestShader m_ToOwn{"Test_ToOwn", "Test_Own"};
	// Declared after the shaders it points to, so it is destroyed before them.
	CTestShaderLibrary m_Library{{&m_Own, &m_ToUnlit, &m_ToUnlitDx6, &m_ToOwn}};
};

TEST_F(PluginFallbackTest, AShaderFallingBackToTheEnginesUnlitOneDrawsThePlainUnlitPass)
{
	// Test_ToOwn does fall back, but to a shader that uses the same test programs, so it isn't
	// expected to be unlit.
	const struct
	{
		const char *m_pszShader;
		bool m_bUnlit;
	} cases[] = {
		{"Test_Own", false},
		{"Test_ToUnlit", true},
		{"Test_ToUnlitDx6", true},
		{"Test_ToOwn", false},
	};
	int nCase = 0;
	for (const auto &c : cases)
	{
		// A name for each case gives each shader a material file of its own.
		const std::string name = "test/fallback" + std::to_string(nCase++);
		const std::vector<DrawShading_t> passes = Passes(name, c.m_pszShader, "\"$color\" \"[1 0.5 0.25]\"");
		ASSERT_EQ(passes.size(), 1u) << c.m_pszShader;
		const DrawShading_t &pass = passes[0];
		EXPECT_EQ(pass.m_strVertexProgram, c.m_bUnlit ? "" : VERTEX_PROGRAM) << c.m_pszShader;
		EXPECT_EQ(pass.m_strPixelProgram, c.m_bUnlit ? "" : PIXEL_PROGRAM) << c.m_pszShader;
		if (!c.m_bUnlit)
			continue;
		// The unlit pass's colour register holds "$color".
		ASSERT_GE(pass.m_PixelConstants.size(), static_cast<size_t>(UNLIT_COLOUR_REGISTER * 4 + 4));
		// A register is four floats, so offsets 1 and 2 are the green and blue of "$color", 0.5
		// and 0.25. The size check before this keeps the reads within the constants.
		EXPECT_FLOAT_EQ(pass.m_PixelConstants[UNLIT_COLOUR_REGISTER * 4 + 1], 0.5f) << c.m_pszShader;
		EXPECT_FLOAT_EQ(pass.m_PixelConstants[UNLIT_COLOUR_REGISTER * 4 + 2], 0.25f) << c.m_pszShader;
	}
}

TEST_F(PluginFallbackTest, TheLastConstantRegistersTheHardwareOffersReachThePass)
{
	const int nVertex = HardwareConfig().VertexConstantCount();
	const int nPixel = HardwareConfig().PixelConstantCount();
	// What shaders are told they may use has to match what the program registry holds, or a shader
	// could write a register that never reaches its program.
	EXPECT_EQ(nVertex, CProgramRegistry::VERTEX_REGISTERS);
	EXPECT_EQ(nPixel, CProgramRegistry::PIXEL_REGISTERS);
	const float flValue[4] = {1.0f, 2.0f, 3.0f, 4.0f};
	CPluginTestShader shader("Test_Registers", nullptr, [&](IShaderDynamicState &state) {
		// With n registers the highest index is n - 1, and its four values fill floats 4n - 4 to
		// 4n - 1 of the pass's constants.
		state.SetVertexConstant(nVertex - 1, flValue, 1, 0);
		state.SetPixelConstant(nPixel - 1, flValue, 1, 0);
	});
	CShaderDrawSession session;
	// The parameters can be null because this shader never reads them.
	const std::vector<DrawShading_t> passes = session.Run(&shader, nullptr, 0);
	ASSERT_EQ(passes.size(), 1u);
	ASSERT_EQ(passes[0].m_VertexConstants.size(), static_cast<size_t>(nVertex) * 4);
	ASSERT_EQ(passes[0].m_PixelConstants.size(), static_cast<size_t>(nPixel) * 4);
	// The last float is the fourth component of the last register, hence 4.
	EXPECT_EQ(passes[0].m_VertexConstants.back(), 4.0f);
	EXPECT_EQ(passes[0].m_PixelConstants.back(), 4.0f);
}

TEST_F(PluginFallbackTest, AFrameCopyBoundByNumberReadsTheTargetTheContextNamesForIt)
{
	CMatRenderContext &context = CMatRenderContext::Get();
	// Copied into a string so the old name is still there to restore after the context has been
	// given another.
	const std::string oldCopy1 = context.GetFrameBufferCopyTexture(1);
	// Copy 1 now has a target different from those expected for copies 0 and 2, so a mix-up of
	// numbers would show.
	context.SetFrameBufferCopyTexture("_rt_PowerOfTwoFB", 1);
	// Number 9 is expected to read the same target as copy 0.
	const struct
	{
		int m_nCopy;
		const char *m_pszTarget;
	} cases[] = {
		{0, "_rt_FullFrameFB"},
		{1, "_rt_PowerOfTwoFB"},
		{2, "_rt_FullFrameFB2"},
		{9, "_rt_FullFrameFB"},
	};
	for (const auto &c : cases)
	{
		// The callback captures the case by reference, which holds because the shader and its
		// session both end within this turn of the loop.
		CPluginTestShader shader("Test_Copy", nullptr,
								 [&](IShaderDynamicState &state) { state.BindFrameCopy(1, c.m_nCopy); });
		CShaderDrawSession session;
		testsupport::CSpewCapture quiet;
		const std::vector<DrawShading_t> passes = session.Run(&shader, nullptr, 0);
		ASSERT_EQ(passes.size(), 1u);
		EXPECT_EQ(passes[0].m_Textures[1].m_strTarget, c.m_pszTarget) << "copy " << c.m_nCopy;
	}
	// The context is shared through Get(), so the name set above would otherwise carry over into
	// later tests.
	context.SetFrameBufferCopyTexture(oldCopy1.c_str(), 1);
}
} // namespace
