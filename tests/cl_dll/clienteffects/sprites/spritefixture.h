// SpriteTest: client entities over the base entity fixture's model table,
// whose sprite model "sprites/glow.spr" is drawn with the material of that
// name in a fresh game directory (written by the test), through the host's
// material system.
#pragma once

#include "cl_dll/baseentity/baseentityfixture.h"
#include "cl_dll/clienteffects/sprites/spritemodeldata.h"
#include "engine/render/pngwriter.h"
#include "engine/render/renderpicture.h"
#include "engine/services/materialsystem.h"
#include "support/tempgamefilesystem.h"

#include <filesystem>
#include <fstream>
#include <string>

namespace spritetest
{
// The material file of the fixture's sprite model.
constexpr const char *kSpriteMaterialFile = "sprites/glow.spr.qmt";

class SpriteTest : public baseentitytest::BaseEntityTest
{
protected:
	void SetUp() override
	{
		BaseEntityTest::SetUp();
		m_Materials.SetFileSystem(m_FileSystem.Get());
		m_pSavedMaterials = g_pMaterialSystem;
		g_pMaterialSystem = &m_Materials;
		ReleaseSpriteModelData();
	}
	void TearDown() override
	{
		ReleaseSpriteModelData();
		g_pMaterialSystem = m_pSavedMaterials;
		BaseEntityTest::TearDown();
	}

	// A sprite material (the model's by default): an unlit one over a white
	// texture of that size, with the extra variable lines given.
	void WriteSpriteMaterial(int nWidth, int nHeight, const std::string &extraLines = "",
							 const std::string &fileName = kSpriteMaterialFile)
	{
		CRenderPicture picture;
		picture.m_nWidth = nWidth;
		picture.m_nHeight = nHeight;
		picture.m_Pixels.assign(static_cast<size_t>(nWidth) * nHeight * 4, 255);
		std::string error;
		const std::filesystem::path dir = m_FileSystem.GameDir() / "materials" / "sprites";
		std::filesystem::create_directories(dir);
		const std::string texture = "glow_" + std::to_string(nWidth) + "x" + std::to_string(nHeight);
		ASSERT_TRUE(WritePng((dir / (texture + ".png")).string(), picture, error)) << error;
		std::ofstream(m_FileSystem.GameDir() / "materials" / fileName, std::ios::binary)
			<< "\"UnlitGeneric\"\n{\n\t\"$basetexture\" \"sprites/" << texture << "\"\n\t\"$additive\" \"1\"\n"
			<< extraLines << "}\n";
	}
	const modeldata_t *SpriteModel() { return m_ModelInfo.GetModel(baseentitytest::kSpriteModel); }

	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
	CMaterialSystem m_Materials;
	IQMaterialSystem *m_pSavedMaterials = nullptr;
};
} // namespace spritetest
