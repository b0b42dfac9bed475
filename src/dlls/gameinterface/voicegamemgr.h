// CVoiceGameMgr: decides which players hear which other players' voice chat.
// A listener hears a talker when its client enabled voice ("VModEnable 1"), the
// game's rule (or "sv_alltalk") lets it, and the talker is not on its ban list
// ("vban"). Every 0.3 seconds it recomputes each listener's mask, sends the
// client "VoiceMask" when it changed and sets the engine's voice server pair by
// pair. The rules code owns the one object: its constructor calls Init, its
// think Update, its client connection and client commands the two below.
#pragma once

class CBaseEntity;
class CBasePlayer;
struct entityslot_t;

// The game's rule whether a listener may hear a talker.
class IVoiceGameMgrHelper
{
public:
	virtual bool CanPlayerHearPlayer(CBasePlayer *pListener, CBasePlayer *pTalker) = 0;

protected:
	~IVoiceGameMgrHelper() = default;
};

class CVoiceGameMgr
{
public:
	static constexpr int MAX_VOICE_CLIENTS = 32;
	static constexpr double UPDATE_INTERVAL = 0.3;

	// Keeps the helper (not owned) and the client count, at most 32.
	bool Init(IVoiceGameMgrHelper *pHelper, int nMaxClients);
	// A new client: its state is asked for again and its masks count as unsent.
	void ClientConnected(entityslot_t *pEdict);
	// "vban" and "VModEnable" with their arguments from the engine's current
	// command; true when handled (a command from a client out of range too).
	bool ClientCommand(CBaseEntity *pPlayer, const char *pszCommand);
	// Adds the frame time; recomputes the masks when 0.3 seconds have gathered.
	void Update(double frametime);

private:
	void UpdateMasks();

	IVoiceGameMgrHelper *m_pHelper = nullptr;
	int m_nMaxClients = 0;
	double m_UpdateInterval = 0.0;
};

// The rules code's voice game manager.
extern CVoiceGameMgr g_VoiceGameMgr;
// The game's voice rule: in this game every player may hear every other.
IVoiceGameMgrHelper *GameVoiceHelper();
