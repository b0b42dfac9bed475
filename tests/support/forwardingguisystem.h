// CForwardingGuiSystem: a UI system service handing every call to the host's
// own, for tests that replace only the calls they shape (a clock, a registry).
#pragma once

#include "engine/gui/guiservices.h"
#include "interfaces/iqguisystem.h"

#include <cstddef>

namespace testsupport
{
// Passes each call on with its arguments and returns the host's answer unchanged, so a derived
// class overrides just the calls a test wants to shape. It holds no state and asks GuiMachine()
// afresh each time, which means that writes such as clipboard text or the user config file reach
// the host's own service.
class CForwardingGuiSystem : public IQGuiSystem
{
public:
	long GetTimeMillis() override { return GuiMachine().GetTimeMillis(); }
	double GetFrameTime() override { return GuiMachine().GetFrameTime(); }
	int GetClipboardTextCount() override { return GuiMachine().GetClipboardTextCount(); }
	void SetClipboardText(const wchar_t *pszText, int nTextLength) override
	{
		GuiMachine().SetClipboardText(pszText, nTextLength);
	}
	int GetClipboardText(int nOffset, wchar_t *pszBuffer, std::size_t nBufferSize) override
	{
		return GuiMachine().GetClipboardText(nOffset, pszBuffer, nBufferSize);
	}
	KeyValues *GetUserConfigData(const char *pszDialogName, int nDialogId) override
	{
		return GuiMachine().GetUserConfigData(pszDialogName, nDialogId);
	}
	void SetUserConfigFile(const char *pszFileName, const char *pszPathId) override
	{
		GuiMachine().SetUserConfigFile(pszFileName, pszPathId);
	}
	void SaveUserConfigFile() override { GuiMachine().SaveUserConfigFile(); }
	bool GetRegistryInteger(const char *pszKey, int &value) override
	{
		return GuiMachine().GetRegistryInteger(pszKey, value);
	}
	bool GetRegistryString(const char *pszKey, char *pszValue, std::size_t nValueSize) override
	{
		return GuiMachine().GetRegistryString(pszKey, pszValue, nValueSize);
	}
	void ShellOpen(const char *pszCommand, const char *pszFile) override
	{
		GuiMachine().ShellOpen(pszCommand, pszFile);
	}

protected:
	// Protected, so outside code can neither create a plain object of this class nor delete one
	// through a pointer to it; a test derives its own class and destroys it as that type.
	~CForwardingGuiSystem() = default;
};
} // namespace testsupport
