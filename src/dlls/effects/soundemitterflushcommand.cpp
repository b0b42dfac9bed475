// "sv_soundemitter_flush": loads the sound scripts again, then the caches that
// depend on them, the scene cache and the model sound cache.
#include "dlls/animation/scenes/scenecache.h"
#include "dlls/effects/soundemittersystem.h"
#include "dlls/entities/modelsounds/modelsoundcache.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

namespace
{
void SoundEmitterFlushCommand()
{
	if (!SoundEmitterSystem().ReloadSoundScripts())
		Warning("sv_soundemitter_flush: the sound scripts did not load again\n");
	ReloadSceneCache();
	ReloadModelSoundCache();
}
} // namespace

ConCommand sv_soundemitter_flush("sv_soundemitter_flush", SoundEmitterFlushCommand,
								 "Flushes the sounds.txt system (server only)", 0);
