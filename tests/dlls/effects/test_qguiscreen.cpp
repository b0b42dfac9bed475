// The in-world screen: its keys (panel name, angles, size, overlay), what a
// spawn settles, the flags, the team rule and screens made by code, which hang
// on a parent and go where the parent goes.
#include "dlls/entities/entitytestfixture.h"

#include "dlls/effects/qguiscreen.h"
#include "dlls/entities/saverestore/materialindex.h"
#include "dlls/gameinterface/stringtablesaveops.h"
#include "engine/services/networkstringtable.h"
#include "interfaces/edict.h"
#include "interfaces/checktransmitinfo.h"
#include "ostrum1/mathlib/angleconversion.h"

#include <gtest/gtest.h>
#include <memory>
#include <utility>
#include <vector>

namespace
{
// Screens keep their panel and overlay as indices into string tables, so the fixture makes both
// tables anew for a test and registers them before any screen exists.
class QGuiScreenTest : public EntityTest
{
protected:
	void SetUp() override
	{
		EntityTest::SetUp();
		m_pPanels = std::make_unique<CNetworkStringTable>(0, "QguiScreen", 256, &m_Globals.m_nTickCount);
		m_pMaterials = std::make_unique<CNetworkStringTable>(1, "Materials", 1024, &m_Globals.m_nTickCount);
		// Takes the first index, so that overlays added by a test get a later one.
		m_pMaterials->AddString("debug/debugempty");
		SetQguiScreenStringOpsTable(m_pPanels.get());
		SetMaterialStringTable(m_pMaterials.get());
	}
	void TearDown() override
	{
		// The entities go first, while the tables are still registered. The global pointers are
		// then cleared before the fixture frees the tables they point to.
		EntityTest::TearDown();
		SetQguiScreenStringOpsTable(nullptr);
		SetMaterialStringTable(nullptr);
	}

	CQGuiScreen *Make(const std::vector<std::pair<const char *, const char *>> &keys)
	{
		auto *pScreen = static_cast<CQGuiScreen *>(Create("qgui_screen"));
		for (const auto &[pszKey, pszValue] : keys)
			pScreen->KeyValue(pszKey, pszValue);
		// The keys must be in place before the spawn, which turns the size into bounds, and before
		// the activation, which looks up the overlay.
		DispatchSpawn(pScreen);
		pScreen->Activate();
		return pScreen;
	}

	std::unique_ptr<CNetworkStringTable> m_pPanels;
	std::unique_ptr<CNetworkStringTable> m_pMaterials;
};
} // namespace

TEST_F(QGuiScreenTest, SizeSetsTheBoundsOnTheSideOfItsSign)
{
	struct Case
	{
		const char *m_pszWidth;
		const char *m_pszHeight;
		Vector m_Mins;
		Vector m_Maxs;
	} cases[] = {
		{"32", "16", Vector(0.0f, 0.0f, -0.1f), Vector(32.0f, 16.0f, 0.1f)},
		{"-32", "16", Vector(-32.0f, 0.0f, -0.1f), Vector(0.0f, 16.0f, 0.1f)},
		{"8", "-4", Vector(0.0f, -4.0f, -0.1f), Vector(8.0f, 0.0f, 0.1f)},
		{"0", "0", Vector(0.0f, 0.0f, -0.1f), Vector(0.0f, 0.0f, 0.1f)},
	};
	for (const Case &c : cases)
	{
		CQGuiScreen *pScreen = Make({{"width", c.m_pszWidth}, {"height", c.m_pszHeight}});
		EXPECT_EQ(pScreen->CollisionProp()->OBBMins(), c.m_Mins) << c.m_pszWidth << " " << c.m_pszHeight;
		EXPECT_EQ(pScreen->CollisionProp()->OBBMaxs(), c.m_Maxs) << c.m_pszWidth << " " << c.m_pszHeight;
	}
}

TEST_F(QGuiScreenTest, ASpawnedScreenIsActiveNotSolidAndNoTarget)
{
	CQGuiScreen *pScreen = Make({{"width", "10"}});
	EXPECT_EQ(pScreen->m_fScreenFlags, CQGuiScreen::SCREEN_FLAG_ACTIVE);
	EXPECT_EQ(pScreen->m_nAttachmentIndex, 0);
	// The box type lets the bounds turn with the screen, while the screen as a whole still counts
	// as not solid.
	EXPECT_EQ(pScreen->CollisionProp()->GetSolid(), SOLIDTYPE_ORIENTED_BOX);
	EXPECT_FALSE(pScreen->CollisionProp()->IsSolid());
	EXPECT_EQ(pScreen->m_takedamage, 0);
	EXPECT_TRUE(pScreen->GetFlags() & FL_IGNORED_BY_SIGHT);
	// The flag is added to those already set, so the screen stays active.
	pScreen->SetViewModelAttached(true);
	EXPECT_EQ(pScreen->m_fScreenFlags, CQGuiScreen::SCREEN_FLAG_ACTIVE | CQGuiScreen::SCREEN_FLAG_VIEWMODEL_ATTACHED);
}

TEST_F(QGuiScreenTest, PanelNameKeysWithAHashSuffixSetThePanel)
{
	CQGuiScreen *pPlain = Make({{"panelname", "panel_door"}});
	// The part from the hash on is ignored and so is the case of the key, which lets "PanelName#2"
	// set the same field as "panelname".
	CQGuiScreen *pSuffixed = Make({{"PanelName#2", "panel_lift"}});
	EXPECT_STREQ(pPlain->GetPanelName(), "panel_door");
	EXPECT_STREQ(pSuffixed->GetPanelName(), "panel_lift");
	EXPECT_EQ(pPlain->m_nPanelName, m_pPanels->FindStringIndex("panel_door"));
	// Puts a name in the table without any screen that uses it.
	AddQGuiScreenName("panel_later");
	EXPECT_NE(m_pPanels->FindStringIndex("panel_later"), INVALID_STRING_INDEX);
}

TEST_F(QGuiScreenTest, AnglesZeroGiveAScreenFacingPlusX)
{
	CQGuiScreen *pScreen = Make({{"angles", "0 0 0"}});
	Vector forward, right, up;
	// With zero angles the width runs along +Y, the height along +Z and the face looks along +X,
	// so the stored angles are not the zeros of the key.
	AnglesToVectors(pScreen->GetAbsAngles(), &forward, &right, &up);
	// Width runs along forward, height along left (-right), the face along up.
	for (int i = 0; i < 3; ++i)
	{
		EXPECT_NEAR(forward[i], Vector(0.0f, 1.0f, 0.0f)[i], 1e-4f) << i;
		EXPECT_NEAR(-right[i], Vector(0.0f, 0.0f, 1.0f)[i], 1e-4f) << i;
		EXPECT_NEAR(up[i], Vector(1.0f, 0.0f, 0.0f)[i], 1e-4f) << i;
	}
}

TEST_F(QGuiScreenTest, OverlayOutsideTheMaterialsTableIsNone)
{
	CQGuiScreen *pMissing = Make({{"overlaymaterial", "screens/missing"}});
	CQGuiScreen *pEmpty = Make({});
	// The material is added before the screen is made, so the screen must pick up this index and
	// not a new one.
	const int known = m_pMaterials->AddString("screens/overlay");
	CQGuiScreen *pKnown = Make({{"overlaymaterial", "screens/overlay"}});
	EXPECT_EQ(pKnown->m_nOverlayMaterial, known);
	EXPECT_EQ(pEmpty->m_nOverlayMaterial, CQGuiScreen::OVERLAY_MATERIAL_NONE);
	// A map screen's spawn puts its overlay in the table, so activation finds it.
	EXPECT_EQ(pMissing->m_nOverlayMaterial, m_pMaterials->FindStringIndex("screens/missing"));

	// Changing the overlay later only looks the name up and does not add it, unlike a spawn, so an
	// unknown name clears the overlay that was set.
	pKnown->SetOverlayMaterial("screens/nowhere");
	EXPECT_EQ(pKnown->m_nOverlayMaterial, CQGuiScreen::OVERLAY_MATERIAL_NONE);
}

TEST_F(QGuiScreenTest, TeamOnlyScreensHideFromOtherTeamsOfTheirOwner)
{
	CBaseEntity *pOwner = Create("info_target");
	pOwner->ChangeTeam(2);
	CQGuiScreen *pScreen = Make({});
	pScreen->SetOwnerEntity(pOwner);
	EXPECT_TRUE(pScreen->IsVisibleToTeam(3));
	// The limit compares teams with the owner's: with an owner on team 2, team 3 is shut out while
	// team 2 and team 0 can see the screen. Without an owner there is nothing to compare, and the
	// screen is visible again though still team-only.
	pScreen->SetTeamOnly(true);
	EXPECT_FALSE(pScreen->IsVisibleToTeam(3));
	EXPECT_TRUE(pScreen->IsVisibleToTeam(2));
	EXPECT_TRUE(pScreen->IsVisibleToTeam(0));
	pScreen->SetOwnerEntity(nullptr);
	EXPECT_TRUE(pScreen->IsVisibleToTeam(3));
}

TEST_F(QGuiScreenTest, CodeMadeScreensHangOnTheirParentAndGoWhereItGoes)
{
	CBaseEntity *pParent = Create("info_target");
	CBaseEntity *pOwner = Create("info_target");
	// The last argument is the attachment index on the parent.
	CQGuiScreen *pScreen = SpawnQGuiScreen("qgui_screen_team", "panel_ammo", pParent, pOwner, 2);
	ASSERT_NE(pScreen, nullptr);
	EXPECT_EQ(pScreen->GetMoveParent(), pParent);
	EXPECT_EQ(pScreen->GetOwnerEntity(), pOwner);
	EXPECT_EQ(pScreen->m_nAttachmentIndex, 2);
	EXPECT_STREQ(pScreen->GetPanelName(), "panel_ammo");

	CTransmitSelection info{};
	// Keeps the changed bit and replaces the rest with one choice. The screen must answer with its
	// parent's choice in all three cases, so that it is never sent without the parent or left
	// behind.
	pParent->edict()->m_fStateFlags = (pParent->edict()->m_fStateFlags & EDICTSTATE_CHANGED) | EDICTSTATE_ALWAYS;
	EXPECT_EQ(pScreen->ShouldTransmit(info), EDICTSTATE_ALWAYS);
	pParent->edict()->m_fStateFlags = (pParent->edict()->m_fStateFlags & EDICTSTATE_CHANGED) | EDICTSTATE_DONTSEND;
	EXPECT_EQ(pScreen->ShouldTransmit(info), EDICTSTATE_DONTSEND);
	pParent->edict()->m_fStateFlags = (pParent->edict()->m_fStateFlags & EDICTSTATE_CHANGED) | EDICTSTATE_PVSCHECK;
	EXPECT_EQ(pScreen->ShouldTransmit(info), EDICTSTATE_PVSCHECK);

	// The screen is only marked here and not yet freed, so the pointer can still be read below. A
	// null screen is accepted and ignored.
	RemoveQGuiScreen(pScreen);
	RemoveQGuiScreen(nullptr);
	EXPECT_TRUE(pScreen->IsMarkedForDeletion());
}
