// CCaptionWorkUnit: one styled run of a laid-out caption on one line: where it
// sits inside its item's text block, how wide and tall it is, its style and
// colour, and its own copy of the characters.
#pragma once

#include "ostrum1/mathlib/color.h"

class CCaptionWorkUnit
{
public:
	CCaptionWorkUnit() = default;
	~CCaptionWorkUnit();
	CCaptionWorkUnit(const CCaptionWorkUnit &) = delete;
	CCaptionWorkUnit &operator=(const CCaptionWorkUnit &) = delete;

	void SetPos(int x, int y)
	{
		m_nX = x;
		m_nY = y;
	}
	int GetX() const { return m_nX; }
	int GetY() const { return m_nY; }
	void SetSize(int nWide, int nTall)
	{
		m_nWide = nWide;
		m_nTall = nTall;
	}
	int GetWide() const { return m_nWide; }
	int GetTall() const { return m_nTall; }

	void SetBold(bool bBold) { m_bBold = bBold; }
	bool IsBold() const { return m_bBold; }
	void SetItalic(bool bItalic) { m_bItalic = bItalic; }
	bool IsItalic() const { return m_bItalic; }
	void SetColor(const Color &clr) { m_Color = clr; }
	const Color &GetColor() const { return m_Color; }

	// Copies the first nLength characters of the text.
	void SetText(const wchar_t *pszText, int nLength);
	// Never null: a unit without text has an empty one.
	const wchar_t *GetText() const { return m_pszText ? m_pszText : L""; }
	int GetTextLength() const { return m_nTextLength; }

private:
	int m_nX = 0;
	int m_nY = 0;
	int m_nWide = 0;
	int m_nTall = 0;
	bool m_bBold = false;
	bool m_bItalic = false;
	wchar_t *m_pszText = nullptr;
	int m_nTextLength = 0;
	Color m_Color{255, 255, 255, 255};
};
