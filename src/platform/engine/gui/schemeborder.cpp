/*
 * Reads a border's block into lists of one-pixel lines and draws them as filled rectangles. A
 * line's index in its side's list is also its distance in pixels from the outer edge, which is why
 * loading keeps a slot even for a bad entry. Colours are resolved while loading, so the scheme's
 * colours and base settings must be in place before Load is called. The panel's size and the
 * drawing surface are asked of the manager at paint time.
 */
#include "engine/gui/schemeborder.h"

#include "engine/gui/scheme.h"
#include "engine/gui/schemefile.h"
#include "engine/gui/schemes.h"
#include "engine/gui/schemevalues.h"
#include "interfaces/iqguipanel.h"
#include "interfaces/iqguisurface.h"
#include "qstdlib/strtools.h"

#include <algorithm>

namespace schemeborderkeys
{
// The side blocks by name, in the order of CSchemeBorder::Side_t.
constexpr const char *SIDE_NAMES[CSchemeBorder::SIDE_COUNT] = {"Left", "Top", "Right", "Bottom"};
} // namespace schemeborderkeys

CSchemeBorder::CSchemeBorder(CSchemeManager &manager, std::string name) : m_Manager(manager), m_strName(std::move(name))
{
}

void CSchemeBorder::Clear()
{
	for (int &nInset : m_nInset)
		nInset = 0;
	m_nBackgroundType = 0;
	for (std::vector<Line_t> &lines : m_Lines)
		lines.clear();
}

void CSchemeBorder::Load(const SchemeFileKey_t &block, const CScheme &scheme)
{
	// Clearing first lets the same object be loaded again: whatever the new block leaves out falls
	// back to its default.
	Clear();
	const std::string &fileName = scheme.FileName();
	for (const SchemeFileKey_t &entry : block.m_Children)
	{
		const std::string what = "border \"" + m_strName + "\": ";
		int side = 0;
		// Stops at the index of the matching side, or at SIDE_COUNT for any other key: "Right"
		// gives 2.
		while (side < SIDE_COUNT && Q_stricmp(entry.m_strName.c_str(), schemeborderkeys::SIDE_NAMES[side]) != 0)
			++side;
		if (side < SIDE_COUNT)
		{
			if (entry.m_bBlock)
				LoadSide(static_cast<Side_t>(side), entry, scheme);
			else
				WarnSchemeEntry(fileName, entry.m_nLine, what + "side \"" + entry.m_strName + "\" is not a block");
			continue;
		}
		if (Q_stricmp(entry.m_strName.c_str(), "inset") == 0)
		{
			// Read into a local array, so that a list with a bad number leaves the insets held so
			// far untouched.
			int inset[4];
			if (entry.m_bBlock || ReadSchemeNumbers(entry.m_strValue, inset, 4, 0, MAX_INSET) != 4)
				WarnSchemeEntry(fileName, entry.m_nLine,
								what + "\"inset\" is not four numbers 0.." + std::to_string(MAX_INSET));
			else
				std::copy(inset, inset + 4, m_nInset);
		}
		else if (Q_stricmp(entry.m_strName.c_str(), "backgroundtype") == 0)
		{
			int nType = 0;
			if (entry.m_bBlock || ReadSchemeNumbers(entry.m_strValue, &nType, 1, 0, 2) != 1)
				WarnSchemeEntry(fileName, entry.m_nLine, what + "\"backgroundtype\" is not 0, 1 or 2");
			else
				m_nBackgroundType = nType;
		}
		else
			WarnSchemeEntry(fileName, entry.m_nLine, what + "unknown key \"" + entry.m_strName + "\"");
	}
}

void CSchemeBorder::LoadSide(Side_t side, const SchemeFileKey_t &block, const CScheme &scheme)
{
	const std::string &fileName = scheme.FileName();
	const std::string what = "border \"" + m_strName + "\" " + schemeborderkeys::SIDE_NAMES[side] + ": ";
	std::vector<Line_t> &lines = m_Lines[side];
	// A side given again in the same border starts over, so the lines of its last block count.
	lines.clear();
	for (const SchemeFileKey_t &entry : block.m_Children)
	{
		// The 65th entry gets one warning and ends this side; the 64 lines before it stay, and
		// Load goes on with the border's other keys.
		if (static_cast<int>(lines.size()) >= MAX_LINES)
		{
			WarnSchemeEntry(fileName, entry.m_nLine, what + "more than " + std::to_string(MAX_LINES) + " lines");
			return;
		}
		// A bad line keeps its place, drawn in nothing, so that the lines inside it stay where they are.
		Line_t &line = lines.emplace_back();
		if (!entry.m_bBlock)
		{
			WarnSchemeEntry(fileName, entry.m_nLine, what + "line \"" + entry.m_strName + "\" is not a block");
			continue;
		}
		const SchemeFileKey_t *pColor = entry.FindChild("color");
		const SchemeFileKey_t *pOffset = entry.FindChild("offset");
		Color color;
		int offsets[2] = {0, 0};
		// The line is filled in only when both its colour and its offset are good; without an
		// "offset" both ends stay at 0. Negative offsets are accepted and run the line out past
		// the corner.
		if (!pColor || pColor->m_bBlock || !scheme.ResolveColor(pColor->m_strValue, color))
			WarnSchemeEntry(fileName, pColor ? pColor->m_nLine : entry.m_nLine,
							what + "line \"" + entry.m_strName + "\" has no colour the scheme knows");
		else if (pOffset && (pOffset->m_bBlock ||
							 ReadSchemeNumbers(pOffset->m_strValue, offsets, 2, -MAX_OFFSET, MAX_OFFSET) != 2))
			WarnSchemeEntry(fileName, pOffset->m_nLine,
							what + "line \"" + entry.m_strName + "\": \"offset\" is not two numbers");
		else
			line = {color, offsets[0], offsets[1]};
	}
}

void CSchemeBorder::Paint(HPanel panel)
{
	IQGuiPanel *pPanels = m_Manager.Panels();
	if (!pPanels)
		return;
	int wide = 0, tall = 0;
	pPanels->GetSize(panel, wide, tall);
	Paint(0, 0, wide, tall);
}

void CSchemeBorder::Paint(int x0, int y0, int x1, int y1)
{
	IQGuiSurface *pSurface = m_Manager.Surface();
	if (!pSurface)
		return;
	// Sides are drawn left, top, right, bottom, so where two lines cross at a corner the later
	// side is drawn over the earlier one.
	for (int side = 0; side < SIDE_COUNT; ++side)
	{
		const std::vector<Line_t> &lines = m_Lines[side];
		for (int i = 0; i < static_cast<int>(lines.size()); ++i)
		{
			const Line_t &line = lines[i];
			// Skips fully transparent lines, but the index still counts them, so the lines further
			// in keep their distance from the edge.
			if (line.m_Color.a() == 0)
				continue;
			pSurface->DrawSetColor(line.m_Color);
			switch (side)
			{
			case SIDE_LEFT:
				pSurface->DrawFilledRect(x0 + i, y0 + line.m_nStartOffset, x0 + i + 1, y1 - line.m_nEndOffset);
				break;
			case SIDE_TOP:
				pSurface->DrawFilledRect(x0 + line.m_nStartOffset, y0 + i, x1 - line.m_nEndOffset, y0 + i + 1);
				break;
			case SIDE_RIGHT:
				// With a rectangle 0,0 to 100,50, the second line (i = 1) with offsets 2 and 3
				// covers x from 98 to 99 and y from 2 to 47.
				pSurface->DrawFilledRect(x1 - i - 1, y0 + line.m_nStartOffset, x1 - i, y1 - line.m_nEndOffset);
				break;
			default:
				pSurface->DrawFilledRect(x0 + line.m_nStartOffset, y1 - i - 1, x1 - line.m_nEndOffset, y1 - i);
				break;
			}
		}
	}
}

void CSchemeBorder::GetInset(int &left, int &top, int &right, int &bottom)
{
	left = m_nInset[0];
	top = m_nInset[1];
	right = m_nInset[2];
	bottom = m_nInset[3];
}
