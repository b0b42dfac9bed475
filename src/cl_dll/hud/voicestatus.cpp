#include "cl_dll/hud/voicestatus.h"

#include <memory>

namespace
{
std::unique_ptr<CVoiceStatus> g_pVoiceStatus;

bool IsVoicePlayerIndex(int index)
{
	return index >= 0 && index < CVoiceStatus::MAX_VOICE_PLAYERS;
}
} // namespace

void CVoiceStatus::Init(IVoiceStatusHelper *pHelper, unsigned int nParentPanel)
{
	m_pHelper = pHelper;
	m_nParentPanel = nParentPanel;
}

void CVoiceStatus::VidInit()
{
	++m_nVidInits;
}

void CVoiceStatus::Frame(float)
{
	++m_nFrames;
}

void CVoiceStatus::UpdateSpeakerStatus(int entindex, bool bTalking)
{
	if (IsVoicePlayerIndex(entindex))
		m_Speaking[entindex] = bTalking;
}

bool CVoiceStatus::IsPlayerSpeaking(int entindex) const
{
	return IsVoicePlayerIndex(entindex) && m_Speaking[entindex];
}

bool CVoiceStatus::IsPlayerBlocked(int iPlayer) const
{
	return IsVoicePlayerIndex(iPlayer) && m_Blocked[iPlayer];
}

void CVoiceStatus::SetPlayerBlockedState(int iPlayer, bool bBlocked)
{
	if (IsVoicePlayerIndex(iPlayer))
		m_Blocked[iPlayer] = bBlocked;
}

CVoiceStatus *GetClientVoiceStatus()
{
	return g_pVoiceStatus.get();
}

void CreateVoiceStatus()
{
	g_pVoiceStatus = std::make_unique<CVoiceStatus>();
}

void DeleteVoiceStatus()
{
	g_pVoiceStatus.reset();
}
