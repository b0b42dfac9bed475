/*
 * Keeps a record per panel handle and answers questions about place, order and state from these
 * records, passing the rest on to the panel's client object. Nearly every call starts with Find,
 * and an unknown handle gives zeros, false, null or an empty string, or changes nothing. Parent
 * links and child lists describe the same tree from both sides, so SetParent and RemovePanel
 * update them together. Lists stay sorted by z: a change of order first takes the child out with
 * Unlink and then puts it back with PlaceAmongSiblings. AddPanel must come before any other call
 * for a handle, and Init before its client is asked anything.
 */
#include "engine/gui/panels.h"

#include "engine/gui/guiservices.h"
#include "engine/gui/uisystem.h"
#include "interfaces/iclientpanel.h"
#include "interfaces/iqguisurface.h"
#include "ostrum0/dbg.h"
#include "ostrum1/interface/interface.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <climits>
#include <vector>

namespace
{
// The one instance behind the published interface, GuiPanelTree() and GuiPanels().
CPanelService g_PanelService;
} // namespace

PUBLISH_INTERFACE_OBJECT(CPanelService, IQGuiPanel, QGUI_PANEL_INTERFACE_VERSION, g_PanelService);

CPanelService &GuiPanelTree()
{
	return g_PanelService;
}

IQGuiPanel &GuiPanels()
{
	return g_PanelService;
}

// Pointers into the map survive the adding of other panels but not the removal of their own
// record. Handle 0 means no panel and must never get a record: empty slots and absent parents are
// looked up here and rely on null.
CPanelService::PanelRecord *CPanelService::Find(HPanel panel)
{
	auto found = m_Panels.find(panel);
	return found == m_Panels.end() ? nullptr : &found->second;
}

void CPanelService::AddPanel(HPanel panel)
{
	// A handle that already has a record keeps it unchanged.
	m_Panels.try_emplace(panel);
}

void CPanelService::RemovePanel(HPanel panel)
{
	PanelRecord *pRecord = Find(panel);
	if (!pRecord)
		return;
	// Must come before the erase, since Unlink reads the panel's slot from its record.
	if (PanelRecord *pParent = Find(pRecord->m_hParent))
		Unlink(*pParent, panel);
	const std::vector<HPanel> &slots = pRecord->m_Children.m_Slots;
	for (size_t nSlot = pRecord->m_Children.m_nHead; nSlot < slots.size(); ++nSlot)
	{
		// Marked slots hold 0 and find nothing. Live children become parentless, as a link to the
		// erased handle would leave them out of ParentlessPanels.
		if (PanelRecord *pChild = Find(slots[nSlot]))
			pChild->m_hParent = 0;
	}
	m_Panels.erase(panel);
}

std::vector<HPanel> CPanelService::ParentlessPanels() const
{
	std::vector<HPanel> panels;
	for (const auto &[panel, record] : m_Panels)
	{
		if (record.m_hParent == 0)
			panels.push_back(panel);
	}
	// Handles count up: their order is the order the panels were made in.
	std::sort(panels.begin(), panels.end());
	return panels;
}

void CPanelService::Init(HPanel panel, qgui::IClientPanel *pClientPanel)
{
	if (PanelRecord *pRecord = Find(panel))
		pRecord->m_pClient = pClientPanel;
}

void CPanelService::SetPos(HPanel panel, int x, int y)
{
	if (PanelRecord *pRecord = Find(panel))
	{
		pRecord->m_nX = x;
		pRecord->m_nY = y;
	}
}

void CPanelService::GetPos(HPanel panel, int &x, int &y)
{
	const PanelRecord *pRecord = Find(panel);
	x = pRecord ? pRecord->m_nX : 0;
	y = pRecord ? pRecord->m_nY : 0;
}

// Raises the size to the minimum and to zero: a width of 40 with a minimum of 64 becomes 64. The
// client hears only of real changes, so asking for the same size again ends here without a call.
void CPanelService::SetSize(HPanel panel, int wide, int tall)
{
	PanelRecord *pRecord = Find(panel);
	if (!pRecord)
		return;
	wide = std::max({wide, pRecord->m_nMinWide, 0});
	tall = std::max({tall, pRecord->m_nMinTall, 0});
	if (wide == pRecord->m_nWide && tall == pRecord->m_nTall)
		return;
	pRecord->m_nWide = wide;
	pRecord->m_nTall = tall;
	// Called last, with the new size already stored, so a client that asks for its size inside the
	// call gets the new one.
	if (pRecord->m_pClient)
		pRecord->m_pClient->OnSizeChanged(wide, tall);
}

void CPanelService::GetSize(HPanel panel, int &wide, int &tall)
{
	const PanelRecord *pRecord = Find(panel);
	wide = pRecord ? pRecord->m_nWide : 0;
	tall = pRecord ? pRecord->m_nTall : 0;
}

void CPanelService::SetMinimumSize(HPanel panel, int wide, int tall)
{
	PanelRecord *pRecord = Find(panel);
	if (!pRecord)
		return;
	pRecord->m_nMinWide = std::max(wide, 0);
	pRecord->m_nMinTall = std::max(tall, 0);
	// A panel smaller than its new minimum grows to it.
	SetSize(panel, pRecord->m_nWide, pRecord->m_nTall);
}

void CPanelService::GetMinimumSize(HPanel panel, int &wide, int &tall)
{
	const PanelRecord *pRecord = Find(panel);
	wide = pRecord ? pRecord->m_nMinWide : 0;
	tall = pRecord ? pRecord->m_nMinTall : 0;
}

// Slots before the head and marks after it are not children: 6 slots with head 1 and 2 holes give
// 3.
size_t CPanelService::LiveChildCount(const PanelChildren &children)
{
	return children.m_Slots.size() - children.m_nHead - children.m_nHoles;
}

// Slots before nFrom must still be right. Until this has run, Unlink cannot find a moved child,
// because it trusts the stored slot.
void CPanelService::RenumberChildren(PanelChildren &children, size_t nFrom)
{
	for (size_t nSlot = nFrom; nSlot < children.m_Slots.size(); ++nSlot)
	{
		if (PanelRecord *pChild = Find(children.m_Slots[nSlot]))
			pChild->m_nSlotInParent = nSlot;
	}
}

void CPanelService::CloseChildHoles(PanelChildren &children)
{
	if (children.m_nHoles == 0)
		return;
	std::vector<HPanel> &slots = children.m_Slots;
	// The head may have moved past the first hole, which is then out of date. Starting at the head
	// also keeps the zeros before it, which m_nHead counts. With slots 0, 5, 0, 7, head 1 and
	// first hole 2, the list becomes 0, 5, 7 and panel 7 gets slot 2.
	const size_t nFrom = std::max(children.m_nFirstHole, children.m_nHead);
	const auto end = std::remove(slots.begin() + static_cast<std::ptrdiff_t>(nFrom), slots.end(), HPanel{0});
	slots.erase(end, slots.end());
	children.m_nHoles = 0;
	RenumberChildren(children, nFrom);
}

void CPanelService::DropRemovedHead(PanelChildren &children)
{
	// Holes go first, so that afterwards the list holds live children only and a search by z meets
	// no zeros.
	CloseChildHoles(children);
	if (children.m_nHead == 0)
		return;
	std::vector<HPanel> &slots = children.m_Slots;
	slots.erase(slots.begin(), slots.begin() + static_cast<std::ptrdiff_t>(children.m_nHead));
	children.m_nHead = 0;
	RenumberChildren(children, 0);
}

// The child must not be in the list already: nothing here looks for an earlier entry, so callers
// unlink it first. The parent link is theirs to set as well.
void CPanelService::PlaceAmongSiblings(PanelRecord &parent, HPanel child, int z, bool bFront)
{
	PanelChildren &children = parent.m_Children;
	PanelRecord *pChild = Find(child);
	if (!pChild)
		return;
	const auto zOf = [this](HPanel sibling) {
		const PanelRecord *pSibling = Find(sibling);
		return pSibling ? pSibling->m_nZ : 0;
	};
	// The usual places, at either end, take no closing up: the slots at the
	// ends always hold live children.
	std::vector<HPanel> &slots = children.m_Slots;
	// An empty list has no last slot, so the count is tested before back() is read.
	if (LiveChildCount(children) == 0 || (bFront && zOf(slots.back()) <= z))
	{
		slots.push_back(child);
		pChild->m_nSlotInParent = slots.size() - 1;
		return;
	}
	// A free slot before the head is reused, so sending a child to the back moves no sibling.
	if (!bFront && children.m_nHead > 0 && zOf(slots[children.m_nHead]) >= z)
	{
		slots[--children.m_nHead] = child;
		pChild->m_nSlotInParent = children.m_nHead;
		return;
	}
	DropRemovedHead(children);
	std::vector<HPanel>::iterator place;
	if (bFront)
	{
		// Children stay in z order: in front of its equals means after the last
		// sibling not above it, found from the end.
		place = std::find_if(slots.rbegin(), slots.rend(), [&](HPanel sibling) { return zOf(sibling) <= z; }).base();
	}
	else
	{
		// For the same values 0, 0, 5 and z 0 the first match is index 0, so the child goes behind
		// its equals. Without a match it goes at the end.
		place = std::find_if(slots.begin(), slots.end(), [&](HPanel sibling) { return zOf(sibling) >= z; });
	}
	const size_t nPlace = static_cast<size_t>(place - slots.begin());
	slots.insert(place, child);
	RenumberChildren(children, nPlace);
}

// Takes the child out of the list but leaves its m_hParent and slot number as they were; callers
// set those or erase the record.
void CPanelService::Unlink(PanelRecord &parent, HPanel child)
{
	PanelChildren &children = parent.m_Children;
	std::vector<HPanel> &slots = children.m_Slots;
	const PanelRecord *pChild = Find(child);
	// A stored slot counts only if it lies in the live range and holds this very child; otherwise
	// the list is left alone.
	if (!pChild || pChild->m_nSlotInParent < children.m_nHead || pChild->m_nSlotInParent >= slots.size() ||
		slots[pChild->m_nSlotInParent] != child)
		return;
	const size_t nSlot = pChild->m_nSlotInParent;
	slots[nSlot] = 0;
	if (nSlot == children.m_nHead)
	{
		// Marks the new head passes over were holes.
		for (++children.m_nHead; children.m_nHead < slots.size() && slots[children.m_nHead] == 0; ++children.m_nHead)
			--children.m_nHoles;
	}
	else if (nSlot + 1 == slots.size())
	{
		// The loop needs no test for an empty list: this child was not the head, so the live head
		// slot stops it.
		for (slots.pop_back(); slots.back() == 0; slots.pop_back())
			--children.m_nHoles;
	}
	else
	{
		// With no holes left the old m_nFirstHole means nothing, so it is set afresh; otherwise
		// the lower of the two is kept.
		children.m_nFirstHole = children.m_nHoles == 0 ? nSlot : std::min(children.m_nFirstHole, nSlot);
		++children.m_nHoles;
	}
	// Clearing here lets PlaceAmongSiblings start a new list at slot 0 with no old head before it.
	if (LiveChildCount(children) == 0)
	{
		slots.clear();
		children.m_nHead = 0;
		children.m_nHoles = 0;
	}
	else if (children.m_nHead * 2 >= slots.size())
	{
		// The dropped head is paid for by the removals that made it.
		DropRemovedHead(children);
	}
}

void CPanelService::SetZPos(HPanel panel, int z)
{
	PanelRecord *pRecord = Find(panel);
	// An unchanged z returns early, so the panel keeps its place among its equals; a changed one
	// puts it in front of its new equals.
	if (!pRecord || pRecord->m_nZ == z)
		return;
	pRecord->m_nZ = z;
	if (PanelRecord *pParent = Find(pRecord->m_hParent))
	{
		Unlink(*pParent, panel);
		PlaceAmongSiblings(*pParent, panel, z, true);
	}
}

int CPanelService::GetZPos(HPanel panel)
{
	const PanelRecord *pRecord = Find(panel);
	return pRecord ? pRecord->m_nZ : 0;
}

namespace panelgeometry
{
// A rectangle in screen pixels, wide enough that no sum of panel positions and sizes overflows.
struct WideRect
{
	// The second corner is the start plus the size, so equal corners mean an empty rectangle.
	long long m_nX0, m_nY0, m_nX1, m_nY1;
};

// The rectangle cut by the clip; an empty result ends where it starts.
WideRect CutRect(const WideRect &rect, const WideRect &clip)
{
	WideRect cut;
	cut.m_nX0 = std::max(rect.m_nX0, clip.m_nX0);
	cut.m_nY0 = std::max(rect.m_nY0, clip.m_nY0);
	// Taking the larger of start and end keeps the width from going negative: a span of 0 to 10
	// cut by 20 to 30 starts at 20 and also ends at 20.
	cut.m_nX1 = std::max(cut.m_nX0, std::min(rect.m_nX1, clip.m_nX1));
	cut.m_nY1 = std::max(cut.m_nY0, std::min(rect.m_nY1, clip.m_nY1));
	return cut;
}

// A plain cast could turn a far position to the right into a negative one; 3000000000 becomes
// 2147483647 instead.
int ClampToInt(long long nValue)
{
	return static_cast<int>(std::clamp<long long>(nValue, INT_MIN, INT_MAX));
}
} // namespace panelgeometry

void CPanelService::GetAbsPos(HPanel panel, int &x, int &y)
{
	// Positions come from resource files: the sum is taken wide and clamped.
	long long nX = 0, nY = 0;
	for (const PanelRecord *pRecord = Find(panel); pRecord; pRecord = Find(pRecord->m_hParent))
	{
		// A popup's own position is added before the walk stops, since it is already on the
		// screen. A panel at x 10 in a popup at 100 gives 110, wherever the popup's parent lies.
		nX += pRecord->m_nX;
		nY += pRecord->m_nY;
		if (pRecord->m_bPopup)
			break;
	}
	x = panelgeometry::ClampToInt(nX);
	y = panelgeometry::ClampToInt(nY);
}

void CPanelService::GetClipRect(HPanel panel, int &x0, int &y0, int &x1, int &y1)
{
	using panelgeometry::WideRect;
	x0 = y0 = x1 = y1 = 0;
	// The panel and its ancestors up to the first popup, the panel first.
	std::vector<const PanelRecord *> chain;
	// The links lead only upwards, while positions and clips build from the top down, so the chain
	// is gathered first and walked in reverse.
	for (const PanelRecord *pRecord = Find(panel); pRecord; pRecord = Find(pRecord->m_hParent))
	{
		chain.push_back(pRecord);
		if (pRecord->m_bPopup)
			break;
	}
	if (chain.empty())
		return;
	// From the top down, each rectangle cut by the clip above it; the top one
	// is cut by the screen when it is a popup.
	long long nX = 0, nY = 0;
	WideRect clip{};
	for (auto it = chain.rbegin(); it != chain.rend(); ++it)
	{
		const PanelRecord &record = **it;
		nX += record.m_nX;
		nY += record.m_nY;
		// Built from the running sum, so it is in the coordinates of the top of the chain. On a
		// screen 640 wide, a popup at 600 with width 200 clips to 600 to 640; its child at 30 with
		// width 50 spans 630 to 680 and is cut to 630 to 640.
		const WideRect rect{nX, nY, nX + record.m_nWide, nY + record.m_nTall};
		if (it != chain.rbegin())
		{
			clip = panelgeometry::CutRect(rect, clip);
			continue;
		}
		clip = rect;
		// Without a surface, or for a top panel that is no popup, the clip stays the panel's own
		// rectangle and the cut below changes nothing.
		if (IQGuiSurface *pSurface = record.m_bPopup ? GuiBoundSurface() : nullptr)
		{
			int nScreenWide = 0, nScreenTall = 0;
			pSurface->GetScreenSize(nScreenWide, nScreenTall);
			clip = WideRect{0, 0, nScreenWide, nScreenTall};
		}
		clip = panelgeometry::CutRect(rect, clip);
	}
	x0 = panelgeometry::ClampToInt(clip.m_nX0);
	y0 = panelgeometry::ClampToInt(clip.m_nY0);
	x1 = panelgeometry::ClampToInt(clip.m_nX1);
	y1 = panelgeometry::ClampToInt(clip.m_nY1);
}

// Insets are stored for callers only; GetAbsPos and GetClipRect do not take them into account.
void CPanelService::SetInset(HPanel panel, int left, int top, int right, int bottom)
{
	if (PanelRecord *pRecord = Find(panel))
	{
		pRecord->m_nInsetLeft = left;
		pRecord->m_nInsetTop = top;
		pRecord->m_nInsetRight = right;
		pRecord->m_nInsetBottom = bottom;
	}
}

void CPanelService::GetInset(HPanel panel, int &left, int &top, int &right, int &bottom)
{
	const PanelRecord *pRecord = Find(panel);
	left = pRecord ? pRecord->m_nInsetLeft : 0;
	top = pRecord ? pRecord->m_nInsetTop : 0;
	right = pRecord ? pRecord->m_nInsetRight : 0;
	bottom = pRecord ? pRecord->m_nInsetBottom : 0;
}

void CPanelService::SetVisible(HPanel panel, bool bState)
{
	if (PanelRecord *pRecord = Find(panel))
		pRecord->m_bVisible = bState;
}

// Tells the panel's own flag only: a panel below a hidden parent still answers true. The enabled
// and input flags work the same way.
bool CPanelService::IsVisible(HPanel panel)
{
	const PanelRecord *pRecord = Find(panel);
	return pRecord && pRecord->m_bVisible;
}

void CPanelService::SetEnabled(HPanel panel, bool bState)
{
	if (PanelRecord *pRecord = Find(panel))
		pRecord->m_bEnabled = bState;
}

bool CPanelService::IsEnabled(HPanel panel)
{
	const PanelRecord *pRecord = Find(panel);
	return pRecord && pRecord->m_bEnabled;
}

void CPanelService::SetKeyBoardInputEnabled(HPanel panel, bool bState)
{
	if (PanelRecord *pRecord = Find(panel))
		pRecord->m_bKeyboardInput = bState;
}

bool CPanelService::IsKeyBoardInputEnabled(HPanel panel)
{
	const PanelRecord *pRecord = Find(panel);
	return pRecord && pRecord->m_bKeyboardInput;
}

void CPanelService::SetMouseInputEnabled(HPanel panel, bool bState)
{
	if (PanelRecord *pRecord = Find(panel))
		pRecord->m_bMouseInput = bState;
}

bool CPanelService::IsMouseInputEnabled(HPanel panel)
{
	const PanelRecord *pRecord = Find(panel);
	return pRecord && pRecord->m_bMouseInput;
}

bool CPanelService::IsPopup(HPanel panel)
{
	const PanelRecord *pRecord = Find(panel);
	return pRecord && pRecord->m_bPopup;
}

// The parent link and the stored position stay as they are, but GetAbsPos and GetClipRect now read
// that position as one on the screen, or as relative to the parent again.
void CPanelService::SetPopup(HPanel panel, bool bState)
{
	if (PanelRecord *pRecord = Find(panel))
		pRecord->m_bPopup = bState;
}

void CPanelService::SetParent(HPanel panel, HPanel newParent)
{
	PanelRecord *pRecord = Find(panel);
	if (!pRecord || pRecord->m_hParent == newParent)
		return;
	PanelRecord *pNewParent = Find(newParent);
	// Handle 0 is a valid request to detach the panel, while an unknown handle leaves the tree as
	// it is.
	if (newParent != 0 && !pNewParent)
		return;
	// A panel below itself would close a ring, and the upward walk in HasParent might never end.
	if (newParent == panel || HasParent(newParent, panel))
	{
		DevWarning("ui: panel %u cannot go below %u, which lies below it\n", panel, newParent);
		return;
	}
	if (PanelRecord *pOldParent = Find(pRecord->m_hParent))
		Unlink(*pOldParent, panel);
	pRecord->m_hParent = newParent;
	if (!pNewParent)
		return;
	PlaceAmongSiblings(*pNewParent, panel, pRecord->m_nZ, true);
	// Told last, when both sides of the link are in place, so the client finds the new child in
	// the tree. Detaching or leaving the old parent sends no call.
	if (pNewParent->m_pClient)
		pNewParent->m_pClient->OnChildAdded(panel);
}

HPanel CPanelService::GetParent(HPanel panel)
{
	const PanelRecord *pRecord = Find(panel);
	return pRecord ? pRecord->m_hParent : 0;
}

int CPanelService::GetChildCount(HPanel panel)
{
	const PanelRecord *pRecord = Find(panel);
	return pRecord ? static_cast<int>(LiveChildCount(pRecord->m_Children)) : 0;
}

// Index 0 is the child drawn first. Reading can close up holes, so slot numbers may change here,
// though the order does not.
HPanel CPanelService::GetChild(HPanel panel, int index)
{
	PanelRecord *pRecord = Find(panel);
	if (!pRecord || index < 0 || static_cast<size_t>(index) >= LiveChildCount(pRecord->m_Children))
		return 0;
	PanelChildren &children = pRecord->m_Children;
	// Children before the first mark are read where they are.
	const size_t nSlot = children.m_nHead + static_cast<size_t>(index);
	// Closing up leaves the head where it is, so nSlot stays right: with slots 5, 0, 7, index 1
	// meets the hole, the list becomes 5, 7 and the answer is 7.
	if (children.m_nHoles > 0 && nSlot >= children.m_nFirstHole)
		CloseChildHoles(children);
	return children.m_Slots[nSlot];
}

// Moves only among siblings of equal z: a panel at z 0 stays behind one at z 5. A panel without a
// parent has no order to change.
void CPanelService::MoveToFront(HPanel panel)
{
	PanelRecord *pRecord = Find(panel);
	PanelRecord *pParent = pRecord ? Find(pRecord->m_hParent) : nullptr;
	if (!pParent)
		return;
	Unlink(*pParent, panel);
	PlaceAmongSiblings(*pParent, panel, pRecord->m_nZ, true);
}

void CPanelService::MoveToBack(HPanel panel)
{
	PanelRecord *pRecord = Find(panel);
	PanelRecord *pParent = pRecord ? Find(pRecord->m_hParent) : nullptr;
	if (!pParent)
		return;
	Unlink(*pParent, panel);
	PlaceAmongSiblings(*pParent, panel, pRecord->m_nZ, false);
}

// Looks at all ancestors, past popups too, but never counts the panel as its own parent.
bool CPanelService::HasParent(HPanel panel, HPanel potentialParent)
{
	if (potentialParent == 0)
		return false;
	const PanelRecord *pRecord = Find(panel);
	// Each step goes up one level; the tree never holds a cycle.
	for (HPanel ancestor = pRecord ? pRecord->m_hParent : 0; ancestor != 0;)
	{
		if (ancestor == potentialParent)
			return true;
		const PanelRecord *pAncestor = Find(ancestor);
		ancestor = pAncestor ? pAncestor->m_hParent : 0;
	}
	return false;
}

// A panel that has no client yet gives an empty string, not null, as does an unknown handle.
const char *CPanelService::GetName(HPanel panel)
{
	qgui::IClientPanel *pClient = Client(panel);
	return pClient ? pClient->GetName() : "";
}

const char *CPanelService::GetClassName(HPanel panel)
{
	qgui::IClientPanel *pClient = Client(panel);
	return pClient ? pClient->GetClassName() : "";
}

HScheme CPanelService::GetScheme(HPanel panel)
{
	qgui::IClientPanel *pClient = Client(panel);
	return pClient ? pClient->GetScheme() : 0;
}

bool CPanelService::IsProportional(HPanel panel)
{
	qgui::IClientPanel *pClient = Client(panel);
	return pClient && pClient->IsProportional();
}

bool CPanelService::IsAutoDeleteSet(HPanel panel)
{
	qgui::IClientPanel *pClient = Client(panel);
	return pClient && pClient->IsAutoDeleteSet();
}

// Only asks the client to go; the record stays until RemovePanel is called for the handle.
void CPanelService::DeletePanel(HPanel panel)
{
	if (qgui::IClientPanel *pClient = Client(panel))
		pClient->DeletePanel();
}

void CPanelService::Think(HPanel panel)
{
	if (qgui::IClientPanel *pClient = Client(panel))
		pClient->Think();
}

// Passed on whatever the panel's visible flag says.
void CPanelService::PaintTree(HPanel panel, bool bRepaint, bool bAllowForce)
{
	if (qgui::IClientPanel *pClient = Client(panel))
		pClient->PaintTree(bRepaint, bAllowForce);
}

HPanel CPanelService::FindPanelAt(HPanel panel, int x, int y, bool bIncludePopups)
{
	qgui::IClientPanel *pClient = Client(panel);
	return pClient ? pClient->FindPanelAt(x, y, bIncludePopups) : 0;
}

bool CPanelService::RequestInfo(HPanel panel, KeyValues *pOutputData)
{
	qgui::IClientPanel *pClient = Client(panel);
	return pClient && pOutputData && pClient->RequestInfo(pOutputData);
}

bool CPanelService::RequestFocusPrev(HPanel panel, HPanel existing)
{
	qgui::IClientPanel *pClient = Client(panel);
	return pClient && pClient->RequestFocusPrev(existing);
}

bool CPanelService::RequestFocusNext(HPanel panel, HPanel existing)
{
	qgui::IClientPanel *pClient = Client(panel);
	return pClient && pClient->RequestFocusNext(existing);
}

// A message without parameters is dropped. The parameters are not destroyed here.
void CPanelService::SendMessage(HPanel panel, KeyValues *pParams, HPanel from)
{
	qgui::IClientPanel *pClient = Client(panel);
	if (pClient && pParams)
		pClient->OnMessage(pParams, from);
}

// Null both for an unknown handle and for a panel whose Init has not run, which is why callers
// test the result.
qgui::IClientPanel *CPanelService::Client(HPanel panel)
{
	const PanelRecord *pRecord = Find(panel);
	return pRecord ? pRecord->m_pClient : nullptr;
}

qgui::Panel *CPanelService::GetPanel(HPanel panel, const char *pszModuleName)
{
	qgui::IClientPanel *pClient = Client(panel);
	if (!pClient || !pszModuleName)
		return nullptr;
	const char *pszOwnModule = pClient->GetModuleName();
	// Module names match regardless of case; a panel of another module, or one that names none,
	// gives null.
	return pszOwnModule && Q_stricmp(pszOwnModule, pszModuleName) == 0 ? pClient->GetPanel() : nullptr;
}
