// The routing list of the microphones, which the sound emitter asks for every
// emission; the microphones themselves live with the world's entities.
#include "dlls/effects/sound/envmicrophone.h"

std::vector<RoutingMicrophone_t> g_RoutingMicrophones;

Vector MicrophoneSoundSource(const CBaseEntity *pEmitter, const Vector *pOrigin)
{
	if (pOrigin)
		return *pOrigin;
	return pEmitter ? pEmitter->WorldSpaceCenter() : Vector(0.0f, 0.0f, 0.0f);
}

bool CEnvMicrophone::OnSoundPlayed(int nEntityIndex, const char *pszSoundName, int soundLevel, float flVolume,
								   int nFlags, int nPitch, const Vector *pOrigin, float flSoundTime,
								   std::vector<Vector> &origins)
{
	// A speaker's re-play is never routed again, by any microphone.
	if (g_RoutingMicrophones.empty() || (nFlags & SND_FROM_SPEAKER))
		return false;
	// Where the sound comes from, worked out once for every microphone.
	const Vector source = MicrophoneSoundSource(EntityFromEdictIndex(nEntityIndex), pOrigin);
	bool bSwallowed = false;
	for (int i = static_cast<int>(g_RoutingMicrophones.size()) - 1; i >= 0; --i)
	{
		const RoutingMicrophone_t &microphone = g_RoutingMicrophones[static_cast<size_t>(i)];
		const Vector &listeningPoint = MicrophoneListeningPoint(*microphone.m_pEntity, *microphone.m_phMeasureTarget);
		if (IsBeyondMicrophoneRange(listeningPoint, *microphone.m_pflMaxRange, source) ||
			!microphone.m_hMicrophone.Get())
			continue;
		switch (microphone.m_pListener->SoundPlayed(nEntityIndex, pszSoundName, soundLevel, flVolume, nFlags, nPitch, &source,
									   flSoundTime, origins))
		{
		case MicrophoneResult_Swallow:
			bSwallowed = true;
			break;
		case MicrophoneResult_Remove:
			g_RoutingMicrophones[static_cast<size_t>(i)] = g_RoutingMicrophones.back();
			g_RoutingMicrophones.pop_back();
			break;
		case MicrophoneResult_Ok:
			break;
		}
	}
	return bSwallowed;
}
