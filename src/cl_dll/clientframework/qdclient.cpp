#include "cl_dll/clientframework/qdclient.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/bones/boneaccess.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/datachangedevents.h"
#include "cl_dll/clientframework/dllconvaraccessor.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/gamerules/gamerulescreation.h"
#include "cl_dll/clientframework/input/iinput.h"
#include "cl_dll/clientframework/input/input.h"
#include "cl_dll/clientframework/input/keybutton.h"
#include "cl_dll/clientframework/interpolation/interpolationcontext.h"
#include "cl_dll/clientframework/recvtables/clientclasslist.h"
#include "cl_dll/clientframework/recvtables/recvproxies.h"
#include "cl_dll/clientframework/saverestore/clientblockhandlers.h"
#include "cl_dll/clientframework/saverestore/clientsavedata.h"
#include "cl_dll/clientframework/saverestore/entitysaverestoreblockhandler.h"
#include "cl_dll/clientframework/saverestore/restoredentities.h"
#include "cl_dll/clientframework/thinklist/clientthinklist.h"
#include "game_shared/gamesystem.h"
#include "game_shared/saverestore/restore.h"
#include "game_shared/saverestore/save.h"
#include "game_shared/saverestore/saverestoreblockset.h"
#include "game_shared/stringpool/gamestringpool.h"
#include "interfaces/ipvsnotify.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/ispatialpartition.h"
#include "ostrum0/vprof.h"

namespace
{
CDLL_ConVarAccessor g_ConVarAccessor;

// The frame's client thinks, then every entity the server sends simulates.
void SimulateEntities()
{
	ClientThinkList().PerformThinkFunctions();
	C_BaseEntityIterator iterator;
	while (C_BaseEntity *pEntity = iterator.Next())
		pEntity->Simulate();
}

// An entity told it is in the PVS that the view did not see there this frame
// is told it left; one it saw keeps its place for the next frame's check.
void NotifyEntitiesLeavingPVS()
{
	CClientEntityList::PVSNotifyList_t &notifiers = ClientEntityList().GetPVSNotifiers();
	for (unsigned short i = notifiers.Head(); i != notifiers.InvalidIndex(); i = notifiers.Next(i))
	{
		CPVSNotifyInfo &info = notifiers[i];
		if (!(info.m_InPVSStatus & INPVS_YES))
			continue;
		if (info.m_InPVSStatus & INPVS_THISFRAME)
		{
			info.m_InPVSStatus &= static_cast<unsigned char>(~INPVS_THISFRAME);
			continue;
		}
		info.m_InPVSStatus &= static_cast<unsigned char>(~INPVS_YES);
		info.m_pNotify->OnPVSStatusChanged(false);
	}
}

// The client's partition lists are held still while network data is applied
// and while entities are brought to the render time.
void SuppressClientPartitionLists(bool bSuppress)
{
	if (g_pSpatialPartition)
		g_pSpatialPartition->SuppressLists(PARTLIST_CLIENT_SUPPRESSED, bSuppress);
}
} // namespace

bool CQDClient::Init(InterfaceFactory appSystemFactory, InterfaceFactory, CGlobalVarsBase *pGlobals)
{
	if (!ObtainClientEngineServices(appSystemFactory, pGlobals))
		return false;
	InstallConVarAccessor(&g_ConVarAccessor);
	// The input, on the UI's cursor.
	ConnectInputCursor(appSystemFactory);
	g_pInput->Init();
	// The game string pool, first of the systems added here.
	GameSystems_Add(GetGameStringPoolSystem());
	GameSystems_Add(&ClientThinkList());
	if (!GameSystems_InitAll())
		return false;
	// Client save and restore: the blocks of the client's save data.
	AddClientSaveBlockHandlers();
	return true;
}

void CQDClient::Shutdown()
{
	// Client save and restore: the blocks of the client's save data.
	RemoveClientSaveBlockHandlers();
	g_pInput->Shutdown();
	GameSystems_ShutdownAll();
}

void CQDClient::LevelInitPreEntity(const char *pszMapName)
{
	if (m_bLevelInitialized)
		return;
	m_bLevelInitialized = true;
	GameSystems_LevelInitPreEntity(pszMapName);
}

void CQDClient::LevelInitPostEntity()
{
	GameSystems_LevelInitPostEntity();
}

void CQDClient::LevelShutdown()
{
	if (!m_bLevelInitialized)
		return;
	m_bLevelInitialized = false;
	C_BaseEntity::SetAbsQueriesValid(false);
	GameSystems_LevelShutdownPreEntity();
	ClientEntityList().Release();
	GameSystems_LevelShutdownPostEntity();
}

// The operations below do no work yet beyond what they store: the client's
// services behind them come with their own subsystems.

ClientClassRegistration *CQDClient::GetAllClasses()
{
	return ClientClassListHead();
}

int CQDClient::HudVidInit()
{
	return 1;
}

void CQDClient::HudProcessInput(bool)
{
	g_pInput->ControllerCommands();
}
void CQDClient::HudUpdate(bool) {}
void CQDClient::HudReset() {}
void CQDClient::HudText(const char *) {}

void CQDClient::IN_ActivateMouse()
{
	g_pInput->ActivateMouse();
}

void CQDClient::IN_DeactivateMouse()
{
	g_pInput->DeactivateMouse();
}

void CQDClient::IN_MouseEvent(int mouseState, bool bDown)
{
	g_pInput->MouseEvent(mouseState, bDown);
}

void CQDClient::IN_Accumulate()
{
	g_pInput->AccumulateMouse();
}

void CQDClient::IN_ClearStates()
{
	g_pInput->ClearStates();
}

bool CQDClient::IN_IsKeyDown(const char *pszButtonName, bool &bIsDown)
{
	const KeyButton *pButton = g_pInput->FindKey(pszButtonName);
	if (!pButton)
		return false;
	bIsDown = (pButton->m_nState & KEY_STATE_DOWN) != 0;
	return true;
}

int CQDClient::IN_KeyEvent(int eventCode, int keyNum, const char *pszCurrentBinding)
{
	return g_pInput->KeyEvent(eventCode, keyNum, pszCurrentBinding);
}

void CQDClient::CreateMove(int sequenceNumber, float inputSampleFrametime, bool bActive)
{
	g_pInput->CreateMove(sequenceNumber, inputSampleFrametime, bActive);
}

void CQDClient::ExtraMouseSample(float frametime, bool bActive)
{
	g_pInput->ExtraMouseSample(frametime, bActive);
}

bool CQDClient::WriteUsercmdDeltaToBuffer(CBitWriter *pBuffer, int from, int to, bool bIsNewCommand)
{
	return g_pInput->WriteUsercmdDeltaToBuffer(pBuffer, from, to, bIsNewCommand);
}

void CQDClient::EncodeUserCmdToBuffer(CBitWriter &buffer, int slot)
{
	g_pInput->EncodeUserCmdToBuffer(buffer, slot);
}

void CQDClient::DecodeUserCmdFromBuffer(CBitReader &buffer, int slot)
{
	g_pInput->DecodeUserCmdFromBuffer(buffer, slot);
}

void CQDClient::View_Render(vrect_t *) {}
void CQDClient::RenderView(const CViewSetup &, int, bool) {}
void CQDClient::View_Fade(ScreenFade_t *) {}
void CQDClient::SetCrosshairAngle(const QAngle &) {}
void CQDClient::InitSprite(CEngineSprite *, const char *) {}
void CQDClient::ShutdownSprite(CEngineSprite *) {}

int CQDClient::GetSpriteSize() const
{
	return 48;
}

void CQDClient::VoiceStatus(int, int) {}

// The rules object comes from the "GameRulesCreation" table.
void CQDClient::InstallStringTableCallback(const char *)
{
	InstallGameRulesCreationCallback();
}

void CQDClient::FrameStageNotify(ClientFrameStage_t stage)
{
	m_CurrentFrameStage = stage;
	switch (stage)
	{
	case FRAME_NET_UPDATE_START:
	{
		PROFILE_SCOPE("CQDClient::FrameStageNotify FRAME_NET_UPDATE_START");
		// World transforms are not recomputed while network data is applied.
		C_BaseEntity::SetAbsQueriesValid(false);
		g_flLastPacketTimestamp = g_pEngineClient ? g_pEngineClient->GetLastTimeStamp() : 0.0f;
		SuppressClientPartitionLists(true);
		break;
	}
	case FRAME_NET_UPDATE_POSTDATAUPDATE_START:
	{
		PROFILE_SCOPE("CQDClient::FrameStageNotify FRAME_NET_UPDATE_POSTDATAUPDATE_START");
		break;
	}
	case FRAME_NET_UPDATE_POSTDATAUPDATE_END:
	{
		PROFILE_SCOPE("CQDClient::FrameStageNotify FRAME_NET_UPDATE_POSTDATAUPDATE_END");
		break;
	}
	case FRAME_NET_UPDATE_END:
		C_BaseEntity::SetAbsQueriesValid(true);
		SuppressClientPartitionLists(false);
		break;
	case FRAME_RENDER_START:
	{
		PROFILE_SCOPE("CQDClient::FrameStageNotify FRAME_RENDER_START");
		OnRenderStart();
		break;
	}
	case FRAME_RENDER_END:
	{
		PROFILE_SCOPE("CQDClient::FrameStageNotify FRAME_RENDER_END");
		CBoneAccess::AllowBoneAccess(false, false);
		NotifyEntitiesLeavingPVS();
		break;
	}
	default:
		break;
	}
}

void CQDClient::OnRenderStart()
{
	PROFILE_SCOPE("OnRenderStart");
	CEngineCacheLock lock;
	SuppressClientPartitionLists(true);
	C_BaseEntity::InterpolateServerEntities();
	CBoneAccess::InvalidateBoneCaches();
	C_BaseEntity::SetAbsQueriesValid(true);
	CBoneAccess::AllowBoneAccess(true, false);
	C_BaseEntity::MarkPendingTransformsDirty();
	SuppressClientPartitionLists(false);
	DeliverDataChangedEvents();
	SimulateEntities();
	C_BaseEntity::RecomputePendingTransforms();
}

bool CQDClient::DispatchUserMessage(int, CBitReader &)
{
	return false;
}

SaveGameBuffer_t *CQDClient::SaveInit(int nSize)
{
	return ClientSaveInit(nSize);
}

void CQDClient::SaveWriteFields(SaveGameBuffer_t *pSaveData, const char *pszName, void *pBaseData, datadescmap_t *pMap,
								fielddesc_t *pFields, int fieldCount)
{
	CSave save(static_cast<CSaveGameData *>(pSaveData));
	save.WriteFields(pszName, pBaseData, pMap, pFields, fieldCount);
}

void CQDClient::SaveReadFields(SaveGameBuffer_t *pSaveData, const char *pszName, void *pBaseData, datadescmap_t *pMap,
							   fielddesc_t *pFields, int fieldCount)
{
	CRestore restore(static_cast<CSaveGameData *>(pSaveData));
	restore.ReadFields(pszName, pBaseData, pMap, pFields, fieldCount);
}

void CQDClient::PreSave(SaveGameBuffer_t *pSaveData)
{
	g_pGameSaveRestoreBlockSet->PreSave(static_cast<CSaveGameData *>(pSaveData));
}

void CQDClient::Save(SaveGameBuffer_t *pSaveData)
{
	CSave save(static_cast<CSaveGameData *>(pSaveData));
	g_pGameSaveRestoreBlockSet->Save(&save);
}

void CQDClient::WriteSaveHeaders(SaveGameBuffer_t *pSaveData)
{
	CSave save(static_cast<CSaveGameData *>(pSaveData));
	g_pGameSaveRestoreBlockSet->WriteSaveHeaders(&save);
	g_pGameSaveRestoreBlockSet->PostSave();
}

void CQDClient::ReadRestoreHeaders(SaveGameBuffer_t *pSaveData)
{
	CRestore restore(static_cast<CSaveGameData *>(pSaveData));
	g_pGameSaveRestoreBlockSet->PreRestore();
	g_pGameSaveRestoreBlockSet->ReadRestoreHeaders(&restore);
	if (!restore.IsValid())
		EntitySaveRestoreBlockHandler().AbandonRestore("the block headers are cut short");
}

void CQDClient::Restore(SaveGameBuffer_t *pSaveData, bool bCreatePlayers)
{
	CRestore restore(static_cast<CSaveGameData *>(pSaveData));
	g_pGameSaveRestoreBlockSet->Restore(&restore, bCreatePlayers);
	if (!restore.IsValid())
		EntitySaveRestoreBlockHandler().AbandonRestore("the blocks are cut short");
	g_pGameSaveRestoreBlockSet->PostRestore();
}

void CQDClient::DispatchOnRestore()
{
	DispatchRestoredEntities();
}

const CStandardRecvProxies *CQDClient::GetStandardRecvProxies()
{
	return ::GetStandardRecvProxies();
}

void CQDClient::WriteSaveGameScreenshot(const char *) {}
void CQDClient::EmitSentenceCloseCaption(const char *) {}
void CQDClient::EmitCloseCaption(const char *, float) {}

EXPOSE_SINGLE_INTERFACE(CQDClient, IBaseClientDLL, CLIENT_DLL_INTERFACE_VERSION);
