/*
 * Puts a drawn check box in front of a toggle button's text by placing the box as image 0 and
 * moving the text to image 1. State requests go through SetSelected, which either drops them or
 * posts a message and passes them to the base class. The box image keeps no copy of the state: it
 * asks the button at each paint, so a change of state only needs a repaint.
 */
#include "qgui2/controls/checkbutton.h"

#include "interfaces/iqguischeme.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/checkimage.h"

namespace qgui
{
namespace checkbuttonimpl
{
// Room between the left edge and the box.
constexpr int CHECK_BOX_PRE_OFFSET = 6;
constexpr int CHECK_BOX_WIDE = 20;
constexpr int CHECK_BOX_TALL = 13;
} // namespace checkbuttonimpl

CheckButton::CheckButton(Panel *pParent, const char *pszName, const char *pszText)
	: ToggleButton(pParent, pszName, pszText)
{
	// A function-local static is initialised once, so the maps are registered by the first button
	// built and shared by later ones.
	static const bool s_bRegistered = [] {
		PanelMessageMap *pMap = RegisterPanelMessageMap("CheckButton", "ToggleButton");
		pMap->m_Entries.push_back(
			PanelMessage("CheckButtonChecked", &CheckButton::OnCheckButtonChecked, "panel"));
		RegisterPanelAnimationMap("CheckButton", "ToggleButton");
		return true;
	}();
	(void)s_bRegistered;

	SetContentAlignment(CONTENT_WEST);
	m_pCheckImage = new CheckImage(this);
	m_pCheckImage->SetSize(checkbuttonimpl::CHECK_BOX_WIDE, checkbuttonimpl::CHECK_BOX_TALL);
	// Frees image index 0 for the box.
	SetTextImageIndex(1);
	SetImageAtIndex(0, m_pCheckImage, checkbuttonimpl::CHECK_BOX_PRE_OFFSET);
	m_SelectedTextColor = Color(196, 181, 80, 255);
}

CheckButton::~CheckButton()
{
	delete m_pCheckImage;
	m_pCheckImage = nullptr;
}

PanelMessageMap *CheckButton::GetMessageMap()
{
	static PanelMessageMap *s_pMap = FindOrAddPanelMessageMap("CheckButton");
	return s_pMap;
}

PanelAnimationMap *CheckButton::GetAnimMap()
{
	static PanelAnimationMap *s_pMap = FindOrAddPanelAnimationMap("CheckButton");
	return s_pMap;
}

void CheckButton::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	ToggleButton::ApplySchemeSettings(pScheme);

	SetDefaultColor(GetSchemeColor("CheckButton.TextColor", pScheme), GetBgColor());
	m_pCheckImage->SetBoxColors(GetSchemeColorDefault("CheckButton.Border1", Color(20, 20, 20, 255), pScheme),
								GetSchemeColorDefault("CheckButton.Border2", Color(90, 90, 90, 255), pScheme),
								GetSchemeColorDefault("CheckButton.Check", Color(20, 20, 20, 255), pScheme),
								GetSchemeColorDefault("CheckButton.BgColor", Color(62, 70, 55, 255), pScheme));
	m_SelectedTextColor =
		GetSchemeColorDefault("CheckButton.SelectedTextColor", GetSchemeColor("ControlText", pScheme), pScheme);

	SetContentAlignment(CONTENT_WEST);
	m_pCheckImage->SetFont(pScheme->GetFont("Marlett", IsProportional()));
	// Must follow SetFont, so that the content is measured in the glyph font.
	m_pCheckImage->ResizeImageToContent();
	SetImageAtIndex(0, m_pCheckImage, checkbuttonimpl::CHECK_BOX_PRE_OFFSET);
	SetPaintBackgroundEnabled(false);
}

void CheckButton::SetSelected(bool bState)
{
	if (!m_bCheckable)
		return;
	// The message carries the new state, so a target need not ask the button, whose base class is
	// told only afterwards.
	PostActionSignal(new KeyValues("CheckButtonChecked", "state", bState ? 1 : 0));
	ToggleButton::SetSelected(bState);
}

Color CheckButton::GetButtonFgColor()
{
	return IsSelected() ? m_SelectedTextColor : ToggleButton::GetButtonFgColor();
}

IQGuiBorder *CheckButton::GetBorder(bool, bool, bool, bool)
{
	return nullptr;
}

void CheckButton::SetCheckButtonCheckable(bool bState)
{
	m_bCheckable = bState;
	// The box face is coloured by this flag, so it has to be redrawn.
	Repaint();
}

// Does nothing by default; being virtual and in the message map, it lets a derived class react.
void CheckButton::OnCheckButtonChecked(Panel *)
{
}
} // namespace qgui
