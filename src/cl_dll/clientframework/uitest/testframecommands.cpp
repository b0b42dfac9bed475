// The client's commands for trying a resource file in a frame, both cheats:
//   ui_testframe FILE                 opens the test frame (CUiTestFrame) as a
//       popup below the client's root panel, laid out by FILE, and activates
//       it. An open frame is closed first; a closed one deletes itself.
//   ui_testframe_variable NAME VALUE  sets a dialog variable of the open frame
//       (its controls showing variables, a progress bar's "variable", follow).
// A frame still open is deleted when the client shuts down.
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/uitest/testframe.h"
#include "cl_dll/clientframework/uitest/uitestcommandline.h"
#include "game_shared/gamesystem.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqfilesystem.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/safepanelref.h"

#include <string>

namespace uitestframe
{
// Owns the open frame until it closes (it deletes itself then) and deletes it
// before the client's UI goes.
class CUiTestFrameKeeper : public CAutoGameSystem
{
public:
	void Shutdown() override { Close(); }

	CUiTestFrame *Frame() const { return static_cast<CUiTestFrame *>(m_Frame.Get()); }
	void Keep(CUiTestFrame *pFrame)
	{
		Close();
		m_Frame = pFrame;
	}
	void Close()
	{
		delete m_Frame.Get();
		m_Frame = nullptr;
	}

private:
	// Reads null once the frame has deleted itself.
	qgui::SafePanelRef m_Frame;
};

CUiTestFrameKeeper &FrameKeeper()
{
	static CUiTestFrameKeeper s_Keeper;
	return s_Keeper;
}

void OpenUiTestFrame()
{
	if (uitest::UiTestCommandWords() != 2)
	{
		Msg("ui_testframe FILE: a resource file to lay out a frame with\n");
		return;
	}
	const unsigned int root = ClientRootPanel();
	if (!root || !qgui::ipanel() || !qgui::filesystem())
	{
		Msg("ui_testframe: the client has no UI\n");
		return;
	}
	const std::string file = g_pEngineClient->Cmd_Argv(1);
	if (!qgui::filesystem()->FileExists(file.c_str()))
	{
		Msg("ui_testframe: cannot find %s\n", file.c_str());
		return;
	}
	// The old frame goes first, so that the new one is alone under its name.
	FrameKeeper().Close();
	CUiTestFrame *pFrame = new CUiTestFrame(uitest::UiTestResourceName(file, "testframe").c_str());
	FrameKeeper().Keep(pFrame);
	pFrame->SetParentHandle(root);
	pFrame->LoadControlSettings(file.c_str());
	Msg("ui_testframe: opened panel %u \"%s\" from %s\n", pFrame->GetPanelHandle(), pFrame->GetName(), file.c_str());
	pFrame->Activate();
}

void SetUiTestFrameVariable()
{
	if (uitest::UiTestCommandWords() != 3)
	{
		Msg("ui_testframe_variable NAME VALUE: sets a dialog variable of the test frame\n");
		return;
	}
	CUiTestFrame *pFrame = FrameKeeper().Frame();
	if (!pFrame)
	{
		Msg("ui_testframe_variable: no test frame is open\n");
		return;
	}
	const std::string name = g_pEngineClient->Cmd_Argv(1);
	const std::string value = g_pEngineClient->Cmd_Argv(2);
	pFrame->SetDialogVariable(name.c_str(), value.c_str());
	Msg("ui_testframe_variable: %s = \"%s\"\n", name.c_str(), value.c_str());
}

ConCommand ui_testframe("ui_testframe", OpenUiTestFrame,
						"ui_testframe FILE: opens a frame laid out by a resource file, printing its commands, "
						"moves, message boxes and close",
						FCVAR_CHEAT);
ConCommand ui_testframe_variable("ui_testframe_variable", SetUiTestFrameVariable,
								 "ui_testframe_variable NAME VALUE: sets a dialog variable of the test frame",
								 FCVAR_CHEAT);
} // namespace uitestframe
