// The static caption of an entity's looping sound, in both libraries: whether
// the sound is the player's own decides the caption's from-player mark, then
// the library's sound emitter sends (server) or shows (client) it.
#include "game_shared/sound/soundenvelopeservices.h"

#ifdef CLIENT_DLL
#include "cl_dll/clientworld/soundemittersystem.h"
#else
#include "dlls/effects/soundemittersystem.h"
#endif

namespace
{
// Bounds the walk of an owner chain that loops back on itself.
constexpr int MAX_OWNER_STEPS = 4096;

bool IsFromPlayer(const CBaseEntity *pEntity)
{
	for (int step = 0; pEntity && step < MAX_OWNER_STEPS; ++step)
	{
		if (pEntity->IsPlayer())
			return true;
		pEntity = pEntity->GetOwnerEntity();
	}
	return false;
}
} // namespace

void CBaseEntity::EmitCloseCaption(IRecipientFilter &filter, int nEntityIndex, const char *pszToken,
								   CUtlVector<Vector> &origins, float duration, bool bWarnIfMissing)
{
	SoundEmitterSystem().SendCloseCaption(filter, nEntityIndex, IsFromPlayer(SoundEnvelopeEntity(nEntityIndex)),
										  pszToken, origins, duration, bWarnIfMissing);
}
