// CQDClient: the object through which the engine drives the client library.
// Client code also reaches the engine services start-up obtains through it.
#pragma once

#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/materialprecache.h"
#include "interfaces/ibaseclientdll.h"

// Only pointers to the table are held here, so a declaration is enough.
class IQStringTable;

// The object holds little state of its own: the frame stage, two flags, the material list and the
// table pointers. Most calls go on to globals and shared systems, so a second CQDClient would
// drive the same client and not a separate one.
class CQDClient final : public IBaseClientDLL
{
public:
	// Must have returned true before the HUD, input and view calls are used, since they rely on
	// what it sets up.
	bool Init(InterfaceFactory appSystemFactory, InterfaceFactory physicsFactory, CSharedFrameState *pGlobals) override;
	void Shutdown() override;
	// One level runs LevelInitPreEntity, LevelInitPostEntity, LevelShutdown. A second
	// LevelInitPreEntity before the shutdown is ignored even if it names another map.
	void LevelInitPreEntity(const char *pszMapName) override;
	void LevelInitPostEntity() override;
	void LevelShutdown() override;
	ClientClassRegistration *GetAllClasses() override;

	int HudVidInit() override;
	void HudProcessInput(bool bActive) override;
	void HudUpdate(bool bActive) override;
	void HudReset() override;
	void HudText(const char *pszText) override;

	void IN_ActivateMouse() override;
	void IN_DeactivateMouse() override;
	void IN_MouseEvent(int mouseState, bool bDown) override;
	void IN_Accumulate() override;
	void IN_ClearStates() override;
	// Returns false when there is no such button and then leaves bIsDown untouched, so test the
	// result before reading it.
	bool IN_IsKeyDown(const char *pszButtonName, bool &bIsDown) override;
	int IN_KeyEvent(int eventCode, int keyNum, const char *pszCurrentBinding) override;
	void CreateMove(int sequenceNumber, float inputSampleFrametime, bool bActive) override;
	void ExtraMouseSample(float frametime, bool bActive) override;
	bool WriteUsercmdDeltaToBuffer(CBitWriter *pBuffer, int from, int to, bool bIsNewCommand) override;
	void EncodeUserCmdToBuffer(CBitWriter &buffer, int slot) override;
	void DecodeUserCmdFromBuffer(CBitReader &buffer, int slot) override;

	void View_Render(vrect_t *pRect) override;
	void RenderView(const ViewSetup &view, int nClearFlags, bool bDrawViewModel) override;
	void View_Fade(ScreenFade_t *pFade) override;
	void SetCrosshairAngle(const QAngle &angle) override;
	void InitSprite(CSpriteMaterial *pSprite, const char *pszMaterialName) override;
	void ShutdownSprite(CSpriteMaterial *pSprite) override;
	int GetSpriteSize() const override;
	void VoiceStatus(int entityIndex, int bTalking) override;

	void InstallStringTableCallback(const char *pszTableName) override;
	// Start and end stages must both be sent, since the end stage gives back what the start stage
	// held.
	void FrameStageNotify(ClientFramePhase_t stage) override;
	bool DispatchUserMessage(int messageType, CBitReader &msgData) override;

	SaveGameBuffer_t *SaveInit(int nSize) override;
	void SaveWriteFields(SaveGameBuffer_t *pSaveData, const char *pszName, void *pBaseData, datadescmap_t *pMap,
						 fielddesc_t *pFields, int fieldCount) override;
	void SaveReadFields(SaveGameBuffer_t *pSaveData, const char *pszName, void *pBaseData, datadescmap_t *pMap,
						fielddesc_t *pFields, int fieldCount) override;
	// A save runs PreSave, Save, WriteSaveHeaders, and the last of these also closes it. A restore
	// runs ReadRestoreHeaders before Restore.
	void PreSave(SaveGameBuffer_t *pSaveData) override;
	void Save(SaveGameBuffer_t *pSaveData) override;
	void WriteSaveHeaders(SaveGameBuffer_t *pSaveData) override;
	void ReadRestoreHeaders(SaveGameBuffer_t *pSaveData) override;
	void Restore(SaveGameBuffer_t *pSaveData, bool bCreatePlayers) override;
	void DispatchOnRestore() override;

	const CStandardRecvProxies *GetStandardRecvProxies() override;
	void WriteSaveGameScreenshot(const char *pszFileName) override;
	void EmitSentenceCloseCaption(const char *pszTokenStream) override;
	void EmitCloseCaption(const char *pszCaptionName, float duration) override;

	// The last stage FrameStageNotify was given; FRAME_UNDEFINED before the first.
	ClientFramePhase_t CurrentFrameStage() const { return m_CurrentFrameStage; }
	// Whether the command line asked for "-textmode".
	bool IsTextMode() const { return m_bTextMode; }

private:
	// Brings the client's entities to the render time before the view is drawn.
	void OnRenderStart();

	ClientFramePhase_t m_CurrentFrameStage = FRAME_UNDEFINED;
	// Between LevelInitPreEntity and LevelShutdown; each does nothing a second time.
	bool m_bLevelInitialized = false;
	// Set once in Init and only read afterwards.
	bool m_bTextMode = false;
	// The materials the server's "Materials" table names.
	CMaterialPrecacheList m_Materials;
	// These four stay null until InstallStringTableCallback is given the table's name and finds
	// it. The tables belong to the engine: the client does not delete them.
	IQStringTable *m_pQguiScreenTable = nullptr;
	IQStringTable *m_pMaterialsTable = nullptr;
	IQStringTable *m_pEffectDispatchTable = nullptr;
	IQStringTable *m_pInfoPanelTable = nullptr;
};
