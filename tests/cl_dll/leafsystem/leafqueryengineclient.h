// CLeafQueryEngineClient: an engine client for the leaf system run without
// an engine: the level's leaves are those of the leaf query it is given, all
// in area 0 and in view; it keeps the positioned console lines printed.
#pragma once

#include "support/levellessengineclient.h"

#include <cstdarg>
#include <cstdio>
#include <string>
#include <utility>
#include <vector>

namespace leafsystemtest
{
class CLeafQueryEngineClient : public testsupport::CLevellessEngineClient
{
public:
	explicit CLeafQueryEngineClient(IQLevelLeafQuery &leaves) : m_Leaves(leaves) {}

	// Positioned console lines: {position, text}.
	std::vector<std::pair<int, std::string>> m_Lines;

	int GetLeafCount() override { return m_Leaves.LeafCount(); }
	IQLevelLeafQuery *GetBSPTreeQuery() override { return &m_Leaves; }
	void Con_NPrintf(int nPosition, const char *pszFormat, ...) override
	{
		char text[256];
		va_list args;
		va_start(args, pszFormat);
		std::vsnprintf(text, sizeof(text), pszFormat, args);
		va_end(args);
		m_Lines.emplace_back(nPosition, text);
	}
	void GetScreenSize(int &width, int &height) override { width = height = 0; }
	void ClientCmd(const char *) override {}
	int GetLocalPlayer() override { return 1; }
	float GetLastTimeStamp() override { return 0.0f; }
	float Time() override { return 0.0f; }
	bool WorldToScreen(const Vector &, Vector &) override { return false; }
	bool IsKeyCaptured() override { return false; }
	void KeyEvent(int, bool) override {}
	const char *GetLevelEntityText() override { return ""; }
	void GetViewAngles(QAngle &) override {}
	void SetViewAngles(const QAngle &) override {}
	bool IsInGame() override { return true; }
	bool IsWatchingRelayTV() override { return false; }
	int GetMaxClients() override { return 1; }
	int Cmd_Argc() override { return 0; }
	const char *Cmd_Argv(int) override { return ""; }
	void FireEvents() override {}
	void *SaveAllocMemory(size_t, size_t) override { return nullptr; }
	void SaveFreeMemory(void *) override {}
	void SetOcclusionParameters(const OcclusionParams_t &) override {}
	int PrecacheDecal(const char *) override { return -1; }
	const SentenceTrack *GetVoiceSentence(int, float &flLength) override
	{
		flLength = 0.0f;
		return nullptr;
	}
	bool GetPlayerInfo(int, EnginePlayerInfo_t &) override { return false; }
	bool CopyGameFile(const char *, const char *) override { return false; }
	void ServerCmd(const char *, bool) override {}
	int SentenceIndexFromName(const char *) override { return -1; }

private:
	IQLevelLeafQuery &m_Leaves;
};

} // namespace leafsystemtest
