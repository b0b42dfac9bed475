/*
 * Turns requests to play and stop sounds into entries of one log, which PrintLog writes out.
 * Emitted sounds and ambient sounds are first checked against the precache table, sentences are
 * given a "!" name, and all three then pass through LogEmit, which fills in the recipients and the
 * tick and tells the spatializer when the local player is among those addressed. Stops and the
 * client's own sounds are pushed to the same log directly. Durations are read from the game's
 * files and stay 0 until SetFileSystem has been called.
 */
#include "engine/services/enginesoundserver.h"

#include "engine/host/gamefiles.h"
#include "engine/services/engineclient.h"
#include "engine/services/engineserver.h"
#include "engine/services/soundemitter.h"
#include "engine/services/soundspatializer.h"
#include "engine/services/waveduration.h"
#include "interfaces/irecipientfilter.h"
#include "ostrum0/dbg.h"
#include "ostrum1/interface/interface.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <cmath>

namespace
{
constexpr int MAX_SOUNDS = 8192;

CEngineSoundServer g_EngineSoundServer;

// Every connected client, for a sound placed at a point.
class CAmbientSoundRecipients final : public IRecipientFilter
{
public:
	CAmbientSoundRecipients()
	{
		// Client indices start at 1 and include MaxClients. The list is taken once, so the filter
		// is made anew for each sound.
		const CServerClients &clients = EngineServer().Clients();
		for (int index = 1; index <= clients.MaxClients(); ++index)
		{
			if (clients.IsConnected(index))
				m_Clients.push_back(index);
		}
	}
	bool IsReliable() const override { return false; }
	bool IsInitMessage() const override { return false; }
	int GetRecipientCount() const override { return static_cast<int>(m_Clients.size()); }
	int GetRecipientIndex(int slot) const override
	{
		// A slot outside the list gives -1, which is no client's index here.
		return slot >= 0 && slot < GetRecipientCount() ? m_Clients[static_cast<size_t>(slot)] : -1;
	}

private:
	std::vector<int> m_Clients;
};
} // namespace

CEngineSoundServer &EngineSoundServer()
{
	return g_EngineSoundServer;
}

CEngineSoundServer::CEngineSoundServer() : m_Sounds("sound", MAX_SOUNDS)
{
}

bool CEngineSoundServer::PrecacheSound(const char *pszSample, bool bPreload)
{
	// Only a result above zero counts as being in the table; IsSoundPrecached reads Find the same
	// way.
	return m_Sounds.Add(pszSample, bPreload) > 0;
}

bool CEngineSoundServer::IsSoundPrecached(const char *pszSample)
{
	return m_Sounds.Find(pszSample) > 0;
}

void CEngineSoundServer::PrefetchSound(const char *pszSample)
{
	// Loads nothing: a prefetch only reports a sound missing from the table.
	if (!IsSoundPrecached(pszSample))
		DevMsg("PrefetchSound: sound \"%s\" was not precached\n", pszSample ? pszSample : "");
}

float CEngineSoundServer::GetGainAtDistance(int nSoundLevel, float flDistance)
{
	// A level of zero or less means the sound does not fade. The negated comparison also gives
	// full gain for a distance that is not a number.
	if (nSoundLevel <= 0 || !(flDistance > REFERENCE_DISTANCE))
		return 1.0f;
	const float gain = REFERENCE_DISTANCE / flDistance;
	// The level drops by 20 dB for each tenfold distance. Level 75 at ten times REFERENCE_DISTANCE
	// is heard at 55, so the gain 0.1 is returned; at 10000 times it would be -5, below hearing,
	// so the gain is 0.
	const float heardLevel = static_cast<float>(nSoundLevel) + 20.0f * std::log10(gain);
	return heardLevel < 0.0f ? 0.0f : gain;
}

void CEngineSoundServer::EmitAmbientSound(int nEntityIndex, const Vector &origin, const char *pszSample,
										  float flVolume, int nSoundLevel, int nFlags, int nPitch, float flSoundTime)
{
	// Tested before the precache check, so a stop is logged even for a sound not in the table. It
	// uses channel 0, the channel ambient sounds are emitted on.
	if (pszSample && (nFlags & AMBIENT_STOP_FLAG))
	{
		StopSound(nEntityIndex, 0, pszSample);
		return;
	}
	// Names starting with "!" are sentences, which do not go through the precache table.
	if (!pszSample || (pszSample[0] != '!' && !IsSoundPrecached(pszSample)))
	{
		Warning("EmitAmbientSound: sound \"%s\" was not precached\n", pszSample ? pszSample : "");
		return;
	}
	CAmbientSoundRecipients filter;
	LogEmit(filter, nEntityIndex, 0, pszSample, flVolume, nSoundLevel, nFlags, nPitch, &origin, nullptr,
			flSoundTime);
}

void CEngineSoundServer::LogEmit(IRecipientFilter &filter, int nEntityIndex, int nChannel, const std::string &sample,
								 float flVolume, int nSoundLevel, int nFlags, int nPitch, const Vector *pOrigin,
								 std::vector<Vector> *pOrigins, float flSoundTime)
{
	// The emitter is asked which entry last played this sample; with none, the logged entry name
	// is empty.
	const char *pszEntry = SoundEmitter().EntryLastPlaying(sample);
	SoundLogEntry_t entry{false,   sample, pszEntry ? pszEntry : "", nEntityIndex, nChannel, flVolume, nSoundLevel,
						  nFlags,  nPitch, pOrigin != nullptr, pOrigin ? *pOrigin : Vector(0, 0, 0), {}};
	// The recipients are copied because the filter belongs to the caller and may be gone when the
	// log is read.
	for (int slot = 0; slot < filter.GetRecipientCount(); ++slot)
		entry.m_Recipients.push_back(filter.GetRecipientIndex(slot));
	entry.m_flSoundTime = flSoundTime;
	entry.m_nTick = EngineServer().TickCount();
	const int nLocalPlayer = EngineClient().GetLocalPlayer();
	// The spatializer hears only of sounds sent to the local player. The search must come before
	// the entry is moved into the log, which takes its recipients along.
	if (std::find(entry.m_Recipients.begin(), entry.m_Recipients.end(), nLocalPlayer) != entry.m_Recipients.end())
		SoundSpatializer().SoundStarted(sample, nEntityIndex, nChannel, pOrigin);
	m_Log.Push(std::move(entry));
	// The caller's list is added to, never cleared, and a sound without an origin adds nothing.
	if (pOrigin && pOrigins)
		pOrigins->push_back(*pOrigin);
}

void CEngineSoundServer::EmitSound(IRecipientFilter &filter, int nEntityIndex, int nChannel, const char *pszSample,
								   float flVolume, int nSoundLevel, int nFlags, int nPitch, const Vector *pOrigin,
								   const Vector *, std::vector<Vector> *pOrigins, bool, float flSoundTime, int)
{
	// A refused sound leaves no trace but the warning: no log entry, and nothing added to
	// pOrigins.
	if (!pszSample || (pszSample[0] != '!' && !IsSoundPrecached(pszSample)))
	{
		Warning("EmitSound: sound \"%s\" was not precached\n", pszSample ? pszSample : "");
		return;
	}
	LogEmit(filter, nEntityIndex, nChannel, pszSample, flVolume, nSoundLevel, nFlags, nPitch, pOrigin, pOrigins,
			flSoundTime);
}

void CEngineSoundServer::EmitSentenceByIndex(IRecipientFilter &filter, int nEntityIndex, int nChannel,
											 int nSentenceIndex, float flVolume, int nSoundLevel, int nFlags,
											 int nPitch, const Vector *pOrigin, const Vector *,
											 std::vector<Vector> *pOrigins, bool, float flSoundTime, int)
{
	const char *pszName = EngineServer().Sentences().Name(nSentenceIndex);
	std::string sample = "!";
	// A sentence without a name is logged by its number: index 12 becomes "!12".
	sample += pszName ? std::string(pszName) : std::to_string(nSentenceIndex);
	LogEmit(filter, nEntityIndex, nChannel, sample, flVolume, nSoundLevel, nFlags, nPitch, pOrigin, pOrigins,
			flSoundTime);
}

void CEngineSoundServer::StopSound(int nEntityIndex, int nChannel, const char *pszSample)
{
	// Logged whether or not such a sound was ever emitted. The recipients stay empty and the
	// volume, level, flags and pitch are zero, as a stop has none.
	SoundLogEntry_t entry{
		true, pszSample ? pszSample : "", "", nEntityIndex, nChannel, 0.0f, 0, 0, 0, false, Vector(0, 0, 0), {}};
	entry.m_nTick = EngineServer().TickCount();
	m_Log.Push(std::move(entry));
}

void CEngineSoundServer::SetFileSystem(IQFileSystem *pFileSystem)
{
	// The pointer is kept for later calls of GetSoundDuration, so the file system must still exist
	// then.
	m_pFileSystem = pFileSystem;
}

int CEngineSoundServer::LookupSentence(const char *pszName)
{
	return EngineServer().Sentences().Find(pszName);
}

float CEngineSoundServer::GetSoundDuration(const char *pszSample)
{
	if (!m_pFileSystem || !pszSample || !*pszSample)
		return 0.0f;
	std::string text;
	std::string reason;
	// Sample names are relative to the sound folder: "ambient/wind.wav" is read from
	// "sound/ambient/wind.wav". The whole file is read on each call, and an unreadable one gives 0
	// like an empty name.
	if (!ReadGameFile(m_pFileSystem, std::string("sound/") + pszSample, text, reason))
		return 0.0f;
	return WaveDuration(text);
}

void CEngineSoundServer::PrintLog() const
{
	Msg("%d sounds logged\n", static_cast<int>(Log().size()));
	for (const SoundLogEntry_t &entry : Log())
	{
		// The word brings its own trailing space, so the server's lines show no gap.
		const char *pszSide = entry.m_bClient ? "client " : "";
		if (entry.m_bStop)
		{
			Msg("  tick %d %sstop \"%s\" entity %d channel %d\n", entry.m_nTick, pszSide, entry.m_Sample.c_str(),
				entry.m_nEntityIndex, entry.m_nChannel);
			continue;
		}
		std::string entryName = entry.m_Entry.empty() ? "" : " (" + entry.m_Entry + ")";
		// A start time of exactly 0 counts as none given and is left out of the line.
		const std::string startTime =
			entry.m_flSoundTime != 0.0f ? " starting at " + std::to_string(entry.m_flSoundTime) : "";
		Msg("  tick %d %semit \"%s\"%s entity %d channel %d volume %.2f level %d pitch %d flags %d to %d clients%s\n",
			entry.m_nTick, pszSide, entry.m_Sample.c_str(), entryName.c_str(), entry.m_nEntityIndex, entry.m_nChannel,
			entry.m_flVolume, entry.m_nSoundLevel, entry.m_nPitch, entry.m_nFlags,
			static_cast<int>(entry.m_Recipients.size()), startTime.c_str());
	}
}

void CEngineSoundServer::LogClientSound(SoundLogEntry_t entry)
{
	// The side and tick are set here whatever the caller filled in. The spatializer is not told,
	// as the client's EmitSound has already done so.
	entry.m_bClient = true;
	entry.m_nTick = EngineServer().TickCount();
	m_Log.Push(std::move(entry));
}

// Publishes the object EngineSoundServer() returns, so sounds logged by the client land in the
// same log.
PUBLISH_INTERFACE_OBJECT(CEngineSoundServer, IEngineSoundServer, IENGINESOUNDSERVER_INTERFACE_VERSION,
								  g_EngineSoundServer);
