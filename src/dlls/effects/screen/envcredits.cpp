/*
 * Tells the local player's client what to roll by sending one byte in a "CreditsMsg" user message;
 * the three inputs differ in that byte. The answer comes back on another path: the console command
 * "creditsdone" looks up an env_credits entity and fires its output, whichever entity began the
 * roll.
 */
#include "dlls/effects/screen/envcredits.h"

#include "dlls/entities/io/inputparams.h"
#include "dlls/entities/list/entitylist.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/util/players.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/messagewriters.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "dlls/player/baseplayer.h"
#include "ostrum1/convar/convar.h"

ENTITY_FACTORY(env_credits, CCredits);

DATADESC_BEGIN(CCredits)
	DATADESC_INPUT_HANDLER(FIELD_VOID, "RollCredits", InputRollCredits),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "RollOutroCredits", InputRollOutroCredits),
	DATADESC_INPUT_HANDLER(FIELD_VOID, "ShowLogo", InputShowLogo),
	DATADESC_OUTPUT(m_OnCreditsDone, "OnCreditsDone"),
DATADESC_END(CCredits)

void CCredits::Spawn()
{
	SetSolid(SOLIDTYPE_NONE);
	SetMoveType(MOVETYPE_NONE);
}

void CCredits::RollCredits(int kind)
{
	CBasePlayer *pPlayer = UTIL_GetLocalPlayer();
	if (!pPlayer)
		return;
	CSingleUserRecipientFilter filter(pPlayer);
	// The message is sent once, so it must not be dropped on the way.
	filter.MakeReliable();
	UserMessageBegin(filter, "CreditsMsg");
	WRITE_BYTE(kind);
	MessageEnd();
}

void CCredits::InputRollCredits(inputparams_t &)
{
	RollCredits(CREDITS_INTRO);
}

void CCredits::InputRollOutroCredits(inputparams_t &)
{
	// Set before the roll, and also when there is no local player to send to.
	SetConVarIfPresent("sv_unlockedchapters", "14");
	RollCredits(CREDITS_OUTRO);
}

void CCredits::InputShowLogo(inputparams_t &)
{
	RollCredits(CREDITS_LOGO);
}

namespace
{
void CreditsDoneCommand()
{
	// Takes the first env_credits found; the cast of a null result is null, so a level without one
	// fires nothing.
	auto *pCredits = dynamic_cast<CCredits *>(gEntList.FindEntityByClassname(nullptr, "env_credits"));
	if (pCredits)
		pCredits->m_OnCreditsDone.FireOutput(pCredits, pCredits);
}

ConCommand g_CreditsDoneCommand("creditsdone", CreditsDoneCommand);
} // namespace
