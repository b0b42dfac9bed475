#include "cl_dll/clienteffects/sprites/spritemodeldata.h"

#include "cl_dll/clienteffects/enginesprite.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "interfaces/iqmodelinfoclient.h"

#include <map>
#include <memory>
#include <string>

namespace
{
using SpriteModelMap = std::map<const modeldata_t *, std::unique_ptr<CSpriteMaterial>>;

// Null entries remember models whose material is missing. Emptied at each
// level's end and at the client's shut-down, while the material system is
// still there to take back the references.
SpriteModelMap &SpriteModelData()
{
	static SpriteModelMap s_Data;
	return s_Data;
}

// A sprite model's name is its material file's, from the game directory or
// from "materials/".
std::string MaterialNameOfModel(const char *pszModelName)
{
	std::string name = pszModelName ? pszModelName : "";
	constexpr const char MATERIALS_PREFIX[] = "materials/";
	if (name.compare(0, sizeof(MATERIALS_PREFIX) - 1, MATERIALS_PREFIX) == 0)
		name.erase(0, sizeof(MATERIALS_PREFIX) - 1);
	return name;
}

std::unique_ptr<CSpriteMaterial> LoadSpriteOfModel(const modeldata_t *pModel)
{
	auto pSprite = std::make_unique<CSpriteMaterial>();
	if (!pSprite->Load(MaterialNameOfModel(g_pModelInfo->GetModelName(pModel)).c_str()))
		return nullptr;
	return pSprite;
}

CSpriteModelDataSystem g_SpriteModelDataSystem;

// The material system the table's records came from.
IQMaterialSystem *g_pSpriteDataMaterials = nullptr;

// Records of another material system than the current one are dropped
// without touching their materials.
void AbandonOtherMaterialSystems()
{
	if (g_pSpriteDataMaterials == g_pMaterialSystem)
		return;
	for (auto &entry : SpriteModelData())
	{
		if (entry.second)
			entry.second->Abandon();
	}
	SpriteModelData().clear();
	g_pSpriteDataMaterials = g_pMaterialSystem;
}
} // namespace

CSpriteMaterial *GetSpriteMaterialOfModel(const modeldata_t *pModel)
{
	if (!pModel || !g_pModelInfo || g_pModelInfo->GetModelType(pModel) != MODELKIND_SPRITE)
		return nullptr;
	AbandonOtherMaterialSystems();
	auto &data = SpriteModelData();
	auto found = data.find(pModel);
	if (found == data.end())
		found = data.emplace(pModel, LoadSpriteOfModel(pModel)).first;
	return found->second.get();
}

void ReleaseSpriteModelData()
{
	SpriteModelData().clear();
}

void CSpriteModelDataSystem::LevelShutdownPostEntity()
{
	ReleaseSpriteModelData();
}

void CSpriteModelDataSystem::Shutdown()
{
	ReleaseSpriteModelData();
}
