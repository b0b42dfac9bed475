// CConsoleEngineClient: the engine's client side for client code run without
// an engine: in game, the local player of the index given, the view angles set
// last, and the positioned console lines kept as "POSITION: text".
#pragma once

#include "interfaces/iqengineclient.h"
#include "ostrum1/mathlib/vector.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <vector>

namespace testsupport
{
class CConsoleEngineClient final : public IQEngineClient
{
public:
	void GetScreenSize(int &width, int &height) override
	{
		width = 1024;
		height = 768;
	}
	void ClientCmd(const char *) override {}
	int GetLocalPlayer() override { return m_nLocalPlayer; }
	float GetLastTimeStamp() override { return 0.0f; }
	float Time() override { return 0.0f; }
	bool WorldToScreen(const Vector &, Vector &) override { return false; }
	bool IsKeyCaptured() override { return false; }
	void KeyEvent(int, bool) override {}
	const char *GetLevelEntityText() override { return ""; }
	void Con_NPrintf(int nPosition, const char *pszFormat, ...) override
	{
		char text[512];
		va_list args;
		va_start(args, pszFormat);
		vsnprintf(text, sizeof(text), pszFormat, args);
		va_end(args);
		m_Lines.push_back(std::to_string(nPosition) + ": " + text);
	}
	void GetViewAngles(QAngle &angles) override { angles = m_angView; }
	void SetViewAngles(const QAngle &angles) override { m_angView = angles; }
	bool IsInGame() override { return true; }
	bool IsWatchingRelayTV() override { return false; }
	int GetMaxClients() override { return 1; }
	int Cmd_Argc() override { return 0; }
	const char *Cmd_Argv(int) override { return ""; }
	void FireEvents() override {}
	void *SaveAllocMemory(size_t, size_t) override { return nullptr; }
	void SaveFreeMemory(void *) override {}

	int m_nLocalPlayer = 1;
	QAngle m_angView{0.0f, 0.0f, 0.0f};
	std::vector<std::string> m_Lines;
};
} // namespace testsupport
