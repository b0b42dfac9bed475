/*
 * Works out who hears whom and passes the result to the clients and the engine's voice server.
 * ClientConnected and ClientCommand only record bits and masks; UpdateMasks acts on them at its
 * next pass, so a command takes effect with a short delay. Each pass builds a listener's rules
 * mask, compares it and the ban mask with the copies last sent, and then sets the voice server
 * pair by pair. The masks are file-wide, while the helper, client count and timer belong to the
 * manager object.
 */
#include "dlls/gameinterface/voicegamemgr.h"

#include "dlls/entities/base/baseentity.h"
#include "dlls/entities/util/engineservices.h"
#include "dlls/entities/util/util.h"
#include "dlls/gameinterface/messagewriters.h"
#include "dlls/gameinterface/recipientfilter.h"
#include "dlls/player/baseplayer.h"
#include "interfaces/iqengineserver.h"
#include "interfaces/ivoiceserver.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <strings.h>

CVoiceGameMgr g_VoiceGameMgr;

namespace
{
ConVar voice_serverdebug("voice_serverdebug", "0");
ConVar sv_alltalk("sv_alltalk", "0", FCVAR_ANNOUNCE, "Players can hear all other players, no team restrictions");

// Per client (client k is the player of index k + 1); masks hold one bit per
// player the same way. They live as long as the library, across levels.
uint32_t g_VoiceEnabledClients = 0;
uint32_t g_StateRequestedClients = 0;
uint32_t g_BanMasks[CVoiceGameMgr::MAX_VOICE_CLIENTS] = {};
uint32_t g_SentRulesMasks[CVoiceGameMgr::MAX_VOICE_CLIENTS] = {};
uint32_t g_SentBanMasks[CVoiceGameMgr::MAX_VOICE_CLIENTS] = {};

bool IsBitSet(uint32_t mask, int bit)
{
	return (mask >> bit) & 1u;
}

void SetBit(uint32_t &mask, int bit, bool bSet)
{
	// The unsigned 1 keeps the shift valid up to bit 31, which is client 31, the player of index
	// 32.
	mask = bSet ? (mask | (1u << bit)) : (mask & ~(1u << bit));
}

void VoiceServerDebug(const char *pszFormat, ...)
{
	if (!voice_serverdebug.GetInt())
		return;
	char text[4096];
	va_list args;
	va_start(args, pszFormat);
	std::vsnprintf(text, sizeof(text), pszFormat, args);
	va_end(args);
	// The finished text goes through "%s" because it can hold a command typed by a client, and a
	// percent sign in it must not be read as a format. Text beyond 4095 characters is cut by
	// vsnprintf.
	Msg("%s", text);
}

// The player of client k, when it exists and is a player.
CBasePlayer *ClientPlayer(int client)
{
	CBaseEntity *pEntity = UTIL_PlayerByIndex(client + 1);
	return pEntity && pEntity->IsPlayer() ? static_cast<CBasePlayer *>(pEntity) : nullptr;
}

class CEveryoneHearsEveryone : public IVoiceGameMgrHelper
{
public:
	bool CanPlayerHearPlayer(CBasePlayer *, CBasePlayer *) override { return true; }
};
} // namespace

bool CVoiceGameMgr::Init(IVoiceGameMgrHelper *pHelper, int nMaxClients)
{
	m_pHelper = pHelper;
	// The cap matches the 32 bits of a mask and the length of the arrays: 64 clients become 32.
	// The loops and ClientCommand rely on it to stay in range.
	m_nMaxClients = nMaxClients < MAX_VOICE_CLIENTS ? nMaxClients : MAX_VOICE_CLIENTS;
	return true;
}

void CVoiceGameMgr::ClientConnected(entityslot_t *pEdict)
{
	// Edict index 1 becomes client 0. Index 0, or no engine, gives -1 and is turned away below.
	int client = g_pEngineServer ? g_pEngineServer->IndexOfEdict(pEdict) - 1 : -1;
	if (client < 0 || client >= MAX_VOICE_CLIENTS)
		return;
	SetBit(g_StateRequestedClients, client, true);
	g_SentRulesMasks[client] = 0;
	g_SentBanMasks[client] = 0;
}

bool CVoiceGameMgr::ClientCommand(CBaseEntity *pPlayer, const char *pszCommand)
{
	if (!pszCommand)
		return false;
	int client = pPlayer ? pPlayer->entindex() - 1 : -1;
	if (client < 0 || client >= m_nMaxClients)
	{
		VoiceServerDebug("CVoiceGameMgr::ClientCommand: cmd %s from invalid client (%d)\n", pszCommand, client);
		return true;
	}
	// The count includes the command word, so 2 means one argument. Without an engine it is 0,
	// which keeps both branches below from using the null pointer.
	const int argCount = g_pEngineServer ? g_pEngineServer->CommandArgCount() : 0;
	if (strcasecmp(pszCommand, "vban") == 0 && argCount >= 2)
	{
		for (int i = 1; i < argCount; ++i)
		{
			// The argument is read as hexadecimal: "a" sets bits 1 and 3, which bans the players
			// of index 2 and 4.
			uint32_t mask = static_cast<uint32_t>(std::strtoul(g_pEngineServer->CommandArg(i), nullptr, 16));
			// One mask covers all 32 clients, so only the first argument is stored and later ones
			// are just logged.
			if (i == 1)
			{
				VoiceServerDebug("CVoiceGameMgr::ClientCommand: vban (0x%x) from %d\n", mask, client);
				g_BanMasks[client] = mask;
			}
			else
			{
				VoiceServerDebug("CVoiceGameMgr::ClientCommand: invalid index (%d)\n", i);
			}
		}
		return true;
	}
	if (strcasecmp(pszCommand, "VModEnable") == 0 && argCount >= 2)
	{
		bool bEnable = std::atoi(g_pEngineServer->CommandArg(1)) != 0;
		VoiceServerDebug("CVoiceGameMgr::ClientCommand: VModEnable (%d)\n", bEnable ? 1 : 0);
		SetBit(g_VoiceEnabledClients, client, bEnable);
		// The client has now told its state, so a request still waiting is dropped.
		SetBit(g_StateRequestedClients, client, false);
		return true;
	}
	return false;
}

void CVoiceGameMgr::Update(double frametime)
{
	m_UpdateInterval += frametime;
	if (m_UpdateInterval >= UPDATE_INTERVAL)
		UpdateMasks();
}

void CVoiceGameMgr::UpdateMasks()
{
	// The timer restarts from zero and the overshoot is lost. Frames of 0.125 seconds reach 0.375
	// on the third one, and the extra 0.075 is not carried over.
	m_UpdateInterval = 0.0;
	const bool bAllTalk = sv_alltalk.GetInt() != 0;
	for (int listener = 0; listener < m_nMaxClients; ++listener)
	{
		CBasePlayer *pListener = ClientPlayer(listener);
		// A slot without a player is passed over before its request bit is touched, so the request
		// waits until the player exists.
		if (!pListener)
			continue;
		CSingleUserRecipientFilter filter(pListener);

		if (IsBitSet(g_StateRequestedClients, listener))
		{
			UserMessageBegin(filter, "RequestState");
			MessageEnd();
			SetBit(g_StateRequestedClients, listener, false);
		}

		const bool bVoiceEnabled = IsBitSet(g_VoiceEnabledClients, listener);
		uint32_t rulesMask = 0;
		// A listener without voice enabled keeps an empty rules mask and so hears nobody, even
		// with sv_alltalk on.
		if (bVoiceEnabled)
		{
			for (int talker = 0; talker < m_nMaxClients; ++talker)
			{
				CBasePlayer *pTalker = ClientPlayer(talker);
				// sv_alltalk is tested first and bypasses the helper. Without it, a missing helper
				// means nobody is heard.
				if (pTalker && (bAllTalk || (m_pHelper && m_pHelper->CanPlayerHearPlayer(pListener, pTalker))))
					SetBit(rulesMask, talker, true);
			}
		}

		const uint32_t banMask = g_BanMasks[listener];
		// The comparison keeps unchanged masks off the network. The ban mask is sent apart from
		// the rules mask rather than subtracted from it.
		if (rulesMask != g_SentRulesMasks[listener] || banMask != g_SentBanMasks[listener])
		{
			g_SentRulesMasks[listener] = rulesMask;
			g_SentBanMasks[listener] = banMask;
			UserMessageBegin(filter, "VoiceMask");
			WriteLong(static_cast<int>(rulesMask));
			WriteLong(static_cast<int>(banMask));
			WRITE_BYTE(bVoiceEnabled ? 1 : 0);
			MessageEnd();
		}

		if (!g_pVoiceServer)
			continue;
		for (int talker = 0; talker < m_nMaxClients; ++talker)
		{
			// The ban is applied here. Rules 0x6 with ban 0x2 leave only bit 2, so this listener
			// hears the player of index 3. Pairs that are not heard are set as well, which turns
			// off ones allowed earlier.
			bool bHears = IsBitSet(rulesMask, talker) && !IsBitSet(banMask, talker);
			g_pVoiceServer->SetClientListening(listener + 1, talker + 1, bHears);
		}
	}
}

IVoiceGameMgrHelper *GameVoiceHelper()
{
	// The static object outlives the call, so the manager can keep the pointer without owning it.
	static CEveryoneHearsEveryone s_Helper;
	return &s_Helper;
}
