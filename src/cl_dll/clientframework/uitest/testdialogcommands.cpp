// The client's commands for trying a resource file, all cheats:
//   ui_testdialog FILE [SCRIPT EVENT]  opens the test dialog (CUiTestDialog) as
//       a popup below the client's root panel, laid out by FILE; with SCRIPT
//       and EVENT its own animation controller loads the script and plays the
//       event. An open dialog is closed first.
//   ui_testdialog_save FILE            writes the dialog's settings, in the
//       resource file's format, to FILE in the game directory.
//   ui_testdialog_append CONTROL FILE  appends the text of FILE, a game file,
//       to the dialog's rich text CONTROL, its links recognised.
//   ui_testdialog_close                closes the dialog.
// The open dialog is deleted when the client shuts down.
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/uitest/testdialog.h"
#include "cl_dll/clientframework/uitest/uitestcommandline.h"
#include "game_shared/gamesystem.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqfilesystem.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/buildgroup.h"

#include <cstdint>
#include <cstring>
#include <string>

namespace uitestdialog
{
// Resource files are written where the game's own files live.
constexpr const char *SAVE_PATH_ID = "MOD";
// Longer files are not appended: a rich text holds a dialog's worth of text.
constexpr int64_t APPEND_MOST_BYTES = 65536;

// Owns the open dialog and deletes it before the client's UI goes.
class CUiTestDialogKeeper : public CAutoGameSystem
{
public:
	void Shutdown() override { Close(); }

	CUiTestDialog *Dialog() const { return m_pDialog; }
	void Keep(CUiTestDialog *pDialog)
	{
		Close();
		m_pDialog = pDialog;
	}
	// False when no dialog was open.
	bool Close()
	{
		if (!m_pDialog)
			return false;
		delete m_pDialog;
		m_pDialog = nullptr;
		return true;
	}

private:
	CUiTestDialog *m_pDialog = nullptr;
};

CUiTestDialogKeeper &Keeper()
{
	static CUiTestDialogKeeper s_Keeper;
	return s_Keeper;
}

void OpenUiTestDialog()
{
	const int nWords = uitest::UiTestCommandWords();
	if (nWords != 2 && nWords != 4)
	{
		Msg("ui_testdialog FILE [SCRIPT EVENT]: a resource file, optionally an animation script and one of its "
			"events\n");
		return;
	}
	const unsigned int root = ClientRootPanel();
	if (!root || !qgui::ipanel() || !qgui::filesystem())
	{
		Msg("ui_testdialog: the client has no UI\n");
		return;
	}
	const std::string file = g_pEngineClient->Cmd_Argv(1);
	if (!qgui::filesystem()->FileExists(file.c_str()))
	{
		Msg("ui_testdialog: cannot find %s\n", file.c_str());
		return;
	}
	// The old dialog goes first, so that the new one is alone under its name.
	Keeper().Close();
	CUiTestDialog *pDialog = new CUiTestDialog(uitest::UiTestResourceName(file, "testdialog").c_str());
	Keeper().Keep(pDialog);
	pDialog->SetParentHandle(root);
	pDialog->MakePopup();
	pDialog->LoadControlSettings(file.c_str());
	Msg("ui_testdialog: opened panel %u \"%s\" from %s\n", pDialog->GetPanelHandle(), pDialog->GetName(),
		file.c_str());
	if (nWords == 4)
		pDialog->StartAnimation(g_pEngineClient->Cmd_Argv(2), g_pEngineClient->Cmd_Argv(3));
	pDialog->SetVisible(true);
	pDialog->MoveToFront();
	pDialog->RequestFocus(0);
}

void SaveUiTestDialog()
{
	if (uitest::UiTestCommandWords() != 2)
	{
		Msg("ui_testdialog_save FILE: the resource file to write, in the game directory\n");
		return;
	}
	CUiTestDialog *pDialog = Keeper().Dialog();
	if (!pDialog || !qgui::filesystem())
	{
		Msg("ui_testdialog_save: no test dialog is open\n");
		return;
	}
	const char *pszFile = g_pEngineClient->Cmd_Argv(1);
	KeyValues *pSettings = new KeyValues(pszFile);
	pDialog->GetBuildGroup()->GetSettings(pSettings);
	if (pSettings->SaveToFile(qgui::filesystem(), pszFile, SAVE_PATH_ID))
		Msg("ui_testdialog_save: wrote %s\n", pszFile);
	else
		Msg("ui_testdialog_save: cannot write %s\n", pszFile);
	pSettings->Destroy();
}

// The file's bytes, or false when it cannot be read whole or is too long.
bool ReadGameText(const char *pszFile, std::string &text)
{
	IQFileSystem *pFiles = qgui::filesystem();
	FileHandle_t file = pFiles ? pFiles->Open(pszFile, "rb") : FILESYSTEM_INVALID_HANDLE;
	if (file == FILESYSTEM_INVALID_HANDLE)
		return false;
	const int64_t nSize = pFiles->Size(file);
	bool bRead = nSize >= 0 && nSize <= APPEND_MOST_BYTES;
	if (bRead)
	{
		text.assign(static_cast<size_t>(nSize), '\0');
		bRead = pFiles->Read(text.data(), static_cast<int>(nSize), file) == static_cast<int>(nSize);
	}
	pFiles->Close(file);
	return bRead;
}

void AppendToUiTestDialog()
{
	if (uitest::UiTestCommandWords() != 3)
	{
		Msg("ui_testdialog_append CONTROL FILE: appends a text file of the game directory to the test dialog's "
			"rich text, links recognised\n");
		return;
	}
	CUiTestDialog *pDialog = Keeper().Dialog();
	if (!pDialog)
	{
		Msg("ui_testdialog_append: no test dialog is open\n");
		return;
	}
	const std::string control = g_pEngineClient->Cmd_Argv(1);
	const std::string file = g_pEngineClient->Cmd_Argv(2);
	std::string text;
	if (!ReadGameText(file.c_str(), text))
	{
		Msg("ui_testdialog_append: cannot read %s (at most %lld bytes)\n", file.c_str(),
			static_cast<long long>(APPEND_MOST_BYTES));
		return;
	}
	// The text ends at its first zero byte, as the rich text reads it.
	text.resize(std::strlen(text.c_str()));
	if (!pDialog->AppendToRichText(control.c_str(), text.c_str()))
	{
		Msg("ui_testdialog_append: the test dialog has no rich text \"%s\"\n", control.c_str());
		return;
	}
	Msg("ui_testdialog_append: appended %zu bytes of %s to %s\n", text.size(), file.c_str(), control.c_str());
}

void CloseUiTestDialog()
{
	if (Keeper().Close())
		Msg("ui_testdialog_close: closed\n");
	else
		Msg("ui_testdialog_close: no test dialog is open\n");
}

ConCommand ui_testdialog("ui_testdialog", OpenUiTestDialog,
						 "ui_testdialog FILE [SCRIPT EVENT]: opens a dialog laid out by a resource file, printing "
						 "every message it receives; with an animation script, plays one of its events on it",
						 FCVAR_CHEAT);
ConCommand ui_testdialog_save("ui_testdialog_save", SaveUiTestDialog,
							  "ui_testdialog_save FILE: writes the test dialog's layout to a resource file",
							  FCVAR_CHEAT);
ConCommand ui_testdialog_append("ui_testdialog_append", AppendToUiTestDialog,
								"ui_testdialog_append CONTROL FILE: appends a text file to the test dialog's rich "
								"text, links recognised",
								FCVAR_CHEAT);
ConCommand ui_testdialog_close("ui_testdialog_close", CloseUiTestDialog, "Closes the test dialog", FCVAR_CHEAT);
} // namespace uitestdialog
