// Breakable glass and the material of its brush: a brush drawn with more than
// one material (or none) is refused, and the material's crack material is
// precached by name when it names one.
#include "dlls/world/worldtestfixture.h"

#include "dlls/entities/saverestore/materialindex.h"
#include "dlls/world/breakables/breakablesurface.h"
#include "engine/services/materialsystem.h"
#include "engine/services/networkstringtable.h"
#include "support/tempgamefilesystem.h"
#include "support/testsupport.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <string>

namespace
{
// Seven glass panes are compiled into one small level over a temporary game directory, and each
// test spawns a breakable surface on one of them by its model name. Spawning reads the brush's
// materials, and the tests judge the result from three places: the deletion mark on the entity,
// the captured console text, and the strings in a material table owned by the fixture. The
// material system and the string table are process-wide, so the fixture points them at its own
// objects in set-up and detaches them in tear-down.
constexpr const char *REFUSAL = "Encountered func_breakablesurf that has a material applied to more than one surface!\n";

// A pane 2 units thick facing +x whose front face shows the surface and whose
// other faces are not drawn.
std::string Pane(const char *pszClass, const char *pszFront, const char *pszBack = "nodraw")
{
	// The two x planes lie 1 unit either side of the origin, which gives the 2 unit thickness. The
	// four side planes name no material of their own and take the nodraw given after "surface".
	return std::string("{ \"classname\" \"") + pszClass + "\" { surface \"nodraw\" plane ( 1 0 0 ) 1 \"" + pszFront +
		   "\" plane ( -1 0 0 ) 1 \"" + pszBack +
		   "\" plane ( 0 1 0 ) 32 plane ( 0 -1 0 ) 32 plane ( 0 0 1 ) 32 plane ( 0 0 -1 ) 32 } }\n";
}

// Brush models are numbered in the order the entities stand in the level text, after the world:
// func_crack is *1, func_two *2, func_plain *3, func_missing *4, func_hidden *5, func_odd *6 and
// func_cases *7. A new pane belongs at the end, or the model names in the tests shift.
class BreakableSurfaceMaterialTest : public WorldTest
{
protected:
	void SetUp() override
	{
		WorldTest::SetUp();
		namespace fs = std::filesystem;
		// A fatal failure here ends the set-up and googletest skips the test body, but TearDown
		// still runs.
		ASSERT_NE(m_FileSystem.Get(), nullptr);
		const fs::path glass = m_FileSystem.GameDir() / "materials" / "glass";
		fs::create_directories(glass);
		// The key is written in mixed case here and in lower case in testodd, so the lookup also
		// has to cope with letter case.
		std::ofstream(glass / "testpane.qmt")
			<< "\"Glass\"\n{\n\t\"$basetexture\" \"glass/testpane\"\n\t\"$CrackMaterial\" \"glass/testpane_cracked\"\n}\n";
		std::ofstream(glass / "testpane_cracked.qmt") << "\"Glass\" { \"$basetexture\" \"glass/testpane_cracked\" }\n";
		std::ofstream(glass / "testplain.qmt") << "\"Glass\" { \"$basetexture\" \"glass/testplain\" }\n";
		// Deliberately malformed: the crack material's value is a block instead of a string, and
		// the last quote is never closed.
		std::ofstream(glass / "testodd.qmt") << "\"Glass\" { \"$crackmaterial\" { } \"unclosed\n";
		MaterialSystem().SetFileSystem(m_FileSystem.Get());

		std::string error;
		HostLevel().SetLevel(LoadLevelText("glass",
										   "{ \"classname\" \"worldspawn\" { box ( -512 -512 -16 ) ( 512 512 0 ) } }\n" +
											   Pane("func_crack", "glass/testpane") +
											   Pane("func_two", "glass/testpane", "glass/testplain") +
											   Pane("func_plain", "glass/testplain") +
											   Pane("func_missing", "glass/testmissing") +
											   Pane("func_hidden", "nodraw") + Pane("func_odd", "glass/testodd") +
											   Pane("func_cases", "glass/testplain", "GLASS/TestPlain"),
										   error));
		ASSERT_TRUE(error.empty()) << error;
		// The table already holds one string before any glass spawns, so the tests compare counts
		// or look up names and don't expect an empty table.
		m_Materials.AddString("debug/debugempty");
		SetMaterialStringTable(&m_Materials);
	}
	void TearDown() override
	{
		// Both globals point at members of this fixture, which are destroyed after TearDown, so
		// they must be cleared here.
		SetMaterialStringTable(nullptr);
		MaterialSystem().SetFileSystem(nullptr);
		WorldTest::TearDown();
	}

	CBreakableSurface *Glass(const char *pszModel)
	{
		return Spawn<CBreakableSurface>("func_breakable_surf", {{"model", pszModel}, {"health", "1"}});
	}
	bool Precached(const char *pszMaterial) const
	{
		return m_Materials.FindStringIndex(pszMaterial) != INVALID_STRING_INDEX;
	}

	testsupport::CTempGameFileSystem m_FileSystem{"GAME"};
	// Declared before the table, which takes its address on construction.
	int m_nTick = 0;
	CNetworkStringTable m_Materials{0, "Materials", 1024, &m_nTick};
};
} // namespace

// A refused pane still comes back as a valid pointer; refusal shows as the deletion mark together
// with the message. Both are checked against the same flag, so a pane that is deleted silently, or
// kept with a complaint, fails. *5 shows that a brush with no drawn face gets the same message as
// one with two materials.
TEST_F(BreakableSurfaceMaterialTest, OnlyABrushDrawnWithOneMaterialIsKept)
{
	const struct
	{
		const char *m_pszModel;
		bool m_bKept;
		const char *m_pszWhat;
	} cases[] = {
		{"*1", true, "one material"},
		{"*2", false, "two materials on two faces"},
		{"*3", true, "one material without a crack material"},
		{"*4", true, "a surface without a material file shows the error material"},
		{"*5", false, "no drawn face"},
		{"*7", true, "names differing in letter case are one material"},
	};
	for (const auto &c : cases)
	{
		// A new capture for each pane keeps one pane's refusal from counting for the next.
		testsupport::CSpewCapture spew;
		CBreakableSurface *pGlass = Glass(c.m_pszModel);
		ASSERT_NE(pGlass, nullptr) << c.m_pszWhat;
		EXPECT_EQ(pGlass->IsMarkedForDeletion(), !c.m_bKept) << c.m_pszWhat;
		EXPECT_EQ(spew.Text().find(REFUSAL) != std::string::npos, !c.m_bKept) << c.m_pszWhat << ": " << spew.Text();
	}
}

TEST_F(BreakableSurfaceMaterialTest, TheCrackMaterialItsMaterialNamesIsPrecached)
{
	ASSERT_NE(Glass("*1"), nullptr);
	EXPECT_TRUE(Precached("glass/testpane_cracked"));
	EXPECT_FALSE(Precached("glass/testpane")) << "the glass's own material is not precached by the check";
}

TEST_F(BreakableSurfaceMaterialTest, WithoutACrackMaterialNothingMoreIsPrecached)
{
	// This first pane brings in whatever a plain pane precaches, so the count taken next is a
	// baseline and the loop sees only what a further pane adds.
	ASSERT_NE(Glass("*3"), nullptr);
	const int nWithoutCrack = m_Materials.GetNumStrings();
	const struct
	{
		const char *m_pszModel;
		const char *m_pszWhat;
	} cases[] = {{"*3", "a material without the variable"},
				 {"*4", "a surface without a material file"},
				 {"*6", "a material file of odd text, its crack material a block"}};
	for (const auto &c : cases)
	{
		testsupport::CSpewCapture spew;
		CBreakableSurface *pGlass = Glass(c.m_pszModel);
		ASSERT_NE(pGlass, nullptr) << c.m_pszWhat;
		EXPECT_FALSE(pGlass->IsMarkedForDeletion()) << c.m_pszWhat;
		EXPECT_EQ(m_Materials.GetNumStrings(), nWithoutCrack) << c.m_pszWhat;
		// Only *4 has no material file. It is kept all the same, so the console text is the one
		// sign that the file was missing.
		if (std::string(c.m_pszModel) == "*4")
		{
			EXPECT_NE(spew.Text().find("Material glass/testmissing not found"), std::string::npos)
				<< "a missing material is reported (once): " << spew.Text();
		}
	}
}
