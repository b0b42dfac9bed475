// CVoiceStatus: who is talking and whose voice the local player blocked. No
// voice is carried yet, so this first form keeps the speaker and blocked
// states it is told and the calls it gets; its helper colours the speaker
// labels.
#pragma once

#include <bitset>

// What the voice status asks of the game.
class IVoiceStatusHelper
{
public:
	virtual ~IVoiceStatusHelper() = default;
	virtual void GetPlayerTextColor(int entindex, int color[3]) = 0;
	virtual void UpdateCursorState() = 0;
	virtual bool CanShowSpeakerLabels() = 0;
};

class CVoiceStatus
{
public:
	static constexpr int MAX_VOICE_PLAYERS = 256;

	void Init(IVoiceStatusHelper *pHelper, unsigned int nParentPanel);
	void VidInit();
	void Frame(float flFrametime);
	// A player (entity index) starts or stops talking; out-of-range indices are ignored.
	void UpdateSpeakerStatus(int entindex, bool bTalking);
	bool IsPlayerSpeaking(int entindex) const;
	// Players by index (1-based); out-of-range indices are never blocked.
	bool IsPlayerBlocked(int iPlayer) const;
	void SetPlayerBlockedState(int iPlayer, bool bBlocked);

	IVoiceStatusHelper *GetHelper() const { return m_pHelper; }
	unsigned int GetParentPanel() const { return m_nParentPanel; }
	int VidInitCount() const { return m_nVidInits; }
	int FrameCount() const { return m_nFrames; }

private:
	IVoiceStatusHelper *m_pHelper = nullptr;
	unsigned int m_nParentPanel = 0;
	std::bitset<MAX_VOICE_PLAYERS> m_Speaking;
	std::bitset<MAX_VOICE_PLAYERS> m_Blocked;
	int m_nVidInits = 0;
	int m_nFrames = 0;
};

// The client's voice status object; null before CreateVoiceStatus and after DeleteVoiceStatus.
CVoiceStatus *GetClientVoiceStatus();
void CreateVoiceStatus();
void DeleteVoiceStatus();
