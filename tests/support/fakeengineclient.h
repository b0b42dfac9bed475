// An engine client service for client tests: it records the console lines the
// client runs and answers the key-capture and relay-TV questions as told.
#pragma once

#include "interfaces/iqengineclient.h"

#include <string>
#include <vector>

namespace testsupport
{
class CFakeEngineClient final : public IQEngineClient
{
public:
	std::vector<std::string> m_Commands;
	bool m_bKeyCaptured = false;
	bool m_bWatchingRelayTV = false;
	int m_nMaxClients = 1;
	float m_flTime = 0.0f;

	void GetScreenSize(int &width, int &height) override
	{
		width = 640;
		height = 480;
	}
	void ClientCmd(const char *pszCommand) override { m_Commands.emplace_back(pszCommand ? pszCommand : ""); }
	int GetLocalPlayer() override { return 1; }
	float GetLastTimeStamp() override { return 0.0f; }
	float Time() override { return m_flTime; }
	bool WorldToScreen(const Vector &, Vector &) override { return false; }
	bool IsKeyCaptured() override { return m_bKeyCaptured; }
	void KeyEvent(int, bool) override {}
	const char *GetLevelEntityText() override { return ""; }
	void Con_NPrintf(int, const char *, ...) override {}
	void GetViewAngles(QAngle &angles) override { angles.Init(); }
	void SetViewAngles(const QAngle &) override {}
	bool IsInGame() override { return true; }
	bool IsWatchingRelayTV() override { return m_bWatchingRelayTV; }
	int GetMaxClients() override { return m_nMaxClients; }
	int Cmd_Argc() override { return 0; }
	const char *Cmd_Argv(int) override { return ""; }
	void FireEvents() override {}
	void *SaveAllocMemory(size_t, size_t) override { return nullptr; }
	void SaveFreeMemory(void *) override {}
};
} // namespace testsupport
