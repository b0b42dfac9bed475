// DetailObjectTest: the detail object system over a level of the leaf
// system's test strips (8 leaves, 100 units wide along x) without an engine.
// The engine client serves the game lumps and entity text the test sets and
// the light-style values it sets (1 otherwise); the model table knows
// "models/can.mdl" at index 5 (unlit), "models/lit.mdl" at 6 (drawn with a
// vertex-lit material) and "models/error.mdl" at 7; the material system
// records every mesh drawn. The view looks from VIEW_ORIGIN along +y. The
// level, the detail objects and the fade variables are put back when the test
// ends.
#pragma once

#include "../glowrenderfixture.h"
#include "../../leafsystem/leafsystemfixture.h"
#include "detaillumpbytes.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/clientmode/clientmodeqdnormal.h"
#include "cl_dll/clientframework/clientmode/iclientmode.h"
#include "cl_dll/view/detailobjectconvars.h"
#include "cl_dll/view/detailobjectsystem.h"
#include "cl_dll/view/viewstate.h"
#include "support/qmodelinfoclientstub.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>
#include <vector>

namespace detailobjecttest
{
// The x of 50 is the middle of leaf 0's strip, so adding an offset along y or z to this point
// stays in leaf 0 at any distance.
const Vector VIEW_ORIGIN(50.0f, 0.0f, 0.0f);
constexpr int CAN_MODEL_INDEX = 5;
constexpr int ERROR_MODEL_INDEX = 7;

class CDetailEngineClient final : public leafsystemtest::CLeafQueryEngineClient
{
public:
	explicit CDetailEngineClient(IQLevelLeafQuery &leaves) : CLeafQueryEngineClient(leaves) {}

	// Has is asked first because operator[] on the map would insert an entry for an absent lump. A
	// lump without a version set reports version 0.
	int GameLumpVersion(int nId) override { return Has(nId) ? m_Versions[nId] : 0; }
	int GameLumpSize(int nId) override { return Has(nId) ? static_cast<int>(m_Lumps[nId].size()) : 0; }
	bool CopyGameLump(int nId, void *pBuffer, int nSize) override
	{
		// A buffer smaller than the lump is refused before anything is copied. A larger one is
		// accepted, and the bytes past the lump's size stay as they were.
		if (!Has(nId) || nSize < static_cast<int>(m_Lumps[nId].size()))
			return false;
		std::memcpy(pBuffer, m_Lumps[nId].data(), m_Lumps[nId].size());
		return true;
	}
	// The pointer belongs to m_EntityText and holds only until a test assigns new text.
	const char *GetLevelEntityText() override { return m_EntityText.c_str(); }
	float LightStyleValue(int nStyle) override
	{
		// find rather than operator[], which would store and return 0 for a style no test has set,
		// where 1 is wanted.
		const auto found = m_StyleValues.find(nStyle);
		return found == m_StyleValues.end() ? 1.0f : found->second;
	}

	std::map<int, std::vector<unsigned char>> m_Lumps;
	std::map<int, int> m_Versions;
	std::string m_EntityText;
	std::map<int, float> m_StyleValues;

private:
	bool Has(int nId) const { return m_Lumps.count(nId) != 0; }
};

// A model's material drawn by the vertex-lit shader.
class CVertexLitMaterial final : public IQMaterial
{
public:
	const char *GetName() const override { return "models/lit"; }
	const char *GetTextureGroupName() const override { return "Model textures"; }
	bool IsErrorMaterial() const override { return false; }
	void IncrementReferenceCount() override {}
	void DecrementReferenceCount() override {}
	int GetReferenceCount() const override { return 1; }
	const char *GetVariableText(const char *) const override { return nullptr; }
	IQMaterialVar *FindVar(const char *, bool *pbFound, bool) override
	{
		// Each lookup reports a missing variable; the flag is optional, so it is written only when
		// the caller passed one.
		if (pbFound)
			*pbFound = false;
		return nullptr;
	}
	const char *GetShaderName() const override { return "VertexLitGeneric"; }
};

// A model handle here is the address of a slot in m_Models cast to modeldata_t. Nothing in this
// class reads through it: slots are told apart by address alone, and the slot number also selects
// the name.
class CDetailModelInfo final : public testsupport::CQModelInfoClientStub
{
public:
	const modeldata_t *GetModel(int modelIndex) override
	{
		// Index 5 maps to slot 0 and 7 to slot 2; 4 gives slot -1 and 8 gives slot 3, both
		// answered with null.
		const int nSlot = modelIndex - CAN_MODEL_INDEX;
		return nSlot >= 0 && nSlot < 3 ? reinterpret_cast<const modeldata_t *>(&m_Models[nSlot]) : nullptr;
	}
	int GetModelIndex(const char *pszName) const override
	{
		// The match is exact and case-sensitive. The result is the inverse of GetModel's mapping,
		// so "models/lit.mdl" gives 6, and an unknown name gives -1.
		for (int i = 0; i < 3; ++i)
			if (std::strcmp(pszName, MODEL_NAMES[i]) == 0)
				return CAN_MODEL_INDEX + i;
		return -1;
	}
	const char *GetModelName(const modeldata_t *pModel) const override
	{
		// Pointer subtraction turns the handle back into its slot number, so pModel has to be a
		// handle that GetModel returned, not null.
		return MODEL_NAMES[reinterpret_cast<const int *>(pModel) - m_Models];
	}
	int GetDrawnMaterialCount(const modeldata_t *pModel) const override
	{
		// Only slot 1, "models/lit.mdl", has a material. The address is compared without being
		// read, so null simply counts 0.
		return pModel == reinterpret_cast<const modeldata_t *>(&m_Models[1]) ? 1 : 0;
	}
	IQMaterial *GetDrawnMaterial(const modeldata_t *pModel, int) override
	{
		return GetDrawnMaterialCount(pModel) ? &m_VertexLit : nullptr;
	}
	int GetModelType(const modeldata_t *pModel) const override { return pModel ? MODELKIND_STUDIO : MODELKIND_NONE; }
	void GetModelBounds(const modeldata_t *, Vector &mins, Vector &maxs) const override
	{
		mins.Init(-4.0f, -4.0f, 0.0f);
		maxs.Init(4.0f, 4.0f, 8.0f);
	}
	StudioHeader_t *GetStudioModelHeader(const modeldata_t *) override { return nullptr; }
	const void *GetStudioModelImage(const modeldata_t *, size_t *pnBytes) override
	{
		*pnBytes = 0;
		return nullptr;
	}
	float GetModelRadius(const modeldata_t *) const override { return 8.0f; }
	void GetModelRenderBounds(const modeldata_t *pModel, Vector &mins, Vector &maxs) const override
	{
		GetModelBounds(pModel, mins, maxs);
	}
	bool IsTranslucent(const modeldata_t *) const override { return false; }
	bool IsTranslucentTwoPass(const modeldata_t *) const override { return false; }
	bool ModelHasMaterialProxy(const modeldata_t *) const override { return false; }
	void RecomputeTranslucency(const modeldata_t *) override {}
	void SetLevelScreenFadeRange(float, float) override {}

private:
	static constexpr const char *MODEL_NAMES[3] = {"models/can.mdl", "models/lit.mdl", "models/error.mdl"};
	// The values are never used; the array exists to give each model a distinct, stable address.
	int m_Models[3] = {};
	CVertexLitMaterial m_VertexLit;
};

// A sprite 16 units wide and 8 high about the origin's foot, its texture the
// sheet's left half.
inline LumpSprite_t GrassSprite()
{
	// Corners (-8, 8) and (8, 0), then texture corners (0, 0) and (0.5, 1).
	return {{-8.0f, 8.0f, 8.0f, 0.0f, 0.0f, 0.0f, 0.5f, 1.0f}};
}

// A sprite of sprite entry 0 at the point.
inline LumpRecord_t SpriteAt(const Vector &origin, int nLeaf)
{
	// The type stays 1 and the dictionary index 0, which is GrassSprite in the levels StartLevel
	// builds.
	LumpRecord_t record;
	record.m_vecOrigin = origin;
	record.m_nLeaf = nLeaf;
	return record;
}

class DetailObjectTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_pSavedEngineClient = g_pEngineClient;
		m_pSavedMaterials = g_pMaterialSystem;
		m_pSavedModelInfo = g_pModelInfo;
		m_pSavedClientMode = g_pClientMode;
		// The stubs go in before the systems are started, so whatever those ask of the engine, the
		// materials or the models reaches this fixture.
		g_pEngineClient = &m_Engine;
		g_pMaterialSystem = &m_Materials;
		g_pModelInfo = &m_ModelInfo;
		g_pClientMode = GetClientModeNormal();
		ClientLeafSystem().Reset();
		ClientLeafSystem().LevelInitPreEntity();
		SetCurrentView(VIEW_ORIGIN, QAngle(0.0f, 90.0f, 0.0f), 0);
		DetailObjectSystem().Init();
	}
	void TearDown() override
	{
		// The level is shut down while the stubs are still installed; the globals are put back
		// last, before the fixture's members are destroyed and the pointers would dangle.
		DetailObjectSystem().LevelShutdownPreEntity();
		DetailObjectSystem().LevelShutdownPostEntity();
		ClientLeafSystem().LevelShutdownPostEntity();
		ClientLeafSystem().Reset();
		cl_detaildist.Revert();
		cl_detailfade.Revert();
		mat_fullbright.Revert();
		SetCurrentView(m_vecSavedOrigin, m_angSavedAngles, m_nSavedViewId);
		g_pClientMode = m_pSavedClientMode;
		g_pModelInfo = m_pSavedModelInfo;
		g_pMaterialSystem = m_pSavedMaterials;
		g_pEngineClient = m_pSavedEngineClient;
	}

	// Sets the level's lumps ('dprp' of the version) and starts the level.
	void StartLevel(const std::vector<LumpRecord_t> &records, const std::vector<LumpStyle_t> &styles = {},
					int nVersion = DETAIL_PROP_LUMP_VERSION,
					const std::vector<std::string> &models = {"models/can.mdl"})
	{
		// Ends the level before, if there was one, so a test can start several levels in a row
		// without the objects or fade settings of one reaching the next.
		DetailObjectSystem().LevelShutdownPreEntity();
		// The lumps and their version have to be in place before the level init calls below, which
		// load from them. The dictionary always holds one sprite, so sprite index 1 is already
		// outside it.
		m_Engine.m_Lumps[DETAIL_PROP_LUMP_ID] = CDetailLumpBytes::PropLump(models, {GrassSprite()}, records);
		m_Engine.m_Versions[DETAIL_PROP_LUMP_ID] = nVersion;
		// With no styles the lump is still present: four bytes holding a count of 0.
		m_Engine.m_Lumps[DETAIL_LIGHTING_LUMP_ID] = CDetailLumpBytes::LightingLump(styles);
		ClientLeafSystem().LevelInitPreEntity();
		DetailObjectSystem().LevelInitPreEntity();
		DetailObjectSystem().LevelInitPostEntity();
	}
	static const std::vector<CDetailModel> &Objects() { return DetailObjectSystem().DetailObjects(); }
	static std::pair<int, int> LeafRange(int nLeaf)
	{
		// Both start at 0, so a leaf without detail objects reads as (0, 0).
		int nFirst = 0;
		int nCount = 0;
		ClientLeafSystem().GetDetailObjectsInLeaf(nLeaf, nFirst, nCount);
		return {nFirst, nCount};
	}
	// The quads of each mesh drawn since the last call.
	std::vector<int> TakeMeshQuads()
	{
		std::vector<int> quads;
		// A quad is four vertices, so a mesh of 12 vertices counts as 3.
		for (const glowrendertest::DrawnMesh_t &mesh : m_Context.m_Drawn)
			quads.push_back(static_cast<int>(mesh.m_Vertices.size()) / 4);
		// The sizes are read before the move. A moved-from vector is in an unspecified state, so
		// it is cleared explicitly, and the next call then sees only newer meshes.
		m_Drawn = std::move(m_Context.m_Drawn);
		m_Context.m_Drawn.clear();
		return quads;
	}

	// Members are built in the order declared: m_Engine takes a reference to m_Leaves and
	// m_Materials one to m_Context, so each has to follow the object it refers to.
	leafsystemtest::CStripLeaves m_Leaves;
	CDetailEngineClient m_Engine{m_Leaves};
	CDetailModelInfo m_ModelInfo;
	glowrendertest::CGlowRenderContext m_Context;
	glowrendertest::CGlowMaterialSystem m_Materials{m_Context};
	// The meshes TakeMeshQuads took last.
	std::vector<glowrendertest::DrawnMesh_t> m_Drawn;

private:
	IQEngineClient *m_pSavedEngineClient = nullptr;
	IQMaterialSystem *m_pSavedMaterials = nullptr;
	IQModelInfoClient *m_pSavedModelInfo = nullptr;
	IClientMode *m_pSavedClientMode = nullptr;
	// The view is saved when the fixture is constructed, which comes before SetUp changes it. The
	// engine pointers are saved in SetUp itself.
	Vector m_vecSavedOrigin = CurrentViewOrigin();
	QAngle m_angSavedAngles = CurrentViewAngles();
	int m_nSavedViewId = CurrentViewId();
};
} // namespace detailobjecttest
