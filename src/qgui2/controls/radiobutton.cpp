/*
 * Turns a toggle button into one choice of a group. SetSelected(true) takes the group's tab
 * position, posts "RadioButtonChecked" to the parent's other children and signals its own
 * listeners; a sibling with the same group number answers with SetSelected(false), which remembers
 * the group and drops its tab position to 0. Clicks, arrow keys, and Enter or Space on an
 * unselected button go through SetSelected. The group number lives in m_nRadioGroup, since the tab
 * position of an unselected button no longer tells it.
 */
#include "qgui2/controls/radiobutton.h"

#include "interfaces/iqgui.h"
#include "interfaces/iqguipanel.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/qguikeycodes.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/inertservices.h"
#include "qgui2/controls/radioimage.h"

#include <cstddef>
#include <cstdio>

namespace qgui
{
namespace radiobuttonimpl
{
constexpr std::size_t RADIO_DESCRIPTION_SIZE = 1024;
constexpr int RADIO_MARK_WIDE = 20;
constexpr int RADIO_MARK_TALL = 13;
} // namespace radiobuttonimpl

RadioButton::RadioButton(Panel *pParent, const char *pszName, const char *pszText)
	: ToggleButton(pParent, pszName, pszText)
{
	static const bool s_bRegistered = [] {
		PanelMessageMap *pMap = RegisterPanelMessageMap("RadioButton", "ToggleButton");
		pMap->m_Entries.push_back(
			PanelMessage("RadioButtonChecked", &RadioButton::OnRadioButtonChecked, "tabposition"));
		RegisterPanelAnimationMap("RadioButton", "ToggleButton");
		return true;
	}();
	(void)s_bRegistered;

	SetContentAlignment(CONTENT_WEST);
	m_pRadioImage = new RadioImage(this);
	m_pRadioImage->SetSize(radiobuttonimpl::RADIO_MARK_WIDE, radiobuttonimpl::RADIO_MARK_TALL);
	// Slot 0 is the mark and slot 1 the text, so the mark stands in front.
	SetTextImageIndex(1);
	SetImageAtIndex(0, m_pRadioImage, 0);
	SetButtonActivationType(CLICK_ON_PRESS);
}

RadioButton::~RadioButton()
{
	// The button owns the mark; the mark's pointer back to the button is only borrowed.
	delete m_pRadioImage;
	m_pRadioImage = nullptr;
}

PanelMessageMap *RadioButton::GetMessageMap()
{
	static PanelMessageMap *s_pMap = FindOrAddPanelMessageMap("RadioButton");
	return s_pMap;
}

PanelAnimationMap *RadioButton::GetAnimMap()
{
	static PanelAnimationMap *s_pMap = FindOrAddPanelAnimationMap("RadioButton");
	return s_pMap;
}

void RadioButton::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	ToggleButton::ApplySchemeSettings(pScheme);

	m_pRadioImage->ApplySchemeSettings(pScheme, IsProportional());
	SetFgColor(GetSchemeColor("RadioButton.TextColor", pScheme));
	m_SelectedTextColor =
		GetSchemeColorDefault("RadioButton.SelectedTextColor", GetSchemeColor("ControlText", pScheme), pScheme);
	SetContentAlignment(CONTENT_WEST);
	SetImageAtIndex(0, m_pRadioImage, 0);
	SetPaintBackgroundEnabled(false);
}

void RadioButton::ApplySettings(KeyValues *pInResourceData)
{
	ToggleButton::ApplySettings(pInResourceData);

	SetTextColorState(0);
	m_nSubTabPosition = pInResourceData->GetInt("SubTabPosition", 0);
	// Read after the base has applied its settings and before a deselection can zero the tab
	// position.
	m_nRadioGroup = GetTabPosition();
	SetImageAtIndex(0, m_pRadioImage, 0);
}

void RadioButton::GetSettings(KeyValues *pOutResourceData)
{
	ToggleButton::GetSettings(pOutResourceData);

	pOutResourceData->SetInt("SubTabPosition", m_nSubTabPosition);
	// Written after the base, because the live tab position of an unselected button is 0 and would
	// lose its group.
	pOutResourceData->SetInt("TabPosition", m_nRadioGroup);
}

const char *RadioButton::GetDescription()
{
	static char s_szDescription[radiobuttonimpl::RADIO_DESCRIPTION_SIZE];
	std::snprintf(s_szDescription, sizeof(s_szDescription), "%s, int SubTabPosition",
				  ToggleButton::GetDescription());
	return s_szDescription;
}

void RadioButton::OnKeyCodeTyped(KeyCode_t code)
{
	switch (code)
	{
	case KEY_ENTER:
	case KEY_SPACE:
		// Once the button is selected, the key goes straight to Panel, past ToggleButton's own
		// handler.
		if (IsSelected())
			Panel::OnKeyCodeTyped(code);
		else
			SetSelected(true);
		break;
	case KEY_UP:
	case KEY_LEFT:
	case KEY_DOWN:
	case KEY_RIGHT:
	{
		const int direction = code == KEY_UP || code == KEY_LEFT ? -1 : 1;
		if (RadioButton *pBest = FindBestRadioButton(direction))
			pBest->SetSelected(true);
		break;
	}
	default:
		Panel::OnKeyCodeTyped(code);
		break;
	}
}

void RadioButton::Paint()
{
	ToggleButton::Paint();
}

void RadioButton::PerformLayout()
{
	// SetSelected invalidates the layout, which brings the colour here into step with the new
	// state.
	SetFgColor(IsSelected() ? m_SelectedTextColor : GetButtonFgColor());
	ToggleButton::PerformLayout();
}

void RadioButton::SetSelected(bool bState)
{
	if (bState)
	{
		// A disabled button leaves before anything is posted, so the group keeps its current
		// choice.
		if (!IsEnabled())
			return;
		SetTabPosition(m_nRadioGroup);

		KeyValues *pMessage = new KeyValues("RadioButtonChecked");
		pMessage->SetPointer("panel", static_cast<Panel *>(this));
		pMessage->SetInt("tabposition", m_nRadioGroup);
		const HPanel self = GetPanelHandle();
		const HPanel parent = GetParentHandle();
		if (parent != 0)
		{
			for (int i = 0; i < PanelTree().GetChildCount(parent); ++i)
			{
				const HPanel sibling = PanelTree().GetChild(parent, i);
				// Each sibling gets its own deep copy; the original goes to PostActionSignal after
				// the loop.
				if (sibling != self)
					UiSystem().PostMessage(sibling, pMessage->DeepCopy(), self, 0.0f);
			}
		}
		RequestFocus();
		PostActionSignal(pMessage);
	}
	else
	{
		// A repeated deselection finds tab position 0 and must not overwrite the remembered group
		// with it.
		if (GetTabPosition() != 0)
			m_nRadioGroup = GetTabPosition();
		SetTabPosition(0);
	}

	InvalidateLayout();
	Repaint();
	ToggleButton::SetSelected(bState);
}

void RadioButton::DoClick()
{
	SetSelected(true);
}

IQGuiBorder *RadioButton::GetBorder(bool, bool, bool, bool)
{
	return nullptr;
}

int RadioButton::GetSubTabPosition()
{
	return m_nSubTabPosition;
}

void RadioButton::SetSubTabPosition(int position)
{
	m_nSubTabPosition = position;
}

int RadioButton::GetRadioGroup()
{
	return m_nRadioGroup;
}

void RadioButton::OnRadioButtonChecked(int tabPosition)
{
	if (tabPosition == m_nRadioGroup)
		SetSelected(false);
}

// An exact neighbour wins at once. Otherwise going forward wraps to sub-tab 0 and going back to
// the highest one: with 0, 1 and 2, a step of +1 from 2 finds no 3 and takes 0, and a step of -1
// from 0 takes 2. If that fails too, the group's first child is taken, which may be this button
// itself.
RadioButton *RadioButton::FindBestRadioButton(int direction)
{
	Panel *pParent = GetParent();
	if (!pParent)
		return nullptr;

	RadioButton *pBest = nullptr;
	RadioButton *pCandidate = nullptr;
	RadioButton *pFirst = nullptr;
	int nHighest = 0;
	for (int i = 0; i < pParent->GetChildCount(); ++i)
	{
		RadioButton *pRadio = dynamic_cast<RadioButton *>(pParent->GetChild(i));
		if (!pRadio || pRadio->GetRadioGroup() != m_nRadioGroup)
			continue;
		const int subTab = pRadio->GetSubTabPosition();
		if (subTab == m_nSubTabPosition + direction)
		{
			pBest = pRadio;
			break;
		}
		if (direction > 0 && subTab == 0 && !pCandidate)
			pCandidate = pRadio;
		else if (direction < 0 && subTab > nHighest)
		{
			nHighest = subTab;
			pCandidate = pRadio;
		}
		if (!pFirst)
			pFirst = pRadio;
	}
	if (!pBest)
		pBest = pCandidate ? pCandidate : pFirst;

	if (pBest)
		pBest->RequestFocus();
	InvalidateLayout();
	Repaint();
	return pBest;
}
} // namespace qgui
