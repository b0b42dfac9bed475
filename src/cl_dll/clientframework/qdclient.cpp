/*
 * Answers the engine's calls by passing each to the subsystem that does the work: input, view,
 * HUD, game systems, entities or save blocks. Init obtains the engine services first, because the
 * later stages use the pointers they fill, and Shutdown takes the result down. One flag brackets a
 * level between LevelInitPreEntity and LevelShutdown. Within a frame, FrameStageNotify holds world
 * transforms and partition lists still while packets are applied, then OnRenderStart interpolates,
 * animates and simulates the entities that View_Render draws. Bone access is a shared switch that
 * several calls open and close, so an early return between the two would leave it open.
 */
#include "cl_dll/clientframework/qdclient.h"

#include "cl_dll/animation/clientsideanimation.h"
#include "cl_dll/clienteffects/effectslist/effectslist.h"
#include "cl_dll/clienteffects/particles/clienteffectprecachesystem.h"
#include "cl_dll/clienteffects/enginesprite.h"
#include "cl_dll/clienteffects/particles/particlemgr.h"
#include "cl_dll/clienteffects/smokefogoverlay.h"
#include "cl_dll/clienteffects/tempents/itempents.h"
#include "cl_dll/clienteffects/tempents/c_basetempentity.h"
#include "cl_dll/clienteffects/tempents/c_teeffectdispatch.h"
#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/bones/boneaccess.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/clientlevelstate.h"
#include "cl_dll/clientframework/clientmode/clientmodeinput.h"
#include "cl_dll/clientframework/clientmode/iclientmode.h"
#include "cl_dll/clientframework/datachangedevents.h"
#include "cl_dll/clientframework/dllconvaraccessor.h"
#include "cl_dll/clientframework/entityclasslist.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/gameclientexports.h"
#include "cl_dll/clientframework/gamerules/gamerulescreation.h"
#include "cl_dll/clientframework/initializer.h"
#include "cl_dll/clientframework/input/iinput.h"
#include "cl_dll/clientframework/input/input.h"
#include "cl_dll/clientframework/input/keybutton.h"
#include "cl_dll/clientframework/interpolation/interpolationcontext.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/clientframework/prediction/prediction.h"
#include "cl_dll/clientframework/qguistartup.h"
#include "cl_dll/clientframework/recvtables/clientclasslist.h"
#include "cl_dll/clientframework/recvtables/recvproxies.h"
#include "cl_dll/clientframework/shadows/clientshadowmgr.h"
#include "cl_dll/clientframework/saverestore/clientblockhandlers.h"
#include "cl_dll/clientframework/saverestore/clientsavedata.h"
#include "cl_dll/clientframework/saverestore/entitysaverestoreblockhandler.h"
#include "cl_dll/clientframework/saverestore/restoredentities.h"
#include "cl_dll/clientframework/thinklist/clientthinklist.h"
#include "cl_dll/clientframework/usermessagehooks.h"
#include "cl_dll/clientframework/util/screenspace.h"
#include "cl_dll/clientworld/clientworld.h"
#include "cl_dll/clientworld/physicssystem.h"
#include "cl_dll/clientworld/physprops/c_physpropclientside.h"
#include "cl_dll/clientworld/ropemanager.h"
#include "cl_dll/clientworld/screenresfiles.h"
#include "game_shared/effects/envwindshared.h"
#include "game_shared/sound/soundemittersystem.h"
#include "cl_dll/clientworld/soundscapesystem.h"
#include "cl_dll/game/modemanager.h"
#include "cl_dll/hud/closecaption/hudclosecaption.h"
#include "cl_dll/hud/hudcrosshair.h"
#include "cl_dll/hud/hudcvars.h"
#include "cl_dll/hud/hudelement.h"
#include "cl_dll/hud/hudmanager.h"
#include "cl_dll/hud/panelmetaclassmgr.h"
#include "cl_dll/hud/panels/icenterprint.h"
#include "cl_dll/hud/panels/imessagechars.h"
#include "cl_dll/viewport/viewportclientsystem.h"
#include "cl_dll/hud/qdvoicestatushelper.h"
#include "cl_dll/hud/voicestatus.h"
#include "cl_dll/imagelib/tgareader.h"
#include "cl_dll/imagelib/tgawriter.h"
#include "cl_dll/view/detailobjectsystem.h"
#include "cl_dll/view/perfvisualbenchmark.h"
#include "cl_dll/view/vieweffects.h"
#include "cl_dll/view/viewrender.h"
#include "cl_dll/view/viewrenderbeams.h"
#include "game_shared/gamesystem.h"
#include "game_shared/modelinfostudioservice.h"
#include "game_shared/saverestore/restore.h"
#include "game_shared/saverestore/save.h"
#include "game_shared/saverestore/saverestoreblockset.h"
#include "game_shared/stringpool/gamestringpool.h"
#include "game_shared/usermessages.h"
#include "interfaces/imaterialsystemhardwareconfig.h"
#include "interfaces/imatsystemsurface.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqengineclientstringtable.h"
#include "interfaces/iqengineqgui.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/ipvsnotify.h"
#include "interfaces/ispatialpartition.h"
#include "interfaces/iuniformrandomstream.h"
#include "interfaces/screenfade.h"
#include "ostrum0/vprof.h"
#include "ostrum1/mathlib/mathlibinit.h"
#include "qgui2/controls/animationcontroller.h"
#include "qgui2/controls/panel.h"
#include "qstdlib/commandline.h"
#include "qstdlib/random.h"

#include <strings.h>

namespace
{
// Init hands out both objects by address, so they live at file scope and not on its stack.
CDLL_ConVarAccessor g_ConVarAccessor;
CQDVoiceStatusHelper g_VoiceHelper;

// The frame's client thinks, then every entity the server sends simulates.
void SimulateEntities()
{
	g_pInput->CameraThink();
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
	// The walk goes by index, and an empty list makes no pass. The next index is read after the
	// callback returns, so entry i has to stay in the list while its OnPVSStatusChanged runs.
	for (unsigned short i = notifiers.Head(); i != notifiers.InvalidIndex(); i = notifiers.Next(i))
	{
		CPVSNotifyInfo &info = notifiers[i];
		if (!(info.m_InPVSStatus & INPVS_YES))
			continue;
		if (info.m_InPVSStatus & INPVS_THISFRAME)
		{
			// Seen in frame 1, an entry holds both bits and leaves here with INPVS_YES alone. If
			// frame 2 does not see it, that lone bit takes it past this test and it is told it
			// left. In frame 3 it has neither bit and is skipped. The cast is there because ~
			// works on int.
			info.m_InPVSStatus &= static_cast<unsigned char>(~INPVS_THISFRAME);
			continue;
		}
		// Cleared before the callback, so the entity is told once and the entry already reads as
		// outside while it is being told.
		info.m_InPVSStatus &= static_cast<unsigned char>(~INPVS_YES);
		info.m_pNotify->OnPVSStatusChanged(false);
	}
}

// The client's partition lists are held still while network data is applied
// and while entities are brought to the render time.
void SuppressClientPartitionLists(bool bSuppress)
{
	// Calls come in pairs, true and then false: once around the net update stages and once inside
	// OnRenderStart.
	if (g_pSpatialPartition)
		g_pSpatialPartition->SuppressLists(PARTLIST_CLIENT_SUPPRESSED, bSuppress);
}

// The client's game systems in the order start-up adds them.
void AddClientGameSystems()
{
	// Init calls this before GameSystems_InitAll, so that the whole list is there to be
	// initialised.
	GameSystems_Add(GetGameStringPoolSystem());
	GameSystems_Add(&SoundEmitterSystem());
	GameSystems_Add(&ClientLeafSystem());
	GameSystems_Add(&DetailObjectSystem());
	GameSystems_Add(&ViewportClientSystem());
	GameSystems_Add(&GetClientEffectPrecacheSystem());
	GameSystems_Add(&ClientShadowMgr());
	GameSystems_Add(&ClientThinkList());
	GameSystems_Add(&SoundscapeSystem());
	GameSystems_Add(&PerfVisualBenchmark());
}

// A new "QguiScreen" string: its screen panel class is made once and
// destroyed, so what it needs is loaded before the panel is wanted.
void PrecacheScreenPanel(void *, IQStringTable *, int, const char *pszPanelName, const void *)
{
	IPanelMetaClassMgr *pMetaClasses = GetPanelMetaClassMgr();
	// The new panel goes straight from Create to Destroy, so none outlives the callback. Only the
	// string itself is used; the object, table, index and user data are ignored.
	pMetaClasses->DestroyPanelMetaClass(pMetaClasses->CreatePanelMetaClass(pszPanelName, 100, nullptr, 0));
}
} // namespace

// The first stage that fails ends start-up with false. The two failure exits that come after
// gHUD.Init have to undo the HUD themselves, and a new exit placed among them needs the same.
bool CQDClient::Init(InterfaceFactory appSystemFactory, InterfaceFactory physicsFactory, CSharedFrameState *pGlobals)
{
	MathLibInit(2.2f, 2.2f, 0.0f, 2, true, true, true, true);
	// Goes ahead of the rest because g_pMaterialSystem and g_pEngineRandom are used below without
	// a test.
	if (!ObtainClientEngineServices(appSystemFactory, pGlobals))
		return false;
	if (!SoundEmitterSystem().StartSoundScripts(appSystemFactory))
		return false;
	// FindParm gives the position of the parameter, or 0 when it is absent. ConnectInputCursor
	// reads the result further down.
	m_bTextMode = CommandLine()->FindParm("-textmode") != 0;

	ObtainMaterialSystemStub(appSystemFactory);
	// This interface is asked of the material system itself and not of the engine's factory, so
	// the material system must be bound by now.
	g_pMaterialSystemHardwareConfig = static_cast<IMaterialSystemHardwareConfig *>(
		g_pMaterialSystem->QueryInterface(MATERIALSYSTEM_HARDWARECONFIG_INTERFACE_VERSION));
	if (!g_pMaterialSystemHardwareConfig)
		return false;

	// Measured before the viewport and the HUD are made; HudUpdate measures it again on each call.
	UpdateScreenSize();
	ClientGaussianRandom().AttachToStream(g_pEngineRandom);
	InstallConVarAccessor(&g_ConVarAccessor);

	if (!CInitializer::InitializeAllObjects())
		return false;
	if (!g_ParticleMgr.Init(2048, g_pMaterialSystem))
		return false;
	// On failure QGui_Startup unbinds the UI itself, so returning is enough here.
	if (!QGui_Startup(appSystemFactory))
		return false;
	g_pMatSystemSurface = static_cast<IMatSystemSurface *>(appSystemFactory(MATSYSTEMSURFACE_INTERFACE_VERSION, nullptr));
	if (!g_pMatSystemSurface)
		return false;

	AddClientGameSystems();

	// The lines below use g_pClientMode without a test, so it has to be set once this returns. The
	// viewport is made before the HUD and outlives it: Shutdown ends the HUD first.
	ModeManager().Init();
	g_pClientMode->InitViewport();
	gHUD.Init();
	g_pClientMode->Init();

	// A failed start-up lets go of the HUD's elements, so none waits for static destruction.
	if (!GameSystems_InitAll())
	{
		gHUD.Shutdown();
		return false;
	}

	// The mode is enabled only once the game systems have started, so the failure exit above has
	// no enabled mode to turn off.
	g_pClientMode->Enable();
	ViewRender().Init();
	// Makes the centre print and message panels, among others, which the level calls clear without
	// a test. QGui_Shutdown destroys them.
	QGui_CreateGlobalPanels();
	ViewEffects().HookMessages();
	g_pTempEnts->Init();
	PrecacheTempEnts();
	// The input, on the UI's cursor, asking the client mode and the HUD.
	ConnectInputCursor(appSystemFactory, m_bTextMode);
	// The input is given its cursor and its client side before its own Init runs.
	ClientInput().SetClientSide(&ClientModeInputSide());
	g_pInput->Init();
	InitSmokeFogOverlay();

	CUserMessageRegister::RegisterAll();

	g_pBaseFileSystem = static_cast<IBaseFileSystem *>(appSystemFactory("QBaseFileSystem007", nullptr));
	// Pictures (the save-game picture among them) are read and written through it.
	ImageLib::BindTGAWriterFileSystem(appSystemFactory);
	ImageLib::BindTGAReaderFileSystem(appSystemFactory);
	// QGui_Startup has already refused a root panel of 0, so the voice status is given a real one.
	GetVoiceStatus()->Init(&g_VoiceHelper, ClientRootPanel());

	// A failed start-up lets go of the voice status too, which saves its ban
	// list while the file system is there.
	if (!BindClientPhysicsInterfaces(physicsFactory))
	{
		DeleteVoiceStatus();
		gHUD.Shutdown();
		return false;
	}

	// Client save and restore: the blocks of the client's save data.
	AddClientSaveBlockHandlers();

	// Made last, when nothing more can fail, so no failure exit has to delete it.
	CreateClientWorldEntity();
	return true;
}

// Takes down what a successful Init built, beginning with what was made last: the world entity,
// the save block handlers, then the voice status.
void CQDClient::Shutdown()
{
	DeleteClientWorldEntity();
	RemoveClientSaveBlockHandlers();
	DeleteVoiceStatus();
	CInitializer::FreeAllObjects();
	// The mode's Shutdown follows with the UI's (QGui_Shutdown).
	if (g_pClientMode)
		g_pClientMode->Disable();
	g_pInput->Shutdown();
	g_pTempEnts->Shutdown();
	ClearDynamicTempEnts();
	TermSmokeFogOverlay();
	ViewRender().Shutdown();
	// LevelShutdown releases this list too, so it may already be empty here. This call covers
	// whatever was added since.
	m_Materials.ReleaseAll();
	GameSystems_ShutdownAll();
	gHUD.Shutdown();
	// The mode is tested again because its viewport can go only after the HUD, well after the mode
	// was disabled.
	if (g_pClientMode)
		g_pClientMode->ShutdownViewport();
	ClearScreenResFiles();
	// The HUD and the viewport have gone: the global panels and the UI follow.
	QGui_Shutdown();
	// Cleared after QGui_Shutdown, so code that runs while the panels are destroyed still finds
	// the surface.
	g_pMatSystemSurface = nullptr;
	InstallModelInfoStudioService(nullptr);
}

void CQDClient::LevelInitPreEntity(const char *pszMapName)
{
	if (m_bLevelInitialized)
		return;
	m_bLevelInitialized = true;
	// The same state as the member flag, published for code that does not go through this object.
	// The two change together here and in LevelShutdown.
	SetClientLevelInitialized(true);

	// What the last level left goes first: view effects, temporary entities and the effects list.
	ViewEffects().ClearAllEffects();
	ModeManager().LevelInit(pszMapName);
	g_pTempEnts->Clear();
	ClearDynamicTempEnts();
	g_pEffectsList->ClearEffects();
	ViewRender().LevelInit();
	g_pTempEnts->LevelInit();
	// Runs after the clears above, so an effect that a game system starts here is not wiped by
	// them.
	GameSystems_LevelInitPreEntity(pszMapName);
	ResetWindVelocity();

	if (g_pEngineClient)
	{
		// Prediction is chosen anew for each level, over any earlier setting. With 1 client the
		// command is "cl_predict 0", with 8 it is "cl_predict 1", and with 8 while watching relay
		// TV it is 0 again. Without a frame state it is 0 as well.
		const bool bPredict = g_pFrameState && g_pFrameState->m_nMaxClients > 1 && !g_pEngineClient->IsWatchingRelayTV();
		g_pEngineClient->ClientCmd(bPredict ? "cl_predict 1" : "cl_predict 0");
	}

	gHUD.LevelInit();
}

// The second half of level start, for when the entities exist. It does not test the level flag, so
// each call reloads the client-side props.
void CQDClient::LevelInitPostEntity()
{
	GameSystems_LevelInitPostEntity();
	C_PhysPropClientside::ReloadLevelProps();
	g_pCenterPrint->Clear();
}

void CQDClient::LevelShutdown()
{
	if (!m_bLevelInitialized)
		return;
	m_bLevelInitialized = false;
	SetClientLevelInitialized(false);

	// No world transform is to be worked out while entities are going away. Queries open again at
	// FRAME_NET_UPDATE_END or in OnRenderStart.
	C_BaseEntity::SetAbsQueriesValid(false);
	// The game systems are told twice: here while the entities still exist, and again below once
	// the entity list has been released.
	GameSystems_LevelShutdownPreEntity();
	C_PhysPropClientside::ReleaseAll();
	ModeManager().LevelShutdown();
	ClientEntityList().Release();
	C_BaseEntityClassList::LevelShutdownAll();
	GameSystems_LevelShutdownPostEntity();
	// Temporary entities, beams and particles are cleared after the entities, so effects started
	// by an entity's release are swept up too.
	g_pTempEnts->LevelShutdown();
	ViewRenderBeams().ClearAll();
	g_ParticleMgr.RemoveAllEffects();
	gHUD.LevelShutdown();
	g_pCenterPrint->Clear();
	g_pMessageChars->Clear();
	m_Materials.ReleaseAll();
}

ClientClassRegistration *CQDClient::GetAllClasses()
{
	return ClientClassListHead();
}

int CQDClient::HudVidInit()
{
	gHUD.VidInit();
	GetVoiceStatus()->VidInit();
	// The result is fixed: neither VidInit call reports a failure.
	return 1;
}

void CQDClient::HudProcessInput(bool bActive)
{
	g_pInput->ControllerCommands();
	if (g_pClientMode)
		g_pClientMode->ProcessInput(bActive);
}

void CQDClient::HudUpdate(bool bActive)
{
	// Without a frame state the time step is 0, so the voice status and the game systems are
	// updated but do not advance.
	const float flFrametime = g_pFrameState ? g_pFrameState->m_flFrameTime : 0.0f;
	// Read before the HUD updates, so a changed resolution is used in the same frame.
	UpdateScreenSize();
	GetVoiceStatus()->Frame(flFrametime);
	gHUD.UpdateHud(bActive);

	// The first argument opens bones for ordinary models, the second for view models. The game
	// systems get the first only, and only during their Update.
	CBoneAccess::SetBoneAccessAllowed(true, false);
	GameSystems_Update(flFrametime);
	CBoneAccess::SetBoneAccessAllowed(false, false);

	// The animation controllers take the current time and not a step, so this is the engine's
	// clock where the lines above use the frame time.
	const float flUiTime = g_pEngineClient ? g_pEngineClient->Time() : 0.0f;
	if (g_pClientMode)
	{
		if (qgui::AnimationController *pController = g_pClientMode->GetViewportAnimationController())
			pController->UpdateAnimations(flUiTime);
	}
	// The UI's shared controller: the fades of frames, among other direct animations.
	qgui::UpdateSharedAnimationController(flUiTime);
	CheckDynamicTempEnts();
}

// Reuses the HUD's VidInit as its reset. Unlike HudVidInit it leaves the voice status alone, and
// it resets the client physics as well.
void CQDClient::HudReset()
{
	gHUD.VidInit();
	ClientPhysicsSystem().Reset();
}

// The interface asks for this method; the text is ignored.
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
	// The state is a set of bits, so the down bit is masked out and other bits do not count as a
	// press.
	bIsDown = (pButton->m_nState & KEY_STATE_DOWN) != 0;
	return true;
}

int CQDClient::IN_KeyEvent(int eventCode, int keyNum, const char *pszCurrentBinding)
{
	return g_pInput->KeyEvent(eventCode, keyNum, pszCurrentBinding);
}

void CQDClient::CreateMove(int sequenceNumber, float inputSampleFrametime, bool bActive)
{
	// Access is set and not pushed: the closing call writes false whatever was in force before.
	// Called in the middle of rendering, this would shut the bones that drawing needs.
	CBoneAccess::SetBoneAccessAllowed(true, false);
	g_pInput->CreateMove(sequenceNumber, inputSampleFrametime, bActive);
	CBoneAccess::SetBoneAccessAllowed(false, false);
}

void CQDClient::ExtraMouseSample(float frametime, bool bActive)
{
	// Opened and closed as in CreateMove, and with the same limit on where it may be called.
	CBoneAccess::SetBoneAccessAllowed(true, false);
	g_pInput->ExtraMouseSample(frametime, bActive);
	CBoneAccess::SetBoneAccessAllowed(false, false);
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

void CQDClient::View_Render(vrect_t *pRect)
{
	PROFILE_SCOPE("View_Render");
	// Drawing builds the bones of every drawn model, view models included;
	// the end of rendering closes the access again.
	CBoneAccess::SetBoneAccessAllowed(true, true);
	// A null rectangle or one with no area, such as 640 by 0, draws nothing. Bone access has been
	// opened even then, so FRAME_RENDER_END must follow in either case.
	if (pRect && pRect->width != 0 && pRect->height != 0)
		ViewRender().Render(*pRect);
}

void CQDClient::RenderView(const ViewSetup &view, int nClearFlags, bool bDrawViewModel)
{
	// The caller's view is const, so the clear flags go into a copy. They replace what the view
	// asked for: with VIEW_CLEAR_COLOR alone, depth is not cleared even if the view had it set.
	ViewSetup clearedView = view;
	clearedView.m_bClearColor = (nClearFlags & VIEW_CLEAR_COLOR) != 0;
	clearedView.m_bClearDepth = (nClearFlags & VIEW_CLEAR_DEPTH) != 0;
	ViewRender().RenderView(clearedView, bDrawViewModel);
}

void CQDClient::View_Fade(ScreenFade_t *pFade)
{
	if (pFade)
		ViewEffects().AddFade(*pFade);
}

void CQDClient::SetCrosshairAngle(const QAngle &angle)
{
	// Looked up by name on each call, so no pointer to the element is kept; without the element
	// the angle is dropped.
	if (CHudCrosshair *pCrosshair = FindHudElement<CHudCrosshair>("CHudCrosshair"))
		pCrosshair->SetCrosshairAngle(angle);
}

void CQDClient::InitSprite(CSpriteMaterial *pSprite, const char *pszMaterialName)
{
	if (pSprite)
		pSprite->Load(pszMaterialName);
}

void CQDClient::ShutdownSprite(CSpriteMaterial *) {}

int CQDClient::GetSpriteSize() const
{
	return static_cast<int>(sizeof(CSpriteMaterial));
}

void CQDClient::VoiceStatus(int entityIndex, int bTalking)
{
	// Any non-zero bTalking counts as talking.
	GetVoiceStatus()->UpdateSpeakerStatus(entityIndex, bTalking != 0);
}

// Called with one table name at a time. Names match without regard to case, and a name not listed
// here is ignored.
void CQDClient::InstallStringTableCallback(const char *pszTableName)
{
	if (!pszTableName || !g_pNetworkStringTables)
		return;
	if (strcasecmp(pszTableName, "QguiScreen") == 0)
	{
		m_pQguiScreenTable = g_pNetworkStringTables->FindTable(pszTableName);
		// The callback is a plain function that needs no object, hence the null.
		if (m_pQguiScreenTable)
			g_pNetworkStringTables->SetStringChangedCallback(m_pQguiScreenTable, nullptr, &PrecacheScreenPanel);
	}
	else if (strcasecmp(pszTableName, "Materials") == 0)
	{
		m_pMaterialsTable = g_pNetworkStringTables->FindTable(pszTableName);
		// Passed on even when the table was not found, so the accessor is not left holding an
		// earlier table.
		SetMaterialStringTable(m_pMaterialsTable);
		// The callback is given the address of m_Materials as its object, which ties the table's
		// callback to this client's lifetime.
		if (m_pMaterialsTable)
			g_pNetworkStringTables->SetStringChangedCallback(m_pMaterialsTable, &m_Materials,
															 &CMaterialPrecacheList::OnMaterialStringChanged);
	}
	else if (strcasecmp(pszTableName, "EffectDispatch") == 0)
	{
		m_pEffectDispatchTable = g_pNetworkStringTables->FindTable(pszTableName);
		// This table has no change callback; the effect dispatch code is only told where the table
		// is.
		SetEffectDispatchStringTable(m_pEffectDispatchTable);
	}
	else if (strcasecmp(pszTableName, "InfoPanel") == 0)
		m_pInfoPanelTable = g_pNetworkStringTables->FindTable(pszTableName);
	else if (strcasecmp(pszTableName, "GameRulesCreation") == 0)
		InstallGameRulesCreationCallback();
}

void CQDClient::FrameStageNotify(ClientFramePhase_t stage)
{
	// Recorded before the work, so code called from the switch already sees the new stage in
	// CurrentFrameStage.
	m_CurrentFrameStage = stage;
	switch (stage)
	{
	// The braces confine the profiler's local object. Without them a later case label would jump
	// past its initialisation, which C++ does not allow.
	case FRAME_NET_UPDATE_START:
	{
		PROFILE_SCOPE("CQDClient::FrameStageNotify FRAME_NET_UPDATE_START");
		// World transforms are not recomputed while network data is applied.
		C_BaseEntity::SetAbsQueriesValid(false);
		g_flLastPacketTimestamp = g_pEngineClient ? g_pEngineClient->GetLastTimeStamp() : 0.0f;
		SuppressClientPartitionLists(true);
		SetEffectsFrameFlag(true);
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
		// World transform queries are still closed at this point; they open at
		// FRAME_NET_UPDATE_END.
		if (prediction)
			prediction->PostEntityPacketReceived();
		break;
	}
	case FRAME_NET_UPDATE_END:
		// Undoes what FRAME_NET_UPDATE_START set. If this stage did not arrive, the partition
		// lists would stay suppressed until OnRenderStart released them.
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
		// Ends the access opened by OnRenderStart and widened by View_Render.
		CBoneAccess::SetBoneAccessAllowed(false, false);
		// Has to wait for the end of rendering, when the view has finished marking what it saw.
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
	// Held until the function returns, so it covers every step below.
	CScopedCacheLock lock;
	// Entities move during the next steps, so the lists stay suppressed until the client-side
	// animations are done.
	SuppressClientPartitionLists(true);
	RopeManager().ClearFrameStats();
	C_BaseEntity::InterpolateServerEntities();

	// Bones cached before interpolation belong to the old positions, so they are dropped before
	// anyone may ask for new ones.
	CBoneAccess::InvalidateBoneCaches();
	// Opened here as well as at the end of a net update, so a rendered frame does not depend on a
	// packet having come first.
	C_BaseEntity::SetAbsQueriesValid(true);
	// Stays open when this function returns; view models are added only by View_Render.
	CBoneAccess::SetBoneAccessAllowed(true, false);

	C_BaseEntity::MarkPendingTransformsDirty();
	// Follows the marking of pending transforms, so a position the view asks for is worked out
	// afresh.
	ViewRender().OnRenderStart();
	UpdateClientSideAnimations();
	SuppressClientPartitionLists(false);

	// Delivered after interpolation and with the lists released, so a handler meets entities at
	// their render-time positions.
	DeliverDataChangedEvents();
	// Reset ahead of the simulation, so last frame's value does not carry over.
	SetSmokeFogOverlayAlpha(0.0f);
	SimulateEntities();

	ClientPhysicsSystem().PhysicsSimulate();
	// Fired before the temporary entities, beams and particles are updated, so what an event
	// starts gets its first update in this frame.
	if (g_pEngineClient)
		g_pEngineClient->FireEvents();
	g_pTempEnts->Update();
	ViewRenderBeams().UpdateTransientBeams();
	{
		PROFILE_SCOPE("g_ParticleMgr.Update");
		g_ParticleMgr.Update(g_pFrameState ? g_pFrameState->m_flFrameTime : 0.0f);
	}
	// Everything that moves entities has run by now. Transforms are settled first, and only then
	// are the visible entities gathered from them.
	C_BaseEntity::RecomputePendingTransforms();
	C_BaseEntity::AddVisibleEntities();
}

bool CQDClient::DispatchUserMessage(int messageType, CBitReader &msgData)
{
	return UserMessages().DispatchUserMessage(messageType, msgData);
}

SaveGameBuffer_t *CQDClient::SaveInit(int nSize)
{
	return ClientSaveInit(nSize);
}

void CQDClient::SaveWriteFields(SaveGameBuffer_t *pSaveData, const char *pszName, void *pBaseData, datadescmap_t *pMap,
								fielddesc_t *pFields, int fieldCount)
{
	// The CSave lasts for this call only, so whatever must carry on to the next call is held in
	// pSaveData. The cast is unchecked: the buffer must really be a CSaveGameData.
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
	// Ends the save for the whole block set, so the headers have to be the last thing written.
	g_pGameSaveRestoreBlockSet->PostSave();
}

void CQDClient::ReadRestoreHeaders(SaveGameBuffer_t *pSaveData)
{
	CRestore restore(static_cast<CSaveGameData *>(pSaveData));
	// Every block is readied before its header is read.
	g_pGameSaveRestoreBlockSet->PreRestore();
	g_pGameSaveRestoreBlockSet->ReadRestoreHeaders(&restore);
	// Validity is asked after the read, when running out of data would show. The restore is marked
	// as abandoned, not stopped: Restore may still be called.
	if (!restore.IsValid())
		EntitySaveRestoreBlockHandler().AbandonRestore("the block headers are cut short");
}

void CQDClient::Restore(SaveGameBuffer_t *pSaveData, bool bCreatePlayers)
{
	CRestore restore(static_cast<CSaveGameData *>(pSaveData));
	g_pGameSaveRestoreBlockSet->Restore(&restore, bCreatePlayers);
	// Noted straight after the blocks are read, so the verdict concerns that reading and nothing
	// PostRestore does.
	const bool bReadWhole = restore.IsValid();
	// Every block ends its restore before a refused one releases what it made:
	// the physics library settles the things that waited for others into the
	// fields of the restored entities while those still exist.
	g_pGameSaveRestoreBlockSet->PostRestore();
	if (!bReadWhole)
		EntitySaveRestoreBlockHandler().AbandonRestore("the blocks are cut short");
	// Runs for a whole restore and an abandoned one alike, including one given up in
	// ReadRestoreHeaders.
	EntitySaveRestoreBlockHandler().FinishRestore();
}

void CQDClient::DispatchOnRestore()
{
	DispatchRestoredEntities();
}

const CStandardRecvProxies *CQDClient::GetStandardRecvProxies()
{
	// The leading :: picks the free function. Without it the name would find this method, which
	// would call itself without end.
	return ::GetStandardRecvProxies();
}

void CQDClient::WriteSaveGameScreenshot(const char *pszFileName)
{
	// The picture draws the scene outside a frame: its models build their bones.
	CBoneAccess::PushBoneAccess(true, true);
	ViewRender().WriteSaveGameScreenshot(pszFileName);
	// Push and pop put back whatever access was in force, where a plain set would close it for a
	// caller that had it open.
	CBoneAccess::PopBoneAccess();
}

void CQDClient::EmitSentenceCloseCaption(const char *pszTokenStream)
{
	// Tested on each call, so switching captions on or off takes effect with the next one.
	if (!closecaption.GetBool())
		return;
	if (CHudCloseCaption *pCaption = FindHudElement<CHudCloseCaption>("CHudCloseCaption"))
		pCaption->ProcessSentenceCaption(pszTokenStream);
}

void CQDClient::EmitCloseCaption(const char *pszCaptionName, float duration)
{
	if (!closecaption.GetBool())
		return;
	if (CHudCloseCaption *pCaption = FindHudElement<CHudCloseCaption>("CHudCloseCaption"))
		pCaption->EmitCaption(pszCaptionName, duration, false);
}

// Makes the class available under the interface's version string, which is how the engine's
// request finds it.
PUBLISH_INTERFACE(CQDClient, IBaseClientDLL, CLIENT_DLL_INTERFACE_VERSION);
