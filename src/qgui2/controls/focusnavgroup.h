// qgui::FocusNavGroup: moves the keyboard focus among the direct children of
// one panel in tab-position order, hands the search to the panel's parent when
// the children run out, and keeps the dialog's default button and the button
// that currently shows as default. It holds panel handles, never pointers.
#pragma once

#include "interfaces/qguihandles.h"

namespace qgui
{
class Panel;

class FocusNavGroup final
{
public:
	explicit FocusNavGroup(Panel *pMainPanel);
	~FocusNavGroup() = default;
	FocusNavGroup(const FocusNavGroup &) = delete;
	FocusNavGroup &operator=(const FocusNavGroup &) = delete;

	// The first child (in child order) at tab position exactly 1.
	virtual Panel *GetFirstTabPanel();
	virtual void SetDefaultButton(Panel *pButton);
	virtual HPanel GetDefaultButton();
	virtual HPanel GetCurrentDefaultButton();
	virtual Panel *FindPanelByHotkey(wchar_t key);
	virtual bool RequestFocusPrev(HPanel panel = 0);
	virtual bool RequestFocusNext(HPanel panel = 0);
	virtual Panel *GetCurrentFocus();
	virtual HPanel SetCurrentFocus(HPanel focus, HPanel defaultPanel);
	virtual void SetFocusTopLevel(bool bState);
	virtual void SetCurrentDefaultButton(HPanel panel, bool bSendMessages = true);

	// Asks the panel "CanBeDefaultButton"; true only for an answer of 1.
	bool CanBeDefaultButton(HPanel panel);

private:
	// Not top-level, nesting below the limit and a parent other than the root.
	bool CanHandFocusToParent(int nDepth);
	// Focuses the child found by a search and settles the default button.
	void GiveFocusTo(HPanel child, int direction);

	HPanel m_hDefaultButton = 0;
	HPanel m_hCurrentDefaultButton = 0;
	HPanel m_hCurrentFocus = 0;
	Panel *m_pMainPanel = nullptr;
	bool m_bTopLevel = false;
};
} // namespace qgui
