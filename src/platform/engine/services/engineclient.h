// CEngineClient: the host's "QEngineClient012", the engine's main service to
// the client library. The host's client side tells it the local player, the
// clocks and the view; console lines the client runs go to the host's console,
// and the commands the console does not know go to the server as the local
// client's commands. It keeps the occlusion parameters the client gives, which
// the host has no renderer to apply. Text-message records come from its
// text-message table. Decal materials share the server's decal
// table and sentences the server's sentence table, so both sides give a
// material or a sentence the same index. The level's leaves are its leaf
// grid (all in area 0 and all visible); world-to-screen and box culling go
// through the views the render view recorded; the light at a point is the
// sun's ambient light, the level's lights and the frame's dynamic lights; a
// level's game lumps hold the detail objects of its detail file. After the client's scene it draws the client's
// view models, and draws a collision model as the edges of its box through
// the physics library's collision service.
#pragma once

#include "engine/services/textmessagetable.h"
#include "interfaces/iqengineclient.h"

#include <functional>
#include <map>
#include <string>
#include <utility>

class CCommandArgs;
class CCvarService;
class IQPhysicsCollision;

class CEngineClient final : public IQEngineClient
{
public:
	// The largest single block of save memory handed out.
	static constexpr size_t MAX_SAVE_ALLOCATION = size_t(64) << 20;

	void GetScreenSize(int &width, int &height) override;
	void ClientCmd(const char *pszCommand) override;
	int GetLocalPlayer() override { return m_bInGame ? m_nLocalPlayer : 0; }
	float GetLastTimeStamp() override { return m_flLastTimeStamp; }
	float Time() override { return m_flClientTime; }
	bool WorldToScreen(const Vector &point, Vector &screen) override;
	bool IsKeyCaptured() override { return false; }
	void KeyEvent(int nKey, bool bDown) override;
	const char *GetLevelEntityText() override;
	void Con_NPrintf(int nPosition, const char *pszFormat, ...) override;
	void GetViewAngles(QAngle &angles) override { angles = m_angView; }
	void SetViewAngles(const QAngle &angles) override { m_angView = angles; }
	bool IsInGame() override { return m_bInGame; }
	bool IsWatchingRelayTV() override { return false; }
	int GetMaxClients() override { return m_nMaxClients; }
	int Cmd_Argc() override;
	const char *Cmd_Argv(int i) override;
	void FireEvents() override { ++m_nEventSteps; }
	void *SaveAllocMemory(size_t nCount, size_t nSize) override;
	void SaveFreeMemory(void *pMemory) override;
	void SetOcclusionParameters(const OcclusionParams_t &params) override { m_OcclusionParams = params; }
	int PrecacheDecal(const char *pszName) override;
	const SentenceTrack *GetVoiceSentence(int nSource, float &flLength) override;
	// A connected client's slot answers with what the host's server knows of it
	// (its name, whether it is a bot, whether it is the relay-TV client), without
	// a custom file; any other index answers false with an empty record.
	bool GetPlayerInfo(int nEntityIndex, EnginePlayerInfo_t &info) override;
	int GetPlayerForUserID(int nUserId) override;
	bool CopyGameFile(const char *pszSource, const char *pszDestination) override;
	// The host's server is in the same process: every command reaches it.
	void ServerCmd(const char *pszCommand, bool bReliable) override;
	int SentenceIndexFromName(const char *pszName) override;
	int GetLeafCount() override;
	IQLevelLeafQuery *GetBSPTreeQuery() override;
	int GetLeavesArea(const int *pLeaves, int nCount) override;
	bool CullBox(const Vector &mins, const Vector &maxs) override;
	bool CullStudioBox(const Vector &mins, const Vector &maxs) override { return CullBox(mins, maxs); }
	bool DoesBoxTouchAreaFrustum(const Vector &mins, const Vector &maxs, int nArea) override;
	bool IsBoxInVisibleSet(const Vector &, const Vector &) override { return true; }
	Vector LightAtPoint(const Vector &point, bool bClamp) override;
	// The light at the end point, clamped; the host's materials are white.
	void GetWorldSurfaceLight(const Vector &start, const Vector &end, Vector &lighting, Vector &colour) override;
	void GetLevelAmbientLight(Vector &colour) override;
	// The level's detail objects, read from the file beside its level file.
	int GameLumpVersion(int nId) override;
	int GameLumpSize(int nId) override;
	bool CopyGameLump(int nId, void *pBuffer, int nSize) override;
	// The server's pattern of the style at the client's clock.
	float LightStyleValue(int nStyle) override;
	// The host plays no demos.
	bool IsPlayingDemo() override { return false; }
	// The host loads a level within one call: no loading image is ever up.
	bool IsDrawingLoadingImage() override { return false; }
	void DrawAfterScene() override;
	IQChannelInfo *GetNetChannelInfo() override;
	const char *GetLevelName() override { return m_strLevelName.c_str(); }
	// The record of the host's text-message table (textmessagetable.h).
	const EngineTextMessage_t *TextMessageGet(const char *pszName) override { return m_TextMessages.Find(pszName); }
	// The host's game never pauses, and so never hides a pause indicator.
	bool IsPaused() override { return false; }
	bool IsPauseIndicatorHidden() override { return false; }
	void DrawCollisionModel(const CPhysCollide *pCollide, IQMaterial *pMaterial, const Matrix3x4 &transform,
							const Color &colour) override;

	// The host's side of the client.
	using CommandForwarder = std::function<void(const CCommandArgs &)>;
	void SetConsole(CCvarService *pConsole) { m_pConsole = pConsole; }
	// The physics library's collision service, which measures the collision
	// models drawn; null: none is drawn.
	void SetPhysicsCollision(IQPhysicsCollision *pCollision) { m_pPhysicsCollision = pCollision; }
	// Where the commands the console does not know go (the server's client command).
	void SetCommandForwarder(CommandForwarder forwarder) { m_Forwarder = std::move(forwarder); }
	// A key the client left to the engine: the key's number and whether it went down.
	using KeyHandler = std::function<void(int, bool)>;
	void SetKeyHandler(KeyHandler handler) { m_KeyHandler = std::move(handler); }
	void SetInGame(bool bInGame, int nLocalPlayer)
	{
		m_bInGame = bInGame;
		m_nLocalPlayer = nLocalPlayer;
	}
	void SetMaxClients(int nMaxClients) { m_nMaxClients = nMaxClients; }
	void SetLevelName(std::string name) { m_strLevelName = std::move(name); }
	void SetClocks(float flClientTime, float flLastTimeStamp)
	{
		m_flClientTime = flClientTime;
		m_flLastTimeStamp = flLastTimeStamp;
	}
	void SetScreenSize(int width, int height)
	{
		m_nScreenWidth = width;
		m_nScreenHeight = height;
	}
	// The positioned console lines printed since they were last taken, by
	// position (the newest text of each).
	std::map<int, std::string> TakeNotifyLines() { return std::exchange(m_NotifyLines, {}); }
	int EventSteps() const { return m_nEventSteps; }
	// The occlusion parameters the client gave last (zero before it gives any).
	const OcclusionParams_t &OcclusionParameters() const { return m_OcclusionParams; }
	// Read at start-up and at every level start.
	CTextMessageTable &TextMessages() { return m_TextMessages; }

private:
	CTextMessageTable m_TextMessages;
	CCvarService *m_pConsole = nullptr;
	IQPhysicsCollision *m_pPhysicsCollision = nullptr;
	CommandForwarder m_Forwarder;
	KeyHandler m_KeyHandler;
	bool m_bInGame = false;
	int m_nLocalPlayer = 1;
	int m_nMaxClients = 1;
	float m_flClientTime = 0.0f;
	float m_flLastTimeStamp = 0.0f;
	int m_nScreenWidth = 1024;
	int m_nScreenHeight = 768;
	QAngle m_angView{0.0f, 0.0f, 0.0f};
	int m_nEventSteps = 0;
	OcclusionParams_t m_OcclusionParams;
	std::map<int, std::string> m_NotifyLines;
	std::string m_strLevelName;
};

CEngineClient &EngineClient();
