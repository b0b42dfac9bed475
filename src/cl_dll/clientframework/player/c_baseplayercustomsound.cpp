// A player's custom sound: the file the player's client sent, named by its
// CRC, copied from the downloads into the sound directory on first use and
// played from the player to the local player when "cl_customsounds" allows.
#include "cl_dll/clientframework/player/c_baseplayer.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/filters/c_recipientfilter.h"
#include "game_shared/emitsoundparams.h"
#include "game_shared/soundchannels.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqfilesystem.h"
#include "ostrum1/network/bitbuf.h"
#include "cl_dll/clientframework/player/playerconvars.h"

#include <cstdio>
#include <string>

ConVar cl_customsounds("cl_customsounds", "0", FCVAR_NONE, "Enable customized player sound playback");

namespace
{
// The entity message that asks the player to play its custom sound.
constexpr unsigned int PLAYER_MESSAGE_CUSTOM_SOUND = 1;

std::string CustomFileName(const char *pszFormat, unsigned int crc)
{
	char crcText[9];
	std::snprintf(crcText, sizeof(crcText), "%08x", crc);
	char name[64];
	std::snprintf(name, sizeof(name), pszFormat, crcText);
	return name;
}

bool GameFileExists(const std::string &name)
{
	return g_pFileSystem && g_pFileSystem->FileExists(name.c_str());
}
} // namespace

void C_BasePlayer::ReceiveMessage(int classID, CBitReader &msg)
{
	if (classID != GetClientClass()->m_ClassID)
	{
		BaseClass::ReceiveMessage(classID, msg);
		return;
	}
	const unsigned int messageType = msg.ReadUnsignedBits(8);
	if (!msg.IsOverflowed() && messageType == PLAYER_MESSAGE_CUSTOM_SOUND)
		CheckCustomFiles();
}

void C_BasePlayer::CheckCustomFiles()
{
	EnginePlayerInfo_t info;
	if (!g_pEngineClient || !g_pEngineClient->GetPlayerInfo(entindex(), info))
		return;
	if (cl_customsounds.GetInt() == 0 || !info.m_bHasCustomFile)
		return;
	const std::string soundFile = CustomFileName("sound/temp/%s.wav", info.m_nCustomFileCRC);
	if (!GameFileExists(soundFile))
	{
		const std::string download = CustomFileName("downloads/%s.dat", info.m_nCustomFileCRC);
		if (!GameFileExists(download) || !g_pEngineClient->CopyGameFile(download.c_str(), soundFile.c_str()))
			return;
	}
	const std::string sample = CustomFileName("temp/%s.wav", info.m_nCustomFileCRC);
	CLocalPlayerFilter filter;
	EmitSoundParams params;
	params.m_nChannel = CHAN_VOICE;
	params.m_pSoundName = sample.c_str();
	params.m_flVolume = 1.0f;
	params.m_SoundLevel = SNDLVL_NORM;
	EmitSound(filter, entindex(), params);
}
