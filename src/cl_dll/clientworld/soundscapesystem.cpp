/*
 * Turns soundscape script blocks into playing sound. Changed audio parameters or a console command
 * pick a block; BeginSoundscape aims the running loops at silence and walks the block, whose
 * commands set DSP values, start or take over loops, queue random sounds or run another block.
 * Update does the continuing work: it fades loops towards their targets and plays the random
 * sounds that are due. Loops and random sounds keep pointers into the script trees, so they have
 * to go before the scripts are cleared.
 */
#include "cl_dll/clientworld/soundscapesystem.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/filters/c_recipientfilter.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/view/viewstate.h"
#include "game_shared/emitsoundparams.h"
#include "game_shared/sound/soundemittersystem.h"
#include "interfaces/ienginesoundclient.h"
#include "interfaces/iqenginecvar.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqfilesystem.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "ostrum1/mathlib/anglearithmetic.h"
#include "qstdlib/commandline.h"
#include "qstdlib/random.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>

namespace soundscapes
{
// The engine's ambient-sound flags: change the volume of the playing sound, stop it.
constexpr int AMBIENT_CHANGE_VOLUME = SND_CHANGE_VOL;
constexpr int AMBIENT_STOP = 0x4;
// A loop without "soundlevel" or "attenuation"; ambient loops play at the normal level.
constexpr int DEFAULT_LOOP_LEVEL = 74;
// The volume a positional loop starts at before its fade.
constexpr float POSITIONAL_START_VOLUME = 0.05f;
// Loops within this distance on every axis count as standing at one place.
constexpr float SAME_PLACE_TOLERANCE = 0.1f;
// How far from the listener a sound of a random position plays.
constexpr float RANDOM_POSITION_DISTANCE = 36.0f;
constexpr float DEFAULT_TEST_RADIUS = 36.0f;
// Random sounds are looked at no later than this after the last look.
constexpr float RANDOM_CHECK_LIMIT = 3600.0f;
constexpr const char *PLAY_SOUNDSCAPE_COMMAND = "playsoundscape";

// Parses and draws in one step, for values fixed when a soundscape starts. Random sounds keep the
// parsed interval instead and draw from it at each play.
float DrawInterval(const char *pszText)
{
	return RandomInInterval(ParseInterval(pszText));
}

// Pitches and sound levels go to the engine as bytes: a value drawn from a script is
// held to 0..255, and one that is no number at all gives 0.
int SoundByteValue(float flValue)
{
	// The test is negated so that a NaN, which fails every comparison, takes this path together
	// with the negative values. 97.8 gives 97 and 300 gives 255.
	if (!(flValue >= 0.0f))
		return 0;
	return static_cast<int>(std::min(flValue, 255.0f));
}

// A script's position number moved by the start position of the soundscape playing it;
// a sum beyond the range of int stays at its end (no such position exists either way).
int ShiftedPosition(int nPosition, int nStartPosition)
{
	// Added in the wider type because an int sum could overflow before the clamp sees it. Position
	// 2 in a soundscape started at 4 becomes 6.
	const long long nSum = static_cast<long long>(nPosition) + nStartPosition;
	return static_cast<int>(std::clamp<long long>(nSum, INT_MIN, INT_MAX));
}

// The level of an "attenuation" of a: 0 for none, else 50 + 20 / a.
int AttenuationLevel(float flAttenuation)
{
	// An attenuation of 2 gives 60 and 0.5 gives 90; 0.08 would give 300 and is held to 255.
	// Testing for 0 first avoids the division by zero.
	return flAttenuation == 0.0f ? 0 : SoundByteValue(50.0f + 20.0f / flAttenuation);
}

// Tells a level written by name from one written as a number; the prefix alone decides, in upper
// or lower case.
bool IsSoundLevelName(const char *pszText)
{
	return Q_strnicmp(pszText, "SNDLVL_", 7) == 0;
}

bool SamePlace(const Vector &a, const Vector &b)
{
	return std::fabs(a.x - b.x) <= SAME_PLACE_TOLERANCE && std::fabs(a.y - b.y) <= SAME_PLACE_TOLERANCE &&
		   std::fabs(a.z - b.z) <= SAME_PLACE_TOLERANCE;
}

void CopyAudioParams(audioparams_t &to, const audioparams_t &from)
{
	for (int i = 0; i < NUM_AUDIO_LOCAL_SOUNDS; ++i)
		to.localSound[i] = from.localSound[i];
	to.soundscapeIndex = from.soundscapeIndex;
	to.localBits = from.localBits;
	to.ent = from.ent;
}

// Without a frame state the time is 0, so callers need no check of their own.
float CurrentTime()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}

int CurrentFrame()
{
	return g_pFrameState ? g_pFrameState->m_nFrameCount : 0;
}

// Eye position, forward and right of the local player; false without one.
bool ListenerFrame(Vector &origin, Vector &forward, Vector &right)
{
	// Without a player the three outputs are not written, so a caller must not read them after
	// false.
	C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
	if (!pPlayer)
		return false;
	origin = pPlayer->EyePosition();
	pPlayer->EyeVectors(&forward, &right);
	return true;
}

// Plays for the local player from entity 0 on the soundscape channel. StopLoopingSound names the
// same entity and channel, so the two have to change together.
void EmitSoundscapeSound(const char *pszWave, float flVolume, int nSoundLevel, int nPitch, int nFlags,
						 const Vector &origin)
{
	CLocalPlayerFilter filter;
	EmitSoundParams params;
	params.m_nChannel = C_SoundscapeSystem::SOUNDSCAPE_CHANNEL;
	params.m_pSoundName = pszWave;
	params.m_flVolume = flVolume;
	params.m_SoundLevel = nSoundLevel;
	params.m_nPitch = nPitch;
	params.m_nFlags = nFlags;
	params.m_pOrigin = &origin;
	C_BaseEntity::EmitSound(filter, 0, params);
}

void EmitAmbient(const char *pszWave, float flVolume, int nPitch, int nFlags)
{
	if (g_pEngineSound)
		g_pEngineSound->EmitAmbientSound(pszWave, flVolume, nPitch, nFlags, 0.0f);
}

ConVar soundscape_fadetime("soundscape_fadetime", "3.0", 0, "Time to crossfade sound effects between soundscapes");

void PlaySoundscapeCommand()
{
	// Without a name the command only reports the current soundscape.
	C_SoundscapeSystem &system = SoundscapeSystem();
	if (!g_pEngineClient || g_pEngineClient->Cmd_Argc() < 2)
	{
		DevMsg(1, "Soundscape: %s\n", system.CurrentSoundscapeName());
		return;
	}
	const char *pszName = g_pEngineClient->Cmd_Argv(1);
	const float flRadius = g_pEngineClient->Cmd_Argc() > 2 ? static_cast<float>(std::atof(g_pEngineClient->Cmd_Argv(2)))
															 : DEFAULT_TEST_RADIUS;
	if (!system.ForceSoundscape(pszName, flRadius))
		Msg("Can't find soundscape %s\n", pszName);
}

// Soundscape names beginning with the text after the command and a blank.
int PlaySoundscapeCompletion(const char *pszPartial,
							 char commands[COMMAND_COMPLETION_MAXITEMS][COMMAND_COMPLETION_ITEM_LENGTH])
{
	if (!pszPartial)
		return 0;
	const size_t commandLength = std::strlen(PLAY_SOUNDSCAPE_COMMAND);
	const char *pszPrefix = "";
	// The command is searched for anywhere in the text, and the prefix starts after its blank.
	// Text without the command and a blank leaves the prefix empty, which lists blocks of every
	// name.
	if (const char *pszCommand = std::strstr(pszPartial, PLAY_SOUNDSCAPE_COMMAND);
		pszCommand && pszCommand[commandLength] == ' ')
		pszPrefix = pszCommand + commandLength + 1;
	const int prefixLength = static_cast<int>(std::strlen(pszPrefix));
	const CSoundscapeScripts &scripts = SoundscapeSystem().Scripts();
	int count = 0;
	for (int index = 0; index < scripts.BlockCount() && count < COMMAND_COMPLETION_MAXITEMS; ++index)
	{
		const char *pszName = scripts.BlockName(index);
		if (prefixLength > 0 && Q_strnicmp(pszName, pszPrefix, prefixLength) != 0)
			continue;
		Q_snprintf(commands[count], COMMAND_COMPLETION_ITEM_LENGTH, "%s %s", PLAY_SOUNDSCAPE_COMMAND, pszName);
		++count;
	}
	return count;
}

// Null asks BeginSoundscape to cancel. m_CurrentAudio stays as it is, so ApplyAudioParams goes on
// ignoring the same index and entity, and the soundscape does not come back until one of them
// changes.
void StopSoundscapeCommand()
{
	SoundscapeSystem().BeginSoundscape(nullptr);
}

void SoundscapeFlushCommand()
{
	SoundscapeSystem().Flush();
}

void SoundscapePrintCommand()
{
	SoundscapeSystem().PrintSoundscapes();
}

ConCommand playsoundscape(PLAY_SOUNDSCAPE_COMMAND, PlaySoundscapeCommand, "Forces a soundscape to play", FCVAR_CHEAT,
						  PlaySoundscapeCompletion);
ConCommand stopsoundscape("stopsoundscape", StopSoundscapeCommand,
						  "Stops all soundscape processing and fades current looping sounds", 0);
ConCommand cl_soundscape_flush("cl_soundscape_flush", SoundscapeFlushCommand, "Flushes the client side soundscapes",
							   0);
ConCommand cl_soundscape_printdebuginfo("cl_soundscape_printdebuginfo", SoundscapePrintCommand, "print soundscapes",
										0);
} // namespace soundscapes

C_SoundscapeSystem &SoundscapeSystem()
{
	static C_SoundscapeSystem s_System;
	return s_System;
}

C_SoundscapeSystem::C_SoundscapeSystem()
{
	// -1 stands for no soundscape, so the first real index counts as a change.
	m_CurrentAudio.soundscapeIndex = -1;
}

bool C_SoundscapeSystem::Init()
{
	// Starting again from 0 is possible because Shutdown has emptied the loops; one left from
	// before could carry a number that is about to be used again.
	m_nGeneration = 0;
	// A game without the manifest plays no soundscapes; the client still starts.
	if (!CSoundscapeScripts::ReadManifestFile(g_pFileSystem, "C_SoundscapeSystem", [this](const char *pszFile) {
			m_Scripts.LoadScriptFile(g_pFileSystem, pszFile);
		}))
		Warning("Unable to load manifest file '%s'\n", CSoundscapeScripts::MANIFEST_FILE);
	return true;
}

void C_SoundscapeSystem::Shutdown()
{
	// Comes before the scripts are cleared: stopping a loop needs its wave name, which points into
	// a script tree. The random sounds point into the trees as well.
	StopAllLoops();
	m_Randoms.clear();
	m_CurrentAudio.ent = CEntityHandleBase();
	m_CurrentAudio.soundscapeIndex = -1;
	m_Scripts.Clear();
	// Looked up again by the next level after a restart.
	m_pSoundMixer = nullptr;
	m_pDspVolume = nullptr;
}

void C_SoundscapeSystem::LevelInitPreEntity()
{
	if (CommandLine()->FindParm("-makereslists"))
		TouchSoundscapeWaves();
}

void C_SoundscapeSystem::LevelInitPostEntity()
{
	if (!g_pCVar)
		return;
	// Found once and then kept; a variable that is missing is looked for again at the next level.
	// While a pointer is null, the script command that sets it does nothing.
	if (!m_pSoundMixer)
		m_pSoundMixer = g_pCVar->FindVar("snd_soundmixer");
	if (!m_pDspVolume)
		m_pDspVolume = g_pCVar->FindVar("dsp_volume");
}

void C_SoundscapeSystem::LevelShutdownPostEntity()
{
	// With the handle and index reset, the next level's soundscape counts as new even if it has
	// the same index.
	m_CurrentAudio.ent = CEntityHandleBase();
	m_CurrentAudio.soundscapeIndex = -1;
	m_Loops.clear();
	m_Randoms.clear();
}

void C_SoundscapeSystem::OnRestore()
{
	// Blocks with "suppress_on_restore" are skipped while the frame number is still this one, and
	// start normally in later frames.
	m_nLastRestoreFrame = soundscapes::CurrentFrame();
}

void C_SoundscapeSystem::Update(float frametime)
{
	Vector origin;
	Vector forward;
	Vector right;
	if (m_bTestMode && soundscapes::ListenerFrame(origin, forward, right))
	{
		// The test positions are the corners of a square around the listener, moved along at each
		// update: front left, front right, back left, back right. A radius of 36 puts each corner
		// 36 units ahead or behind and 36 to the side, about 51 away.
		const float r = m_flTestRadius;
		m_CurrentAudio.localSound[0] = origin + (forward - right) * r;
		m_CurrentAudio.localSound[1] = origin + (forward + right) * r;
		m_CurrentAudio.localSound[2] = origin + (-forward - right) * r;
		m_CurrentAudio.localSound[3] = origin + (right - forward) * r;
		// Bits 0 to 3 mark these four positions as usable; the play commands skip a position whose
		// bit is clear.
		m_CurrentAudio.localBits = 0x0F;
	}
	TickLoopingSounds(frametime);
	TickRandomSounds(soundscapes::CurrentTime());
}

void C_SoundscapeSystem::ApplyAudioParams(const audioparams_t &params)
{
	C_BaseEntity *pEntity = ClientEntityList().GetBaseEntityFromHandle(params.ent);
	// The same index and entity leave the running soundscape alone; otherwise each call would
	// restart it. Handles are compared by the entity they lead to, and the positions are not
	// compared, so new positions alone are not taken over.
	if (params.soundscapeIndex == m_CurrentAudio.soundscapeIndex &&
		pEntity == ClientEntityList().GetBaseEntityFromHandle(m_CurrentAudio.ent))
		return;
	soundscapes::CopyAudioParams(m_CurrentAudio, params);
	m_bTestMode = false;
	// Without a live entity the parameters are stored, but the sounds already playing go on.
	if (!pEntity)
		return;
	if (KeyValues *pSoundscape = m_Scripts.Block(params.soundscapeIndex))
	{
		DevMsg(1, "Soundscape: %s\n", pSoundscape->GetName());
		BeginSoundscape(pSoundscape);
	}
	else if (params.soundscapeIndex != -1)
	{
		// An index of -1 ends without a message, being the usual value for no soundscape. In both
		// cases nothing new starts and the playing sounds are left alone.
		DevMsg(1, "Error: Bad soundscape!\n");
	}
}

void C_SoundscapeSystem::StopAllLoops()
{
	for (int i = static_cast<int>(m_Loops.size()) - 1; i >= 0; --i)
		StopLoopingSound(m_Loops[static_cast<size_t>(i)]);
	m_Loops.clear();
}

void C_SoundscapeSystem::BeginSoundscape(KeyValues *pSoundscape)
{
	if (!pSoundscape)
	{
		// Cancelled: every loop ends at once.
		StopAllLoops();
	}
	// Every running loop is first aimed at silence. A loop the new block asks for again gets a new
	// target in StartLoopingSound; the rest fade out in TickLoopingSounds.
	for (SoundscapeLoop &loop : m_Loops)
		loop.m_flTargetVolume = 0.0f;
	// The new number separates loops of earlier starts, which may be taken over, from those of
	// this start, which may not. Two equal "playlooping" blocks in one soundscape therefore give
	// two loops.
	++m_nGeneration;
	m_Randoms.clear();
	// Makes the next look at the random sounds due at once. The old time could be up to an hour
	// away and would hold back the newly queued ones.
	m_flNextRandomCheck = soundscapes::CurrentTime();
	if (!pSoundscape)
		return;
	SoundscapeRunParams params;
	m_nNestedRuns = 0;
	RunSoundscapeBlock(pSoundscape, params);
	// A variable this soundscape did not set goes back to its default, so the last soundscape's
	// value does not linger. This is known only after the whole block has run.
	if (!params.m_bWroteDspVolume && m_pDspVolume)
		m_pDspVolume->Revert();
	if (!params.m_bWroteSoundMixer && m_pSoundMixer)
		m_pSoundMixer->Revert();
}

// Carries out the commands in script order. A nested run has m_bAllowDsp off, so its "dsp",
// "dsp_player", "Soundmixer" and "dsp_volume" commands are passed over without a message and the
// outermost soundscape decides them.
void C_SoundscapeSystem::RunSoundscapeBlock(KeyValues *pSoundscape, SoundscapeRunParams &params)
{
	for (KeyValues *pKey = pSoundscape->GetFirstSubKey(); pKey; pKey = pKey->GetNextKey())
	{
		const char *pszCommand = pKey->GetName();
		if (Q_stricmp(pszCommand, "dsp") == 0)
		{
			if (params.m_bAllowDsp && g_pEngineSound)
			{
				CLocalPlayerFilter filter;
				g_pEngineSound->SetRoomType(filter, pKey->GetInt());
			}
		}
		else if (Q_stricmp(pszCommand, "dsp_player") == 0)
		{
			if (params.m_bAllowDsp && g_pEngineSound)
			{
				CLocalPlayerFilter filter;
				g_pEngineSound->SetPlayerDSP(filter, pKey->GetInt(), false);
			}
		}
		else if (Q_stricmp(pszCommand, "Soundmixer") == 0)
		{
			if (params.m_bAllowDsp && m_pSoundMixer)
			{
				m_pSoundMixer->SetValue(pKey->GetString());
				params.m_bWroteSoundMixer = true;
			}
		}
		else if (Q_stricmp(pszCommand, "dsp_volume") == 0)
		{
			if (params.m_bAllowDsp && m_pDspVolume)
			{
				m_pDspVolume->SetValue(pKey->GetFloat());
				params.m_bWroteDspVolume = true;
			}
		}
		else if (Q_stricmp(pszCommand, "playlooping") == 0)
		{
			HandlePlayLooping(pKey, params);
		}
		else if (Q_stricmp(pszCommand, "playrandom") == 0)
		{
			HandlePlayRandom(pKey, params);
		}
		else if (Q_stricmp(pszCommand, "playsoundscape") == 0)
		{
			HandlePlaySoundscape(pKey, params);
		}
		else
		{
			DevMsg(1, "Soundscape %s:Unknown command %s\n", pSoundscape->GetName(), pszCommand);
		}
	}
}

// Reads all keys before acting, so their order does not matter and a repeated key replaces the
// earlier one. Values are drawn once here and stay fixed for the loop. The volume starts at 0, so
// a block without "volume" plays nothing.
void C_SoundscapeSystem::HandlePlayLooping(KeyValues *pBlock, const SoundscapeRunParams &params)
{
	float flVolume = 0.0f;
	int nPitch = PITCH_NORM;
	int nSoundLevel = soundscapes::DEFAULT_LOOP_LEVEL;
	const char *pszWave = nullptr;
	int nPosition = -1;
	bool bSuppress = false;
	for (KeyValues *pKey = pBlock->GetFirstSubKey(); pKey; pKey = pKey->GetNextKey())
	{
		const char *pszKey = pKey->GetName();
		if (Q_stricmp(pszKey, "volume") == 0)
			flVolume = soundscapes::DrawInterval(pKey->GetString()) * params.m_flMasterVolume;
		else if (Q_stricmp(pszKey, "pitch") == 0)
			nPitch = soundscapes::SoundByteValue(soundscapes::DrawInterval(pKey->GetString()));
		else if (Q_stricmp(pszKey, "wave") == 0)
			pszWave = pKey->GetString();
		else if (Q_stricmp(pszKey, "position") == 0)
			nPosition = soundscapes::ShiftedPosition(pKey->GetInt(), params.m_nStartPosition);
		else if (Q_stricmp(pszKey, "attenuation") == 0)
			nSoundLevel = soundscapes::AttenuationLevel(soundscapes::DrawInterval(pKey->GetString()));
		else if (Q_stricmp(pszKey, "soundlevel") == 0)
			nSoundLevel = soundscapes::IsSoundLevelName(pKey->GetString())
							  ? TextToSoundLevel(pKey->GetString())
							  : soundscapes::SoundByteValue(soundscapes::DrawInterval(pKey->GetString()));
		else if (Q_stricmp(pszKey, "suppress_on_restore") == 0)
			bSuppress = pKey->GetInt() != 0;
		else
			DevMsg(1, "Ambient %s:Unknown command %s\n", pBlock->GetName(), pszKey);
	}
	// -1, normally a block without "position", takes the ambient override; any other position
	// gives way to the position override. With overrides 1 for positions and 3 for ambient sounds,
	// a block at position 2 plays at 1 and a block without a position at 3.
	if (nPosition == -1)
		nPosition = params.m_nAmbientPositionOverride;
	else if (params.m_nPositionOverride >= 0)
		nPosition = params.m_nPositionOverride;
	if (bSuppress && soundscapes::CurrentFrame() == m_nLastRestoreFrame)
		return;
	if (flVolume == 0.0f || !pszWave)
		return;
	// A negative position means ambient, played at the normal level whatever the script's level.
	// Any other must lie in the array and have its bit set: position 2 tests 1 << 2 = 4. The range
	// test comes first because it guards both the shift and the array access. A position that
	// fails starts nothing.
	if (nPosition < 0)
		StartLoopingSound(pszWave, true, flVolume, SNDLVL_NORM, nPitch, Vector(0.0f, 0.0f, 0.0f));
	else if (nPosition < NUM_AUDIO_LOCAL_SOUNDS && (m_CurrentAudio.localBits & (1 << nPosition)))
		StartLoopingSound(pszWave, false, flVolume, nSoundLevel, nPitch, m_CurrentAudio.localSound[nPosition]);
}

// Stores intervals rather than drawn values, so that each play can differ in volume, pitch, level
// and delay. The master volume is kept beside them and multiplied in at each play.
void C_SoundscapeSystem::HandlePlayRandom(KeyValues *pBlock, const SoundscapeRunParams &params)
{
	SoundscapeRandom random;
	random.m_flMasterVolume = params.m_flMasterVolume;
	int nPosition = -1;
	bool bSuppress = false;
	for (KeyValues *pKey = pBlock->GetFirstSubKey(); pKey; pKey = pKey->GetNextKey())
	{
		const char *pszKey = pKey->GetName();
		if (Q_stricmp(pszKey, "volume") == 0)
		{
			random.m_Volume = ParseInterval(pKey->GetString());
		}
		else if (Q_stricmp(pszKey, "pitch") == 0)
		{
			random.m_Pitch = ParseInterval(pKey->GetString());
		}
		else if (Q_stricmp(pszKey, "attenuation") == 0)
		{
			const FloatInterval attenuation = ParseInterval(pKey->GetString());
			// Both ends are converted separately because the level does not follow the attenuation
			// linearly. Attenuations from 0.5 to 2 give the levels 90 and 60, kept as start 90
			// with range -30.
			const int nStart = soundscapes::AttenuationLevel(attenuation.m_flStart);
			const int nEnd = soundscapes::AttenuationLevel(attenuation.m_flStart + attenuation.m_flRange);
			random.m_SoundLevel = {static_cast<float>(nStart), static_cast<float>(nEnd - nStart)};
		}
		else if (Q_stricmp(pszKey, "soundlevel") == 0)
		{
			if (soundscapes::IsSoundLevelName(pKey->GetString()))
				random.m_SoundLevel = {static_cast<float>(TextToSoundLevel(pKey->GetString())), 0.0f};
			else
				random.m_SoundLevel = ParseInterval(pKey->GetString());
		}
		else if (Q_stricmp(pszKey, "time") == 0)
		{
			random.m_Time = ParseInterval(pKey->GetString());
		}
		else if (Q_stricmp(pszKey, "rndwave") == 0)
		{
			// Points at the wave list inside the script tree instead of copying it. The count is
			// taken now so that a play can draw an index directly.
			random.m_pWaves = pKey->GetFirstSubKey();
			random.m_nWaveCount = 0;
			for (KeyValues *pWave = random.m_pWaves; pWave; pWave = pWave->GetNextKey())
				++random.m_nWaveCount;
		}
		else if (Q_stricmp(pszKey, "position") == 0)
		{
			// "random" sets the flag and leaves the position number alone. A block with nothing
			// but "random" therefore still has -1 below, takes the first branch and stays random.
			if (Q_stricmp(pKey->GetString(), "random") == 0)
				random.m_bRandomPosition = true;
			else
				nPosition = soundscapes::ShiftedPosition(pKey->GetInt(), params.m_nStartPosition);
		}
		else if (Q_stricmp(pszKey, "suppress_on_restore") == 0)
		{
			bSuppress = pKey->GetInt() != 0;
		}
		else
		{
			DevMsg(1, "Random Sound %s:Unknown command %s\n", pBlock->GetName(), pszKey);
		}
	}
	if (nPosition == -1)
	{
		nPosition = params.m_nAmbientPositionOverride;
	}
	else if (params.m_nPositionOverride >= 0)
	{
		nPosition = params.m_nPositionOverride;
		random.m_bRandomPosition = false;
	}
	// An empty wave list is dropped here because PlayOneRandomSound draws from 0 to the count less
	// one, which needs at least one wave.
	if ((bSuppress && soundscapes::CurrentFrame() == m_nLastRestoreFrame) || random.m_nWaveCount == 0)
		return;
	if (nPosition < 0 && !random.m_bRandomPosition)
	{
		random.m_bAmbient = true;
		QueueRandomSound(random);
		return;
	}
	random.m_bAmbient = false;
	if (random.m_bRandomPosition)
	{
		QueueRandomSound(random);
	}
	else if (nPosition < NUM_AUDIO_LOCAL_SOUNDS && (m_CurrentAudio.localBits & (1 << nPosition)))
	{
		// The position is copied when the sound is queued, so later changes to the audio
		// parameters do not move it.
		random.m_vecPosition = m_CurrentAudio.localSound[nPosition];
		QueueRandomSound(random);
	}
}

void C_SoundscapeSystem::HandlePlaySoundscape(KeyValues *pBlock, const SoundscapeRunParams &params)
{
	// Works on a copy, so what this block changes reaches the soundscape it plays but not the
	// commands after it in the calling block.
	SoundscapeRunParams nested = params;
	++nested.m_nDepth;
	nested.m_bAllowDsp = false;
	// Ends a soundscape that plays itself, directly or through others.
	if (nested.m_nDepth > SOUNDSCAPE_MAX_DEPTH)
	{
		DevMsg("Error!  Soundscape recursion overrun!\n");
		return;
	}
	const char *pszName = nullptr;
	for (KeyValues *pKey = pBlock->GetFirstSubKey(); pKey; pKey = pKey->GetNextKey())
	{
		const char *pszKey = pKey->GetName();
		if (Q_stricmp(pszKey, "name") == 0)
		{
			pszName = pKey->GetString();
		}
		else if (Q_stricmp(pszKey, "volume") == 0)
		{
			// Multiplied with the caller's volume, so levels of nesting combine: 0.5 inside 0.5
			// gives 0.25. Starting from the caller's value also means that a repeated key replaces
			// the first instead of adding to it.
			nested.m_flMasterVolume = soundscapes::DrawInterval(pKey->GetString()) * params.m_flMasterVolume;
		}
		else if (Q_stricmp(pszKey, "position") == 0)
		{
			nested.m_nStartPosition = soundscapes::ShiftedPosition(pKey->GetInt(), params.m_nStartPosition);
		}
		else if (Q_stricmp(pszKey, "positionoverride") == 0)
		{
			// The outermost override wins: once a caller has set one, those further in are
			// ignored. It also covers sounds without a position, unless a later
			// "ambientpositionoverride" in this block replaces that part.
			if (params.m_nPositionOverride < 0)
			{
				nested.m_nPositionOverride = soundscapes::ShiftedPosition(pKey->GetInt(), params.m_nStartPosition);
				nested.m_nAmbientPositionOverride = nested.m_nPositionOverride;
			}
		}
		else if (Q_stricmp(pszKey, "ambientpositionoverride") == 0)
		{
			if (params.m_nAmbientPositionOverride < 0)
				nested.m_nAmbientPositionOverride =
					soundscapes::ShiftedPosition(pKey->GetInt(), params.m_nStartPosition);
		}
		else
		{
			DevMsg(1, "Playsoundscape %s:Unknown command %s\n", pBlock->GetName(), pszKey);
		}
	}
	if (!pszName)
		return;
	KeyValues *pSoundscape = FindSoundscapeBlock(pszName);
	if (!pSoundscape)
	{
		DevMsg(1, "Trying to play unknown soundscape %s\n", pszName);
		return;
	}
	// Reported once a start; every later nested soundscape is skipped too.
	if (m_nNestedRuns >= SOUNDSCAPE_MAX_RUNS)
	{
		// Raising the count past the limit makes this test true a single time, which keeps the
		// message from repeating.
		if (m_nNestedRuns++ == SOUNDSCAPE_MAX_RUNS)
			DevMsg("Soundscape: more than %d nested soundscapes in one start, %s skipped\n", SOUNDSCAPE_MAX_RUNS,
				   pszName);
		return;
	}
	// The depth limit alone would not bound the work: if every soundscape played two more, the
	// runs would double with each level. This count covers the whole start.
	++m_nNestedRuns;
	RunSoundscapeBlock(pSoundscape, nested);
}

void C_SoundscapeSystem::StartLoopingSound(const char *pszWave, bool bAmbient, float flVolume, int nSoundLevel,
										   int nPitch, const Vector &position)
{
	SoundscapeLoop *pLoop = nullptr;
	// Looks for a loop of an earlier start with the same wave, pitch and kind and, if positional,
	// the same place. Taking it over keeps the sound running without a break: a loop now at 0.7
	// that is wanted at 0.4 fades from 0.7 instead of starting afresh.
	for (int i = static_cast<int>(m_Loops.size()) - 1; i >= 0 && !pLoop; --i)
	{
		SoundscapeLoop &candidate = m_Loops[static_cast<size_t>(i)];
		if (candidate.m_nGeneration == m_nGeneration || candidate.m_nPitch != nPitch ||
			Q_stricmp(candidate.m_pszWave, pszWave) != 0 || candidate.m_bAmbient != bAmbient)
			continue;
		if (bAmbient || soundscapes::SamePlace(candidate.m_vecPosition, position))
			pLoop = &candidate;
	}
	if (!pLoop)
	{
		// Adding an element can move the whole vector, so no pointer to another loop may be kept
		// across this line.
		pLoop = &m_Loops.emplace_back();
		if (bAmbient)
		{
			soundscapes::EmitAmbient(pszWave, 0.0f, nPitch, 0);
			pLoop->m_flCurrentVolume = 0.0f;
		}
		else
		{
			soundscapes::EmitSoundscapeSound(pszWave, soundscapes::POSITIONAL_START_VOLUME, nSoundLevel, nPitch, 0,
											 position);
			pLoop->m_flCurrentVolume = soundscapes::POSITIONAL_START_VOLUME;
		}
	}
	// Done for new and taken-over loops alike. The generation set here keeps a later command of
	// the same start from taking this loop too, and the wave pointer now refers to the block that
	// asked last.
	pLoop->m_pszWave = pszWave;
	pLoop->m_nPitch = nPitch;
	pLoop->m_flTargetVolume = flVolume;
	pLoop->m_bAmbient = bAmbient;
	pLoop->m_nGeneration = m_nGeneration;
	pLoop->m_vecPosition = position;
	pLoop->m_nSoundLevel = nSoundLevel;
}

void C_SoundscapeSystem::SetLoopingSoundVolume(const SoundscapeLoop &loop) const
{
	if (loop.m_bAmbient)
		soundscapes::EmitAmbient(loop.m_pszWave, loop.m_flCurrentVolume, loop.m_nPitch,
								 soundscapes::AMBIENT_CHANGE_VOLUME);
	else
		soundscapes::EmitSoundscapeSound(loop.m_pszWave, loop.m_flCurrentVolume, loop.m_nSoundLevel, loop.m_nPitch,
										 SND_CHANGE_VOL, loop.m_vecPosition);
}

// Only tells the engine to stop; removing the entry from m_Loops is left to the caller.
void C_SoundscapeSystem::StopLoopingSound(const SoundscapeLoop &loop) const
{
	if (loop.m_bAmbient)
		soundscapes::EmitAmbient(loop.m_pszWave, 0.0f, 0, soundscapes::AMBIENT_STOP);
	else
		SoundEmitterSystem().StopSound(0, SOUNDSCAPE_CHANNEL, loop.m_pszWave);
}

void C_SoundscapeSystem::QueueRandomSound(SoundscapeRandom &random)
{
	// The first wait is half a drawn interval, so a new soundscape is heard sooner: a draw of 10
	// seconds plays after 5. Later waits use the full interval.
	random.m_flNextPlayTime = soundscapes::CurrentTime() + 0.5f * RandomInInterval(random.m_Time);
	m_Randoms.push_back(random);
}

void C_SoundscapeSystem::TickLoopingSounds(float frametime)
{
	const float flFadeTime = soundscapes::soundscape_fadetime.GetFloat();
	// The step is the share of the full volume range covered in this frame. With a fade time of 3,
	// a frame of 0.03 seconds moves a volume by 0.01, so 0 to 1 takes 3 seconds and 0 to 0.4 takes
	// 1.2. A fade time of 0 or less skips the division and moves by 1 per second.
	const float flStep = flFadeTime > 0.0f ? frametime / flFadeTime : frametime;
	// Runs from the end because a finished loop is overwritten by the last one. The loop moved
	// into its place has then already had its step in this frame.
	for (int i = static_cast<int>(m_Loops.size()) - 1; i >= 0; --i)
	{
		SoundscapeLoop &loop = m_Loops[static_cast<size_t>(i)];
		// A loop at its target sends nothing to the engine.
		if (loop.m_flCurrentVolume == loop.m_flTargetVolume)
			continue;
		loop.m_flCurrentVolume = ApproachValue(loop.m_flTargetVolume, loop.m_flCurrentVolume, flStep);
		// A loop ends when it was aimed at silence and has reached it. It has to be stopped before
		// its entry is overwritten, since the stop needs its wave name.
		if (loop.m_flTargetVolume == 0.0f && loop.m_flCurrentVolume == 0.0f)
		{
			StopLoopingSound(loop);
			loop = m_Loops.back();
			m_Loops.pop_back();
			continue;
		}
		SetLoopingSoundVolume(loop);
	}
}

void C_SoundscapeSystem::TickRandomSounds(float flTime)
{
	if (flTime < m_flNextRandomCheck)
		return;
	// Starts at the limit and is lowered below to the earliest next play: with sounds due at 12
	// and 15 seconds the next look is at 12, and calls before that return at once.
	m_flNextRandomCheck = flTime + soundscapes::RANDOM_CHECK_LIMIT;
	for (int i = static_cast<int>(m_Randoms.size()) - 1; i >= 0; --i)
	{
		SoundscapeRandom &random = m_Randoms[static_cast<size_t>(i)];
		if (flTime >= random.m_flNextPlayTime)
		{
			PlayOneRandomSound(random);
			// Counted from now rather than from the time it was due, so a long frame does not
			// cause a burst of overdue plays.
			random.m_flNextPlayTime = flTime + RandomInInterval(random.m_Time);
		}
		if (random.m_flNextPlayTime < m_flNextRandomCheck)
			m_flNextRandomCheck = random.m_flNextPlayTime;
	}
}

void C_SoundscapeSystem::PlayOneRandomSound(SoundscapeRandom &random)
{
	if (!g_pEngineRandom)
		return;
	// Draws an index and walks that many steps along the list: of three waves, a draw of 2 gives
	// the third.
	int nSkip = g_pEngineRandom->RandomInt(0, random.m_nWaveCount - 1);
	KeyValues *pWave = random.m_pWaves;
	for (; pWave && nSkip > 0; --nSkip)
		pWave = pWave->GetNextKey();
	if (!pWave)
		return;
	const char *pszWave = pWave->GetString();
	// An empty name plays nothing, but the caller still sets the next play time.
	if (!pszWave[0])
		return;
	const float flVolume = RandomInInterval(random.m_Volume) * random.m_flMasterVolume;
	const int nPitch = soundscapes::SoundByteValue(RandomInInterval(random.m_Pitch));
	if (random.m_bAmbient)
	{
		soundscapes::EmitAmbient(pszWave, flVolume, nPitch, 0);
		return;
	}
	// Drawn again at each play, so the sound keeps changing its place around the listener.
	if (random.m_bRandomPosition)
		random.m_vecPosition = RandomListenerOffset();
	const int nSoundLevel = soundscapes::SoundByteValue(RandomInInterval(random.m_SoundLevel));
	soundscapes::EmitSoundscapeSound(pszWave, flVolume, nSoundLevel, nPitch, 0, random.m_vecPosition);
}

Vector C_SoundscapeSystem::RandomListenerOffset() const
{
	// The angle is drawn in degrees and taken as radians, as the scripts were tuned to.
	const float flAngle = g_pEngineRandom ? g_pEngineRandom->RandomFloat(-180.0f, 180.0f) : 0.0f;
	// Sine and cosine weigh the forward and right directions, which gives a point on a circle
	// around the listener, in the plane of the view's forward and right.
	const float s = std::sin(flAngle);
	const float c = std::cos(flAngle);
	Vector origin;
	Vector forward;
	Vector right;
	if (!soundscapes::ListenerFrame(origin, forward, right))
	{
		// Without a local player the current view stands in for the eyes.
		origin = CurrentViewOrigin();
		forward = CurrentViewForward();
		right = CurrentViewRight();
	}
	return origin + (forward * s + right * c) * soundscapes::RANDOM_POSITION_DISTANCE;
}

// An unknown name comes back as null, which both callers test before running the block.
KeyValues *C_SoundscapeSystem::FindSoundscapeBlock(const char *pszName) const
{
	return m_Scripts.Block(m_Scripts.FindBlock(pszName));
}

// An unknown name changes nothing. Otherwise test mode holds until ApplyAudioParams takes over
// changed parameters.
bool C_SoundscapeSystem::ForceSoundscape(const char *pszName, float flRadius)
{
	KeyValues *pSoundscape = FindSoundscapeBlock(pszName);
	if (!pSoundscape)
		return false;
	m_flTestRadius = flRadius;
	m_bTestMode = true;
	BeginSoundscape(pSoundscape);
	return true;
}

// Goes by the index in m_CurrentAudio, which ForceSoundscape does not set.
const char *C_SoundscapeSystem::CurrentSoundscapeName() const
{
	const char *pszName = m_Scripts.BlockName(m_CurrentAudio.soundscapeIndex);
	return pszName ? pszName : "none";
}

void C_SoundscapeSystem::PrintSoundscapes() const
{
	Msg("\n------- CLIENT SOUNDSCAPES -------\n");
	for (int index = 0; index < m_Scripts.BlockCount(); ++index)
		Msg("- %d: %s\n", index, m_Scripts.BlockName(index));
	Msg("- CURRENT SOUNDSCAPE: %d\n", m_CurrentAudio.soundscapeIndex);
	Msg("----------------------------------\n\n");
}

void C_SoundscapeSystem::Flush()
{
	audioparams_t current;
	// Saved first because Shutdown resets the entity and index. That reset also lets
	// ApplyAudioParams see a change and start the soundscape again. The saved index is looked up
	// in the newly read scripts.
	soundscapes::CopyAudioParams(current, m_CurrentAudio);
	Shutdown();
	Init();
	ApplyAudioParams(current);
}

// Asks the file system for every wave named in the scripts and ignores the answers; nothing is
// played. "playsoundscape" commands need no following, since the soundscapes they name are blocks
// visited by the same loop.
void C_SoundscapeSystem::TouchSoundscapeWaves() const
{
	if (!g_pFileSystem)
		return;
	const auto touch = [](const char *pszWave) {
		char szPath[512];
		// Leading sound characters are flags for the engine and not part of the file name, so they
		// are skipped.
		Q_snprintf(szPath, sizeof(szPath), "sound/%s", SkipSoundChars(pszWave));
		g_pFileSystem->FileExists(szPath, "GAME");
	};
	for (int index = 0; index < m_Scripts.BlockCount(); ++index)
	{
		for (KeyValues *pCommand = m_Scripts.Block(index)->GetFirstSubKey(); pCommand;
			 pCommand = pCommand->GetNextKey())
		{
			if (Q_stricmp(pCommand->GetName(), "playlooping") == 0)
			{
				for (KeyValues *pKey = pCommand->GetFirstSubKey(); pKey; pKey = pKey->GetNextKey())
				{
					if (Q_stricmp(pKey->GetName(), "wave") == 0)
						touch(pKey->GetString());
				}
			}
			else if (Q_stricmp(pCommand->GetName(), "playrandom") == 0)
			{
				for (KeyValues *pKey = pCommand->GetFirstSubKey(); pKey; pKey = pKey->GetNextKey())
				{
					if (Q_stricmp(pKey->GetName(), "rndwave") != 0)
						continue;
					for (KeyValues *pWave = pKey->GetFirstSubKey(); pWave; pWave = pWave->GetNextKey())
						touch(pWave->GetString());
				}
			}
		}
	}
}
