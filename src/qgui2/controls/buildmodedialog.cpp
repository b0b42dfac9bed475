#include "qgui2/controls/buildmodedialog.h"

#include "interfaces/iqguiinput.h"
#include "interfaces/iqguilocalize.h"
#include "interfaces/iqguisurface.h"
#include "interfaces/iqguisystem.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/buildgroup.h"
#include "qgui2/controls/button.h"
#include "qgui2/controls/combobox.h"
#include "qgui2/controls/divider.h"
#include "qgui2/controls/label.h"
#include "qgui2/controls/menu.h"
#include "qgui2/controls/menubutton.h"
#include "qgui2/controls/menuopendirection.h"
#include "qgui2/controls/messagebox.h"
#include "qgui2/controls/panellistpanel.h"
#include "qgui2/controls/textentry.h"
#include "qstdlib/strtools.h"

#include <cctype>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <string>

namespace qgui
{
namespace buildmodedialogimpl
{
constexpr const char *NOTHING_SELECTED_TEXT = "[nothing currently selected]";
constexpr const char *NO_RESOURCE_FILE_TEXT = "[ no resource file associated with dialog ]";
constexpr int LABEL_TEXT_STATE_NORMAL = 0;
constexpr int LABEL_TEXT_STATE_DULL = 1;
constexpr int ROW_TEXT_CHARS = 512;
// Characters of the wide text a row's value becomes: as many as a row's text is read back with,
// so that applying or saving keeps every character the row shows (1024 bytes would hold only
// 256 of them where wide characters take four bytes).
constexpr int ROW_VALUE_WIDE_CHARS = ROW_TEXT_CHARS;
constexpr int STATUS_TEXT_CHARS = 512;
constexpr int NOT_UNIQUE_TEXT_CHARS = 255;
// "%name%" in 32 bytes: at most 31 characters.
constexpr int VARIABLE_TEXT_BYTES = 32;
constexpr int DESCRIPTION_WORD_CHARS = 64;

const char *const NEW_CONTROL_CLASSES[] = {"None",		 "Button",		"CheckButton", "ComboBox",
										   "Divider",	 "ImagePanel",	"Label",	   "ProgressBar",
										   "RadioButton", "TextEntry", "ToggleButton"};
const char *const ALIGNMENT_CHOICES[] = {"north-west", "north", "north-east", "west",	   "center",
										 "east",	   "south-west", "south", "south-east"};
const char *const AUTORESIZE_CHOICES[] = {"0 - no auto-resize", "1 - resize right", "2 - resize down",
										  "3 - down & right"};
const char *const CORNER_CHOICES[] = {"0 - top-left", "1 - top-right", "2 - bottom-left", "3 - bottom-right"};

const char *const HELP_LINES[] = {
	"In the Build Mode Dialog Window:",
	"Delete button - deletes the currently selected panel if it is deletable.",
	"Apply button - applies changes to the Context Panel.",
	"Save button - saves all settings to file. ",
	"Revert to saved- reloads the last saved file.",
	"Auto Update - any changes apply instantly.",
	"Typing Enter in any text field applies changes.",
	"New Control menu - creates a new panel in the upper left corner.",
	"",
	"In the Context Panel:",
	"After selecting and moving a panel Ctrl-z will undo the move.",
	"Shift clicking panels allows multiple panels to be selected into a group.",
	"Ctrl-c copies the settings of the last selected panel.",
	"Ctrl-v creates a new panel with the copied settings at the location of the mouse pointer.",
	"Arrow keys slowly move panels, holding shift + arrow will slowly resize it.",
	"Holding right mouse button down opens a dropdown panel creation menu.",
	"  Panel will be created where the menu was opened.",
	"Delete key deletes the currently selected panel if it is deletable.",
	"  Does nothing to multiple selections.",
};

// Reads the next run of letters and digits from the description; false at its end.
bool NextDescriptionWord(const char *&pszCursor, char (&szWord)[DESCRIPTION_WORD_CHARS])
{
	while (*pszCursor && !std::isalnum(static_cast<unsigned char>(*pszCursor)))
		++pszCursor;
	if (!*pszCursor)
		return false;
	std::size_t nLength = 0;
	while (*pszCursor && std::isalnum(static_cast<unsigned char>(*pszCursor)))
	{
		if (nLength + 1 < sizeof(szWord))
			szWord[nLength++] = *pszCursor;
		++pszCursor;
	}
	szWord[nLength] = '\0';
	return true;
}

void AddChoices(ComboBox *pCombo, const char *const *ppszChoices, int nCount)
{
	for (int i = 0; i < nCount; ++i)
		pCombo->AddItem(ppszChoices[i], nullptr);
}

void FreeKeyValues(KeyValues *&pKeyValues)
{
	if (pKeyValues)
		pKeyValues->Destroy();
	pKeyValues = nullptr;
}
} // namespace buildmodedialogimpl

BuildModeDialog::BuildModeDialog(BuildGroup *pBuildGroup) : Frame(nullptr, nullptr, true), m_pBuildGroup(pBuildGroup)
{
	static const bool s_bRegistered = [] {
		PanelMessageMap *pMap = RegisterPanelMessageMap("BuildModeDialog", "Frame");
		pMap->m_Entries.push_back(
			PanelMessage("SetActiveControl", &BuildModeDialog::SetActiveControl, "panelPtr"));
		pMap->m_Entries.push_back(PanelMessage("UpdateControlData", &BuildModeDialog::UpdateControlData, "panel"));
		pMap->m_Entries.push_back(PanelMessage("StoreUndo", &BuildModeDialog::StoreUndo));
		pMap->m_Entries.push_back(PanelMessage("ApplyDataToControls", &BuildModeDialog::ApplyDataToControls));
		pMap->m_Entries.push_back(PanelMessage("TextChanged", &BuildModeDialog::OnTextChanged, "panel"));
		pMap->m_Entries.push_back(PanelMessage("DeletePanel", &BuildModeDialog::OnDeletePanel));
		pMap->m_Entries.push_back(PanelMessage("Undo", &BuildModeDialog::DoUndo));
		pMap->m_Entries.push_back(PanelMessage("Copy", &BuildModeDialog::DoCopy));
		pMap->m_Entries.push_back(PanelMessage("Paste", &BuildModeDialog::DoPaste));
		pMap->m_Entries.push_back(PanelMessage("EnableSaveButton", &BuildModeDialog::EnableSaveButton));
		pMap->m_Entries.push_back(PanelMessage("Close", &BuildModeDialog::OnCloseDialog));
		pMap->m_Entries.push_back(PanelMessage("PanelMoved", &BuildModeDialog::PanelMoved));
		pMap->m_Entries.push_back(PanelMessage("SetClipboardText", &BuildModeDialog::SetClipboardText, "text"));
		RegisterPanelAnimationMap("BuildModeDialog", "Frame");
		return true;
	}();
	(void)s_bRegistered;

	SetMinimumSize(300, 256);
	SetSize(300, 400);
	SetTitle("QGUI Build Mode Editor", true);
	CreateControls();
	LoadUserConfig("BuildModeDialog");
}

BuildModeDialog::~BuildModeDialog()
{
	buildmodedialogimpl::FreeKeyValues(m_pControlSettings);
	RemoveAllEditFieldRows();
	buildmodedialogimpl::FreeKeyValues(m_pUndoSettings);
	buildmodedialogimpl::FreeKeyValues(m_pCopySettings);
}

PanelMessageMap *BuildModeDialog::GetMessageMap()
{
	static PanelMessageMap *s_pMap = FindOrAddPanelMessageMap("BuildModeDialog");
	return s_pMap;
}

PanelAnimationMap *BuildModeDialog::GetAnimMap()
{
	static PanelAnimationMap *s_pMap = FindOrAddPanelAnimationMap("BuildModeDialog");
	return s_pMap;
}

void BuildModeDialog::CreateControls()
{
	using namespace buildmodedialogimpl;
	m_pControlSettings = new KeyValues("BuildDialog");
	m_pEditFieldList = new PanelListPanel(this, "BuildModeControls");

	m_pFileSelectionCombo = new ComboBox(this, "FileSelectionCombo", 10, false);
	const int nFiles = m_pBuildGroup->GetRegisteredFileCount();
	for (int i = 0; i < nFiles; ++i)
	{
		if (const char *pszFile = m_pBuildGroup->GetRegisteredFileName(i))
			m_pFileSelectionCombo->AddItem(pszFile, nullptr);
	}
	if (m_pFileSelectionCombo->GetItemCount() < 2)
		m_pFileSelectionCombo->SetEnabled(false);

	m_pStatusLabel = new Label(this, "StatusLabel", NOTHING_SELECTED_TEXT);
	m_pStatusLabel->SetTextColorState(LABEL_TEXT_STATE_DULL);

	m_pDivider = new Divider(this, "Divider");

	m_pAddControlCombo = new ComboBox(this, nullptr, 15, false);
	m_pAddControlCombo->SetSize(116, 24);
	m_pAddControlCombo->SetOpenDirection(MENU_OPEN_UP);
	AddChoices(m_pAddControlCombo, NEW_CONTROL_CLASSES, static_cast<int>(std::size(NEW_CONTROL_CLASSES)));
	m_pAddControlCombo->ActivateItemByRow(0);

	m_pExitButton = new Button(this, "ExitButton", "&Exit", this, "Exit");
	m_pExitButton->SetSize(64, 24);
	m_pSaveButton = new Button(this, "SaveButton", "&Save", this, "Save");
	m_pSaveButton->SetSize(64, 24);
	m_pApplyButton = new Button(this, "ApplyButton", "&Apply", this, "Apply");
	m_pApplyButton->SetSize(64, 24);
	m_pDeleteButton = new Button(this, "DeletePanelButton", "Delete", this, "DeletePanel");
	m_pDeleteButton->SetSize(64, 24);

	m_pVarsButton = new MenuButton(this, "VarsButton", "Variables");
	m_pVarsButton->SetSize(72, 24);
	m_pVarsButton->SetOpenDirection(MENU_OPEN_UP);
	CreateVariablesMenu();

	m_pApplyButton->SetTabPosition(1);
	m_pEditFieldList->SetTabPosition(2);
	m_pVarsButton->SetTabPosition(3);
	m_pDeleteButton->SetTabPosition(4);
	m_pAddControlCombo->SetTabPosition(5);
	m_pSaveButton->SetTabPosition(6);
	m_pExitButton->SetTabPosition(7);

	// The lists report their choices here.
	m_pFileSelectionCombo->AddActionSignalTarget(this);
	m_pAddControlCombo->AddActionSignalTarget(this);
}

void BuildModeDialog::CreateVariablesMenu()
{
	KeyValues *pVariables = m_pBuildGroup->GetDialogVariables();
	if (!pVariables || !pVariables->GetFirstSubKey())
	{
		m_pVarsButton->SetEnabled(false);
		return;
	}
	// The button does not own its menu: as its child the menu goes with it.
	Menu *pMenu = new Menu(m_pVarsButton, "VarsMenu");
	for (KeyValues *pVariable = pVariables->GetFirstSubKey(); pVariable; pVariable = pVariable->GetNextKey())
	{
		char szText[buildmodedialogimpl::VARIABLE_TEXT_BYTES];
		Q_snprintf(szText, sizeof(szText), "%%%s%%", pVariable->GetName());
		pMenu->AddMenuItem(pVariable->GetName(), new KeyValues("SetClipboardText", "text", szText), this);
	}
	m_pVarsButton->SetMenu(pMenu);
}

void BuildModeDialog::OnCommand(const char *pszCommand)
{
	if (!Q_stricmp(pszCommand, "Save"))
	{
		ApplyDataToControls();
		if (m_pBuildGroup->SaveControlSettings())
			m_pSaveButton->SetEnabled(false);
	}
	else if (!Q_stricmp(pszCommand, "Exit"))
	{
		if (m_pBuildGroup->AreRulersShown())
			m_pBuildGroup->ToggleRulers();
		m_pBuildGroup->SetEnabled(false);
	}
	else if (!Q_stricmp(pszCommand, "Apply"))
	{
		ApplyDataToControls();
	}
	else if (!Q_stricmp(pszCommand, "DeletePanel"))
	{
		OnDeletePanel();
	}
	else if (!Q_stricmp(pszCommand, "RevertToSaved"))
	{
		// The reload deletes this dialog at the end of the frame and opens a new one.
		surface()->Invalidate(GetPanelHandle());
		m_pBuildGroup->ReloadControlSettings();
	}
	else if (!Q_stricmp(pszCommand, "ShowHelp"))
	{
		ShowHelp();
	}
	else
	{
		Frame::OnCommand(pszCommand);
	}
}

void BuildModeDialog::ShowHelp()
{
	std::string strText;
	for (const char *pszLine : buildmodedialogimpl::HELP_LINES)
	{
		if (!strText.empty())
			strText += '\n';
		strText += pszLine;
	}
	MessageBox *pHelp = new MessageBox("Build Mode Help", strText.c_str(), this);
	pHelp->AddActionSignalTarget(this);
	pHelp->DoModal();
}

void BuildModeDialog::OnKeyCodeTyped(KeyCode_t code)
{
	if (code == KEY_ENTER)
	{
		ApplyDataToControls();
		return;
	}
	Frame::OnKeyCodeTyped(code);
}

void BuildModeDialog::SaveUserConfigOnClose()
{
	if (m_pBuildGroup->IsEnabled())
	{
		// Switching off sends this dialog "Close" again, which then closes it.
		m_pBuildGroup->SetEnabled(false);
		return;
	}
	Frame::SaveUserConfigOnClose();
	MarkForDeletion();
}

void BuildModeDialog::OnCloseDialog()
{
	m_pBuildGroup->SetEnabled(false);
}

void BuildModeDialog::EnableSaveButton()
{
	m_pSaveButton->SetEnabled(true);
}

void BuildModeDialog::PanelMoved()
{
	m_pApplyButton->SetEnabled(true);
}

void BuildModeDialog::SetClipboardText(const char *pszText)
{
	if (!pszText)
		return;
	// A text never widens into more characters than it has bytes.
	std::wstring wstrText(std::strlen(pszText) + 1, L'\0');
	const int nChars =
		localize()->ConvertANSIToUnicode(pszText, wstrText.data(), wstrText.size() * sizeof(wchar_t));
	system()->SetClipboardText(wstrText.c_str(), nChars);
}

void BuildModeDialog::RemoveAllEditFieldRows()
{
	// The list forgets the rows first: their panels go here, at once.
	if (m_pEditFieldList)
		m_pEditFieldList->RemoveAll();
	for (EditFieldRow_t &row : m_EditFieldRows)
	{
		delete row.m_pLabel;
		delete row.m_pEditor;
	}
	m_EditFieldRows.RemoveAll();
}

void BuildModeDialog::AddEditFieldRow(const char *pszType, const char *pszFieldName, int &nTabPosition)
{
	using namespace buildmodedialogimpl;
	EditFieldRow_t row;
	Q_strncpy(row.m_szFieldName, pszFieldName, sizeof(row.m_szFieldName));
	if (!Q_stricmp(pszType, "alignment"))
		row.m_nType = EDIT_FIELD_ALIGNMENT;
	else if (!Q_stricmp(pszType, "autoresize"))
		row.m_nType = EDIT_FIELD_AUTORESIZE;
	else if (!Q_stricmp(pszType, "corner"))
		row.m_nType = EDIT_FIELD_CORNER;
	else if (!Q_stricmp(pszType, "localize"))
		row.m_nType = EDIT_FIELD_LOCALIZE;

	row.m_pLabel = new Label(this, nullptr, pszFieldName);
	row.m_pLabel->SetSize(96, 24);
	row.m_pLabel->SetContentAlignment(CONTENT_EAST);

	switch (row.m_nType)
	{
	case EDIT_FIELD_ALIGNMENT:
		row.m_pCombo = new ComboBox(this, nullptr, 9, false);
		AddChoices(row.m_pCombo, ALIGNMENT_CHOICES, static_cast<int>(std::size(ALIGNMENT_CHOICES)));
		row.m_pEditor = row.m_pCombo;
		break;
	case EDIT_FIELD_AUTORESIZE:
		row.m_pCombo = new ComboBox(this, nullptr, 4, false);
		AddChoices(row.m_pCombo, AUTORESIZE_CHOICES, static_cast<int>(std::size(AUTORESIZE_CHOICES)));
		row.m_pEditor = row.m_pCombo;
		break;
	case EDIT_FIELD_CORNER:
		row.m_pCombo = new ComboBox(this, nullptr, 4, false);
		AddChoices(row.m_pCombo, CORNER_CHOICES, static_cast<int>(std::size(CORNER_CHOICES)));
		row.m_pEditor = row.m_pCombo;
		break;
	case EDIT_FIELD_LOCALIZE:
		row.m_pLocalizeButton = new Button(this, nullptr, "...");
		row.m_pEditor = row.m_pLocalizeButton;
		break;
	default:
		row.m_pEditor = new TextEntry(this, nullptr);
		break;
	}
	row.m_pEditor->AddActionSignalTarget(this);
	row.m_pEditor->SetTabPosition(nTabPosition++);
	row.m_pLabel->SetAssociatedControl(row.m_pEditor);
	m_EditFieldRows.AddToTail(row);
	m_pEditFieldList->AddItem(row.m_pLabel, row.m_pEditor);
}

Panel *BuildModeDialog::FindLiveControl(Panel *pPanel)
{
	// The group's parent panel registers itself among its controls.
	if (!pPanel || pPanel == m_pBuildGroup->GetContextPanel())
		return pPanel;
	for (const SafePanelRef &control : *m_pBuildGroup->GetControls())
	{
		if (control == pPanel)
			return pPanel;
	}
	return nullptr;
}

void BuildModeDialog::SetActiveControl(Panel *pPanel)
{
	using namespace buildmodedialogimpl;
	// A panel that is no control of the group (one made since at the address of a control deleted
	// after the message was posted): the group's active control is shown instead. That one is always
	// one of the group's controls or its context panel, or null once deleted.
	if (pPanel && !FindLiveControl(pPanel))
		pPanel = m_pBuildGroup->GetActiveControl();
	if (pPanel == m_CurrentPanel.Get())
	{
		if (pPanel)
			ShowControlData(pPanel);
		return;
	}
	m_CurrentPanel = pPanel;
	RemoveAllEditFieldRows();
	m_pEditFieldList->MoveScrollBarToTop();

	if (!pPanel)
	{
		m_pStatusLabel->SetText(NOTHING_SELECTED_TEXT);
		m_pStatusLabel->SetTextColorState(LABEL_TEXT_STATE_DULL);
		return;
	}

	// The description is pairs of words: a type, then the name of the field it describes.
	const char *pszCursor = pPanel->GetDescription();
	char szType[DESCRIPTION_WORD_CHARS];
	char szFieldName[DESCRIPTION_WORD_CHARS];
	int nTabPosition = 1;
	while (pszCursor && NextDescriptionWord(pszCursor, szType) && NextDescriptionWord(pszCursor, szFieldName))
		AddEditFieldRow(szType, szFieldName, nTabPosition);

	m_pDeleteButton->SetEnabled(pPanel->IsBuildModeDeletable());
	ShowControlData(pPanel);
	const char *pszResourceName = m_pBuildGroup->GetResourceName();
	m_pFileSelectionCombo->SetText(pszResourceName ? pszResourceName : NO_RESOURCE_FILE_TEXT);
	m_pApplyButton->SetEnabled(false);
	InvalidateLayout();
	Repaint();
}

void BuildModeDialog::UpdateControlData(Panel *pPanel)
{
	// Nothing for a panel that is no control of the group (see SetActiveControl).
	if (Panel *pLive = FindLiveControl(pPanel))
		ShowControlData(pLive);
}

void BuildModeDialog::ShowControlData(Panel *pPanel)
{
	using namespace buildmodedialogimpl;
	const char *pszName = pPanel->GetName();
	KeyValues *pSettings = m_pControlSettings->FindKey(pszName ? pszName : "", true);
	pPanel->GetSettings(pSettings);

	for (EditFieldRow_t &row : m_EditFieldRows)
	{
		const char *pszValue = pSettings->GetString(row.m_szFieldName, "");
		if (row.m_nType == EDIT_FIELD_AUTORESIZE || row.m_nType == EDIT_FIELD_CORNER)
		{
			const int nChoice = std::atoi(pszValue);
			row.m_pCombo->ActivateItemByRow(nChoice);
			// The list takes the chosen text when its message arrives; the row
			// shows it at once, so that settings stored before then read it.
			Menu *pChoices = row.m_pCombo->GetMenu();
			const int nItemID = pChoices ? pChoices->GetMenuID(nChoice) : -1;
			if (nItemID >= 0)
			{
				wchar_t wszChoice[ROW_VALUE_WIDE_CHARS];
				row.m_pCombo->GetItemText(nItemID, wszChoice, static_cast<int>(sizeof(wszChoice)));
				row.m_pCombo->SetText(wszChoice);
			}
		}
		else if (row.m_nType == EDIT_FIELD_LOCALIZE)
		{
			row.m_pLocalizeButton->SetText(pszValue);
		}
		else
		{
			wchar_t wszValue[ROW_VALUE_WIDE_CHARS];
			localize()->ConvertANSIToUnicode(pszValue, wszValue, sizeof(wszValue));
			static_cast<TextEntry *>(row.m_pEditor)->SetText(wszValue);
		}
	}

	char szStatus[STATUS_TEXT_CHARS];
	Q_snprintf(szStatus, sizeof(szStatus), "%s: '%s'", pPanel->GetClassName(), pszName ? pszName : "");
	m_pStatusLabel->SetText(szStatus);
	m_pStatusLabel->SetTextColorState(LABEL_TEXT_STATE_NORMAL);
}

void BuildModeDialog::GetEditFieldText(const EditFieldRow_t &row, char *pszBuffer, int nBufferSize)
{
	if (row.m_pLocalizeButton)
		row.m_pLocalizeButton->GetText(pszBuffer, nBufferSize);
	else
		static_cast<TextEntry *>(row.m_pEditor)->GetText(pszBuffer, nBufferSize);
}

KeyValues *BuildModeDialog::StoreSettings()
{
	Panel *pPanel = m_CurrentPanel.Get();
	const char *pszName = pPanel ? pPanel->GetName() : nullptr;
	KeyValues *pSettings = new KeyValues(pszName ? pszName : "");
	for (const EditFieldRow_t &row : m_EditFieldRows)
	{
		char szText[buildmodedialogimpl::ROW_TEXT_CHARS];
		GetEditFieldText(row, szText, sizeof(szText));
		if (row.m_nType == EDIT_FIELD_AUTORESIZE || row.m_nType == EDIT_FIELD_CORNER)
			pSettings->SetInt(row.m_szFieldName, std::atoi(szText));
		else
			pSettings->SetString(row.m_szFieldName, szText);
	}
	return pSettings;
}

void BuildModeDialog::ApplyDataToControls()
{
	using namespace buildmodedialogimpl;
	// With no control or no rows there is no name to check and nothing to apply: Enter, Apply and
	// Save then change nothing.
	Panel *pPanel = m_CurrentPanel.Get();
	if (!pPanel || m_EditFieldRows.Count() == 0)
		return;
	char szName[ROW_TEXT_CHARS];
	GetEditFieldText(m_EditFieldRows[0], szName, sizeof(szName));
	Panel *pNamesake = m_pBuildGroup->FindControlByName(szName);
	if (pNamesake && pNamesake != pPanel)
	{
		char szMessage[NOT_UNIQUE_TEXT_CHARS];
		Q_snprintf(szMessage, sizeof(szMessage), "Fieldname is not unique: %s\nRename it and try again.", szName);
		MessageBox *pRefusal = new MessageBox("Cannot Apply", szMessage);
		pRefusal->DoModal();
		UpdateControlData(pPanel);
		m_pApplyButton->SetEnabled(false);
		return;
	}

	localize()->ReloadLocalizationFiles();
	KeyValues *pSettings = StoreSettings();
	pPanel->ApplySettings(pSettings);
	pSettings->Destroy();
	m_pApplyButton->SetEnabled(false);
	m_pSaveButton->SetEnabled(true);
}

void BuildModeDialog::StoreUndo()
{
	buildmodedialogimpl::FreeKeyValues(m_pUndoSettings);
	m_pUndoSettings = StoreSettings();
}

void BuildModeDialog::DoUndo()
{
	if (!m_pUndoSettings)
		return;
	if (Panel *pPanel = m_CurrentPanel.Get())
	{
		pPanel->ApplySettings(m_pUndoSettings);
		UpdateControlData(pPanel);
	}
	buildmodedialogimpl::FreeKeyValues(m_pUndoSettings);
	m_pSaveButton->SetEnabled(true);
}

void BuildModeDialog::DoCopy()
{
	Panel *pPanel = m_CurrentPanel.Get();
	if (!pPanel)
		return;
	buildmodedialogimpl::FreeKeyValues(m_pCopySettings);
	m_pCopySettings = StoreSettings();
	Q_strncpy(m_szCopyClassName, pPanel->GetClassName(), sizeof(m_szCopyClassName));
}

void BuildModeDialog::DoPaste()
{
	Panel *pContext = m_pBuildGroup->GetContextPanel();
	if (!m_pCopySettings || !m_szCopyClassName[0] || !pContext)
		return;
	int x, y;
	input()->GetCursorPos(x, y);
	pContext->ScreenToLocal(x, y);
	Panel *pPanel = CreateNewControl(m_szCopyClassName, x, y);
	if (!pPanel)
		return;
	pPanel->ApplySettings(m_pCopySettings);
	pPanel->SetPos(x, y);
	char szName[256];
	m_pBuildGroup->MakeUniqueControlName(szName, sizeof(szName), pPanel);
	pPanel->SetName(szName);
}

Panel *BuildModeDialog::CreateNewControl(const char *pszClassName, int x, int y)
{
	Panel *pPanel = m_pBuildGroup->NewControlOfClass(pszClassName, x, y);
	if (pPanel)
	{
		// Pressed and released as by the user: the new control is selected and active.
		m_pBuildGroup->MousePressed(MOUSE_LEFT, pPanel);
		m_pBuildGroup->MouseReleased(MOUSE_LEFT, pPanel);
	}
	m_pSaveButton->SetEnabled(true);
	return pPanel;
}

void BuildModeDialog::OnDeletePanel()
{
	m_pBuildGroup->RemoveSelectedControls();
	SetActiveControl(m_pBuildGroup->GetActiveControl());
	buildmodedialogimpl::FreeKeyValues(m_pUndoSettings);
	m_pSaveButton->SetEnabled(true);
}

void BuildModeDialog::OnTextChanged(Panel *pPanel)
{
	if (pPanel && pPanel == m_pFileSelectionCombo)
	{
		char szFile[buildmodedialogimpl::ROW_TEXT_CHARS];
		m_pFileSelectionCombo->GetText(szFile, sizeof(szFile));
		const char *pszResourceName = m_pBuildGroup->GetResourceName();
		// An empty text and the prompt shown for a dialog without a file name no file: switching to
		// them would load nothing and drop the dialog's controls made by its file.
		if (szFile[0] && Q_stricmp(szFile, buildmodedialogimpl::NO_RESOURCE_FILE_TEXT) &&
			std::strcmp(szFile, pszResourceName ? pszResourceName : ""))
		{
			SetActiveControl(nullptr);
			m_pBuildGroup->SwitchControlSettingsFile(szFile);
		}
	}
	else if (pPanel && pPanel == m_pAddControlCombo)
	{
		char szClassName[buildmodedialogimpl::ROW_TEXT_CHARS];
		m_pAddControlCombo->GetText(szClassName, sizeof(szClassName));
		if (std::strcmp(szClassName, "None") != 0)
		{
			CreateNewControl(szClassName, 0, 0);
			m_pAddControlCombo->ActivateItemByRow(0);
		}
	}
	if (m_CurrentPanel.Get())
		m_pApplyButton->SetEnabled(true);
}

void BuildModeDialog::PerformLayout()
{
	Frame::PerformLayout();
	int wide, tall;
	GetSize(wide, tall);
	const int nLineTall = m_pStatusLabel->GetTall();

	m_pFileSelectionCombo->SetBounds(16, 40, wide - 32, nLineTall);
	m_pStatusLabel->SetBounds(16, nLineTall + 44, wide - 32, nLineTall);
	const int nListY = 2 * nLineTall + 48;
	m_pEditFieldList->SetBounds(16, nListY, wide - 32, tall - nListY - 96);

	const int nVarsWide = m_pVarsButton->GetWide();
	const int nDeleteWide = m_pDeleteButton->GetWide();
	const int nAddWide = m_pAddControlCombo->GetWide();
	const int nBottomY = tall - 16 - m_pApplyButton->GetTall();
	const int nApplyX = nVarsWide + nDeleteWide + nAddWide + 28 - m_pApplyButton->GetWide();
	m_pApplyButton->SetPos(nApplyX, nBottomY);
	const int nExitX = nApplyX - 6 - m_pExitButton->GetWide();
	m_pExitButton->SetPos(nExitX, nBottomY);
	m_pSaveButton->SetPos(nExitX - 6 - m_pSaveButton->GetWide(), nBottomY);

	const int nDividerY = nBottomY - 8 - m_pDivider->GetTall();
	m_pDivider->SetBounds(16, nDividerY, wide - 32, 2);
	const int nRowY = nDividerY - 8 - m_pVarsButton->GetTall();
	m_pVarsButton->SetPos(16, nRowY);
	m_pDeleteButton->SetPos(nVarsWide + 22, nRowY);
	m_pAddControlCombo->SetPos(nVarsWide + nDeleteWide + 28, nRowY);
}
} // namespace qgui
