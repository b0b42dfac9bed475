// An engine client service for client code run without an engine: it records
// the console lines the client runs, the lines it sends straight to the server
// and the positioned console lines it prints, keeps the view angles set last,
// and answers the clock, local player, screen, key-capture, relay-TV and
// loading-image questions as the test sets them; it keeps the occlusion parameters given
// last and counts them, numbers the decal materials precached and knows the
// sentences and text-message records the test names. It answers for the level as one lit leaf that
// is all in view, and records the collision models it is asked to draw.
#pragma once

#include "interfaces/enginetextmessage.h"
#include "interfaces/iqengineclient.h"
#include "support/levellessengineclient.h"
#include "ostrum1/mathlib/color.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/vector.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace testsupport
{
class CFakeEngineClient final : public testsupport::CLevellessEngineClient
{
public:
	std::vector<std::string> m_Commands;
	// The lines sent straight to the server, with their reliable flag.
	std::vector<std::pair<std::string, bool>> m_ServerCommands;
	// Positioned console lines: {position, text}.
	std::vector<std::pair<int, std::string>> m_Lines;
	bool m_bKeyCaptured = false;
	// What the in-game query answers.
	bool m_bInGame = true;
	bool m_bWatchingRelayTV = false;
	int m_nMaxClients = 1;
	int m_nLocalPlayer = 1;
	int m_nScreenWidth = 640;
	int m_nScreenHeight = 480;
	float m_flTime = 0.0f;
	QAngle m_angView{0.0f, 0.0f, 0.0f};
	OcclusionParams_t m_OcclusionParams;
	int m_nOcclusionParamsSet = 0;
	// The occluder switches asked for, in order: {occluder index, on}.
	std::vector<std::pair<int, bool>> m_OccluderSwitches;
	// The decal materials precached, in order.
	std::vector<std::string> m_Decals;
	// Per voice source, its sentence and length.
	std::map<int, std::pair<const SentenceTrack *, float>> m_VoiceSentences;
	// Per player entity index, what the engine knows of it; other indices have no player.
	std::map<int, EnginePlayerInfo_t> m_PlayerInfo;
	// Per user id, the player's entity index; other user ids have no player.
	std::map<int, int> m_UserIdPlayers;
	// The file copies asked for: {source, destination}; they succeed unless refused.
	std::vector<std::pair<std::string, std::string>> m_FileCopies;
	bool m_bRefuseFileCopies = false;
	// Per sentence name, its index; other names have none.
	std::map<std::string, int> m_Sentences;
	// The words of the console command being run, its name first.
	std::vector<std::string> m_Args;
	// The level's leaves when set; the one-leaf level otherwise.
	IQLevelLeafQuery *m_pLeafQuery = nullptr;
	bool m_bPlayingDemo = false;
	// The connection's figures the client is given; none when null.
	IQChannelInfo *m_pChannelInfo = nullptr;
	std::string m_strLevelName;
	// The engine's text-message table by record name; the texts stay the test's.
	std::map<std::string, EngineTextMessage_t> m_TextMessages;
	bool m_bDrawingLoadingImage = false;
	bool m_bPaused = false;
	bool m_bPauseIndicatorHidden = false;
	// Run at each drawing after the client's scene.
	std::function<void()> m_AfterScene;
	// What every box answers: in the visible set, cut by the view's frustum.
	bool m_bBoxesInVisibleSet = true;
	bool m_bBoxesCulled = false;
	// When set, they answer for each box in place of the two flags.
	std::function<bool(const Vector &mins, const Vector &maxs)> m_BoxInVisibleSet;
	std::function<bool(const Vector &mins, const Vector &maxs)> m_BoxCulled;
	// When set, the light at each point in place of full light.
	std::function<Vector(const Vector &point, bool bClamp)> m_LightAtPoint;

	void GetScreenSize(int &width, int &height) override
	{
		width = m_nScreenWidth;
		height = m_nScreenHeight;
	}
	void ClientCmd(const char *pszCommand) override { m_Commands.emplace_back(pszCommand ? pszCommand : ""); }
	void ServerCmd(const char *pszCommand, bool bReliable) override
	{
		m_ServerCommands.emplace_back(pszCommand ? pszCommand : "", bReliable);
	}
	int GetLocalPlayer() override { return m_nLocalPlayer; }
	float GetLastTimeStamp() override { return 0.0f; }
	float Time() override { return m_flTime; }
	bool WorldToScreen(const Vector &, Vector &) override { return false; }
	bool IsKeyCaptured() override { return m_bKeyCaptured; }
	void KeyEvent(int, bool) override {}
	// The level's entity text, as the test sets it.
	std::string m_LevelEntityText;
	const char *GetLevelEntityText() override { return m_LevelEntityText.c_str(); }
	void Con_NPrintf(int nPosition, const char *pszFormat, ...) override
	{
		char text[1024];
		va_list args;
		va_start(args, pszFormat);
		std::vsnprintf(text, sizeof(text), pszFormat, args);
		va_end(args);
		m_Lines.emplace_back(nPosition, text);
	}
	void GetViewAngles(QAngle &angles) override { angles = m_angView; }
	void SetViewAngles(const QAngle &angles) override { m_angView = angles; }
	bool IsInGame() override { return m_bInGame; }
	bool IsWatchingRelayTV() override { return m_bWatchingRelayTV; }
	int GetMaxClients() override { return m_nMaxClients; }
	int Cmd_Argc() override { return static_cast<int>(m_Args.size()); }
	const char *Cmd_Argv(int n) override
	{
		return n >= 0 && n < static_cast<int>(m_Args.size()) ? m_Args[static_cast<size_t>(n)].c_str() : "";
	}
	void FireEvents() override {}
	void *SaveAllocMemory(size_t, size_t) override { return nullptr; }
	void SaveFreeMemory(void *) override {}
	void SetOcclusionParameters(const OcclusionParams_t &params) override
	{
		m_OcclusionParams = params;
		++m_nOcclusionParamsSet;
	}
	void ActivateOccluder(int nOccluderIndex, bool bActive) override
	{
		m_OccluderSwitches.emplace_back(nOccluderIndex, bActive);
	}
	// A decal material's index: its place in m_Decals from 1, added when new.
	bool GetPlayerInfo(int nEntityIndex, EnginePlayerInfo_t &info) override
	{
		const auto it = m_PlayerInfo.find(nEntityIndex);
		if (it == m_PlayerInfo.end())
			return false;
		info = it->second;
		return true;
	}
	int GetPlayerForUserID(int nUserId) override
	{
		const auto it = m_UserIdPlayers.find(nUserId);
		return it == m_UserIdPlayers.end() ? 0 : it->second;
	}
	bool CopyGameFile(const char *pszSource, const char *pszDestination) override
	{
		m_FileCopies.emplace_back(pszSource, pszDestination);
		return !m_bRefuseFileCopies;
	}
	const SentenceTrack *GetVoiceSentence(int nSource, float &flLength) override
	{
		const auto it = m_VoiceSentences.find(nSource);
		flLength = it == m_VoiceSentences.end() ? 0.0f : it->second.second;
		return it == m_VoiceSentences.end() ? nullptr : it->second.first;
	}
	int SentenceIndexFromName(const char *pszName) override
	{
		const auto it = m_Sentences.find(pszName ? pszName : "");
		return it == m_Sentences.end() ? -1 : it->second;
	}
	int PrecacheDecal(const char *pszName) override
	{
		if (!pszName || !pszName[0])
			return -1;
		const auto found = std::find(m_Decals.begin(), m_Decals.end(), pszName);
		if (found != m_Decals.end())
			return static_cast<int>(found - m_Decals.begin()) + 1;
		m_Decals.emplace_back(pszName);
		return static_cast<int>(m_Decals.size());
	}
	IQLevelLeafQuery *GetBSPTreeQuery() override { return m_pLeafQuery; }
	int GetLeafCount() override { return m_pLeafQuery ? m_pLeafQuery->LeafCount() : 1; }
	bool IsPlayingDemo() override { return m_bPlayingDemo; }
	IQChannelInfo *GetNetChannelInfo() override { return m_pChannelInfo; }
	const char *GetLevelName() override { return m_strLevelName.c_str(); }
	const EngineTextMessage_t *TextMessageGet(const char *pszName) override
	{
		const auto found = pszName ? m_TextMessages.find(pszName) : m_TextMessages.end();
		return found == m_TextMessages.end() ? nullptr : &found->second;
	}
	bool IsDrawingLoadingImage() override { return m_bDrawingLoadingImage; }
	bool IsPaused() override { return m_bPaused; }
	bool IsPauseIndicatorHidden() override { return m_bPauseIndicatorHidden; }
	bool IsBoxInVisibleSet(const Vector &mins, const Vector &maxs) override
	{
		return m_BoxInVisibleSet ? m_BoxInVisibleSet(mins, maxs) : m_bBoxesInVisibleSet;
	}
	bool CullBox(const Vector &mins, const Vector &maxs) override
	{
		return m_BoxCulled ? m_BoxCulled(mins, maxs) : m_bBoxesCulled;
	}
	Vector LightAtPoint(const Vector &point, bool bClamp) override
	{
		return m_LightAtPoint ? m_LightAtPoint(point, bClamp) : CLevellessEngineClient::LightAtPoint(point, bClamp);
	}
	void DrawAfterScene() override
	{
		if (m_AfterScene)
			m_AfterScene();
	}

	// One collision model drawn, as asked.
	struct DrawnCollisionModel_t
	{
		const CPhysCollide *m_pCollide = nullptr;
		IQMaterial *m_pMaterial = nullptr;
		Matrix3x4 m_Transform;
		Color m_Colour;
	};
	std::vector<DrawnCollisionModel_t> m_DrawnCollisionModels;
	void DrawCollisionModel(const CPhysCollide *pCollide, IQMaterial *pMaterial, const Matrix3x4 &transform,
							const Color &colour) override
	{
		m_DrawnCollisionModels.push_back({pCollide, pMaterial, transform, colour});
	}
};
} // namespace testsupport
