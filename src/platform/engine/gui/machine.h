// CGuiMachine: the host's "QGUI_System010": a clock the UI's frames move on
// (so that a run repeats to the millisecond), a clipboard kept in memory, the
// dialogs' user settings (kept per dialog name and id, stored in a key-value
// file of the game directory when a file is set), a registry holding nothing,
// and an "open" that only lists what it was asked to open.
#pragma once

#include "interfaces/iqguisystem.h"

#include <map>
#include <string>
#include <utility>

class CGuiMachine final : public IQGuiSystem
{
public:
	CGuiMachine() = default;
	CGuiMachine(const CGuiMachine &) = delete;
	CGuiMachine &operator=(const CGuiMachine &) = delete;
	~CGuiMachine();

	long GetTimeMillis() override;
	// The clock in seconds: the time of the current frame since the UI started.
	double GetFrameTime() override { return m_flClock; }

	// Characters a buffer needs for the clipboard's text, its terminator
	// included; 0 while the clipboard is empty.
	int GetClipboardTextCount() override;
	// The text up to nTextLength characters or its first zero, whichever comes first.
	void SetClipboardText(const wchar_t *pszText, int nTextLength) override;
	int GetClipboardText(int nOffset, wchar_t *pszBuffer, std::size_t nBufferSize) override;

	KeyValues *GetUserConfigData(const char *pszDialogName, int nDialogId) override;
	// Reads the settings stored in the file (a game file; the path id is not
	// used); a missing file starts with none. Later saves go to it.
	void SetUserConfigFile(const char *pszFileName, const char *pszPathId) override;
	void SaveUserConfigFile() override;

	bool GetRegistryInteger(const char *, int &) override { return false; }
	bool GetRegistryString(const char *, char *pszValue, std::size_t nValueSize) override;

	// Prints "qgui open: VERB TEXT" (control characters shown as '?').
	void ShellOpen(const char *pszCommand, const char *pszFile) override;

	// Moves the clock on by a frame's seconds; a negative or not finite time does not move it.
	void AdvanceClock(double flSeconds);

private:
	double m_flClock = 0.0;
	std::wstring m_Clipboard;
	// By dialog name (as given) and id.
	std::map<std::pair<std::string, int>, KeyValues *> m_UserConfig;
	std::string m_UserConfigFile;
};

// The UI system's frame moves the service's clock on with the frame's seconds.
void AdvanceGuiClock(double flSeconds);
