// CUiServicesTest: the host's UI system bound to its own panel service and a
// recording surface whose root is a recording panel covering the 640x480
// screen, and started. Afterwards the panels made go and the UI system is
// stopped and bound to the host's own services again.
#pragma once

#include "recordingguisurface.h"
#include "recordingpanel.h"

#include "engine/gui/guiservices.h"
#include "interfaces/iqgui.h"
#include "interfaces/iqguipanel.h"
#include "interfaces/iqguisurface.h"
#include "ostrum1/interface/interface.h"
#include "support/fakefactory.h"

#include <gtest/gtest.h>

namespace guitest
{
class CUiServicesTest : public ::testing::Test
{
protected:
	void SetUp() override
	{
		m_Factory.Provide(QGUI_PANEL_INTERFACE_VERSION, static_cast<IQGuiPanel *>(&GuiPanels()));
		m_Factory.Provide(QGUI_SURFACE_INTERFACE_VERSION, static_cast<IQGuiSurface *>(&m_Surface));
		const InterfaceFactory factory = m_Factory.Install();
		ASSERT_TRUE(GuiUiSystem().Init(&factory, 1));
		m_pRoot = new CRecordingPanel("root", 0, 0, 0, m_Surface.m_nWide, m_Surface.m_nTall);
		m_Surface.m_hRoot = m_pRoot->GetPanelHandle();
		GuiUiSystem().Start();
	}
	void TearDown() override
	{
		DeleteRecordingPanels();
		GuiUiSystem().Shutdown();
		const InterfaceFactory own = GetOwnFactory();
		GuiUiSystem().Init(&own, 1);
	}

	HPanel Root() const { return m_pRoot->GetPanelHandle(); }

	CRecordingGuiSurface m_Surface;
	testsupport::CFakeFactory m_Factory;
	CRecordingPanel *m_pRoot = nullptr;
};
} // namespace guitest
