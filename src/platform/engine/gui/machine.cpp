/*
 * Serves the UI's requests for time, clipboard text, dialog settings, registry values and opening
 * of files from memory and the game's file system. One static object holds the state and is
 * reached as a published interface and through GuiMachine(). Time moves only through AdvanceClock,
 * which AdvanceGuiClock calls. Settings live in m_UserConfig, which owns them: GetUserConfigData
 * hands out blocks, SetUserConfigFile merges a file into them and names the file that
 * SaveUserConfigFile writes. Until a file name is set, saving does nothing.
 */
#include "engine/gui/machine.h"

#include "engine/gui/guifiles.h"
#include "engine/gui/guiservices.h"
#include "engine/host/gamefiles.h"
#include "interfaces/iqfilesystem.h"
#include "ostrum0/dbg.h"
#include "ostrum1/interface/interface.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "ostrum1/text/utlstreambuffer.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <vector>

namespace machineservice
{
// The root block of the user-settings file: a block per dialog name holding a
// block per dialog id with that dialog's settings.
constexpr const char *USER_CONFIG_ROOT = "UserConfig";
// How much of a text "open" lists, in bytes.
constexpr std::size_t SHOWN_OPEN_TEXT_BYTES = 1024;
// Dialog names that may stand in the file.
constexpr std::size_t MAX_DIALOG_NAME_BYTES = 255;

CGuiMachine g_GuiMachine;

// Makes text fit for one log line: null becomes empty, the length is capped and each control byte
// turns into '?', so "a", a line break and "b" show as "a?b".
std::string ShownOpenText(const char *pszText)
{
	std::string text(pszText ? pszText : "");
	text.resize(std::min(text.size(), SHOWN_OPEN_TEXT_BYTES));
	for (char &c : text)
	{
		// The cast keeps UTF-8 bytes from 0x80 up out of the test; as signed chars they would be
		// negative and count as below 0x20.
		if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F)
			c = '?';
	}
	return text;
}

// The save writes the name between quotes without escaping it, so characters that could end the
// quoted text or upset the block structure are refused. Bytes from 0x80 up pass.
bool StorableDialogName(const std::string &name)
{
	return !name.empty() && name.size() <= MAX_DIALOG_NAME_BYTES &&
		   std::none_of(name.begin(), name.end(), [](char c) {
			   return c == '"' || c == '\\' || c == '{' || c == '}' || static_cast<unsigned char>(c) < 0x20;
		   });
}

// A dialog id written as a whole decimal number that fits an int.
bool ParseDialogId(const char *pszText, int &nId)
{
	// strtol sets errno on overflow but never clears it, so an old ERANGE would reject a good
	// number.
	errno = 0;
	char *pEnd = nullptr;
	const long nValue = std::strtol(pszText, &pEnd, 10);
	// Refuses text without digits (""), trailing text ("12a") and values out of range. The int
	// limits matter where long has 64 bits: 3000000000 parses there without ERANGE. On failure nId
	// keeps its value.
	if (pEnd == pszText || *pEnd || errno == ERANGE || nValue < INT32_MIN || nValue > INT32_MAX)
		return false;
	nId = static_cast<int>(nValue);
	return true;
}
} // namespace machineservice

PUBLISH_INTERFACE_OBJECT(CGuiMachine, IQGuiSystem, QGUI_SYSTEM_INTERFACE_VERSION, machineservice::g_GuiMachine);

IQGuiSystem &GuiMachine()
{
	return machineservice::g_GuiMachine;
}

void AdvanceGuiClock(double flSeconds)
{
	machineservice::g_GuiMachine.AdvanceClock(flSeconds);
}

// The map owns the blocks, so pointers handed out by GetUserConfigData end here.
CGuiMachine::~CGuiMachine()
{
	for (auto &[key, pData] : m_UserConfig)
		pData->Destroy();
}

void CGuiMachine::AdvanceClock(double flSeconds)
{
	// A NaN or infinity added once would stay in the sum for good.
	if (std::isfinite(flSeconds) && flSeconds > 0.0)
		m_flClock += flSeconds;
}

long CGuiMachine::GetTimeMillis()
{
	// Rounds the total and not each frame, so rounding errors do not pile up: two frames of 0.0004
	// s give 1 ms, not 0.
	return std::lround(m_flClock * 1000.0);
}

int CGuiMachine::GetClipboardTextCount()
{
	// The terminator counts only when there is text: "abc" gives 4.
	return m_Clipboard.empty() ? 0 : static_cast<int>(m_Clipboard.size()) + 1;
}

void CGuiMachine::SetClipboardText(const wchar_t *pszText, int nTextLength)
{
	m_Clipboard.clear();
	// With a null text or a length of zero or less nothing is copied, and the clipboard stays
	// empty.
	for (int i = 0; pszText && i < nTextLength && pszText[i]; ++i)
		m_Clipboard += pszText[i];
}

int CGuiMachine::GetClipboardText(int nOffset, wchar_t *pszBuffer, std::size_t nBufferSize)
{
	// The size comes in bytes: 16 bytes with a 4-byte wchar_t hold 4 characters, so at most 3 of
	// text and the terminator.
	const std::size_t nCapacity = pszBuffer ? nBufferSize / sizeof(wchar_t) : 0;
	if (nCapacity == 0)
		return 0;
	pszBuffer[0] = L'\0';
	// The buffer is already terminated, so an offset outside the text leaves an empty string in
	// it.
	if (nOffset < 0 || static_cast<std::size_t>(nOffset) >= m_Clipboard.size())
		return 0;
	const std::size_t nCount = std::min(m_Clipboard.size() - nOffset, nCapacity - 1);
	std::copy_n(m_Clipboard.begin() + nOffset, nCount, pszBuffer);
	pszBuffer[nCount] = L'\0';
	return static_cast<int>(nCount);
}

KeyValues *CGuiMachine::GetUserConfigData(const char *pszDialogName, int nDialogId)
{
	if (!pszDialogName)
		return nullptr;
	// Looking up a new key inserts a null pointer, and the reference lets the block be stored
	// straight into that slot. Later calls with the same name and id return the same block.
	KeyValues *&pData = m_UserConfig[{pszDialogName, nDialogId}];
	if (!pData)
		pData = new KeyValues(pszDialogName);
	return pData;
}

void CGuiMachine::SetUserConfigFile(const char *pszFileName, const char *)
{
	// Set before the early returns, so a file that does not exist yet is still the target of later
	// saves.
	m_UserConfigFile = pszFileName ? pszFileName : "";
	IQFileSystem *pFileSystem = GuiFileSystem();
	if (m_UserConfigFile.empty() || !pFileSystem ||
		!pFileSystem->FileExists(m_UserConfigFile.c_str(), GAME_FILES_PATH_ID))
		return;
	std::string text, reason;
	if (!ReadGameFile(pFileSystem, m_UserConfigFile, text, reason))
	{
		Warning("User settings file %s: %s\n", m_UserConfigFile.c_str(), reason.c_str());
		return;
	}
	KeyValues *pRoot = new KeyValues(machineservice::USER_CONFIG_ROOT);
	// Quotes and line breaks in settings are stored as escapes.
	pRoot->SetEscapesEnabled(true);
	pRoot->LoadFromBuffer(m_UserConfigFile.c_str(), text.c_str());
	// The reader keeps whatever it could read; text that is not one "UserConfig"
	// block is not a settings file at all.
	if (Q_stricmp(pRoot->GetName(), machineservice::USER_CONFIG_ROOT) != 0 || pRoot->GetNextKey())
	{
		Warning("User settings file %s: not a single \"%s\" block; not read\n", m_UserConfigFile.c_str(),
				machineservice::USER_CONFIG_ROOT);
		pRoot->Destroy();
		return;
	}
	for (KeyValues *pDialog = pRoot->GetFirstSubKey(); pDialog; pDialog = pDialog->GetNextKey())
	{
		if (!pDialog->GetFirstSubKey())
		{
			Warning("User settings file %s: \"%s\" holds no dialog settings; skipped\n", m_UserConfigFile.c_str(),
					machineservice::ShownOpenText(pDialog->GetName()).c_str());
			continue;
		}
		for (KeyValues *pSettings = pDialog->GetFirstSubKey(); pSettings; pSettings = pSettings->GetNextKey())
		{
			int nId = 0;
			// A dialog without settings is stored as an empty block.
			if (pSettings->GetValueType() != KeyValues::TYPE_NONE ||
				!machineservice::ParseDialogId(pSettings->GetName(), nId))
			{
				Warning("User settings file %s: dialog \"%s\": \"%s\" is not a block under a dialog id; skipped\n",
						m_UserConfigFile.c_str(), machineservice::ShownOpenText(pDialog->GetName()).c_str(),
						machineservice::ShownOpenText(pSettings->GetName()).c_str());
				continue;
			}
			// The copy outlives pRoot. In the file the block is named by its id; in memory it
			// bears the dialog's name, as GetUserConfigData makes it.
			KeyValues *pCopy = pSettings->DeepCopy();
			pCopy->Rename(pDialog->GetName());
			// Data already handed out stays where it is and takes the stored settings.
			KeyValues *&pData = m_UserConfig[{pDialog->GetName(), nId}];
			if (!pData)
			{
				pData = pCopy;
				continue;
			}
			pData->AssignFrom(*pCopy);
			pCopy->Destroy();
		}
	}
	pRoot->Destroy();
}

void CGuiMachine::SaveUserConfigFile()
{
	IQFileSystem *pFileSystem = GuiFileSystem();
	if (m_UserConfigFile.empty() || !pFileSystem)
		return;
	CUtlStreamBuffer buffer(0, 0, true);
	buffer.Printf("\"%s\"\n{\n", machineservice::USER_CONFIG_ROOT);
	// The map is ordered by name, then id, which fixes the order in the file. Each entry gets its
	// own outer block: ids 1 and 2 of one dialog make two blocks of the same name.
	for (const auto &[key, pData] : m_UserConfig)
	{
		if (!machineservice::StorableDialogName(key.first))
		{
			Warning("User settings of dialog \"%s\" not stored: the name cannot stand in the file\n",
					machineservice::ShownOpenText(key.first.c_str()).c_str());
			continue;
		}
		// Renaming to the id and switching escapes on touch this copy only; the live block, which
		// callers may hold, keeps its name.
		KeyValues *pCopy = pData->DeepCopy();
		pCopy->SetEscapesEnabled(true);
		pCopy->Rename(std::to_string(key.second).c_str());
		buffer.Printf("\t\"%s\"\n\t{\n", key.first.c_str());
		pCopy->SaveToBuffer(buffer, 2);
		buffer.Printf("\t}\n");
		pCopy->Destroy();
	}
	buffer.Printf("}\n");
	const std::vector<uint8_t> bytes(buffer.Base(), buffer.Base() + buffer.TellWrite());
	if (!WriteGameFileWhole(*pFileSystem, m_UserConfigFile, bytes))
		Warning("User settings file %s: not written\n", m_UserConfigFile.c_str());
}

bool CGuiMachine::GetRegistryString(const char *, char *pszValue, std::size_t nValueSize)
{
	// Emptied although the answer is false, so a caller that ignores the result reads an empty
	// string.
	if (pszValue && nValueSize > 0)
		pszValue[0] = '\0';
	return false;
}

void CGuiMachine::ShellOpen(const char *pszCommand, const char *pszFile)
{
	// ShownOpenText lets either argument be null and keeps the message on one line.
	Msg("qgui open: %s %s\n", machineservice::ShownOpenText(pszCommand).c_str(),
		machineservice::ShownOpenText(pszFile).c_str());
}
