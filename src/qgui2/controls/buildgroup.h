// qgui::BuildGroup: the registry of the controls of one dialog and the owner
// of its resource (".res") layout file: it loads a file, creating the controls
// it names that do not exist yet and handing each its section; it writes the
// controls' settings back; and it is the run-time layout editor (build mode),
// to which the group's panels route their input and paint overlays while it
// is enabled. When the group goes, every control still pointing at it is
// told to forget it.
#pragma once

#include "interfaces/iqguiinput.h"
#include "interfaces/qguikeycodes.h"
#include "ostrum1/containers/symboltable.h"
#include "ostrum1/containers/utlvector.h"
#include "qgui2/controls/safepanelref.h"

#include <cstddef>

class IQGuiScheme;
class KeyValues;

namespace qgui
{
class Label;
class Panel;

class BuildGroup final
{
public:
	// The parent panel owns the group and parents the controls it creates; the
	// context panel answers its requests and carries the rulers.
	BuildGroup(Panel *pParentPanel, Panel *pContextPanel);
	~BuildGroup();
	BuildGroup(const BuildGroup &) = delete;
	BuildGroup &operator=(const BuildGroup &) = delete;

	virtual void SetEnabled(bool bState);
	virtual bool IsEnabled();
	virtual Panel *GetActiveControl();
	virtual void LoadControlSettings(const char *pszResourceName, const char *pszPathId = nullptr,
									 KeyValues *pPreloadedKeyValues = nullptr);
	virtual bool SaveControlSettings();
	virtual void ApplySettings(KeyValues *pResourceData);
	virtual void GetSettings(KeyValues *pResourceData);
	virtual void RemoveSelectedControls();
	virtual void SetContextPanel(Panel *pContextPanel);
	virtual Panel *GetContextPanel();
	virtual const char *GetResourceName();
	virtual void AddControl(Panel *pPanel);
	virtual void MousePressed(MouseCode_t code, Panel *pPanel);
	virtual void MouseReleased(MouseCode_t code, Panel *pPanel);
	virtual CUtlVector<SafePanelRef> *GetSelection();
	virtual void ToggleRulers();
	virtual void ShowRulerNumbers(bool bState);
	virtual bool AreRulersShown();
	virtual void PaintRulers();
	virtual void CursorMoved(int x, int y, Panel *pPanel);
	virtual void MouseDoublePressed(MouseCode_t code, Panel *pPanel);
	virtual void KeyCodeTyped(KeyCode_t code, Panel *pPanel);
	virtual void ApplySchemeSettings(IQGuiScheme *pScheme);
	virtual int GetCursor(Panel *pPanel);

	void RegisterControlSettingsFile(const char *pszFileName, const char *pszPathId = nullptr);
	int GetRegisteredFileCount();
	const char *GetRegisteredFileName(int index);
	void ReloadControlSettings();
	void SwitchControlSettingsFile(const char *pszFileName);
	Panel *NewControl(KeyValues *pControlData, int x = 0, int y = 0);
	Panel *NewControlOfClass(const char *pszClassName, int x, int y);
	void MakeUniqueControlName(char *pszBuffer, std::size_t nBufferSize, Panel *pPanel);
	Panel *FindControlByName(const char *pszName);
	CUtlVector<SafePanelRef> *GetControls();
	// The parent's dialog variables when the parent is an EditablePanel.
	KeyValues *GetDialogVariables();

private:
	static constexpr int RULER_NUMBER_COUNT = 4;

	// Creates the editor dialog when there is none; shows it with the parent
	// panel as its active control.
	void ShowEditorDialog();
	void CreateEditorDialog();
	// Posts the message to the editor dialog; without a dialog it is dropped.
	void PostToEditorDialog(KeyValues *pMessage);
	void PostActiveControlToEditorDialog();
	// Deletes the build-mode deletable controls from that entry on (never the
	// parent or context panel) and forgets the entries of deleted panels.
	void RemoveDeletableControls(int nFirstEntry);
	// Drops the entries of panels that are gone, keeping the order of the rest.
	void ForgetGoneControls();
	void SnapToGrid(Panel *pPanel);
	bool IsRulerNumber(Panel *pPanel);
	Label *GetRulerNumber(int index);
	// Loads through the parent when it is an EditablePanel, else directly.
	void LoadThroughParent(const char *pszResourceName, const char *pszPathId);

	bool m_bEnabled = false;
	int m_nSnapX = 1;
	int m_nSnapY = 1;
	int m_nCursorResizeNwSe = 8;
	int m_nCursorResizeNeSw = 9;
	int m_nCursorResizeWe = 10;
	// Kept with the other cursors, though no edge of a panel answers it.
	int m_nCursorResizeNs = 11;
	int m_nCursorMove = 12;
	bool m_bDragging = false;
	int m_nDragStartPanelX = 0;
	int m_nDragStartPanelY = 0;
	int m_nDragStartCursorX = 0;
	int m_nDragStartCursorY = 0;
	// Safe references here too: the active control may be deleted behind the
	// group's back (by its dialog or by code).
	SafePanelRef m_ActiveControl;
	CUtlVector<SafePanelRef> m_Controls;
	char *m_pszResourceName = nullptr;
	char *m_pszPathId = nullptr;
	SafePanelRef m_EditorDialog;
	Panel *m_pContextPanel = nullptr;
	Panel *m_pParentPanel = nullptr;
	CUtlVector<SafePanelRef> m_Selection;
	CUtlVector<int> m_SelectionStartX;
	CUtlVector<int> m_SelectionStartY;
	SafePanelRef m_RulerNumbers[RULER_NUMBER_COUNT];
	bool m_bRulerNumbersMade = false;
	bool m_bRulersShown = false;
	CUtlVector<CUtlSymbol> m_RegisteredFiles;
};
} // namespace qgui
