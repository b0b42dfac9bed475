// The server's closed captions: the user message "CloseCaption" to the players
// who hear a sound, asked for captions and stand within caption range; and
// "cc_lookup_crc", which names a token a client reports missing.
#include "game_shared/sound/soundemittersystem.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/players.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/messagewriters.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "interfaces/iqengineserver.h"
#include "ostrum0/dbg.h"
#include "ostrum1/checksum/checksum_crc.h"
#include "game_shared/sound/captiontoken.h"
#include "ostrum1/convar/convar.h"

#include <cstdlib>

namespace
{
constexpr int MAX_CAPTION_TENTHS = 255;
constexpr int CAPTION_WARN_IF_MISSING = 0x1;
constexpr int CAPTION_FROM_PLAYER = 0x2;

// Tenths of a second in a byte; a length no number is sent as the longest.
int CaptionTenths(float duration)
{
	// Both bounds are tested before the cast, because converting NaN or an oversized float to int
	// is undefined. 2.57 seconds gives 25; 30 seconds, a negative length and NaN all give 255.
	const float tenths = duration * 10.0f;
	return tenths >= 0.0f && tenths < static_cast<float>(MAX_CAPTION_TENTHS) ? static_cast<int>(tenths)
																			 : MAX_CAPTION_TENTHS;
}

float CaptionRadius()
{
	// Without the variable the radius is 0, which RemovePlayersOutOfRange takes as no limit.
	const ConVar *pRadius = FindConsoleVariable("scene_maxcaptionradius");
	return pRadius ? pRadius->GetFloat() : 0.0f;
}

// The filter's players with its reliability and initial-message flags.
void CopyPlayers(const IRecipientFilter &source, CRecipientFilter &copy)
{
	if (source.IsReliable())
		copy.MakeReliable();
	if (source.IsInitMessage())
		copy.MakeInitMessage();
	for (int slot = 0; slot < source.GetRecipientCount(); ++slot)
		copy.AddRecipient(UTIL_PlayerByIndex(source.GetRecipientIndex(slot)));
}

bool WithinRange(const Vector &position, const CUtlVector<Vector> &origins, float radius)
{
	for (int i = 0; i < origins.Count(); ++i)
	{
		// One origin in range is enough. Comparing squares avoids a root: at radius 100, an offset
		// of (60, 80, 0) gives 10000 and still counts.
		if ((origins[i] - position).LengthSqr() <= radius * radius)
			return true;
	}
	return false;
}

void RemovePlayersOutOfRange(CRecipientFilter &filter, const CUtlVector<Vector> &origins)
{
	const float radius = CaptionRadius();
	// With no positive radius or no known origin there is nothing to measure, so everyone stays in
	// the filter.
	if (radius <= 0.0f || origins.Count() == 0)
		return;
	// Counts down so that removing a recipient cannot make the loop skip the one after it.
	for (int slot = filter.GetRecipientCount() - 1; slot >= 0; --slot)
	{
		CBaseEntity *pPlayer = UTIL_PlayerByIndex(filter.GetRecipientIndex(slot));
		if (pPlayer && !WithinRange(pPlayer->GetAbsOrigin(), origins, radius))
			filter.RemoveRecipient(pPlayer);
	}
}
void LookupCaptionCrcCommand()
{
	// The count includes the command name, so 2 means exactly one argument: the checksum in
	// decimal.
	if (!g_pEngineServer || g_pEngineServer->CommandArgCount() != 2)
		return;
	const CRC32_t crc = static_cast<CRC32_t>(strtoul(g_pEngineServer->CommandArg(1), nullptr, 10));
	if (const char *pszToken = TakeUnreportedCaptionToken(crc))
		Msg("Missing Close Caption Token %s\n", pszToken);
}

ConCommand cc_lookup_crc("cc_lookup_crc", LookupCaptionCrcCommand, "For tracking down missing CC token strings\n");
} // namespace

bool CSoundEmitterSystem::HasCaptionListeners(const IRecipientFilter &filter)
{
	if (filter.GetRecipientCount() == 0)
		return false;
	// Works on a copy because the caller's filter must keep its players. Range is not tested here,
	// so a true answer can still end without a message from SendCloseCaption.
	CRecipientFilter recipients;
	CopyPlayers(filter, recipients);
	RemoveRecipientsWithoutCaptions(recipients);
	return recipients.GetRecipientCount() > 0;
}

void CSoundEmitterSystem::SendCloseCaption(IRecipientFilter &filter, int, bool bFromPlayer, const char *pszToken,
											 const CUtlVector<Vector> &origins, float duration, bool bWarnIfMissing)
{
	// With more than one client slot nothing is sent or even recorded.
	if (MaxClients() > 1 || !pszToken)
		return;
	duration = LookupCaptionDuration(pszToken, duration);
	char szToken[CAPTION_TOKEN_SIZE];
	// The view points into szToken and is valid only during this call.
	const std::string_view token(szToken, CaptionToken(pszToken, szToken));
	const CRC32_t crc = CaptionTokenCrc(token);
	// The message carries only the checksum, so the text is recorded here, whether or not a
	// recipient remains below.
	RecordCaptionToken(crc, token);

	CRecipientFilter recipients;
	CopyPlayers(filter, recipients);
	RemoveRecipientsWithoutCaptions(recipients);
	if (recipients.GetRecipientCount() == 0)
		return;
	RemovePlayersOutOfRange(recipients, origins);
	if (recipients.GetRecipientCount() == 0)
		return;

	UserMessageBegin(recipients, "CloseCaption");
	WriteLong(static_cast<int>(crc));
	WRITE_BYTE(CaptionTenths(duration));
	// The flags share one byte: 1 for the warning, 2 for a player's sound, 3 for both. The order
	// of the three writes is part of the message format.
	WRITE_BYTE((bWarnIfMissing ? CAPTION_WARN_IF_MISSING : 0) | (bFromPlayer ? CAPTION_FROM_PLAYER : 0));
	MessageEnd();
}
