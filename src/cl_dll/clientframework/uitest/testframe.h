// CUiTestFrame: the frame the client command "ui_testframe" opens to try a
// resource file in a real window: a qgui::Frame laid out by the file, which
// deletes itself when closed. A button's command "ShowMessage" opens a modal
// message box over it. It prints one console line for each command it gets,
// each change of its own bounds and of the message box's, the box's coming
// and going, its close and its deletion (T is the engine's time in seconds):
//   ui_testframe: command COMMAND
//   ui_testframe: bounds X Y W H
//   ui_testframe: MessageBox made
//   ui_testframe: MessageBox bounds X Y W H
//   ui_testframe: MessageBox deleted
//   ui_testframe: closing t=T
//   ui_testframe: deleted t=T
#pragma once

#include "qgui2/controls/frame.h"
#include "qgui2/controls/safepanelref.h"

#include <array>

class CUiTestFrame : public qgui::Frame
{
public:
	// Named after the resource file's base name, so that the file's section of
	// that name places the frame itself.
	explicit CUiTestFrame(const char *pszName);
	~CUiTestFrame() override;

	void OnCommand(const char *pszCommand) override;
	void OnThink() override;
	void SaveUserConfigOnClose() override;

private:
	// Opens the modal message box the "ShowMessage" command asks for.
	void ShowDemoMessage();
	void PrintBoundsChanges();
	void PrintMessageBoxChanges();

	qgui::SafePanelRef m_MessageBox;
	// A box was made and has not been seen gone yet.
	bool m_bMessageBoxShown = false;
	// X, y, wide, tall as last printed; the first think prints them.
	std::array<int, 4> m_nLastBounds = {-1, -1, -1, -1};
	std::array<int, 4> m_nBoxBounds = {-1, -1, -1, -1};
};
