// CaptionLayoutState_t: what the layout of one caption item keeps while it
// walks the item's text: the run of characters being collected and where it
// goes, the style and colour in force, a line break waiting for the next run,
// the colours pushed by markup, and the last white space of the run, where a
// line too long is cut.
#pragma once

#include "cl_dll/hud/closecaption/captionitem.h"
#include "ostrum1/containers/utlvector.h"
#include "ostrum1/mathlib/color.h"

struct CaptionLayoutState_t
{
	wchar_t m_szRun[CCaptionItem::TEXT_SIZE] = {};
	int m_nRunLength = 0;
	int m_nRunX = 0;
	int m_nRunY = 0;
	int m_nRunWide = 0;
	bool m_bBold = false;
	bool m_bItalic = false;
	Color m_Color{255, 255, 255, 255};
	bool m_bLineBreak = false;
	CUtlVector<Color> m_ColorStack;
	// The white space's place in the run; -1 when the run has none.
	int m_nLastWhiteSpace = -1;
	// The run's width up to and including that white space.
	int m_nWideAtWhiteSpace = 0;
};
