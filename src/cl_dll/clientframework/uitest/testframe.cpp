/*
 * Reports on a frame partly by overriding its events and partly by polling. Commands and the close
 * are printed as they arrive, before the base class handles them. Each think compares the bounds
 * of the frame and of its message box with those last printed, and writes a line only on a
 * difference. The box is held by a reference that reads null once it is deleted, with a flag
 * beside it to tell a vanished box from none.
 */
#include "cl_dll/clientframework/uitest/testframe.h"

#include "cl_dll/clientframework/uitest/uitestcommandline.h"
#include "ostrum0/dbg.h"
#include "qgui2/controls/messagebox.h"
#include "qstdlib/strtools.h"

namespace uitestframe
{
// The command a button of the file sends for the message box, and the one the
// box sends back when OK closes it.
constexpr const char *SHOW_MESSAGE_COMMAND = "ShowMessage";
constexpr const char *MESSAGE_CLOSED_COMMAND = "MessageClosed";
constexpr const char *MESSAGE_TITLE = "#FrameDemo_MessageTitle";
constexpr const char *MESSAGE_TEXT = "#FrameDemo_MessageText";

std::array<int, 4> BoundsOf(qgui::Panel *pPanel)
{
	std::array<int, 4> bounds = {0, 0, 0, 0};
	pPanel->GetBounds(bounds[0], bounds[1], bounds[2], bounds[3]);
	return bounds;
}
} // namespace uitestframe

CUiTestFrame::CUiTestFrame(const char *pszName) : qgui::Frame(nullptr, pszName)
{
	SetDeleteSelfOnClose(true);
}

CUiTestFrame::~CUiTestFrame()
{
	Msg("ui_testframe: deleted t=%.3f\n", uitest::UiTestEngineTime());
}

void CUiTestFrame::OnCommand(const char *pszCommand)
{
	Msg("ui_testframe: command %s\n", pszCommand);
	// The comparison ignores case, and the base class does not see this command.
	if (!Q_stricmp(pszCommand, uitestframe::SHOW_MESSAGE_COMMAND))
	{
		ShowDemoMessage();
		return;
	}
	qgui::Frame::OnCommand(pszCommand);
}

void CUiTestFrame::OnThink()
{
	// The base class thinks first, so bounds it changes are printed in the same think.
	qgui::Frame::OnThink();
	PrintBoundsChanges();
	PrintMessageBoxChanges();
}

void CUiTestFrame::SaveUserConfigOnClose()
{
	Msg("ui_testframe: closing t=%.3f\n", uitest::UiTestEngineTime());
	qgui::Frame::SaveUserConfigOnClose();
}

void CUiTestFrame::ShowDemoMessage()
{
	// One box at a time: a second request brings the open one forward.
	if (qgui::Panel *pOpen = m_MessageBox.Get())
	{
		pOpen->MoveToFront();
		return;
	}
	qgui::MessageBox *pBox = new qgui::MessageBox(uitestframe::MESSAGE_TITLE, uitestframe::MESSAGE_TEXT, this);
	pBox->SetCommand(uitestframe::MESSAGE_CLOSED_COMMAND);
	pBox->AddActionSignalTarget(this);
	m_MessageBox = pBox;
	m_bMessageBoxShown = true;
	// Forgets the previous box's bounds; otherwise a new box opening at the same place would print
	// none.
	m_nBoxBounds = {-1, -1, -1, -1};
	Msg("ui_testframe: MessageBox made\n");
	pBox->DoModal(this);
}

void CUiTestFrame::PrintBoundsChanges()
{
	const std::array<int, 4> bounds = uitestframe::BoundsOf(this);
	if (bounds == m_nLastBounds)
		return;
	m_nLastBounds = bounds;
	Msg("ui_testframe: bounds %d %d %d %d\n", bounds[0], bounds[1], bounds[2], bounds[3]);
}

void CUiTestFrame::PrintMessageBoxChanges()
{
	if (!m_bMessageBoxShown)
		return;
	qgui::Panel *pBox = m_MessageBox.Get();
	if (!pBox)
	{
		// Cleared so that the deletion is printed once; the next box sets it again.
		m_bMessageBoxShown = false;
		Msg("ui_testframe: MessageBox deleted\n");
		return;
	}
	const std::array<int, 4> bounds = uitestframe::BoundsOf(pBox);
	if (bounds == m_nBoxBounds)
		return;
	m_nBoxBounds = bounds;
	Msg("ui_testframe: MessageBox bounds %d %d %d %d\n", bounds[0], bounds[1], bounds[2], bounds[3]);
}
