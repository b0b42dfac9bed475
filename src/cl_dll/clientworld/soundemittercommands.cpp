// The client's sound-script commands: "cl_soundemitter_flush" loads the
// scripts again; "playgamesound" plays an entry (or a wave) from the local
// player, or at a distance in front of its eyes, and completes entry names.
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/filters/c_recipientfilter.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "game_shared/sound/soundemittersystem.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqsoundemitter.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "qstdlib/strtools.h"

#include <cstdlib>
#include <cstring>

namespace
{
constexpr const char *PLAY_GAME_SOUND_COMMAND = "playgamesound";

void ClientSoundEmitterFlushCommand()
{
	if (!SoundEmitterSystem().ReloadSoundScripts())
		Warning("cl_soundemitter_flush: the sound scripts did not load again\n");
}

void PlayGameSoundCommand()
{
	C_BasePlayer *pPlayer = C_BasePlayer::GetLocalPlayer();
	if (!pPlayer)
	{
		Msg("Can't play until a game is started.\n");
		return;
	}
	if (!g_pEngineClient || g_pEngineClient->Cmd_Argc() < 2)
		return;
	const char *pszName = g_pEngineClient->Cmd_Argv(1);
	// The count includes the command itself, so fewer than 3 means that no distance was typed.
	if (g_pEngineClient->Cmd_Argc() < 3)
	{
		pPlayer->EmitSound(pszName);
		return;
	}
	Vector forward;
	pPlayer->GetVectors(&forward, nullptr, nullptr);
	// atof turns text that is no number into 0, which puts the sound right at the eyes; a negative
	// distance puts it behind them.
	const Vector origin = pPlayer->EyePosition() + forward * static_cast<float>(atof(g_pEngineClient->Cmd_Argv(2)));
	CPASAttenuationFilter filter(pPlayer);
	EmitSoundParams params;
	params.m_pSoundName = pszName;
	params.m_flVolume = 0.0f;
	params.m_nPitch = 0;
	// The parameters hold an address, so origin has to live until EmitSound below has returned.
	params.m_pOrigin = &origin;
	SoundEmitterSystem().EmitSound(filter, 0, params);
}

// Entry names that begin with the text after the command and a blank, from
// the last entry down.
int PlayGameSoundCompletion(const char *pszPartial,
							char commands[COMMAND_COMPLETION_MAXITEMS][COMMAND_COMPLETION_ITEM_LENGTH])
{
	IQSoundEmitter *pScripts = g_pSoundEmitter;
	if (!pScripts || !pszPartial)
		return 0;
	const size_t commandLength = strlen(PLAY_GAME_SOUND_COMMAND);
	const char *pszPrefix = "";
	// "playgamesound amb" gives the prefix "amb". Without the command and its blank the prefix
	// stays empty, and entries of whatever name match.
	if (strncmp(pszPartial, PLAY_GAME_SOUND_COMMAND, commandLength) == 0 && pszPartial[commandLength] == ' ')
		pszPrefix = pszPartial + commandLength + 1;
	const int prefixLength = static_cast<int>(strlen(pszPrefix));
	int count = 0;
	// The limit is the number of rows in the caller's array; when more entries match, those with
	// the lowest indices are left out.
	for (int index = pScripts->GetSoundCount() - 1; index >= 0 && count < COMMAND_COMPLETION_MAXITEMS; --index)
	{
		const char *pszName = pScripts->GetSoundName(index);
		// Entries without a name are passed over, and the comparison ignores case.
		if (!pszName || (prefixLength > 0 && Q_strnicmp(pszName, pszPrefix, prefixLength) != 0))
			continue;
		// A row holds the whole command line, cut to the row's length if the entry name is too
		// long. The count grows only for rows written, so the result is the number of filled rows.
		Q_snprintf(commands[count], COMMAND_COMPLETION_ITEM_LENGTH, "%s %s", PLAY_GAME_SOUND_COMMAND, pszName);
		++count;
	}
	return count;
}
} // namespace

ConCommand cl_soundemitter_flush("cl_soundemitter_flush", ClientSoundEmitterFlushCommand,
								 "Flushes the sounds.txt system (client only)", 0);
ConCommand playgamesound(PLAY_GAME_SOUND_COMMAND, PlayGameSoundCommand, "Play a sound from the game sounds txt file", 0,
						 PlayGameSoundCompletion);
