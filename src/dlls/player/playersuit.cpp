// The player's suit: the geiger counter's clicks and the queue of sentences the
// suit speaks to its wearer, one every three and a half seconds.
#include "dlls/entities/util/engineservices.h"
#include "dlls/gameinterface/gamerules/gamerules.h"
#include "dlls/gameinterface/messagewriters.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "dlls/player/baseplayer.h"
#include "game_shared/emitsoundparams.h"
#include "game_shared/soundchannels.h"
#include "interfaces/globalvars.h"
#include "interfaces/ienginesoundserver.h"
#include "ostrum0/dbg.h"

#include <algorithm>
#include <iterator>

namespace
{
// Sends the wearer's geiger reading and plays queued suit sentences, both from CheckSuitUpdate.
// m_flSuitUpdate is the queue's clock: zero or less means idle, otherwise it is the time at which
// the next sentence may play.
constexpr float GEIGER_DELAY = 0.25f;
constexpr float SUIT_SENTENCE_INTERVAL = 3.5f;
constexpr float GEIGER_RANGE_RESET = 1000.0f;
constexpr float SUIT_VOLUME = 0.35f;

// A negative value stands for a sentence group and is only logged; others are played by index to
// this player alone. Zero marks an empty slot and is filtered out by CheckSuitUpdate.
void SpeakSuitSentence(CBasePlayer *pPlayer, int sentence)
{
	if (sentence < 0)
	{
		// The list comes from saved games: the least int has no int group number.
		DevMsg("The suit has no sentence groups: group %lld not spoken.\n", -static_cast<long long>(sentence));
		return;
	}
	if (!g_pEngineSound)
		return;
	CSingleUserRecipientFilter filter(pPlayer);
	g_pEngineSound->EmitSentenceByIndex(filter, pPlayer->entindex(), CHAN_STATIC, sentence, SUIT_VOLUME, SNDLVL_NORM,
										0, PITCH_NORM, nullptr, nullptr, nullptr, false, 0.0f, -1);
}
} // namespace

void CBasePlayer::UpdateGeiger()
{
	const float now = g_pFrameState->m_flCurTime;
	if (now < m_flgeigerDelay)
		return;
	m_flgeigerDelay = now + GEIGER_DELAY;

	// A quarter of the distance, kept within the byte that is sent: 400 units become 100.
	int range = std::clamp(static_cast<int>(m_flgeigerRange * 0.25f), 0, 255);
	// Vehicles make the source seem four times as far, so 50 becomes 200; from 64 on the product
	// would exceed a byte.
	if (IsInAVehicle())
		range = range < 64 ? range * 4 : 255;
	if (range != m_igeigerRangePrev)
	{
		m_igeigerRangePrev = range;
		CSingleUserRecipientFilter filter(this);
		filter.MakeReliable();
		UserMessageBegin(filter, "Geiger");
		WRITE_BYTE(range);
		MessageEnd();
	}
	// The random reset lets an old reading fade: 1000 gives 250 unless a nearer range is stored
	// again.
	if (EngineRandomInt(0, 3) == 0)
		m_flgeigerRange = GEIGER_RANGE_RESET;
}

void CBasePlayer::CheckSuitUpdate()
{
	if (!m_Local.m_bWearingSuit)
		return;
	UpdateGeiger();
	// Multiplayer keeps the geiger counter but plays no queued sentences.
	if (g_pGameRules && g_pGameRules->IsMultiplayer())
		return;

	const float now = g_pFrameState->m_flCurTime;
	if (m_flSuitUpdate <= 0.0f || m_flSuitUpdate > now)
		return;
	const int count = static_cast<int>(std::size(m_rgSuitPlayList));
	// Clamped so that a bad stored index cannot reach outside the list; the loop then wraps round
	// and looks at each slot once.
	const int start = std::clamp(m_iSuitPlayNext, 0, count - 1);
	for (int offset = 0; offset < count; ++offset)
	{
		const int slot = (start + offset) % count;
		const int sentence = m_rgSuitPlayList[slot];
		if (sentence == 0)
			continue;
		m_rgSuitPlayList[slot] = 0;
		SpeakSuitSentence(this, sentence);
		m_flSuitUpdate = now + SUIT_SENTENCE_INTERVAL;
		return;
	}
	// Nothing was queued, so the clock stops and later calls skip the search.
	m_flSuitUpdate = 0.0f;
}
