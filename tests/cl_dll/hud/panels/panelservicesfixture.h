// CPanelServicesTest: the client's global panel services on the UI controls
// fixture (its recording surface, 640x480, fonts 8 pixels a character and 16
// tall), with the client's clock and engine client of the test's own. Step
// moves the client clock and the UI clock on together and runs one UI frame,
// so that the services' panels tick, think and paint. Every service's panels
// are destroyed after each test.
#pragma once

#include "cl_dll/qgui2/controlsfixture.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/hud/hudmanager.h"
#include "cl_dll/hud/panels/icenterprint.h"
#include "cl_dll/hud/panels/iloadingdisc.h"
#include "cl_dll/hud/panels/imessagechars.h"
#include "cl_dll/hud/panels/itextmessage.h"
#include "engine/gui/uisystem.h"
#include "interfaces/globalvars.h"
#include "qgui2/controls/label.h"
#include "support/fakeengineclient.h"

#include <string>
#include <vector>

namespace panelservicestest
{
class CPanelServicesTest : public qguitest::CControlsTest
{
protected:
	void SetUp() override
	{
		qguitest::CControlsTest::SetUp();
		g_pFrameState = &m_Globals;
		g_pEngineClient = &m_Engine;
		m_Globals.m_flCurTime = 10.0f;
	}
	void TearDown() override
	{
		g_pTextMessage->Destroy();
		g_pCenterPrint->Destroy();
		g_pLoadingDisc->Destroy();
		g_pMessageChars->Destroy();
		g_pFrameState = m_pSavedFrameState;
		g_pEngineClient = m_pSavedEngine;
		g_hHudMessageFont = m_hSavedHudMessageFont;
		qguitest::CControlsTest::TearDown();
	}

	// The client clock and the UI clock move on by the seconds; one UI frame runs.
	void StepClock(float flSeconds)
	{
		m_Globals.m_flCurTime += flSeconds;
		RunGuiFrame(flSeconds);
	}
	// The children of the panel with the name, in order.
	static std::vector<HPanel> ChildrenNamed(HPanel parent, const char *pszName)
	{
		std::vector<HPanel> found;
		for (int i = 0; i < GuiPanels().GetChildCount(parent); ++i)
		{
			const HPanel child = GuiPanels().GetChild(parent, i);
			if (std::string(GuiPanels().GetName(child)) == pszName)
				found.push_back(child);
		}
		return found;
	}
	static std::wstring LabelText(qgui::Label &label)
	{
		wchar_t text[2048] = {};
		label.GetText(text, sizeof(text));
		return text;
	}

	CSharedFrameState m_Globals;
	testsupport::CFakeEngineClient m_Engine;

private:
	CSharedFrameState *m_pSavedFrameState = g_pFrameState;
	IQEngineClient *m_pSavedEngine = g_pEngineClient;
	HFont m_hSavedHudMessageFont = g_hHudMessageFont;
};
} // namespace panelservicestest
