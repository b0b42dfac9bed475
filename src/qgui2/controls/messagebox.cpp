#include "qgui2/controls/messagebox.h"

#include "interfaces/iqguiinput.h"
#include "interfaces/iqguisurface.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/button.h"
#include "qgui2/controls/label.h"

#include <algorithm>

namespace qgui
{
namespace messageboximpl
{
// Room the box leaves around its text, and the least room beside two OK buttons.
constexpr int MESSAGEBOX_MARGIN = 100;
// The distance of the text from the top and of the button from the bottom.
constexpr int MESSAGEBOX_EDGE_GAP = 15;
// What the OK button gets around its text.
constexpr int MESSAGEBOX_BUTTON_PADDING = 10;

void RegisterMessageBoxMaps()
{
	static const bool s_bRegistered = [] {
		PanelMessageMap *pMap = RegisterPanelMessageMap("MessageBox", "Frame");
		pMap->m_Entries.push_back(PanelMessage("ShutdownRequest", &MessageBox::OnShutdownRequest));
		RegisterPanelAnimationMap("MessageBox", "Frame");
		return true;
	}();
	(void)s_bRegistered;
}
} // namespace messageboximpl

MessageBox::MessageBox(const char *pszTitle, const char *pszText, Panel *pParent) : Frame(pParent, nullptr, false)
{
	messageboximpl::RegisterMessageBoxMaps();
	SetTitle(pszTitle, true);
	m_pMessageLabel = new Label(this, nullptr, pszText);
	Init();
}

MessageBox::MessageBox(const wchar_t *pwszTitle, const wchar_t *pwszText, Panel *pParent)
	: Frame(pParent, nullptr, false)
{
	messageboximpl::RegisterMessageBoxMaps();
	SetTitleWide(pwszTitle, true);
	m_pMessageLabel = new Label(this, nullptr, pwszText);
	Init();
}

MessageBox::~MessageBox()
{
	if (m_pOkCommand)
		m_pOkCommand->Destroy();
}

void MessageBox::Init()
{
	SetDeleteSelfOnClose(true);
	m_FrameOver = nullptr;
	SetMenuButtonResponsive(false);
	SetMinimizeButtonVisible(false);
	SetCloseButtonVisible(false);
	SetSizeable(false);
	m_pOkButton = new Button(this, nullptr, "#MessageBox_OK");
	m_pOkButton->SetCommand("Close");
	m_pOkButton->AddActionSignalTarget(this);
}

PanelMessageMap *MessageBox::GetMessageMap()
{
	static PanelMessageMap *s_pMap = FindOrAddPanelMessageMap("MessageBox");
	return s_pMap;
}

PanelAnimationMap *MessageBox::GetAnimMap()
{
	static PanelAnimationMap *s_pMap = FindOrAddPanelAnimationMap("MessageBox");
	return s_pMap;
}

void MessageBox::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	Frame::ApplySchemeSettings(pScheme);

	int wide, tall;
	m_pMessageLabel->GetContentSize(wide, tall);
	m_pMessageLabel->SetSize(wide, tall);
	wide += messageboximpl::MESSAGEBOX_MARGIN;
	tall += messageboximpl::MESSAGEBOX_MARGIN;
	SetSize(wide, tall);

	// A popup's position is on the screen, so the panel to centre over is
	// measured there too (for a popup that is simply its position).
	if (Panel *pFrameOver = m_FrameOver.Get())
	{
		int x = 0, y = 0, overWide, overTall;
		pFrameOver->LocalToScreen(x, y);
		pFrameOver->GetSize(overWide, overTall);
		SetPos(x + (overWide - wide) / 2, y + (overTall - tall) / 2);
	}
	else
	{
		int screenWide, screenTall;
		surface()->GetScreenSize(screenWide, screenTall);
		SetPos((screenWide - wide) / 2, (screenTall - tall) / 2);
	}
}

void MessageBox::PerformLayout()
{
	int x, y, wide, tall;
	GetClientArea(x, y, wide, tall);
	const int right = x + wide;
	const int bottom = y + tall;

	int buttonWide, buttonTall;
	m_pOkButton->GetContentSize(buttonWide, buttonTall);
	int currentWide, currentTall;
	m_pOkButton->GetSize(currentWide, currentTall);
	buttonWide = std::max(buttonWide + messageboximpl::MESSAGEBOX_BUTTON_PADDING, currentWide);
	buttonTall = std::max(buttonTall + messageboximpl::MESSAGEBOX_BUTTON_PADDING, currentTall);
	m_pOkButton->SetSize(buttonWide, buttonTall);

	int labelWide, labelTall;
	m_pMessageLabel->GetSize(labelWide, labelTall);
	if (GetWide() <= labelWide + messageboximpl::MESSAGEBOX_MARGIN)
		SetWide(labelWide + messageboximpl::MESSAGEBOX_MARGIN);
	if (GetWide() <= 2 * buttonWide + messageboximpl::MESSAGEBOX_MARGIN)
		SetWide(2 * buttonWide + messageboximpl::MESSAGEBOX_MARGIN);

	m_pMessageLabel->SetPos(x + right / 2 - labelWide / 2, y + messageboximpl::MESSAGEBOX_EDGE_GAP);
	m_pOkButton->SetPos(x + right / 2 - buttonWide / 2, bottom - buttonTall - messageboximpl::MESSAGEBOX_EDGE_GAP);

	Frame::PerformLayout();
}

void MessageBox::SaveUserConfigOnClose()
{
	// The frame's close deletes the box at once when the UI system is not
	// running, so the copy is taken first and the box asked after for its life.
	// A box already gone has no targets left to tell: the copy is dropped.
	KeyValues *pCommand = m_pOkCommand ? m_pOkCommand->DeepCopy() : nullptr;
	const SafePanelRef self(this);
	Frame::SaveUserConfigOnClose();
	if (!pCommand)
		return;
	if (self.Get())
		PostActionSignal(pCommand);
	else
		pCommand->Destroy();
}

void MessageBox::DoModal(Panel *pFrameOver)
{
	ShowWindow(pFrameOver);
	input()->SetAppModalSurface(GetPanelHandle());
}

void MessageBox::ShowWindow(Panel *pFrameOver)
{
	m_FrameOver = pFrameOver;
	SetVisible(true);
	SetEnabled(true);
	MoveToFront();
	if (m_pOkButton->IsVisible())
		m_pOkButton->RequestFocus();
	else
		RequestFocus();
	InvalidateLayout();
}

void MessageBox::SetCommand(KeyValues *pCommand)
{
	if (m_pOkCommand && m_pOkCommand != pCommand)
		m_pOkCommand->Destroy();
	m_pOkCommand = pCommand;
}

void MessageBox::SetCommand(const char *pszCommand)
{
	SetCommand(new KeyValues("Command", "command", pszCommand ? pszCommand : ""));
}

void MessageBox::SetOKButtonVisible(bool bState)
{
	m_pOkButton->SetVisible(bState);
}

void MessageBox::SetOKButtonText(const wchar_t *pwszText)
{
	m_pOkButton->SetText(pwszText);
	InvalidateLayout();
}

void MessageBox::SetOKButtonText(const char *pszText)
{
	m_pOkButton->SetText(pszText);
	InvalidateLayout();
}

void MessageBox::SetCloseButtonState(bool bState)
{
	SetCloseButtonVisible(bState);
	m_pOkButton->SetCommand("");
}

void MessageBox::OnShutdownRequest()
{
	PostMessage(this, new KeyValues("Close"));
}
} // namespace qgui
