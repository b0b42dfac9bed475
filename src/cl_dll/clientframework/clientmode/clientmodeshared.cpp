/*
 * Implements the client mode behaviour around the HUD viewport: it shows and sizes the viewport,
 * adjusts the view for third-person and orthographic cameras, routes keys, and opens panels on the
 * server's request. Init sets up the listener and message hook, and Shutdown removes the listener;
 * Enable and Disable attach and detach the viewport. LevelInit and LevelShutdown bracket the
 * in-game UI input context. Questions about the local player go through ClientModePlayer, and the
 * viewport is owned here and may be null.
 */
#include "cl_dll/clientframework/clientmode/clientmodeshared.h"
#include "cl_dll/clientframework/input/inputconvars.h"

#include "cl_dll/clienteffects/particles/particlemgr.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/clientmode/clientmodeplayer.h"
#include "cl_dll/clientframework/input/iinput.h"
#include "cl_dll/clientframework/util/clienttraces.h"
#include "cl_dll/clientworld/screenresfiles.h"
#include "cl_dll/viewport/baseviewport.h"
#include "cl_dll/hud/hudelement.h"
#include "cl_dll/hud/hudmanager.h"
#include "cl_dll/hud/qdtvcamera.h"
#include "game_shared/collision/collisiongroups.h"
#include "game_shared/player/playerflags.h"
#include "game_shared/usermessages.h"
#include "interfaces/contents.h"
#include "interfaces/ienginetraceclient.h"
#include "interfaces/iqengineclient.h"
#include "interfaces/iqenginecvar.h"
#include "interfaces/iqengineqgui.h"
#include "interfaces/iqguiinput.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/viewsetup.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/tracerecords.h"
#include "ostrum1/network/bitbuf.h"
#include "qgui2/controls/animationcontroller.h"
#include "qgui2/controls/boundinterfaces.h"

#include <cstring>

ConVar cl_drawhud("cl_drawhud", "1", FCVAR_CHEAT, "Enable the rendering of the hud");
ConVar viewmodel_fov("viewmodel_fov", "54", FCVAR_CHEAT);

IClientMode *g_pClientMode = nullptr;

namespace
{
// Half the side of the box swept for the camera, so the box is 10 units wide.
constexpr float CAMERA_HULL = 5.0f;
// Share of the remaining distance closed per second of frame time.
constexpr float CAMERA_APPROACH_RATE = 5.0f;
// Buffer sizes in bytes for the strings of a QGUIMenu message, terminators included.
constexpr int QGUIMENU_NAME_LENGTH = 2048;
constexpr int QGUIMENU_PAIR_LENGTH = 255;

// The in-game UI context, made at the first level start; -1 for none.
HInputContext g_hInGameContext = DEFAULT_INPUT_CONTEXT;

void ReloadHudScheme()
{
	if (g_pClientMode)
		g_pClientMode->ReloadScheme();
}

ConCommand hud_reloadscheme("hud_reloadscheme", &ReloadHudScheme, "Reloads hud layout and animation scripts.");

void RunEngineCommand(const char *pszCommand)
{
	if (g_pEngineClient)
		g_pEngineClient->ClientCmd(pszCommand);
}
} // namespace

ClientModeShared::~ClientModeShared()
{
	delete m_pViewport;
}

// Takes ownership and deletes the previous viewport first, so the argument must not be the
// viewport already held. Null just removes it.
void ClientModeShared::SetViewport(CBaseViewport *pViewport)
{
	delete m_pViewport;
	m_pViewport = pViewport;
}

void ClientModeShared::Init()
{
	m_pJournal = FindHudElement<CHudJournal>("CHudJournal");
	if (m_pViewport)
		m_pViewport->LoadControlSettings("scripts/HudLayout.res");
	// m_bListening is set only when the manager accepts the listener, so a repeated Init doesn't
	// add it twice and Shutdown removes only what was added.
	if (g_pGameEventManager && !m_bListening)
		m_bListening = g_pGameEventManager->AddListener(this, false);
	GetQDTVCamera().Init();
	m_nCursorCode = 1;
	UserMessages().HookMessage("QGUIMenu", &ClientModeShared::MsgFunc_QGUIMenu);
}

void ClientModeShared::ShutdownViewport()
{
	delete m_pViewport;
	// Cleared so that the destructor doesn't delete the viewport a second time and the null tests
	// elsewhere hold.
	m_pViewport = nullptr;
}

void ClientModeShared::Shutdown()
{
	GetQDTVCamera().RemoveListener();
	if (m_bListening && g_pGameEventManager)
		g_pGameEventManager->RemoveListener(this);
	m_bListening = false;
}

// Attaches the viewport to the engine's client root panel before making it visible, then sizes it
// to the screen.
void ClientModeShared::Enable()
{
	if (!m_pViewport)
		return;
	if (const HPanel root = ClientRootPanel())
		m_pViewport->SetParentHandle(root);
	m_pViewport->SetCursor(m_nCursorCode);
	m_pViewport->SetVisible(true);
	m_pViewport->RequestFocus();
	Layout();
}

void ClientModeShared::Disable()
{
	if (!m_pViewport)
		return;
	if (ClientRootPanel())
		m_pViewport->SetParentHandle(0);
	m_pViewport->SetVisible(false);
}

// Does nothing until the viewport, the root panel and the engine client are all there; the
// viewport then covers the whole screen from its top left corner.
void ClientModeShared::Layout()
{
	if (!m_pViewport || !ClientRootPanel() || !g_pEngineClient)
		return;
	int wide = 0;
	int tall = 0;
	g_pEngineClient->GetScreenSize(wide, tall);
	m_pViewport->SetBounds(0, 0, wide, tall);
}

qgui::Panel *ClientModeShared::GetViewport()
{
	return m_pViewport;
}

qgui::AnimationController *ClientModeShared::GetViewportAnimationController()
{
	return m_pViewport ? m_pViewport->GetAnimationController() : nullptr;
}

void ClientModeShared::ProcessInput(bool bActive)
{
	gHUD.ProcessInput(bActive);
}

// Hides the player only when the view comes from that player's own eyes, that is, when it is the
// view entity and the camera is not in third person.
bool ClientModeShared::ShouldDrawLocalPlayer(C_BasePlayer *pPlayer)
{
	return !(ClientModePlayer().IsCurrentViewEntity(pPlayer) && !g_pInput->CameraIsThirdPerson());
}

void ClientModeShared::OverrideView(ViewSetup *pSetup)
{
	CClientModePlayer &player = ClientModePlayer();
	if (!pSetup || !player.HasLocalPlayer())
		return;
	// The player's own override runs first, so the camera changes below build on its result; for a
	// frozen player it is the final word.
	player.OverrideView(pSetup);
	if (player.GetFlags() & PLAYER_FL_FROZEN)
		return;
	if (g_pInput->CameraIsThirdPerson())
	{
		OverrideThirdPersonView(pSetup);
		return;
	}
	if (g_pInput->CameraIsOrthographic())
	{
		float flWidth = 0.0f;
		float flHeight = 0.0f;
		g_pInput->CameraOrthographicSize(flWidth, flHeight);
		pSetup->m_bOrtho = true;
		// The extents are centred on the view: a size of 640 by 480 gives -320 to 320 across and
		// -240 to 240 down.
		pSetup->m_OrthoLeft = -flWidth / 2.0f;
		pSetup->m_OrthoTop = -flHeight / 2.0f;
		pSetup->m_OrthoRight = flWidth / 2.0f;
		pSetup->m_OrthoBottom = flHeight / 2.0f;
	}
}

// Moves the view from the player's eye to a camera behind it. m_flCameraDistance carries over
// between frames, which is what makes the camera glide instead of jump.
void ClientModeShared::OverrideThirdPersonView(ViewSetup *pSetup)
{
	float offset[3] = {0.0f, 0.0f, 0.0f};
	// The offset's first two numbers are used as the camera's pitch and yaw; roll stays 0.
	g_pInput->CameraGetOffset(offset);
	const QAngle camAngles(offset[0], offset[1], 0.0f);
	Vector forward;
	Vector right;
	Vector up;
	AnglesToVectors(camAngles, &forward, &right, &up);

	const float flFrametime = g_pFrameState ? g_pFrameState->m_flFrameTime : 0.0f;
	// Closes part of the gap each frame: from 50 towards an ideal of 100 with a frame time of
	// 0.02, it adds 50 * 0.02 * 5 = 5 and gives 55. With no frame state the time is 0 and the
	// distance keeps its value, apart from the minimum below.
	m_flCameraDistance += (cam_idealdist.GetFloat() - m_flCameraDistance) * flFrametime * CAMERA_APPROACH_RATE;
	const float flMinDistance = c_mindistance.GetFloat();
	if (m_flCameraDistance < flMinDistance)
		m_flCameraDistance = flMinDistance;

	const Vector target = pSetup->origin - forward * m_flCameraDistance + right * cam_idealright.GetFloat() +
						  up * cam_idealheight.GetFloat();
	Vector endpos = target;
	if (g_pEngineTrace)
	{
		raydesc_t ray;
		const Vector hull(CAMERA_HULL, CAMERA_HULL, CAMERA_HULL);
		// Sweeps the box from the eye to the wanted position, so the camera stops in front of a
		// wall instead of passing through it.
		ray.Init(pSetup->origin, target, -hull, hull);
		traceresult_t trace{};
		CClientTraceFilterStandard filter(nullptr, COLGROUP_ANY);
		g_pEngineTrace->TraceRay(ray, MASK_PLAYER_MOVE_BRUSHES, &filter, &trace);
		// Remembers the shortened distance, so once the way is free the camera eases out from
		// where it was stopped.
		if (trace.m_flFraction < 1.0f)
			m_flCameraDistance = (trace.m_vecEndPos - pSetup->origin).Length();
		endpos = trace.m_vecEndPos;
	}
	pSetup->origin = endpos;
	pSetup->angles = camAngles;
}

// Returns 0 when the key is used up here and 1 to let the engine have it. The order sets the
// priority: a captured key goes straight to the engine, then come chat, spectator controls, the
// journal and last the active weapon.
int ClientModeShared::KeyInput(int down, int keynum, const char *pszCurrentBinding)
{
	if (g_pEngineClient && g_pEngineClient->IsKeyCaptured())
		return 1;

	if (pszCurrentBinding)
	{
		if (std::strcmp(pszCurrentBinding, "messagemode") == 0 || std::strcmp(pszCurrentBinding, "say") == 0)
		{
			// Chat opens on the press only, but the release is swallowed too, so the engine
			// doesn't see half of a key stroke.
			if (down)
				StartMessageMode(1);
			return 0;
		}
		if (std::strcmp(pszCurrentBinding, "messagemode2") == 0 || std::strcmp(pszCurrentBinding, "say_team") == 0)
		{
			if (down)
				StartMessageMode(2);
			return 0;
		}
	}

	CClientModePlayer &player = ClientModePlayer();
	// Observer modes 0 and 1 don't count as spectating here. Only presses are taken; releases go
	// on to the journal and the weapon.
	if (player.HasLocalPlayer() && player.GetObserverMode() > 1 && down && pszCurrentBinding)
	{
		if (std::strcmp(pszCurrentBinding, "+duck") == 0)
		{
			if (g_pViewport)
				g_pViewport->ShowPanel("specmenu", true);
			return 0;
		}
		// Movement and attack bindings reused as spectator commands: pressing the key bound to
		// +attack runs spec_next and the engine never sees the +attack.
		static const struct
		{
			const char *m_pszBinding;
			const char *m_pszCommand;
		} s_SpectatorKeys[] = {{"+attack", "spec_next"}, {"+attack2", "spec_prev"}, {"+jump", "spec_mode"}};
		for (const auto &key : s_SpectatorKeys)
		{
			if (std::strcmp(pszCurrentBinding, key.m_pszBinding) == 0)
			{
				RunEngineCommand(key.m_pszCommand);
				return 0;
			}
		}
	}

	// A 0 from the journal means it took the key, and the engine is then sent the escape command.
	if (m_pJournal && m_pJournal->KeyInput(down, keynum, pszCurrentBinding) == 0)
	{
		RunEngineCommand("escape");
		return 0;
	}

	if (player.HasLocalPlayer() && player.HasActiveWeapon())
		return player.WeaponKeyInput(down, keynum, pszCurrentBinding);
	return 1;
}

void ClientModeShared::OverrideMouseInput(float *x, float *y)
{
	CClientModePlayer &player = ClientModePlayer();
	if (player.HasLocalPlayer() && player.HasActiveWeapon())
		player.WeaponOverrideMouseInput(x, y);
}

void ClientModeShared::CreateMove(float flInputSampleTime, CUserCmd *cmd)
{
	CClientModePlayer &player = ClientModePlayer();
	if (player.HasLocalPlayer())
		player.CreateMove(flInputSampleTime, cmd);
}

void ClientModeShared::LevelInit(const char *pszNewMap)
{
	if (qgui::AnimationController *pController = GetViewportAnimationController())
		pController->StartAnimationSequence("LevelInit");
	if (m_pViewport)
		m_pViewport->LevelInit();

	if (g_pGameEventManager)
	{
		// A null map name is sent as an empty string, so listeners find the mapname key set either
		// way.
		KeyValues *pEvent = new KeyValues("game_newmap");
		pEvent->SetString("mapname", pszNewMap ? pszNewMap : "");
		g_pGameEventManager->FireEventClientSide(pEvent);
	}

	// Created only while the handle is still the default, so a second LevelInit without a
	// LevelShutdown keeps the existing context and doesn't leak one.
	if (g_hInGameContext == DEFAULT_INPUT_CONTEXT && qgui::input())
		g_hInGameContext = qgui::input()->CreateInputContext();
}

void ClientModeShared::LevelShutdown()
{
	if (g_hInGameContext != DEFAULT_INPUT_CONTEXT && qgui::input())
		qgui::input()->DestroyInputContext(g_hInGameContext);
	// Reset even when there was nothing to destroy, so that the next LevelInit creates a fresh
	// context and no one activates a destroyed one.
	g_hInGameContext = DEFAULT_INPUT_CONTEXT;
}

void ClientModeShared::PostRender()
{
	g_ParticleMgr.SimulateUndrawnEffects();
}

// Ties the panel to the in-game context before activating it; a null panel is passed on as handle
// 0. Outside a level the handle is the default context's.
void ClientModeShared::ActivateInGameUIContext(qgui::Panel *pPanel)
{
	IQGuiInput *pInput = qgui::input();
	if (!pInput)
		return;
	pInput->AssociatePanelWithInputContext(g_hInGameContext, pPanel ? pPanel->GetPanelHandle() : 0);
	pInput->ActivateInputContext(g_hInGameContext);
}

void ClientModeShared::DeactivateInGameUIContext()
{
	if (IQGuiInput *pInput = qgui::input())
		pInput->ActivateInputContext(DEFAULT_INPUT_CONTEXT);
}

float ClientModeShared::GetViewModelFOV()
{
	return viewmodel_fov.GetFloat();
}

void ClientModeShared::UpdateHudVisibility()
{
	if (m_pViewport)
		m_pViewport->SetVisible(cl_drawhud.GetBool());
}

void ClientModeShared::ReloadScheme()
{
	// The scheme files are read again first, so that the layout takes their new fonts and colours.
	if (IQGuiSchemeManager *pSchemes = qgui::scheme())
		pSchemes->ReloadSchemes();
	if (m_pViewport)
	{
		m_pViewport->ReloadScheme("resource/ClientScheme.res");
		m_pViewport->LoadControlSettings("scripts/HudLayout.res");
	}
	ClearScreenResFiles();
}

// Reads, in this order, a panel name, a show byte, a pair count and that many key and value
// strings. For example "scores", 1, 1, "a", "b" hands the scores panel the data a = b and shows
// it. The sender must keep to this order.
void ClientModeShared::MsgFunc_QGUIMenu(CBitReader &msg)
{
	char szPanelName[QGUIMENU_NAME_LENGTH];
	msg.ReadString(szPanelName, sizeof(szPanelName));
	const bool bShow = msg.ReadUInt8() != 0;
	IViewPortPanel *pPanel = g_pViewport ? g_pViewport->FindPanelByName(szPanelName) : nullptr;
	// An unknown panel ends the handling here, with the remaining pairs unread.
	if (!pPanel)
		return;

	const int count = static_cast<int>(msg.ReadUInt8());
	KeyValues *pData = nullptr;
	if (count > 0)
	{
		pData = new KeyValues("data");
		for (int i = 0; i < count; ++i)
		{
			char szKey[QGUIMENU_PAIR_LENGTH];
			char szValue[QGUIMENU_PAIR_LENGTH];
			msg.ReadString(szKey, sizeof(szKey));
			msg.ReadString(szValue, sizeof(szValue));
			pData->SetString(szKey, szValue);
		}
	}
	// A message that ends before what it announced changes nothing.
	if (msg.IsOverflowed())
	{
		if (pData)
			pData->Destroy();
		return;
	}
	if (pData)
	{
		// Data goes in before the panel is shown, so it opens with its new contents. The block is
		// destroyed right afterwards, so a panel must copy what it wants to keep.
		pPanel->SetData(pData);
		pData->Destroy();
	}
	g_pViewport->ShowPanel(pPanel, bShow);
}
