/*
 * Keeps a row of image slots, one of which normally holds the label's own text image, and draws
 * that row aligned inside the panel. Text changes go to the text image and refresh the hotkey;
 * layout sizes the text image from the width the other images leave, and painting takes the row's
 * rectangle from ComputeAlignment and walks the slots from its left edge. The text image belongs
 * to the label, while other images are plain pointers it does not delete. Applying a scheme sets
 * fonts and colours and empties the other slots, so a subclass has to add its images after the
 * base call.
 */
#include "qgui2/controls/label.h"

#include "interfaces/iqguiinput.h"
#include "interfaces/iqguilocalize.h"
#include "interfaces/iqguipanel.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisurface.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/inertservices.h"
#include "qgui2/controls/iimage.h"
#include "qgui2/controls/textimage.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <cwctype>
#include <iterator>
#include <vector>

namespace qgui
{
namespace labelimpl
{
// The "textAlignment" names, by alignment number.
constexpr const char *LABEL_ALIGNMENT_NAMES[] = {
	"north-west", "north", "north-east", "west", "center", "east", "south-west", "south", "south-east",
};
constexpr int LABEL_ALIGNMENT_COUNT = static_cast<int>(std::size(LABEL_ALIGNMENT_NAMES));

// Characters of the text "GetText" answers.
constexpr int LABEL_REQUEST_TEXT_CHARS = 255;
// First buffer for the unlocalized text written to resource files; it doubles until the text fits.
constexpr std::size_t LABEL_SETTINGS_TEXT_FIRST_BYTES = 256;
// Most bytes one character takes in the narrow (UTF-8) form of a text.
constexpr std::size_t LABEL_NARROW_CHAR_MAX_BYTES = 4;
// Wide characters of a text built from a token and dialog variables.
constexpr int LABEL_VARIABLES_TEXT_CHARS = 1024;
constexpr std::size_t LABEL_DESCRIPTION_SIZE = 1024;

// -1 left, 0 centre, 1 right; alignments outside 0..8 are left and top.
int HorizontalRule(int alignment)
{
	if (alignment < 0 || alignment >= LABEL_ALIGNMENT_COUNT)
		return -1;
	// The alignments are numbered row by row in threes, so the remainder is the column: 5 (east)
	// gives 5 % 3 - 1 = 1, right, and 3 (west) gives -1, left.
	return alignment % 3 - 1;
}

// -1 top, 0 centre, 1 bottom.
int VerticalRule(int alignment)
{
	if (alignment < 0 || alignment >= LABEL_ALIGNMENT_COUNT)
		return -1;
	// The quotient is the row: 7 (south) gives 7 / 3 - 1 = 1, bottom, and 4 (center) gives 0.
	return alignment / 3 - 1;
}

// The caller owns the copy and releases it with FreeLabelString. The text must not be null, as
// strlen reads it.
char *CopyLabelString(const char *pszText)
{
	const std::size_t nLength = std::strlen(pszText);
	char *pszCopy = new char[nLength + 1];
	std::memcpy(pszCopy, pszText, nLength + 1);
	return pszCopy;
}

// Takes the pointer by reference and nulls it, so a field freed here reads as "no name" afterwards
// and freeing it again does nothing.
void FreeLabelString(char *&pszText)
{
	delete[] pszText;
	pszText = nullptr;
}

// Null when no scheme interface is bound; callers test the result before loading a font.
IQGuiScheme *SchemeOf(Panel *pPanel)
{
	return scheme() ? scheme()->GetIScheme(pPanel->GetScheme()) : nullptr;
}
} // namespace labelimpl

Label::Label(Panel *pParent, const char *pszName, const char *pszText) : Panel(pParent, pszName)
{
	ConstructLabel();
	// The text image must exist before SetText, which writes through m_pTextImage without a check.
	m_pTextImage = new TextImage(pszText);
	m_pTextImage->SetColor(Color(0, 0, 0, 0));
	// The image already has the text; this call is here for the hotkey. Inside a constructor the
	// virtual call runs Label's own SetText, not a subclass's override.
	SetText(pszText);
	m_nTextImageIndex = AddImage(m_pTextImage, 0);
}

Label::Label(Panel *pParent, const char *pszName, const wchar_t *pwszText) : Panel(pParent, pszName)
{
	ConstructLabel();
	m_pTextImage = new TextImage(pwszText);
	m_pTextImage->SetColor(Color(0, 0, 0, 0));
	SetText(pwszText);
	m_nTextImageIndex = AddImage(m_pTextImage, 0);
}

void Label::ConstructLabel()
{
	// The static initializer runs once, when the first label is constructed, so later labels do
	// not add the message entries again.
	static const bool s_bRegistered = [] {
		PanelMessageMap *pMap = RegisterPanelMessageMap("Label", "Panel");
		pMap->m_Entries.push_back(PanelMessage("SetText", &Label::OnSetText, "text"));
		pMap->m_Entries.push_back(PanelMessage("Hotkey", &Label::OnHotkey));
		pMap->m_Entries.push_back(PanelMessage("DialogVariables", &Label::OnDialogVariablesChanged));
		RegisterPanelAnimationMap("Label", "Panel");
		return true;
	}();
	(void)s_bRegistered;
}

Label::~Label()
{
	// Only the text image is deleted. Purging the slots below drops the pointers to other images,
	// whose owners must free them.
	delete m_pTextImage;
	m_pTextImage = nullptr;
	labelimpl::FreeLabelString(m_pszPendingAssociate);
	labelimpl::FreeLabelString(m_pszFontName);
	m_ImageSlots.Purge();
}

PanelMessageMap *Label::GetMessageMap()
{
	static PanelMessageMap *s_pMap = FindOrAddPanelMessageMap("Label");
	return s_pMap;
}

PanelAnimationMap *Label::GetAnimMap()
{
	static PanelAnimationMap *s_pMap = FindOrAddPanelAnimationMap("Label");
	return s_pMap;
}

void Label::SetText(const wchar_t *pwszText)
{
	if (!pwszText)
		pwszText = L"";
	m_pTextImage->SetText(pwszText);
	// The hotkey follows the text on every change, so one set earlier through SetHotkey is lost,
	// and a text without a marker leaves 0.
	SetHotkey(CalculateHotkey(pwszText));
	InvalidateLayout();
	Repaint();
}

void Label::SetText(const char *pszText)
{
	if (!pszText)
		pszText = "";
	m_pTextImage->SetText(pszText);
	// For a token the "&" marker stands in the localized text, not in the token's name, so the
	// hotkey is looked for there.
	if (pszText[0] == '#')
	{
		// An unknown token gives no hotkey.
		const wchar_t *pwszLocalized = localize() ? localize()->Find(pszText) : nullptr;
		SetHotkey(pwszLocalized ? CalculateHotkey(pwszLocalized) : 0);
	}
	else
	{
		SetHotkey(CalculateHotkey(pszText));
	}
	InvalidateLayout();
	Repaint();
}

void Label::GetText(wchar_t *pwszBuffer, int nBufferSizeBytes)
{
	// The size comes in bytes. A buffer smaller than one wide character gives 0 here and is left
	// untouched.
	const int nChars = nBufferSizeBytes / static_cast<int>(sizeof(wchar_t));
	if (!pwszBuffer || nChars <= 0)
		return;
	m_pTextImage->GetText(pwszBuffer, nBufferSizeBytes);
}

void Label::GetText(char *pszBuffer, int nBufferSize)
{
	if (!pszBuffer || nBufferSize <= 0)
		return;
	m_pTextImage->GetText(pszBuffer, nBufferSize);
}

void Label::GetContentSize(int &wide, int &tall)
{
	// A label measured before its first scheme application has no font yet, so the default one is
	// loaded first; without it the text could not be measured properly.
	if (GetFont() == 0)
	{
		if (IQGuiScheme *pScheme = labelimpl::SchemeOf(this))
			SetFont(pScheme->GetFont("Default", IsProportional()));
	}
	int x0, y0, x1, y1;
	ComputeAlignment(x0, y0, x1, y1);
	int textWide, textTall, contentWide, contentTall;
	m_pTextImage->GetSize(textWide, textTall);
	m_pTextImage->GetContentSize(contentWide, contentTall);
	int offsets = 0;
	for (const LabelImageSlot_t &slot : m_ImageSlots)
		offsets += slot.m_nPreOffset;
	// Swaps the text image's laid-out width for the width its whole text needs. With no
	// pre-offsets, a row of 120 whose text is laid out at 80 but needs 150, with an inset of 5,
	// gives 120 + 5 - 80 + 150 = 195.
	wide = (x1 - x0) + m_nTextInsetX - textWide + contentWide + offsets;
	tall = std::max(y1 - y0 + m_nTextInsetY, contentTall);
}

// A repaint is enough, since PerformLayout does not use the alignment; ComputeAlignment reads it
// again at each paint.
void Label::SetContentAlignment(int alignment)
{
	m_nContentAlignment = alignment;
	Repaint();
}

void Label::SetTextInset(int xInset, int yInset)
{
	m_nTextInsetX = xInset;
	m_nTextInsetY = yInset;
	m_pTextImage->SetDrawWidth(GetWide() - m_nTextInsetX);
}

void Label::SetDisabledFgColor1(Color color)
{
	m_DisabledFgColor1 = color;
}

void Label::SetDisabledFgColor2(Color color)
{
	m_DisabledFgColor2 = color;
}

Color Label::GetDisabledFgColor1()
{
	return m_DisabledFgColor1;
}

Color Label::GetDisabledFgColor2()
{
	return m_DisabledFgColor2;
}

void Label::SetTextColorState(int state)
{
	if (m_nTextColorState == state)
		return;
	m_nTextColorState = state;
	InvalidateLayout();
}

void Label::SetFont(HFont font)
{
	m_pTextImage->SetFont(font);
	Repaint();
}

HFont Label::GetFont()
{
	return m_pTextImage->GetFont();
}

void Label::SetHotkey(wchar_t key)
{
	// Stored as given, whereas HasHotkey lowers the pressed key before comparing, so a letter has
	// to be passed in lower case to match.
	m_wchHotkey = key;
}

void Label::SetAssociatedControl(Panel *pControl)
{
	// An association with itself would make the label ask itself for the focus.
	m_AssociatedControl = pControl == this ? nullptr : pControl;
}

int Label::AddImage(IImage *pImage, int preOffset)
{
	LabelImageSlot_t slot;
	slot.m_pImage = pImage;
	slot.m_nPreOffset = static_cast<std::int16_t>(preOffset);
	const int index = m_ImageSlots.AddToTail(slot);
	InvalidateLayout();
	return index;
}

// Setting the image and offset a slot already has requests no layout, so a caller can repeat the
// call cheaply.
void Label::SetImageAtIndex(int index, IImage *pImage, int preOffset)
{
	if (index < 0)
		return;
	EnsureImageCapacity(index);
	// Taken after the growth above, because adding slots can move the array and would leave an
	// earlier reference dangling.
	LabelImageSlot_t &slot = m_ImageSlots[index];
	// Narrowed before the comparison because the slot stores 16 bits: an offset of 70000 is kept
	// as 4464, and the wide value would never compare equal to it.
	const std::int16_t nOffset = static_cast<std::int16_t>(preOffset);
	if (slot.m_pImage == pImage && slot.m_nPreOffset == nOffset)
		return;
	slot.m_pImage = pImage;
	slot.m_nPreOffset = nOffset;
	InvalidateLayout();
}

void Label::SetImagePreOffset(int index, int preOffset)
{
	// Unlike SetImageAtIndex, this does not grow the row; an index outside it is ignored.
	if (!m_ImageSlots.IsValidIndex(index))
		return;
	const std::int16_t nOffset = static_cast<std::int16_t>(preOffset);
	if (m_ImageSlots[index].m_nPreOffset == nOffset)
		return;
	m_ImageSlots[index].m_nPreOffset = nOffset;
	InvalidateLayout();
}

IImage *Label::GetImageAtIndex(int index)
{
	return m_ImageSlots.IsValidIndex(index) ? m_ImageSlots[index].m_pImage : nullptr;
}

int Label::GetImageCount()
{
	return m_ImageSlots.Count();
}

// The text image leaves the row as well but stays alive, so GetText still answers.
// SetTextImageIndex puts it back.
void Label::ClearImages()
{
	m_ImageSlots.RemoveAll();
	m_nTextImageIndex = -1;
}

void Label::SetImageBounds(int index, int x, int width)
{
	if (index < 0)
		return;
	EnsureImageCapacity(index);
	m_ImageSlots[index].m_nXPos = static_cast<std::int16_t>(x);
	m_ImageSlots[index].m_nWidth = static_cast<std::int16_t>(width);
}

TextImage *Label::GetTextImage()
{
	return m_pTextImage;
}

int Label::SetTextImageIndex(int newIndex)
{
	if (newIndex == m_nTextImageIndex)
		return newIndex;
	// A new index of -1 adds nothing here, since the count is never below 0.
	EnsureImageCapacity(newIndex);
	const int oldIndex = m_nTextImageIndex;
	// The old slot is emptied, not removed, so the other indices stay valid. Moving the text from
	// 0 to 2 in a one-slot row leaves three slots, the first two without an image, and returns 0.
	if (m_ImageSlots.IsValidIndex(oldIndex))
		m_ImageSlots[oldIndex].m_pImage = nullptr;
	if (newIndex >= 0)
		m_ImageSlots[newIndex].m_pImage = m_pTextImage;
	m_nTextImageIndex = newIndex;
	return oldIndex;
}

void Label::SizeToContents()
{
	int wide, tall;
	GetContentSize(wide, tall);
	SetSize(wide, tall);
}

wchar_t Label::CalculateHotkey(const wchar_t *pwszText)
{
	// Scans for the first "&" before a letter or digit and steps over "&&" as a pair: "Save &&
	// &Quit" passes the escaped pair, then finds "&Q" and returns 'q'.
	for (const wchar_t *p = pwszText; p && *p; ++p)
	{
		if (*p != L'&')
			continue;
		if (p[1] == L'&')
		{
			// An escaped ampersand.
			++p;
			continue;
		}
		if (p[1] == L'\0')
			break;
		// An "&" before a space or punctuation is no marker; the scan goes on behind it.
		if (std::iswalnum(static_cast<std::wint_t>(p[1])))
			return static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(p[1])));
	}
	return 0;
}

wchar_t Label::CalculateHotkey(const char *pszText)
{
	for (const char *p = pszText; p && *p; ++p)
	{
		if (*p != '&')
			continue;
		if (p[1] == '&')
		{
			++p;
			continue;
		}
		if (p[1] == '\0')
			break;
		// isalnum and tolower are undefined for negative values, which a plain char can hold for
		// bytes above 127.
		const unsigned char ch = static_cast<unsigned char>(p[1]);
		if (std::isalnum(ch))
			return static_cast<wchar_t>(std::tolower(ch));
	}
	return 0;
}

// Adds up the widths and pre-offsets of the filled slots and takes the tallest image as the
// height. In a panel 200 wide, a row of 80 starts at (200 - 80) / 2 = 60 when centred and at 120
// when right-aligned. The text insets are not part of the rectangle.
void Label::ComputeAlignment(int &x0, int &y0, int &x1, int &y1)
{
	int wide, tall;
	GetPaintSize(wide, tall);
	int total = 0;
	int height = 0;
	bool bTooWide = false;
	for (const LabelImageSlot_t &slot : m_ImageSlots)
	{
		if (!slot.m_pImage)
			continue;
		int imageWide, imageTall;
		slot.m_pImage->GetSize(imageWide, imageTall);
		total += imageWide + slot.m_nPreOffset;
		height = std::max(height, imageTall);
		// An image wider than the panel turns the row to the left, which keeps its beginning in
		// view. The test is per image: two images of 150 in a panel of 200 stay centred and start
		// at -50.
		bTooWide = bTooWide || imageWide > wide;
	}
	const int horizontal = bTooWide ? labelimpl::HorizontalRule(CONTENT_WEST)
									: labelimpl::HorizontalRule(m_nContentAlignment);
	const int vertical = labelimpl::VerticalRule(m_nContentAlignment);
	x0 = horizontal == 0 ? (wide - total) / 2 : horizontal > 0 ? wide - total : 0;
	y0 = vertical == 0 ? (tall - height) / 2 : vertical > 0 ? tall - height : 0;
	x1 = x0 + total;
	y1 = y0 + height;
}

void Label::OnSetText(const wchar_t *pwszText)
{
	SetText(pwszText);
}

void Label::DrawDashedLine(int x0, int y0, int x1, int y1, int dashLength, int gapLength)
{
	// A step of at least 1 keeps the loops below from running for ever when dash and gap add up to
	// 0 or less.
	const int step = std::max(1, dashLength + gapLength);
	if (x1 - x0 > y1 - y0)
	{
		// The end of the last dash is cut to the box: from 0 to 9 with dash 4 and gap 2, the
		// dashes are 0-4 and 6-9.
		for (int x = x0; x < x1; x += step)
			surface()->DrawFilledRect(x, y0, std::min(x + dashLength, x1), y1);
	}
	else
	{
		for (int y = y0; y < y1; y += step)
			surface()->DrawFilledRect(x0, y, x1, std::min(y + dashLength, y1));
	}
}

void Label::OnHotkey()
{
	FocusAssociatedControl();
}

void Label::EnsureImageCapacity(int index)
{
	while (m_ImageSlots.Count() <= index)
		m_ImageSlots.AddToTail(LabelImageSlot_t());
}

void Label::OnDialogVariablesChanged(KeyValues *pVariables)
{
	const HLocalizedString token = m_pTextImage->GetUnlocalizedTextSymbol();
	// A text that did not come from a token has nothing to fill the variables into and stays as it
	// is.
	if (token == INVALID_LOCALIZED_STRING || !localize())
		return;
	const char *pszToken = localize()->GetNameByIndex(token);
	if (!pszToken)
		return;
	wchar_t wszText[labelimpl::LABEL_VARIABLES_TEXT_CHARS];
	localize()->ConstructString(wszText, sizeof(wszText), pszToken, pVariables);
	// The wide overload also takes the hotkey anew from the finished text.
	SetText(wszText);
}

void Label::FocusAssociatedControl()
{
	// Labels associated in a ring hand the request round until it comes back
	// here; the returning request is not handed on again.
	Panel *pControl = m_AssociatedControl.Get();
	if (!pControl || IsBuildModeActive() || m_bFocusingAssociate)
		return;
	m_bFocusingAssociate = true;
	pControl->RequestFocus(0);
	m_bFocusingAssociate = false;
}

void Label::SetFontByName(const char *pszFontName)
{
	if (IQGuiScheme *pScheme = labelimpl::SchemeOf(this))
		SetFont(pScheme->GetFont(pszFontName, IsProportional()));
}

void Label::OnSizeChanged(int newWide, int newTall)
{
	// PerformLayout derives the text image's width from the panel's, so each new size needs a new
	// layout.
	InvalidateLayout();
	Panel::OnSizeChanged(newWide, newTall);
}

bool Label::RequestInfo(KeyValues *pOutputData)
{
	if (pOutputData && Q_stricmp(pOutputData->GetName(), "GetText") == 0)
	{
		wchar_t wszText[labelimpl::LABEL_REQUEST_TEXT_CHARS + 1];
		GetText(wszText, static_cast<int>(sizeof(wszText)));
		pOutputData->SetWideString("text", wszText);
		return true;
	}
	return Panel::RequestInfo(pOutputData);
}

void Label::SetEnabled(bool bState)
{
	Panel::SetEnabled(bState);
}

void Label::SetFgColor(Color color)
{
	if (color == GetFgColor())
		return;
	Panel::SetFgColor(color);
	m_pTextImage->SetColor(color);
	Repaint();
}

Color Label::GetFgColor()
{
	return Panel::GetFgColor();
}

Panel *Label::HasHotkey(wchar_t key)
{
	if (std::iswalnum(static_cast<std::wint_t>(key)))
		key = static_cast<wchar_t>(std::towlower(static_cast<std::wint_t>(key)));
	// Without the test for 0, a key of 0 would match every label that has no hotkey.
	return m_wchHotkey != 0 && key == m_wchHotkey ? this : nullptr;
}

void Label::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	Panel::ApplySchemeSettings(pScheme);
	// The named font goes first; the default is loaded only if there is still no font after it.
	if (m_pszFontName)
		SetFont(pScheme->GetFont(m_pszFontName, IsProportional()));
	if (GetFont() == 0)
		SetFont(pScheme->GetFont("Default", IsProportional()));

	if (m_bWrap)
	{
		int wide, tall;
		GetSize(wide, tall);
		m_pTextImage->SetSize(wide - m_nTextInsetX, tall);
		m_pTextImage->RecalculateNewLinePositions();
	}
	else
	{
		m_pTextImage->ResizeImageToContent();
	}
	m_pTextImage->ResizeImageToContent();

	// Further images live from one scheme application to the next; subclasses add theirs again.
	for (int i = 0; i < m_ImageSlots.Count(); ++i)
	{
		// Only the image pointers go. The slots keep their offsets, fixed positions and widths, so
		// images set again at the same indices land where they were.
		if (i != m_nTextImageIndex)
			m_ImageSlots[i].m_pImage = nullptr;
	}

	SetDisabledFgColor1(GetSchemeColor("Label.DisabledFgColor1", pScheme));
	SetDisabledFgColor2(GetSchemeColor("Label.DisabledFgColor2", pScheme));
	SetBgColor(GetSchemeColor("Label.BgColor", pScheme));
	const char *pszTextColor = m_nTextColorState == 1   ? "Label.TextDullColor"
							   : m_nTextColorState == 2 ? "Label.TextBrightColor"
														: "Label.TextColor";
	SetFgColor(GetSchemeColor(pszTextColor, pScheme));
	m_SelectedTextColor = GetSchemeColor("Label.SelectedTextColor", pScheme);
}

void Label::ApplySettings(KeyValues *pInResourceData)
{
	Panel::ApplySettings(pInResourceData);

	if (pInResourceData->FindKey("labelText"))
		SetText(pInResourceData->GetString("labelText"));

	const char *pszAlignment = pInResourceData->GetString("textAlignment", "");
	// A missing or unknown name matches nothing and leaves the current alignment in place.
	for (int i = 0; i < labelimpl::LABEL_ALIGNMENT_COUNT; ++i)
	{
		if (Q_stricmp(pszAlignment, labelimpl::LABEL_ALIGNMENT_NAMES[i]) == 0)
		{
			SetContentAlignment(i);
			break;
		}
	}

	const char *pszAssociate = pInResourceData->GetString("associate", "");
	if (pszAssociate[0])
	{
		labelimpl::FreeLabelString(m_pszPendingAssociate);
		// Only the name is kept; the next Paint looks the sibling up, so controls created after
		// this label can be found too.
		m_pszPendingAssociate = labelimpl::CopyLabelString(pszAssociate);
	}

	// With both keys set to 1, dull wins.
	if (pInResourceData->GetInt("dulltext", 0) == 1)
		SetTextColorState(1);
	else if (pInResourceData->GetInt("brighttext", 0) == 1)
		SetTextColorState(2);
	else
		SetTextColorState(0);

	const char *pszFont = pInResourceData->GetString("font", "");
	if (pszFont[0])
	{
		labelimpl::FreeLabelString(m_pszFontName);
		m_pszFontName = labelimpl::CopyLabelString(pszFont);
		SetFontByName(m_pszFontName);
	}
	else if (m_pszFontName)
	{
		labelimpl::FreeLabelString(m_pszFontName);
		SetFontByName("Default");
	}

	m_bWrap = pInResourceData->GetInt("wrap", 0) > 0;
	m_pTextImage->SetWrap(m_bWrap);

	InvalidateLayout(true);
}

void Label::GetSettings(KeyValues *pOutResourceData)
{
	Panel::GetSettings(pOutResourceData);

	// The whole unlocalized text is written, however long: a resource file saved by the build-mode editor
	// must load back the same label, and a text cut to 255 characters would lose its end on every save.
	// A copy cut to fit the buffer stops less than one character before its end, so a text that leaves
	// less room than that may have been cut and is read again into a buffer twice as large.
	std::vector<char> text(labelimpl::LABEL_SETTINGS_TEXT_FIRST_BYTES);
	for (;;)
	{
		m_pTextImage->GetUnlocalizedText(text.data(), static_cast<int>(text.size()));
		// Makes sure strlen stops inside the buffer even if the copy filled it.
		text.back() = '\0';
		// With 256 bytes, a text of 251 passes (251 + 4 < 256); one of 252 could have been cut and
		// is read again into 512.
		if (std::strlen(text.data()) + labelimpl::LABEL_NARROW_CHAR_MAX_BYTES < text.size())
			break;
		text.resize(text.size() * 2);
	}
	pOutResourceData->SetString("labelText", text.data());

	const bool bKnownAlignment = m_nContentAlignment >= 0 && m_nContentAlignment < labelimpl::LABEL_ALIGNMENT_COUNT;
	pOutResourceData->SetString("textAlignment",
								labelimpl::LABEL_ALIGNMENT_NAMES[bKnownAlignment ? m_nContentAlignment : CONTENT_WEST]);

	if (Panel *pAssociate = m_AssociatedControl.Get())
		pOutResourceData->SetString("associate", pAssociate->GetName());

	pOutResourceData->SetInt("dulltext", m_nTextColorState == 1 ? 1 : 0);
	pOutResourceData->SetInt("brighttext", m_nTextColorState == 2 ? 1 : 0);
	if (m_pszFontName)
		pOutResourceData->SetString("font", m_pszFontName);
	pOutResourceData->SetInt("wrap", m_bWrap ? 1 : 0);
}

const char *Label::GetDescription()
{
	// One buffer serves all labels, so the next call overwrites the text; a caller that wants to
	// keep it must copy it.
	static char s_szDescription[labelimpl::LABEL_DESCRIPTION_SIZE];
	std::snprintf(s_szDescription, sizeof(s_szDescription),
				  "%s, string labelText, string associate, alignment textAlignment, int wrap, int dulltext, "
				  "int brighttext, string font",
				  Panel::GetDescription());
	return s_szDescription;
}

void Label::OnMousePressed(MouseCode_t)
{
	FocusAssociatedControl();
}

void Label::Paint()
{
	int x0, y0, x1, y1;
	ComputeAlignment(x0, y0, x1, y1);

	if (m_pszPendingAssociate)
	{
		Panel *pAssociate = FindSiblingByName(m_pszPendingAssociate);
		// Freed whether or not the sibling was found, so the search is made once per name and not
		// at every paint.
		labelimpl::FreeLabelString(m_pszPendingAssociate);
		SetAssociatedControl(pAssociate);
	}

	const bool bCentredVertically = m_nContentAlignment == CONTENT_WEST || m_nContentAlignment == CONTENT_CENTER ||
									m_nContentAlignment == CONTENT_EAST;
	const int y = y0 + m_nTextInsetY;
	int x = x0;
	for (int i = 0; i < m_ImageSlots.Count(); ++i)
	{
		const LabelImageSlot_t &slot = m_ImageSlots[i];
		IImage *pImage = slot.m_pImage;
		if (!pImage)
			continue;
		const bool bTextImage = i == m_nTextImageIndex;
		x += slot.m_nPreOffset;
		if (bTextImage)
			x += m_nTextInsetX;
		// A fixed position replaces the running one, pre-offset and inset included, and the
		// following images continue from it.
		if (slot.m_nXPos >= 0)
			x = slot.m_nXPos;

		int imageWide, imageTall;
		pImage->GetSize(imageWide, imageTall);
		int imageY = y;
		// Centres a shorter image in the row's height: with y0 = 10 and y1 = 30, an image 12 tall
		// moves down (30 - 12 - 10) / 2 = 4 pixels.
		if (bCentredVertically && imageTall < y1 - y0)
			imageY = y + (y1 - imageTall - y0) / 2;
		pImage->SetPos(x, imageY);
		if (slot.m_nWidth >= 0 && slot.m_nWidth < imageWide)
		{
			pImage->SetSize(slot.m_nWidth, imageTall);
			imageWide = slot.m_nWidth;
		}

		if (!bTextImage)
		{
			pImage->Paint();
		}
		else if (IsEnabled())
		{
			Panel *pAssociate = m_AssociatedControl.Get();
			const bool bAssociateFocused = pAssociate && pAssociate->HasFocusWithin();
			// The text lights up while the associated control, or a panel inside it, has the
			// focus.
			pImage->SetColor(bAssociateFocused ? m_SelectedTextColor : GetFgColor());
			pImage->Paint();
		}
		else
		{
			// The embossed look: the lighter copy one pixel down and right, the other over it.
			pImage->SetColor(m_DisabledFgColor1);
			pImage->SetPos(x + 1, imageY + 1);
			pImage->Paint();
			pImage->SetColor(m_DisabledFgColor2);
			pImage->SetPos(x, imageY);
			pImage->Paint();
		}
		x += imageWide;
	}
}

void Label::PerformLayout()
{
	const int wide = GetWide();
	int contentWide, contentTall;
	m_pTextImage->GetContentSize(contentWide, contentTall);
	// With the text alone in the row, unwrapped text gets no more than its own width, so the
	// alignment places the visible text: in a panel of 100 with inset 5, a text of 60 keeps 60 and
	// one of 150 gets 95. Wrapped text takes the full 95.
	if (m_ImageSlots.Count() == 1 && m_nTextImageIndex == 0)
	{
		if (m_bWrap)
			m_pTextImage->SetSize(wide - m_nTextInsetX, contentTall);
		else
			m_pTextImage->SetSize(std::min(wide - m_nTextInsetX, contentWide), contentTall);
		return;
	}
	if (m_nTextImageIndex < 0)
		return;
	int others = 0;
	for (int i = 0; i < m_ImageSlots.Count(); ++i)
	{
		if (i == m_nTextImageIndex || !m_ImageSlots[i].m_pImage)
			continue;
		int imageWide, imageTall;
		m_ImageSlots[i].m_pImage->GetSize(imageWide, imageTall);
		others += imageWide;
	}
	// The text gets what the other images leave: a panel of 200 with inset 5 and images of 60
	// gives it 135. When nothing is left, it keeps its size.
	const int remainder = wide - m_nTextInsetX - others;
	if (remainder < 0)
		return;
	int textWide, textTall;
	m_pTextImage->GetSize(textWide, textTall);
	m_pTextImage->SetSize(remainder, textTall);
}

void Label::OnRequestFocus(HPanel subFocus, HPanel defaultPanel)
{
	// The label's own request goes to its associated control when it has one;
	// without one (a button asking for the focus), or when the request came
	// back round a ring of associated labels, it climbs as any panel's does.
	if (subFocus == GetPanelHandle() && m_AssociatedControl.Get() && !m_bFocusingAssociate)
	{
		FocusAssociatedControl();
		return;
	}
	Panel::OnRequestFocus(subFocus, defaultPanel);
}
} // namespace qgui
