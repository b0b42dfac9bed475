// The client library's main interface to the engine, "QClient011": start-up and
// shutdown, level start and end, HUD and input hooks, user-command coding, view
// rendering, the frame stages, user messages, string tables, save and restore
// and close captions.
#pragma once

#include "interfaces/savegamebuffer.h"

#include "ostrum1/interface/interface.h"

#define CLIENT_DLL_INTERFACE_VERSION "QClient011"

// The engine's block of frame time, current time, maximum clients and the like.
class CSharedFrameState;
class CBitReader;
class CBitWriter;
class CSpriteMaterial;
class ViewSetup;
class QAngle;
struct ClientClassRegistration;
struct CStandardRecvProxies;
struct ScreenFade_t;
struct datadescmap_t;
struct fielddesc_t;
struct vrect_t;

// The points of a client frame at which the engine calls FrameStageNotify, in frame order.
enum ClientFramePhase_t
{
	FRAME_UNDEFINED = -1,
	FRAME_START = 0,
	FRAME_NET_UPDATE_START = 1,
	FRAME_NET_UPDATE_POSTDATAUPDATE_START = 2,
	FRAME_NET_UPDATE_POSTDATAUPDATE_END = 3,
	FRAME_NET_UPDATE_END = 4,
	FRAME_RENDER_START = 5,
	FRAME_RENDER_END = 6,
};

class IBaseClientDLL
{
public:
	// Starts the library with the engine's factory, the physics factory and the
	// global-variables block; false when a required engine service is missing.
	virtual bool Init(InterfaceFactory appSystemFactory, InterfaceFactory physicsFactory,
					  CSharedFrameState *pGlobals) = 0;
	virtual void Shutdown() = 0;
	virtual void LevelInitPreEntity(const char *pszMapName) = 0;
	virtual void LevelInitPostEntity() = 0;
	virtual void LevelShutdown() = 0;
	// The head of the list of client network classes.
	virtual ClientClassRegistration *GetAllClasses() = 0;

	virtual int HudVidInit() = 0;
	virtual void HudProcessInput(bool bActive) = 0;
	// Once per rendered frame.
	virtual void HudUpdate(bool bActive) = 0;
	virtual void HudReset() = 0;
	virtual void HudText(const char *pszText) = 0;

	virtual void IN_ActivateMouse() = 0;
	virtual void IN_DeactivateMouse() = 0;
	virtual void IN_MouseEvent(int mouseState, bool bDown) = 0;
	virtual void IN_Accumulate() = 0;
	virtual void IN_ClearStates() = 0;
	// False for a button name input does not know; else true with its state.
	virtual bool IN_IsKeyDown(const char *pszButtonName, bool &bIsDown) = 0;
	// Nonzero when the engine is to handle the key itself.
	virtual int IN_KeyEvent(int eventCode, int keyNum, const char *pszCurrentBinding) = 0;
	// Fills the user command of that sequence number.
	virtual void CreateMove(int sequenceNumber, float inputSampleFrametime, bool bActive) = 0;
	virtual void ExtraMouseSample(float frametime, bool bActive) = 0;
	// Writes the command of slot to as a delta against slot from (-1: none).
	virtual bool WriteUsercmdDeltaToBuffer(CBitWriter *pBuffer, int from, int to, bool bIsNewCommand) = 0;
	virtual void EncodeUserCmdToBuffer(CBitWriter &buffer, int slot) = 0;
	virtual void DecodeUserCmdFromBuffer(CBitReader &buffer, int slot) = 0;

	virtual void View_Render(vrect_t *pRect) = 0;
	virtual void RenderView(const ViewSetup &view, int nClearFlags, bool bDrawViewModel) = 0;
	virtual void View_Fade(ScreenFade_t *pFade) = 0;
	virtual void SetCrosshairAngle(const QAngle &angle) = 0;
	virtual void InitSprite(CSpriteMaterial *pSprite, const char *pszMaterialName) = 0;
	virtual void ShutdownSprite(CSpriteMaterial *pSprite) = 0;
	virtual int GetSpriteSize() const = 0;
	virtual void VoiceStatus(int entityIndex, int bTalking) = 0;

	virtual void InstallStringTableCallback(const char *pszTableName) = 0;
	virtual void FrameStageNotify(ClientFramePhase_t stage) = 0;
	// False when the message is unknown or nothing hooks it.
	virtual bool DispatchUserMessage(int messageType, CBitReader &msgData) = 0;

	// Save games, as the server interface's save operations.
	virtual SaveGameBuffer_t *SaveInit(int nSize) = 0;
	virtual void SaveWriteFields(SaveGameBuffer_t *pSaveData, const char *pszName, void *pBaseData,
								 datadescmap_t *pMap, fielddesc_t *pFields, int fieldCount) = 0;
	virtual void SaveReadFields(SaveGameBuffer_t *pSaveData, const char *pszName, void *pBaseData,
								datadescmap_t *pMap, fielddesc_t *pFields, int fieldCount) = 0;
	virtual void PreSave(SaveGameBuffer_t *pSaveData) = 0;
	virtual void Save(SaveGameBuffer_t *pSaveData) = 0;
	virtual void WriteSaveHeaders(SaveGameBuffer_t *pSaveData) = 0;
	virtual void ReadRestoreHeaders(SaveGameBuffer_t *pSaveData) = 0;
	virtual void Restore(SaveGameBuffer_t *pSaveData, bool bCreatePlayers) = 0;
	virtual void DispatchOnRestore() = 0;

	virtual const CStandardRecvProxies *GetStandardRecvProxies() = 0;
	virtual void WriteSaveGameScreenshot(const char *pszFileName) = 0;
	virtual void EmitSentenceCloseCaption(const char *pszTokenStream) = 0;
	virtual void EmitCloseCaption(const char *pszCaptionName, float duration) = 0;

protected:
	~IBaseClientDLL() = default;
};
