#include "engine/input/inputplayer.h"

#include "engine/console/hostconsole.h"
#include "engine/host/gamefiles.h"
#include "engine/host/localclient.h"
#include "engine/input/inputscript.h"
#include "game_shared/usercmd/usercmdcoding.h"
#include "engine/network/playerstate.h"
#include "engine/services/engineclient.h"
#include "engine/services/engineserver.h"
#include "interfaces/iservergameclients.h"
#include "ostrum0/dbg.h"
#include "ostrum1/network/bitbuf.h"

#include <cstdlib>

namespace
{
// Room for one command with everything changed, and some.
constexpr int COMMAND_BUFFER_BYTES = 256;
// A client frame covers at most this many ticks (a quarter of a second).
constexpr int MOST_TICKS_PER_FRAME = 17;
// Files that play one another nest at most this deep.
constexpr int MOST_NESTED_PLAYS = 8;
} // namespace

void CInputPlayer::RegisterCommands(CHostConsole &console, IQFileSystem *pFileSystem, HostHooks hooks)
{
	m_Hooks = std::move(hooks);
	m_pConsole = &console;
	console.RegisterCommand(
		"input_play", "Play the input file input/NAME.txt as the client of SLOT (default 1).",
		[this, pFileSystem](const CCommandArgs &args) {
			char *pszEnd = nullptr;
			const long slot = args.ArgC() == 3 ? strtol(args.Arg(2), &pszEnd, 10) : LOCAL_CLIENT_INDEX;
			if (args.ArgC() < 2 || args.ArgC() > 3 || (pszEnd && *pszEnd != '\0') || slot < 1 ||
				slot > EngineServer().Clients().MaxClients())
			{
				Msg("input_play <name> [slot]: play input/<name>.txt as the client of a slot (1 .. %d)\n",
					EngineServer().Clients().MaxClients());
				return;
			}
			const std::string path = std::string("input/") + args.Arg(1) + ".txt";
			std::string text, reason;
			if (!ReadGameFile(pFileSystem, path, text, reason))
			{
				Warning("input_play: cannot read %s: %s\n", path.c_str(), reason.c_str());
				return;
			}
			Play(ParseInputScript(path, text), static_cast<int>(slot));
		});
}

bool CInputPlayer::Play(const std::vector<InputStep> &steps, int slot)
{
	if (!m_pClients || !m_Hooks.m_IsLevelRunning())
	{
		Warning("input_play: no level is running\n");
		return false;
	}
	if (!EngineServer().Clients().IsConnected(slot) || !EngineServer().EdictOfIndex(slot))
	{
		Warning("input_play: client slot %d has no player\n", slot);
		return false;
	}
	// A file may play another (a key bound to "input_play"); files that play
	// each other, or themselves, stop here.
	if (m_nPlaying >= MOST_NESTED_PLAYS)
	{
		Warning("input_play: files play one another more than %d deep; this one is not played\n", MOST_NESTED_PLAYS);
		return false;
	}
	++m_nPlaying;
	QAngle view(0.0f, 0.0f, 0.0f);
	int nDropped = 0;
	int nTicks = 0;
	bool bSentCommand = false;
	bool bViewGiven = false;
	for (const InputStep &step : steps)
	{
		if (step.m_Kind == INPUTSTEP_DROP)
			nDropped = step.m_nDropped;
		else if (step.m_Kind == INPUTSTEP_MARK)
			PrintPlayerState(slot);
		else if (step.m_Kind == INPUTSTEP_COMMAND)
			RunClientCommand(slot, step.m_Command);
		else if (step.m_Kind == INPUTSTEP_WAIT)
		{
			// While it waits the client's own commands speak: it looks where the
			// file's view is.
			if (slot == LOCAL_CLIENT_INDEX && bViewGiven)
				EngineClient().SetViewAngles(view);
			nTicks += Wait(step.m_nFrames);
		}
		else if (step.m_Kind != INPUTSTEP_TICKS && m_Hooks.m_ClientInput)
			m_Hooks.m_ClientInput(step);
		if (step.m_Kind != INPUTSTEP_TICKS)
			continue;
		if (step.m_bHasView)
		{
			view = step.m_angView;
			bViewGiven = true;
		}
		HostUserCmd command;
		command.m_angViewAngles = view;
		command.m_flForwardMove = step.m_flForwardMove;
		command.m_flSideMove = step.m_flSideMove;
		command.m_flUpMove = step.m_flUpMove;
		command.m_iButtons = step.m_iButtons;
		for (int tick = 0; tick < step.m_nTicks && m_Hooks.m_IsLevelRunning(); ++tick)
		{
			command.m_cImpulse = tick == 0 ? static_cast<uint8_t>(step.m_iImpulse) : 0;
			RunCommandTick(slot, command, nDropped);
			bSentCommand = true;
			nDropped = 0;
			++nTicks;
		}
	}
	// The file spoke for the local client: its client looks on where the file left the view.
	if (slot == LOCAL_CLIENT_INDEX && bSentCommand)
		EngineClient().SetViewAngles(view);
	--m_nPlaying;
	Msg("input_play: %d ticks played\n", nTicks);
	return true;
}

int CInputPlayer::Wait(int nFrames)
{
	int nTicks = 0;
	const int nStart = m_Hooks.m_ClientFrames ? m_Hooks.m_ClientFrames() : -1;
	if (nStart < 0)
	{
		for (; nTicks < nFrames && m_Hooks.m_IsLevelRunning(); ++nTicks)
			m_Hooks.m_RunTick();
		return nTicks;
	}
	const int nTarget = nStart + nFrames;
	const long nMostTicks = static_cast<long>(nFrames) * MOST_TICKS_PER_FRAME;
	while (m_Hooks.m_ClientFrames() < nTarget && nTicks < nMostTicks && m_Hooks.m_IsLevelRunning())
	{
		m_Hooks.m_RunTick();
		++nTicks;
	}
	return nTicks;
}

void CInputPlayer::RunCommandTick(int slot, const HostUserCmd &command, int nDropped)
{
	HostUserCmd sent = command;
	sent.m_iCommandNumber = ++m_iCommandNumber;
	sent.m_iTickCount = m_Hooks.m_TickCount();
	// A packet of one command is coded against a zeroed command.
	unsigned char buffer[COMMAND_BUFFER_BYTES];
	CBitWriter writer("input_play", buffer, sizeof(buffer));
	const HostUserCmd zero;
	WriteUsercmd(&writer, &sent, &zero);
	CBitReader reader("input_play", buffer, writer.GetNumBytesWritten(), writer.GetNumBitsWritten());
	entityslot_t *pEdict = EngineServer().EdictOfIndex(slot);
	if (pEdict)
		m_pClients->ProcessUsercmds(pEdict, &reader, 1, 1, nDropped, false, false);
	// Slot 1 is the local client, whose library makes commands of its own.
	const bool bHoldClient = slot == 1 && m_Hooks.m_HoldClientCommands;
	if (bHoldClient)
		m_Hooks.m_HoldClientCommands(true);
	m_Hooks.m_RunTick();
	if (bHoldClient)
		m_Hooks.m_HoldClientCommands(false);
}

void CInputPlayer::RunClientCommand(int slot, const std::string &text)
{
	entityslot_t *pEdict = EngineServer().EdictOfIndex(slot);
	if (!m_pClients || !m_pConsole || !pEdict)
		return;
	m_pClients->SetCommandClient(slot - 1);
	m_pConsole->Service().ExecuteClientLine(text, [this, pEdict] { m_pClients->ClientCommand(pEdict); });
	// Lines of the host's own console come from the server's console.
	m_pClients->SetCommandClient(-1);
}
