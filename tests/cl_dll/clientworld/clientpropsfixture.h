// ClientPropsTest: client-side props in the client's physics environment over
// a model table of small prop models, each with its own collision text and
// key values (its "prop_data" and "break" blocks), and a game directory of the
// test's own for "scripts/propdata.txt".
#pragma once

#include "cl_dll/animation/baseanimatingfixture.h"

#include "cl_dll/clientframework/thinklist/clientthinklist.h"
#include "cl_dll/clientworld/clientsideprops.h"
#include "cl_dll/clientworld/physicssystem.h"
#include "cl_dll/clientworld/physprops/c_physpropclientside.h"
#include "game_shared/physics/propdata/propdata.h"
#include "qphysics/qphysicsfactory.h"
#include "support/tempgamefilesystem.h"

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace clientpropstest
{
using namespace baseanimatingtest;

// A model of the table: its name, collision text, key values and bounds.
struct PropTestModel_t
{
	const char *m_pszName;
	const char *m_pszCollision;
	const char *m_pszKeyValues;
	Vector m_vecMins;
	Vector m_vecMaxs;
};

// An 8-unit crate of 50 health breaking into two pieces that fade after 2 s.
constexpr const char *kCrate = "models/crate.mdl";
// The piece: no prop data, no pieces of its own.
constexpr const char *kPiece = "models/piece.mdl";
// A model without collision text.
constexpr const char *kBare = "models/bare.mdl";
// A 64-unit crate of 10 kg: solid for players, never client side.
constexpr const char *kBigCrate = "models/bigcrate.mdl";
// A crate of 1 health with five pieces.
constexpr const char *kFivePieces = "models/fivepieces.mdl";
// A crate whose prop data names the base section "Missing".
constexpr const char *kBadBase = "models/badbase.mdl";

inline const std::vector<PropTestModel_t> &PropTestModels()
{
	static const std::vector<PropTestModel_t> s_Models = {
		{"", "", "", Vector(0, 0, 0), Vector(0, 0, 0)},
		{"*0", "", "", Vector(0, 0, 0), Vector(0, 0, 0)},
		{kCrate,
		 "solid { surfaceprop default mass 5 box -4 -4 0 4 4 8 } "
		 "break { model piece health 0 fadetime 2 } break { model piece health 0 fadetime 2 }",
		 "prop_data { health 50 }", Vector(-4, -4, 0), Vector(4, 4, 8)},
		{kPiece, "solid { surfaceprop default mass 1 box -2 -2 0 2 2 4 }", "", Vector(-2, -2, 0), Vector(2, 2, 4)},
		{kBare, "", "prop_data { health 50 }", Vector(-4, -4, 0), Vector(4, 4, 8)},
		{kBigCrate, "solid { surfaceprop default mass 10 box -32 -32 0 32 32 64 }", "", Vector(-32, -32, 0),
		 Vector(32, 32, 64)},
		{kFivePieces,
		 "solid { surfaceprop default mass 5 box -4 -4 0 4 4 8 } "
		 "break { model piece } break { model piece } break { model piece } break { model piece } "
		 "break { model piece }",
		 "prop_data { health 1 }", Vector(-4, -4, 0), Vector(4, 4, 8)},
		{kBadBase, "solid { surfaceprop default mass 5 box -4 -4 0 4 4 8 }", "prop_data { base Missing health 20 }",
		 Vector(-4, -4, 0), Vector(4, 4, 8)},
	};
	return s_Models;
}

class CPropModelInfo : public CAnimatingModelInfo
{
public:
	const modeldata_t *GetModel(int modelIndex) override
	{
		return modelIndex >= 1 && modelIndex < Count() ? reinterpret_cast<const modeldata_t *>(&m_Storage[modelIndex])
													   : nullptr;
	}
	int GetModelIndex(const char *pszName) const override
	{
		for (int i = 1; i < Count(); ++i)
		{
			if (pszName && std::strcmp(pszName, PropTestModels()[i].m_pszName) == 0)
				return i;
		}
		return -1;
	}
	const char *GetModelName(const modeldata_t *pModel) const override
	{
		return pModel ? Of(pModel).m_pszName : "?";
	}
	int GetModelType(const modeldata_t *pModel) const override
	{
		return pModel && IndexOf(pModel) == 1 ? MODELKIND_BRUSH : MODELKIND_STUDIO;
	}
	void GetModelBounds(const modeldata_t *pModel, Vector &mins, Vector &maxs) const override
	{
		mins = Of(pModel).m_vecMins;
		maxs = Of(pModel).m_vecMaxs;
	}
	const char *GetCollisionText(const modeldata_t *pModel) const override { return Of(pModel).m_pszCollision; }
	const char *GetModelKeyValueText(const modeldata_t *pModel) const override { return Of(pModel).m_pszKeyValues; }

private:
	static int Count() { return static_cast<int>(PropTestModels().size()); }
	int IndexOf(const modeldata_t *pModel) const
	{
		return static_cast<int>(reinterpret_cast<const char *>(pModel) - m_Storage);
	}
	const PropTestModel_t &Of(const modeldata_t *pModel) const { return PropTestModels()[IndexOf(pModel)]; }
	char m_Storage[16] = {};
};

class ClientPropsTest : public BaseAnimatingTest
{
protected:
	void SetUp() override
	{
		BaseAnimatingTest::SetUp();
		m_PropModels.m_pHeader = &m_Image.Header();
		g_pModelInfo = &m_PropModels;
		ASSERT_TRUE(ClientPhysicsSystem().Connect(QPhysicsFactory()));
		ClientPhysicsSystem().CreateEnvironment();
		ASSERT_NE(ClientPhysicsSystem().GetEnvironment(), nullptr);
		std::filesystem::create_directories(m_FileSystem.GameDir() / "scripts");
		m_pPreviousFileSystem = g_pFileSystem;
		g_pFileSystem = m_FileSystem.Get();
		m_nPreviousDeveloper = GetDeveloperLevel();
		SetDeveloperLevel(1);
	}
	void TearDown() override
	{
		C_PhysPropClientside::ReleaseAll();
		ClientEntityList().Release();
		ClientPhysicsSystem().DestroyEnvironment();
		// Other suites run without the physics services.
		ClientPhysicsSystem().Connect(nullptr);
		PropData().Shutdown();
		SetDeveloperLevel(m_nPreviousDeveloper);
		g_pFileSystem = m_pPreviousFileSystem;
		BaseAnimatingTest::TearDown();
	}

	// Writes the data file (none for null) and reads it as a level start does.
	void LoadPropData(const char *pszText)
	{
		const std::filesystem::path path = m_FileSystem.GameDir() / "scripts" / "propdata.txt";
		std::filesystem::remove(path);
		if (pszText)
			std::ofstream(path) << pszText;
		PropData().LevelInitPreEntity();
	}

	// The level text of one "prop_physics_multiplayer" of the model, with further keys.
	static std::string PropBlock(const char *pszModel, const std::string &extraKeys = "")
	{
		return std::string("{ \"classname\" \"prop_physics_multiplayer\" \"model\" \"") + pszModel +
			   "\" \"origin\" \"0 0 100\" " + extraKeys + " }\n";
	}

	// The only live prop, made from the level text of one prop of the model.
	C_PhysPropClientside *LevelProp(const char *pszModel, const std::string &extraKeys = "")
	{
		MapEntity_ParseAllEntities(PropBlock(pszModel, extraKeys).c_str());
		const std::vector<C_PhysPropClientside *> &props = C_PhysPropClientside::LiveProps();
		EXPECT_EQ(props.size(), 1u) << pszModel;
		return props.size() == 1 ? props.front() : nullptr;
	}

	// Runs the client thinks at that game time.
	void ThinkAt(float time)
	{
		m_Globals.m_flCurTime = time;
		ClientThinkList().PerformThinkFunctions();
	}

	CPropModelInfo m_PropModels;
	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
	IQFileSystem *m_pPreviousFileSystem = nullptr;
	int m_nPreviousDeveloper = 0;
};
} // namespace clientpropstest
