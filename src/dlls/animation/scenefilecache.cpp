/*
 * Gives start-up and shutdown their cache calls, both without side effects.
 */
#include "dlls/animation/scenefilecache.h"

bool SceneFileCache_Init()
{
	return true;
}

void SceneFileCache_Shutdown()
{
}
