// The server's sound-script commands: "sv_soundemitter_flush" loads the
// scripts again, starts the level's resource list and precaches anew, then the
// caches that depend on the scripts (the scene cache and the model sound
// cache); "sv_soundemitter_filecheck" counts the waves the game lacks;
// "sv_findsoundname" names the entries whose waves hold a text.
#include "dlls/animation/scenes/scenecache.h"
#include "dlls/entities/modelsounds/modelsoundcache.h"
#include "dlls/entities/util/engineservices.h"
#include "game_shared/sound/soundemittersystem.h"
#include "interfaces/iqengineserver.h"
#include "interfaces/iqsoundemitter.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "qstdlib/strtools.h"

namespace
{
void SoundEmitterFlushCommand()
{
	SoundEmitterSystem().CloseResourceList();
	if (!SoundEmitterSystem().ReloadSoundScripts())
		Warning("sv_soundemitter_flush: the sound scripts did not load again\n");
	SoundEmitterSystem().LevelInitPreEntity();
	ReloadSceneCache();
	ReloadModelSoundCache();
}

void SoundEmitterFileCheckCommand()
{
	const int nMissing = g_pSoundEmitter ? g_pSoundEmitter->CountMissingWaveFiles(true) : 0;
	Msg("---------------------------\nTotal missing files %i\n", nMissing);
}

void FindSoundNameCommand()
{
	if (!g_pEngineServer || g_pEngineServer->CommandArgCount() != 2 || !g_pSoundEmitter)
		return;
	const char *pszText = g_pEngineServer->CommandArg(1);
	for (int index = 0; index < g_pSoundEmitter->GetSoundCount(); ++index)
	{
		const SoundScriptEntry_t *pEntry = g_pSoundEmitter->GetEntryForIndex(index);
		if (!pEntry)
			continue;
		for (int handle : pEntry->m_WaveHandles)
		{
			const char *pszWave = g_pSoundEmitter->GetWaveNameForHandle(handle);
			if (pszWave && Q_stristr(pszWave, pszText))
				Msg("Referenced by '%s:%s' -- %s\n", g_pSoundEmitter->GetSourceFileForSound(index),
					g_pSoundEmitter->GetSoundName(index), pszWave);
		}
	}
}
} // namespace

ConCommand sv_soundemitter_flush("sv_soundemitter_flush", SoundEmitterFlushCommand,
								 "Flushes the sounds.txt system (server only)", 0);
ConCommand sv_soundemitter_filecheck("sv_soundemitter_filecheck", SoundEmitterFileCheckCommand,
									 "Report missing wave files for sounds and game_sounds files.", 0);
ConCommand sv_findsoundname("sv_findsoundname", FindSoundNameCommand,
							"Find sound names which reference the specified wave files.", 0);
