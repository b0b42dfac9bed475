// qgui::textediting: the editing steps the text controls share: telling control characters, word movement over a
// character stream, copying a range to the clipboard, copying the text out, widening narrow text and placing the
// edit menu at the mouse.
#pragma once

#include "ostrum1/containers/utlvector.h"

#include <cstddef>
#include <vector>

namespace qgui
{
class Menu;

namespace textediting
{
bool IsTextWhiteSpace(wchar_t ch);
// Control characters draw nothing and take no room.
bool IsTextControl(wchar_t ch);

// Where Ctrl+Left from the position lands: the start of the word before it, over any white space.
int WordStartBefore(const CUtlVector<wchar_t> &text, int nPos);
// Where Ctrl+Right from the position lands: past the next word and the white space after it.
int WordEndAfter(const CUtlVector<wchar_t> &text, int nPos);
// The end of a double-clicked word's selection: the white space the word movement stepped over is left out.
int TrimWordSelectionEnd(const CUtlVector<wchar_t> &text, int nStart, int nEnd);

// Puts the characters [nStart, nEnd) on the system clipboard, each line feed as CR LF.
void CopyRangeToClipboard(const CUtlVector<wchar_t> &text, int nStart, int nEnd);
// Copies the text from nOffset into the buffer, cut to fit and always terminated.
void CopyTextOut(const CUtlVector<wchar_t> &text, int nOffset, wchar_t *pwszBuffer, int nBufferSizeBytes);

// The narrow text as wide characters, terminated: a known "#" token gives its string, anything else is converted
// (nMaxChars characters at most) through the localisation service when bound, else byte by byte.
std::vector<wchar_t> WidenNarrowText(const char *pszText, std::size_t nMaxChars);

// The screen position that opens the menu at the mouse, moved to the other side of the mouse on an edge it would
// cross.
void GetEditMenuScreenPos(Menu *pMenu, int &x, int &y);
} // namespace textediting
} // namespace qgui
