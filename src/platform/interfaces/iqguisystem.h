// IQGuiSystem, "QGUI_System010": what the UI asks of the machine: a clock in
// milliseconds that runs with the frames, a clipboard, the user's settings of
// dialogs, a registry (which answers nothing) and the opening of links.
#pragma once

#include <cstddef>

class KeyValues;

#define QGUI_SYSTEM_INTERFACE_VERSION "QGUI_System010"

class IQGuiSystem
{
public:
	// Milliseconds of frames since the UI started.
	virtual long GetTimeMillis() = 0;
	virtual double GetFrameTime() = 0;

	virtual int GetClipboardTextCount() = 0;
	virtual void SetClipboardText(const wchar_t *pszText, int nTextLength) = 0;
	// Copies the clipboard's text from the offset into the buffer (nBufferSize
	// bytes, always terminated); the characters copied.
	virtual int GetClipboardText(int nOffset, wchar_t *pszBuffer, std::size_t nBufferSize) = 0;

	// The settings kept for a dialog (by its name and id), made empty on first
	// request; the service keeps them.
	virtual KeyValues *GetUserConfigData(const char *pszDialogName, int nDialogId) = 0;
	virtual void SetUserConfigFile(const char *pszFileName, const char *pszPathId) = 0;
	virtual void SaveUserConfigFile() = 0;

	// Registry values: none are kept, so every query fails.
	virtual bool GetRegistryInteger(const char *pszKey, int &value) = 0;
	virtual bool GetRegistryString(const char *pszKey, char *pszValue, std::size_t nValueSize) = 0;

	// Lists the text it was asked to open; nothing is run or opened.
	virtual void ShellOpen(const char *pszCommand, const char *pszFile) = 0;

protected:
	~IQGuiSystem() = default;
};
