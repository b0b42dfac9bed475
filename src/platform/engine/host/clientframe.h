// CClientFrame: one frame of the client library as the engine runs it after a
// server tick: the input events, a user command per client tick (sent to the
// server), the frame stages 0 to 4 around the snapshot and the other server
// traffic, prediction's update, stage 5, the HUD update, the view's render and
// stage 6. Stages 1 to 4, with prediction's packet hooks and the snapshots
// applied inside them, run in the frames a packet is due at. The client's
// clock follows the packets: it runs as far behind the server's as they arrive. "client_trace 1" prints each
// frame's calls; "-clientframetime S" sets the length of a client frame.
#pragma once

#include "engine/host/clientconsolelink.h"
#include "engine/host/clientinput.h"
#include "engine/host/clientnetwatch.h"
#include "engine/host/clienttraffic.h"
#include "engine/host/clientusercmds.h"
#include "engine/host/hostcenterprint.h"
#include "engine/host/picturecommands.h"
#include "engine/net/snapshotformat.h"
#include "interfaces/globalvars.h"

#include <string>
#include <vector>

class CGameModule;
class CHostConsole;
class IBaseClientDLL;
class IClientEntityList;
class IPrediction;
class ClassTableRegistration;
class IServerGameClients;
class IServerGameEnts;

class CClientFrame
{
public:
	explicit CClientFrame(CSharedFrameState &globals);

	void PrepareServices(CHostConsole &console);
	void SetClient(IBaseClientDLL *pClient, const CGameModule &client);
	void SetServer(IServerGameClients *pServerClients, IServerGameEnts *pServerEnts,
				   const ClassTableRegistration *pServerClasses);
	void ShutdownClient();

	void EnterLevel(const std::string &mapName, const CServerFrameState &serverGlobals);
	void LeaveLevel();
	// Runs the client frames the server's clock has made due.
	void AfterServerTick(const CServerFrameState &serverGlobals);
	// Shows the level as it stands without moving either clock: the snapshot
	// of the server's current tick and a frame of no time (a loaded game,
	// which runs no tick until the next one is due).
	void ShowLevelAsItStands(const CServerFrameState &serverGlobals);

	// The seconds one client frame covers (the server's tick unless -clientframetime says otherwise).
	float FrameTime() const { return m_flFrameTime; }
	// The calls of the last frame, in order, as client_trace prints them.
	const std::vector<std::string> &LastFrameCalls() const { return m_Calls; }
	CClientUserCmds &UserCmds() { return m_UserCmds; }
	// An input file's line for the client, handed over at its next frame.
	void QueueInput(const InputStep &step) { m_Input.Queue(step); }
	int FramesRun() const { return m_nFrame; }
	CClientConsoleLink &ConsoleLink() { return m_ConsoleLink; }

private:
	// The snapshot of the server's current tick, sent to the local client.
	void SendServerSnapshot(const CServerFrameState &serverGlobals);
	// One client frame that moves the client's clock on by the seconds given.
	void RunFrame(const CServerFrameState &serverGlobals, double flElapsed);
	// The network update of a frame a packet is due at: prediction's packet
	// hooks around stages 1 to 4, the snapshots applied inside them.
	void RunNetworkUpdate(int nNewlyAcknowledged, double flTick);
	// Sets the client's clock in its global variables and its engine service:
	// the frame clock less the delay of the packets it receives.
	void SetClientClock(double flTick);
	void Stage(int nStage);
	void Trace(std::string call);
	// Prints the traced calls under the title and forgets them.
	void PrintTrace(const std::string &title);
	// Warns once when a frame ends with the model cache still locked.
	void WarnOfCacheLocks();
	// The local connection's figures start afresh and follow the snapshots and
	// the command packets from here on.
	void ConnectChannelFigures(double flTick);

	CSharedFrameState &m_Globals;
	IBaseClientDLL *m_pClient = nullptr;
	IClientEntityList *m_pEntityList = nullptr;
	IPrediction *m_pPrediction = nullptr;
	IServerGameClients *m_pServerClients = nullptr;
	IServerGameEnts *m_pServerEnts = nullptr;
	const ClassTableRegistration *m_pServerClasses = nullptr;
	// The server tick whose snapshots a frame's network update takes.
	int m_nServerTick = 0;
	// The newest user command the snapshots applied so far acknowledge.
	int m_nIncomingAcknowledged = 0;
	CClientConsoleLink m_ConsoleLink;
	CClientUserCmds m_UserCmds;
	CClientTraffic m_Traffic;
	CClientInput m_Input;
	CClientNetWatch m_NetWatch;
	CPictureCommands m_Pictures;
	CHostCenterPrint m_CenterPrint;
	float m_flFrameTime;
	// Client time not yet covered by frames, and by client ticks.
	double m_flPendingFrameTime = 0.0;
	// The frame clock: it runs with the server's and counts the client's ticks (its user commands).
	double m_flClientTime = 0.0;
	// Ticks the newest packet applied was behind the server when it arrived: the
	// client's clock follows its packets, this much behind the frame clock.
	int m_nClockLagTicks = 0;
	// The server time of the newest packet received.
	float m_flLastPacketTime = 0.0f;
	int m_nFrame = 0;
	bool m_bTrace = false;
	bool m_bCacheLockWarned = false;
	std::vector<std::string> m_Calls;
	std::vector<SnapshotSource> m_Sources;
};
