/*
 * Owns the patches and the queued commands, both placed in memory pools, and drives them from one
 * update a frame. SystemUpdate first runs the commands that are due, then updates the active
 * patches, so a change due now is already part of this frame's step. A patch enters the active
 * list through Play or a restore, and leaves it when its update answers false, through StopPatch
 * or at a reset. Each patch keeps a count of its queue entries, raised in PushCommand and lowered
 * in FreeCommand, so its commands must be freed before the patch is.
 */
#include "game_shared/sound/soundenvelopecontroller.h"

#include "game_shared/emitsoundparams.h"
#include "game_shared/sound/soundenvelopeservices.h"
#include "ostrum0/dbg.h"
#include "ostrum0/vprof.h"
#include "ostrum1/convar/convar.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace
{
constexpr int DEFAULT_CHANNEL = 0;
constexpr int PATCHES_PER_BLOB = 64;
constexpr int COMMANDS_PER_BLOB = 32;
// Both limits of a draw of -1 keep the envelope's previous value.
constexpr float ENVELOPE_KEEP = -1.0f;

CSoundControllerImp g_SoundController;

// Heap order: the command due first on top.
bool DueLater(const SoundCommand_t *pA, const SoundCommand_t *pB)
{
	return pA->m_time > pB->m_time;
}

int SoundLevelForAttenuation(float attenuation)
{
	// An attenuation of 0 would divide by zero, so it gets level 0; 0.5 gives 20 / 0.5 + 50 = 90
	// and 2 gives 60, with any fraction cut off.
	return attenuation == 0.0f ? 0 : static_cast<int>(20.0f / attenuation + 50.0f);
}

bool KeepsPrevious(float low, float high)
{
	return low == ENVELOPE_KEEP && high == ENVELOPE_KEEP;
}

void ReportSoundPatches()
{
	Msg("Current sound patches: %d\n", g_SoundController.PatchCount());
}

ConCommand report_soundpatch("report_soundpatch", ReportSoundPatches, "reports sound patch count");
} // namespace

CSoundEnvelopeController &CSoundEnvelopeController::GetController()
{
	return g_SoundController;
}

CSoundControllerImp::CSoundControllerImp()
	: m_PatchPool(static_cast<int>(sizeof(CSoundPatch)), PATCHES_PER_BLOB, PoolGrowIncreasing, "CSoundPatch pool"),
	  m_CommandPool(static_cast<int>(sizeof(SoundCommand_t)), COMMANDS_PER_BLOB, PoolGrowIncreasing,
					"SoundCommand_t pool")
{
}

CSoundControllerImp::~CSoundControllerImp()
{
	for (SoundCommand_t *pCommand : m_CommandQueue)
		FreeCommand(pCommand);
	m_CommandQueue.clear();
	m_ActiveList.clear();
}

void CSoundControllerImp::SystemReset()
{
	for (CSoundPatch *pSound : m_ActiveList)
		pSound->StopSound();
	m_ActiveList.clear();
	// A patch handed over to a queued destroy has no other owner left to free it.
	std::vector<CSoundPatch *> handedOver;
	for (SoundCommand_t *pCommand : m_CommandQueue)
	{
		// Two queued destroys of one patch must lead to one release, so a patch is collected once.
		// The release waits until the commands are freed, because freeing one still writes to its
		// patch.
		if (pCommand->m_command == SOUNDENV_DESTROY &&
			std::find(handedOver.begin(), handedOver.end(), pCommand->m_pPatch) == handedOver.end())
			handedOver.push_back(pCommand->m_pPatch);
		FreeCommand(pCommand);
	}
	m_CommandQueue.clear();
	for (CSoundPatch *pSound : handedOver)
		DestroyPatch(pSound);
}

void CSoundControllerImp::SystemUpdate()
{
	PROFILE_SCOPE("CSoundControllerImp::SystemUpdate");
	const float now = SoundEnvelopeTime();
	// If the clock went back since the last update, the step is 0, which keeps rate times seconds
	// from going negative in the envelopes.
	const float frameTime = std::max(now - m_flLastTime, 0.0f);
	m_flLastTime = now;
	{
		PROFILE_SCOPE("CSoundControllerImp::SystemUpdate:processcommandlist");
		while (!m_CommandQueue.empty() && m_CommandQueue.front()->m_time <= now)
		{
			// The command leaves the queue before it runs: a destroy clears the patch's commands
			// and would otherwise free the one being executed. The loop then looks at the new
			// front, since running a command can change the queue.
			std::pop_heap(m_CommandQueue.begin(), m_CommandQueue.end(), DueLater);
			SoundCommand_t *pCommand = m_CommandQueue.back();
			m_CommandQueue.pop_back();
			ExecuteCommand(*pCommand);
			FreeCommand(pCommand);
		}
	}
	{
		PROFILE_SCOPE("CSoundControllerImp::SystemUpdate:removesounds");
		// Walking from the end makes the removal below work: the last patch, moved into the hole,
		// has already had its update this frame, so none is skipped or updated twice.
		for (size_t i = m_ActiveList.size(); i-- > 0;)
		{
			CSoundPatch *pSound = m_ActiveList[i];
			if (pSound->Update(now, frameTime))
				continue;
			pSound->SetShutdownTime(0.0f);
			m_ActiveList[i] = m_ActiveList.back();
			m_ActiveList.pop_back();
		}
	}
}

void CSoundControllerImp::Play(CSoundPatch *pSound, float volume, float pitch)
{
	if (!pSound)
		return;
	// Cancels the stop that an earlier fade-out left pending, which would otherwise still end the
	// sound.
	pSound->SetShutdownTime(0.0f);
	pSound->ChangeVolume(volume, 0.0f);
	pSound->ChangePitch(pitch, 0.0f);
	if (pSound->IsPlaying())
	{
		// This also drops a destroy queued by FadeOut, so playing a patch again during its fade
		// keeps it alive.
		ClearCommands(pSound);
		return;
	}
	// A patch stopped by a command is still listed; it is listed once.
	if (!IsActive(pSound))
		m_ActiveList.push_back(pSound);
	pSound->StartSound();
}

void CSoundControllerImp::QueueCommand(CSoundPatch *pSound, float delay, int command, float deltaTime, float value)
{
	// A time that is no number would never come due and hold back every later command.
	if (!pSound || !std::isfinite(delay))
		return;
	void *pBlock = m_CommandPool.Alloc();
	if (!pBlock)
		return;
	auto *pCommand = new (pBlock) SoundCommand_t;
	pCommand->m_pPatch = pSound;
	pCommand->m_time = SoundEnvelopeTime() + delay;
	pCommand->m_deltaTime = deltaTime;
	pCommand->m_command = command;
	pCommand->m_value = value;
	PushCommand(pCommand);
}

void CSoundControllerImp::PushCommand(SoundCommand_t *pCommand)
{
	pCommand->m_pPatch->AddQueuedCommands(1);
	m_CommandQueue.push_back(pCommand);
	std::push_heap(m_CommandQueue.begin(), m_CommandQueue.end(), DueLater);
}

void CSoundControllerImp::ClearCommands(CSoundPatch *pSound)
{
	// Most patches have none: the queue is searched only for those that do.
	if (!pSound || pSound->QueuedCommands() == 0)
		return;
	// Partitioning moves the patch's commands to the end and breaks the heap order, which
	// make_heap restores after they are erased.
	const auto firstRemoved =
		std::partition(m_CommandQueue.begin(), m_CommandQueue.end(),
					   [pSound](const SoundCommand_t *pCommand) { return pCommand->m_pPatch != pSound; });
	// The count still includes a command that SystemUpdate has taken out and is running, so the
	// search can come up empty; the queue is then untouched and still a heap.
	if (firstRemoved == m_CommandQueue.end())
		return;
	for (auto it = firstRemoved; it != m_CommandQueue.end(); ++it)
		FreeCommand(*it);
	m_CommandQueue.erase(firstRemoved, m_CommandQueue.end());
	std::make_heap(m_CommandQueue.begin(), m_CommandQueue.end(), DueLater);
}

void CSoundControllerImp::ExecuteCommand(SoundCommand_t &command)
{
	CSoundPatch *pSound = command.m_pPatch;
	switch (command.m_command)
	{
	case SOUNDENV_CHANGE_VOLUME:
		pSound->ChangeVolume(command.m_value, command.m_deltaTime);
		break;
	case SOUNDENV_CHANGE_PITCH:
		pSound->ChangePitch(command.m_value, command.m_deltaTime);
		break;
	case SOUNDENV_STOP:
		pSound->StopSound();
		break;
	case SOUNDENV_DESTROY:
		DestroyPatch(pSound);
		// The patch is gone now; without this, FreeCommand would lower the count inside freed
		// memory.
		command.m_pPatch = nullptr;
		break;
	default:
		break;
	}
}

void CSoundControllerImp::StopPatch(CSoundPatch *pSound)
{
	if (!pSound)
		return;
	pSound->StopSound();
	ClearCommands(pSound);
	RemoveFromActiveList(pSound);
}

void CSoundControllerImp::RemoveFromActiveList(CSoundPatch *pSound)
{
	const auto it = std::find(m_ActiveList.begin(), m_ActiveList.end(), pSound);
	if (it == m_ActiveList.end())
		return;
	*it = m_ActiveList.back();
	m_ActiveList.pop_back();
}

bool CSoundControllerImp::IsActive(const CSoundPatch *pSound) const
{
	return std::find(m_ActiveList.begin(), m_ActiveList.end(), pSound) != m_ActiveList.end();
}

template <typename SoundName>
CSoundPatch *CSoundControllerImp::NewPatch(IRecipientFilter &filter, int nEntityIndex, int nChannel,
										   SoundName soundName, int soundLevel)
{
	// The new patch is not on the active list, so SystemUpdate passes it by until Play lists it.
	// The type of soundName selects the Init overload: text is looked up in the string pool, a
	// pooled name is not.
	CSoundPatch *pSound = AllocPatch();
	if (!pSound)
		return nullptr;
	CBaseEntity *pEntity = SoundEnvelopeEntity(nEntityIndex);
	pSound->Init(filter, pEntity, nChannel, soundName, soundLevel);
	return pSound;
}

CSoundPatch *CSoundControllerImp::CreatePatch(IRecipientFilter &filter, int nEntityIndex,
											  const EmitSoundParams &params)
{
	CSoundPatch *pSound = NewPatch(filter, nEntityIndex, params.m_nChannel, params.m_pSoundName, params.m_SoundLevel);
	if (pSound)
		pSound->SetVolumeAndPitch(params.m_flVolume, static_cast<float>(params.m_nPitch));
	return pSound;
}

CSoundPatch *CSoundControllerImp::CreatePatch(IRecipientFilter &filter, int nEntityIndex, int nChannel,
											  const char *pszSoundName, int soundLevel)
{
	return NewPatch(filter, nEntityIndex, nChannel, pszSoundName, soundLevel);
}

CSoundPatch *CSoundControllerImp::CreatePatch(IRecipientFilter &filter, int nEntityIndex, int nChannel,
											  const char *pszSoundName, float attenuation)
{
	return NewPatch(filter, nEntityIndex, nChannel, pszSoundName, SoundLevelForAttenuation(attenuation));
}

CSoundPatch *CSoundControllerImp::CreatePatchPooled(IRecipientFilter &filter, int nEntityIndex, int nChannel,
													string_t iszSoundName, float attenuation)
{
	return NewPatch(filter, nEntityIndex, nChannel, iszSoundName, SoundLevelForAttenuation(attenuation));
}

CSoundPatch *CSoundControllerImp::CreatePatch(IRecipientFilter &filter, int nEntityIndex, const char *pszSoundName)
{
	return NewPatch(filter, nEntityIndex, DEFAULT_CHANNEL, pszSoundName, SNDLVL_NORM);
}

CSoundPatch *CSoundControllerImp::AllocPatch()
{
	void *pBlock = m_PatchPool.Alloc();
	if (!pBlock)
		return nullptr;
	return new (pBlock) CSoundPatch;
}

void CSoundControllerImp::FreePatch(CSoundPatch *pSound)
{
	// Placement new built the patch in a pool block, so its destructor is called by hand. Nothing
	// here touches the active list or the queue; DestroyPatch clears the patch from both first.
	pSound->~CSoundPatch();
	m_PatchPool.Free(pSound);
}

void CSoundControllerImp::FreeCommand(SoundCommand_t *pCommand)
{
	if (pCommand->m_pPatch)
		pCommand->m_pPatch->AddQueuedCommands(-1);
	pCommand->~SoundCommand_t();
	m_CommandPool.Free(pCommand);
}

void CSoundControllerImp::DestroyPatch(CSoundPatch *pSound)
{
	if (!pSound)
		return;
	StopPatch(pSound);
	FreePatch(pSound);
}

void CSoundControllerImp::ChangePitch(CSoundPatch *pSound, float pitchTarget, float deltaTime)
{
	if (pSound)
		pSound->ChangePitch(pitchTarget, deltaTime);
}

void CSoundControllerImp::ChangeVolume(CSoundPatch *pSound, float volumeTarget, float deltaTime)
{
	if (pSound)
		pSound->ChangeVolume(volumeTarget, deltaTime);
}

void CSoundControllerImp::FadeOut(CSoundPatch *pSound, float deltaTime, bool destroyOnFadeout)
{
	if (!pSound)
		return;
	// With no fade time the patch is destroyed at once, so the caller's pointer is no longer
	// usable after the call; with a time it goes when the queued command runs.
	if (destroyOnFadeout && deltaTime == 0.0f)
	{
		DestroyPatch(pSound);
		return;
	}
	pSound->ChangeVolume(0.0f, deltaTime);
	// Without the destroy, a fade of 2 seconds begun at time 10 sets the shutdown to 12, and the
	// patch's update stops it once the time is past 12.
	if (destroyOnFadeout)
		QueueCommand(pSound, deltaTime, SOUNDENV_DESTROY, 0.0f, 0.0f);
	else
		pSound->SetShutdownTime(SoundEnvelopeTime() + deltaTime);
}

float CSoundControllerImp::GetPitch(CSoundPatch *pSound)
{
	return pSound ? pSound->GetPitch() : 0.0f;
}

float CSoundControllerImp::GetVolume(CSoundPatch *pSound)
{
	return pSound ? pSound->GetVolume() : 0.0f;
}

float CSoundControllerImp::PlayEnvelope(CSoundPatch *pSound, int command, const envelopeDescription_t *pEnvelope)
{
	return pEnvelope ? PlayEnvelope(pSound, command, pEnvelope->pPoints, pEnvelope->nPoints) : 0.0f;
}

float CSoundControllerImp::PlayEnvelope(CSoundPatch *pSound, int command, const envelopePoint_t *pPoints,
										int nPoints)
{
	if (!pSound)
		return 0.0f;
	ClearCommands(pSound);
	float time = 0.0f;
	float amplitude = 0.0f;
	float duration = 0.0f;
	for (int i = 0; pPoints && i < nPoints; ++i)
	{
		const envelopePoint_t &point = pPoints[i];
		// Amplitude and duration carry over from point to point; a first point with -1 for both
		// limits is reported and goes on with 0.
		if (!KeepsPrevious(point.amplitudeMin, point.amplitudeMax))
			amplitude = SoundEnvelopeRandomFloat(point.amplitudeMin, point.amplitudeMax);
		else if (i == 0)
			Msg("Invalid starting amplitude value in envelope!  (Cannot be -1)\n");
		if (!KeepsPrevious(point.durationMin, point.durationMax))
			duration = SoundEnvelopeRandomFloat(point.durationMin, point.durationMax);
		else if (i == 0)
			Msg("Invalid starting duration value in envelope! (Cannot be -1)\n");
		// Each command starts where the one before ends: durations of 2, 3 and 1 are queued at
		// delays 0, 2 and 5, and the answer is 6.
		QueueCommand(pSound, time, command, duration, amplitude);
		time += duration;
	}
	return time;
}

void CSoundControllerImp::RestartForPlayer(CBasePlayer *pPlayer)
{
	for (size_t i = m_ActiveList.size(); i-- > 0;)
		m_ActiveList[i]->AddPlayer(pPlayer);
}

string_t CSoundControllerImp::GetPatchName(CSoundPatch *pSound)
{
	return pSound ? pSound->SoundName() : STRING_NONE;
}

void CSoundControllerImp::LevelShutdownPreEntity()
{
	SystemReset();
}

void CSoundControllerImp::OnRestore()
{
	for (size_t i = m_ActiveList.size(); i-- > 0;)
		m_ActiveList[i]->ResumeSound();
}

#ifdef CLIENT_DLL
void CSoundControllerImp::Update(float)
{
	SystemUpdate();
}
#else
void CSoundControllerImp::PreClientUpdate()
{
	SystemUpdate();
}
#endif

std::vector<const SoundCommand_t *> CSoundControllerImp::CommandsOf(const CSoundPatch *pSound) const
{
	std::vector<const SoundCommand_t *> commands;
	// Slots are in heap order, not in order of due time; putting the commands back one at a time
	// builds a new heap.
	for (size_t i = m_CommandQueue.size(); i-- > 0;)
	{
		if (m_CommandQueue[i]->m_pPatch == pSound)
			commands.push_back(m_CommandQueue[i]);
	}
	return commands;
}

void CSoundControllerImp::AddRestoredPatch(CSoundPatch *pSound)
{
	if (pSound->IsPlaying() && !IsActive(pSound))
		m_ActiveList.push_back(pSound);
}

void CSoundControllerImp::AddRestoredCommand(CSoundPatch *pSound, const SoundCommand_t &command)
{
	void *pBlock = m_CommandPool.Alloc();
	if (!pBlock)
		return;
	// The copy keeps the time it came with, whereas QueueCommand would add the current time to it.
	// The pointer is set before PushCommand, which raises the count of the patch it names.
	auto *pCommand = new (pBlock) SoundCommand_t(command);
	pCommand->m_pPatch = pSound;
	PushCommand(pCommand);
}
