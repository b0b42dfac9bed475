// The link that sends edits made in the running game (AI nodes and links,
// entities moved, turned or given key values) back to the level editor
// Brimvane, one line of command text at a time, and the builders of those lines.
#pragma once

// The answer of Editor_SendCommand and of every builder.
enum EditorSendResult_t
{
	Editor_OK = 0,
	// No running editor was found.
	Editor_BadWindow = 1,
	// The editor refused the command, or the command was not fit to send.
	Editor_BadCommand = 2,
};

// How a command reaches a running editor. This platform has no editor window,
// so the default transport never finds one.
class IEditorTransport
{
public:
	// True when a running editor can be reached.
	virtual bool FindEditor() = 0;
	// True when the editor accepted the command line.
	virtual bool SendCommand(const char *pszCommand) = 0;

protected:
	~IEditorTransport() = default;
};

// Sends through the transport given; null restores the default.
void Editor_SetTransport(IEditorTransport *pTransport);

// Sends one command line. With bShowErrors a failure is reported on the console.
// A text that holds a line break or another control character is not sent.
EditorSendResult_t Editor_SendCommand(const char *pszCommand, bool bShowErrors);

// The builders. A class or map name must be a non-empty word without white
// space or double quotes, so that no argument can end its field and start
// another command; a key and a value go between double quotes, each double
// quote and backslash in them behind a backslash, and must be one line of text.
// Any other command is refused with Editor_BadCommand, as is one longer than
// 2047 characters, which is never cut.
EditorSendResult_t Editor_BeginSession(const char *pszMapName, int nMapVersion, bool bShowErrors);
EditorSendResult_t Editor_CheckMapVersion(const char *pszMapName, int nMapVersion, bool bShowErrors);
EditorSendResult_t Editor_CreateEntity(const char *pszClassName, float x, float y, float z, bool bShowErrors);
EditorSendResult_t Editor_CreateNode(const char *pszClassName, int nNodeID, float x, float y, float z,
									 bool bShowErrors);
EditorSendResult_t Editor_CreateNodeLink(int nStartNodeID, int nEndNodeID, bool bShowErrors);
EditorSendResult_t Editor_DeleteEntity(const char *pszClassName, float x, float y, float z, bool bShowErrors);
EditorSendResult_t Editor_SetKeyValue(const char *pszClassName, float x, float y, float z, const char *pszKey,
									  const char *pszValue, bool bShowErrors);
EditorSendResult_t Editor_RotateEntity(const char *pszClassName, float x, float y, float z, float flPitch,
									   float flYaw, float flRoll, bool bShowErrors);
EditorSendResult_t Editor_DeleteNode(int nNodeID, bool bShowErrors);
EditorSendResult_t Editor_DeleteNodeLink(int nStartNodeID, int nEndNodeID, bool bShowErrors);
EditorSendResult_t Editor_EndSession(bool bShowErrors);
