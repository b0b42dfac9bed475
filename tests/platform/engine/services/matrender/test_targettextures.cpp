// Render targets as textures: a texture found in the render targets' group,
// or by a name starting "_rt_", stands for the render context's target of that
// name (its size the target's), and a material sampling it samples the target
// as drawn so far; the render context's two "samples the frame" queries see
// the targets a material's passes sample.
#include "../material/materialfixture.h"

#include "engine/services/materialshading.h"
#include "engine/services/matrender/matrendercontext.h"
#include "support/testsupport.h"

#include <string>

namespace
{
using testsupport::CSpewCapture;

class TargetTextureTest : public MaterialFixture
{
protected:
	void SetUp() override
	{
		MaterialFixture::SetUp();
		ASSERT_TRUE(Context().FindRenderTarget("_rt_FullFrameFB", m_nScreenWidth, m_nScreenHeight));
	}
	// The screen the host's context followed before.
	void TearDown() override { Context().SetScreenSize(m_nScreenWidth, m_nScreenHeight); }

	static CMatRenderContext &Context() { return CMatRenderContext::Get(); }

	// The one pass of an unlit material whose "$basetexture" holds the texture.
	DrawShading_t PassSampling(const std::string &material, IQTexture *pTexture)
	{
		WriteMaterialFile(material + ".qmt", "\"UnlitGeneric\" { }\n");
		IQMaterial *pMaterial = m_Materials.FindMaterial(material.c_str(), "World");
		pMaterial->FindVar("$basetexture")->SetTextureValue(pTexture);
		const std::vector<DrawShading_t> passes = ShadeMaterial(pMaterial, nullptr);
		EXPECT_EQ(passes.size(), 1u) << material;
		return passes.empty() ? DrawShading_t() : passes[0];
	}

	int m_nScreenWidth = 0;
	int m_nScreenHeight = 0;
};

TEST_F(TargetTextureTest, ATargetsNameGivesATextureThatStandsForTheTarget)
{
	ASSERT_TRUE(Context().CreateRenderTarget("MonitorScreen", 96, 48, 0, 0, 0));
	ASSERT_TRUE(Context().CreateRenderTarget("_rt_Portrait", 32, 64, 0, 0, 0));
	const struct
	{
		const char *m_pszName;
		const char *m_pszGroup;
	} cases[] = {
		{"_rt_FullFrameFB", nullptr},
		{"_rt_PowerOfTwoFB", "Other textures"},
		{"_rt_Camera", "RenderTargets"},
		{"_rt_WaterReflection", nullptr},
		{"_rt_WaterRefraction", nullptr},
		{"_rt_Portrait", nullptr},
		{"MonitorScreen", "RenderTargets"},
	};
	CSpewCapture spew;
	for (const auto &c : cases)
	{
		IQTexture *pTexture = m_Materials.FindTexture(c.m_pszName, c.m_pszGroup);
		ASSERT_NE(pTexture, nullptr) << c.m_pszName;
		EXPECT_FALSE(pTexture->IsError()) << c.m_pszName;
		EXPECT_STREQ(pTexture->GetName(), c.m_pszName);
		int nWidth = 0, nHeight = 0;
		ASSERT_TRUE(Context().FindRenderTarget(c.m_pszName, nWidth, nHeight)) << c.m_pszName;
		EXPECT_EQ(pTexture->GetActualWidth(), nWidth) << c.m_pszName;
		EXPECT_EQ(pTexture->GetActualHeight(), nHeight) << c.m_pszName;
		EXPECT_EQ(m_Materials.FindTexture(c.m_pszName, c.m_pszGroup), pTexture) << "found once: " << c.m_pszName;
		// A material sampling it reads the target, not a picture.
		const DrawShading_t pass = PassSampling(std::string("test/sampling") + c.m_pszName, pTexture);
		EXPECT_EQ(pass.m_Textures[0].m_strTarget, c.m_pszName);
		EXPECT_EQ(pass.m_Textures[0].m_pImage, nullptr) << c.m_pszName;
	}
	EXPECT_EQ(spew.Text(), "") << "no target's name is looked for as a picture";
}

TEST_F(TargetTextureTest, AMaterialNamingATargetSamplesIt)
{
	WriteMaterialFile("test/monitor.qmt", "\"UnlitGeneric\" { \"$basetexture\" \"_rt_Camera\" }\n");
	const std::vector<DrawShading_t> passes =
		ShadeMaterial(m_Materials.FindMaterial("test/monitor", "World"), nullptr);
	ASSERT_EQ(passes.size(), 1u);
	EXPECT_EQ(passes[0].m_Textures[0].m_strTarget, "_rt_Camera");
	EXPECT_EQ(passes[0].m_Textures[0].m_pImage, nullptr);
}

TEST_F(TargetTextureTest, ATargetsTextureFollowsTheScreenItsTargetFollows)
{
	IQTexture *pTexture = m_Materials.FindTexture("_rt_FullFrameFB", "RenderTargets");
	Context().SetScreenSize(320, 200);
	EXPECT_EQ(pTexture->GetActualWidth(), 320);
	EXPECT_EQ(pTexture->GetActualHeight(), 200);
}

TEST_F(TargetTextureTest, ANameWithoutATargetIsTheErrorTextureUntilTheTargetIsMade)
{
	// Targets last the run: each run of the test names one not made before.
	static int s_nRun = 0;
	const std::string name = "_rt_NotYetMade" + std::to_string(++s_nRun);
	CSpewCapture spew;
	IQTexture *pTexture = m_Materials.FindTexture(name.c_str(), nullptr);
	EXPECT_EQ(pTexture, m_Materials.ErrorTexture());
	m_Materials.FindTexture(name.c_str(), nullptr);
	EXPECT_EQ(spew.TextOf(SPEW_WARNING),
			  "Texture " + name + ": no render target of that name; using the error texture\n")
		<< "warned once";
	ASSERT_TRUE(Context().CreateRenderTarget(name.c_str(), 16, 16, 0, 0, 0));
	pTexture = m_Materials.FindTexture(name.c_str(), nullptr);
	EXPECT_FALSE(pTexture->IsError());
	EXPECT_EQ(pTexture->GetActualWidth(), 16);
}

TEST_F(TargetTextureTest, TheFrameQueriesSeeTheTargetAMaterialSamples)
{
	const struct
	{
		const char *m_pszTexture;
		bool m_bFullFrame;
		bool m_bPowerOfTwo;
	} cases[] = {
		{"_rt_FullFrameFB", true, false},
		{"_rt_FullFrameFB1", true, false},
		{"_rt_PowerOfTwoFB", false, true},
		{"_rt_Camera", false, false},
		{"test/tiles", false, false},
	};
	// The picture is missing: its warning is not this test's.
	CSpewCapture spew;
	int nCase = 0;
	for (const auto &c : cases)
	{
		const std::string name = "test/frame" + std::to_string(nCase++);
		WriteMaterialFile(name + ".qmt", std::string("\"UnlitGeneric\" { \"$basetexture\" \"") + c.m_pszTexture +
											 "\" }\n");
		IQMaterial *pMaterial = m_Materials.FindMaterial(name.c_str(), "World");
		EXPECT_EQ(Context().MaterialSamplesFullFrame(pMaterial), c.m_bFullFrame) << c.m_pszTexture;
		EXPECT_EQ(Context().MaterialSamplesPowerOfTwoFrame(pMaterial), c.m_bPowerOfTwo) << c.m_pszTexture;
	}
}
} // namespace
