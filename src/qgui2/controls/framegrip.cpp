#include "qgui2/controls/framegrip.h"

#include "interfaces/iqguiinput.h"
#include "interfaces/iqguipanel.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisurface.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/frame.h"
#include "qgui2/controls/inertservices.h"

#include <algorithm>
#include <cstdlib>
#include <limits>
#include <vector>

namespace qgui
{
namespace framegripimpl
{
// The symbol font's glyphs of the sizing corner: its shade and its ridges.
constexpr wchar_t GRIP_SHADE_GLYPH = L'o';
constexpr wchar_t GRIP_RIDGE_GLYPH = L'p';

// The widest snap range a scheme may set, in pixels.
constexpr long GRIP_SNAP_RANGE_LIMIT = 1000;

// The snapping works in 64 bits: positions and sizes of popups come from resource files and their sums
// may leave the int range.
bool IsWithinSnapRange(long long value, long long edge, long long range)
{
	return std::llabs(value - edge) <= range;
}

// Whether [nStart, nStart + nLength) meets the span [nOtherStart, nOtherStart + nOtherLength) as a frame
// snapping beside it sees it: one of its ends lies strictly inside the other span, or it covers that span.
bool SpansOverlapForSnap(long long nStart, long long nLength, long long nOtherStart, long long nOtherLength)
{
	const long long nEnd = nStart + nLength;
	const long long nOtherEnd = nOtherStart + nOtherLength;
	return (nOtherStart < nStart && nStart < nOtherEnd) || (nOtherStart < nEnd && nEnd < nOtherEnd) ||
		   (nStart < nOtherStart && nOtherEnd < nEnd);
}

int ClampSnappedToInt(long long nValue)
{
	return static_cast<int>(std::clamp<long long>(nValue, std::numeric_limits<int>::min(),
												  std::numeric_limits<int>::max()));
}
} // namespace framegripimpl

GripPanel::GripPanel(Frame *pFrame, int nDragMultX, int nDragMultY)
	: Panel(pFrame), m_pFrame(pFrame), m_nDragMultX(nDragMultX), m_nDragMultY(nDragMultY)
{
	SetPaintBackgroundEnabled(false);
	SetPaintBorderEnabled(false);
	SetPaintEnabled(false);
}

void GripPanel::GetDragStartBounds(int &x, int &y, int &wide, int &tall) const
{
	x = m_nStartX;
	y = m_nStartY;
	wide = m_nStartWide;
	tall = m_nStartTall;
}

void GripPanel::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	Panel::ApplySchemeSettings(pScheme);
	if (!pScheme)
		return;
	m_hMarlettFont = pScheme->GetFont("Marlett", IsProportional());
	SetFgColor(GetSchemeColor("FrameGrip.Color1", pScheme));
	SetBgColor(GetSchemeColor("FrameGrip.Color2", pScheme));
	const char *pszSnapRange = pScheme->GetResourceString("Frame.AutoSnapRange");
	if (pszSnapRange && pszSnapRange[0])
	{
		// Its number is held to [0, GRIP_SNAP_RANGE_LIMIT]: a negative one snaps nowhere, as 0 does, and
		// a larger one would pull the frame across the screen.
		const long nRange = std::strtol(pszSnapRange, nullptr, 10);
		m_nSnapRange = static_cast<int>(std::clamp(nRange, 0L, framegripimpl::GRIP_SNAP_RANGE_LIMIT));
	}
}

void GripPanel::OnMousePressed(MouseCode_t code)
{
	if (code != MOUSE_LEFT)
		return;
	IQGuiInput *pInput = input();
	m_bDragging = true;
	pInput->GetCursorPos(m_nDragStartX, m_nDragStartY);
	m_pFrame->GetPos(m_nStartX, m_nStartY);
	m_pFrame->GetSize(m_nStartWide, m_nStartTall);
	pInput->SetMouseCapture(GetPanelHandle());

	if (!m_pFrame->HasFocusWithin())
		m_pFrame->RequestFocus();
	m_pFrame->Repaint();
}

void GripPanel::OnCursorMoved(int, int)
{
	if (!m_bDragging)
		return;
	IQGuiInput *pInput = input();
	if (!pInput->IsMouseDown(MOUSE_LEFT))
	{
		// The release happened where the grip did not hear it.
		EndDrag();
		return;
	}
	int x = 0, y = 0;
	pInput->GetCursorPos(x, y);
	MoveDrag(x - m_nDragStartX, y - m_nDragStartY);
	m_pFrame->Repaint();
}

void GripPanel::OnMouseReleased(MouseCode_t)
{
	EndDrag();
}

void GripPanel::EndDrag()
{
	m_bDragging = false;
	input()->SetMouseCapture(0);
}

void GripPanel::MoveDrag(int dx, int dy)
{
	if (!m_pFrame->IsSizeable())
		return;
	int minWide = 0, minTall = 0;
	m_pFrame->GetMinimumSize(minWide, minTall);

	const int newWide = m_nStartWide + dx * m_nDragMultX;
	const int newTall = m_nStartTall + dy * m_nDragMultY;
	int x = m_nStartX;
	int y = m_nStartY;
	// Dragging the near edge moves the frame with it, until the minimum size
	// holds the far edge in place.
	if (m_nDragMultX == -1)
		x = newWide < minWide ? m_nStartX + m_nStartWide - minWide : m_nStartX + dx;
	if (m_nDragMultY == -1)
		y = newTall < minTall ? m_nStartY + m_nStartTall - minTall : m_nStartY + dy;

	m_pFrame->SetPos(x, y);
	m_pFrame->SetSize(newWide, newTall);
	m_pFrame->InvalidateLayout();
}

void GripPanel::PaintBackground()
{
	IQGuiSurface *pSurface = surface();
	pSurface->DrawSetTextFont(m_hMarlettFont);
	pSurface->DrawSetTextColor(GetBgColor());
	pSurface->DrawSetTextPos(0, 0);
	pSurface->DrawUnicodeChar(framegripimpl::GRIP_SHADE_GLYPH);
}

void GripPanel::Paint()
{
	IQGuiSurface *pSurface = surface();
	pSurface->DrawSetTextFont(m_hMarlettFont);
	pSurface->DrawSetTextColor(GetFgColor());
	pSurface->DrawSetTextPos(0, 0);
	pSurface->DrawUnicodeChar(framegripimpl::GRIP_RIDGE_GLYPH);
}

CaptionGripPanel::CaptionGripPanel(Frame *pFrame) : GripPanel(pFrame, 0, 0)
{
}

void CaptionGripPanel::MoveDrag(int dx, int dy)
{
	Frame *pFrame = GetFrame();
	if (!pFrame->IsMoveable())
		return;
	int startX = 0, startY = 0, startWide = 0, startTall = 0;
	GetDragStartBounds(startX, startY, startWide, startTall);
	long long x = static_cast<long long>(startX) + dx;
	long long y = static_cast<long long>(startY) + dy;

	const long long snapRange = GetSnapRange();
	if (snapRange > 0)
	{
		int frameWide = 0, frameTall = 0;
		pFrame->GetSize(frameWide, frameTall);
		int wx = 0, wy = 0, ww = 0, wh = 0;
		surface()->GetWorkspaceBounds(wx, wy, ww, wh);
		if (std::llabs(x - wx) < snapRange)
			x = wx;
		else if (std::llabs(x + frameWide - wx - ww) < snapRange)
			x = static_cast<long long>(wx) + ww - frameWide;
		if (std::llabs(y - wy) < snapRange)
			y = wy;
		else if (std::llabs(y + frameTall - wy - wh) < snapRange)
			y = static_cast<long long>(wy) + wh - frameTall;

		SnapToPopupsBelow(surface()->GetRootPanel(), x, y, frameWide, frameTall);
	}
	pFrame->SetPos(framegripimpl::ClampSnappedToInt(x), framegripimpl::ClampSnappedToInt(y));
}

void CaptionGripPanel::SnapToPopupsBelow(HPanel root, long long &x, long long &y, int frameWide, int frameTall)
{
	IQGuiPanel &tree = PanelTree();
	const HPanel frame = GetFrame()->GetPanelHandle();
	const long long snapRange = GetSnapRange();
	// Depth first in child order, as a recursion would go, on a stack of its own however deep the tree is:
	// a panel's children are pushed last to first, so the first comes off next.
	std::vector<HPanel> pending;
	const auto pushChildren = [&](HPanel parent) {
		for (int i = tree.GetChildCount(parent) - 1; i >= 0; --i)
		{
			const HPanel child = tree.GetChild(parent, i);
			if (child != frame)
				pending.push_back(child);
		}
	};
	pushChildren(root);
	while (!pending.empty())
	{
		const HPanel child = pending.back();
		pending.pop_back();
		bool bSnapped = false;
		if (tree.IsVisible(child) && tree.IsPopup(child))
		{
			int nPopupX = 0, nPopupY = 0, nPopupWide = 0, nPopupTall = 0;
			tree.GetPos(child, nPopupX, nPopupY);
			tree.GetSize(child, nPopupWide, nPopupTall);
			const long long px = nPopupX, py = nPopupY, pw = nPopupWide, ph = nPopupTall;
			const bool bVertical = framegripimpl::SpansOverlapForSnap(y, frameTall, py, ph);
			const bool bHorizontal = framegripimpl::SpansOverlapForSnap(x, frameWide, px, pw);
			if (bVertical)
			{
				if (framegripimpl::IsWithinSnapRange(x, px + pw, snapRange))
				{
					x = px + pw;
					bSnapped = true;
				}
				else if (framegripimpl::IsWithinSnapRange(x + frameWide, px, snapRange))
				{
					x = px - frameWide;
					bSnapped = true;
				}
			}
			if (bHorizontal)
			{
				if (framegripimpl::IsWithinSnapRange(y, py + ph, snapRange))
				{
					y = py + ph;
					bSnapped = true;
				}
				else if (framegripimpl::IsWithinSnapRange(y + frameTall, py, snapRange))
				{
					y = py - frameTall;
					bSnapped = true;
				}
			}
		}
		if (!bSnapped)
			pushChildren(child);
	}
}
} // namespace qgui
