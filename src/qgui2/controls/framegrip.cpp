#include "qgui2/controls/framegrip.h"

#include "interfaces/iqguiinput.h"
#include "interfaces/iqguipanel.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisurface.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/frame.h"
#include "qgui2/controls/inertservices.h"

#include <cstdlib>

namespace qgui
{
namespace framegripimpl
{
// The symbol font's glyphs of the sizing corner: its shade and its ridges.
constexpr wchar_t GRIP_SHADE_GLYPH = L'o';
constexpr wchar_t GRIP_RIDGE_GLYPH = L'p';

bool IsWithinSnapRange(int value, int edge, int range)
{
	return std::abs(value - edge) <= range;
}

// Whether [nStart, nStart + nLength) meets the span [nOtherStart, nOtherStart + nOtherLength) as a frame
// snapping beside it sees it: one of its ends lies strictly inside the other span, or it covers that span.
bool SpansOverlapForSnap(int nStart, int nLength, int nOtherStart, int nOtherLength)
{
	const int nEnd = nStart + nLength;
	const int nOtherEnd = nOtherStart + nOtherLength;
	return (nOtherStart < nStart && nStart < nOtherEnd) || (nOtherStart < nEnd && nEnd < nOtherEnd) ||
		   (nStart < nOtherStart && nOtherEnd < nEnd);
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
		m_nSnapRange = std::atoi(pszSnapRange);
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

	const HPanel frame = m_pFrame->GetPanelHandle();
	const HPanel focus = pInput->GetFocus();
	if (!focus || (focus != frame && !PanelTree().HasParent(focus, frame)))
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
	m_pFrame->Repaint();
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
	int x = startX + dx;
	int y = startY + dy;

	const int snapRange = GetSnapRange();
	if (snapRange > 0)
	{
		int frameWide = 0, frameTall = 0;
		pFrame->GetSize(frameWide, frameTall);
		int wx = 0, wy = 0, ww = 0, wh = 0;
		surface()->GetWorkspaceBounds(wx, wy, ww, wh);
		if (std::abs(x - wx) < snapRange)
			x = wx;
		else if (std::abs(x + frameWide - wx - ww) < snapRange)
			x = wx + ww - frameWide;
		if (std::abs(y - wy) < snapRange)
			y = wy;
		else if (std::abs(y + frameTall - wy - wh) < snapRange)
			y = wy + wh - frameTall;

		SnapToPopupsBelow(surface()->GetRootPanel(), x, y, frameWide, frameTall);
	}
	pFrame->SetPos(x, y);
}

void CaptionGripPanel::SnapToPopupsBelow(HPanel parent, int &x, int &y, int frameWide, int frameTall)
{
	IQGuiPanel &tree = PanelTree();
	const HPanel frame = GetFrame()->GetPanelHandle();
	const int snapRange = GetSnapRange();
	for (int i = 0; i < tree.GetChildCount(parent); ++i)
	{
		const HPanel child = tree.GetChild(parent, i);
		if (child == frame)
			continue;
		bool bSnapped = false;
		if (tree.IsVisible(child) && tree.IsPopup(child))
		{
			int px = 0, py = 0, pw = 0, ph = 0;
			tree.GetPos(child, px, py);
			tree.GetSize(child, pw, ph);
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
			SnapToPopupsBelow(child, x, y, frameWide, frameTall);
	}
}
} // namespace qgui
