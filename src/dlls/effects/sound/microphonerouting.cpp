// The routing list of the microphones, which the sound emitter asks for every
// emission; the microphones themselves live with the world's entities.
#include "dlls/effects/sound/envmicrophone.h"

std::vector<EHANDLE> g_RoutingMicrophones;

bool CEnvMicrophone::OnSoundPlayed(int nEntityIndex, const char *pszSoundName, int soundLevel, float flVolume,
								   int nFlags, int nPitch, const Vector *pOrigin, float flSoundTime,
								   std::vector<Vector> &origins)
{
	bool bSwallowed = false;
	for (int i = static_cast<int>(g_RoutingMicrophones.size()) - 1; i >= 0; --i)
	{
		auto *pMicrophone = dynamic_cast<ISoundRoutingListener *>(g_RoutingMicrophones[static_cast<size_t>(i)].Get());
		if (!pMicrophone)
			continue;
		switch (pMicrophone->SoundPlayed(nEntityIndex, pszSoundName, soundLevel, flVolume, nFlags, nPitch, pOrigin,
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
