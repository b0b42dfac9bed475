/*
 * Plays sounds through patches, each holding its own recipients, sound name, volume and pitch.
 * CreatePatch only builds one; Play lists it as active and has it emit through the sound emitter
 * system. RestartForPlayer walks the active list, so a late player joins only patches that were
 * played and not stopped since. The list holds bare pointers, so a patch must be ended through
 * DestroyPatch.
 */
#include "dlls/effects/soundenvelopecontroller.h"

#include "dlls/effects/soundemittersystem.h"
#include "dlls/entities/util/util.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/emitsoundparams.h"

#include <algorithm>

namespace
{
constexpr int DEFAULT_CHANNEL = 0;
constexpr int DEFAULT_SOUND_LEVEL = 75;
constexpr float MAX_VOLUME = 1.0f;

CSoundControllerImp g_SoundController;

bool FilterHasPlayer(const CRecipientFilter &filter, int nPlayerIndex)
{
	for (int slot = 0; slot < filter.GetRecipientCount(); ++slot)
	{
		if (filter.GetRecipientIndex(slot) == nPlayerIndex)
			return true;
	}
	return false;
}
} // namespace

CSoundPatch::CSoundPatch(IRecipientFilter &filter, int nEntityIndex, int nChannel, const char *pszSoundName,
						 int soundLevel)
	: m_nEntityIndex(nEntityIndex < 0 ? 0 : nEntityIndex), m_nChannel(nChannel),
	  m_SoundName(pszSoundName ? pszSoundName : ""), m_SoundLevel(soundLevel)
{
	// The recipients are copied, so the caller's filter need not outlive the patch.
	for (int slot = 0; slot < filter.GetRecipientCount(); ++slot)
		m_Filter.AddRecipient(UTIL_PlayerByIndex(filter.GetRecipientIndex(slot)));
	if (filter.IsReliable())
		m_Filter.MakeReliable();
}

void CSoundPatch::Start(float flVolume, float flPitch)
{
	// Only the upper end is limited: 1.5 becomes 1.0.
	m_flVolume = std::min(flVolume, MAX_VOLUME);
	m_flPitch = flPitch;
	m_bPlaying = true;
	Emit(m_Filter, SND_CHANGE_VOL | SND_CHANGE_PITCH);
}

void CSoundPatch::Stop()
{
	m_bPlaying = false;
}

void CSoundPatch::AddPlayer(CBasePlayer *pPlayer)
{
	if (!pPlayer || FilterHasPlayer(m_Filter, pPlayer->entindex()))
		return;
	m_Filter.AddRecipient(pPlayer);
	if (!m_bPlaying)
		return;
	// Emits to the newcomer alone, so the other listeners are not sent the sound again.
	CSingleUserRecipientFilter single(pPlayer);
	Emit(single, SND_CHANGE_VOL);
}

void CSoundPatch::Emit(CRecipientFilter &filter, int nFlags)
{
	if (m_SoundName.empty())
		return;
	EmitSoundParams params;
	params.m_nChannel = m_nChannel;
	params.m_pSoundName = m_SoundName.c_str();
	params.m_flVolume = m_flVolume;
	params.m_SoundLevel = m_SoundLevel;
	params.m_nFlags = nFlags;
	// The fraction is dropped: a pitch of 99.9 is sent as 99.
	params.m_nPitch = static_cast<int>(m_flPitch);
	SoundEmitterSystem().EmitSound(filter, m_nEntityIndex, params);
}

CSoundEnvelopeController &CSoundEnvelopeController::GetController()
{
	return g_SoundController;
}

CSoundPatch *CSoundControllerImp::CreatePatch(IRecipientFilter &filter, int nEntityIndex, const char *pszSoundName)
{
	return new CSoundPatch(filter, nEntityIndex, DEFAULT_CHANNEL, pszSoundName, DEFAULT_SOUND_LEVEL);
}

void CSoundControllerImp::Play(CSoundPatch *pPatch, float flVolume, float flPitch)
{
	if (!pPatch)
		return;
	// Listed once however often it is played, so a single StopPatch removes it entirely.
	if (std::find(m_ActivePatches.begin(), m_ActivePatches.end(), pPatch) == m_ActivePatches.end())
		m_ActivePatches.push_back(pPatch);
	pPatch->Start(flVolume, flPitch);
}

void CSoundControllerImp::StopPatch(CSoundPatch *pPatch)
{
	if (!pPatch)
		return;
	pPatch->Stop();
	// The last patch takes the stopped one's place.
	auto it = std::find(m_ActivePatches.begin(), m_ActivePatches.end(), pPatch);
	// A patch never played is not listed; going on would write through the end iterator.
	if (it == m_ActivePatches.end())
		return;
	*it = m_ActivePatches.back();
	m_ActivePatches.pop_back();
}

void CSoundControllerImp::DestroyPatch(CSoundPatch *pPatch)
{
	// The patch must leave the active list before it is freed, or RestartForPlayer would follow a
	// dangling pointer.
	StopPatch(pPatch);
	delete pPatch;
}

void CSoundControllerImp::RestartForPlayer(CBasePlayer *pPlayer)
{
	for (auto it = m_ActivePatches.rbegin(); it != m_ActivePatches.rend(); ++it)
		(*it)->AddPlayer(pPlayer);
}
