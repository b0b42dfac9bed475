#include "cl_dll/clientframework/qdclient.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/datachangedevents.h"
#include "cl_dll/clientframework/dllconvaraccessor.h"
#include "cl_dll/clientframework/interpolation/interpolationcontext.h"
#include "cl_dll/clientframework/recvtables/clientclasslist.h"
#include "cl_dll/clientframework/recvtables/recvproxies.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/ispatialpartition.h"
#include "ostrum0/vprof.h"

namespace
{
CDLL_ConVarAccessor g_ConVarAccessor;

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
	return true;
}

// The operations below do no work yet beyond what they store: the client's
// services behind them come with their own subsystems.
void CQDClient::Shutdown() {}
void CQDClient::LevelInitPreEntity(const char *) {}
void CQDClient::LevelInitPostEntity() {}
void CQDClient::LevelShutdown() {}

ClientClassRegistration *CQDClient::GetAllClasses()
{
	return ClientClassListHead();
}

int CQDClient::HudVidInit()
{
	return 1;
}

void CQDClient::HudProcessInput(bool) {}
void CQDClient::HudUpdate(bool) {}
void CQDClient::HudReset() {}
void CQDClient::HudText(const char *) {}

void CQDClient::IN_ActivateMouse() {}
void CQDClient::IN_DeactivateMouse() {}
void CQDClient::IN_MouseEvent(int, bool) {}
void CQDClient::IN_Accumulate() {}
void CQDClient::IN_ClearStates() {}

bool CQDClient::IN_IsKeyDown(const char *, bool &bIsDown)
{
	bIsDown = false;
	return false;
}

// No key is the client's own yet: the engine handles every one.
int CQDClient::IN_KeyEvent(int, int, const char *)
{
	return 1;
}

void CQDClient::CreateMove(int, float, bool) {}
void CQDClient::ExtraMouseSample(float, bool) {}

bool CQDClient::WriteUsercmdDeltaToBuffer(CBitWriter *, int, int, bool)
{
	return false;
}

void CQDClient::EncodeUserCmdToBuffer(CBitWriter &, int) {}
void CQDClient::DecodeUserCmdFromBuffer(CBitReader &, int) {}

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
void CQDClient::InstallStringTableCallback(const char *) {}

void CQDClient::FrameStageNotify(ClientFrameStage_t stage)
{
	m_CurrentFrameStage = stage;
	switch (stage)
	{
	case FRAME_NET_UPDATE_START:
	{
		PROFILE_SCOPE("CQDClient::FrameStageNotify FRAME_NET_UPDATE_START");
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
	SuppressClientPartitionLists(false);
	DeliverDataChangedEvents();
}

bool CQDClient::DispatchUserMessage(int, CBitReader &)
{
	return false;
}

SaveGameBuffer_t *CQDClient::SaveInit(int)
{
	return nullptr;
}

void CQDClient::SaveWriteFields(SaveGameBuffer_t *, const char *, void *, datadescmap_t *, fielddesc_t *, int) {}
void CQDClient::SaveReadFields(SaveGameBuffer_t *, const char *, void *, datadescmap_t *, fielddesc_t *, int) {}
void CQDClient::PreSave(SaveGameBuffer_t *) {}
void CQDClient::Save(SaveGameBuffer_t *) {}
void CQDClient::WriteSaveHeaders(SaveGameBuffer_t *) {}
void CQDClient::ReadRestoreHeaders(SaveGameBuffer_t *) {}
void CQDClient::Restore(SaveGameBuffer_t *, bool) {}
void CQDClient::DispatchOnRestore() {}

const CStandardRecvProxies *CQDClient::GetStandardRecvProxies()
{
	return ::GetStandardRecvProxies();
}

void CQDClient::WriteSaveGameScreenshot(const char *) {}
void CQDClient::EmitSentenceCloseCaption(const char *) {}
void CQDClient::EmitCloseCaption(const char *, float) {}

EXPOSE_SINGLE_INTERFACE(CQDClient, IBaseClientDLL, CLIENT_DLL_INTERFACE_VERSION);
