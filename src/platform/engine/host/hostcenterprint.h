// CHostCenterPrint: the host's "centerprint TEXT" command, which shows the text
// through the client library's centre print ("QCENTERPRINT002") as an engine
// shows its centre texts; the client is asked for it when it starts.
#pragma once

class CHostConsole;
class ICenterPrint;

class CHostCenterPrint
{
public:
	void RegisterCommands(CHostConsole &console);
	// The client library's centre print; null when it offers none or has stopped.
	void SetCenterPrint(ICenterPrint *pCenterPrint) { m_pCenterPrint = pCenterPrint; }

private:
	ICenterPrint *m_pCenterPrint = nullptr;
};
