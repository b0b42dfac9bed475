// TestCommandTest: the developer test commands run through a host console over
// a level of the host's, with the host's partition, traces and debug overlay,
// and a local player on demand.
#pragma once

#include "../leveltracefixture.h"
#include "../playertestfixture.h"

#include "dlls/entities/debug/debugoverlay.h"
#include "engine/console/hostconsole.h"
#include "engine/services/debugoverlay.h"
#include "ostrum1/convar/convar.h"

#include <string>

extern ConCommand Test_EHandle;
extern ConCommand Test_ProxyToggle_EnableProxy;
extern ConCommand Test_ProxyToggle_SetValue;
extern ConCommand Test_InitRandomEntitySpawner;
extern ConCommand Test_SpawnRandomEntities;
extern ConCommand Test_RandomizeInPVS;
extern ConCommand Test_RemoveAllRandomEntities;
extern ConCommand Test_CreateEntity;
extern ConCommand Test_RandomPlayerPosition;
extern ConCommand kdtree_test;
extern ConCommand voxeltree_view;
extern ConCommand voxeltree_playerview;
extern ConCommand voxeltree_box;
extern ConCommand voxeltree_sphere;

inline ConCommand *const g_TestCommands[] = {
	&Test_EHandle,		  &Test_ProxyToggle_EnableProxy, &Test_ProxyToggle_SetValue,	&Test_InitRandomEntitySpawner,
	&Test_SpawnRandomEntities, &Test_RandomizeInPVS,	   &Test_RemoveAllRandomEntities, &Test_CreateEntity,
	&Test_RandomPlayerPosition, &kdtree_test,			   &voxeltree_view,				  &voxeltree_playerview,
	&voxeltree_box,		  &voxeltree_sphere,
};

class TestCommandTest : public LevelTraceTest
{
protected:
	void SetUp() override
	{
		LevelTraceTest::SetUp();
		EngineServer().SetConsole(&Console());
		DebugOverlay().ClearAllOverlays();
		g_pDebugOverlay = &DebugOverlay();
		m_Globals.m_pszMapName = "testcmds";
		LoadLevel("testcmds", "{ \"classname\" \"worldspawn\" { box ( -256 -256 -16 ) ( 256 256 0 ) } }\n");
	}
	void TearDown() override
	{
		g_pDebugOverlay = nullptr;
		DebugOverlay().ClearAllOverlays();
		EngineServer().SetConsole(nullptr);
		EngineServer().SetMaxClients(1);
		LevelTraceTest::TearDown();
	}

	// Runs one console line and answers what it printed.
	std::string Run(const std::string &line)
	{
		testsupport::CSpewCapture capture;
		Console().Service().ExecuteCommand(line);
		return capture.Text();
	}

	// The local player of a one-client server, standing at the origin.
	CUtilTestPlayer *AddLocalPlayer(const Vector &origin)
	{
		m_Globals.m_nMaxClients = 1;
		EngineServer().SetMaxClients(1);
		EngineServer().Clients().Connect("player1", false);
		auto *pPlayer = static_cast<CUtilTestPlayer *>(CreateEntityByName("test_util_player", 1));
		pPlayer->SetAbsOrigin(origin);
		return pPlayer;
	}

private:
	// A console whose commands of the same names run the library's commands,
	// which read their words from it through the engine service.
	static CHostConsole &Console()
	{
		static CHostConsole s_Console;
		static const bool s_bRegistered = [] {
			for (ConCommand *pCommand : g_TestCommands)
				s_Console.RegisterCommand(pCommand->GetName(), "",
										  [pCommand](const CCommandArgs &) { pCommand->Dispatch(); });
			return true;
		}();
		(void)s_bRegistered;
		return s_Console;
	}
};
