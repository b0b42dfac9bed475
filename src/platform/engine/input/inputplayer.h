// CInputPlayer: the console command "input_play NAME [SLOT]", which plays the
// input file game/input/NAME.txt (inputscript.h) as the client of a slot (1:
// the local client): each tick it writes the tick's user command in the
// client's wire format, hands it to the server's "ServerGameClients003" and
// then runs the server's frame. A "cmd" line runs its text as the client's
// console command, the way an engine runs one a client sends.
#pragma once

#include "engine/input/hostusercmd.h"

#include <functional>
#include <string>
#include <vector>

class CHostConsole;
class IQFileSystem;
class IServerGameClients;
struct InputStep;

class CInputPlayer
{
public:
	// What the player needs of the host: whether a level runs, and one tick of it.
	struct HostHooks
	{
		std::function<bool()> m_IsLevelRunning;
		std::function<void()> m_RunTick;
		// The server's tick count, which the client stamps its commands with.
		std::function<int()> m_TickCount;
		// Holds the local client library's own commands back while the file
		// speaks for the local client (the library still makes and codes them).
		std::function<void(bool)> m_HoldClientCommands;
		// Input for the client library (bind, key and mouse lines), and the
		// client frames run so far (negative without a client library).
		std::function<void(const InputStep &)> m_ClientInput;
		std::function<int()> m_ClientFrames;
	};

	// The server's client interface; null while the server is not running.
	void SetServer(IServerGameClients *pClients) { m_pClients = pClients; }
	void RegisterCommands(CHostConsole &console, IQFileSystem *pFileSystem, HostHooks hooks);

	// Plays the steps as the client of the slot; false, with one line, without a
	// running level or a player in the slot.
	bool Play(const std::vector<InputStep> &steps, int slot);

	// Runs the text as a console command of the client of the slot: the server's
	// console command of that name, else the server's client-command entry.
	void RunClientCommand(int slot, const std::string &text);

private:
	// Sends the command of one tick and runs the tick.
	void RunCommandTick(int slot, const HostUserCmd &command, int nDropped);
	// Runs ticks without commands from the file until that many client frames
	// have run (ticks, without a client library); the ticks run.
	int Wait(int nFrames);

	IServerGameClients *m_pClients = nullptr;
	CHostConsole *m_pConsole = nullptr;
	HostHooks m_Hooks;
	// The number of the last command sent.
	int m_iCommandNumber = 0;
	// Files being played, one inside another (a key bound to "input_play").
	int m_nPlaying = 0;
};
