// The screen overlay entity plays its list through the view renderer's overlay
// slot: it starts only into an empty slot, steps on by the entries' times,
// follows the server's chosen position, and clears the slot only on the update
// in which it goes inactive.
#include "../../recvtables/clientclasslookup.h"
#include "../../recvtables/recvproplookup.h"
#include "../../view/glowrenderfixture.h"

#include "cl_dll/clienteffects/entities/c_envscreenoverlay.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/thinklist/clientthinklist.h"
#include "cl_dll/view/iviewrender.h"
#include "cl_dll/view/viewrender.h"
#include "interfaces/iqmaterialsystem.h"
#include "qstdlib/commandline.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace envscreenoverlaytest
{
// Plays overlay lists through the real view renderer with a material system of the test's own.
// SetUp saves both globals, installs the test's, empties the overlay slot and sets the clock to
// 10, which the start times in the tests are measured against. Update imitates one server update,
// Frames moves the clock and runs the think list that steps an overlay on, and Shown reads the
// slot back by material name. The slot is shared by all entities, so a test that makes several
// must empty it between them.
class EnvScreenOverlayTest : public baseentitytest::BaseEntityTest
{
protected:
	void SetUp() override
	{
		BaseEntityTest::SetUp();
		m_pSavedMaterials = g_pMaterialSystem;
		m_pSavedViewRender = g_pViewRender;
		g_pMaterialSystem = &m_Materials;
		g_pViewRender = &ViewRender();
		g_pViewRender->SetScreenOverlayMaterial(nullptr);
		m_Globals.m_flCurTime = 10.0f;
	}
	void TearDown() override
	{
		// Released while the test's view renderer and materials are still installed.
		for (C_EnvScreenOverlay *pOverlay : m_Overlays)
			pOverlay->Release();
		// The materials belong to this fixture and go with it, so the view renderer must not be
		// left holding one.
		g_pViewRender->SetScreenOverlayMaterial(nullptr);
		g_pViewRender = m_pSavedViewRender;
		g_pMaterialSystem = m_pSavedMaterials;
		BaseEntityTest::TearDown();
	}

	// An entity holding the entries "effects/overlay_0", "effects/overlay_1", ... with the times.
	C_EnvScreenOverlay *Overlay(const std::vector<float> &times)
	{
		// The count keeps the indices apart when one test makes several overlays: 90, 91, 92.
		auto *pOverlay = Networked<C_EnvScreenOverlay>(90 + static_cast<int>(m_Overlays.size()));
		m_Overlays.push_back(pOverlay);
		for (size_t i = 0; i < times.size(); ++i)
		{
			std::snprintf(pOverlay->m_iszOverlayNames[i], C_EnvScreenOverlay::OVERLAY_NAME_SIZE,
						  "effects/overlay_%zu", i);
			pOverlay->m_flOverlayTimes[i] = times[i];
		}
		return pOverlay;
	}
	// One update from the server carrying the three switching values.
	static void Update(C_EnvScreenOverlay &overlay, bool bActive, float flStartTime, int nDesired,
					   DataUpdateType_t type = DATA_UPDATE_DATATABLE_CHANGED)
	{
		// The values are written between the two calls, so that the entity can tell what changed:
		// a new position, or going from active to inactive.
		overlay.PreDataUpdate(type);
		overlay.m_bIsActive = bActive;
		overlay.m_flStartTime = flStartTime;
		overlay.m_iDesiredOverlay = nDesired;
		overlay.PostDataUpdate(type);
	}
	// Frames of the client's clock, each with the think list's pass.
	void Frames(int nFrames, float flFrameTime = 0.1f)
	{
		for (int i = 0; i < nFrames; ++i)
		{
			// The clock moves before the thinks run, so a think due within this frame is run in
			// it.
			m_Globals.m_flCurTime += flFrameTime;
			ClientThinkList().PerformThinkFunctions();
		}
	}
	static std::string Shown()
	{
		IQMaterial *pMaterial = g_pViewRender->GetScreenOverlayMaterial();
		// An empty string means that the slot is empty.
		return pMaterial ? pMaterial->GetName() : "";
	}
	IQMaterial *Material(const char *pszName) { return m_Materials.FindMaterial(pszName, nullptr, false); }

	// Must stay declared before the material system, which is constructed from it; members are
	// initialised in the order of their declaration.
	glowrendertest::CGlowRenderContext m_Context;
	glowrendertest::CGlowMaterialSystem m_Materials{m_Context};
	std::vector<C_EnvScreenOverlay *> m_Overlays;

private:
	IQMaterialSystem *m_pSavedMaterials = nullptr;
	IViewRender *m_pSavedViewRender = nullptr;
};

TEST_F(EnvScreenOverlayTest, TheClassPairsWithTheServersTable)
{
	const ClientClassRegistration *pClass = FindClientClass("CEnvScreenOverlay");
	ASSERT_NE(pClass, nullptr);
	EXPECT_STREQ(pClass->m_pRecvTable->m_pNetTableName, "DT_EnvScreenOverlay");
	EXPECT_EQ(RecvPropNames(*pClass->m_pRecvTable),
			  (std::vector<std::string>{"baseclass", "m_iszOverlayNames[0]", "m_iszOverlayNames",
										"m_flOverlayTimes[0]", "m_flOverlayTimes", "m_flStartTime",
										"m_iDesiredOverlay", "m_bIsActive"}));
	EXPECT_EQ(RecvPropNamed(*pClass->m_pRecvTable, "m_iszOverlayNames[0]").m_nStringBufferSize,
			  C_EnvScreenOverlay::OVERLAY_NAME_SIZE);
	EXPECT_STREQ(Overlay({})->GetClientClassName(), "C_EnvScreenOverlay");
}

TEST_F(EnvScreenOverlayTest, AnotherOverlayInTheSlotKeepsTheListFromStartingButAChangedPositionStillSwitches)
{
	g_pViewRender->SetScreenOverlayMaterial(Material("effects/console_overlay"));
	C_EnvScreenOverlay &overlay = *Overlay({1.0f, 1.0f, 1.0f});
	// The start time of 5 already lies behind the clock's 10, so only the occupied slot can hold
	// the list back.
	Update(overlay, true, 5.0f, 0, DATA_UPDATE_CREATED);
	EXPECT_EQ(Shown(), "effects/console_overlay") << "not started";
	// Going from position 0 to 2 switches the overlay even though the slot is not empty.
	Update(overlay, true, 5.0f, 2);
	EXPECT_EQ(Shown(), "effects/overlay_2");
	EXPECT_EQ(overlay.m_iShownOverlay, 2);
}

TEST_F(EnvScreenOverlayTest, AnEntryOfTwoSecondsIsFollowedByOneThatStays)
{
	// The first entry lasts two seconds; the negative time of the second means that it never runs
	// out.
	C_EnvScreenOverlay &overlay = *Overlay({2.0f, -1.0f});
	Update(overlay, true, 10.0f, 0, DATA_UPDATE_CREATED);
	EXPECT_EQ(Shown(), "effects/overlay_0");
	// The clock's 10 plus the entry's 2 seconds.
	EXPECT_FLOAT_EQ(overlay.m_flShownOverlayEnd, 12.0f);
	// Takes the clock to about 11.9, and the two frames after that to about 12.1. Stopping on
	// either side of 12 keeps the rounding of the added tenths from deciding the result.
	Frames(19);
	EXPECT_EQ(Shown(), "effects/overlay_0") << "1.9 s";
	Frames(2);
	EXPECT_EQ(Shown(), "effects/overlay_1") << "2.1 s";
	EXPECT_FLOAT_EQ(overlay.m_flShownOverlayEnd, C_EnvScreenOverlay::OVERLAY_TIME_UNLIMITED);
	Frames(1000);
	EXPECT_EQ(Shown(), "effects/overlay_1") << "stays";
	EXPECT_EQ(overlay.m_iShownOverlay, 1);
}

TEST_F(EnvScreenOverlayTest, TenFiniteEntriesEndAtPositionTenAndUseUpTheStartTime)
{
	// Ten entries of half a second take 5 seconds; the 80 frames below cover 8, enough to run past
	// the end.
	C_EnvScreenOverlay &overlay = *Overlay(std::vector<float>(C_EnvScreenOverlay::MAX_SCREEN_OVERLAYS, 0.5f));
	Update(overlay, true, 10.0f, 0, DATA_UPDATE_CREATED);
	std::vector<std::string> shown{Shown()};
	for (int i = 0; i < 80; ++i)
	{
		Frames(1);
		// Only changes are recorded, so the length of the list is the number of overlays shown,
		// one after another.
		if (Shown() != shown.back())
			shown.push_back(Shown());
	}
	EXPECT_EQ(shown.size(), 10u);
	EXPECT_EQ(shown.back(), "effects/overlay_9") << "the last entry stays in the slot";
	// The position moves one past the last index, 9, while the slot keeps the last material.
	EXPECT_EQ(overlay.m_iShownOverlay, 10);
	EXPECT_FLOAT_EQ(overlay.m_flStartTime, 0.0f);
	// The used-up start time keeps a later update from playing the list again.
	g_pViewRender->SetScreenOverlayMaterial(nullptr);
	// Called directly, since the Update helper would write a start time again. The slot was
	// emptied just before, so the used-up start time is all that can keep the list from
	// restarting.
	overlay.PreDataUpdate(DATA_UPDATE_DATATABLE_CHANGED);
	overlay.PostDataUpdate(DATA_UPDATE_DATATABLE_CHANGED);
	EXPECT_EQ(Shown(), "");
}

TEST_F(EnvScreenOverlayTest, StoppingClearsTheSlotOnlyOnTheUpdateInWhichTheEntityGoesInactive)
{
	struct Case
	{
		const char *m_pszName;
		bool m_bActiveBefore;
		bool m_bActiveAfter;
		bool m_bCleared;
	} const cases[] = {
		{"active, then stopped and inactive", true, false, true},
		{"already inactive", false, false, false},
		{"stopped but still active", true, true, false},
	};
	for (const Case &c : cases)
	{
		C_EnvScreenOverlay &overlay = *Overlay({-1.0f});
		// The entry's time is unlimited, so no step of the list can disturb the slot during the
		// case.
		Update(overlay, true, 10.0f, 0, DATA_UPDATE_CREATED);
		// Sets the state the last update starts from. In the second case the entity goes inactive
		// here already, so the last update brings no change of state.
		Update(overlay, c.m_bActiveBefore, 10.0f, 0);
		// Filled again by hand, because the update above may have cleared the slot; whatever
		// happens to it next is the work of the last update.
		g_pViewRender->SetScreenOverlayMaterial(Material("effects/overlay_0"));
		// The negative start time is the stop. It clears the slot only together with the change to
		// inactive, which the third case lacks.
		Update(overlay, c.m_bActiveAfter, -1.0f, 0);
		EXPECT_EQ(Shown(), c.m_bCleared ? "" : "effects/overlay_0") << c.m_pszName;
		// The next case's overlay can start only into an empty slot.
		g_pViewRender->SetScreenOverlayMaterial(nullptr);
	}
}

TEST_F(EnvScreenOverlayTest, UnderMakereslistsEveryNamedMaterialIsLookedUpAtCreation)
{
	// The command line is shared by the whole process, so a copy is kept and put back right after
	// the update.
	const std::string saved = CommandLine()->GetCmdLine();
	C_EnvScreenOverlay &overlay = *Overlay({1.0f, 1.0f, 1.0f});
	CommandLine()->CreateCmdLine("test_client -makereslists");
	// Sent as inactive, so any material found below was looked up for the resource list and not in
	// order to be shown.
	Update(overlay, false, 0.0f, 0, DATA_UPDATE_CREATED);
	CommandLine()->CreateCmdLine(saved.c_str());
	// One for each name given; the unused entries of the list are not looked up.
	EXPECT_EQ(m_Materials.m_Materials.size(), 3u);
	EXPECT_EQ(Shown(), "") << "nothing shown";
}
} // namespace envscreenoverlaytest
