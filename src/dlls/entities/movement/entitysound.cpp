// The entity's sound emission in its first form: the name is played as the
// sample of that name, on the automatic channel at full volume and normal pitch,
// to every client. Sound-script entries resolve to their own waves later.
#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "interfaces/ienginesoundserver.h"

namespace
{
constexpr int CHAN_AUTO = 0;
constexpr int SNDLVL_NORM = 75;
constexpr int PITCH_NORM = 100;
} // namespace

void CBaseEntity::EmitSound(const char *pszSoundName)
{
	if (!g_pEngineSound || !pszSoundName)
		return;
	CBroadcastRecipientFilter filter;
	g_pEngineSound->EmitSound(filter, entindex(), CHAN_AUTO, pszSoundName, 1.0f, SNDLVL_NORM, 0, PITCH_NORM, nullptr,
							  nullptr, nullptr, false, 0.0f, -1);
}
