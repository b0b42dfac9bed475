/*
 * Walks the entity list by classname and restarts each "ambient_generic" that implements
 * IAmbientSoundSource; the cast skips one that does not.
 */
#include "dlls/effects/ambientsoundrestart.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/list/entitylist.h"

void UTIL_RestartAmbientSounds()
{
	for (CBaseEntity *pEntity = gEntList.FindEntityByClassname(nullptr, "ambient_generic"); pEntity;
		 pEntity = gEntList.FindEntityByClassname(pEntity, "ambient_generic"))
	{
		if (auto *pSource = dynamic_cast<IAmbientSoundSource *>(pEntity))
			pSource->RestartSound();
	}
}
