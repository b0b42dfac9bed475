/*
 * Connects a client library to the engine's services and forwards level starts, server ticks and
 * saves to the client frame object and the client interface. PrepareServices comes first, because
 * it stores the file system factory that the client can ask for through ClientFactory during its
 * start-up. StartClient then sets m_pClient and EnterLevel sets m_bInLevel, and the level, tick
 * and save calls do nothing until the state they need is set. Shutdown runs the other way: the
 * level ends, then the client, and the destructor unhooks the services.
 */
#include "engine/host/clienthost.h"

#include "engine/console/hostconsole.h"
#include "engine/host/clientframe.h"
#include "engine/gui/guifiles.h"
#include "engine/host/gamemodule.h"
#include "engine/host/savegamefile.h"
#include "engine/services/cvarservice.h"
#include "engine/services/engineclient.h"
#include "engine/services/materialsystem.h"
#include "engine/services/modelinfo.h"
#include "engine/services/shaderside/shaderplugin.h"
#include "engine/services/staticpropmgrclient.h"
#include "engine/services/voiceplayback.h"
#include "interfaces/ibaseclientdll.h"
#include "interfaces/iqfilesystem.h"
#include "interfaces/iqphysicscollision.h"
#include "ostrum0/dbg.h"

namespace
{
// The file system module's factory, which the client's factory asks after the engine's own.
InterfaceFactory g_FileSystemFactory = nullptr;

// A name both factories know resolves to the engine's own interface. Being a free function, this
// has no host object to ask, so the file system's factory is kept at file scope.
void *ClientFactory(const char *pszName, int *pReturnCode)
{
	if (void *pInterface = GetOwnFactory()(pszName, pReturnCode))
		return pInterface;
	return g_FileSystemFactory ? g_FileSystemFactory(pszName, pReturnCode) : nullptr;
}

IQFileSystem *ClientHostFileSystem()
{
	return g_FileSystemFactory ? static_cast<IQFileSystem *>(g_FileSystemFactory(QFILESYSTEM_INTERFACE_VERSION, nullptr))
							   : nullptr;
}
} // namespace

// The frame keeps a reference to m_Globals, so that member must stay declared ahead of m_pFrame:
// it is then built first and destroyed last.
CClientHost::CClientHost() : m_pFrame(std::make_unique<CClientFrame>(m_Globals))
{
}

CClientHost::~CClientHost()
{
	// The services must not reach the file system, the console or this host once they are gone.
	EngineClient().SetConsole(nullptr);
	EngineClient().SetCommandForwarder(nullptr);
	HostCvarService().SetUnknownCommandHandler(nullptr);
	EngineClient().SetKeyHandler(nullptr);
	g_FileSystemFactory = nullptr;
	MaterialSystem().SetClientFactory(nullptr);
	MaterialSystem().SetFileSystem(nullptr);
	CShaderPlugin::Get().Unload();
	SetGuiFileSystem(nullptr);
	VoicePlayback().SetFileSystem(nullptr);
}

void CClientHost::PrepareServices(CHostConsole &console, InterfaceFactory fileSystemFactory, int nMaxClients)
{
	// Stored before anything else, since ClientHostFileSystem reads it on the next line.
	g_FileSystemFactory = fileSystemFactory;
	IQFileSystem *pFileSystem = ClientHostFileSystem();
	MaterialSystem().SetFileSystem(pFileSystem);
	// The material system's shaders come from the plug-in beside the host.
	CShaderPlugin::Get().Load();
	SetGuiFileSystem(pFileSystem);
	VoicePlayback().SetFileSystem(pFileSystem);
	EngineClient().TextMessages().Load(pFileSystem);
	// Filled in before StartClient passes the block's address to the client's Init.
	m_Globals.m_nMaxClients = nMaxClients;
	EngineClient().SetMaxClients(nMaxClients);
	m_pFrame->PrepareServices(console);
}

bool CClientHost::StartClient(const CGameModule &client, InterfaceFactory physicsFactory)
{
	IBaseClientDLL *pClient = static_cast<IBaseClientDLL *>(client.GetInterface(CLIENT_DLL_INTERFACE_VERSION));
	if (!pClient)
	{
		Warning("Client not started: %s has no %s\n", client.FileName(), CLIENT_DLL_INTERFACE_VERSION);
		return false;
	}
	if (!pClient->Init(ClientFactory, physicsFactory, &m_Globals))
	{
		Warning("Client not started: its start-up failed\n");
		return false;
	}
	// Set only once Init has succeeded, so after a failed first start IsRunning stays false and
	// the level calls do nothing.
	m_pClient = pClient;
	EngineClient().SetPhysicsCollision(
		physicsFactory ? static_cast<IQPhysicsCollision *>(physicsFactory(QPHYSICSCOLLISION_INTERFACE_VERSION, nullptr))
					   : nullptr);
	// The client's level start asks for the static props' physics objects.
	StaticPropMgrClient().SetPhysicsFactory(physicsFactory);
	// Material proxies are the client's: made by its factory, released before it goes.
	MaterialSystem().SetClientFactory(client.Factory());
	m_pFrame->SetClient(pClient, client);
	Msg("Client started\n");
	return true;
}

void CClientHost::SetServer(IServerGameClients *pServerClients, IServerGameEnts *pServerEnts,
							const ClassTableRegistration *pServerClasses)
{
	m_pFrame->SetServer(pServerClients, pServerEnts, pServerClasses);
}

void CClientHost::StopClient()
{
	// Runs while the client is still up, because the level's end calls into it; without a level it
	// returns at once.
	LeaveLevel();
	if (!m_pClient)
		return;
	MaterialSystem().SetClientFactory(nullptr);
	EngineClient().SetPhysicsCollision(nullptr);
	m_pFrame->ShutdownClient();
	m_pClient = nullptr;
	StaticPropMgrClient().SetPhysicsFactory(nullptr);
}

void CClientHost::EnterLevel(const std::string &mapName, const CServerFrameState &serverGlobals)
{
	if (!m_pClient)
		return;
	// A level still running is ended first, so every level start on the client is matched by one
	// level end.
	LeaveLevel();
	// A new level reads the text messages again: the file may have changed between levels.
	EngineClient().TextMessages().Load(ClientHostFileSystem());
	m_bInLevel = true;
	m_pFrame->EnterLevel(mapName, serverGlobals);
}

void CClientHost::LeaveLevel()
{
	if (!m_bInLevel)
		return;
	m_bInLevel = false;
	m_pFrame->LeaveLevel();
	MaterialSystem().ReleaseProxies();
	ModelInfo().ClearImages();
}

void CClientHost::AfterServerTick(const CServerFrameState &serverGlobals)
{
	// The flag alone is enough: EnterLevel sets it only with a client present, and StopClient
	// clears it before dropping the client.
	if (m_bInLevel)
		m_pFrame->AfterServerTick(serverGlobals);
}

void CClientHost::ShowLoadedGame(const CServerFrameState &serverGlobals)
{
	if (m_bInLevel)
		m_pFrame->ShowLevelAsItStands(serverGlobals);
}

ClientSaveResult CClientHost::SaveState(CSaveGameSection &section)
{
	if (!m_pClient || !m_bInLevel)
		return ClientSaveResult::NONE;
	SaveGameBuffer_t *pData = m_pClient->SaveInit(0);
	if (!pData)
	{
		Warning("save: the client made no save data; the save holds no client section\n");
		return ClientSaveResult::NONE;
	}
	m_pClient->PreSave(pData);
	m_pClient->Save(pData);
	// The headers follow the data Save wrote: if Save leaves 5000 bytes used, they start at offset
	// 5000. This is set even when the write then fails, so callers must go by the result, not the
	// section.
	section.m_nHeaderStart = pData->m_nUsedBytes;
	m_pClient->WriteSaveHeaders(pData);
	const bool bWritten = !pData->m_bWriteFailed;
	if (bWritten)
		CopySaveData(*pData, section);
	FreeSaveData(pData);
	return bWritten ? ClientSaveResult::WRITTEN : ClientSaveResult::NOT_ENCODED;
}

void CClientHost::WriteSavePicture(const std::string &fileName)
{
	if (m_pClient && m_bInLevel)
		m_pClient->WriteSaveGameScreenshot(fileName.c_str());
}

void CClientHost::RestoreState(const CSaveGameSection &section)
{
	if (!m_pClient || !m_bInLevel)
		return;
	SaveGameBuffer_t *pData = m_pClient->SaveInit(0);
	if (!FillSaveData(section, pData))
	{
		Warning("load: the client's save data cannot hold the client section; the client restores nothing\n");
		if (pData)
			FreeSaveData(pData);
		return;
	}
	m_pClient->ReadRestoreHeaders(pData);
	// SaveState puts the data ahead of the headers, so after the headers are read the position
	// returns to the start for Restore. The count and the pointer describe the same position and
	// must be reset together.
	pData->m_nUsedBytes = 0;
	pData->m_pCurrentData = pData->m_pBaseData;
	m_pClient->Restore(pData, false);
	FreeSaveData(pData);
	// By the time this notice runs, the record is freed and the globals no longer point at it.
	m_pClient->DispatchOnRestore();
}

void CClientHost::FreeSaveData(SaveGameBuffer_t *pData)
{
	// Clears the shared pointer only if it refers to this record, so the client is not left with a
	// pointer to freed memory.
	if (m_Globals.m_pSaveData == static_cast<void *>(pData))
		m_Globals.m_pSaveData = nullptr;
	// The token table goes first, because its address is read from the record freed next.
	EngineClient().SaveFreeMemory(pData->m_pTokens);
	EngineClient().SaveFreeMemory(pData);
}
