// The mouse sensitivity the HUD imposes after each update of the local player:
// the HUD's own factor, none at the default field of view, else scaled by the
// zoom; and the HUD's elements the player's code finds by name.
#include "cl_dll/simulation/clientsimfixture.h"

#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/hud/hudhistoryresource.h"
#include "cl_dll/hud/hudmanager.h"
#include "cl_dll/view/playerviewconvars.h"
#include "cl_dll/clientframework/input/inputconvars.h"

#include <climits>

namespace
{
using namespace clientsimtest;

class PlayerZoomSensitivityTest : public ClientSimTest
{
protected:
	void SetUp() override
	{
		ClientSimTest::SetUp();
		m_pPlayer = MakeLocalPlayer();
		m_flSavedFactor = gHUD.m_flMouseSensitivityFactor;
		m_flSavedSensitivity = gHUD.m_flMouseSensitivity;
	}
	void TearDown() override
	{
		// The elements a test's start-up made go even when the test stopped early.
		gHUD.Shutdown();
		gHUD.m_flMouseSensitivityFactor = m_flSavedFactor;
		gHUD.m_flMouseSensitivity = m_flSavedSensitivity;
		default_fov.SetValue("75");
		zoom_sensitivity_ratio.SetValue("1.0");
		ClientSimTest::TearDown();
	}

	C_BasePlayer *m_pPlayer = nullptr;
	float m_flSavedFactor = 0.0f;
	float m_flSavedSensitivity = 0.0f;
};

TEST_F(PlayerZoomSensitivityTest, TheHudsSensitivityFollowsTheZoom)
{
	struct Case
	{
		const char *pszName;
		int iFOV;
		float flFactor;
		const char *pszRatio;
		// Times the mouse sensitivity.
		float flExpected;
	};
	const Case cases[] = {
		{"at the default field of view", 75, 0.0f, "1.0", 0.0f},
		{"zoomed to 30", 30, 0.0f, "1.0", 30.0f / 75.0f},
		{"zoomed to 30 with ratio 0.5", 30, 0.0f, "0.5", 30.0f / 75.0f * 0.5f},
		{"zoomed past the narrowest", 1, 0.0f, "1.0", 5.0f / 75.0f},
		{"the HUD's own factor", 30, 1.5f, "1.0", 1.5f},
	};
	default_fov.SetValue("75");
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.pszName);
		zoom_sensitivity_ratio.SetValue(c.pszRatio);
		gHUD.m_flMouseSensitivityFactor = c.flFactor;
		m_pPlayer->m_Local.m_iFOV = c.iFOV;
		m_pPlayer->m_Local.m_iFOVFrom = c.iFOV;
		m_pPlayer->PostDataUpdate(DATA_UPDATE_DATATABLE_CHANGED);
		EXPECT_NEAR(gHUD.m_flMouseSensitivity, c.flExpected * MouseSensitivity(), 1e-5f);
	}
}

// The wire carries any int as the field of view: the widest ends its change
// there and scales the sensitivity by itself, not by a wrapped number.
TEST_F(PlayerZoomSensitivityTest, TheWidestFieldOfViewTheWireCarriesStaysWhole)
{
	default_fov.SetValue("75");
	gHUD.m_flMouseSensitivityFactor = 0.0f;
	CPlayerLocalData &local = m_pPlayer->m_Local;
	local.m_iFOV = INT_MAX;
	local.m_iFOVFrom = 75;
	local.m_flFOVRate = 1.0f;
	local.m_flFOVChangeTime = m_Globals.m_flCurTime - 2.0f;
	m_pPlayer->PostDataUpdate(DATA_UPDATE_DATATABLE_CHANGED);
	EXPECT_EQ(local.m_iFOVFrom, INT_MAX) << "the finished change ends at the new value";
	const float expected = static_cast<float>(INT_MAX) / 75.0f * MouseSensitivity();
	EXPECT_NEAR(gHUD.m_flMouseSensitivity, expected, expected * 1e-5f);
}

TEST_F(PlayerZoomSensitivityTest, TheHudFindsTheFirstElementOfANameItHolds)
{
	gHUD.Init();
	EXPECT_EQ(FindHudElement<CHudHistoryResource>("CHudHistoryResource"), nullptr) << "the start-up makes none";
	CHudHistoryResource first("CHudHistoryResource");
	CHudHistoryResource second("CHudHistoryResource");
	gHUD.AddHudElement(&first);
	gHUD.AddHudElement(&second);
	gHUD.AddHudElement(&first);
	EXPECT_EQ(gHUD.Elements().size(), 2u) << "an element is listed once";
	EXPECT_EQ(FindHudElement<CHudHistoryResource>("chudhistoryresource"), &first)
		<< "the first of its name in creation order is found, whatever the case";
	gHUD.RemoveHudElement(&first);
	EXPECT_EQ(FindHudElement<CHudHistoryResource>("CHudHistoryResource"), &second);
	gHUD.RemoveHudElement(&second);
}
} // namespace
