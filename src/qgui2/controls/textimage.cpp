#include "qgui2/controls/textimage.h"

#include "interfaces/iqguilocalize.h"
#include "interfaces/iqguisurface.h"
#include "qgui2/controls/boundinterfaces.h"

#include <algorithm>
#include <cstring>
#include <cwchar>
#include <cwctype>
#include <vector>

namespace qgui
{
namespace textimagedetail
{
// The first character from p on that is painted: "\r" and single "&" markers
// are passed over, and "&&" stands for its second "&".
const wchar_t *NextPaintedChar(const wchar_t *p)
{
	for (; *p; ++p)
	{
		if (*p == L'\r')
			continue;
		if (*p != L'&')
			return p;
		if (p[1] == L'&')
			return p + 1;
	}
	return p;
}

// The width the characters from pwszStart to the end take when painted:
// "\r" and single "&" markers take none, "&&" takes one "&".
int PaintedWidthFrom(HFont font, const wchar_t *pwszStart)
{
	int nWidth = 0;
	for (const wchar_t *p = NextPaintedChar(pwszStart); *p; p = NextPaintedChar(p + 1))
	{
		nWidth += surface()->GetCharacterWidth(font, *p);
	}
	return nWidth;
}
} // namespace textimagedetail

TextImage::TextImage(const char *pszText)
{
	SetText(pszText);
}

TextImage::TextImage(const wchar_t *pwszText)
{
	SetText(pwszText);
}

TextImage::~TextImage()
{
	delete[] m_pwszText;
}

void TextImage::SetText(const wchar_t *pwszText)
{
	if (!pwszText)
		pwszText = L"";
	const std::size_t nLength = std::wcslen(pwszText);
	if (nLength >= m_nTextBufferSize)
	{
		delete[] m_pwszText;
		m_nTextBufferSize = nLength + 1;
		m_pwszText = new wchar_t[m_nTextBufferSize];
	}
	m_LineBreaks.RemoveAll();
	m_pwszEllipsesPosition = nullptr;
	std::wmemmove(m_pwszText, pwszText, nLength);
	m_pwszText[nLength] = L'\0';
	m_nTextLength = nLength;
	m_bRecalculateEllipses = true;
}

void TextImage::SetText(const char *pszText)
{
	if (!pszText)
		pszText = "";
	if (pszText[0] == '#')
	{
		m_hTokenIndex = localize()->FindIndex(pszText + 1);
		if (m_hTokenIndex != INVALID_LOCALIZED_STRING)
		{
			SetText(localize()->GetValueByIndex(m_hTokenIndex));
			return;
		}
	}
	// A narrow text never takes more wide characters than it has bytes.
	std::vector<wchar_t> converted(std::strlen(pszText) + 1);
	localize()->ConvertANSIToUnicode(pszText, converted.data(), converted.size() * sizeof(wchar_t));
	SetText(converted.data());
}

void TextImage::GetText(wchar_t *pwszBuffer, int nBufferSizeBytes)
{
	if (!pwszBuffer || nBufferSizeBytes < static_cast<int>(sizeof(wchar_t)))
		return;
	const std::size_t nMaxChars = static_cast<std::size_t>(nBufferSizeBytes) / sizeof(wchar_t) - 1;
	const std::size_t nCopied = std::min(m_nTextLength, nMaxChars);
	std::wmemcpy(pwszBuffer, m_pwszText, nCopied);
	pwszBuffer[nCopied] = L'\0';
}

void TextImage::GetText(char *pszBuffer, int nBufferSize)
{
	if (!pszBuffer || nBufferSize <= 0)
		return;
	localize()->ConvertUnicodeToANSI(m_pwszText, pszBuffer, static_cast<std::size_t>(nBufferSize));
}

void TextImage::GetUnlocalizedText(char *pszBuffer, int nBufferSize)
{
	if (m_hTokenIndex == INVALID_LOCALIZED_STRING)
	{
		GetText(pszBuffer, nBufferSize);
		return;
	}
	if (!pszBuffer || nBufferSize <= 0)
		return;
	if (nBufferSize == 1)
	{
		pszBuffer[0] = '\0';
		return;
	}
	const char *pszName = localize()->GetNameByIndex(m_hTokenIndex);
	pszBuffer[0] = '#';
	std::strncpy(pszBuffer + 1, pszName ? pszName : "", static_cast<std::size_t>(nBufferSize - 2));
	pszBuffer[nBufferSize - 1] = '\0';
}

HLocalizedString TextImage::GetUnlocalizedTextSymbol()
{
	return m_hTokenIndex;
}

void TextImage::SetFont(HFont font)
{
	m_Font = font;
	m_bRecalculateEllipses = true;
}

HFont TextImage::GetFont()
{
	return m_Font;
}

void TextImage::SetSize(int wide, int tall)
{
	Image::SetSize(wide, tall);
	m_nDrawWidth = wide;
	m_bRecalculateEllipses = true;
}

void TextImage::GetContentSize(int &wide, int &tall)
{
	GetTextSize(wide, tall);
}

void TextImage::SetDrawWidth(int nWidth)
{
	m_nDrawWidth = nWidth;
	m_bRecalculateEllipses = true;
}

void TextImage::GetDrawWidth(int &nWidth)
{
	nWidth = m_nDrawWidth;
}

void TextImage::SetWrap(bool bWrap)
{
	m_bWrap = bWrap;
	if (!bWrap)
		m_LineBreaks.RemoveAll();
	m_bRecalculateEllipses = true;
}

void TextImage::ResizeImageToContent()
{
	int wide = 0;
	int tall = 0;
	GetContentSize(wide, tall);
	SetSize(wide, tall);
}

void TextImage::GetTextSize(int &wide, int &tall)
{
	wide = 0;
	tall = 0;
	if (!m_Font)
		return;
	if (m_bWrap)
		RecalculateNewLinePositions();

	const int nFontTall = surface()->GetFontTall(m_Font);
	tall = nFontTall;
	int nLineWidth = 0;
	int nWidestLine = 0;
	int nNextBreak = 0;
	for (const wchar_t *p = m_pwszText; *p; ++p)
	{
		if (m_bWrap && nNextBreak < m_LineBreaks.Count() && m_LineBreaks[nNextBreak] <= p)
		{
			// A wrapped line begins with this character.
			tall += nFontTall;
			nWidestLine = std::max(nWidestLine, nLineWidth);
			nLineWidth = 0;
			while (nNextBreak < m_LineBreaks.Count() && m_LineBreaks[nNextBreak] <= p)
				++nNextBreak;
		}

		int a = 0;
		int b = 0;
		int c = 0;
		surface()->GetCharABCwide(m_Font, *p, a, b, c);
		nLineWidth += a + b + c;

		if (*p == L'\n')
		{
			tall += nFontTall;
			nWidestLine = std::max(nWidestLine, nLineWidth);
			nLineWidth = 0;
		}
	}
	wide = std::max(nLineWidth, nWidestLine);
}

void TextImage::RecalculateNewLinePositions()
{
	m_LineBreaks.RemoveAll();
	if (!m_Font || !m_nTextLength)
		return;

	std::size_t i = 0;
	if (m_pwszText[0] == L'\r' || m_pwszText[0] == L'\n')
		i = 1;

	int x = 0;
	bool bInWord = false;
	bool bLineStart = true;
	bool bWordAtLineStart = false;
	std::size_t nWordStart = i;
	while (i < m_nTextLength)
	{
		const wchar_t ch = m_pwszText[i];
		if (std::iswspace(static_cast<std::wint_t>(ch)))
		{
			bInWord = false;
		}
		else if (!bInWord)
		{
			bInWord = true;
			nWordStart = i;
			bWordAtLineStart = bLineStart;
		}

		const int w = surface()->GetCharacterWidth(m_Font, ch);
		if (!std::iswcntrl(static_cast<std::wint_t>(ch)))
			bLineStart = false;

		if (ch == L'\r' || ch == L'\n')
		{
			// The painter breaks the line there itself.
			bLineStart = true;
			bInWord = false;
			x = 0;
			++i;
			continue;
		}
		// A character that begins its line stays on it, however wide.
		if (x > 0 && x + w > m_nDrawWidth)
		{
			bLineStart = true;
			bInWord = false;
			x = 0;
			if (!bWordAtLineStart && nWordStart < i && !std::iswspace(static_cast<std::wint_t>(ch)))
			{
				// The whole word goes to the next line; measure it again there.
				m_LineBreaks.AddToTail(m_pwszText + nWordStart);
				i = nWordStart;
			}
			else
			{
				// A word wider than a line, or white space, is split here.
				m_LineBreaks.AddToTail(m_pwszText + i);
			}
			continue;
		}
		x += w;
		++i;
	}
}

void TextImage::RecalculateEllipsesPosition()
{
	m_pwszEllipsesPosition = nullptr;
	m_bRecalculateEllipses = false;
	if (m_bWrap || !m_pwszText || std::wcschr(m_pwszText, L'\n'))
		return;

	const int nEllipsesWidth = 3 * surface()->GetCharacterWidth(m_Font, L'.');
	// What is still to paint from a character on is the whole text's width
	// less the x reached there, so "x plus the rest exceeds the draw width"
	// holds at every character exactly when the whole text is too wide.
	if (textimagedetail::PaintedWidthFrom(m_Font, m_pwszText) <= m_nDrawWidth)
		return;
	int x = 0;
	bool bFirstDrawn = true;
	for (const wchar_t *p = textimagedetail::NextPaintedChar(m_pwszText); *p;
		 p = textimagedetail::NextPaintedChar(p + 1))
	{
		const int w = surface()->GetCharacterWidth(m_Font, *p);
		// The first character that shows always stays.
		if (!bFirstDrawn && x + w + nEllipsesWidth > m_nDrawWidth)
		{
			m_pwszEllipsesPosition = p;
			return;
		}
		bFirstDrawn = false;
		x += w;
	}
}

void TextImage::Paint()
{
	if (!m_pwszText || !m_nTextLength || !m_Font)
		return;
	if (m_bRecalculateEllipses)
	{
		if (m_bWrap)
			RecalculateNewLinePositions();
		RecalculateEllipsesPosition();
	}

	DrawSetTextColor(GetColor());
	DrawSetTextFont(m_Font);
	const int nFontTall = surface()->GetFontTall(m_Font);

	int px = 0;
	int py = 0;
	int nNextBreak = 0;
	for (const wchar_t *p = textimagedetail::NextPaintedChar(m_pwszText); *p;
		 p = textimagedetail::NextPaintedChar(p + 1))
	{
		if (*p == L'\n')
		{
			px = 0;
			py += nFontTall;
			continue;
		}
		if (p == m_pwszEllipsesPosition)
		{
			const int nDotWidth = surface()->GetCharacterWidth(m_Font, L'.');
			for (int i = 0; i < 3; ++i)
			{
				DrawPrintChar(px, py, L'.');
				px += nDotWidth;
			}
			return;
		}
		if (nNextBreak < m_LineBreaks.Count() && m_LineBreaks[nNextBreak] <= p)
		{
			px = 0;
			py += nFontTall;
			while (nNextBreak < m_LineBreaks.Count() && m_LineBreaks[nNextBreak] <= p)
				++nNextBreak;
		}
		if (*p != L' ')
			DrawPrintChar(px, py, *p);
		px += surface()->GetCharacterWidth(m_Font, *p);
	}
}
} // namespace qgui
