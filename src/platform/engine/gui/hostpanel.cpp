/*
 * Gives an engine-made panel handle its behaviour: painting, hit testing, focus requests and
 * messages are worked out here, while position, visibility and the tree itself stay with the panel
 * service. Painting and hit testing run down the tree through the panel service, which calls each
 * child's own client. Focus requests, scheme and unanswered info questions climb to the parent,
 * where a parent of 0 ends the climb. Messages go to the derived panel's hook before the built-in
 * names are tried.
 */
#include "engine/gui/hostpanel.h"

#include "engine/gui/guiservices.h"
#include "engine/gui/uisystem.h"
#include "interfaces/iqgui.h"
#include "interfaces/iqguipanel.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisurface.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qstdlib/strtools.h"

#include <vector>

// A null name becomes an empty string, but the class name must not be null. Linking comes last,
// when both names exist; a virtual call made back during Init would still reach this class's
// versions, not a derived panel's.
CHostPanel::CHostPanel(const char *pszName, const char *pszClassName)
	: m_hPanel(GuiUiSystem().AllocPanel()), m_Name(pszName ? pszName : ""), m_ClassName(pszClassName)
{
	GuiPanels().Init(m_hPanel, this);
}

CHostPanel::~CHostPanel()
{
	IQGuiPanel &panels = GuiPanels();
	// From here no call through the handle reaches this half-destroyed object,
	// not even from a child's destructor below.
	panels.Init(m_hPanel, nullptr);
	// Leaves the parent before any child goes, so the parent no longer lists a handle that is
	// about to be freed.
	panels.SetParent(m_hPanel, 0);
	// Index 0 is taken each time because every pass removes that child from the list; counting
	// upwards would skip the ones that move down.
	while (panels.GetChildCount(m_hPanel) > 0)
	{
		const HPanel child = panels.GetChild(m_hPanel, 0);
		if (panels.IsAutoDeleteSet(child))
			panels.DeletePanel(child);
		// A child deleted above may have left already; one that stays is detached.
		if (panels.GetParent(child) == m_hPanel)
			panels.SetParent(child, 0);
	}
	// Freed last, as the loop above still works through the handle.
	GuiUiSystem().FreePanel(m_hPanel);
}

void CHostPanel::PaintTree(bool bRepaint, bool bAllowForce)
{
	IQGuiPanel &panels = GuiPanels();
	IQGuiSurface *pSurface = GuiBoundSurface();
	// A hidden panel returns before the flag is touched, so a pending repaint waits until the
	// panel is visible.
	if (!pSurface || !panels.IsVisible(m_hPanel))
		return;
	// A pending repaint counts only when forcing is allowed, and then the whole subtree is
	// repainted, since bRepaint is handed on to the children.
	if (m_bNeedsRepaint && bAllowForce)
		bRepaint = true;
	if (bAllowForce)
		m_bNeedsRepaint = false;
	int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
	GetClipRect(x0, y0, x1, y1);
	// With nothing left of the clip rectangle, neither this panel nor its children are asked to
	// repaint, yet the walk through the children still takes place.
	if (x1 <= x0 || y1 <= y0)
		bRepaint = false;
	// Host panels are opaque as a whole: the multiplier passes down unchanged.
	const float flAlpha = pSurface->GetAlphaMultiplier();
	if (bRepaint)
	{
		pSurface->BeginPanelPaint(m_hPanel, false);
		PaintBackground();
		pSurface->EndPanelPaint(m_hPanel);
		pSurface->BeginPanelPaint(m_hPanel, true);
		Paint();
		pSurface->EndPanelPaint(m_hPanel);
	}
	// The handles are copied first, so a child that adds or removes panels while painting does not
	// shift this loop.
	std::vector<HPanel> children;
	for (int i = 0; i < panels.GetChildCount(m_hPanel); ++i)
		children.push_back(panels.GetChild(m_hPanel, i));
	for (HPanel child : children)
	{
		if (pSurface->ShouldPaintChild(child))
			panels.PaintTree(child, bRepaint, bAllowForce);
		else
		{
			// The skipped child is marked for later and walked with both flags false, so a host
			// panel among them keeps its own pending repaint.
			pSurface->Invalidate(child);
			panels.PaintTree(child, false, false);
		}
	}
	// Undoes a multiplier that a child may have left behind.
	pSurface->SetAlphaMultiplier(flAlpha);
	pSurface->FinishPanelPaint(m_hPanel);
}

void CHostPanel::Repaint()
{
	m_bNeedsRepaint = true;
	if (IQGuiSurface *pSurface = GuiBoundSurface())
		pSurface->Invalidate(m_hPanel);
}

// The right and bottom edges are outside: a clip rectangle from 10 to 20 holds 10 and 19 but not
// 20, and an empty one holds no point.
bool CHostPanel::IsWithin(int x, int y)
{
	int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
	GetClipRect(x0, y0, x1, y1);
	return x >= x0 && x < x1 && y >= y0 && y < y1;
}

HPanel CHostPanel::FindPanelAt(int x, int y, bool bIncludePopups)
{
	IQGuiPanel &panels = GuiPanels();
	// A hidden panel, or one without mouse input, takes its whole subtree out of the search.
	if (!panels.IsVisible(m_hPanel) || !panels.IsMouseInputEnabled(m_hPanel))
		return 0;
	// With popups the children are searched even when the point is outside this panel, because a
	// popup may lie beyond its parent's rectangle. Without them, pass 0 is left out and popup
	// children are never asked.
	if (!bIncludePopups && !IsWithin(x, y))
		return 0;
	// Later children lie on top: they are asked first. With popups, the
	// popup children go before the others, wherever they lie.
	for (int nPass = bIncludePopups ? 0 : 1; nPass < 2; ++nPass)
	{
		const bool bPopups = nPass == 0;
		for (int i = panels.GetChildCount(m_hPanel) - 1; i >= 0; --i)
		{
			const HPanel child = panels.GetChild(m_hPanel, i);
			if (panels.IsPopup(child) != bPopups)
				continue;
			if (const HPanel found = panels.FindPanelAt(child, x, y, bIncludePopups))
				return found;
		}
	}
	return IsWithin(x, y) ? m_hPanel : 0;
}

void CHostPanel::GetInset(int &left, int &top, int &right, int &bottom)
{
	GuiPanels().GetInset(m_hPanel, left, top, right, bottom);
}

void CHostPanel::GetClipRect(int &x0, int &y0, int &x1, int &y1)
{
	GuiPanels().GetClipRect(m_hPanel, x0, y0, x1, y1);
}

bool CHostPanel::RequestInfo(KeyValues *pOutputData)
{
	if (Q_stricmp(pOutputData->GetName(), "alpha") == 0)
	{
		pOutputData->SetFloat("alpha", 255.0f);
		return true;
	}
	const HPanel parent = GuiPanels().GetParent(m_hPanel);
	return parent != 0 && GuiPanels().RequestInfo(parent, pOutputData);
}

// The direction is ignored; this panel names itself as the one wanting the focus, and a derived
// OnRequestFocus can stop the climb.
void CHostPanel::RequestFocus(int)
{
	OnRequestFocus(m_hPanel, 0);
}

// The parent is given this panel's handle, not the argument, because from the parent's view this
// panel is the child the search starts from.
bool CHostPanel::RequestFocusPrev(HPanel)
{
	const HPanel parent = GuiPanels().GetParent(m_hPanel);
	return parent != 0 && GuiPanels().RequestFocusPrev(parent, m_hPanel);
}

bool CHostPanel::RequestFocusNext(HPanel)
{
	const HPanel parent = GuiPanels().GetParent(m_hPanel);
	return parent != 0 && GuiPanels().RequestFocusNext(parent, m_hPanel);
}

HScheme CHostPanel::GetScheme()
{
	const HPanel parent = GuiPanels().GetParent(m_hPanel);
	if (parent != 0)
		return GuiPanels().GetScheme(parent);
	IQGuiSchemeManager *pSchemes = GuiBoundSchemes();
	return pSchemes ? pSchemes->GetDefaultScheme() : 0;
}

void CHostPanel::OnMessage(KeyValues *pParams, HPanel from)
{
	if (OnHostMessage(pParams, from))
		return;
	const char *pszName = pParams->GetName();
	if (Q_stricmp(pszName, "OnRequestFocus") == 0)
		OnRequestFocus(static_cast<HPanel>(pParams->GetInt("subFocus")),
					   static_cast<HPanel>(pParams->GetInt("defaultPanel")));
	else if (Q_stricmp(pszName, "OnScreenSizeChanged") == 0)
		OnScreenSizeChanged(pParams->GetInt("oldwide"), pParams->GetInt("oldtall"));
	else if (Q_stricmp(pszName, "Delete") == 0)
		DeletePanel();
}

void CHostPanel::OnRequestFocus(HPanel subFocus, HPanel defaultPanel)
{
	SendToParent(new KeyValues("OnRequestFocus", "subFocus", static_cast<int>(subFocus), "defaultPanel",
							   static_cast<int>(defaultPanel)));
}

// Takes ownership: the message is destroyed even without a parent, so callers pass a fresh one and
// do not use it again.
void CHostPanel::SendToParent(KeyValues *pMessage)
{
	const HPanel parent = GuiPanels().GetParent(m_hPanel);
	if (parent != 0)
		GuiPanels().SendMessage(parent, pMessage, m_hPanel);
	pMessage->Destroy();
}

void CHostPanel::OnScreenSizeChanged(int nOldWide, int nOldTall)
{
	IQGuiPanel &panels = GuiPanels();
	for (int i = 0; i < panels.GetChildCount(m_hPanel); ++i)
	{
		// Each child gets its own message, since a posted one is handed over and not destroyed
		// here.
		GuiUiSystem().PostMessage(panels.GetChild(m_hPanel, i),
								  new KeyValues("OnScreenSizeChanged", "oldwide", nOldWide, "oldtall", nOldTall),
								  m_hPanel);
	}
	int x = 0, y = 0, nWide = 0, nTall = 0;
	panels.GetPos(m_hPanel, x, y);
	panels.GetSize(m_hPanel, nWide, nTall);
	IQGuiSurface *pSurface = GuiBoundSurface();
	// Only a panel that covered the old screen exactly follows it: with 1024 by 768 before, one at
	// 0, 0 of that size grows, while one of 300 by 200 stays.
	if (x != 0 || y != 0 || nWide != nOldWide || nTall != nOldTall || !pSurface)
		return;
	int nScreenWide = 0, nScreenTall = 0;
	pSurface->GetScreenSize(nScreenWide, nScreenTall);
	panels.SetSize(m_hPanel, nScreenWide, nScreenTall);
}
