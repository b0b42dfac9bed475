// CVoiceStatus: the client's view of voice communication: who is talking, whom
// the server lets the local player hear and has banned for it, the local
// user's own blocks (the voice ban list, kept in "voice_ban.dt"), and whether
// voice is on for this game ("voice_modenable"). It tells the server of changes
// with "VModEnable %d" and "vban %x" and answers its "VoiceMask" and
// "RequestState" messages; it draws a speaker icon over every other player
// who talks. Players are entity indices 1 to 32; player i is bit i - 1 of the
// masks.
#pragma once

#include "cl_dll/hud/voicebanlist.h"
#include "cl_dll/view/materialreference.h"

#include <cstdint>

class CBitReader;
class IVoiceStatusHelper;

class CVoiceStatus
{
public:
	static constexpr int MAX_VOICE_PLAYERS = 32;
	// The speaker indices of the local user's own voice and of its loopback.
	static constexpr int LOCAL_PLAYER_SPEAKER = -1;
	static constexpr int LOOPBACK_SPEAKER = -2;
	// Client seconds between two unforced reports to the server.
	static constexpr float UPDATE_INTERVAL = 1.0f;
	static constexpr const char *SPEAKER_ICON_MATERIAL = "voice/icntlk_pl";

	CVoiceStatus() = default;
	CVoiceStatus(const CVoiceStatus &) = delete;
	CVoiceStatus &operator=(const CVoiceStatus &) = delete;
	// Lets go of the speaker icon and the messages, and saves the ban list
	// when Init loaded it.
	~CVoiceStatus();

	// Loads the ban list through the client's file system, takes the speaker
	// icon, leaves the selection mode, keeps helper and parent panel (speaker
	// changes count only with a panel) and hooks the server's messages.
	void Init(IVoiceStatusHelper *pHelper, unsigned int nParentPanel);
	void VidInit() {}
	// Reports to the server once a second of client time has passed.
	void Frame(float flFrametime);

	// A speaker starts or stops talking: a player 1..32, the local user (-1)
	// or its loopback (-2); the local user talking turns voice on.
	void UpdateSpeakerStatus(int entindex, bool bTalking);
	// Sends the voice switch and the ban mask when they changed (always when
	// forced); nothing before the level is initialised.
	void UpdateServerState(bool bForce);

	bool IsPlayerBlocked(int iPlayer) const;
	bool IsPlayerAudible(int iPlayer) const;
	bool IsPlayerSpeaking(int iPlayer) const;
	// Blocks an audible player who is not blocked, unblocks one who is.
	void SetPlayerBlockedState(int iPlayer);

	void StartSquelchMode();
	void StopSquelchMode();
	bool IsInSquelchMode() const { return m_bInSquelchMode; }
	bool IsLocalPlayerSpeaking() const { return m_bTalking; }
	bool IsLoopbackSpeaking() const { return m_bLoopbackTalking; }

	// The speaker icon over each talking player other than the local one.
	void DrawSpeakerIcons();

	void HandleVoiceMaskMsg(CBitReader &msg);
	void HandleReqStateMsg();

	const VoiceBanList &BanList() const { return m_BanList; }

private:
	// The player's ban-list id; false without one (no player information, or
	// an empty id, which would stand for every player without an id).
	static bool PlayerId(int iPlayer, VoiceBanList::PlayerId_t &id);

	float m_flLastUpdate = 0.0f;
	// -1 before anything was sent.
	int m_nServerModEnable = -1;
	unsigned int m_nParentPanel = 0;
	uint32_t m_SpeakingPlayers = 0;
	uint32_t m_AudiblePlayers = 0;
	uint32_t m_VoiceEnabledPlayers = 0;
	uint32_t m_ServerBannedPlayers = 0;
	IVoiceStatusHelper *m_pHelper = nullptr;
	bool m_bInSquelchMode = false;
	bool m_bTalking = false;
	bool m_bLoopbackTalking = false;
	VoiceBanList m_BanList;
	CMaterialReference m_SpeakerIcon;
	// Whether Init loaded the ban list: only then is it saved, through the file system current at that time.
	bool m_bBanListLoaded = false;
};

// The client's voice status, made on first use; DeleteVoiceStatus destroys it
// (client shutdown).
CVoiceStatus *GetVoiceStatus();
void DeleteVoiceStatus();
