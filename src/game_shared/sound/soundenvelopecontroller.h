// CSoundEnvelopeController: looping sounds ("patches") whose volume and pitch
// move over time. An entity makes a patch bound to itself, starts it, moves its
// volume and pitch toward targets, queues timed commands or whole envelopes,
// fades it out and destroys it; once a frame the controller runs what is due
// and sends each change to the players of the patch. A player entering the game
// starts hearing every playing patch. Patch pointers held by entities are saved
// with the operations of GetSoundSaveRestoreOps. Both libraries build it.
#pragma once

#include "game_shared/sound/soundenvelopecommand.h"
#include "game_shared/sound/soundenvelopepatch.h"
#include "game_shared/gamesystem.h"
#include "game_shared/sharedclassnames.h"
#include "interfaces/string_t.h"
#include "ostrum1/containers/mempool.h"

#include <vector>

class IRecipientFilter;
class ISaveRestoreOps;
struct EmitSoundParams;

// One point of an envelope: an amplitude and a duration, each drawn between its
// minimum and maximum; both -1 keep the previous point's value.
struct envelopePoint_t
{
	float amplitudeMin;
	float amplitudeMax;
	float durationMin;
	float durationMax;
};

struct envelopeDescription_t
{
	envelopePoint_t *pPoints;
	int nPoints;
};

class CSoundEnvelopeController
{
public:
	// Stops every playing patch and empties the active list and the queue.
	virtual void SystemReset() = 0;
	// Runs the commands due, then steps and sends every playing patch.
	virtual void SystemUpdate() = 0;
	// Starts a patch at the volume (at most 1) and pitch; a playing one keeps
	// playing, loses its queued commands and takes the values at the next update.
	virtual void Play(CSoundPatch *pSound, float volume, float pitch) = 0;
	// A SoundEnvelopeCommand_t to run after the delay in seconds; a change takes
	// deltaTime seconds to reach the value.
	virtual void QueueCommand(CSoundPatch *pSound, float delay, int command, float deltaTime, float value) = 0;
	virtual void ClearCommands(CSoundPatch *pSound) = 0;
	// Stops the patch, drops its commands and takes it off the active list.
	virtual void StopPatch(CSoundPatch *pSound) = 0;
	// A new silent patch of the entity of the index (-1 is the world) for the
	// filter's players, from an emission record: its channel, name, level,
	// volume (at most 1) and pitch.
	virtual CSoundPatch *CreatePatch(IRecipientFilter &filter, int nEntityIndex, const EmitSoundParams &params) = 0;
	virtual CSoundPatch *CreatePatch(IRecipientFilter &filter, int nEntityIndex, int nChannel,
									 const char *pszSoundName, int soundLevel) = 0;
	// The level from an attenuation: 0 for 0, else 20 / attenuation + 50.
	virtual CSoundPatch *CreatePatch(IRecipientFilter &filter, int nEntityIndex, int nChannel,
									 const char *pszSoundName, float attenuation) = 0;
	// The same for a name the library's string pool already holds (as an
	// entity's scripts keep theirs), which is not looked up in the pool again.
	virtual CSoundPatch *CreatePatchPooled(IRecipientFilter &filter, int nEntityIndex, int nChannel,
										   string_t iszSoundName, float attenuation) = 0;
	// Channel 0, normal sound level.
	virtual CSoundPatch *CreatePatch(IRecipientFilter &filter, int nEntityIndex, const char *pszSoundName) = 0;
	virtual void DestroyPatch(CSoundPatch *pSound) = 0;
	virtual void ChangePitch(CSoundPatch *pSound, float pitchTarget, float deltaTime) = 0;
	virtual void ChangeVolume(CSoundPatch *pSound, float volumeTarget, float deltaTime) = 0;
	// The volume falls to 0 over the seconds; then the patch is destroyed, or
	// stops and leaves the active list.
	virtual void FadeOut(CSoundPatch *pSound, float deltaTime, bool destroyOnFadeout) = 0;
	virtual float GetPitch(CSoundPatch *pSound) = 0;
	virtual float GetVolume(CSoundPatch *pSound) = 0;
	virtual float PlayEnvelope(CSoundPatch *pSound, int command, const envelopeDescription_t *pEnvelope) = 0;
	// Replaces the patch's queued commands with one per point, each after the
	// ones before; answers the envelope's total time.
	virtual float PlayEnvelope(CSoundPatch *pSound, int command, const envelopePoint_t *pPoints, int nPoints) = 0;
	// Every patch of the active list, newest first, takes the player in.
	virtual void RestartForPlayer(CBasePlayer *pPlayer) = 0;
	// The wave the patch plays.
	virtual string_t GetPatchName(CSoundPatch *pSound) = 0;

	static CSoundEnvelopeController &GetController();

protected:
	~CSoundEnvelopeController() = default;
};

// The operations of a data-description member that holds a CSoundPatch pointer.
ISaveRestoreOps *GetSoundSaveRestoreOps();

// The one controller; a game system that resets at level end, resumes playing
// patches after a restore and updates before each client update (on the
// server) or each client frame (on the client).
class CSoundControllerImp final : public CSoundEnvelopeController, public CAutoGameSystem
{
public:
	CSoundControllerImp();
	~CSoundControllerImp() override;

	void SystemReset() override;
	void SystemUpdate() override;
	void Play(CSoundPatch *pSound, float volume, float pitch) override;
	void QueueCommand(CSoundPatch *pSound, float delay, int command, float deltaTime, float value) override;
	void ClearCommands(CSoundPatch *pSound) override;
	void StopPatch(CSoundPatch *pSound) override;
	CSoundPatch *CreatePatch(IRecipientFilter &filter, int nEntityIndex, const EmitSoundParams &params) override;
	CSoundPatch *CreatePatch(IRecipientFilter &filter, int nEntityIndex, int nChannel, const char *pszSoundName,
							 int soundLevel) override;
	CSoundPatch *CreatePatch(IRecipientFilter &filter, int nEntityIndex, int nChannel, const char *pszSoundName,
							 float attenuation) override;
	CSoundPatch *CreatePatchPooled(IRecipientFilter &filter, int nEntityIndex, int nChannel, string_t iszSoundName,
								   float attenuation) override;
	CSoundPatch *CreatePatch(IRecipientFilter &filter, int nEntityIndex, const char *pszSoundName) override;
	void DestroyPatch(CSoundPatch *pSound) override;
	void ChangePitch(CSoundPatch *pSound, float pitchTarget, float deltaTime) override;
	void ChangeVolume(CSoundPatch *pSound, float volumeTarget, float deltaTime) override;
	void FadeOut(CSoundPatch *pSound, float deltaTime, bool destroyOnFadeout) override;
	float GetPitch(CSoundPatch *pSound) override;
	float GetVolume(CSoundPatch *pSound) override;
	float PlayEnvelope(CSoundPatch *pSound, int command, const envelopeDescription_t *pEnvelope) override;
	float PlayEnvelope(CSoundPatch *pSound, int command, const envelopePoint_t *pPoints, int nPoints) override;
	void RestartForPlayer(CBasePlayer *pPlayer) override;
	string_t GetPatchName(CSoundPatch *pSound) override;

	void LevelShutdownPreEntity() override;
	void OnRestore() override;
#ifdef CLIENT_DLL
	void Update(float frametime) override;
#else
	void PreClientUpdate() override;
#endif

	// Patches alive, playing or not.
	int PatchCount() const { return m_PatchPool.Count(); }
	int ActiveCount() const { return static_cast<int>(m_ActiveList.size()); }
	int QueuedCount() const { return static_cast<int>(m_CommandQueue.size()); }

	// For the save operations: the queued commands of a patch, the last queue
	// slot first; a patch to read a save into and its release when the save
	// was bad; a restored patch and a restored command taking their places.
	std::vector<const SoundCommand_t *> CommandsOf(const CSoundPatch *pSound) const;
	CSoundPatch *AllocPatch();
	void FreePatch(CSoundPatch *pSound);
	void AddRestoredPatch(CSoundPatch *pSound);
	void AddRestoredCommand(CSoundPatch *pSound, const SoundCommand_t &command);

private:
	// A patch from the pool set up with the sound's name, as text or pooled.
	template <typename SoundName>
	CSoundPatch *NewPatch(IRecipientFilter &filter, int nEntityIndex, int nChannel, SoundName soundName,
						  int soundLevel);
	void PushCommand(SoundCommand_t *pCommand);
	void ExecuteCommand(SoundCommand_t &command);
	void RemoveFromActiveList(CSoundPatch *pSound);
	bool IsActive(const CSoundPatch *pSound) const;
	void FreeCommand(SoundCommand_t *pCommand);

	CMemoryPool m_PatchPool;
	CMemoryPool m_CommandPool;
	// Insertion order; removal moves the last patch into the hole.
	std::vector<CSoundPatch *> m_ActiveList;
	// A heap whose top is the command due first.
	std::vector<SoundCommand_t *> m_CommandQueue;
	float m_flLastTime = 0.0f;
};
