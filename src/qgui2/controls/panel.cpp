/*
 * Implements the base panel of the UI: the object keeps its name, colours, flags and textures
 * itself, while position, size, parentage, visibility and input switches live in the panel tree
 * under its handle. Messages enter at OnMessage, which finds the handler by name symbol; the
 * Handle methods then filter input by cursor, input switches and build mode before calling the On
 * methods, several of which pass the message on to the parent. Setters mark layout, scheme or
 * repaint as pending, and Think, ApplySchemeSettingsIfNeeded and PaintTree do that work later.
 * ApplySettings and GetSettings read and write the panel as resource keys.
 */
#include "qgui2/controls/panel.h"

#include "interfaces/iqgui.h"
#include "interfaces/iqguiinput.h"
#include "interfaces/iqguipanel.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisurface.h"
#include "ostrum0/vprof.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "ostrum1/text/numberconvert.h"
#include "platform/qstdlib/keyvaluessystem.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/inertservices.h"
#include "qgui2/controls/buildgroup.h"
#include "qgui2/controls/panelanimationmap.h"
#include "qgui2/controls/tooltip.h"

#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <strings.h>
#include <unordered_set>

namespace qgui
{
namespace
{
// The resource keys a plain panel reads and writes.
constexpr const char *kPanelDescription = "string fieldName, int xpos, int ypos, int wide, int tall, bool visible, "
										  "bool enabled, int tabPosition, corner pinCorner, autoresize autoResize, "
										  "string tooltiptext";

// One alpha step of 255 as a multiplier.
constexpr float kPanelAlphaStep = 0.003921569f;

// The panel's alpha within 0..255: a file or script may set any float (NaN
// counts as opaque).
float ClampedPanelAlpha(float flAlpha)
{
	// The negated comparison is what catches NaN: NaN >= 0 is false, so it enters this branch,
	// then fails the < 0 test too and becomes 255. For -5 the same branch gives 0.
	if (!(flAlpha >= 0.0f))
		return flAlpha < 0.0f ? 0.0f : 255.0f;
	return flAlpha > 255.0f ? 255.0f : flAlpha;
}

// A position or size sum done wide and held within the int range.
int PanelCoordinate(std::int64_t nValue)
{
	// The callers add or subtract ints in 64 bits, where such a sum cannot overflow, so the limit
	// is tested on the true result before the narrowing cast.
	if (nValue > INT_MAX)
		return INT_MAX;
	if (nValue < INT_MIN)
		return INT_MIN;
	return static_cast<int>(nValue);
}

// Every panel object of the module alive now.
std::unordered_set<const void *> &LivePanels()
{
	// Built on first use, so a panel constructed during static initialisation of another source
	// file still finds the set ready.
	static std::unordered_set<const void *> s_Panels;
	return s_Panels;
}

// Gives the symbol of a name, or -1 for a null name, which DispatchPanelMessageEntry takes to mean
// that there is no key to look for.
int PanelMessageSymbol(const char *pszText)
{
	return pszText ? static_cast<int>(KeyValuesSystem()->GetSymbolForString(pszText)) : -1;
}

// Fills in the symbols of an entry's message name and of both parameter names, so that dispatch
// compares numbers rather than strings. OnMessage runs it once for a map or table, so entries
// added after that keep unresolved symbols.
void ResolvePanelMessageSymbols(std::vector<PanelMessageMapEntry> &entries)
{
	for (PanelMessageMapEntry &entry : entries)
	{
		entry.m_nNameSymbol = PanelMessageSymbol(entry.m_pszName);
		entry.m_nFirstSymbol = PanelMessageSymbol(entry.m_pszFirstName);
		entry.m_nSecondSymbol = PanelMessageSymbol(entry.m_pszSecondName);
	}
}

// A parameter read by its type from its key (the message itself when the key
// is missing).
PanelMessageValue_t ReadPanelMessageValue(KeyValues *pMessage, KeyValues *pKey, int type, const char *pszKeyName)
{
	PanelMessageValue_t value;
	// A sender may put a lone value in the message itself instead of in a named key; falling back
	// to the message lets the same handler read both forms.
	KeyValues *pSource = pKey ? pKey : pMessage;
	switch (type)
	{
	case PANEL_PARAM_TEXT:
		value.m_pszText = pSource->GetString(nullptr, "");
		break;
	case PANEL_PARAM_INT:
		value.m_nInt = pSource->GetInt(nullptr, 0);
		break;
	case PANEL_PARAM_FLOAT:
		value.m_flFloat = pSource->GetFloat(nullptr, 0.0f);
		break;
	case PANEL_PARAM_POINTER:
		value.m_pPointer = pSource->GetPointer(nullptr, nullptr);
		break;
	case PANEL_PARAM_BOOL:
		value.m_bBool = pSource->GetInt(nullptr, 0) != 0;
		break;
	case PANEL_PARAM_KEYVALUES:
		// A parameter without a key name receives the whole message; one with a key name receives
		// the KeyValues pointer stored under that key.
		value.m_pKeyValues = pszKeyName ? static_cast<KeyValues *>(pSource->GetPointer(nullptr, nullptr)) : pMessage;
		break;
	case PANEL_PARAM_WIDETEXT:
		value.m_pwszText = pSource->GetWideString(nullptr, L"");
		break;
	default:
		break;
	}
	return value;
}

// Lists the type pairs that a two-parameter handler may have. A pair such as int and int, used by
// OnCursorMoved, passes; a pair that starts with float, bool or KeyValues is refused, and the
// dispatcher then prints a message instead of calling the handler.
bool IsAcceptedPanelParamPair(int first, int second)
{
	switch (first)
	{
	case PANEL_PARAM_INT:
		return second == PANEL_PARAM_INT || second == PANEL_PARAM_TEXT;
	case PANEL_PARAM_POINTER:
		return second == PANEL_PARAM_INT || second == PANEL_PARAM_TEXT || second == PANEL_PARAM_WIDETEXT;
	case PANEL_PARAM_TEXT:
		return second == PANEL_PARAM_INT || second == PANEL_PARAM_TEXT;
	default:
		return false;
	}
}

// A range test, which relies on the parameter types being numbered without gaps from
// PANEL_PARAM_TEXT up to PANEL_PARAM_WIDETEXT; a new type has to go between those two or move the
// bounds.
bool IsKnownPanelParamType(int type)
{
	return type >= PANEL_PARAM_TEXT && type <= PANEL_PARAM_WIDETEXT;
}

// Calls the entry's handler with its parameters; keys are found by symbol, or
// by name for the static table, which also takes bool parameters.
void DispatchPanelMessageEntry(Panel *pPanel, const PanelMessageMapEntry &entry, KeyValues *pMessage,
							   bool bStaticTable)
{
	auto findKey = [&](int symbol, const char *pszName) -> KeyValues * {
		if (bStaticTable)
			return pszName ? pMessage->FindKey(pszName) : nullptr;
		return symbol >= 0 ? pMessage->FindChildBySymbol(symbol) : nullptr;
	};
	PanelMessageValue_t first;
	PanelMessageValue_t second;
	// An entry with no parameters skips both branches and goes straight to the call, where its
	// handler has no use for the two values.
	if (entry.m_nParams == 1)
	{
		if (bStaticTable && !IsKnownPanelParamType(entry.m_eFirstType))
		{
			UiSystem().DebugPrintf("Message '%s', sent to '%s', has an invalid parameter type\n", pMessage->GetName(),
								 pPanel->GetName());
			return;
		}
		first = ReadPanelMessageValue(pMessage, findKey(entry.m_nFirstSymbol, entry.m_pszFirstName),
									  entry.m_eFirstType, entry.m_pszFirstName);
	}
	else if (entry.m_nParams == 2)
	{
		// The pair is checked for both kinds of table, unlike the single parameter above, whose
		// type is checked for the static table alone.
		if (!IsAcceptedPanelParamPair(entry.m_eFirstType, entry.m_eSecondType))
		{
			UiSystem().DebugPrintf("Message '%s', sent to '%s', has invalid parameter types\n", pMessage->GetName(),
								 pPanel->GetName());
			return;
		}
		first = ReadPanelMessageValue(pMessage, findKey(entry.m_nFirstSymbol, entry.m_pszFirstName),
									  entry.m_eFirstType, entry.m_pszFirstName);
		second = ReadPanelMessageValue(pMessage, findKey(entry.m_nSecondSymbol, entry.m_pszSecondName),
									   entry.m_eSecondType, entry.m_pszSecondName);
	}
	if (entry.m_pfnInvoke)
		entry.m_pfnInvoke(pPanel, entry, first, second);
}

// Parses a resource position: an optional 'r' (from the far edge) or 'c' (from
// the centre) and a decimal number.
int ParsePanelResourcePos(const char *pszText, bool &bFromFarEdge, bool &bFromCentre)
{
	// Both flags are reset first, so a plain number such as "40" reports neither origin. "r40"
	// gives 40 with the far edge set, and "c-50" gives -50 with the centre set. The text must not
	// be null; an empty one gives 0.
	bFromFarEdge = bFromCentre = false;
	if (pszText[0] == 'r' || pszText[0] == 'R')
	{
		bFromFarEdge = true;
		++pszText;
	}
	else if (pszText[0] == 'c' || pszText[0] == 'C')
	{
		bFromCentre = true;
		++pszText;
	}
	// strtol returns 0 when no digits follow the letter, and its long may be wider than an int,
	// hence the clamp.
	return ClampToInt(std::strtol(pszText, nullptr, 10));
}

// The inverse of the reading in ApplySettings, for a position and screen size in the same units:
// on a screen 640 wide, x = 600 from the far edge is written as "r40", and x = 270 from the centre
// as "c-50", since 270 - 320 = -50.
void WritePanelResourcePos(KeyValues *pOut, const char *pszKey, int nPos, int nScreen, bool bFromFarEdge,
						   bool bFromCentre)
{
	if (bFromFarEdge)
		pOut->SetString(pszKey, ("r" + std::to_string(PanelCoordinate(std::int64_t{nScreen} - nPos))).c_str());
	else if (bFromCentre)
		pOut->SetString(pszKey, ("c" + std::to_string(PanelCoordinate(std::int64_t{nPos} - nScreen / 2))).c_str());
	else
		pOut->SetInt(pszKey, nPos);
}
} // namespace

Panel::Panel()
{
	ConstructPanel();
}

Panel::Panel(Panel *pParent)
{
	ConstructPanel();
	SetParent(pParent);
}

// Sets the name before the parent, so the panel already has its name when the tree links it to the
// parent.
Panel::Panel(Panel *pParent, const char *pszName)
{
	ConstructPanel();
	SetName(pszName);
	SetParent(pParent);
	SetBuildModeEditable(true);
}

Panel::Panel(Panel *pParent, const char *pszName, HScheme scheme) : Panel(pParent, pszName)
{
	SetScheme(scheme);
}

// Shared by the constructors: registers the class tables once, then creates the tree entry for
// this object. It has to run before anything that uses m_hPanel, so SetParent and SetName come
// after it.
void Panel::ConstructPanel()
{
	// A static initialiser runs once, on the first panel built, so the entries are not pushed
	// again for later panels. The maps are filled before that panel can receive a message and
	// resolve its symbols.
	static const bool s_bRegistered = [] {
		PanelMessageMap *pMap = RegisterPanelMessageMap("Panel", "");
		std::vector<PanelMessageMapEntry> &entries = pMap->m_Entries;
		entries.push_back(PanelMessage("Repaint", &Panel::Repaint));
		entries.push_back(PanelMessage("Command", &Panel::OnCommand, "command"));
		entries.push_back(PanelMessage("MouseCaptureLost", &Panel::OnMouseCaptureLost));
		entries.push_back(PanelMessage("SetFocus", &Panel::OnSetFocus));
		entries.push_back(PanelMessage("KillFocus", &Panel::OnKillFocus));
		entries.push_back(PanelMessage("Delete", &Panel::OnDelete));
		entries.push_back(PanelMessage("Tick", &Panel::OnTick));
		entries.push_back(PanelMessage("OnCursorMoved", &Panel::OnCursorMoved, "x", "y"));
		// This name leads straight to the On method, while "MouseFocusTicked" further down leads
		// to the Handle method. A tick passed up by a child under the first name therefore reaches
		// the parent without making it set its own cursor again.
		entries.push_back(PanelMessage("OnMouseFocusTicked", &Panel::OnMouseFocusTicked));
		entries.push_back(PanelMessage("OnRequestFocus", &Panel::OnRequestFocus, "subFocus", "defaultPanel"));
		entries.push_back(PanelMessage("OnScreenSizeChanged", &Panel::OnScreenSizeChanged, "oldwide", "oldtall"));
		entries.push_back(PanelMessage("CursorMoved", &Panel::HandleCursorMoved, "xpos", "ypos"));
		entries.push_back(PanelMessage("CursorEntered", &Panel::HandleCursorEntered));
		entries.push_back(PanelMessage("CursorExited", &Panel::HandleCursorExited));
		entries.push_back(PanelMessage("MousePressed", &Panel::HandleMousePressed, "code"));
		entries.push_back(PanelMessage("MouseDoublePressed", &Panel::HandleMouseDoublePressed, "code"));
		entries.push_back(PanelMessage("MouseReleased", &Panel::HandleMouseReleased, "code"));
		entries.push_back(PanelMessage("MouseWheeled", &Panel::HandleMouseWheeled, "delta"));
		entries.push_back(PanelMessage("KeyCodePressed", &Panel::HandleKeyCodePressed, "code"));
		entries.push_back(PanelMessage("KeyCodeTyped", &Panel::HandleKeyCodeTyped, "code"));
		entries.push_back(PanelMessage("KeyTyped", &Panel::HandleKeyTyped, "unichar"));
		entries.push_back(PanelMessage("KeyCodeReleased", &Panel::HandleKeyCodeReleased, "code"));
		entries.push_back(PanelMessage("KeyFocusTicked", &Panel::HandleKeyFocusTicked));
		entries.push_back(PanelMessage("MouseFocusTicked", &Panel::HandleMouseFocusTicked));
		entries.push_back(PanelMessage("Invalidate", &Panel::HandleInvalidate));

		// Each variable comes with a function that returns the member's address in a given panel,
		// so one shared entry serves all objects. The text in the last column is the default that
		// ApplyPanelAnimationDefaults has the converter apply.
		PanelAnimationMap *pAnimMap = RegisterPanelAnimationMap("Panel", "");
		AddPanelAnimationVariable(pAnimMap, "alpha", "m_flAlpha", "float", "255",
								  [](Panel *p) -> void * { return &p->m_flAlpha; });
		AddPanelAnimationVariable(pAnimMap, "PaintBackgroundType", "m_nPaintBackgroundType", "int", "0",
								  [](Panel *p) -> void * { return &p->m_nPaintBackgroundType; });
		AddPanelAnimationVariable(pAnimMap, "Texture1", "m_nBgTextureId1", "textureid", "qgui/hud/800corner1",
								  [](Panel *p) -> void * { return &p->m_nBgTextureId1; });
		AddPanelAnimationVariable(pAnimMap, "Texture2", "m_nBgTextureId2", "textureid", "qgui/hud/800corner2",
								  [](Panel *p) -> void * { return &p->m_nBgTextureId2; });
		AddPanelAnimationVariable(pAnimMap, "Texture3", "m_nBgTextureId3", "textureid", "qgui/hud/800corner3",
								  [](Panel *p) -> void * { return &p->m_nBgTextureId3; });
		AddPanelAnimationVariable(pAnimMap, "Texture4", "m_nBgTextureId4", "textureid", "qgui/hud/800corner4",
								  [](Panel *p) -> void * { return &p->m_nBgTextureId4; });
		return true;
	}();
	(void)s_bRegistered;

	LivePanels().insert(this);
	// The handle comes first, then Init binds it to this object; the position and size calls below
	// work through that handle and need both steps done.
	m_hPanel = UiSystem().AllocPanel();
	PanelTree().Init(m_hPanel, this);
	SetPos(0, 0);
	SetSize(DEFAULT_WIDE, DEFAULT_TALL);
}

// Takes the panel apart in a fixed order: out of the live set, away from its parent, rid of its
// children, and only then the handle is freed, because the child loop still needs it.
Panel::~Panel()
{
	LivePanels().erase(this);
	// With the deletion mark set, a MarkForDeletion call that arrives during teardown returns at
	// once instead of starting a second delete.
	m_bAutoDelete = false;
	m_bMarkedForDeletion = true;
	SetParentHandle(0);
	// Child 0 is taken each time because the list shrinks as children leave. Children with
	// auto-delete set are destroyed with the parent; the others are detached and live on without a
	// parent.
	for (int nChildren = PanelTree().GetChildCount(m_hPanel); nChildren > 0;)
	{
		const HPanel child = PanelTree().GetChild(m_hPanel, 0);
		if (PanelTree().IsAutoDeleteSet(child))
			PanelTree().DeletePanel(child);
		else
			PanelTree().SetParent(child, 0);
		// A child that stayed (a client that did not free itself) is let go.
		const int nLeft = PanelTree().GetChildCount(m_hPanel);
		// Compares the count from before and after the step. Should it stay at 3, for example, the
		// child is detached here, since otherwise the loop would pick the same child for ever.
		if (nLeft >= nChildren)
			PanelTree().SetParent(child, 0);
		nChildren = PanelTree().GetChildCount(m_hPanel);
	}
	delete[] m_pszName;
	m_pszName = nullptr;
	delete m_pTooltip;
	m_pTooltip = nullptr;
	UiSystem().FreePanel(m_hPanel);
	delete[] m_pActionSignalTargets;
	m_pActionSignalTargets = nullptr;
}

// The address is only compared with the set and not followed, so a pointer to a panel that is
// already destroyed may be passed. It must be the Panel address itself, as that is what the
// constructor stored.
bool IsLivePanel(const void *pAddress)
{
	return pAddress && LivePanels().contains(pAddress);
}

// ---- the services' face ----

HPanel Panel::GetPanelHandle()
{
	return m_hPanel;
}

// The per-frame step. Layout waits while the panel is hidden: the dirty flag stays set and the
// layout runs on the first Think after the panel is shown. OnThink runs whether or not the panel
// is visible.
void Panel::Think()
{
	if (IsVisible())
	{
		if (m_pTooltip)
			m_pTooltip->PerformShowTooltip();
		if (m_bLayoutDirty)
			PerformLayoutStep();
	}
	OnThink();
}

// Applies the animation defaults before the scheme, so that the scheme's values are the ones that
// last. If no scheme can be found the dirty flag stays set, and the next call tries again.
void Panel::ApplySchemeSettingsIfNeeded()
{
	if (m_bAnimationDefaultsPending)
		ApplyPanelAnimationDefaults();
	if (!m_bSchemeDirty)
		return;
	PROFILE_SCOPE("ApplySchemeSettings");
	IQGuiSchemeManager *pSchemes = scheme();
	IQGuiScheme *pScheme = pSchemes ? pSchemes->GetIScheme(GetScheme()) : nullptr;
	if (pScheme)
		ApplySchemeSettings(pScheme);
}

// Paints this panel and then its children, so children cover their parent and later children cover
// earlier ones. bRepaint asks for drawing; bAllowForce lets a panel's own pending repaint turn
// drawing on even when the caller did not ask for it.
void Panel::PaintTree(bool bRepaint, bool bAllowForce)
{
	if (!IsVisible())
		return;
	if (m_bNeedsRepaint && bAllowForce)
		bRepaint = true;
	// The pending mark is cleared only where it could be honoured. A child walked with both
	// arguments false keeps its mark for a later paint.
	if (bAllowForce)
		m_bNeedsRepaint = false;

	// This comes after the forced repaint above, so a panel that is wholly clipped draws nothing
	// even if it asked to. Its children are still visited.
	int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
	GetClipRect(x0, y0, x1, y1);
	if (x1 <= x0 || y1 <= y0)
		bRepaint = false;

	IQGuiSurface *pSurface = surface();
	const float flOldAlpha = pSurface->GetAlphaMultiplier();
	// Alpha multiplies down the tree: a panel at 128 gives about 0.5, and a child at 128 inside it
	// is drawn at about 0.25. The old multiplier is put back at the end, so siblings are not
	// affected.
	pSurface->SetAlphaMultiplier(ClampedPanelAlpha(m_flAlpha) * kPanelAlphaStep * flOldAlpha);

	if (bRepaint && (m_bPaintBorder || m_bPaintBackground || m_bPaintEnabled))
	{
		// Background and content are painted in two separate brackets with a different flag for
		// each, so a Begin must be matched by its End before the next one starts.
		pSurface->BeginPanelPaint(m_hPanel, false);
		if (m_bPaintBackground)
			PaintBackground();
		pSurface->EndPanelPaint(m_hPanel);
		pSurface->BeginPanelPaint(m_hPanel, true);
		if (m_bPaintEnabled)
			Paint();
		pSurface->EndPanelPaint(m_hPanel);
	}

	// The count is read again on each pass, so the loop stays within the list if painting a child
	// adds or removes one.
	for (int i = 0; i < PanelTree().GetChildCount(m_hPanel); ++i)
	{
		const HPanel child = PanelTree().GetChild(m_hPanel, i);
		if (pSurface->ShouldPaintChild(child))
		{
			PanelTree().PaintTree(child, bRepaint, bAllowForce);
		}
		else
		{
			// The surface paints this child by itself, so it is told that the child is out of
			// date, and the walk goes on below it without drawing or using up repaint marks.
			pSurface->Invalidate(child);
			PanelTree().PaintTree(child, false, false);
		}
	}

	// Border, build overlays and PostChildPaint come after the children, so that they lie on top
	// of them.
	if (bRepaint)
	{
		if (m_bPaintBorder && m_pBorder)
		{
			pSurface->BeginPanelPaint(m_hPanel, false);
			PaintBorder();
			pSurface->EndPanelPaint(m_hPanel);
		}
		if (IsBuildModeActive())
			PaintBuildOverlays();
		if (m_bPostChildPaint)
		{
			pSurface->BeginPanelPaint(m_hPanel, false);
			PostChildPaint();
			pSurface->EndPanelPaint(m_hPanel);
		}
	}

	pSurface->SetAlphaMultiplier(flOldAlpha);
	pSurface->FinishPanelPaint(m_hPanel);
}

// Marks the controls selected in the build group. Each is painted inside its own bracket, so its
// overlay uses that control's coordinates and not this panel's. References whose panel is gone
// give null and are skipped.
void Panel::PaintBuildOverlays()
{
	CUtlVector<SafePanelRef> *pSelection = m_pBuildGroup->GetSelection();
	for (int i = 0; pSelection && i < pSelection->Count(); ++i)
	{
		Panel *pControl = (*pSelection)[i].Get();
		if (!pControl)
			continue;
		surface()->BeginPanelPaint(pControl->GetPanelHandle(), false);
		pControl->PaintBuildOverlay();
		surface()->EndPanelPaint(pControl->GetPanelHandle());
	}
	m_pBuildGroup->PaintRulers();
}

// Leaves a mark for the next PaintTree that allows forcing, and tells the surface about the change
// if there is one yet.
void Panel::Repaint()
{
	m_bNeedsRepaint = true;
	if (IQGuiSurface *pSurface = surface())
		pSurface->Invalidate(m_hPanel);
}

// Finds the deepest panel under a screen point, or 0. A panel that is hidden or takes no mouse
// input removes its whole subtree from the search, since its children are not asked.
HPanel Panel::FindPanelAt(int x, int y, bool bIncludePopups)
{
	if (!IsVisible() || !IsMouseInputEnabled())
		return 0;
	const int nChildren = PanelTree().GetChildCount(m_hPanel);
	if (bIncludePopups)
	{
		// Popups are tried in the first pass and ordinary children in the second, each from last
		// to first because PaintTree draws the last child on top. The children come before the
		// panel's own rectangle, as a popup may lie outside its parent.
		for (int pass = 0; pass < 2; ++pass)
		{
			const bool bPopups = pass == 0;
			for (int i = nChildren - 1; i >= 0; --i)
			{
				const HPanel child = PanelTree().GetChild(m_hPanel, i);
				if (PanelTree().IsPopup(child) != bPopups)
					continue;
				const HPanel found = PanelTree().FindPanelAt(child, x, y, true);
				if (found)
					return found;
			}
		}
		return IsWithin(x, y) ? m_hPanel : 0;
	}
	// Without popups, a point outside this panel ends the search before any child is asked.
	if (!IsWithin(x, y))
		return 0;
	for (int i = nChildren - 1; i >= 0; --i)
	{
		const HPanel child = PanelTree().GetChild(m_hPanel, i);
		if (PanelTree().IsPopup(child))
			continue;
		const HPanel found = PanelTree().FindPanelAt(child, x, y, false);
		if (found)
			return found;
	}
	return m_hPanel;
}

void Panel::GetInset(int &left, int &top, int &right, int &bottom)
{
	PanelTree().GetInset(m_hPanel, left, top, right, bottom);
}

void Panel::GetClipRect(int &x0, int &y0, int &x1, int &y1)
{
	PanelTree().GetClipRect(m_hPanel, x0, y0, x1, y1);
}

void Panel::OnChildAdded(HPanel)
{
}

// A new size only marks the layout as pending, so several size changes in a row cost one layout at
// the next Think.
void Panel::OnSizeChanged(int, int)
{
	InvalidateLayout(false, false);
}

void Panel::OnFocusChanged(HPanel)
{
}

// The name of the passed KeyValues picks an animation variable. If this panel has none by that
// name, the request climbs the parents until one answers, and false comes back from the top.
bool Panel::RequestInfo(KeyValues *pOutputData)
{
	if (GetPanelAnimationData(pOutputData))
		return true;
	const HPanel parent = GetParentHandle();
	return parent ? PanelTree().RequestInfo(parent, pOutputData) : false;
}

// Starts a climb: OnRequestFocus sends the request to the parent, whose own OnRequestFocus sends
// it further, until a class that overrides it handles the request. The direction is not used here.
void Panel::RequestFocus(int)
{
	OnRequestFocus(m_hPanel, 0);
}

// The base panel keeps no order among its children, so it asks its parent, giving its own handle
// as the place to search from.
bool Panel::RequestFocusPrev(HPanel)
{
	const HPanel parent = GetParentHandle();
	return parent ? PanelTree().RequestFocusPrev(parent, m_hPanel) : false;
}

bool Panel::RequestFocusNext(HPanel)
{
	const HPanel parent = GetParentHandle();
	return parent ? PanelTree().RequestFocusNext(parent, m_hPanel) : false;
}

// Finds the handler for a message by symbol. The class's own map is searched before its base maps,
// so an entry in a derived class replaces one of the same name below it, and the static tables are
// tried only when no map matches. A message without an entry is ignored, and the message is not
// freed here.
void Panel::OnMessage(KeyValues *pParams, HPanel)
{
	if (!pParams)
		return;
	const int nSymbol = pParams->GetSymbol();
	PanelMessageMap *pOwnMap = GetMessageMap();
	// Stopping at the first resolved map is enough: the walk that resolved it went on through its
	// base maps as well.
	for (PanelMessageMap *pMap = pOwnMap; pMap && !pMap->m_bProcessed; pMap = pMap->m_pBaseMap)
	{
		ResolvePanelMessageSymbols(pMap->m_Entries);
		pMap->m_bProcessed = true;
	}
	for (PanelMessageMap *pMap = pOwnMap; pMap; pMap = pMap->m_pBaseMap)
	{
		for (const PanelMessageMapEntry &entry : pMap->m_Entries)
		{
			if (entry.m_nNameSymbol == nSymbol)
			{
				// Return straight after the call, without touching this panel: the "Delete"
				// handler destroys it.
				DispatchPanelMessageEntry(this, entry, pParams, false);
				return;
			}
		}
	}
	for (PanelStaticMessageTable *pTable = GetPanelMap(); pTable; pTable = pTable->m_pBaseTable)
	{
		// The static tables are resolved one by one as the search reaches them, so a match in a
		// derived table leaves its base tables unresolved for now.
		if (!pTable->m_bProcessed)
		{
			ResolvePanelMessageSymbols(pTable->m_Entries);
			pTable->m_bProcessed = true;
		}
		for (const PanelMessageMapEntry &entry : pTable->m_Entries)
		{
			if (entry.m_nNameSymbol == nSymbol)
			{
				DispatchPanelMessageEntry(this, entry, pParams, true);
				return;
			}
		}
	}
}

HPanel Panel::GetCurrentKeyFocus()
{
	return 0;
}

int Panel::GetTabPosition()
{
	return m_nTabPosition;
}

const char *Panel::GetName()
{
	return m_pszName ? m_pszName : "";
}

const char *Panel::GetClassName()
{
	PanelMessageMap *pMap = GetMessageMap();
	return pMap && pMap->m_pszClassName ? pMap->m_pszClassName : "Panel";
}

// Takes the panel's own scheme if it has one, else the nearest parent's, and at the top of the
// tree the manager's default. Setting a scheme on one panel thus also covers children that set
// none.
HScheme Panel::GetScheme()
{
	if (m_hScheme)
		return m_hScheme;
	const HPanel parent = GetParentHandle();
	if (parent)
		return PanelTree().GetScheme(parent);
	IQGuiSchemeManager *pSchemes = scheme();
	return pSchemes ? pSchemes->GetDefaultScheme() : 0;
}

bool Panel::IsProportional()
{
	return m_bProportional;
}

bool Panel::IsAutoDeleteSet()
{
	return m_bAutoDelete;
}

// The object is gone after this call, so it must have been made with new, and nothing may use it
// afterwards.
void Panel::DeletePanel()
{
	delete this;
}

void *Panel::QueryInterface(int id)
{
	return id == 0 ? this : nullptr;
}

Panel *Panel::GetPanel()
{
	return this;
}

const char *Panel::GetModuleName()
{
	return qgui::GetModuleName();
}

// ---- slots 27 on ----

PanelMessageMap *Panel::GetMessageMap()
{
	static PanelMessageMap *s_pMap = FindOrAddPanelMessageMap("Panel");
	return s_pMap;
}

PanelAnimationMap *Panel::GetAnimMap()
{
	static PanelAnimationMap *s_pMap = FindOrAddPanelAnimationMap("Panel");
	return s_pMap;
}

void Panel::SetVisible(bool bState)
{
	PanelTree().SetVisible(m_hPanel, bState);
}

bool Panel::IsVisible()
{
	return PanelTree().IsVisible(m_hPanel);
}

// Passes the message on to the queue. With no target there is nobody to pass it to, so it is
// destroyed here; in both cases the caller must not use it again.
void Panel::PostMessage(Panel *pTarget, KeyValues *pMessage, float flDelay)
{
	if (!pTarget)
	{
		if (pMessage)
			pMessage->Destroy();
		return;
	}
	PostMessageToHandle(pTarget->GetPanelHandle(), pMessage, flDelay);
}

void Panel::PostMessageToHandle(HPanel target, KeyValues *pMessage, float flDelay)
{
	UiSystem().PostMessage(target, pMessage, m_hPanel, flDelay);
}

Panel *Panel::GetParent()
{
	const HPanel parent = GetParentHandle();
	return parent ? PanelTree().GetPanel(parent, GetModuleName()) : nullptr;
}

HPanel Panel::GetParentHandle()
{
	return PanelTree().GetParent(m_hPanel);
}

// Moves the panel in the tree, then takes over the parent's proportional and input settings. The
// parent is read back from the tree, not taken from the argument. Popups and panels left without a
// parent keep the settings they had.
void Panel::SetParentHandle(HPanel newParent)
{
	PanelTree().SetParent(m_hPanel, newParent);
	const HPanel parent = GetParentHandle();
	if (!parent || IsPopup())
		return;
	SetProportional(PanelTree().IsProportional(parent));
	const bool bParentKeyboard = PanelTree().IsKeyBoardInputEnabled(parent);
	// Set only on a difference, because the setter walks all the children.
	if (bParentKeyboard != IsKeyBoardInputEnabled())
		SetKeyBoardInputEnabled(bParentKeyboard);
	const bool bParentMouse = PanelTree().IsMouseInputEnabled(parent);
	if (bParentMouse != IsMouseInputEnabled())
		SetMouseInputEnabled(bParentMouse);
}

void Panel::SetParent(Panel *pNewParent)
{
	SetParentHandle(pNewParent ? pNewParent->GetPanelHandle() : 0);
}

bool Panel::HasParent(HPanel potentialParent)
{
	return potentialParent ? PanelTree().HasParent(m_hPanel, potentialParent) : false;
}

// Decides what the parent's destructor does with this panel: with true it is deleted along with
// the parent, with false it is only detached and its creator must delete it.
void Panel::SetAutoDelete(bool bState)
{
	m_bAutoDelete = bState;
}

// Adds a receiver for PostActionSignal, once at most. Targets are kept as persistent handles,
// which are turned back into panel handles at the time of sending, so a target that no longer
// exists is skipped.
void Panel::AddActionSignalTargetHandle(HPanel target)
{
	if (!target)
		return;
	const HPersistentPanel persistent = UiSystem().PanelToPersistent(target);
	for (int i = 0; i < m_nActionSignalTargets; ++i)
	{
		if (m_pActionSignalTargets[i] == persistent)
			return;
	}
	if (m_nActionSignalTargets == m_nActionSignalCapacity)
	{
		// The array doubles when full: 1, 2, 4, 8. The old entries are copied before the old array
		// is freed.
		const int nCapacity = m_nActionSignalCapacity ? m_nActionSignalCapacity * 2 : 1;
		HPersistentPanel *pTargets = new HPersistentPanel[nCapacity]();
		for (int i = 0; i < m_nActionSignalTargets; ++i)
			pTargets[i] = m_pActionSignalTargets[i];
		delete[] m_pActionSignalTargets;
		m_pActionSignalTargets = pTargets;
		m_nActionSignalCapacity = nCapacity;
	}
	m_pActionSignalTargets[m_nActionSignalTargets++] = persistent;
}

void Panel::AddActionSignalTarget(Panel *pTarget)
{
	if (pTarget)
		AddActionSignalTargetHandle(pTarget->GetPanelHandle());
}

void Panel::RemoveActionSignalTarget(Panel *pTarget)
{
	if (!pTarget)
		return;
	const HPersistentPanel persistent = UiSystem().PanelToPersistent(pTarget->GetPanelHandle());
	for (int i = 0; i < m_nActionSignalTargets; ++i)
	{
		if (m_pActionSignalTargets[i] != persistent)
			continue;
		// Moves the later entries down by one, so the targets keep their order and slots 0 to
		// count - 1 stay filled. The capacity is unchanged.
		for (int j = i + 1; j < m_nActionSignalTargets; ++j)
			m_pActionSignalTargets[j - 1] = m_pActionSignalTargets[j];
		--m_nActionSignalTargets;
		return;
	}
}

// Sends the message to the action targets and takes ownership of it. Targets after the first get
// copies and the first gets the original, so with three targets two copies are made. The original
// goes last because it can no longer be copied once it has been handed over.
void Panel::PostActionSignal(KeyValues *pMessage)
{
	if (!pMessage)
		return;
	// Added before any copy is made, so that each receiver can tell which panel sent the signal.
	pMessage->SetPointer("panel", static_cast<Panel *>(this));
	for (int i = m_nActionSignalTargets - 1; i >= 1; --i)
	{
		const HPanel target = UiSystem().PersistentToPanel(m_pActionSignalTargets[i]);
		if (target)
			UiSystem().PostMessage(target, pMessage->DeepCopy(), m_hPanel, 0.0f);
	}
	const HPanel first = m_nActionSignalTargets > 0 ? UiSystem().PersistentToPanel(m_pActionSignalTargets[0]) : 0;
	// With no targets, or with a first target that is gone, nobody takes the original and it is
	// destroyed here.
	if (first)
		UiSystem().PostMessage(first, pMessage, m_hPanel, 0.0f);
	else
		pMessage->Destroy();
}

bool Panel::RequestInfoFromChild(const char *pszChildName, KeyValues *pOutputData)
{
	Panel *pChild = FindChildByName(pszChildName);
	return pChild ? pChild->RequestInfo(pOutputData) : false;
}

// Takes ownership of the message in both cases: it is posted if the child is found and destroyed
// if not.
void Panel::PostMessageToChild(const char *pszChildName, KeyValues *pMessage)
{
	Panel *pChild = FindChildByName(pszChildName);
	if (pChild)
		PostMessage(pChild, pMessage);
	else if (pMessage)
		pMessage->Destroy();
}

bool Panel::SetInfo(KeyValues *pInputData)
{
	return SetPanelAnimationData(pInputData);
}

// Does nothing when the state is unchanged, which saves a layout and a repaint on repeated calls.
void Panel::SetEnabled(bool bState)
{
	if (bState == IsEnabled())
		return;
	PanelTree().SetEnabled(m_hPanel, bState);
	InvalidateLayout(false, false);
	Repaint();
}

bool Panel::IsEnabled()
{
	return PanelTree().IsEnabled(m_hPanel);
}

bool Panel::IsPopup()
{
	return PanelTree().IsPopup(m_hPanel);
}

// A popup's place in front is kept by the surface, an ordinary panel's by the tree among its
// siblings, so the request goes to whichever of the two applies.
void Panel::MoveToFront()
{
	if (!IsPopup())
		PanelTree().MoveToFront(m_hPanel);
	else if (IQGuiSurface *pSurface = surface())
		pSurface->BringToFront(m_hPanel);
}

void Panel::SetBgColor(Color color)
{
	m_BgColor = color;
}

void Panel::SetFgColor(Color color)
{
	m_FgColor = color;
}

Color Panel::GetBgColor()
{
	return m_BgColor;
}

Color Panel::GetFgColor()
{
	return m_FgColor;
}

void Panel::SetCursor(int cursor)
{
	m_nCursor = cursor;
}

int Panel::GetCursor()
{
	return m_nCursor;
}

bool Panel::HasFocus()
{
	IQGuiInput *pInput = input();
	return pInput && pInput->GetFocus() == m_hPanel;
}

// True if the focus is on this panel or on one of its descendants at any depth. With no focus at
// all the handle is 0 and the answer is false.
bool Panel::HasFocusWithin()
{
	IQGuiInput *pInput = input();
	const HPanel focus = pInput ? pInput->GetFocus() : 0;
	return focus && (focus == m_hPanel || PanelTree().HasParent(focus, m_hPanel));
}

// Marks the layout as pending, and can also reload the scheme or lay out at once. Without
// bLayoutNow the layout is left to Think.
void Panel::InvalidateLayout(bool bLayoutNow, bool bReloadScheme)
{
	m_bLayoutDirty = true;
	if (bReloadScheme)
	{
		m_bSchemeDirty = true;
		// The whole subtree is marked and refreshed before this panel, so when its own layout runs
		// the children already have their new scheme settings.
		for (int i = 0; i < GetChildCount(); ++i)
		{
			Panel *pChild = GetChild(i);
			if (pChild)
				pChild->InvalidateLayout(bLayoutNow, true);
		}
		ApplySchemeSettingsIfNeeded();
	}
	if (bLayoutNow)
	{
		PerformLayoutStep();
		Repaint();
	}
}

void Panel::SetTabPosition(int position)
{
	m_nTabPosition = position;
}

// Takes the border's insets and background type along with it, so a background type set earlier is
// replaced. A null border clears the insets but leaves the background type. The panel does not
// delete the border.
void Panel::SetBorder(IQGuiBorder *pBorder)
{
	m_pBorder = pBorder;
	if (pBorder)
	{
		int left = 0, top = 0, right = 0, bottom = 0;
		pBorder->GetInset(left, top, right, bottom);
		PanelTree().SetInset(m_hPanel, left, top, right, bottom);
		SetPaintBackgroundType(pBorder->GetPaintBackgroundType());
	}
	else
	{
		PanelTree().SetInset(m_hPanel, 0, 0, 0, 0);
	}
}

IQGuiBorder *Panel::GetBorder()
{
	return m_pBorder;
}

void Panel::SetPaintBorderEnabled(bool bState)
{
	m_bPaintBorder = bState;
}

void Panel::SetPaintBackgroundEnabled(bool bState)
{
	m_bPaintBackground = bState;
}

void Panel::SetPaintEnabled(bool bState)
{
	m_bPaintEnabled = bState;
}

void Panel::SetPostChildPaintEnabled(bool bState)
{
	m_bPostChildPaint = bState;
}

// Holds the type within 0..2: -1 becomes 0 and 7 becomes 2.
void Panel::SetPaintBackgroundType(int type)
{
	m_nPaintBackgroundType = type < 0 ? 0 : (type > 2 ? 2 : type);
}

// The size left inside the border: a panel of 100 by 50 with an inset of 2 on each side gives 96
// by 46. Without a border it is the full size.
void Panel::GetPaintSize(int &wide, int &tall)
{
	GetSize(wide, tall);
	if (!m_pBorder)
		return;
	int left = 0, top = 0, right = 0, bottom = 0;
	m_pBorder->GetInset(left, top, right, bottom);
	wide -= left + right;
	tall -= top + bottom;
}

void Panel::SetBuildGroup(BuildGroup *pBuildGroup)
{
	m_pBuildGroup = pBuildGroup;
	if (pBuildGroup)
		pBuildGroup->AddControl(this);
}

bool Panel::IsBuildModeActive()
{
	return m_pBuildGroup && m_pBuildGroup->IsEnabled();
}

bool Panel::IsCursorNone()
{
	return m_nCursor == 0;
}

bool Panel::IsCursorOver()
{
	int x = 0, y = 0;
	input()->GetCursorPos(x, y);
	return IsWithin(x, y);
}

// Requests deletion, once only. While the UI runs, the panel is queued and stays alive for the
// code now using it; otherwise it is deleted here, so a caller must not use the panel after this
// returns.
void Panel::MarkForDeletion()
{
	if (m_bMarkedForDeletion)
		return;
	m_bMarkedForDeletion = true;
	// Auto-delete is switched off so that a parent destroyed in the meantime only detaches this
	// panel and does not delete it as well.
	m_bAutoDelete = false;
	if (UiSystem().IsRunning())
		UiSystem().MarkPanelForDeletion(m_hPanel);
	else
		delete this;
}

bool Panel::IsLayoutInvalid()
{
	return m_bLayoutDirty;
}

Panel *Panel::HasHotkey(wchar_t)
{
	return nullptr;
}

bool Panel::IsOpaque()
{
	return IsVisible() && m_bPaintBackground && m_BgColor.a() == 255;
}

// Only stores the handle. The colours change when ApplySchemeSettings next runs, for which
// InvalidateLayout with bReloadScheme set is the way.
void Panel::SetScheme(HScheme scheme)
{
	m_hScheme = scheme;
}

// An empty name or one the manager does not know leaves the present scheme in place.
void Panel::SetSchemeByName(const char *pszTag)
{
	if (!pszTag || !pszTag[0])
		return;
	const HScheme named = scheme()->GetScheme(pszTag);
	if (named)
		SetScheme(named);
}

Color Panel::GetSchemeColorDefault(const char *pszKey, Color defaultColor, IQGuiScheme *pScheme)
{
	return pScheme ? pScheme->GetColor(pszKey, defaultColor) : defaultColor;
}

Color Panel::GetSchemeColor(const char *pszKey, IQGuiScheme *pScheme)
{
	return GetSchemeColorDefault(pszKey, Color(255, 255, 255, 255), pScheme);
}

// Reads the colours, falling back to opaque white for a missing key or scheme. It also clears the
// scheme's dirty flag, so an override that does not call this version has its scheme applied again
// at each check.
void Panel::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	SetFgColor(GetSchemeColor("Panel.FgColor", pScheme));
	SetBgColor(GetSchemeColor("Panel.BgColor", pScheme));
	m_bSchemeDirty = false;
	if (IsBuildModeActive())
		m_pBuildGroup->ApplySchemeSettings(pScheme);
}

// Sets the panel up from a resource block. Missing keys are not all treated alike: position, size,
// z order, name and the two paint switches keep their values, while visible and enabled return to
// 1, and AutoResize, PinCorner and tabPosition to 0.
void Panel::ApplySettings(KeyValues *pInResourceData)
{
	if (!pInResourceData)
		return;
	// The animation variables come first, so the ordinary keys read below have the last word.
	ApplyPanelAnimationResource(pInResourceData);

	// The alignment flags are cleared before reading, so a reload with a plain "40" in place of
	// "r40" does not leave the panel marked as right aligned.
	m_nFlags &= static_cast<std::uint8_t>(~(PANEL_FLAG_RIGHT_ALIGNED | PANEL_FLAG_CENTER_ALIGNED_X |
											PANEL_FLAG_BOTTOM_ALIGNED | PANEL_FLAG_CENTER_ALIGNED_Y));
	int nScreenWide = 0, nScreenTall = 0;
	surface()->GetScreenSize(nScreenWide, nScreenTall);
	int x = 0, y = 0;
	GetPos(x, y);

	// Reads one coordinate. On a screen 640 wide, "r40" gives 640 - 40 = 600 and "c-50" gives -50
	// + 320 = 270. In a proportional panel only the number from the file is scaled, before it is
	// combined with the real screen size.
	auto readPos = [&](const char *pszKey, int nScreen, std::uint8_t farFlag, std::uint8_t centreFlag, int &nPos) {
		if (!pInResourceData->FindKey(pszKey))
			return;
		bool bFar = false, bCentre = false;
		int nValue = ParsePanelResourcePos(pInResourceData->GetString(pszKey, ""), bFar, bCentre);
		if (IsProportional())
			nValue = scheme()->ScaleProportional(nValue);
		if (bFar)
		{
			m_nFlags |= farFlag;
			nPos = PanelCoordinate(std::int64_t{nScreen} - nValue);
		}
		else if (bCentre)
		{
			m_nFlags |= centreFlag;
			nPos = PanelCoordinate(std::int64_t{nValue} + nScreen / 2);
		}
		else
		{
			nPos = nValue;
		}
	};
	readPos("xpos", nScreenWide, PANEL_FLAG_RIGHT_ALIGNED, PANEL_FLAG_CENTER_ALIGNED_X, x);
	readPos("ypos", nScreenTall, PANEL_FLAG_BOTTOM_ALIGNED, PANEL_FLAG_CENTER_ALIGNED_Y, y);
	SetPos(x, y);

	if (pInResourceData->FindKey("zpos"))
		SetZPos(pInResourceData->GetInt("zpos", 0));

	// Deliberately only the sizes the file gives are scaled: a size it leaves
	// out is already in pixels, and scaling it again would grow the panel at
	// every reload.
	int wide = 0, tall = 0;
	GetSize(wide, tall);
	auto readSize = [&](const char *pszKey, int &nSize) {
		if (!pInResourceData->FindKey(pszKey))
			return;
		// The present size is the default, so it stays if the key holds no usable number.
		nSize = pInResourceData->GetInt(pszKey, nSize);
		if (IsProportional())
			nSize = scheme()->ScaleProportional(nSize);
	};
	readSize("wide", wide);
	readSize("tall", tall);
	SetSize(wide, tall);

	SetAutoResize(pInResourceData->GetInt("AutoResize", 0));
	SetPinCorner(pInResourceData->GetInt("PinCorner", 0));

	// Brings the scheme in now, before the remaining keys are read, so a pending scheme does not
	// have to wait for its usual turn.
	if (pInResourceData->GetInt("IgnoreScheme", 0))
		ApplySchemeSettingsIfNeeded();

	const int nVisible = pInResourceData->GetInt("visible", 1);
	// Values other than 0 and 1 leave the visibility as it is.
	if (nVisible == 0)
		SetVisible(false);
	else if (nVisible == 1)
		SetVisible(true);

	SetEnabled(pInResourceData->GetInt("enabled", 1) != 0);
	SetTabPosition(pInResourceData->GetInt("tabPosition", 0));

	const char *pszTooltip = pInResourceData->GetString("tooltiptext", "");
	// Checked before GetTooltip, which would otherwise create a tooltip object for each panel that
	// has no text.
	if (pszTooltip && pszTooltip[0])
		GetTooltip()->SetText(pszTooltip);

	// The default of -1 tells a missing key from a 0 in the file: missing keeps the present state,
	// 0 switches painting off.
	const int nPaintBackground = pInResourceData->GetInt("paintbackground", -1);
	if (nPaintBackground >= 0)
		SetPaintBackgroundEnabled(nPaintBackground != 0);
	const int nPaintBorder = pInResourceData->GetInt("paintborder", -1);
	if (nPaintBorder >= 0)
		SetPaintBorderEnabled(nPaintBorder != 0);

	if (pInResourceData->FindKey("fieldName"))
		SetName(pInResourceData->GetString("fieldName", ""));
}

// Writes the panel under the keys that ApplySettings reads. Tooltip text and z order are written
// only when there is something to store.
void Panel::GetSettings(KeyValues *pOutResourceData)
{
	if (!pOutResourceData)
		return;
	pOutResourceData->SetString("ControlName", GetClassName());
	pOutResourceData->SetString("fieldName", GetName());

	int x = 0, y = 0;
	GetPos(x, y);
	// Positions and sizes are stored in the unscaled units of the file, so for a proportional
	// panel the scaling done on reading is undone here.
	if (IsProportional())
	{
		x = scheme()->UnscaleProportional(x);
		y = scheme()->UnscaleProportional(y);
	}
	int nScreenWide = 0, nScreenTall = 0;
	surface()->GetScreenSize(nScreenWide, nScreenTall);
	WritePanelResourcePos(pOutResourceData, "xpos", x, nScreenWide, (m_nFlags & PANEL_FLAG_RIGHT_ALIGNED) != 0,
						  (m_nFlags & PANEL_FLAG_CENTER_ALIGNED_X) != 0);
	WritePanelResourcePos(pOutResourceData, "ypos", y, nScreenTall, (m_nFlags & PANEL_FLAG_BOTTOM_ALIGNED) != 0,
						  (m_nFlags & PANEL_FLAG_CENTER_ALIGNED_Y) != 0);

	// Looks at the member directly, because GetTooltip would create a tooltip merely to find it
	// empty.
	if (m_pTooltip && m_pTooltip->GetText()[0])
		pOutResourceData->SetString("tooltiptext", m_pTooltip->GetText());
	const int z = GetZPos();
	if (z != 0)
		pOutResourceData->SetInt("zpos", z);

	int wide = 0, tall = 0;
	GetSize(wide, tall);
	if (IsProportional())
	{
		wide = scheme()->UnscaleProportional(wide);
		tall = scheme()->UnscaleProportional(tall);
	}
	pOutResourceData->SetInt("wide", wide);
	pOutResourceData->SetInt("tall", tall);
	pOutResourceData->SetInt("AutoResize", GetAutoResize());
	pOutResourceData->SetInt("PinCorner", GetPinCorner());
	pOutResourceData->SetInt("visible", IsVisible() ? 1 : 0);
	pOutResourceData->SetInt("enabled", IsEnabled() ? 1 : 0);
	pOutResourceData->SetInt("tabPosition", GetTabPosition());
}

const char *Panel::GetDescription()
{
	return kPanelDescription;
}

void Panel::ApplyUserConfigSettings(KeyValues *)
{
}

void Panel::GetUserConfigSettings(KeyValues *)
{
}

bool Panel::HasUserConfigSettings()
{
	return false;
}

void Panel::OnCommand(const char *)
{
}

void Panel::OnMouseCaptureLost()
{
	if (m_pTooltip)
		m_pTooltip->ResetDelay();
}

void Panel::OnSetFocus()
{
	Repaint();
}

void Panel::OnKillFocus()
{
	Repaint();
}

// Handler of the "Delete" message. The object no longer exists when it returns.
void Panel::OnDelete()
{
	delete this;
}

void Panel::OnThink()
{
}

void Panel::OnTick()
{
}

void Panel::OnCursorMoved(int, int)
{
}

void Panel::OnCursorEntered()
{
}

void Panel::OnCursorExited()
{
}

void Panel::OnMousePressed(MouseCode_t)
{
}

void Panel::OnMouseDoublePressed(MouseCode_t)
{
}

void Panel::OnMouseReleased(MouseCode_t)
{
}

// Sent up as "MouseWheeled", so the parent's filter runs on it too. The message climbs until a
// class handles it, or until a panel in build mode or without mouse input stops it.
void Panel::OnMouseWheeled(int delta)
{
	SendMessageToParent(new KeyValues("MouseWheeled", "delta", delta));
}

void Panel::OnKeyCodePressed(KeyCode_t code)
{
	SendMessageToParent(new KeyValues("KeyCodePressed", "code", static_cast<int>(code)));
}

// Tab moves the focus, backwards with either shift key held and otherwise forwards; it is not
// passed on as a key. Other keys go to the parent, so an unhandled key climbs the tree.
void Panel::OnKeyCodeTyped(KeyCode_t code)
{
	if (code != KEY_TAB)
	{
		SendMessageToParent(new KeyValues("KeyCodeTyped", "code", static_cast<int>(code)));
		return;
	}
	IQGuiInput *pInput = input();
	if (pInput && (pInput->IsKeyDown(KEY_LEFT_SHIFT) || pInput->IsKeyDown(KEY_RIGHT_SHIFT)))
		RequestFocusPrev();
	else
		RequestFocusNext();
}

// Characters travel whole: the UI's text is wchar_t, so the message carries
// the full code, not a byte of it.
void Panel::OnKeyTyped(wchar_t unichar)
{
	SendMessageToParent(new KeyValues("KeyTyped", "unichar", static_cast<int>(unichar)));
}

void Panel::OnKeyCodeReleased(KeyCode_t code)
{
	SendMessageToParent(new KeyValues("KeyCodeReleased", "code", static_cast<int>(code)));
}

void Panel::OnKeyFocusTicked()
{
	SendMessageToParent(new KeyValues("KeyFocusTicked"));
}

// Sends a different name from the one the tick arrived under. In the parent it leads to
// OnMouseFocusTicked and not to HandleMouseFocusTicked, so the parent does not replace the cursor
// this panel has just set.
void Panel::OnMouseFocusTicked()
{
	SendMessageToParent(new KeyValues("OnMouseFocusTicked"));
}

// Fills the whole panel in its background colour: type 1 stretches one texture, type 2 draws a box
// with corner textures, and type 0 is a plain rectangle.
void Panel::PaintBackground()
{
	int wide = 0, tall = 0;
	GetSize(wide, tall);
	const Color color = GetBgColor();
	// The type may come from a file through the animation variables, past the
	// clamp of SetPaintBackgroundType, so it is held to 0..2 here as well.
	const int nType = m_nPaintBackgroundType < 0 ? 0 : (m_nPaintBackgroundType > 2 ? 2 : m_nPaintBackgroundType);
	switch (nType)
	{
	case 1:
		DrawTexturedBox(0, 0, wide, tall, color, 1.0f);
		break;
	case 2:
		DrawBox(0, 0, wide, tall, color, 1.0f);
		break;
	default:
		surface()->DrawSetColor(color);
		surface()->DrawFilledRect(0, 0, wide, tall);
		break;
	}
}

void Panel::Paint()
{
}

void Panel::PaintBorder()
{
	if (m_pBorder)
		m_pBorder->Paint(m_hPanel);
}

// Draws an opaque black frame 2 pixels thick just inside the edges. For a panel of 100 by 50 the
// bars lie at y 0..2 and 48..50, and the side bars run from y 2 to 48 between them.
void Panel::PaintBuildOverlay()
{
	int wide = 0, tall = 0;
	GetSize(wide, tall);
	IQGuiSurface *pSurface = surface();
	pSurface->DrawSetColor(0, 0, 0, 255);
	pSurface->DrawFilledRect(0, 0, wide, 2);
	pSurface->DrawFilledRect(0, tall - 2, wide, tall);
	pSurface->DrawFilledRect(0, 2, 2, tall - 2);
	pSurface->DrawFilledRect(wide - 2, 2, wide, tall - 2);
}

void Panel::PostChildPaint()
{
}

void Panel::PerformLayout()
{
}

// The second table that OnMessage searches, after the message maps. It is built on first use and
// then shared, so the symbols resolved in it last.
PanelStaticMessageTable *Panel::GetPanelMap()
{
	static PanelStaticMessageTable s_Table = [] {
		PanelStaticMessageTable table;
		table.m_pszClassName = "Panel";
		table.m_Entries.push_back(PanelMessage("RequestFocus", &Panel::RequestFocus, "direction"));
		return table;
	}();
	return &s_Table;
}

// Passes a change down to the children and so through the subtree. The layout is marked as pending
// even if nothing changed.
void Panel::SetProportional(bool bState)
{
	if (bState != m_bProportional)
	{
		m_bProportional = bState;
		for (int i = 0; i < GetChildCount(); ++i)
		{
			Panel *pChild = GetChild(i);
			if (pChild)
				pChild->SetProportional(m_bProportional);
		}
	}
	InvalidateLayout(false, false);
}

// Unlike the keyboard switch, this one is not passed to the children; FindPanelAt already shuts
// them out when their parent takes no mouse input. The surface is told because the mouse pointer
// may have to appear or go.
void Panel::SetMouseInputEnabled(bool bState)
{
	PanelTree().SetMouseInputEnabled(m_hPanel, bState);
	if (IQGuiSurface *pSurface = surface())
		pSurface->UpdateMouseVisibility();
}

void Panel::SetKeyBoardInputEnabled(bool bState)
{
	PanelTree().SetKeyBoardInputEnabled(m_hPanel, bState);
	for (int i = 0; i < GetChildCount(); ++i)
	{
		Panel *pChild = GetChild(i);
		if (pChild)
			pChild->SetKeyBoardInputEnabled(bState);
	}
}

bool Panel::IsMouseInputEnabled()
{
	return PanelTree().IsMouseInputEnabled(m_hPanel);
}

bool Panel::IsKeyBoardInputEnabled()
{
	return PanelTree().IsKeyBoardInputEnabled(m_hPanel);
}

void Panel::DrawTexturedBox(int x, int y, int wide, int tall, Color color, float flNormalizedAlpha)
{
	if (m_nBgTextureId1 == NO_TEXTURE_ID)
		return;
	// flNormalizedAlpha scales the colour's own alpha and is meant to lie in 0..1: 200 at 0.5
	// gives 100. The colour was passed by value, so the caller's copy is unchanged.
	color[3] = static_cast<unsigned char>(static_cast<int>(color[3] * flNormalizedAlpha));
	IQGuiSurface *pSurface = surface();
	pSurface->DrawSetColor(color);
	pSurface->DrawSetTexture(m_nBgTextureId1);
	pSurface->DrawTexturedRect(x, y, x + wide, y + tall);
}

// Draws a box from three filled strips and four corner textures, and nothing at all if one of the
// textures is missing. The corners take textures 1 to 4 clockwise from the top left.
void Panel::DrawBox(int x, int y, int wide, int tall, Color color, float flNormalizedAlpha)
{
	if (m_nBgTextureId1 == NO_TEXTURE_ID || m_nBgTextureId2 == NO_TEXTURE_ID || m_nBgTextureId3 == NO_TEXTURE_ID ||
		m_nBgTextureId4 == NO_TEXTURE_ID)
		return;
	color[3] = static_cast<unsigned char>(static_cast<int>(color[3] * flNormalizedAlpha));
	IQGuiSurface *pSurface = surface();
	int cw = 0, ch = 0;
	// The size of the first corner is used for all four, so the textures should have equal sizes.
	pSurface->GetTextureSize(m_nBgTextureId1, cw, ch);

	pSurface->DrawSetColor(color);
	// The strips meet without overlapping, so a translucent colour is not blended twice. For a box
	// of 100 by 40 at 0,0 with corners of 8, they cover x 8..92 at y 0..8, x 0..100 at y 8..32,
	// and x 8..92 at y 32..40.
	pSurface->DrawFilledRect(x + cw, y, x + wide - cw, y + ch);
	pSurface->DrawFilledRect(x, y + ch, x + wide, y + tall - ch);
	pSurface->DrawFilledRect(x + cw, y + tall - ch, x + wide - cw, y + tall);

	pSurface->DrawSetTexture(m_nBgTextureId1);
	pSurface->DrawTexturedRect(x, y, x + cw, y + ch);
	pSurface->DrawSetTexture(m_nBgTextureId2);
	pSurface->DrawTexturedRect(x + wide - cw, y, x + wide, y + ch);
	pSurface->DrawSetTexture(m_nBgTextureId3);
	pSurface->DrawTexturedRect(x + wide - cw, y + tall - ch, x + wide, y + tall);
	pSurface->DrawSetTexture(m_nBgTextureId4);
	pSurface->DrawTexturedRect(x, y + tall - ch, x + cw, y + tall);
}

void Panel::OnRequestFocus(HPanel subFocus, HPanel defaultPanel)
{
	SendMessageToParent(new KeyValues("OnRequestFocus", "subFocus", static_cast<int>(subFocus), "defaultPanel",
									  static_cast<int>(defaultPanel)));
}

// Passes the change to the children, then adapts this panel. Each child is posted a message of its
// own, since a posted message belongs to the queue.
void Panel::OnScreenSizeChanged(int oldWide, int oldTall)
{
	for (int i = 0; i < PanelTree().GetChildCount(m_hPanel); ++i)
	{
		PostMessageToHandle(PanelTree().GetChild(m_hPanel, i),
							new KeyValues("OnScreenSizeChanged", "oldwide", oldWide, "oldtall", oldTall));
	}
	int x = 0, y = 0, wide = 0, tall = 0;
	GetBounds(x, y, wide, tall);
	// A panel that exactly covered the old screen is taken as full-screen and grows with it: 0,0
	// 640x480 becomes 0,0 1024x768 on such a screen. Other panels keep their bounds.
	if (x == 0 && y == 0 && wide == oldWide && tall == oldTall)
	{
		int nScreenWide = 0, nScreenTall = 0;
		surface()->GetScreenSize(nScreenWide, nScreenTall);
		SetBounds(0, 0, nScreenWide, nScreenTall);
	}
	m_bSchemeDirty = true;
	InvalidateLayout(false, false);
}

// ---- input filters ----

void Panel::HandleCursorMoved(int x, int y)
{
	if (IsCursorNone() || !IsMouseInputEnabled())
		return;
	if (IsBuildModeActive())
	{
		m_pBuildGroup->CursorMoved(x, y, this);
		return;
	}
	if (m_pTooltip)
		m_pTooltip->ShowTooltip(this);
	ScreenToLocal(x, y);
	OnCursorMoved(x, y);
}

void Panel::HandleCursorEntered()
{
	if (IsCursorNone() || !IsMouseInputEnabled() || IsBuildModeActive())
		return;
	if (m_pTooltip)
	{
		// The delay starts again before the tooltip is asked for, so time counted on an earlier
		// visit does not carry over.
		m_pTooltip->ResetDelay();
		m_pTooltip->ShowTooltip(this);
	}
	OnCursorEntered();
}

void Panel::HandleCursorExited()
{
	if (IsCursorNone() || !IsMouseInputEnabled() || IsBuildModeActive())
		return;
	if (m_pTooltip)
		m_pTooltip->HideTooltip();
	OnCursorExited();
}

void Panel::HandleMousePressed(MouseCode_t code)
{
	if (IsCursorNone() || !IsMouseInputEnabled())
		return;
	if (IsBuildModeActive())
		m_pBuildGroup->MousePressed(code, this);
	else
		OnMousePressed(code);
}

void Panel::HandleMouseDoublePressed(MouseCode_t code)
{
	if (IsCursorNone() || !IsMouseInputEnabled())
		return;
	if (IsBuildModeActive())
		m_pBuildGroup->MouseDoublePressed(code, this);
	else
		OnMouseDoublePressed(code);
}

void Panel::HandleMouseReleased(MouseCode_t code)
{
	if (IsCursorNone() || !IsMouseInputEnabled())
		return;
	if (IsBuildModeActive())
		m_pBuildGroup->MouseReleased(code, this);
	else
		OnMouseReleased(code);
}

// The wheel works even for a panel without a cursor, unlike the buttons. In build mode, or without
// mouse input, the movement is dropped and not sent to the parent.
void Panel::HandleMouseWheeled(int delta)
{
	if (IsBuildModeActive() || !IsMouseInputEnabled())
		return;
	OnMouseWheeled(delta);
}

// A panel without keyboard input sends the key to its parent instead of dropping it, so the key
// can still reach a panel that takes it.
void Panel::HandleKeyCodePressed(KeyCode_t code)
{
	if (IsKeyBoardInputEnabled())
		OnKeyCodePressed(code);
	else
		SendMessageToParent(new KeyValues("KeyCodePressed", "code", static_cast<int>(code)));
}

void Panel::HandleKeyCodeTyped(KeyCode_t code)
{
	if (!IsKeyBoardInputEnabled())
		SendMessageToParent(new KeyValues("KeyCodeTyped", "code", static_cast<int>(code)));
	else if (IsBuildModeActive())
		m_pBuildGroup->KeyCodeTyped(code, this);
	else
		OnKeyCodeTyped(code);
}

// In build mode typed characters are dropped, while HandleKeyCodeTyped gives key codes to the
// build group.
void Panel::HandleKeyTyped(wchar_t unichar)
{
	if (!IsKeyBoardInputEnabled())
		SendMessageToParent(new KeyValues("KeyTyped", "unichar", static_cast<int>(unichar)));
	else if (!IsBuildModeActive())
		OnKeyTyped(unichar);
}

void Panel::HandleKeyCodeReleased(KeyCode_t code)
{
	if (IsKeyBoardInputEnabled())
		OnKeyCodeReleased(code);
	else
		SendMessageToParent(new KeyValues("KeyCodeReleased", "code", static_cast<int>(code)));
}

void Panel::HandleKeyFocusTicked()
{
	if (!IsBuildModeActive())
		OnKeyFocusTicked();
}

// Runs while the mouse is over the panel. With the build rulers shown, the tree is painted at once
// and forced, and neither the cursor nor OnMouseFocusTicked gets its turn.
void Panel::HandleMouseFocusTicked()
{
	if (IsBuildModeActive() && m_pBuildGroup->AreRulersShown())
	{
		PaintTree(true, true);
		return;
	}
	UpdateCursor();
	OnMouseFocusTicked();
}

void Panel::HandleInvalidate()
{
	InvalidateLayout(false, false);
}

// Sets the mouse cursor for this panel, unless it or one of its parents is hidden or it does not
// hang below the surface's root panel. The build group's cursor replaces the panel's own, and a
// non-zero override from the input system replaces both.
void Panel::UpdateCursor()
{
	for (HPanel panel = m_hPanel; panel; panel = PanelTree().GetParent(panel))
	{
		if (!PanelTree().IsVisible(panel))
			return;
	}
	if (!PanelTree().HasParent(m_hPanel, surface()->GetRootPanel()))
		return;
	int cursor = m_nCursor;
	if (IsBuildModeActive())
		cursor = m_pBuildGroup->GetCursor(this);
	const int cursorOverride = input()->GetCursorOverride();
	if (cursorOverride != 0)
		cursor = cursorOverride;
	surface()->SetCursor(static_cast<CursorCode_t>(cursor));
}

// ---- non-virtual operations ----

void Panel::SetPos(int x, int y)
{
	PanelTree().SetPos(m_hPanel, x, y);
}

void Panel::GetPos(int &x, int &y)
{
	PanelTree().GetPos(m_hPanel, x, y);
}

void Panel::SetSize(int wide, int tall)
{
	PanelTree().SetSize(m_hPanel, wide, tall);
}

void Panel::GetSize(int &wide, int &tall)
{
	PanelTree().GetSize(m_hPanel, wide, tall);
}

void Panel::SetBounds(int x, int y, int wide, int tall)
{
	SetPos(x, y);
	SetSize(wide, tall);
}

void Panel::GetBounds(int &x, int &y, int &wide, int &tall)
{
	GetPos(x, y);
	GetSize(wide, tall);
}

void Panel::SetWide(int wide)
{
	SetSize(wide, GetTall());
}

int Panel::GetWide()
{
	int wide = 0, tall = 0;
	GetSize(wide, tall);
	return wide;
}

void Panel::SetTall(int tall)
{
	SetSize(GetWide(), tall);
}

int Panel::GetTall()
{
	int wide = 0, tall = 0;
	GetSize(wide, tall);
	return tall;
}

void Panel::SetMinimumSize(int wide, int tall)
{
	PanelTree().SetMinimumSize(m_hPanel, wide, tall);
}

void Panel::GetMinimumSize(int &wide, int &tall)
{
	PanelTree().GetMinimumSize(m_hPanel, wide, tall);
}

void Panel::SetZPos(int z)
{
	PanelTree().SetZPos(m_hPanel, z);
}

int Panel::GetZPos()
{
	return PanelTree().GetZPos(m_hPanel);
}

// Adds the panel's absolute position: for a panel at 100,50 the local point 5,5 becomes 105,55.
// ScreenToLocal takes the same amount away again.
void Panel::LocalToScreen(int &x, int &y)
{
	int px = 0, py = 0;
	PanelTree().GetAbsPos(m_hPanel, px, py);
	x += px;
	y += py;
}

void Panel::ScreenToLocal(int &x, int &y)
{
	int px = 0, py = 0;
	PanelTree().GetAbsPos(m_hPanel, px, py);
	x -= px;
	y -= py;
}

// Converts from the parent's coordinates, those in which SetPos places this panel. Without a
// parent the values are left as they are.
void Panel::ParentLocalToScreen(int &x, int &y)
{
	const HPanel parent = GetParentHandle();
	if (!parent)
		return;
	int px = 0, py = 0;
	PanelTree().GetAbsPos(parent, px, py);
	x += px;
	y += py;
}

// Tests against the clip rectangle, so parts cut off by a parent do not count. The right and
// bottom edges lie outside: with x from 10 to 20, 10 is inside and 20 is not, so adjacent panels
// do not both claim a point.
bool Panel::IsWithin(int x, int y)
{
	int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
	GetClipRect(x0, y0, x1, y1);
	return x >= x0 && x < x1 && y >= y0 && y < y1;
}

int Panel::GetChildCount()
{
	return PanelTree().GetChildCount(m_hPanel);
}

// Can return null, which is why the loops over children in this class test each result.
Panel *Panel::GetChild(int index)
{
	const HPanel child = PanelTree().GetChild(m_hPanel, index);
	return child ? PanelTree().GetPanel(child, GetModuleName()) : nullptr;
}

// Compares names without regard to case and returns the first match. With bRecurseDown a child's
// whole subtree is searched before its next sibling, so a deep match under the first child wins
// over a direct second child.
Panel *Panel::FindChildByName(const char *pszName, bool bRecurseDown)
{
	if (!pszName)
		return nullptr;
	for (int i = 0; i < GetChildCount(); ++i)
	{
		Panel *pChild = GetChild(i);
		if (!pChild)
			continue;
		if (strcasecmp(pChild->GetName(), pszName) == 0)
			return pChild;
		if (bRecurseDown)
		{
			Panel *pFound = pChild->FindChildByName(pszName, true);
			if (pFound)
				return pFound;
		}
	}
	return nullptr;
}

Panel *Panel::FindSiblingByName(const char *pszName)
{
	Panel *pParent = GetParent();
	return pParent ? pParent->FindChildByName(pszName) : nullptr;
}

// Keeps a copy of its own, with room for the closing zero, so the caller may free its text. Null
// removes the name, and GetName then returns an empty string.
void Panel::SetName(const char *pszName)
{
	delete[] m_pszName;
	m_pszName = nullptr;
	if (!pszName)
		return;
	const std::size_t nLength = std::strlen(pszName);
	m_pszName = new char[nLength + 1];
	std::memcpy(m_pszName, pszName, nLength + 1);
}

// Stores the value as given; the limits are applied where it is read. After SetAlpha(300) both
// GetAlpha and PaintTree work with 255.
void Panel::SetAlpha(int alpha)
{
	m_flAlpha = static_cast<float>(alpha);
}

int Panel::GetAlpha()
{
	return static_cast<int>(ClampedPanelAlpha(m_flAlpha));
}

bool Panel::IsRightAligned()
{
	return (m_nFlags & PANEL_FLAG_RIGHT_ALIGNED) != 0;
}

bool Panel::IsBottomAligned()
{
	return (m_nFlags & PANEL_FLAG_BOTTOM_ALIGNED) != 0;
}

void Panel::SetBuildModeEditable(bool bState)
{
	if (bState)
		m_nFlags |= PANEL_FLAG_BUILDMODE_EDITABLE;
	else
		m_nFlags &= static_cast<std::uint8_t>(~PANEL_FLAG_BUILDMODE_EDITABLE);
}

bool Panel::IsBuildModeEditable()
{
	return true;
}

void Panel::SetBuildModeDeletable(bool bState)
{
	if (bState)
		m_nFlags |= PANEL_FLAG_BUILDMODE_DELETABLE;
	else
		m_nFlags &= static_cast<std::uint8_t>(~PANEL_FLAG_BUILDMODE_DELETABLE);
}

bool Panel::IsBuildModeDeletable()
{
	return (m_nFlags & PANEL_FLAG_BUILDMODE_DELETABLE) != 0;
}

void Panel::SetPinCorner(int corner)
{
	m_nPinCorner = corner;
}

int Panel::GetPinCorner()
{
	return m_nPinCorner;
}

void Panel::SetAutoResize(int autoResize)
{
	m_nAutoResize = autoResize;
}

int Panel::GetAutoResize()
{
	return m_nAutoResize;
}

// Creates the tooltip on first request. The panel owns it and deletes it in the destructor, so
// callers must not delete it.
Tooltip *Panel::GetTooltip()
{
	if (!m_pTooltip)
		m_pTooltip = new Tooltip(this);
	return m_pTooltip;
}

void Panel::MakePopup(bool bShowTaskbarIcon, bool bDisabled)
{
	surface()->MakePopup(m_hPanel, false, bShowTaskbarIcon, bDisabled, true, true);
}

void Panel::MakeReady()
{
	surface()->PrepareTree(m_hPanel, true);
}

// The dirty flag is cleared before PerformLayout, so an InvalidateLayout call made during the
// layout is not lost but leads to another one at the next Think.
void Panel::PerformLayoutStep()
{
	m_bInLayout = true;
	m_bLayoutDirty = false;
	PerformLayout();
	m_bInLayout = false;
}

// Takes ownership: the message is destroyed as soon as the parent has been given it, or at once if
// there is no parent. A receiver that needs it for longer must make a copy.
void Panel::SendMessageToParent(KeyValues *pMessage)
{
	if (!pMessage)
		return;
	const HPanel parent = GetParentHandle();
	if (parent)
		PanelTree().SendMessage(parent, pMessage, m_hPanel);
	pMessage->Destroy();
}

HTextureId Panel::GetBackgroundTexture(int index) const
{
	switch (index)
	{
	case 1:
		return m_nBgTextureId1;
	case 2:
		return m_nBgTextureId2;
	case 3:
		return m_nBgTextureId3;
	case 4:
		return m_nBgTextureId4;
	default:
		return NO_TEXTURE_ID;
	}
}

// ---- animation variables ----

PanelAnimationMapEntry *Panel::FindPanelAnimationEntry(const char *pszScriptName, PanelAnimationMap *pMap)
{
	if (!pszScriptName)
		return nullptr;
	for (; pMap; pMap = pMap->m_pBaseMap)
	{
		for (PanelAnimationMapEntry &entry : pMap->m_Entries)
		{
			if (entry.m_pszScriptName && strcasecmp(entry.m_pszScriptName, pszScriptName) == 0)
				return &entry;
		}
	}
	return nullptr;
}

// The name of pOutputData is the variable asked for, and the converter for its type writes the
// value into it. False means an unknown variable or a type without a converter, and nothing is
// written.
bool Panel::GetPanelAnimationData(KeyValues *pOutputData)
{
	if (!pOutputData)
		return false;
	PanelAnimationMapEntry *pEntry = FindPanelAnimationEntry(pOutputData->GetName(), GetAnimMap());
	IPanelAnimationPropertyConverter *pConverter =
		pEntry ? FindPanelAnimationPropertyConverter(pEntry->m_pszType) : nullptr;
	if (!pConverter)
		return false;
	pConverter->GetData(this, pOutputData, pEntry);
	return true;
}

bool Panel::SetPanelAnimationData(KeyValues *pInputData)
{
	if (!pInputData)
		return false;
	PanelAnimationMapEntry *pEntry = FindPanelAnimationEntry(pInputData->GetName(), GetAnimMap());
	IPanelAnimationPropertyConverter *pConverter =
		pEntry ? FindPanelAnimationPropertyConverter(pEntry->m_pszType) : nullptr;
	if (!pConverter)
		return false;
	pConverter->SetData(this, pInputData, pEntry);
	return true;
}

// Sets the animation variables named in a resource block; keys that name no variable are passed
// over.
void Panel::ApplyPanelAnimationResource(KeyValues *pResourceData)
{
	// Pending defaults are applied first, because if they came later they would overwrite the
	// values read from the resource.
	if (m_bAnimationDefaultsPending)
		ApplyPanelAnimationDefaults();
	PanelAnimationMap *pMap = GetAnimMap();
	// The converter reads the first key of the variable's name, so a repeated
	// key would only set (and load) the same value again: each variable once.
	std::unordered_set<const PanelAnimationMapEntry *> applied;
	for (KeyValues *pKey = pResourceData->GetFirstSubKey(); pKey; pKey = pKey->GetNextKey())
	{
		PanelAnimationMapEntry *pEntry = FindPanelAnimationEntry(pKey->GetName(), pMap);
		// insert reports false for an entry already in the set, so its result doubles as the test
		// for a repeated key.
		if (!pEntry || !applied.insert(pEntry).second)
			continue;
		IPanelAnimationPropertyConverter *pConverter = FindPanelAnimationPropertyConverter(pEntry->m_pszType);
		if (pConverter)
			pConverter->SetData(this, pResourceData, pEntry);
	}
}

void Panel::ApplyPanelAnimationDefaults()
{
	// Cleared before the loop, so the defaults are applied once and a nested call from a converter
	// does not start them again.
	m_bAnimationDefaultsPending = false;
	for (PanelAnimationMap *pMap = GetAnimMap(); pMap; pMap = pMap->m_pBaseMap)
	{
		for (PanelAnimationMapEntry &entry : pMap->m_Entries)
		{
			IPanelAnimationPropertyConverter *pConverter = FindPanelAnimationPropertyConverter(entry.m_pszType);
			if (pConverter)
				pConverter->InitFromDefault(this, &entry);
		}
	}
}
} // namespace qgui
