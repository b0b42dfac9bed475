// CClientConsoleLink: one console for two libraries. The client library's
// settings (FCVAR_CLIENT_SETTING) become its client slot's values on the
// server, which is told when they change; a shared-value variable
// (FCVAR_SHARED_VALUE) the client defines as well takes the server's value
// at connect and whenever the server's changes; console commands the client
// runs that the console does not know go to the server as the client's.
#pragma once

#include <string>
#include <vector>

class CCommandArgs;
class CCvarService;
class ConVar;
class IServerGameClients;

class CClientConsoleLink
{
public:
	void SetConsole(CCvarService *pConsole) { m_pConsole = pConsole; }
	void SetServer(IServerGameClients *pClients) { m_pClients = pClients; }

	// Finds the client's settings and the shared values both libraries define;
	// run when the client library has registered its entries.
	void CollectEntries();
	// The client connected: every setting counts as changed.
	void Connected()
	{
		m_SentSettings.assign(m_Settings.size(), std::string());
		m_bSettingsSent = false;
	}
	// Sends the settings that changed since last sent to the client slot of
	// the entity index and tells the server; false when none had.
	bool SendSettings(int nClientIndex);
	// Gives each client copy of a shared value the server's value; the number changed.
	int ReplicateSharedValues();
	// Hands a command the console does not know to the server as the client's.
	void ForwardCommand(const CCommandArgs &args, int nClientIndex);
	// A line the console does not know goes to the server while the client of
	// the entity index is connected: true when it went.
	bool ForwardUnknownLine(const CCommandArgs &args, int nClientIndex);

private:
	struct SharedValue_t
	{
		ConVar *m_pServer;
		ConVar *m_pClient;
	};

	CCvarService *m_pConsole = nullptr;
	IServerGameClients *m_pClients = nullptr;
	std::vector<ConVar *> m_Settings;
	std::vector<std::string> m_SentSettings;
	bool m_bSettingsSent = false;
	std::vector<SharedValue_t> m_SharedValues;
};
