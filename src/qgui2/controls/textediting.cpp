/*
 * Gives the text controls stateless helpers that work on a character stream and positions handed
 * in by the caller. The word movement and clipboard helpers take half-open index ranges over that
 * stream, while the conversion helpers go between it and terminated wide buffers. The system,
 * localisation, input and surface services may be unbound, so each helper tests for the service it
 * needs before using it.
 */
#include "qgui2/controls/textediting.h"

#include "interfaces/iqguiinput.h"
#include "interfaces/iqguilocalize.h"
#include "interfaces/iqguisurface.h"
#include "interfaces/iqguisystem.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/menu.h"

#include <algorithm>
#include <cwchar>
#include <cstring>
#include <cwctype>

namespace qgui
{
namespace textediting
{
bool IsTextWhiteSpace(wchar_t ch)
{
	return std::iswspace(static_cast<wint_t>(ch)) != 0;
}

bool IsTextControl(wchar_t ch)
{
	// ASCII is answered without the classification tables: the layout loops ask once a character.
	if (ch >= 0 && ch < 128)
		return ch < 32 || ch == 127;
	return std::iswcntrl(static_cast<wint_t>(ch)) != 0;
}

int WordStartBefore(const CUtlVector<wchar_t> &text, int nPos)
{
	nPos = std::min(nPos, text.Count());
	while (nPos > 0 && IsTextWhiteSpace(text[nPos - 1]))
		--nPos;
	while (nPos > 0 && !IsTextWhiteSpace(text[nPos - 1]))
		--nPos;
	return nPos;
}

// In "ab cd", position 0 steps to 1, runs to the space at 2, steps over it and stops at 3. The
// closing min covers the steps that go past the end of the text.
int WordEndAfter(const CUtlVector<wchar_t> &text, int nPos)
{
	const int nCount = text.Count();
	++nPos;
	while (nPos < nCount && !IsTextWhiteSpace(text[nPos]))
		++nPos;
	++nPos;
	while (nPos < nCount && IsTextWhiteSpace(text[nPos]))
		++nPos;
	return std::min(nPos, nCount);
}

int TrimWordSelectionEnd(const CUtlVector<wchar_t> &text, int nStart, int nEnd)
{
	if (nEnd > nStart && nEnd - 1 < text.Count() && IsTextWhiteSpace(text[nEnd - 1]))
		return nEnd - 1;
	return nEnd;
}

void CopyRangeToClipboard(const CUtlVector<wchar_t> &text, int nStart, int nEnd)
{
	if (!system())
		return;
	std::vector<wchar_t> copied;
	for (int i = nStart; i < nEnd; ++i)
	{
		if (text[i] == L'\n')
			copied.push_back(L'\r');
		copied.push_back(text[i]);
	}
	// The terminator is in the buffer but not in the count given: "a", feed, "b" is sent as 4
	// characters.
	copied.push_back(L'\0');
	system()->SetClipboardText(copied.data(), static_cast<int>(copied.size()) - 1);
}

void CopyTextOut(const CUtlVector<wchar_t> &text, int nOffset, wchar_t *pwszBuffer, int nBufferSizeBytes)
{
	const int nChars = nBufferSizeBytes / static_cast<int>(sizeof(wchar_t));
	if (!pwszBuffer || nChars <= 0)
		return;
	int nCopied = 0;
	for (int i = std::max(nOffset, 0); nCopied < nChars - 1 && i < text.Count(); ++i)
		pwszBuffer[nCopied++] = text[i];
	pwszBuffer[nCopied] = L'\0';
}

std::vector<wchar_t> WidenNarrowText(const char *pszText, std::size_t nMaxChars)
{
	if (!pszText)
		pszText = "";
	if (pszText[0] == '#' && localize())
	{
		if (const wchar_t *pwszLocalized = localize()->Find(pszText))
			return std::vector<wchar_t>(pwszLocalized, pwszLocalized + std::wcslen(pwszLocalized) + 1);
	}
	const std::size_t nChars = std::min(std::strlen(pszText), nMaxChars);
	std::vector<wchar_t> wide(nChars + 1, L'\0');
	if (localize())
		localize()->ConvertANSIToUnicode(pszText, wide.data(), wide.size() * sizeof(wchar_t));
	else
	{
		// Going through unsigned char keeps bytes above 127 positive: 0xE9 becomes 0x00E9 and is
		// not sign-extended.
		for (std::size_t i = 0; i < nChars; ++i)
			wide[i] = static_cast<wchar_t>(static_cast<unsigned char>(pszText[i]));
	}
	wide.back() = L'\0';
	return wide;
}

void GetEditMenuScreenPos(Menu *pMenu, int &x, int &y)
{
	int nCursorX = 0, nCursorY = 0;
	if (input())
		input()->GetCursorPos(nCursorX, nCursorY);
	int nScreenWide = 0, nScreenTall = 0;
	if (surface())
		surface()->GetScreenSize(nScreenWide, nScreenTall);
	int nMenuWide = 0, nMenuTall = 0;
	pMenu->GetSize(nMenuWide, nMenuTall);
	// On a screen 1024 wide, a 100 wide menu opened at x 1000 would end at 1100, so it is placed
	// at 900.
	x = nCursorX + nMenuWide <= nScreenWide ? nCursorX : nCursorX - nMenuWide;
	y = nCursorY + nMenuTall <= nScreenTall ? nCursorY : nCursorY - nMenuTall;
}
} // namespace textediting
} // namespace qgui
