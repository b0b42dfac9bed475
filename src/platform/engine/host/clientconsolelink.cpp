/*
 * Walks the console's entry list once to pick out client settings and client/server variable
 * pairs, then works from those two lists whenever values must cross. Settings go from client to
 * server by comparison with the text last sent, and shared values go from server to client by
 * comparison of the two variables. Unknown command lines take a separate path, straight to the
 * server's client interface.
 */
#include "engine/host/clientconsolelink.h"

#include "engine/console/commandargs.h"
#include "engine/services/cvarservice.h"
#include "engine/services/engineserver.h"
#include "interfaces/iservergameclients.h"
#include "ostrum1/convar/convar.h"

#include <cstring>

namespace
{
ConVar *AsVariable(ConCommandBase *pEntry)
{
	return pEntry->IsCommand() ? nullptr : static_cast<ConVar *>(pEntry);
}

// The server library's variable of the name, or null.
ConVar *ServerVariable(const CCvarService &console, const char *pszName)
{
	// The console's entry of a name is the server library's whenever it has one.
	ConCommandBase *pEntry = console.FindEntry(pszName);
	return pEntry && pEntry->IsFlagSet(FCVAR_SERVER_LIBRARY) ? AsVariable(pEntry) : nullptr;
}
} // namespace

void CClientConsoleLink::CollectEntries()
{
	m_Settings.clear();
	m_SharedValues.clear();
	if (!m_pConsole)
		return;
	for (ConCommandBase *pEntry = m_pConsole->GetCommands(); pEntry; pEntry = pEntry->GetNextEntry())
	{
		ConVar *pVariable = AsVariable(pEntry);
		if (!pVariable)
			continue;
		// The client's settings are its library's and the engine's own ("english").
		const bool bClientLibrary = pVariable->IsFlagSet(FCVAR_CLIENT_LIBRARY);
		const bool bEngine = !bClientLibrary && !pVariable->IsFlagSet(FCVAR_SERVER_LIBRARY);
		if (pVariable->IsFlagSet(FCVAR_CLIENT_SETTING) && (bClientLibrary || bEngine))
			m_Settings.push_back(pVariable);
		if (!bClientLibrary)
			continue;
		ConVar *pServer = pVariable->IsFlagSet(FCVAR_SHARED_VALUE) ? ServerVariable(*m_pConsole, pVariable->GetName())
																  : nullptr;
		if (pServer)
			m_SharedValues.push_back({pServer, pVariable});
	}
	// Sizes the sent values to match the new settings list, which SendSettings indexes in
	// parallel.
	Connected();
}

bool CClientConsoleLink::SendSettings(int nClientIndex)
{
	bool bChanged = false;
	CServerClients &clients = EngineServer().Clients();
	for (size_t i = 0; i < m_Settings.size(); ++i)
	{
		const char *pszValue = m_Settings[i]->GetString();
		// Sent values start out empty, so the flag makes the first pass send a setting whose value
		// is itself empty.
		if (m_bSettingsSent && m_SentSettings[i] == pszValue)
			continue;
		m_SentSettings[i] = pszValue;
		clients.SetConVarValue(nClientIndex, m_Settings[i]->GetName(), pszValue);
		bChanged = true;
	}
	m_bSettingsSent = true;
	entityslot_t *pEdict = EngineServer().EdictOfIndex(nClientIndex);
	// One notice covers the whole batch, after every changed value is in the client's slot.
	if (bChanged && m_pClients && pEdict && clients.IsConnected(nClientIndex))
		m_pClients->ClientSettingsChanged(pEdict);
	return bChanged;
}

int CClientConsoleLink::ReplicateSharedValues()
{
	int nChanged = 0;
	for (const SharedValue_t &shared : m_SharedValues)
	{
		// The comparison is by text: "1" and "1.0" differ, and the client's copy takes the
		// server's spelling.
		if (strcmp(shared.m_pServer->GetString(), shared.m_pClient->GetString()) == 0)
			continue;
		shared.m_pClient->SetValueString(shared.m_pServer->GetString());
		++nChanged;
	}
	return nChanged;
}

void CClientConsoleLink::ForwardCommand(const CCommandArgs &args, int nClientIndex)
{
	if (!ForwardUnknownLine(args, nClientIndex))
		Msg("Unknown command \"%s\"\n", args.Arg(0));
}

bool CClientConsoleLink::ForwardUnknownLine(const CCommandArgs &args, int nClientIndex)
{
	entityslot_t *pEdict = EngineServer().EdictOfIndex(nClientIndex);
	if (!m_pClients || !m_pConsole || !pEdict || !EngineServer().Clients().IsConnected(nClientIndex))
		return false;
	// Entity indices run one above client slots: entity 1 is slot 0.
	m_pClients->SetCommandClient(nClientIndex - 1);
	m_pConsole->RunWithArgs(args, [this, pEdict] { m_pClients->ClientCommand(pEdict); });
	return true;
}
