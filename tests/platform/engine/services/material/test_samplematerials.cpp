// The sample game's materials: each reads, and the pictures its
// "$basetexture" names load; the surfaces the sample levels use most have
// materials; the committed pictures are what scripts/make-textures writes.
#include "materialfixture.h"

#include "support/tempdir.h"

#include "engine/services/materialshading.h"

#include <iterator>

namespace
{
using testsupport::CSpewCapture;

class SampleMaterialsTest : public MaterialFixture
{
protected:
	void SetUp() override
	{
		MaterialFixture::SetUp();
		// Replaces the temporary directory the base set up with, on the same file system object.
		ASSERT_TRUE(m_FileSystem.Get()->SetGameDirectory(VANTIRA_GAME_DIR));
	}

	static std::filesystem::path MaterialsDir() { return std::filesystem::path(VANTIRA_GAME_DIR) / "materials"; }

	static std::string Bytes(const std::filesystem::path &path)
	{
		// Binary mode keeps the bytes as stored. A file that cannot be opened gives an empty
		// string, so a picture missing from the game compares unequal to a written one.
		std::ifstream in(path, std::ios::binary);
		return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
	}
};

TEST_F(SampleMaterialsTest, EachMaterialReadsAndItsTextureLoads)
{
	int nMaterials = 0;
	CSpewCapture spew;
	for (const auto &entry : std::filesystem::recursive_directory_iterator(MaterialsDir()))
	{
		if (entry.path().extension() != ".qmt")
			continue;
		// The name a level would use: materials/glass/window.qmt becomes "glass/window".
		const std::string name = std::filesystem::relative(entry.path(), MaterialsDir()).replace_extension().string();
		IQMaterial *pMaterial = m_Materials.FindMaterial(name.c_str(), "World");
		ASSERT_FALSE(pMaterial->IsErrorMaterial()) << name;
		IQTexture *pTexture = pMaterial->FindVar("$basetexture")->GetTextureValue();
		ASSERT_NE(pTexture, nullptr) << name;
		EXPECT_FALSE(pTexture->IsError()) << name;
		EXPECT_GE(ShadeMaterial(pMaterial, nullptr).size(), 1u) << name;
		++nMaterials;
	}
	// Keeps the test from passing on an empty or nearly empty walk.
	EXPECT_GE(nMaterials, 10);
	EXPECT_EQ(spew.TextOf(SPEW_WARNING), "");
}

TEST_F(SampleMaterialsTest, TheLevelsCommonSurfacesHaveMaterials)
{
	for (const char *pszSurface : {"metal/plate", "stone/floor", "stone/wall", "metal/bar", "stone/step", "wood/panel",
								   "stone/rim", "stone/ledge", "water/pool", "stone/ceiling"})
		EXPECT_FALSE(m_Materials.FindMaterial(pszSurface, "World")->IsErrorMaterial()) << pszSurface;
	EXPECT_EQ(ShadeMaterial(m_Materials.FindMaterial("water/pool", "World"), nullptr)[0].m_eBlend, RENDER_BLEND_ALPHA);
}

TEST_F(SampleMaterialsTest, TheCommittedPicturesAreTheScriptsOutput)
{
	testsupport::CTempDir out;
	const std::string script = (std::filesystem::path(VANTIRA_GAME_DIR) / ".." / "scripts" / "make-textures").string();
	const testsupport::ProcessResult result = testsupport::RunProcess({script, out.Path().string()});
	ASSERT_EQ(result.m_nExitCode, 0) << result.m_Output;
	int nFiles = 0;
	for (const auto &entry : std::filesystem::recursive_directory_iterator(out.Path()))
	{
		if (!entry.is_regular_file())
			continue;
		// The script writes the same tree as materials/, so the relative path picks the
		// counterpart. Files that exist only among the materials, such as the .qmt files, are not
		// visited.
		const std::filesystem::path committed = MaterialsDir() / std::filesystem::relative(entry.path(), out.Path());
		// Compared outside the macro, so a failure prints the path and not two whole pictures.
		EXPECT_TRUE(Bytes(committed) == Bytes(entry.path())) << committed << " differs from the script's output";
		++nFiles;
	}
	// With no files written the loop would have nothing to compare, so the count is checked as
	// well.
	EXPECT_GE(nFiles, 20);
}
} // namespace
