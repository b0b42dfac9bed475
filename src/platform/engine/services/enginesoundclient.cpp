// CEngineSoundClient: the host's "IEngineSoundClient003". The client's own
// sounds go into the sound log ("sound_log") beside the server's, marked as
// the client's, and are placed by their entities like the server's; the
// precache table, the prefetch and the durations are the server's.
#include "engine/services/enginesoundserver.h"
#include "engine/services/soundspatializer.h"
#include "interfaces/ienginesoundclient.h"
#include "ostrum1/interface/interface.h"

namespace
{
class CEngineSoundClient final : public IEngineSoundClient
{
public:
	bool PrecacheSound(const char *pszSample, bool bPreload) override
	{
		return EngineSoundServer().PrecacheSound(pszSample, bPreload);
	}
	bool IsSoundPrecached(const char *pszSample) override { return EngineSoundServer().IsSoundPrecached(pszSample); }
	void PrefetchSound(const char *pszSample) override { EngineSoundServer().PrefetchSound(pszSample); }
	float GetSoundDuration(const char *pszSample) override { return EngineSoundServer().GetSoundDuration(pszSample); }
	void EmitSound(int nEntityIndex, int nChannel, const char *pszSample, float flVolume, int nSoundLevel, int nFlags,
				   int nPitch, const Vector *pOrigin, float flSoundTime, int) override
	{
		SoundLogEntry_t entry{false,   pszSample ? pszSample : "", "", nEntityIndex, nChannel, flVolume, nSoundLevel,
							  nFlags,  nPitch, pOrigin != nullptr, pOrigin ? *pOrigin : Vector(0, 0, 0), {}};
		entry.m_flSoundTime = flSoundTime;
		SoundSpatializer().SoundStarted(entry.m_Sample, nEntityIndex, nChannel, pOrigin);
		EngineSoundServer().LogClientSound(std::move(entry));
	}
	// With the stop flag the named ambient sound stops, as the server's does.
	void EmitAmbientSound(const char *pszSample, float flVolume, int nPitch, int nFlags, float flSoundTime) override
	{
		if (pszSample && (nFlags & CEngineSoundServer::AMBIENT_STOP_FLAG))
		{
			StopSound(0, 0, pszSample);
			return;
		}
		EmitSound(0, 0, pszSample, flVolume, 0, nFlags, nPitch, nullptr, flSoundTime, -1);
	}
	void StopSound(int nEntityIndex, int nChannel, const char *pszSample) override
	{
		EngineSoundServer().LogClientSound(
			{true, pszSample ? pszSample : "", "", nEntityIndex, nChannel, 0.0f, 0, 0, 0, false, Vector(0, 0, 0), {}});
	}
	// Headlessly there is no effects processor to set a preset on.
	void SetRoomType(IRecipientFilter &, int) override {}
	void SetPlayerDSP(IRecipientFilter &, int, bool) override {}
};
} // namespace

PUBLISH_INTERFACE(CEngineSoundClient, IEngineSoundClient, IENGINESOUNDCLIENT_INTERFACE_VERSION);
