// CDiagnosticPanelsTest: the client's diagnostic panels (frame rate, net
// graph, debug overlay) on the UI controls fixture (its recording surface,
// 640x480, fonts 8 pixels a character and 16 tall), with a scheme that also
// holds the panels' fonts, the client's frame state, an engine client and a
// console of the test's own. StepFrame moves the UI clock on and runs one UI
// frame, so that the panels tick and paint. The panels are destroyed after
// each test and the globals put back.
#pragma once

#include "cl_dll/qgui2/controlsfixture.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/hud/panels/idebugoverlaypanel.h"
#include "cl_dll/hud/panels/ifpspanel.h"
#include "cl_dll/hud/panels/inetgraphpanel.h"
#include "engine/gui/uisystem.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqenginecvar.h"
#include "ostrum1/convar/convar.h"
#include "support/fakeengineclient.h"

#include <string>
#include <vector>

namespace diagnosticpanelstest
{
// The fixture's scheme with the fonts the diagnostic panels ask for.
inline std::string DiagnosticSchemeText()
{
	std::string text = qguitest::ControlsSchemeText();
	const std::string fonts = "\t\"Fonts\"\n\t{\n";
	const size_t at = text.find(fonts);
	const char *const pszPanelFonts = R"(		"DefaultFixedOutline"
		{
			"1"	{ "name" "DejaVu Sans Mono" "tall" "16" "weight" "500" }
		}
		"DebugOverlay"
		{
			"1"	{ "name" "DejaVu Sans Mono" "tall" "16" "weight" "500" }
		}
)";
	if (at != std::string::npos)
		text.insert(at + fonts.size(), pszPanelFonts);
	return text;
}

// A console that finds every variable the program has registered.
class CRegisteredVarsConsole final : public IQEngineCvar
{
public:
	void RegisterConCommandBase(ConCommandBase *) override {}
	const char *GetHeldValue(const char *) const override { return nullptr; }
	ConVar *FindVar(const char *pszName) const override
	{
		ConCommandBase *pFound = ConCommandBase::FindCommand(pszName);
		return pFound && !pFound->IsCommand() ? static_cast<ConVar *>(pFound) : nullptr;
	}
};

class CDiagnosticPanelsTest : public qguitest::CControlsTest
{
protected:
	void SetUp() override
	{
		qguitest::CControlsTest::SetUp();
		WriteGameFile("resource/ClientScheme.res", DiagnosticSchemeText());
		g_pFrameState = &m_Globals;
		g_pEngineClient = &m_Engine;
		g_pCVar = &m_Console;
		m_Globals.m_flFrameTime = 0.015f;
		m_Globals.m_flRealTime = 100.0f;
		m_Engine.m_strLevelName = "maps/test_room.map";
	}
	void TearDown() override
	{
		g_pFPSPanel->Destroy();
		g_pNetGraphPanel->Destroy();
		g_pDebugOverlayPanel->Destroy();
		g_pFrameState = m_pSavedFrameState;
		g_pEngineClient = m_pSavedEngine;
		g_pCVar = m_pSavedConsole;
		qguitest::CControlsTest::TearDown();
	}

	// The UI clock moves on by the seconds and one UI frame runs.
	void StepFrame(float flSeconds) { RunGuiFrame(flSeconds); }
	// The texts the panel drew since the surface last forgot, in order.
	std::vector<qguitest::SurfaceCall_t> TextsBy(HPanel panel) const
	{
		std::vector<qguitest::SurfaceCall_t> texts;
		for (const qguitest::SurfaceCall_t &call : m_Surface.CallsNamed("PrintText"))
		{
			if (call.m_hPanel == panel)
				texts.push_back(call);
		}
		return texts;
	}

	CSharedFrameState m_Globals;
	testsupport::CFakeEngineClient m_Engine;
	CRegisteredVarsConsole m_Console;

private:
	CSharedFrameState *m_pSavedFrameState = g_pFrameState;
	IQEngineClient *m_pSavedEngine = g_pEngineClient;
	IQEngineCvar *m_pSavedConsole = g_pCVar;
};
} // namespace diagnosticpanelstest
