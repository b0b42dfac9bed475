// The client's breakable pane: its class pairs with the server's
// "CBreakableSurface" by the table "DT_BreakableSurface"; each update turns the
// received panel bytes into panel states and edge pieces: a broken panel gets
// a piece on every side facing an intact panel or the frame, of the kind its
// corners give, keeps its styles while its neighbours break, and an update
// with nothing new leaves the pieces alone; counts past 16 are held to the
// grid; a restore rebuilds the pieces with their saved styles; the panels
// draw with the one material's crack material, or a placeholder with a
// warning when the brush has other than one material.
#include "cl_dll/baseentity/baseentityfixture.h"
#include "cl_dll/materials/proxyfixture.h"

#include "cl_dll/clientworld/c_breakablesurface.h"
#include "cl_dll/recvtables/clientclasslookup.h"
#include "interfaces/iuniformrandomstream.h"
#include "interfaces/recvtable.h"
#include "support/testsupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

namespace breakablesurfacetest
{
// Styles drawn in turn 0, 1, 2, 0, ...
class CStyleSequence final : public IUniformRandomStream
{
public:
	void SetSeed(int) override {}
	float RandomFloat(float flMin, float) override { return flMin; }
	// Both ends of the range can be drawn. RandomInt(0, 2) gives 0, 1, 2, 0 and so on, and the
	// counter moves on with each call whatever the range, so a test can work out a style by
	// counting the draws.
	int RandomInt(int nMin, int nMax) override { return nMin + (m_nNext++ % (nMax - nMin + 1)); }
	float RandomFloatExp(float flMin, float, float) override { return flMin; }
	void RandomFloats(float *pValues, const float *pMins, const float *, int count) override
	{
		std::copy_n(pMins, count, pValues);
	}

private:
	int m_nNext = 0;
};

// Column, row, side and edge kind of a piece.
using Piece_t = std::tuple<int, int, int, int>;

class BreakableSurfaceTest : public baseentitytest::BaseEntityTest
{
protected:
	void SetUp() override
	{
		BaseEntityTest::SetUp();
		m_pSavedRandom = g_pEngineRandom;
		// Installed after the base class has set up, and taken out before the base class tears
		// down, because the sequence is a member of this fixture.
		g_pEngineRandom = &m_Styles;
	}
	void TearDown() override
	{
		g_pEngineRandom = m_pSavedRandom;
		BaseEntityTest::TearDown();
	}

	// A pane made as the first update makes it, wide x high, every panel present.
	C_BreakableSurface *Pane(int nWide, int nHigh)
	{
		// The fields are written between the two change calls, as in a network update. The panel
		// bytes are left alone, and a new pane counts its panels as present.
		auto *pPane = Networked<C_BreakableSurface>(9);
		pPane->OnPreDataChanged(DATA_UPDATE_CREATED);
		pPane->m_nNumWide = nWide;
		pPane->m_nNumHigh = nHigh;
		pPane->m_flPanelWidth = 12.0f;
		pPane->m_flPanelHeight = 12.0f;
		pPane->m_vNormal = Vector(-1.0f, 0.0f, 0.0f);
		pPane->OnDataChanged(DATA_UPDATE_CREATED);
		return pPane;
	}
	// An update in which the listed panels are gone (row x wide + column).
	static void Break(C_BreakableSurface *pPane, std::initializer_list<std::pair<int, int>> panels)
	{
		pPane->OnPreDataChanged(DATA_UPDATE_DATATABLE_CHANGED);
		// The byte's place uses the width held to 0..16, as the pane does. For a width of 17,
		// panel (1, 1) is byte 1 * 16 + 1 = 17; for a width of -3, panel (0, 0) is byte 0. A byte
		// of 0 means the panel is gone.
		for (const auto &[nColumn, nRow] : panels)
			pPane->m_RawPanelBitVec[nRow * std::clamp(pPane->m_nNumWide, 0, 16) + nColumn] = 0;
		pPane->OnDataChanged(DATA_UPDATE_DATATABLE_CHANGED);
	}
	static std::vector<Piece_t> PiecesOf(const C_BreakableSurface &pane)
	{
		std::vector<Piece_t> pieces;
		const C_BreakableSurface::PieceList_t &list = pane.Pieces();
		for (auto i = list.Head(); i != list.InvalidIndex(); i = list.Next(i))
			pieces.emplace_back(list[i].m_nColumn, list[i].m_nRow, list[i].m_nSide, list[i].m_nEdgeType);
		// The pane orders its list by kind and style, so the pieces are sorted here to compare
		// them by place.
		std::sort(pieces.begin(), pieces.end());
		return pieces;
	}
	static int StyleOf(const C_BreakableSurface &pane, int nColumn, int nRow, int nSide)
	{
		const auto i = pane.FindPiece(nColumn, nRow, nSide);
		// -1 means that side has no piece; the styles drawn in these tests are 0 to 2, so the two
		// cannot be confused.
		return i == pane.Pieces().InvalidIndex() ? -1 : pane.Pieces()[i].m_nStyle;
	}

	CStyleSequence m_Styles;
	IUniformRandomStream *m_pSavedRandom = nullptr;
};
} // namespace breakablesurfacetest

using breakablesurfacetest::BreakableSurfaceTest;
using breakablesurfacetest::Piece_t;

TEST_F(BreakableSurfaceTest, TheTableReceivesWhatTheServerSendsInItsOrder)
{
	const ClientClassRegistration *pClass = FindClientClass("CBreakableSurface");
	ASSERT_NE(pClass, nullptr);
	ASSERT_NE(pClass->m_pRecvTable, nullptr);
	EXPECT_STREQ(pClass->m_pRecvTable->m_pNetTableName, "DT_BreakableSurface");
	// The order matters as well as the names, since the properties are compared one by one. The
	// last holds a child table with one entry for each byte of the 16 x 16 grid, the final one
	// named "255".
	const char *names[] = {"baseclass",	   "m_nNumWide", "m_nNumHigh",	 "m_flPanelWidth",	"m_flPanelHeight",
						   "m_vNormal",	   "m_vCorner",	 "m_bIsBroken", "m_nSurfaceType", "m_RawPanelBitVec"};
	ASSERT_EQ(pClass->m_pRecvTable->m_nProps, 10);
	for (int i = 0; i < 10; ++i)
		EXPECT_STREQ(pClass->m_pRecvTable->m_pProps[i].m_pName, names[i]);
	const RecvPropTable *pPanels = pClass->m_pRecvTable->m_pProps[9].m_pChildTable;
	ASSERT_NE(pPanels, nullptr);
	EXPECT_EQ(pPanels->m_nProps, 256);
	EXPECT_STREQ(pPanels->m_pProps[255].m_pName, "255");
}

TEST_F(BreakableSurfaceTest, BrokenPanelsGetThePiecesTheirNeighboursGive)
{
	// Side 0 faces the row below (row - 1), side 1 the next column, side 2 the row above and side
	// 3 the column before. In the pair (1, 1) and (2, 1), the first panel therefore lacks side 1
	// and the second side 3. Panels broken only diagonally keep all four pieces.
	const struct
	{
		const char *m_pszCase;
		int m_nWide;
		int m_nHigh;
		std::vector<std::pair<int, int>> m_Broken;
		// Kind 0 is a side with no broken panel next to either end. Going round the panel through
		// sides 0, 1, 2, 3, kind 2 is a side whose far end meets the broken neighbour, and kind 3
		// one whose near end does. For (1, 1) with (2, 1) gone, side 0 ends at that neighbour and
		// is 2, while side 2 starts there and is 3.
		std::vector<Piece_t> m_Pieces;
	} cases[] = {
		{"one hole in the middle of 3 x 3", 3, 3, {{1, 1}}, {{1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 2, 0}, {1, 1, 3, 0}}},
		{"a hole at the border faces the frame too", 3, 3, {{0, 1}},
		 {{0, 1, 0, 0}, {0, 1, 1, 0}, {0, 1, 2, 0}, {0, 1, 3, 0}}},
		{"a corner hole", 3, 3, {{2, 2}}, {{2, 2, 0, 0}, {2, 2, 1, 0}, {2, 2, 2, 0}, {2, 2, 3, 0}}},
		{"a pair side by side shares no piece", 4, 3, {{1, 1}, {2, 1}},
		 {{1, 1, 0, 2}, {1, 1, 2, 3}, {1, 1, 3, 0}, {2, 1, 0, 3}, {2, 1, 1, 0}, {2, 1, 2, 2}}},
		{"a pair one above the other", 3, 4, {{1, 1}, {1, 2}},
		 {{1, 1, 0, 0}, {1, 1, 1, 2}, {1, 1, 3, 3}, {1, 2, 1, 3}, {1, 2, 2, 0}, {1, 2, 3, 2}}},
		{"a hole with broken diagonals only", 3, 3, {{1, 1}, {0, 0}, {2, 2}},
		 {{0, 0, 1, 0}, {0, 0, 2, 0}, {0, 0, 0, 0}, {0, 0, 3, 0}, {1, 1, 0, 0}, {1, 1, 1, 0}, {1, 1, 2, 0},
		  {1, 1, 3, 0}, {2, 2, 0, 0}, {2, 2, 1, 0}, {2, 2, 2, 0}, {2, 2, 3, 0}}},
	};
	for (const auto &entry : cases)
	{
		SCOPED_TRACE(entry.m_pszCase);
		C_BreakableSurface *pPane = Pane(entry.m_nWide, entry.m_nHigh);
		EXPECT_TRUE(PiecesOf(*pPane).empty());
		// All panels of a row break in one update, so the pieces must come out right whatever the
		// order in which the broken panels are listed.
		pPane->OnPreDataChanged(DATA_UPDATE_DATATABLE_CHANGED);
		for (const auto &[nColumn, nRow] : entry.m_Broken)
			pPane->m_RawPanelBitVec[nRow * entry.m_nWide + nColumn] = 0;
		pPane->OnDataChanged(DATA_UPDATE_DATATABLE_CHANGED);
		std::vector<Piece_t> expected = entry.m_Pieces;
		std::sort(expected.begin(), expected.end());
		EXPECT_EQ(PiecesOf(*pPane), expected);
		for (const auto &[nColumn, nRow] : entry.m_Broken)
			EXPECT_FALSE(pPane->IsPanelIntact(nColumn, nRow));
		pPane->Release();
	}
}

TEST_F(BreakableSurfaceTest, PiecesOfOneKindAndStyleLieTogether)
{
	C_BreakableSurface *pPane = Pane(6, 6);
	// Single holes and a joined pair give several edge kinds, and the repeating draws spread their
	// pieces over the three styles.
	Break(pPane, {{1, 1}, {4, 1}, {1, 4}, {4, 4}, {2, 2}, {3, 2}});
	const C_BreakableSurface::PieceList_t &list = pPane->Pieces();
	std::vector<std::pair<int, int>> groups;
	for (auto i = list.Head(); i != list.InvalidIndex(); i = list.Next(i))
	{
		const std::pair<int, int> group(list[i].m_nEdgeType, list[i].m_nStyle);
		if (groups.empty() || groups.back() != group)
		{
			// A group that starts must not have been seen before: kind and style (0, 1), (0, 2),
			// (0, 1) would fail at the third.
			EXPECT_EQ(std::find(groups.begin(), groups.end(), group), groups.end())
				<< "kind " << group.first << " style " << group.second << " split";
			groups.push_back(group);
		}
	}
	// With a single group the loop above could not fail, so there must be more than one.
	EXPECT_GT(groups.size(), 1u);
	pPane->Release();
}

TEST_F(BreakableSurfaceTest, ABrokenPanelKeepsItsStylesAndAQuietUpdateChangesNothing)
{
	C_BreakableSurface *pPane = Pane(4, 3);
	Break(pPane, {{1, 1}});
	// Side 1 is left out because it faces (2, 1), which breaks later and takes that piece away.
	const int nKept[] = {StyleOf(*pPane, 1, 1, 0), StyleOf(*pPane, 1, 1, 2), StyleOf(*pPane, 1, 1, 3)};
	const std::vector<Piece_t> before = PiecesOf(*pPane);

	// An update that lists no panels still makes both change calls, so this tests how the pane
	// compares the bytes and not whether it was called.
	Break(pPane, {});
	EXPECT_EQ(PiecesOf(*pPane), before) << "nothing new arrived";
	EXPECT_EQ(StyleOf(*pPane, 1, 1, 0), nKept[0]);

	Break(pPane, {{2, 1}});
	EXPECT_EQ(StyleOf(*pPane, 1, 1, 0), nKept[0]) << "the neighbour's break keeps the old panel's styles";
	EXPECT_EQ(StyleOf(*pPane, 1, 1, 2), nKept[1]);
	EXPECT_EQ(StyleOf(*pPane, 1, 1, 3), nKept[2]);
	EXPECT_EQ(StyleOf(*pPane, 1, 1, 1), -1) << "the shared side has no piece now";
	// Four draws before (0, 1, 2, 0); the new panel draws one a side in the
	// order north, south, west (which has no piece), east.
	EXPECT_EQ(StyleOf(*pPane, 2, 1, 2), 1);
	// The fifth draw gives north (side 2) style 1, the sixth gives south (side 0) 2, the seventh
	// gives 0 and is spent on the west side without a piece, and the eighth gives east (side 1) 1.
	// Skipping the draw for a missing side would change the east style to 0.
	EXPECT_EQ(StyleOf(*pPane, 2, 1, 0), 2);
	EXPECT_EQ(StyleOf(*pPane, 2, 1, 1), 1);
	pPane->Release();
}

TEST_F(BreakableSurfaceTest, CountsPastTheGridAreHeldToIt)
{
	const struct
	{
		int m_nWide;
		int m_nHigh;
		int m_nColumn;
		int m_nRow;
	} cases[] = {{17, 17, 1, 1}, {1000, 20, 15, 2}, {16, 300, 0, 15}};
	for (const auto &entry : cases)
	{
		SCOPED_TRACE(std::to_string(entry.m_nWide) + " x " + std::to_string(entry.m_nHigh));
		C_BreakableSurface *pPane = Pane(entry.m_nWide, entry.m_nHigh);
		pPane->OnPreDataChanged(DATA_UPDATE_DATATABLE_CHANGED);
		// The rows are 16 bytes apart even for the wider panes. For 17 x 17, byte 17 is panel (1,
		// 1); with the received width as the step it would be read as column 0 of row 1.
		pPane->m_RawPanelBitVec[entry.m_nRow * 16 + entry.m_nColumn] = 0;
		pPane->OnDataChanged(DATA_UPDATE_DATATABLE_CHANGED);
		EXPECT_FALSE(pPane->IsPanelIntact(entry.m_nColumn, entry.m_nRow));
		const std::vector<Piece_t> pieces = PiecesOf(*pPane);
		EXPECT_FALSE(pieces.empty());
		// One broken byte must give pieces at that one place, so a wrong step between rows would
		// show up as another column or row.
		for (const Piece_t &piece : pieces)
		{
			EXPECT_EQ(std::get<0>(piece), entry.m_nColumn);
			EXPECT_EQ(std::get<1>(piece), entry.m_nRow);
		}
		EXPECT_TRUE(pPane->IsPanelIntact(16, entry.m_nRow)) << "outside the grid counts as intact";
		pPane->Release();
	}

	// A negative width is held to 0. The update still clears byte 0, but no panel reads it.
	C_BreakableSurface *pNegative = Pane(-3, 5);
	Break(pNegative, {{0, 0}});
	EXPECT_TRUE(PiecesOf(*pNegative).empty()) << "no columns, no panels";
	pNegative->Release();
}

TEST_F(BreakableSurfaceTest, ARestoreRebuildsThePiecesWithTheSavedStyles)
{
	C_BreakableSurface *pPane = Pane(3, 3);
	// Uses up the first draw, so the four sides get 1, 2, 0, 1 in drawing order and the last style
	// is 1. Without it the last would be 0, which is hard to tell from a style that was not saved
	// at all.
	m_Styles.RandomInt(0, 2);
	Break(pPane, {{1, 1}});
	const std::vector<Piece_t> pieces = PiecesOf(*pPane);
	uint8_t saved[C_BreakableSurface::PANEL_SLOTS];
	// Copied before the pane is released, because the bytes are part of it.
	std::memcpy(saved, pPane->m_nPanelBits, sizeof(saved));
	const int nSavedStyle = pPane->PanelStyle(1, 1);
	ASSERT_EQ(nSavedStyle, 1) << "the style of the panel's last piece";
	pPane->Release();

	auto *pRestored = Networked<C_BreakableSurface>(10);
	pRestored->m_nNumWide = 3;
	pRestored->m_nNumHigh = 3;
	std::memcpy(pRestored->m_nPanelBits, saved, sizeof(saved));
	// The fields are filled without the change calls of an update, so this call has to rebuild the
	// pieces from the saved bytes alone.
	pRestored->UpdatePartitionListEntry();
	EXPECT_EQ(PiecesOf(*pRestored), pieces);
	// One style is saved for each panel, not one for each side. The four pieces of the restored
	// panel all have style 1, although before the save they had 1, 2, 0 and 1.
	for (int nSide = 0; nSide < 4; ++nSide)
		EXPECT_EQ(StyleOf(*pRestored, 1, 1, nSide), nSavedStyle) << "side " << nSide;
	pRestored->Release();
}

TEST_F(BreakableSurfaceTest, OnlyABrokenPaneIsTransparentAndItTakesNoProjectedLight)
{
	C_BreakableSurface *pPane = Pane(3, 3);
	// The flag is set directly, with all panels still present, so the answer comes from it and not
	// from the panel bytes.
	pPane->m_bIsBroken = true;
	EXPECT_TRUE(pPane->IsTransparent());
	EXPECT_FALSE(pPane->ShouldReceiveProjectedTextures(0));
	pPane->Release();
}

namespace breakablesurfacetest
{
// The brush model's drawn materials as the test sets them.
class CPaneModelInfo final : public baseentitytest::CFakeModelInfo
{
public:
	int GetDrawnMaterialCount(const modeldata_t *) const override { return static_cast<int>(m_Materials.size()); }
	IQMaterial *GetDrawnMaterial(const modeldata_t *, int n) override
	{
		return n >= 0 && n < static_cast<int>(m_Materials.size()) ? m_Materials[static_cast<size_t>(n)] : nullptr;
	}
	std::vector<IQMaterial *> m_Materials;
};

class BreakablePaneMaterialTest : public proxytest::ProxyTest
{
protected:
	void SetUp() override
	{
		ProxyTest::SetUp();
		// Replaces the model table of the base fixture after its SetUp; TearDown puts that table
		// back first, so the base class ends with the one it began with.
		g_pModelInfo = &m_PaneModels;
	}
	void TearDown() override
	{
		g_pModelInfo = &m_ModelInfo;
		ProxyTest::TearDown();
	}
	// A pane of the world's brush model made by its first update; its panel material's name.
	std::string PanelMaterialName()
	{
		auto *pPane = Networked<C_BreakableSurface>(9);
		// The model is set before the first update, so the brush's materials can already be looked
		// up when the pane is created.
		pPane->SetModelIndex(baseentitytest::kWorldModel);
		pPane->OnPreDataChanged(DATA_UPDATE_CREATED);
		pPane->OnDataChanged(DATA_UPDATE_CREATED);
		IQMaterial *pMaterial = pPane->PanelMaterial();
		// The name is copied while the pane still exists, and a pane without a material gives
		// "none" rather than a null dereference.
		const std::string name = pMaterial ? pMaterial->GetName() : "none";
		pPane->Release();
		return name;
	}

	CPaneModelInfo m_PaneModels;
};
} // namespace breakablesurfacetest

using breakablesurfacetest::BreakablePaneMaterialTest;

TEST_F(BreakablePaneMaterialTest, ThePanelsDrawWithTheCrackMaterialOfTheOneMaterial)
{
	IQMaterial *pCracked = Material("test/pane_cracked", "\"UnlitGeneric\"\n{\n}\n");
	IQMaterial *pWindow =
		Material("test/pane_window", "\"UnlitGeneric\"\n{\n\"$crackmaterial\" \"test/pane_cracked\"\n}\n");
	IQMaterial *pPlain = Material("test/pane_plain", "\"UnlitGeneric\"\n{\n}\n");
	// The pane falls back to this material by name, so it has to exist for the last two rows.
	Material("debug/debugempty", "\"UnlitGeneric\"\n{\n\"$alpha\" \"0\"\n}\n");
	const struct
	{
		const char *m_pszCase;
		std::vector<IQMaterial *> m_Materials;
		const char *m_pszPanel;
		bool m_bWarned;
	} cases[] = {
		{"one material naming its crack material", {pWindow}, "test/pane_cracked", false},
		{"one material without one", {pPlain}, "test/pane_plain", false},
		{"two materials", {pWindow, pCracked}, "debug/debugempty", true},
		{"no material", {}, "debug/debugempty", true},
	};
	for (const auto &entry : cases)
	{
		SCOPED_TRACE(entry.m_pszCase);
		// Set before the pane is made, because its first update is what the row tests.
		m_PaneModels.m_Materials = entry.m_Materials;
		// A new capture for each row, so a warning from one row is not counted in the next.
		testsupport::CSpewCapture spew;
		EXPECT_EQ(PanelMaterialName(), entry.m_pszPanel);
		// Comparing the search result with the flag also checks that the rows with one material
		// give no warning.
		EXPECT_EQ(spew.Text().find("Encountered func_breakablesurf that has a material applied to more than one "
								   "surface!\n") != std::string::npos,
				  entry.m_bWarned)
			<< spew.Text();
	}
}
