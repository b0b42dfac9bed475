#include "dlls/gameinterface/servergamedll.h"

#include "ostrum0/dbg.h"

namespace
{
constexpr float SERVER_TICK_INTERVAL = 0.015f;

enum class FactoryKind
{
	Engine,
	FileSystem
};

struct RequiredInterface
{
	const char *m_pszVersion;
	FactoryKind m_Factory;
};

// The engine services start-up needs, in the order it asks for them.
constexpr RequiredInterface REQUIRED_INTERFACES[] = {
	{"QEngineServer021", FactoryKind::Engine},
	{"VoiceServer001", FactoryKind::Engine},
	{"QEngineCvar002", FactoryKind::Engine},
	{"QEngineServerStringTable001", FactoryKind::Engine},
	{"StaticPropMgrServer002", FactoryKind::Engine},
	{"QEngineRandom001", FactoryKind::Engine},
	{"IEngineSoundServer003", FactoryKind::Engine},
	{"SpatialPartition001", FactoryKind::Engine},
	{"QModelInfoServer001", FactoryKind::Engine},
	{"EngineTraceServer003", FactoryKind::Engine},
	{"QFileSystem012", FactoryKind::FileSystem},
	{"GAMEEVENTSMANAGER001", FactoryKind::Engine},
	{"QEngineCache001", FactoryKind::Engine},
	{"QSoundEmitter001", FactoryKind::Engine},
};
} // namespace

CGlobalVars *gpGlobals = nullptr;

bool CServerGameDLL::DLLInit(InterfaceFactory engineFactory, InterfaceFactory physicsFactory,
							 InterfaceFactory fileSystemFactory, CGlobalVars *pGlobals)
{
	StoreFactories({engineFactory, physicsFactory, fileSystemFactory});

	for (const RequiredInterface &required : REQUIRED_INTERFACES)
	{
		InterfaceFactory factory = required.m_Factory == FactoryKind::Engine ? engineFactory : fileSystemFactory;
		if (!factory || !factory(required.m_pszVersion, nullptr))
		{
			Warning("CServerGameDLL::DLLInit: engine interface %s is missing\n", required.m_pszVersion);
			return false;
		}
	}

	gpGlobals = pGlobals;
	return true;
}

float CServerGameDLL::GetTickInterval() const
{
	return SERVER_TICK_INTERVAL;
}

EXPOSE_SINGLE_INTERFACE(CServerGameDLL, IServerGameDLL, INTERFACEVERSION_SERVERGAMEDLL);
