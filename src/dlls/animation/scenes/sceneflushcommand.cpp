// "scene_flush": drops the cached scene texts and has every scene file checked
// against the disk again.
#include "dlls/animation/scenes/scenecache.h"
#include "dlls/animation/scenes/scenetextcache.h"
#include "ostrum1/convar/convar.h"

namespace
{
void SceneFlushCommand()
{
	SceneTextCache().Flush();
	SceneRepository().InvalidateDiskInfo();
}
} // namespace

ConCommand scene_flush("scene_flush", SceneFlushCommand, "Flush all .qcds from the cache and reload from disk.", 0);
