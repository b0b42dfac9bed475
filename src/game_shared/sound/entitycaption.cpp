// The static caption of an entity's looping sound, in both libraries: whether
// the sound is the player's own decides the caption's from-player mark, then
// the library's sound emitter sends (server) or shows (client) it.
#include "game_shared/sound/soundemittersystem.h"
#include "game_shared/sound/soundenvelopeservices.h"

void CBaseEntity::EmitCloseCaption(IRecipientFilter &filter, int nEntityIndex, const char *pszToken,
								   CUtlVector<Vector> &origins, float duration, bool bWarnIfMissing)
{
	SoundEmitterSystem().SendCloseCaption(filter, nEntityIndex, IsCaptionFromPlayer(nEntityIndex),
										  pszToken, origins, duration, bWarnIfMissing);
}
