#include "cl_dll/clientframework/qdclient.h"

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/dllconvaraccessor.h"
#include "cl_dll/clientframework/input/iinput.h"
#include "cl_dll/clientframework/input/input.h"
#include "cl_dll/clientframework/input/keybutton.h"
#include "cl_dll/clientframework/recvtables/clientclasslist.h"
#include "cl_dll/clientframework/recvtables/recvproxies.h"

namespace
{
CDLL_ConVarAccessor g_ConVarAccessor;
} // namespace

bool CQDClient::Init(InterfaceFactory appSystemFactory, InterfaceFactory, CGlobalVarsBase *pGlobals)
{
	if (!ObtainClientEngineServices(appSystemFactory, pGlobals))
		return false;
	InstallConVarAccessor(&g_ConVarAccessor);
	// The input, on the UI's cursor.
	ConnectInputCursor(appSystemFactory);
	g_pInput->Init();
	return true;
}

// The operations below do no work yet beyond what they store: the client's
// services behind them come with their own subsystems.
void CQDClient::Shutdown()
{
	g_pInput->Shutdown();
}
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
void CQDClient::InstallStringTableCallback(const char *) {}

void CQDClient::FrameStageNotify(ClientFrameStage_t stage)
{
	m_CurrentFrameStage = stage;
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
