/*
 * Keeps the list of panels that build mode edits, loads and saves their settings, and moves or
 * resizes them by mouse and arrow keys. LoadControlSettings reads a key tree, deletes the controls
 * marked deletable and lets ApplySettings give each section to the control of its name, or to
 * NewControl when there is none; SaveControlSettings collects the tree through GetSettings. The
 * editor dialog is a separate panel that is told of changes by posted messages. Controls,
 * selection, ruler labels and dialog are held as SafePanelRef, which reads null once the panel is
 * gone, so the code tests them before use.
 */
#include "qgui2/controls/buildgroup.h"

#include "interfaces/iqfilesystem.h"
#include "interfaces/iqgui.h"
#include "interfaces/iqguiinput.h"
#include "interfaces/iqguisurface.h"
#include "ostrum0/dbg.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/inertservices.h"
#include "qgui2/controls/editablepanel.h"
#include "qgui2/controls/label.h"
#include "qgui2/controls/messagebox.h"
#include "qgui2/controls/modifierkeys.h"
#include "qgui2/controls/panel.h"
#include "qstdlib/keyvaluessystem.h"
#include "qstdlib/strtools.h"

#include <cctype>
#include <cstdio>
#include <cstring>
#include <set>
#include <string>
#include <unordered_map>

namespace qgui
{
namespace buildgroupfiles
{
// The names of every resource file any group has loaded or registered; the
// symbols compare letter case.
CSymbolTable &RegisteredFileNames()
{
	// Shared by all groups and made on first use. A group stores only symbols, which
	// GetRegisteredFileName turns back into text through this table.
	static CSymbolTable s_Names(0, 32, false);
	return s_Names;
}

// The text must not be null; the copy is released with delete[].
char *CopyOwnedString(const char *pszText)
{
	const std::size_t nLength = std::strlen(pszText);
	char *pszCopy = new char[nLength + 1];
	std::memcpy(pszCopy, pszText, nLength + 1);
	return pszCopy;
}

// Replaces an owned string by a copy of the text (which may be the old string).
void ReplaceOwnedString(char *&pszOwned, const char *pszText)
{
	// The copy comes before the delete, or a text that is the old string would be read after it
	// was freed.
	char *pszCopy = CopyOwnedString(pszText);
	delete[] pszOwned;
	pszOwned = pszCopy;
}

// The name folded the way Q_stricmp compares it.
std::string FoldedControlName(const char *pszName)
{
	// A null name folds to "", the same key as an empty one. The cast to unsigned char below is
	// needed because tolower is undefined for negative values.
	std::string strFolded = pszName ? pszName : "";
	for (char &c : strFolded)
		c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
	return strFolded;
}
} // namespace buildgroupfiles

BuildGroup::BuildGroup(Panel *pParentPanel, Panel *pContextPanel) : m_pParentPanel(pParentPanel)
{
	SetContextPanel(pContextPanel);
}

BuildGroup::~BuildGroup()
{
	// Controls that outlive the group (not auto-deleted by its panel) must not
	// reach it any more.
	for (const SafePanelRef &control : m_Controls)
	{
		// A control may have moved to another group since it was registered; that link must stay.
		Panel *pPanel = control.Get();
		if (pPanel && pPanel->IsInBuildGroup(this))
			pPanel->SetBuildGroup(nullptr);
	}
	if (Panel *pDialog = m_EditorDialog.Get())
		delete pDialog;
	delete[] m_pszResourceName;
	delete[] m_pszPathId;
	// The labels are children of the context panel and may have gone with it, in which case their
	// references read null.
	for (SafePanelRef &rulerNumber : m_RulerNumbers)
	{
		if (Panel *pLabel = rulerNumber.Get())
			delete pLabel;
	}
}

// Turning build mode on opens the editor dialog; turning it off asks the dialog to close and gives
// the focus back to the parent panel. Setting the present state again does nothing.
void BuildGroup::SetEnabled(bool bState)
{
	if (m_bEnabled == bState)
		return;
	m_bEnabled = bState;
	m_ActiveControl = nullptr;
	if (bState)
	{
		ShowEditorDialog();
		return;
	}
	if (Panel *pDialog = m_EditorDialog.Get())
		pDialog->OnCommand("Close");
	if (m_pParentPanel)
		m_pParentPanel->RequestFocus();
}

bool BuildGroup::IsEnabled()
{
	return m_bEnabled;
}

Panel *BuildGroup::GetActiveControl()
{
	return m_ActiveControl.Get();
}

void BuildGroup::ShowEditorDialog()
{
	// A dialog closed earlier in this frame goes at its end: a new one takes its place.
	Panel *pOldDialog = m_EditorDialog.Get();
	if (!pOldDialog || pOldDialog->IsMarkedForDeletion())
		CreateEditorDialog();
	Panel *pDialog = m_EditorDialog.Get();
	if (!pDialog)
		return;
	pDialog->SetVisible(true);
	m_ActiveControl = m_pParentPanel;
	PostActiveControlToEditorDialog();
}

// Asks the context panel for a dialog by a "BuildDialog" request that carries this group, and
// takes the panel from the answer.
void BuildGroup::CreateEditorDialog()
{
	// Cleared first, so a request that is refused leaves no dialog rather than the old one.
	m_EditorDialog = nullptr;
	if (!m_pContextPanel)
		return;
	KeyValues *pRequest = new KeyValues("BuildDialog");
	pRequest->SetPointer("BuildGroupPtr", this);
	if (m_pContextPanel->RequestInfo(pRequest))
	{
		Panel *pDialog = static_cast<Panel *>(pRequest->GetPointer("PanelPtr"));
		m_EditorDialog = pDialog;
		if (pDialog)
			input()->ReleaseAppModalSurface();
	}
	pRequest->Destroy();
}

// Takes over the message in both cases: without a dialog it is destroyed here, so callers must not
// use it afterwards.
void BuildGroup::PostToEditorDialog(KeyValues *pMessage)
{
	Panel *pDialog = m_EditorDialog.Get();
	if (!pDialog)
	{
		pMessage->Destroy();
		return;
	}
	UiSystem().PostMessage(pDialog->GetPanelHandle(), pMessage, 0, 0.0f);
}

void BuildGroup::PostActiveControlToEditorDialog()
{
	KeyValues *pMessage = new KeyValues("SetActiveControl");
	pMessage->SetPointer("PanelPtr", m_ActiveControl.Get());
	PostToEditorDialog(pMessage);
}

// Replaces the group's controls by those of a resource file. A tree handed in by the caller is
// used instead of reading the file, and stays the caller's.
void BuildGroup::LoadControlSettings(const char *pszResourceName, const char *pszPathId,
									 KeyValues *pPreloadedKeyValues)
{
	if (!pszResourceName)
		return;
	// The caller's texts may be this group's own strings, which are replaced below.
	const std::string strResourceName = pszResourceName;
	const bool bHasPathId = pszPathId != nullptr;
	const std::string strPathId = bHasPathId ? pszPathId : "";
	RegisterControlSettingsFile(strResourceName.c_str(), bHasPathId ? strPathId.c_str() : nullptr);

	KeyValues *pResourceData = pPreloadedKeyValues;
	if (!pResourceData)
	{
		pResourceData = new KeyValues(strResourceName.c_str());
		bool bLoaded = false;
		// Without a path id the "SKIN" path is tried first, and the search without a path id
		// follows only if that fails.
		if (!bHasPathId)
			bLoaded = pResourceData->LoadFromFile(filesystem(), strResourceName.c_str(), "SKIN");
		if (!bLoaded)
		{
			// A half-read tree is no file: what a failed attempt left is dropped.
			pResourceData->ClearChildren();
			const char *pszLoadPathId = bHasPathId ? strPathId.c_str() : nullptr;
			pResourceData->LoadFromFile(filesystem(), strResourceName.c_str(), pszLoadPathId);
		}
	}

	buildgroupfiles::ReplaceOwnedString(m_pszResourceName, strResourceName.c_str());
	if (bHasPathId)
		buildgroupfiles::ReplaceOwnedString(m_pszPathId, strPathId.c_str());

	// Has to come before ApplySettings: controls left from the last file would otherwise take
	// sections of the new one by name.
	RemoveDeletableControls(0);
	ApplySettings(pResourceData);
	if (m_pParentPanel)
	{
		m_pParentPanel->InvalidateLayout();
		m_pParentPanel->Repaint();
	}
	if (pResourceData != pPreloadedKeyValues)
		pResourceData->Destroy();
}

// Entries before nFirstEntry are left alone. Example from entry 1: with the list P, A, B, C, where
// A and C are deletable, A is deleted, B moves to place 1, C is deleted, and the list is cut to P,
// B.
void BuildGroup::RemoveDeletableControls(int nFirstEntry)
{
	// One pass: the kept entries move down over the dropped ones.
	int nKept = nFirstEntry < m_Controls.Count() ? nFirstEntry : m_Controls.Count();
	for (int i = nKept; i < m_Controls.Count(); ++i)
	{
		Panel *pPanel = m_Controls[i].Get();
		if (!pPanel)
			continue;
		// The parent and context panels are spared even when they are marked deletable, because
		// the group goes on using them.
		if (pPanel->IsBuildModeDeletable() && pPanel != m_pParentPanel && pPanel != m_pContextPanel)
		{
			// Its children may be registered further on: their entries then read null.
			delete pPanel;
			continue;
		}
		if (nKept != i)
			m_Controls[nKept] = m_Controls[i];
		++nKept;
	}
	while (m_Controls.Count() > nKept)
		m_Controls.Remove(m_Controls.Count() - 1);
	// The former active control may be among the deleted ones.
	m_ActiveControl = m_pContextPanel;
	if (m_pContextPanel)
	{
		m_pContextPanel->InvalidateLayout();
		m_pContextPanel->Repaint();
	}
}

// False when no file was ever loaded, or when writing fails; the user then also gets a message
// box.
bool BuildGroup::SaveControlSettings()
{
	if (!m_pszResourceName)
		return false;
	KeyValues *pResourceData = new KeyValues(m_pszResourceName);
	GetSettings(pResourceData);
	const bool bSaved = pResourceData->SaveToFile(filesystem(), m_pszResourceName, m_pszPathId);
	if (!bSaved)
	{
		Warning("BuildMode - Error saving file: Error: Could not save changes.  File is most likely read "
				"only.\n");
		MessageBox *pBox = new MessageBox("BuildMode - Error saving file",
										  "Error: Could not save changes.  File is most likely read only.");
		pBox->DoModal();
	}
	pResourceData->Destroy();
	return bSaved;
}

// Closes the gaps without changing the order, which decides who gets a section when two controls
// share a name.
void BuildGroup::ForgetGoneControls()
{
	int nKept = 0;
	for (int i = 0; i < m_Controls.Count(); ++i)
	{
		if (!m_Controls[i].Get())
			continue;
		if (nKept != i)
			m_Controls[nKept] = m_Controls[i];
		++nKept;
	}
	while (m_Controls.Count() > nKept)
		m_Controls.Remove(m_Controls.Count() - 1);
}

// Sections are handled in file order, and a section does not use up its control. With two sections
// of one new name, the first creates the control and the second is applied to that same control.
void BuildGroup::ApplySettings(KeyValues *pResourceData)
{
	if (!pResourceData)
		return;
	ForgetGoneControls();
	// Each section goes to the first registered control of its name (letter case
	// ignored). The entries of every folded name are kept in registration order;
	// an entry whose panel went or was renamed since is dropped when met.
	std::unordered_map<std::string, std::set<int>> entriesByName;
	int nIndexed = 0;
	// Called before each section, because applying the one before may have registered more
	// controls. Normally it only adds the entries from nIndexed on, so the whole list is not read
	// again each time.
	auto indexNewEntries = [&] {
		if (m_Controls.Count() < nIndexed)
		{
			// Entries went behind the call's back: the positions are read afresh.
			ForgetGoneControls();
			entriesByName.clear();
			nIndexed = 0;
		}
		for (; nIndexed < m_Controls.Count(); ++nIndexed)
		{
			if (Panel *pPanel = m_Controls[nIndexed].Get())
				entriesByName[buildgroupfiles::FoldedControlName(pPanel->GetName())].insert(nIndexed);
		}
	};
	for (KeyValues *pSection = pResourceData->GetFirstBlock(); pSection; pSection = pSection->GetNextBlock())
	{
		indexNewEntries();
		const std::string strName = buildgroupfiles::FoldedControlName(pSection->GetName());
		Panel *pTarget = nullptr;
		int nTargetEntry = -1;
		if (auto found = entriesByName.find(strName); found != entriesByName.end())
		{
			std::set<int> &entries = found->second;
			// The set is sorted, so its first entry is the control registered earliest. With
			// entries 2 and 5 under one name, 2 is taken; if its panel has gone or has another
			// name now, it is dropped and 5 is tried.
			while (!entries.empty() && !pTarget)
			{
				const int nEntry = *entries.begin();
				Panel *pPanel = nEntry < m_Controls.Count() ? m_Controls[nEntry].Get() : nullptr;
				if (pPanel && buildgroupfiles::FoldedControlName(pPanel->GetName()) == strName)
				{
					pTarget = pPanel;
					nTargetEntry = nEntry;
				}
				else
					entries.erase(entries.begin());
			}
		}
		if (!pTarget)
		{
			NewControl(pSection, 0, 0);
			continue;
		}
		// Applying settings can run code that deletes the panel, so it is looked up again through
		// this reference before its name is read.
		const SafePanelRef target(pTarget);
		pTarget->ApplySettings(pSection);
		// A "fieldName" may have renamed it: later sections find it by the new name.
		if (Panel *pRenamed = target.Get(); pRenamed && nTargetEntry < m_Controls.Count())
		{
			const std::string strNewName = buildgroupfiles::FoldedControlName(pRenamed->GetName());
			// The entry under the old name is left in place; the name check above drops it when
			// that name is next looked up.
			if (strNewName != strName)
				entriesByName[strNewName].insert(nTargetEntry);
		}
	}
}

// Writes one section per name. Ruler labels, nameless panels and the editor dialog are left out,
// since they are not part of the edited layout.
void BuildGroup::GetSettings(KeyValues *pResourceData)
{
	if (!pResourceData)
		return;
	for (int i = 0; i < m_Controls.Count(); ++i)
	{
		Panel *pPanel = m_Controls[i].Get();
		if (!pPanel)
			continue;
		if (m_bRulersShown && IsRulerNumber(pPanel))
			continue;
		const char *pszName = pPanel->GetName();
		if (!pszName || !pszName[0] || !Q_stricmp(pszName, "BuildDialog"))
			continue;
		// The section is a direct child of exactly that name: a name holding '/'
		// is no path.
		const HKeySymbol symbol = KeyValuesSystem()->GetSymbolForString(pszName, true);
		KeyValues *pSection = symbol != INVALID_KEY_SYMBOL ? pResourceData->FindChildBySymbol(symbol) : nullptr;
		// An existing section is reused, so controls that share a name write into the same one and
		// later values replace earlier ones.
		if (!pSection)
			pSection = pResourceData->AppendChild(pszName);
		pPanel->GetSettings(pSection);
	}
}

void BuildGroup::RemoveSelectedControls()
{
	// The index moves on only when an entry stays: after a removal the next entry has taken the
	// place i.
	for (int i = 0; i < m_Selection.Count();)
	{
		Panel *pPanel = m_Selection[i].Get();
		if (pPanel && pPanel->IsBuildModeDeletable() && pPanel != m_pParentPanel && pPanel != m_pContextPanel)
		{
			m_Selection.Remove(i);
			delete pPanel;
			continue;
		}
		++i;
	}
	ForgetGoneControls();
	m_ActiveControl = m_pContextPanel;
	if (m_pContextPanel)
	{
		m_pContextPanel->InvalidateLayout();
		m_pContextPanel->Repaint();
	}
}

void BuildGroup::SetContextPanel(Panel *pContextPanel)
{
	m_pContextPanel = pContextPanel;
}

Panel *BuildGroup::GetContextPanel()
{
	return m_pContextPanel;
}

// The text belongs to the group and is freed by the next load; copy it to keep it. Null before the
// first load.
const char *BuildGroup::GetResourceName()
{
	return m_pszResourceName;
}

// Does not look for an earlier entry of the same panel. The place in the list is its rank among
// controls of equal name.
void BuildGroup::AddControl(Panel *pPanel)
{
	m_Controls.AddToTail(SafePanelRef(pPanel));
}

// Selects the pressed panel and starts a drag with the left button, or opens the new-control menu
// with the right one. Shift adds to the selection instead of starting a new one.
void BuildGroup::MousePressed(MouseCode_t code, Panel *pPanel)
{
	if (!pPanel)
		return;
	if (pPanel == m_EditorDialog.Get())
	{
		PostToEditorDialog(new KeyValues("HideNewControlMenu"));
		return;
	}
	const char *pszName = pPanel->GetName();
	if (!pszName || !pszName[0])
		return;
	if (!IsModifierDown(input(), KEY_LEFT_SHIFT, KEY_RIGHT_SHIFT))
	{
		m_Selection.RemoveAll();
		m_SelectionStartX.RemoveAll();
		m_SelectionStartY.RemoveAll();
	}
	if (code == MOUSE_RIGHT)
	{
		PostToEditorDialog(new KeyValues("ShowNewControlMenu"));
		return;
	}
	if (code != MOUSE_LEFT)
		return;
	if (m_bRulersShown && IsRulerNumber(pPanel))
		return;

	m_bDragging = true;
	PostToEditorDialog(new KeyValues("HideNewControlMenu"));
	input()->GetCursorPos(m_nDragStartCursorX, m_nDragStartCursorY);
	// Capturing the mouse keeps the drag going when the cursor leaves the panel; MouseReleased
	// gives it back.
	input()->SetMouseCapture(pPanel->GetPanelHandle());
	// The offsets are rebuilt for the whole selection, so that entry i of both lists belongs to
	// entry i of m_Selection.
	m_SelectionStartX.RemoveAll();
	m_SelectionStartY.RemoveAll();
	bool bSelected = false;
	for (const SafePanelRef &selected : m_Selection)
		bSelected = bSelected || selected == pPanel;
	if (!bSelected)
		m_Selection.AddToTail(SafePanelRef(pPanel));
	pPanel->GetPos(m_nDragStartPanelX, m_nDragStartPanelY);
	// Each offset is measured from the pressed panel. With that one at (100, 50) and another at
	// (130, 90), the other stores (30, 40). A panel that has gone stores (0, 0), which keeps the
	// lists in step.
	for (const SafePanelRef &selected : m_Selection)
	{
		int x = m_nDragStartPanelX;
		int y = m_nDragStartPanelY;
		if (Panel *pSelected = selected.Get())
			pSelected->GetPos(x, y);
		m_SelectionStartX.AddToTail(x - m_nDragStartPanelX);
		m_SelectionStartY.AddToTail(y - m_nDragStartPanelY);
	}
	if (m_ActiveControl.Get() != pPanel)
	{
		m_ActiveControl = pPanel;
		PostActiveControlToEditorDialog();
	}
	// Posted before any movement, while the panels are still at their old places.
	PostToEditorDialog(new KeyValues("StoreUndo"));
	pPanel->RequestFocus();
}

void BuildGroup::MouseReleased(MouseCode_t, Panel *)
{
	m_bDragging = false;
	input()->SetMouseCapture(0);
}

CUtlVector<SafePanelRef> *BuildGroup::GetSelection()
{
	return &m_Selection;
}

// The labels are made once, on the first call, and from then on only shown or hidden.
void BuildGroup::ToggleRulers()
{
	m_bRulersShown = !m_bRulersShown;
	if (!m_bRulerNumbersMade)
	{
		m_bRulerNumbersMade = true;
		for (SafePanelRef &rulerNumber : m_RulerNumbers)
			rulerNumber = new Label(m_pContextPanel, nullptr, "");
	}
	ShowRulerNumbers(m_bRulersShown);
	if (m_pContextPanel)
		m_pContextPanel->Repaint();
}

void BuildGroup::ShowRulerNumbers(bool bState)
{
	for (SafePanelRef &rulerNumber : m_RulerNumbers)
	{
		if (Panel *pLabel = rulerNumber.Get())
			pLabel->SetVisible(bState);
	}
}

bool BuildGroup::AreRulersShown()
{
	return m_bRulersShown;
}

bool BuildGroup::IsRulerNumber(Panel *pPanel)
{
	for (const SafePanelRef &rulerNumber : m_RulerNumbers)
	{
		// A null panel is refused first, because the reference of a deleted label reads null as
		// well.
		if (pPanel && rulerNumber == pPanel)
			return true;
	}
	return false;
}

// The index must lie in 0 to RULER_NUMBER_COUNT - 1; it is not checked. Null when the label has
// gone.
Label *BuildGroup::GetRulerNumber(int index)
{
	return static_cast<Label *>(m_RulerNumbers[index].Get());
}

// Draws lines from the active control's edges to the edges of the context panel, and puts the four
// distances beside them as labels.
void BuildGroup::PaintRulers()
{
	if (!m_bRulersShown || !m_pContextPanel)
		return;
	Panel *pActive = m_ActiveControl.Get();
	// Without a control inside the context panel there is no distance to show.
	if (!pActive || pActive == m_pContextPanel)
	{
		ShowRulerNumbers(false);
		return;
	}
	ShowRulerNumbers(true);

	int cw, ch;
	m_pContextPanel->GetSize(cw, ch);
	int x, y, w, h;
	pActive->GetBounds(x, y, w, h);

	const HPanel context = m_pContextPanel->GetPanelHandle();
	// Makes the context panel the one being painted, so the coordinates below are its own;
	// EndPanelPaint must follow with the same handle.
	surface()->BeginPanelPaint(context, false);
	surface()->DrawSetColor(255, 255, 255, 255);
	// Each of the four edges is extended on both sides of the control by a line one pixel thick.
	// The far edges use y + h - 1 and x + w - 1, the last row and column inside the control.
	surface()->DrawFilledRect(0, y, x, y + 1);
	surface()->DrawFilledRect(x + w, y, cw, y + 1);
	surface()->DrawFilledRect(0, y + h - 1, x, y + h);
	surface()->DrawFilledRect(x + w, y + h - 1, cw, y + h);
	surface()->DrawFilledRect(x, 0, x + 1, y);
	surface()->DrawFilledRect(x + w - 1, 0, x + w, y);
	surface()->DrawFilledRect(x, y + h, x + 1, ch);
	surface()->DrawFilledRect(x + w - 1, y + h, x + w, ch);
	surface()->EndPanelPaint(context);

	const int rightGap = cw - (x + w);
	const int bottomGap = ch - (y + h);
	// The order left, top, right, bottom must match the cases below. With a context width of 400
	// and a control at x = 100 that is 50 wide, the right gap is 400 - 150 = 250.
	const int values[RULER_NUMBER_COUNT] = {x, y, rightGap, bottomGap};
	for (int i = 0; i < RULER_NUMBER_COUNT; ++i)
	{
		Label *pLabel = GetRulerNumber(i);
		if (!pLabel)
			continue;
		char szNumber[16];
		std::snprintf(szNumber, sizeof(szNumber), "%d", values[i]);
		pLabel->SetText(szNumber);
		// The label has to fit its new number before it is placed, since the positions are worked
		// out from its size.
		pLabel->SizeToContents();
		int lw, lh;
		pLabel->GetSize(lw, lh);
		switch (i)
		{
		case 0:
			pLabel->SetPos(x / 2 - lw / 2, y - lh + 3);
			break;
		case 1:
			pLabel->SetPos(x - lw + 3, y / 2 - lh / 2);
			break;
		case 2:
			pLabel->SetPos(x + w + rightGap / 2 - lw / 2, y + h - 3);
			break;
		default:
			pLabel->SetPos(x + w, y + h + bottomGap / 2 - lh / 2);
			break;
		}
	}
}

void BuildGroup::CursorMoved(int, int, Panel *pPanel)
{
	if (!m_bDragging || !pPanel)
		return;
	int x, y;
	// The cursor is read in the same way as at the press, so the two can be subtracted; the
	// coordinates passed in are not used.
	input()->GetCursorPos(x, y);
	for (int i = 0; i < m_Selection.Count() && i < m_SelectionStartX.Count(); ++i)
	{
		Panel *pSelected = m_Selection[i].Get();
		if (!pSelected)
			continue;
		// Worked out from the start of the drag, not from the last move. Otherwise what SnapToGrid
		// rounds off would be lost on each step, and slow drags would not move at all.
		pSelected->SetPos(m_SelectionStartX[i] + m_nDragStartPanelX + x - m_nDragStartCursorX,
						  m_SelectionStartY[i] + m_nDragStartPanelY + y - m_nDragStartCursorY);
		SnapToGrid(pSelected);
	}
	KeyValues *pUpdate = new KeyValues("UpdateControlData");
	pUpdate->SetPointer("panel", m_ActiveControl.Get());
	PostToEditorDialog(pUpdate);
	PostToEditorDialog(new KeyValues("EnableSaveButton"));
	pPanel->Repaint();
	pPanel->SendMessageToParent(new KeyValues("Repaint"));
}

void BuildGroup::MouseDoublePressed(MouseCode_t, Panel *)
{
}

// Rounds the position, then the right and bottom edges, to multiples of the step, which must not
// be 0. With a step of 4, x = 10 and width 21 give x = 8; the edge 8 + 21 = 29 becomes 28, so the
// width is 20.
void BuildGroup::SnapToGrid(Panel *pPanel)
{
	int x, y, wide, tall;
	pPanel->GetBounds(x, y, wide, tall);
	const int snappedX = m_nSnapX * (x / m_nSnapX);
	const int snappedY = m_nSnapY * (y / m_nSnapY);
	pPanel->SetPos(snappedX, snappedY);
	pPanel->SetSize(m_nSnapX * ((snappedX + wide) / m_nSnapX) - snappedX,
					m_nSnapY * ((snappedY + tall) / m_nSnapY) - snappedY);
}

// Arrow keys move the panel by one grid step, or resize it with Shift held. Delete and the Control
// shortcuts are only passed on to the editor dialog, which acts on them.
void BuildGroup::KeyCodeTyped(KeyCode_t code, Panel *pPanel)
{
	if (!pPanel)
		return;
	const bool bShift = IsModifierDown(input(), KEY_LEFT_SHIFT, KEY_RIGHT_SHIFT);
	const bool bControl = IsModifierDown(input(), KEY_LEFT_CONTROL, KEY_RIGHT_CONTROL);
	int dx = 0;
	int dy = 0;
	switch (code)
	{
	case KEY_DELETE:
		PostToEditorDialog(new KeyValues("DeletePanel"));
		break;
	case KEY_LEFT:
		dx = -m_nSnapX;
		break;
	case KEY_RIGHT:
		dx = m_nSnapX;
		break;
	case KEY_UP:
		dy = -m_nSnapY;
		break;
	case KEY_DOWN:
		dy = m_nSnapY;
		break;
	default:
		break;
	}
	if (bControl)
	{
		if (code == KEY_C)
			PostToEditorDialog(new KeyValues("Copy"));
		else if (code == KEY_V)
			PostToEditorDialog(new KeyValues("Paste"));
		else if (code == KEY_Z)
			PostToEditorDialog(new KeyValues("Undo"));
	}
	if (!dx && !dy)
		return;

	int x, y, wide, tall;
	pPanel->GetBounds(x, y, wide, tall);
	if (bShift)
		pPanel->SetSize(wide + dx, tall + dy);
	else
		pPanel->SetPos(x + dx, y + dy);
	SnapToGrid(pPanel);
	pPanel->Repaint();
	// The parent is repainted too, because the panel may have uncovered part of it.
	if (const HPanel parent = pPanel->GetParentHandle())
		pPanel->PostMessageToHandle(parent, new KeyValues("Repaint"));
	if (m_EditorDialog.Get())
	{
		PostActiveControlToEditorDialog();
		PostToEditorDialog(new KeyValues("PanelMoved"));
	}
}

void BuildGroup::ApplySchemeSettings(IQGuiScheme *)
{
	PaintRulers();
}

int BuildGroup::GetCursor(Panel *pPanel)
{
	if (!pPanel)
		return m_nCursorMove;
	int x, y;
	input()->GetCursorPos(x, y);
	pPanel->ScreenToLocal(x, y);
	int wide, tall;
	pPanel->GetSize(wide, tall);
	// Only x below 2, at the left edge, gets a resize cursor. There the height decides: in a panel
	// 20 tall, y below 4 gives the first diagonal, 4 to 15 the horizontal one, and 16 on the other
	// diagonal.
	if (x >= 2)
		return m_nCursorMove;
	if (y < 4)
		return m_nCursorResizeNwSe;
	if (y < tall - 4)
		return m_nCursorResizeWe;
	return m_nCursorResizeNeSw;
}

// The path id is ignored. A name is listed once per group, however often it is loaded.
void BuildGroup::RegisterControlSettingsFile(const char *pszFileName, const char *)
{
	if (!pszFileName)
		return;
	const CUtlSymbol symbol = buildgroupfiles::RegisteredFileNames().AddString(pszFileName);
	if (!symbol.IsValid())
		return;
	for (const CUtlSymbol &registered : m_RegisteredFiles)
	{
		if (registered == symbol)
			return;
	}
	m_RegisteredFiles.AddToTail(symbol);
}

int BuildGroup::GetRegisteredFileCount()
{
	return m_RegisteredFiles.Count();
}

const char *BuildGroup::GetRegisteredFileName(int index)
{
	if (!m_RegisteredFiles.IsValidIndex(index))
		return nullptr;
	return buildgroupfiles::RegisteredFileNames().String(m_RegisteredFiles[index]);
}

// An editable parent loads through its own method, so whatever it adds to loading also happens
// here; any other parent, or none, uses the group's.
void BuildGroup::LoadThroughParent(const char *pszResourceName, const char *pszPathId)
{
	if (EditablePanel *pEditable = dynamic_cast<EditablePanel *>(m_pParentPanel))
		pEditable->LoadControlSettings(pszResourceName, pszPathId);
	else
		LoadControlSettings(pszResourceName, pszPathId);
}

void BuildGroup::ReloadControlSettings()
{
	// The editor dialog may be the caller (its revert handler on the stack): it
	// goes at the end of the frame, the safer form of deleting it here.
	if (Panel *pDialog = m_EditorDialog.Get())
		pDialog->MarkForDeletion();
	// Forgotten at once, so that ShowEditorDialog below makes a new dialog.
	m_EditorDialog = nullptr;
	// Starts at entry 1, so the control registered first is not deleted by this pass.
	RemoveDeletableControls(1);
	if (m_pszResourceName)
	{
		// Copied because the load frees and replaces the group's own strings.
		const std::string strResourceName = m_pszResourceName;
		const std::string strPathId = m_pszPathId ? m_pszPathId : "";
		LoadThroughParent(strResourceName.c_str(), m_pszPathId ? strPathId.c_str() : nullptr);
	}
	m_Selection.RemoveAll();
	m_SelectionStartX.RemoveAll();
	m_SelectionStartY.RemoveAll();
	ShowEditorDialog();
}

void BuildGroup::SwitchControlSettingsFile(const char *pszFileName)
{
	if (!pszFileName)
		return;
	// The name may come from this group's own strings, which the load replaces.
	const std::string strFileName = pszFileName;
	m_Selection.RemoveAll();
	m_SelectionStartX.RemoveAll();
	m_SelectionStartY.RemoveAll();
	m_ActiveControl = m_pParentPanel;
	const std::string strPathId = m_pszPathId ? m_pszPathId : "";
	LoadThroughParent(strFileName.c_str(), m_pszPathId ? strPathId.c_str() : nullptr);
	// Posted after the load, because removing the old controls changes the active one.
	PostActiveControlToEditorDialog();
}

// Makes a control from a settings section: the context panel creates it from "ControlName", and
// the section's own name becomes the panel's name. Null when nothing answers the request.
Panel *BuildGroup::NewControl(KeyValues *pControlData, int x, int y)
{
	if (!pControlData || !m_pContextPanel)
		return nullptr;
	KeyValues *pRequest = new KeyValues("ControlFactory");
	pRequest->SetString("ControlName", pControlData->GetString("ControlName", ""));
	Panel *pPanel = nullptr;
	if (m_pContextPanel->RequestInfo(pRequest))
		pPanel = static_cast<Panel *>(pRequest->GetPointer("PanelPtr"));
	pRequest->Destroy();
	if (!pPanel)
		return nullptr;

	pPanel->SetParent(m_pParentPanel);
	// An editable parent has registered it with this group already.
	if (!pPanel->IsInBuildGroup(this))
		pPanel->SetBuildGroup(this);
	// Position and name are set before the settings are applied, so values in the section can
	// still replace them.
	pPanel->SetPos(x, y);
	pPanel->SetName(pControlData->GetName());
	pPanel->ApplySettings(pControlData);
	pPanel->AddActionSignalTarget(m_pParentPanel);
	pPanel->SetBuildModeEditable(true);
	// Marks the control for removal by the next load, which creates it again from its section.
	pPanel->SetBuildModeDeletable(true);
	pPanel->SetAutoDelete(true);
	return pPanel;
}

// Makes a control without a settings section, so it gets a generated name and keeps its class
// defaults. Needs an editable parent, which creates it by class name.
Panel *BuildGroup::NewControlOfClass(const char *pszClassName, int x, int y)
{
	EditablePanel *pEditable = dynamic_cast<EditablePanel *>(m_pParentPanel);
	if (!pEditable || !pszClassName)
		return nullptr;
	Panel *pPanel = pEditable->CreateControlByName(pszClassName);
	if (!pPanel)
		return nullptr;

	pPanel->SetParent(m_pParentPanel);
	// Its editable parent has registered it with this group already.
	if (!pPanel->IsInBuildGroup(this))
		pPanel->SetBuildGroup(this);
	pPanel->SetPos(x, y);
	// Large enough: at most 24 characters of the class name, 10 digits and the terminator.
	char szName[64];
	MakeUniqueControlName(szName, sizeof(szName), pPanel);
	pPanel->SetName(szName);
	pPanel->AddActionSignalTarget(m_pParentPanel);
	pPanel->SetBuildModeEditable(true);
	pPanel->SetBuildModeDeletable(true);
	pPanel->SetAutoDelete(true);
	return pPanel;
}

// Counts up from 1 until no registered control has the name: with Label1 and Label2 taken, a Label
// becomes Label3. Without a panel the name starts with "Panel".
void BuildGroup::MakeUniqueControlName(char *pszBuffer, std::size_t nBufferSize, Panel *pPanel)
{
	if (!pszBuffer || nBufferSize == 0)
		return;
	const char *pszClassName = pPanel ? pPanel->GetClassName() : "Panel";
	for (int i = 1;; ++i)
	{
		std::snprintf(pszBuffer, nBufferSize, "%.24s%d", pszClassName, i);
		if (!FindControlByName(pszBuffer))
			return;
	}
}

// The first match in registration order, ignoring letter case; entries whose panel has gone are
// skipped.
Panel *BuildGroup::FindControlByName(const char *pszName)
{
	if (!pszName)
		return nullptr;
	for (const SafePanelRef &control : m_Controls)
	{
		Panel *pPanel = control.Get();
		if (pPanel && !Q_stricmp(pPanel->GetName(), pszName))
			return pPanel;
	}
	return nullptr;
}

// The group's own list, not a copy: it may hold entries that read null, and changes to it act on
// the group.
CUtlVector<SafePanelRef> *BuildGroup::GetControls()
{
	return &m_Controls;
}

// Null when the parent is missing or not an editable panel.
KeyValues *BuildGroup::GetDialogVariables()
{
	EditablePanel *pEditable = dynamic_cast<EditablePanel *>(m_pParentPanel);
	return pEditable ? pEditable->GetDialogVariables() : nullptr;
}
} // namespace qgui
