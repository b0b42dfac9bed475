#include "qgui2/controls/focusnavgroup.h"

#include "interfaces/iclientpanel.h"
#include "interfaces/iqgui.h"
#include "interfaces/iqguipanel.h"
#include "interfaces/iqguisurface.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/inertservices.h"
#include "qgui2/controls/panel.h"

#include <cstdint>

namespace qgui
{
namespace focusnav
{
// How deep focus searches handed from a group to its parent's group may nest,
// one count per direction, so that it bounds Shift+Tab as well as Tab: a chain
// of nested groups stops handing the search on at this depth and wraps within
// its own children instead.
constexpr int MAX_HANDOVER_DEPTH = 14;
int g_nNextSearchDepth = 0;
int g_nPrevSearchDepth = 0;

// Raises a nesting count for the life of one search.
class CSearchDepthScope
{
public:
	explicit CSearchDepthScope(int &nDepth) : m_nDepth(nDepth) { ++m_nDepth; }
	~CSearchDepthScope() { --m_nDepth; }
	CSearchDepthScope(const CSearchDepthScope &) = delete;
	CSearchDepthScope &operator=(const CSearchDepthScope &) = delete;

private:
	int &m_nDepth;
};

// A forward search takes no next-higher position at or above this one; a child
// at exactly the position searched for is still taken, however high.
constexpr int NEXT_SEARCH_CEILING = 999999;
// Where a backward search starts when it wraps: above every tab position a
// dialog uses, so that the highest below it is found.
constexpr int PREV_WRAP_START = 9999999;

int TabPositionOf(HPanel panel)
{
	IClientPanel *pClient = panel ? PanelTree().Client(panel) : nullptr;
	return pClient ? pClient->GetTabPosition() : 0;
}

// Visible, enabled and at a tab position other than 0.
bool IsNavigable(HPanel panel, int &position)
{
	if (panel == 0 || !PanelTree().Client(panel) || !PanelTree().IsVisible(panel) || !PanelTree().IsEnabled(panel))
		return false;
	position = TabPositionOf(panel);
	return position != 0;
}

// The child at exactly the target position, else, going forward, the one at
// the lowest position above it, or, going backward, the one at the highest
// position below it and above 0; the earliest in child order wins among equals.
HPanel FindNearestChild(HPanel main, std::int64_t target, bool bForward)
{
	HPanel candidate = 0;
	int best = bForward ? NEXT_SEARCH_CEILING : 0;
	const int count = PanelTree().GetChildCount(main);
	for (int i = 0; i < count; ++i)
	{
		const HPanel child = PanelTree().GetChild(main, i);
		int position = 0;
		if (!IsNavigable(child, position))
			continue;
		if (position == target)
			return child;
		if (bForward ? (position > target && position < best) : (position < target && position > best))
		{
			best = position;
			candidate = child;
		}
	}
	return candidate;
}

void PostStateMessage(HPanel target, int state)
{
	UiSystem().PostMessage(target, new KeyValues("SetAsCurrentDefaultButton", "state", state), 0);
}
} // namespace focusnav

FocusNavGroup::FocusNavGroup(Panel *pMainPanel) : m_pMainPanel(pMainPanel)
{
}

Panel *FocusNavGroup::GetFirstTabPanel()
{
	const int count = m_pMainPanel->GetChildCount();
	for (int i = 0; i < count; ++i)
	{
		Panel *pChild = m_pMainPanel->GetChild(i);
		if (pChild && pChild->GetTabPosition() == 1)
			return pChild;
	}
	return nullptr;
}

void FocusNavGroup::SetDefaultButton(Panel *pButton)
{
	if (!pButton)
		return;
	const HPanel button = pButton->GetPanelHandle();
	if (button == m_hDefaultButton)
		return;
	m_hDefaultButton = button;
	SetCurrentDefaultButton(button, true);
}

HPanel FocusNavGroup::GetDefaultButton()
{
	return m_hDefaultButton;
}

HPanel FocusNavGroup::GetCurrentDefaultButton()
{
	return m_hCurrentDefaultButton;
}

Panel *FocusNavGroup::FindPanelByHotkey(wchar_t key)
{
	const int count = m_pMainPanel->GetChildCount();
	for (int i = 0; i < count; ++i)
	{
		Panel *pChild = m_pMainPanel->GetChild(i);
		if (!pChild)
			continue;
		Panel *pHot = pChild->HasHotkey(key);
		if (pHot && pHot->IsVisible() && pHot->IsEnabled())
			return pHot;
	}
	return nullptr;
}

bool FocusNavGroup::RequestFocusPrev(HPanel panel)
{
	if (panel == 0)
		return false;
	const focusnav::CSearchDepthScope depth(focusnav::g_nPrevSearchDepth);
	m_hCurrentFocus = 0;
	const HPanel main = m_pMainPanel->GetPanelHandle();
	// Wide enough for the neighbour of any position, INT_MIN included.
	const std::int64_t target = std::int64_t{focusnav::TabPositionOf(panel)} - 1;
	HPanel found = target > 0 ? focusnav::FindNearestChild(main, target, false) : 0;
	if (found == 0)
	{
		if (CanHandFocusToParent(focusnav::g_nPrevSearchDepth) &&
			PanelTree().RequestFocusPrev(PanelTree().GetParent(main), main))
		{
			SetCurrentDefaultButton(0, true);
			return true;
		}
		found = focusnav::FindNearestChild(main, focusnav::PREV_WRAP_START - 1, false);
		if (found == 0)
			return false;
	}
	GiveFocusTo(found, -1);
	return true;
}

bool FocusNavGroup::RequestFocusNext(HPanel panel)
{
	const focusnav::CSearchDepthScope depth(focusnav::g_nNextSearchDepth);
	m_hCurrentFocus = 0;
	const HPanel main = m_pMainPanel->GetPanelHandle();
	// Wide enough for the neighbour of any position, INT_MAX included.
	const std::int64_t start = panel ? focusnav::TabPositionOf(panel) : 0;
	HPanel found = focusnav::FindNearestChild(main, start + 1, true);
	if (found == 0)
	{
		if (CanHandFocusToParent(focusnav::g_nNextSearchDepth) &&
			PanelTree().RequestFocusNext(PanelTree().GetParent(main), main))
		{
			SetCurrentDefaultButton(0, true);
			return true;
		}
		found = focusnav::FindNearestChild(main, 1, true);
		if (found == 0)
			return false;
	}
	GiveFocusTo(found, 1);
	return true;
}

Panel *FocusNavGroup::GetCurrentFocus()
{
	return m_hCurrentFocus ? PanelTree().GetPanel(m_hCurrentFocus, GetModuleName()) : nullptr;
}

HPanel FocusNavGroup::SetCurrentFocus(HPanel focus, HPanel defaultPanel)
{
	m_hCurrentFocus = focus;
	if (defaultPanel == 0)
		defaultPanel = CanBeDefaultButton(focus) ? focus : m_hDefaultButton;
	SetCurrentDefaultButton(defaultPanel, true);
	return defaultPanel;
}

void FocusNavGroup::SetFocusTopLevel(bool bState)
{
	m_bTopLevel = bState;
}

void FocusNavGroup::SetCurrentDefaultButton(HPanel panel, bool bSendMessages)
{
	if (panel == m_hCurrentDefaultButton)
		return;
	if (bSendMessages && m_hCurrentDefaultButton != 0)
		focusnav::PostStateMessage(m_hCurrentDefaultButton, 0);
	m_hCurrentDefaultButton = panel;
	if (bSendMessages && panel != 0)
		focusnav::PostStateMessage(panel, 1);
}

bool FocusNavGroup::CanBeDefaultButton(HPanel panel)
{
	if (panel == 0)
		return false;
	KeyValues *pRequest = new KeyValues("CanBeDefaultButton");
	const bool bCan = PanelTree().RequestInfo(panel, pRequest) && pRequest->GetInt("result") == 1;
	pRequest->Destroy();
	return bCan;
}

bool FocusNavGroup::CanHandFocusToParent(int nDepth)
{
	if (m_bTopLevel || nDepth > focusnav::MAX_HANDOVER_DEPTH)
		return false;
	const HPanel parent = PanelTree().GetParent(m_pMainPanel->GetPanelHandle());
	return parent != 0 && parent != surface()->GetEmbeddedPanel();
}

void FocusNavGroup::GiveFocusTo(HPanel child, int direction)
{
	m_hCurrentFocus = child;
	if (IClientPanel *pClient = PanelTree().Client(child))
		pClient->RequestFocus(direction);
	if (CanBeDefaultButton(child))
		SetCurrentDefaultButton(child, true);
	else if (m_hDefaultButton != 0)
		SetCurrentDefaultButton(m_hDefaultButton, true);
	else
	{
		SetCurrentDefaultButton(0, true);
		const HPanel parent = m_pMainPanel->GetParentHandle();
		if (parent != 0)
			UiSystem().PostMessage(parent, new KeyValues("FindDefaultButton"), 0);
	}
}
} // namespace qgui
