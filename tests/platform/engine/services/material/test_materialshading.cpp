// The passes a material shades a draw with: one plain unlit pass from the
// variables a level designer sets, the error material's checkerboard, and
// nothing for a material of the stub material system.
#include "materialfixture.h"

#include "engine/render/pngwriter.h"
#include "engine/services/materialshading.h"
#include "interfaces/iqmaterialsystemstub.h"
#include "ostrum1/interface/interface.h"

namespace
{
using testsupport::CSpewCapture;

class MaterialShadingTest : public MaterialFixture
{
protected:
	void SetUp() override
	{
		// The base comes first: it gives the material system its file system. The picture is 2 x 2
		// texels of four bytes, so 16 bytes of 255 make it opaque white.
		MaterialFixture::SetUp();
		CRenderPicture white;
		white.m_nWidth = white.m_nHeight = 2;
		white.m_Pixels.assign(16, 255);
		std::string error;
		// Writing an empty file first makes the directories and gives the path; the PNG then
		// replaces it.
		ASSERT_TRUE(WritePng(WriteMaterialFile("test/tiles.png", "").string(), white, error)) << error;
	}

	// The one pass of the material whose file holds these keys.
	std::vector<DrawShading_t> Passes(const std::string &name, const std::string &shader, const std::string &keys)
	{
		// Each call needs a name not yet looked up, or the material kept under that name would
		// answer instead of the new file.
		WriteMaterialFile(name + ".qmt", "\"" + shader + "\" { " + keys + " }\n");
		return ShadeMaterial(m_Materials.FindMaterial(name.c_str(), "World"), nullptr);
	}
};

TEST_F(MaterialShadingTest, TheUnlitPassFollowsTheMaterialsVariables)
{
	// What each set of keys must come to. An $alpha of 0.5 blends without $translucent, and
	// blending stops depth writes but not the depth test. $additive wins over $translucent, and
	// $ignorez turns off both test and write. An $alpha of 7 is clamped to 1, so the pass stays
	// opaque. "{0 255 51}" is divided by 255, giving 0, 1 and 0.2, and $alpha follows as the
	// fourth number.
	const struct
	{
		const char *m_pszShader;
		const char *m_pszKeys;
		RenderBlend_t m_eBlend;
		bool m_bDepthTest;
		bool m_bDepthWrite;
		bool m_bCull;
		bool m_bTextured;
		float m_flColour[4];
	} cases[] = {
		{"UnlitGeneric", "", RENDER_BLEND_OPAQUE, true, true, true, false, {1, 1, 1, 1}},
		{"UnlitGeneric", "\"$basetexture\" \"test/tiles\"", RENDER_BLEND_OPAQUE, true, true, true, true, {1, 1, 1, 1}},
		{"UnlitGeneric_DX6", "\"$color\" \"[1 0.5 0.25]\"", RENDER_BLEND_OPAQUE, true, true, true, false,
		 {1, 0.5f, 0.25f, 1}},
		{"VertexLitGeneric", "\"$color\" \"{0 255 51}\" \"$alpha\" \"0.5\"", RENDER_BLEND_ALPHA, true, false, true,
		 false, {0, 1, 0.2f, 0.5f}},
		{"UnlitGeneric", "\"$translucent\" \"1\"", RENDER_BLEND_ALPHA, true, false, true, false, {1, 1, 1, 1}},
		{"UnlitGeneric", "\"$translucent\" \"1\" \"$additive\" \"1\"", RENDER_BLEND_ADDITIVE, true, false, true, false,
		 {1, 1, 1, 1}},
		{"UnlitGeneric", "\"$nocull\" \"1\"", RENDER_BLEND_OPAQUE, true, true, false, false, {1, 1, 1, 1}},
		{"UnlitGeneric", "\"$ignorez\" \"1\"", RENDER_BLEND_OPAQUE, false, false, true, false, {1, 1, 1, 1}},
		{"UnlitGeneric", "\"$translucent\" \"0\" \"$alpha\" \"7\"", RENDER_BLEND_OPAQUE, true, true, true, false,
		 {1, 1, 1, 1}},
	};
	int nCase = 0;
	for (const auto &c : cases)
	{
		const std::string name = "test/case" + std::to_string(nCase++);
		const std::vector<DrawShading_t> passes = Passes(name, c.m_pszShader, c.m_pszKeys);
		ASSERT_EQ(passes.size(), 1u) << name;
		const DrawShading_t &pass = passes[0];
		EXPECT_EQ(pass.m_strVertexProgram, "") << name << ": the plain unlit program";
		EXPECT_EQ(pass.m_strPixelProgram, "") << name;
		EXPECT_EQ(pass.m_eBlend, c.m_eBlend) << name;
		EXPECT_EQ(pass.m_bDepthTest, c.m_bDepthTest) << name;
		EXPECT_EQ(pass.m_bDepthWrite, c.m_bDepthWrite) << name;
		EXPECT_EQ(pass.m_bCullBackFaces, c.m_bCull) << name;
		EXPECT_EQ(pass.m_Textures[0].m_pImage != nullptr, c.m_bTextured) << name;
		// A register is four floats, so with R as its number the colour takes indices 4R to 4R + 3
		// and the list needs at least 4R + 4 entries. The assert stops the test before the loop
		// reads past the end.
		ASSERT_GE(pass.m_PixelConstants.size(), static_cast<size_t>(UNLIT_COLOUR_REGISTER * 4 + 4)) << name;
		for (int i = 0; i < 4; ++i)
			EXPECT_FLOAT_EQ(pass.m_PixelConstants[UNLIT_COLOUR_REGISTER * 4 + i], c.m_flColour[i]) << name << " " << i;
	}
	const std::vector<DrawShading_t> tiled = Passes("test/tiled", "UnlitGeneric", "\"$basetexture\" \"test/tiles\"");
	EXPECT_EQ(tiled[0].m_Textures[0].m_pImage->Width(), 2);
	// 2 x 2 halves once to 1 x 1, hence two levels.
	EXPECT_EQ(tiled[0].m_Textures[0].m_pImage->m_Levels.size(), 2u) << "sampled with its mip-maps";
}

TEST_F(MaterialShadingTest, AMissingTextureDrawsTheCheckerboard)
{
	CSpewCapture spew;
	// The material file reads, but the picture it names does not exist. So the usual pass is kept
	// with the error texture's image in it, and the one message is about the texture.
	const std::vector<DrawShading_t> passes = Passes("test/lost", "UnlitGeneric", "\"$basetexture\" \"test/lost\"");
	ASSERT_EQ(passes.size(), 1u);
	EXPECT_EQ(passes[0].m_Textures[0].m_pImage, m_Materials.ErrorTexture()->Sampled().m_pImage);
	EXPECT_EQ(spew.Text(), "Texture test/lost not found; using the error texture\n");
}

TEST_F(MaterialShadingTest, TheErrorMaterialDrawsOnePassOfItsOwn)
{
	CSpewCapture spew;
	const std::vector<DrawShading_t> passes =
		ShadeMaterial(m_Materials.FindMaterial("test/nowhere", "World"), nullptr);
	ASSERT_EQ(passes.size(), 1u);
	EXPECT_EQ(passes[0].m_Textures[0].m_pImage, m_Materials.ErrorTexture()->Sampled().m_pImage);
	EXPECT_EQ(passes[0].m_eBlend, RENDER_BLEND_OPAQUE);
	EXPECT_FALSE(passes[0].m_bCullBackFaces);
}

TEST_F(MaterialShadingTest, TheStubHandsOutMaterialsThatDrawNothing)
{
	// The factory hands out interfaces by version string as untyped pointers, so the cast must
	// name the type that string stands for.
	auto *pStub = static_cast<IQMaterialSystemStub *>(GetOwnFactory()(QMATERIALSYSTEMSTUB_INTERFACE_VERSION, nullptr));
	ASSERT_NE(pStub, nullptr);
	IQFileSystem *pOld = MaterialSystem().FileSystem();
	// The stub reads files through the global material system's file system, so that is pointed at
	// the temporary directory for the lookup. It is put back before the next assert, which could
	// leave the test early.
	MaterialSystem().SetFileSystem(m_FileSystem.Get());
	WriteMaterialFile("test/stubbed.qmt", "\"UnlitGeneric\" { \"$alpha\" \"0.5\" }\n");
	IQMaterial *pMaterial = pStub->FindMaterial("test/stubbed", "World", true);
	MaterialSystem().SetFileSystem(pOld);
	ASSERT_FALSE(pMaterial->IsErrorMaterial());
	EXPECT_FLOAT_EQ(pMaterial->FindVar("$alpha")->GetFloatValue(), 0.5f) << "a material as the real one's";
	EXPECT_NE(pMaterial, m_Materials.FindMaterial("test/stubbed", "World"));
	EXPECT_TRUE(ShadeMaterial(pMaterial, nullptr).empty());
	EXPECT_TRUE(ShadeMaterial(pStub->FindMaterial("test/nowhere", "World", false), nullptr).empty());
	EXPECT_NE(pStub->QueryInterface("MaterialSystemHardwareConfig012"), nullptr);
}
} // namespace
