#include "engine/host/clientframe.h"

#include "cl_dll/hud/panels/icenterprint.h"
#include "engine/console/hostconsole.h"
#include "engine/gui/guiservices.h"
#include "engine/gui/testpanel.h"
#include "engine/gui/uicommands.h"
#include "engine/gui/uisystem.h"
#include "engine/host/gamemodule.h"
#include "engine/host/localclient.h"
#include "engine/host/screensize.h"
#include "engine/net/hostsnapshot.h"
#include "engine/net/snapshotchannel.h"
#include "engine/network/hostclientchannel.h"
#include "engine/render/drawlistrecorder.h"
#include "engine/services/clientstringtables.h"
#include "engine/services/debugoverlay.h"
#include "engine/services/enginecache.h"
#include "engine/services/engineclient.h"
#include "engine/services/engineserver.h"
#include "engine/services/enginetrace.h"
#include "engine/services/keybindings.h"
#include "engine/services/matrender/matrendercommands.h"
#include "engine/services/matrender/matrendercontext.h"
#include "engine/services/modelinfo.h"
#include "engine/services/renderview/renderviewstate.h"
#include "engine/services/soundspatializer.h"
#include "engine/services/standincalls.h"
#include "engine/services/viewmodeldrawing.h"
#include "engine/services/voiceplayback.h"
#include "interfaces/icliententity.h"
#include "interfaces/ibaseclientdll.h"
#include "interfaces/iclientleafsystem.h"
#include "interfaces/icliententitylist.h"
#include "interfaces/iprediction.h"
#include "interfaces/iqgui.h"
#include "interfaces/vrect.h"
#include "ostrum0/dbg.h"
#include "ostrum0/platform.h"
#include "qstdlib/commandline.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace
{
// Frame times closer than this to a frame's end count as reaching it.
constexpr double FRAME_TIME_EPSILON = 1e-6;
// The shortest and longest client frame -clientframetime may ask for.
constexpr float MIN_CLIENT_FRAME_TIME = 0.001f;
constexpr float MAX_CLIENT_FRAME_TIME = 0.25f;

constexpr const char *STAGE_NAMES[] = {
	"FRAME_START",		   "FRAME_NET_UPDATE_START", "FRAME_NET_UPDATE_POSTDATAUPDATE_START",
	"FRAME_NET_UPDATE_POSTDATAUPDATE_END", "FRAME_NET_UPDATE_END", "FRAME_RENDER_START",
	"FRAME_RENDER_END",
};

// The client library's entity list, which its traces' entities come from.
IClientEntityList *g_pTracedEntityList = nullptr;

// The shared trace record names the library's own entity class; on the client
// that is the client entity base, which the record holds in the same field.
CBaseEntity *AsTraceEntity(C_BaseEntity *pEntity)
{
	return reinterpret_cast<CBaseEntity *>(pEntity);
}

// Every element of the client's lists is a client entity. Traces meet the
// solid entities and, in the second list, those that only answer hits (the
// client's own props and ragdolls, which its bullets must reach); the trace
// filters decide which of them stop a trace.
const TraceEntitySide_t CLIENT_TRACE_SIDE = {
	PARTLIST_CLIENT_SOLID | PARTLIST_CLIENT_TRIGGER,
	[](IHandleEntity *pHandleEntity) { return static_cast<IClientUnknown *>(pHandleEntity)->GetCollideable(); },
	[](IHandleEntity *pHandleEntity) {
		return AsTraceEntity(static_cast<IClientUnknown *>(pHandleEntity)->GetBaseEntity());
	},
	[]() -> CBaseEntity * {
		IClientEntity *pWorld = g_pTracedEntityList ? g_pTracedEntityList->GetClientEntity(0) : nullptr;
		return pWorld ? AsTraceEntity(pWorld->GetBaseEntity()) : nullptr;
	},
};

// The client frame's length from -clientframetime, or the tick.
float FrameTimeOfCommandLine(float flTick)
{
	const char *pszValue = CommandLine()->ParmValue("-clientframetime");
	if (!pszValue)
		return flTick;
	char *pszEnd = nullptr;
	const double flValue = strtod(pszValue, &pszEnd);
	if (pszEnd == pszValue || *pszEnd != '\0' || !std::isfinite(flValue) || flValue < MIN_CLIENT_FRAME_TIME ||
		flValue > MAX_CLIENT_FRAME_TIME)
	{
		Warning("vantira: -clientframetime needs seconds from %g to %g, not \"%s\"; using %g\n",
				MIN_CLIENT_FRAME_TIME, MAX_CLIENT_FRAME_TIME, pszValue, flTick);
		return flTick;
	}
	return static_cast<float>(flValue);
}
} // namespace

// The command line's frame length is read once, with the services: its warning prints once.
CClientFrame::CClientFrame(CSharedFrameState &globals) : m_Globals(globals), m_flFrameTime(globals.m_flIntervalPerTick)
{
}

void CClientFrame::PrepareServices(CHostConsole &console)
{
	CCvarService &service = console.Service();
	m_ConsoleLink.SetConsole(&service);
	// The input files' lines for the client go to the UI first.
	m_Input.SetUiInput(&GuiInput());
	EngineClient().SetConsole(&service);
	// A key the client leaves to the engine runs its binding as the client's line.
	EngineClient().SetKeyHandler([](int nKey, bool bDown) {
		KeyBindings().SetDown(nKey, bDown);
		const std::string command = KeyBindings().CommandForEvent(nKey, bDown);
		if (!command.empty())
			EngineClient().ClientCmd(command.c_str());
	});
	EngineClient().SetCommandForwarder(
		[this](const CCommandArgs &args) { m_ConsoleLink.ForwardCommand(args, LOCAL_CLIENT_INDEX); });
	service.SetUnknownCommandHandler(
		[this](const CCommandArgs &args) { return m_ConsoleLink.ForwardUnknownLine(args, LOCAL_CLIENT_INDEX); });
	console.RegisterSwitch("client_trace", "client_trace 1|0: print each client frame's calls.", m_bTrace);
	console.RegisterSwitch("view_log", "view_log 1|0: print the main view of each client frame.",
						   RenderViewState().m_bLogMainViews);
	m_NetWatch.RegisterCommands(console);
	SoundSpatializer().RegisterCommands(console);
	VoicePlayback().RegisterCommands(console);
	console.RegisterCommand("standin_log",
							"Prints what the client asked of the stand-ins for the renderer, effects and drawing, "
							"and the terrain deformations the server asked for.",
							[](const CCommandArgs &) {
								StandInCalls().Print();
								EngineServer().TerrainMods().Print();
							});
	console.RegisterCommand("standin_log_keep", "standin_log_keep N: keep the newest N stand-in records (default 1024).",
							[](const CCommandArgs &args) {
								const long kept = args.ArgC() > 1 ? std::strtol(args.Arg(1), nullptr, 10) : 0;
								if (kept < 1)
								{
									Msg("standin_log_keep N: N from 1 to %zu\n", CStandInCalls::MOST_KEPT_RECORDS);
									return;
								}
								StandInCalls().SetKeptRecords(static_cast<size_t>(kept));
							});
	console.RegisterCommand("world_render_settings",
							"Prints the level's occlusion parameters and prop fade range the client gave.",
							[](const CCommandArgs &) {
								const OcclusionParams_t &occlusion = EngineClient().OcclusionParameters();
								Msg("occlusion: max occludee area %g, min occluder area %g\n",
									occlusion.m_flMaxOccludeeArea, occlusion.m_flMinOccluderArea);
								Msg("prop screen fade: min width %g, max width %g\n", ModelInfo().MinScreenFadeSize(),
									ModelInfo().MaxScreenFadeSize());
							});
	m_Pictures.RegisterCommands(console);
	m_CenterPrint.RegisterCommands(console);
	m_Pictures.ReadCommandLine();
	RegisterGuiCommands(console);
	int nScreenWidth = 0, nScreenHeight = 0;
	ScreenSizeOfCommandLine(nScreenWidth, nScreenHeight);
	EngineClient().SetScreenSize(nScreenWidth, nScreenHeight);
	CMatRenderContext::Get().SetScreenSize(nScreenWidth, nScreenHeight);
	RegisterMatRenderCommands(console);
	m_flFrameTime = FrameTimeOfCommandLine(m_Globals.m_flIntervalPerTick);
}

void CClientFrame::SetClient(IBaseClientDLL *pClient, const CGameModule &client)
{
	m_pClient = pClient;
	m_pEntityList = static_cast<IClientEntityList *>(client.GetInterface(VCLIENTENTITYLIST_INTERFACE_VERSION));
	m_pPrediction = static_cast<IPrediction *>(client.GetInterface(VCLIENT_PREDICTION_INTERFACE_VERSION));
	m_CenterPrint.SetCenterPrint(static_cast<ICenterPrint *>(client.GetInterface(QCENTERPRINT_INTERFACE_VERSION)));
	SetViewModelLeafSystem(static_cast<IClientLeafSystem *>(
		static_cast<IClientLeafSystemEngine *>(client.GetInterface(CLIENTLEAFSYSTEM_INTERFACE_VERSION))));
	if (m_pPrediction)
		m_pPrediction->Init();
	g_pTracedEntityList = m_pEntityList;
	SoundSpatializer().SetClientEntities(m_pEntityList, LOCAL_CLIENT_INDEX);
	// An entity's overlay texts stand where the client draws the entity.
	DebugOverlay().SetEntityOriginSource([pEntityList = m_pEntityList](int nEntityIndex, Vector &origin) {
		IClientEntity *pEntity = pEntityList ? pEntityList->GetClientEntity(nEntityIndex) : nullptr;
		if (!pEntity)
			return false;
		origin = pEntity->GetAbsOrigin();
		return true;
	});
	m_NetWatch.SetClient(m_pEntityList, m_pPrediction);
	EngineTraceClient().SetEntitySide(CLIENT_TRACE_SIDE);
	m_UserCmds.SetClient(pClient);
	m_Traffic.SetClient(pClient, m_pEntityList);
	m_ConsoleLink.CollectEntries();
	// The client's start-up has bound the UI: its frames run from here.
	GuiUiSystem().Start();
}

void CClientFrame::SetServer(IServerGameClients *pServerClients, IServerGameEnts *pServerEnts,
							 const ClassTableRegistration *pServerClasses)
{
	m_pServerClients = pServerClients;
	m_pServerEnts = pServerEnts;
	m_pServerClasses = pServerClasses;
	m_UserCmds.SetServer(pServerClients);
	m_ConsoleLink.SetServer(pServerClients);
}

void CClientFrame::ShutdownClient()
{
	// The host's own test panels go before the client's panels do.
	DeleteTestPanels();
	if (m_pPrediction)
		m_pPrediction->Shutdown();
	if (m_pClient)
		m_pClient->Shutdown();
	// After the client's panels have gone: what is still marked or posted goes.
	GuiUiSystem().Shutdown();
	m_NetWatch.PrintSummary();
	m_NetWatch.SetClient(nullptr, nullptr);
	DebugOverlay().SetEntityOriginSource(nullptr);
	m_pClient = nullptr;
	m_pEntityList = nullptr;
	m_pPrediction = nullptr;
	m_CenterPrint.SetCenterPrint(nullptr);
	SetViewModelLeafSystem(nullptr);
	g_pTracedEntityList = nullptr;
	SoundSpatializer().SetClientEntities(nullptr, 0);
	EngineTraceClient().ClearEntitySide();
	m_UserCmds.SetClient(nullptr);
	m_Traffic.SetClient(nullptr, nullptr);
}

void CClientFrame::EnterLevel(const std::string &mapName, const CServerFrameState &serverGlobals)
{
	if (!m_pClient)
		return;
	m_Globals.m_nMaxClients = serverGlobals.m_nMaxClients;
	m_Globals.m_nLoadType = serverGlobals.m_nLoadType;
	m_Pictures.EnterLevel(mapName);
	m_flClientTime = serverGlobals.m_flCurTime;
	m_flPendingFrameTime = 0.0;
	// Until its first packet the client's clock is as late as the network's delay.
	m_nClockLagTicks = HostSnapshotChannel().Settings().m_nDelayTicks;
	ConnectChannelFigures(serverGlobals.m_flIntervalPerTick);
	EngineClient().SetLevelName("maps/" + mapName + ".map");
	m_flLastPacketTime = 0.0f;
	SetClientClock(serverGlobals.m_flIntervalPerTick);
	EngineClient().SetInGame(true, LOCAL_CLIENT_INDEX);
	m_ConsoleLink.CollectEntries();
	m_ConsoleLink.ReplicateSharedValues();
	m_ConsoleLink.SendSettings(LOCAL_CLIENT_INDEX);
	m_UserCmds.Reset();
	m_nIncomingAcknowledged = 0;
	m_Calls.clear();
	const auto trace = [this](std::string call) { Trace(std::move(call)); };
	m_Traffic.UpdateStringTables(trace);
	Trace("LevelInitPreEntity(" + mapName + ")");
	m_pClient->LevelInitPreEntity(mapName.c_str());
	Trace("LevelInitPostEntity");
	m_pClient->LevelInitPostEntity();
	// The mouse steers the view while the level runs.
	Trace("IN_ActivateMouse");
	m_pClient->IN_ActivateMouse();
	PrintTrace("client_trace level:");
	// The local client takes the server's entities from here on, beginning with
	// a full update: what prediction kept of earlier packets no longer holds.
	if (m_pPrediction)
		m_pPrediction->OnReceivedUncompressedPacket();
	HostSnapshotChannel().Bind(m_pServerClasses, m_pClient->GetAllClasses(), LOCAL_CLIENT_INDEX - 1);
}

void CClientFrame::LeaveLevel()
{
	HostSnapshotChannel().Unbind();
	if (m_pClient)
	{
		m_Calls.clear();
		Trace("IN_DeactivateMouse");
		m_pClient->IN_DeactivateMouse();
		Trace("LevelShutdown");
		m_pClient->LevelShutdown();
		PrintTrace("client_trace level:");
	}
	m_Traffic.Discard();
	m_Input.Discard();
	SoundSpatializer().DiscardWaiting();
	VoicePlayback().Discard();
	ClientStringTables().Clear();
	CDrawListRecorder::Get().Clear();
	EngineClient().SetInGame(false, LOCAL_CLIENT_INDEX);
	EngineClient().SetLevelName("");
}

void CClientFrame::ConnectChannelFigures(double flTick)
{
	HostClientChannel().Reset(flTick);
	HostSnapshotChannel().SetPacketListeners(
		[](int nTick, bool bLost) { HostClientChannel().SnapshotSent(nTick, bLost); },
		[](int nTick, int nBytes) { HostClientChannel().SnapshotApplied(nTick, nBytes); });
	m_UserCmds.SetPacketListener([this](int nFirst, int nLast, int nBytes, bool bSent) {
		HostClientChannel().CommandsWritten(nFirst, nLast, nBytes, bSent, m_flClientTime);
	});
}

void CClientFrame::SendServerSnapshot(const CServerFrameState &serverGlobals)
{
	m_nServerTick = serverGlobals.m_nTickCount;
	CSnapshotChannel &channel = HostSnapshotChannel();
	if (channel.IsBound() && m_pServerEnts)
	{
		CollectSnapshotSources(*m_pServerEnts, m_pServerClients, LOCAL_CLIENT_INDEX - 1, m_Sources);
		channel.SendTick(m_nServerTick, m_Sources, m_UserCmds.LastSentCommandNumber());
	}
}

void CClientFrame::AfterServerTick(const CServerFrameState &serverGlobals)
{
	if (!m_pClient)
		return;
	SendServerSnapshot(serverGlobals);
	m_flPendingFrameTime += serverGlobals.m_flIntervalPerTick;
	while (m_flPendingFrameTime + FRAME_TIME_EPSILON >= m_flFrameTime)
	{
		m_flPendingFrameTime -= m_flFrameTime;
		RunFrame(serverGlobals, m_flFrameTime);
	}
}

void CClientFrame::ShowLevelAsItStands(const CServerFrameState &serverGlobals)
{
	if (!m_pClient)
		return;
	SendServerSnapshot(serverGlobals);
	RunFrame(serverGlobals, 0.0);
}

void CClientFrame::Trace(std::string call)
{
	if (m_bTrace)
		m_Calls.push_back(std::move(call));
}

void CClientFrame::Stage(int nStage)
{
	Trace(STAGE_NAMES[nStage]);
	m_pClient->FrameStageNotify(static_cast<ClientFramePhase_t>(nStage));
}

void CClientFrame::SetClientClock(double flTick)
{
	// A level's clock starts at 0: before its first packet a late client waits there.
	const double flClockTime = std::max(0.0, m_flClientTime - m_nClockLagTicks * flTick);
	m_Globals.m_flCurTime = static_cast<float>(flClockTime);
	m_Globals.m_nTickCount = static_cast<int>(std::lround(std::floor(flClockTime / flTick + FRAME_TIME_EPSILON)));
	m_Globals.m_flIntervalPerTick = static_cast<float>(flTick);
	m_Globals.m_flInterpolationAmount = static_cast<float>(flClockTime / flTick - std::floor(flClockTime / flTick));
	EngineClient().SetClocks(static_cast<float>(flClockTime), m_flLastPacketTime);
}

void CClientFrame::RunFrame(const CServerFrameState &serverGlobals, double flElapsed)
{
	m_Calls.clear();
	++m_nFrame;
	const double flTick = serverGlobals.m_flIntervalPerTick;
	// The frame clock runs on the client's frames; each tick boundary it crosses is a client tick.
	const double flPreviousTime = m_flClientTime;
	m_flClientTime += flElapsed;
	const long nTicksBefore = std::lround(std::floor(flPreviousTime / flTick + FRAME_TIME_EPSILON));
	const long nTicksAfter = std::lround(std::floor(m_flClientTime / flTick + FRAME_TIME_EPSILON));
	m_Globals.m_flFrameTime = static_cast<float>(flElapsed);
	m_Globals.m_flRealTime = static_cast<float>(Plat_FloatTime());
	m_Globals.m_nFrameCount = m_nFrame;
	SetClientClock(flTick);

	// The commands sent before this frame have been run by the server's tick
	// (what net_predcheck compares against; prediction learns it from snapshots).
	const int nAcknowledged = m_UserCmds.LastSentCommandNumber();
	const auto trace = [this](std::string call) { Trace(std::move(call)); };
	m_Input.Deliver(m_pClient, trace);
	for (long nTick = nTicksBefore; nTick < nTicksAfter; ++nTick)
	{
		Trace("CreateMove(" + std::to_string(m_UserCmds.LastCommandNumber() + 1) + ")");
		m_UserCmds.CreateMove(serverGlobals.m_flIntervalPerTick, true);
	}
	if (nTicksAfter == nTicksBefore)
	{
		Trace("ExtraMouseSample");
		m_pClient->ExtraMouseSample(static_cast<float>(flElapsed), true);
	}
	if (m_UserCmds.SendPackets(LOCAL_CLIENT_INDEX) > 0)
		Trace("WriteUsercmdDeltaToBuffer");
	m_ConsoleLink.ReplicateSharedValues();
	m_ConsoleLink.SendSettings(LOCAL_CLIENT_INDEX);

	Stage(0);
	// Prediction hears of the commands the snapshot the frame applies
	// acknowledges: those the server had run when it sent it.
	const int nDueAcknowledgement = HostSnapshotChannel().AcknowledgedCommandDue(m_nServerTick);
	if (nDueAcknowledgement >= 0)
		RunNetworkUpdate(std::max(0, nDueAcknowledgement - m_nIncomingAcknowledged), flTick);
	m_Traffic.Deliver(LOCAL_CLIENT_INDEX, trace);
	if (m_pPrediction)
	{
		Trace("Update");
		m_pPrediction->Update(HostSnapshotChannel().LastAppliedTick(), true, m_nIncomingAcknowledged,
							  m_UserCmds.LastCommandNumber());
		// The render stage interpolates a drawn player a tick behind what prediction made.
		m_NetWatch.AfterPrediction(nAcknowledged, m_UserCmds.LastCommandNumber());
	}
	Stage(5);
	Trace("HudUpdate");
	m_pClient->HudUpdate(true);
	int width = 0, height = 0;
	EngineClient().GetScreenSize(width, height);
	vrect_t rect{0, 0, width, height};
	VoicePlayback().UpdateMouths(m_pEntityList, m_Globals.m_flCurTime);
	Trace("View_Render");
	CDrawListRecorder::Get().BeginFrame(serverGlobals.m_nTickCount, width, height);
	m_pClient->View_Render(&rect);
	// The UI paints over the view, into the same frame.
	RunGuiFrame(flElapsed);
	CDrawListRecorder::Get().EndFrame();
	m_Pictures.AfterFrame(serverGlobals.m_nTickCount);
	WarnOfCacheLocks();
	// The sound system places the sounds started since the last frame.
	SoundSpatializer().PlaceWaitingSounds();
	Stage(6);
	m_NetWatch.AfterFrame(m_nFrame);

	PrintTrace("client_trace frame " + std::to_string(m_nFrame) + ":");
}

void CClientFrame::RunNetworkUpdate(int nNewlyAcknowledged, double flTick)
{
	CSnapshotChannel &channel = HostSnapshotChannel();
	const int nNewestTick = channel.NewestTickDue(m_nServerTick);
	m_flLastPacketTime = static_cast<float>(nNewestTick * flTick);
	EngineClient().SetClocks(m_Globals.m_flCurTime, m_flLastPacketTime);
	if (m_pPrediction)
	{
		Trace("PreEntityPacketReceived");
		m_pPrediction->PreEntityPacketReceived(nNewlyAcknowledged, nNewestTick);
	}
	Stage(1);
	Trace("Snapshot");
	// Each packet's times arrive against the server tick it was sent at.
	const int nClockTick = m_Globals.m_nTickCount;
	const int nApplied = channel.Deliver(m_nServerTick, [this](int nPacketTick) { m_Globals.m_nTickCount = nPacketTick; });
	m_Globals.m_nTickCount = nClockTick;
	if (nApplied > 0)
	{
		m_nClockLagTicks = std::max(0, m_nServerTick - channel.LastAppliedTick());
		HostClientChannel().SetLatency(static_cast<float>(m_nClockLagTicks * flTick));
		SetClientClock(flTick);
	}
	Stage(2);
	Stage(3);
	Stage(4);
	m_nIncomingAcknowledged = channel.LastAppliedAcknowledgement();
	if (m_pPrediction)
	{
		Trace("PostNetworkDataReceived");
		m_pPrediction->PostNetworkDataReceived(nNewlyAcknowledged);
	}
}

void CClientFrame::WarnOfCacheLocks()
{
	const int nDepth = EngineCache().LockDepth();
	if (nDepth != 0 && !m_bCacheLockWarned)
		Warning("vantira: the client left the model cache locked %d deep after frame %d\n", nDepth, m_nFrame);
	m_bCacheLockWarned = m_bCacheLockWarned || nDepth != 0;
}

void CClientFrame::PrintTrace(const std::string &title)
{
	if (!m_bTrace)
		return;
	std::string line = title;
	for (const std::string &call : m_Calls)
		line += " " + call;
	Msg("%s\n", line.c_str());
	m_Calls.clear();
}
