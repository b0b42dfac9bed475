// CNPCTestFloor: real floor for NPCs standing at height 0 in fixtures that have
// no level of their own: a level loaded by the host whose one world brush has
// its top 1 unit below them (a box resting exactly on a floor starts in it),
// the world entity the host's traces name as what they hit, and the host's
// trace service that the NPC's move probe asks. Unload puts back all Load set.
#pragma once

#include "dlls/entities/mapload/entityfactory.h"
#include "engine/level/hostlevel.h"
#include "engine/level/levelloader.h"
#include "interfaces/ienginetraceserver.h"
#include "ostrum1/interface/interface.h"

#include <gtest/gtest.h>

#include <string>

class CNPCTestFloor
{
public:
	// The floor's top; it spans -1024 to 1024 on both axes.
	static constexpr float TOP = -1.0f;

	void Load()
	{
		if (!m_bLoaded)
			m_pSavedTrace = g_pEngineTrace;
		m_bLoaded = true;
		std::string error;
		HostLevel().SetLevel(LoadLevelText(
			"npcfloor", "{ \"classname\" \"worldspawn\" { box ( -1024 -1024 -17 ) ( 1024 1024 -1 ) } }\n", error));
		ASSERT_TRUE(error.empty()) << error;
		g_pEngineTrace = static_cast<IEngineTraceServer *>(CreateInterface(ENGINETRACESERVER_INTERFACE_VERSION, nullptr));
		ASSERT_NE(g_pEngineTrace, nullptr);
		CBaseEntity *pWorld = CreateEntityByName("worldspawn", 0);
		ASSERT_NE(pWorld, nullptr);
		HostLevel().SetWorldEntity(pWorld);
	}
	// Called before the entities go, which take the world entity with them:
	// the host is left without a level and the trace service is the one from
	// before Load.
	void Unload()
	{
		if (!m_bLoaded)
			return;
		m_bLoaded = false;
		HostLevel().SetWorldEntity(nullptr);
		HostLevel().SetLevel(nullptr);
		g_pEngineTrace = m_pSavedTrace;
		m_pSavedTrace = nullptr;
	}

private:
	IEngineTraceServer *m_pSavedTrace = nullptr;
	bool m_bLoaded = false;
};
