/*
 * Extends a label with an owned copy of an address, which a left press hands to the system
 * service. Both constructors finish in ConstructURLLabel, and later changes go through SetURL or
 * the resource settings. Paint lets Label draw first, then lays a row of underscore characters
 * along the text when underlining is on.
 */
#include "qgui2/controls/urllabel.h"

#include "interfaces/qguicursors.h"
#include "interfaces/iqguisurface.h"
#include "interfaces/iqguisystem.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/textimage.h"

#include <cstdio>
#include <cstring>

namespace qgui
{
namespace urllabelimpl
{
constexpr std::size_t URL_LABEL_DESCRIPTION_SIZE = 1024;
// Pixels the underline sits below the font height less the underscore's ascent.
constexpr int URL_UNDERLINE_DROP = 2;
} // namespace urllabelimpl

URLLabel::URLLabel(Panel *pParent, const char *pszName, const char *pszText, const char *pszURL)
	: Label(pParent, pszName, pszText)
{
	ConstructURLLabel(pszURL);
}

URLLabel::URLLabel(Panel *pParent, const char *pszName, const wchar_t *pwszText, const char *pszURL)
	: Label(pParent, pszName, pwszText)
{
	ConstructURLLabel(pszURL);
}

void URLLabel::ConstructURLLabel(const char *pszURL)
{
	static const bool s_bRegistered = [] {
		RegisterPanelMessageMap("URLLabel", "Label");
		RegisterPanelAnimationMap("URLLabel", "Label");
		return true;
	}();
	(void)s_bRegistered;
	// A null or empty address leaves m_pszURL null, so GetURL returns null and a press does
	// nothing. Calling SetURL with an empty string differs: it stores a non-null "".
	if (pszURL && pszURL[0])
		SetURL(pszURL);
}

URLLabel::~URLLabel()
{
	delete[] m_pszURL;
	m_pszURL = nullptr;
}

PanelMessageMap *URLLabel::GetMessageMap()
{
	static PanelMessageMap *s_pMap = FindOrAddPanelMessageMap("URLLabel");
	return s_pMap;
}

PanelAnimationMap *URLLabel::GetAnimMap()
{
	static PanelAnimationMap *s_pMap = FindOrAddPanelAnimationMap("URLLabel");
	return s_pMap;
}

void URLLabel::SetURL(const char *pszURL)
{
	if (!pszURL)
		pszURL = "";
	const int nLength = static_cast<int>(std::strlen(pszURL));
	if (!m_pszURL || m_nURLBufferLength < nLength + 1)
	{
		delete[] m_pszURL;
		m_pszURL = new char[nLength + 1];
	}
	// The extra byte copies the terminator along with the text.
	std::memcpy(m_pszURL, pszURL, nLength + 1);
	m_nURLBufferLength = nLength;
}

void URLLabel::OnMousePressed(MouseCode_t code)
{
	if (code == MOUSE_LEFT && m_pszURL && system())
		system()->ShellOpen("open", m_pszURL);
}

void URLLabel::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	Label::ApplySchemeSettings(pScheme);
	SetCursor(CURSOR_HAND);
}

void URLLabel::ApplySettings(KeyValues *pInResourceData)
{
	if (!pInResourceData)
		return;
	Label::ApplySettings(pInResourceData);
	// A missing "URLText" keeps the current address, whereas a missing "Underline" turns
	// underlining off.
	const char *pszURL = pInResourceData->GetString("URLText", nullptr);
	if (pszURL)
		SetURL(pszURL);
	m_bUnderline = pInResourceData->GetInt("Underline", 0) != 0;
}

void URLLabel::GetSettings(KeyValues *pOutResourceData)
{
	Label::GetSettings(pOutResourceData);
	if (m_pszURL)
		pOutResourceData->SetString("URLText", m_pszURL);
	pOutResourceData->SetInt("Underline", m_bUnderline ? 1 : 0);
}

const char *URLLabel::GetDescription()
{
	// One buffer serves all URL labels, so a returned description lasts only until the next call;
	// longer text is cut to 1023 characters.
	static char s_szDescription[urllabelimpl::URL_LABEL_DESCRIPTION_SIZE];
	std::snprintf(s_szDescription, sizeof(s_szDescription), "%s, string URLText bool Underline",
				  Label::GetDescription());
	return s_szDescription;
}

void URLLabel::Paint()
{
	Label::Paint();
	if (!m_bUnderline)
		return;

	const HFont font = GetFont();
	const int nUnderscoreWide = surface()->GetCharacterWidth(font, '_');
	// A zero width would keep the loop below from ever advancing.
	if (nUnderscoreWide <= 0)
		return;
	int nTextWide, nTextTall;
	GetTextImage()->GetSize(nTextWide, nTextTall);
	// With a font height of 16 and an underscore ascent of 13, y is 16 - 13 + 2 = 5.
	const int y =
		surface()->GetFontTall(font) - surface()->GetFontAscent(font, L'_') + urllabelimpl::URL_UNDERLINE_DROP;

	surface()->DrawSetTextFont(font);
	surface()->DrawSetTextColor(GetFgColor());
	for (int x = 0; x < nTextWide; x += nUnderscoreWide)
	{
		// The last underscore is pulled back to end flush with the text. For a text 25 wide and
		// underscores 10 wide, x runs 0, 10, 20, and the last is drawn at 15, overlapping its
		// neighbour instead of sticking out.
		surface()->DrawSetTextPos(x + nUnderscoreWide > nTextWide ? nTextWide - nUnderscoreWide : x, y);
		surface()->DrawUnicodeChar(L'_');
	}
}
} // namespace qgui
