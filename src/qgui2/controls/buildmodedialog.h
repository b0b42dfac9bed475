// qgui::BuildModeDialog: the window of the run-time layout editor. While a
// build group is in build mode it lists the active control's settings as
// editable rows made from the control's description, applies the rows back,
// saves or reverts the resource file, creates, deletes, copies and pastes
// controls, keeps one step of undo and offers the dialog variables for the
// clipboard.
#pragma once

#include "ostrum1/containers/utlvector.h"
#include "qgui2/controls/frame.h"
#include "qgui2/controls/safepanelref.h"

namespace qgui
{
class BuildGroup;
class Button;
class ComboBox;
class Divider;
class Label;
class MenuButton;
class PanelListPanel;

class BuildModeDialog : public Frame
{
public:
	// The group is never null: the dialog exists only to edit one.
	explicit BuildModeDialog(BuildGroup *pBuildGroup);
	~BuildModeDialog() override;

	PanelMessageMap *GetMessageMap() override;
	PanelAnimationMap *GetAnimMap() override;
	void OnCommand(const char *pszCommand) override;
	void OnKeyCodeTyped(KeyCode_t code) override;
	void PerformLayout() override;
	// Switches build mode off while it is on (which closes the dialog again);
	// otherwise closes as a frame and goes at the end of the frame.
	void SaveUserConfigOnClose() override;

	// Added after the frame's operations, in this order.
	// "SetActiveControl": rebuilds the rows for that control (none for null).
	virtual void SetActiveControl(Panel *pPanel);
	// "UpdateControlData": fills the rows from the control's settings.
	virtual void UpdateControlData(Panel *pPanel);
	// The rows as a settings tree named after the current control; the caller frees it.
	virtual KeyValues *StoreSettings();
	// "StoreUndo".
	virtual void StoreUndo();
	// "ApplyDataToControls": refuses a name another control of the group holds.
	virtual void ApplyDataToControls();
	// "TextChanged" from a row, the file list or the new-control list.
	virtual void OnTextChanged(Panel *pPanel);
	// "DeletePanel".
	virtual void OnDeletePanel();
	// "Undo".
	virtual void DoUndo();
	// "Copy".
	virtual void DoCopy();
	// "Paste": a copy of the copied control at the pointer.
	virtual void DoPaste();
	// "EnableSaveButton".
	virtual void EnableSaveButton();
	// "Close": switches the group's build mode off.
	virtual void OnCloseDialog();
	// "PanelMoved".
	virtual void PanelMoved();
	// "SetClipboardText".
	virtual void SetClipboardText(const char *pszText);

private:
	// What a row edits, from the type word before its name in a description.
	enum EditFieldType_t
	{
		EDIT_FIELD_TEXT = 0,
		EDIT_FIELD_ALIGNMENT = 3,
		EDIT_FIELD_AUTORESIZE = 4,
		EDIT_FIELD_CORNER = 5,
		EDIT_FIELD_LOCALIZE = 6,
	};

	// One editor row: the field's label and what edits it.
	struct EditFieldRow_t
	{
		Label *m_pLabel = nullptr;
		// The text entry, the choice list or the localize button.
		Panel *m_pEditor = nullptr;
		ComboBox *m_pCombo = nullptr;
		Button *m_pLocalizeButton = nullptr;
		char m_szFieldName[64] = {};
		int m_nType = EDIT_FIELD_TEXT;
	};

	void CreateControls();
	// The variables button's menu, or the button disabled when there are none.
	void CreateVariablesMenu();
	// Makes one row for the field and puts it in the list.
	void AddEditFieldRow(const char *pszType, const char *pszFieldName, int &nTabPosition);
	void RemoveAllEditFieldRows();
	// The text a row's editor shows.
	void GetEditFieldText(const EditFieldRow_t &row, char *pszBuffer, int nBufferSize);
	// The panel when it is one of the group's live controls or its context panel, else null. A
	// message reaches its handler with null for a panel gone since the post, but a panel made since
	// at the same address passes as that control.
	Panel *FindLiveControl(Panel *pPanel);
	// The control's settings into the rows and its class and name into the status line; the panel is one
	// of the group's live controls or its context panel.
	void ShowControlData(Panel *pPanel);
	// A new control of that class selected and made active in the group; null when none was made.
	Panel *CreateNewControl(const char *pszClassName, int x, int y);
	void ShowHelp();

	SafePanelRef m_CurrentPanel;
	BuildGroup *m_pBuildGroup = nullptr;
	Label *m_pStatusLabel = nullptr;
	ComboBox *m_pFileSelectionCombo = nullptr;
	Divider *m_pDivider = nullptr;
	CUtlVector<EditFieldRow_t> m_EditFieldRows;
	// Scratch for the controls' settings, one block per control name.
	KeyValues *m_pControlSettings = nullptr;
	PanelListPanel *m_pEditFieldList = nullptr;
	Button *m_pSaveButton = nullptr;
	Button *m_pApplyButton = nullptr;
	Button *m_pExitButton = nullptr;
	Button *m_pDeleteButton = nullptr;
	MenuButton *m_pVarsButton = nullptr;
	ComboBox *m_pAddControlCombo = nullptr;
	KeyValues *m_pUndoSettings = nullptr;
	KeyValues *m_pCopySettings = nullptr;
	char m_szCopyClassName[256] = {};
};
} // namespace qgui
