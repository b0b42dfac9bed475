/*
 * Turns editing requests into single lines of command text and hands them to a replaceable
 * transport. The builders check their text arguments, format through SendFormatted and end in
 * Editor_SendCommand, which checks the whole line, looks for the editor and only then sends. The
 * one piece of shared state is the transport pointer; until Editor_SetTransport changes it, a
 * well-formed command ends in Editor_BadWindow. Failures come back as result codes, and
 * bShowErrors decides only whether they are also printed.
 */
#include "dlls/gameinterface/editorlink/editorlink.h"

#include "ostrum0/dbg.h"

#include <cstdarg>
#include <cstdio>
#include <cstring>
#include <string>

namespace
{
// Counts the terminating zero, so the longest command has 2047 characters.
constexpr int COMMAND_BUFFER_SIZE = 2048;
constexpr int ERROR_BUFFER_SIZE = 1024;
constexpr const char *ERROR_CAPTION = "Editor_SendCommand Error";

// Without an editor window on this platform no editor is ever found.
class CNoEditorTransport final : public IEditorTransport
{
public:
	bool FindEditor() override { return false; }
	bool SendCommand(const char *) override { return false; }
};

CNoEditorTransport g_NoEditorTransport;
// Never null: it starts at the default and Editor_SetTransport puts the default back for null, so
// Editor_SendCommand uses it unchecked.
IEditorTransport *g_pEditorTransport = &g_NoEditorTransport;

// Where the editor's own platform shows a message box, the console shows the line.
void ShowError(const char *pszFormat, const char *pszCommand)
{
	char message[ERROR_BUFFER_SIZE];
	// The format must hold exactly one %s. A long command may be cut here, which shortens only the
	// printed message.
	snprintf(message, sizeof(message), pszFormat, pszCommand);
	Warning("%s: %s\n", ERROR_CAPTION, message);
}

// The result is the same whether or not the reason is printed, so callers can return it directly.
EditorSendResult_t Refuse(bool bShowErrors, const char *pszReason)
{
	if (bShowErrors)
		Warning("%s: the command was not sent: %s.\n", ERROR_CAPTION, pszReason);
	return Editor_BadCommand;
}

bool HasControlCharacter(const char *pszText)
{
	// Read as unsigned bytes, since with a signed char those from 0x80 up would be negative, fall
	// below 0x20 and make accented or other non-ASCII text fail.
	for (const unsigned char *p = reinterpret_cast<const unsigned char *>(pszText); *p; ++p)
	{
		if (*p < 0x20 || *p == 0x7F)
			return true;
	}
	return false;
}

// A name sent as one unquoted word.
bool IsSafeWord(const char *pszText)
{
	if (!pszText || !*pszText)
		return false;
	for (const unsigned char *p = reinterpret_cast<const unsigned char *>(pszText); *p; ++p)
	{
		// The bound includes 0x20, so a space is refused here although HasControlCharacter lets it
		// through.
		if (*p <= 0x20 || *p == '"' || *p == 0x7F)
			return false;
	}
	return true;
}

// A text sent between double quotes: one line of text.
bool IsSafeQuoted(const char *pszText)
{
	// Double quotes and backslashes may pass because Quoted escapes them. An empty text is
	// allowed, a null one is not.
	return pszText && !HasControlCharacter(pszText);
}

// The text between double quotes, with a backslash before each double quote and
// each backslash, so that no part of it ends the field.
std::string Quoted(const char *pszText)
{
	// The text a"b\c comes out as "a\"b\\c", outer quotes included.
	std::string quoted = "\"";
	for (const char *p = pszText; *p; ++p)
	{
		if (*p == '"' || *p == '\\')
			quoted += '\\';
		quoted += *p;
	}
	quoted += '"';
	return quoted;
}

// Formats the command and sends it; a command that does not fit is refused
// rather than cut, since a cut command says something else.
[[gnu::format(printf, 2, 3)]] EditorSendResult_t SendFormatted(bool bShowErrors, const char *pszFormat, ...)
{
	char command[COMMAND_BUFFER_SIZE];
	va_list args;
	va_start(args, pszFormat);
	int length = vsnprintf(command, sizeof(command), pszFormat, args);
	va_end(args);
	// vsnprintf returns the length the whole text needs, even when it did not fit: 2047 passes,
	// 2048 is refused. A negative value means formatting failed.
	if (length < 0 || length >= COMMAND_BUFFER_SIZE)
		return Refuse(bShowErrors, "it is longer than 2047 characters");
	return Editor_SendCommand(command, bShowErrors);
}

EditorSendResult_t RefuseName(bool bShowErrors)
{
	return Refuse(bShowErrors, "a name is empty or holds white space or a double quote");
}
} // namespace

void Editor_SetTransport(IEditorTransport *pTransport)
{
	// Only the pointer is kept, so the transport must outlive its use here or be replaced first.
	g_pEditorTransport = pTransport ? pTransport : &g_NoEditorTransport;
}

EditorSendResult_t Editor_SendCommand(const char *pszCommand, bool bShowErrors)
{
	// Checked here as well as in the builders, because callers can pass their own text directly.
	if (!pszCommand || HasControlCharacter(pszCommand))
		return Refuse(bShowErrors, "a command is one line of text");
	// Looking for the editor first keeps the two failures apart: no editor gives Editor_BadWindow,
	// a refusal by the editor Editor_BadCommand.
	if (!g_pEditorTransport->FindEditor())
	{
		if (bShowErrors)
			ShowError("Could not contact Brimvane to send the command: \n\n\"%s\"\n\n Brimvane does not appear to be "
					  "running.",
					  pszCommand);
		return Editor_BadWindow;
	}
	if (g_pEditorTransport->SendCommand(pszCommand))
		return Editor_OK;
	if (bShowErrors)
		ShowError("Brimvane did not accept the command: \n\n\"%s\"\n\n Make sure the command is valid and that "
				  "Brimvane is still running properly.",
				  pszCommand);
	return Editor_BadCommand;
}

EditorSendResult_t Editor_BeginSession(const char *pszMapName, int nMapVersion, bool bShowErrors)
{
	if (!IsSafeWord(pszMapName))
		return RefuseName(bShowErrors);
	return SendFormatted(bShowErrors, "session_begin %s %d", pszMapName, nMapVersion);
}

EditorSendResult_t Editor_CheckMapVersion(const char *pszMapName, int nMapVersion, bool bShowErrors)
{
	if (!IsSafeWord(pszMapName))
		return RefuseName(bShowErrors);
	return SendFormatted(bShowErrors, "map_check_version %s %d", pszMapName, nMapVersion);
}

EditorSendResult_t Editor_CreateEntity(const char *pszClassName, float x, float y, float z, bool bShowErrors)
{
	if (!IsSafeWord(pszClassName))
		return RefuseName(bShowErrors);
	// %g keeps six significant digits, so 1234.5678 is sent as 1234.57.
	return SendFormatted(bShowErrors, "entity_create %s %g %g %g", pszClassName, x, y, z);
}

EditorSendResult_t Editor_CreateNode(const char *pszClassName, int nNodeID, float x, float y, float z,
									 bool bShowErrors)
{
	if (!IsSafeWord(pszClassName))
		return RefuseName(bShowErrors);
	return SendFormatted(bShowErrors, "node_create %s %d %g %g %g", pszClassName, nNodeID, x, y, z);
}

EditorSendResult_t Editor_CreateNodeLink(int nStartNodeID, int nEndNodeID, bool bShowErrors)
{
	// Numbers alone cannot break the line into other fields, so there is no name to check.
	return SendFormatted(bShowErrors, "nodelink_create %d %d", nStartNodeID, nEndNodeID);
}

EditorSendResult_t Editor_DeleteEntity(const char *pszClassName, float x, float y, float z, bool bShowErrors)
{
	if (!IsSafeWord(pszClassName))
		return RefuseName(bShowErrors);
	return SendFormatted(bShowErrors, "entity_delete %s %g %g %g", pszClassName, x, y, z);
}

EditorSendResult_t Editor_SetKeyValue(const char *pszClassName, float x, float y, float z, const char *pszKey,
									  const char *pszValue, bool bShowErrors)
{
	if (!IsSafeWord(pszClassName))
		return RefuseName(bShowErrors);
	// These go through a looser check than the class name, since a value may hold spaces and
	// quotes.
	if (!IsSafeQuoted(pszKey) || !IsSafeQuoted(pszValue))
		return Refuse(bShowErrors, "a key or value is missing or holds a line break");
	// The temporary strings from Quoted live until the call returns, so their c_str pointers stay
	// valid while the line is formatted. %f writes six decimals: 1.5 is sent as 1.500000.
	return SendFormatted(bShowErrors, "entity_set_keyvalue %s %f %f %f %s %s", pszClassName, x, y, z,
						 Quoted(pszKey).c_str(), Quoted(pszValue).c_str());
}

EditorSendResult_t Editor_RotateEntity(const char *pszClassName, float x, float y, float z, float flPitch,
									   float flYaw, float flRoll, bool bShowErrors)
{
	if (!IsSafeWord(pszClassName))
		return RefuseName(bShowErrors);
	return SendFormatted(bShowErrors, "entity_rotate_incremental %s %f %f %f %f %f %f", pszClassName, x, y, z,
						 flPitch, flYaw, flRoll);
}

EditorSendResult_t Editor_DeleteNode(int nNodeID, bool bShowErrors)
{
	return SendFormatted(bShowErrors, "node_delete %d", nNodeID);
}

EditorSendResult_t Editor_DeleteNodeLink(int nStartNodeID, int nEndNodeID, bool bShowErrors)
{
	return SendFormatted(bShowErrors, "nodelink_delete %d %d", nStartNodeID, nEndNodeID);
}

EditorSendResult_t Editor_EndSession(bool bShowErrors)
{
	// The text is fixed, so it needs no formatting or name check.
	return Editor_SendCommand("session_end", bShowErrors);
}
