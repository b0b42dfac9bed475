// The spectator's console commands "spec_next", "spec_prev", "spec_mode" and
// "spec_player", and the saved setting "cl_spec_mode". The commands act only
// for a local player who observes: a relay-TV viewer's drive the relay-TV
// camera, anyone else's go to the server (none while a demo plays back).
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/hud/qdtvcamera.h"
#include "game_shared/player/playerflags.h"
#include "interfaces/iqengineclient.h"
#include "ostrum1/convar/convar.h"

#include <algorithm>
#include <climits>
#include <cstdlib>
#include <string>

ConVar cl_spec_mode("cl_spec_mode", "1", FCVAR_SAVED | FCVAR_CLIENT_SETTING, "spectator mode");

namespace spectatorcommands
{
bool LocalPlayerObserves()
{
	const C_BasePlayer *pLocal = C_BasePlayer::GetLocalPlayer();
	return pLocal && pLocal->GetObserverMode() != SPECTATE_OFF;
}

bool IsRelayTVViewer()
{
	return g_pEngineClient && g_pEngineClient->IsWatchingRelayTV();
}

int ArgumentCount()
{
	return g_pEngineClient ? g_pEngineClient->Cmd_Argc() : 0;
}

const char *Argument(int nIndex)
{
	const char *pszArgument = g_pEngineClient ? g_pEngineClient->Cmd_Argv(nIndex) : nullptr;
	return pszArgument ? pszArgument : "";
}

// The argument as an int, held at the int's range; 0 for text that is no number.
int IntegerArgument(int nIndex)
{
	const long nValue = std::strtol(Argument(nIndex), nullptr, 10);
	return static_cast<int>(std::clamp<long>(nValue, INT_MIN, INT_MAX));
}

// Sends the running command to the server as typed: its name alone, or its
// name and its one argument. An argument of several words is quoted so that
// the server reads it as one (a player name with blanks).
void ForwardToServer()
{
	if (!g_pEngineClient || g_pEngineClient->IsPlayingDemo())
		return;
	const int nArgs = ArgumentCount();
	if (nArgs != 1 && nArgs != 2)
		return;
	std::string line = Argument(0);
	if (nArgs == 2)
	{
		const std::string argument = Argument(1);
		const bool bQuote =
			argument.find_first_of(" \t") != std::string::npos && argument.find('"') == std::string::npos;
		line += ' ';
		line += bQuote ? '"' + argument + '"' : argument;
	}
	g_pEngineClient->ServerCmd(line.c_str(), true);
}

void StepSpectatedPlayer(bool bBackwards)
{
	if (!LocalPlayerObserves())
		return;
	if (IsRelayTVViewer())
		GetQDTVCamera().SpecNextPlayer(bBackwards);
	else
		ForwardToServer();
}

void SpecNext()
{
	StepSpectatedPlayer(false);
}

void SpecPrev()
{
	StepSpectatedPlayer(true);
}

// Without exactly one argument the mode is 0.
void SpecMode()
{
	if (!LocalPlayerObserves())
		return;
	const int nMode = ArgumentCount() == 2 ? IntegerArgument(1) : 0;
	if (IsRelayTVViewer())
		GetQDTVCamera().SetMode(nMode);
	else
		ForwardToServer();
}

void SpecPlayer()
{
	if (!LocalPlayerObserves() || ArgumentCount() != 2)
		return;
	if (IsRelayTVViewer())
		GetQDTVCamera().SpecNamedPlayer(Argument(1));
	else
		ForwardToServer();
}

ConCommand spec_next("spec_next", &SpecNext, "Spectate next player");
ConCommand spec_prev("spec_prev", &SpecPrev, "Spectate previous player");
ConCommand spec_mode("spec_mode", &SpecMode, "Set spectator mode");
ConCommand spec_player("spec_player", &SpecPlayer, "Spectate player by name");
} // namespace spectatorcommands
