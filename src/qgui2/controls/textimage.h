// qgui::TextImage: the image that draws one text in one font, the text of
// labels, buttons, frame titles and list columns. The text may come from a
// localization token ("#token"); it is measured with the surface's font
// metrics and drawn character by character, honouring line breaks, skipping
// the "&" hotkey markers ("&&" draws one "&"), and either wrapping at the draw
// width or ending in "..." where the rest no longer fits.
#pragma once

#include "interfaces/iqguilocalize.h"
#include "interfaces/qguihandles.h"
#include "ostrum1/containers/utlvector.h"
#include "qgui2/controls/image.h"

#include <cstddef>

namespace qgui
{
class TextImage : public Image
{
public:
	explicit TextImage(const char *pszText);
	explicit TextImage(const wchar_t *pwszText);
	~TextImage() override;

	TextImage(const TextImage &) = delete;
	TextImage &operator=(const TextImage &) = delete;

	// Nothing without text or font.
	void Paint() override;
	// The text size (GetTextSize).
	void GetContentSize(int &wide, int &tall) override;
	// Also makes the width the draw width.
	void SetSize(int wide, int tall) override;

	// Null counts as empty. The token index is kept.
	virtual void SetText(const wchar_t *pwszText);
	// Null counts as empty. "#token" shows the token's localized text and
	// remembers its index; an unknown token is shown literally, "#" included,
	// with the index set to none. Other texts keep the index.
	virtual void SetText(const char *pszText);
	// Size in bytes; the copy is always terminated, so at most
	// size / sizeof(wchar_t) - 1 characters.
	virtual void GetText(wchar_t *pwszBuffer, int nBufferSizeBytes);
	// Converted by the localization service; size in bytes.
	virtual void GetText(char *pszBuffer, int nBufferSize);
	// "#" and the token name when the text came from a token, otherwise the
	// text as GetText (narrow) gives it.
	virtual void GetUnlocalizedText(char *pszBuffer, int nBufferSize);
	// INVALID_LOCALIZED_STRING when the text did not come from a token.
	virtual HLocalizedString GetUnlocalizedTextSymbol();
	virtual void SetFont(HFont font);
	virtual HFont GetFont();
	// The widest line by one font height per line ("\n" and, with wrap on,
	// the wrapped line starts); 0x0 without a font.
	virtual void GetTextSize(int &wide, int &tall);

	void SetDrawWidth(int nWidth);
	void GetDrawWidth(int &nWidth);
	// Turning wrap off forgets the wrapped line starts.
	void SetWrap(bool bWrap);
	// Sets the image size to the content size.
	void ResizeImageToContent();
	// Finds where wrapped lines begin at the draw width. The character that
	// overflows a line is measured again as the first of the next line, so
	// that no line runs past the draw width; a character that begins its line
	// stays on it, however wide.
	void RecalculateNewLinePositions();
	// Finds the first character that "..." replaces, if any: none when the
	// whole text fits the draw width; otherwise the first character that,
	// followed by "...", would run past it. The first character that shows is
	// never replaced, but its width is counted, so that the dots never run
	// past the draw width either.
	void RecalculateEllipsesPosition();

private:
	wchar_t *m_pwszText = nullptr;
	// Capacity of m_pwszText in characters, terminator included.
	std::size_t m_nTextBufferSize = 0;
	std::size_t m_nTextLength = 0;
	HFont m_Font = 0;
	int m_nDrawWidth = 0;
	HLocalizedString m_hTokenIndex = INVALID_LOCALIZED_STRING;
	bool m_bRecalculateEllipses = false;
	// Into m_pwszText: the first character replaced by "...", or null.
	const wchar_t *m_pwszEllipsesPosition = nullptr;
	bool m_bWrap = false;
	// Into m_pwszText: the characters that begin a wrapped line.
	CUtlVector<const wchar_t *> m_LineBreaks;
};
} // namespace qgui
