/*
 * Draws a top-down picture of the level with the players, their tracks, health and names on it.
 * Game events and Update fill one record per player slot; Paint reads those records, moves the
 * view to the followed entity and then draws. Positions pass through two steps: WorldToMap uses
 * the origin and scale from the level's overview file, and MapToPanel applies the center, rotation
 * and zoom. OnNewLevel replaces the level's values, while the console commands reach the panel
 * through g_pMapOverview.
 */
#include "cl_dll/viewport/overview/mapoverview.h"

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/entitylist/cliententitylist.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientworld/gameresources.h"
#include "cl_dll/viewport/iviewport.h"
#include "cl_dll/viewport/viewportpanelfactory.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqfilesystem.h"
#include "interfaces/iqguilocalize.h"
#include "interfaces/iqguischeme.h"
#include "interfaces/iqguisurface.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/keyvalues/keyvalues.h"
#include "ostrum1/mathlib/vectormath.h"
#include "qgui2/controls/boundinterfaces.h"
#include "qgui2/controls/panelanimationmap.h"
#include "qgui2/controls/panelmessagemap.h"
#include "qstdlib/strtools.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>

// Set by the constructor to the newest overview and cleared by that overview's destructor; the
// console commands do nothing while it is null.
CMapOverview *g_pMapOverview = nullptr;

namespace mapoverview
{
ConVar overview_health("overview_health", "1", FCVAR_NONE, "Show player's health in map overview.\n");
ConVar overview_names("overview_names", "1", FCVAR_NONE, "Show player's names in map overview.\n");
ConVar overview_tracks("overview_tracks", "1", FCVAR_NONE, "Show player's tracks in map overview.\n");
ConVar overview_locked("overview_locked", "1", FCVAR_NONE, "Locks map angle, doesn't follow view angle.\n");

constexpr const char *OVERVIEW_FILE_FORMAT = "resource/overviews/%s.txt";
constexpr int MAX_OVERVIEW_PATH = 260;
// Teams below this one (unassigned, spectators) have no place on the map.
constexpr int FIRST_PLAYING_TEAM = 2;
// The health that fills the bar, and what a round start gives to players on a team.
constexpr int FULL_HEALTH = 100;
// Update reads the console variables and the players at most this often.
constexpr float UPDATE_INTERVAL = 0.2f;
// Seconds of client time between two track points.
constexpr float TRACK_STEP = 1.0f;
// A longer track segment (in panel pixels, squared) is a jump, not a walk.
constexpr float MAX_TRACK_SEGMENT_SQR = 128.0f * 128.0f;
// Each older track point fades by this much alpha.
constexpr float TRACK_FADE_PER_POINT = 8.5f;
// Half the side of a player's icon, in world units.
constexpr float ICON_HALF_SIZE = 64.0f;
// The red marker at the followed point is this many pixels a side.
constexpr int VIEW_MARKER_SIZE = 4;
// Pixels from the icon's edge to the health bar (or the name), and from the bar to the name.
constexpr int TEXT_GAP = 4;
constexpr int HEALTH_BAR_STEP = 3;
// The small-mode panel's side is this share of the screen width (1 / sqrt(5)).
constexpr float SMALL_MODE_SIDE = 0.4472136f;
constexpr float SMALL_MODE_ZOOM = 3.0f;
// The large mode leaves 52 of 480 lines at the top and as many at the bottom.
constexpr int LARGE_MODE_TOP = 52;
constexpr int LARGE_MODE_MARGINS = 104;
constexpr float LAYOUT_TALL = 480.0f;

const Color TEAM_RED(255, 64, 64, 255);
const Color TEAM_BLUE(153, 204, 255, 255);
constexpr const char *TEAM_RED_ICON = "sprites/player_red";
constexpr const char *TEAM_BLUE_ICON = "sprites/player_blue";

// Whole pixels toward zero, held within the integers; no number at all gives 0, so that a player far off the
// map or a view of wild values stays a harmless point off the panel.
int Pixel(float flValue)
{
	if (std::isnan(flValue))
		return 0;
	constexpr float flLimit = 1.0e9f;
	// Converting a float outside the int range is undefined, so the clamp comes before the cast.
	// 2.9 gives 2 and -2.9 gives -2.
	return static_cast<int>(std::trunc(std::clamp(flValue, -flLimit, flLimit)));
}

float Now()
{
	return g_pFrameState ? g_pFrameState->m_flCurTime : 0.0f;
}

// The command's argument count, the command itself included; 0 without an engine.
int ArgumentCount()
{
	return g_pEngineClient ? g_pEngineClient->Cmd_Argc() : 0;
}

// Call it only after CommandOverview returned an overview: its count of at least 2 proves that
// there is an engine and an argument 1. Text that is no number reads as 0.
float FloatArgument()
{
	return static_cast<float>(std::atof(g_pEngineClient->Cmd_Argv(1)));
}

// The overview the commands act on, when one exists and the command has its argument.
CMapOverview *CommandOverview()
{
	return g_pMapOverview && ArgumentCount() >= 2 ? g_pMapOverview : nullptr;
}

void ZoomAbsolute()
{
	if (CMapOverview *pOverview = CommandOverview())
		pOverview->SetZoom(FloatArgument());
}

// The factor applies to the zoom now in use: 3 with a factor of 1.5 asks for 4.5, which SetZoom
// then holds within its limits.
void ZoomRelative()
{
	if (CMapOverview *pOverview = CommandOverview())
		pOverview->SetZoom(pOverview->GetZoom() * FloatArgument());
}

// "overview_mode 0|1|2"; a player who is not observing has no overview.
void SetMode()
{
	CMapOverview *pOverview = CommandOverview();
	if (!pOverview)
		return;
	int nMode = std::atoi(g_pEngineClient->Cmd_Argv(1));
	// Observer mode 0 turns any requested mode into 0, so the command can still hide the overview.
	// Without a local player the requested mode stands.
	if (C_BasePlayer *pLocal = C_BasePlayer::GetLocalPlayer(); pLocal && pLocal->GetObserverMode() == 0)
		nMode = 0;
	pOverview->SetMode(nMode);
}

ConCommand overview_zoomabs("overview_zoomabs", &ZoomAbsolute, "Sets overview map zoom: <zoom>");
ConCommand overview_zoomrel("overview_zoomrel", &ZoomRelative, "Changes overview map zoom: <factor>");
ConCommand overview_mode("overview_mode", &SetMode, "Sets overview map mode off,small,large: <0|1|2>");

IViewPortPanel *CreateMapOverview(IViewPort *pViewPort)
{
	return new CMapOverview(pViewPort);
}
} // namespace mapoverview

CViewPortPanelFactory g_MapOverviewFactory("overview", &mapoverview::CreateMapOverview);

CMapOverview::CMapOverview(IViewPort *pViewPort)
	: qgui::Panel(nullptr, "overview"), m_pViewPort(pViewPort), m_hMapTexture(NO_TEXTURE_ID)
{
	// Runs once for the class, however many overviews are made.
	static const bool s_bRegistered = [] {
		qgui::RegisterPanelMessageMap("CMapOverview", "qgui::Panel");
		qgui::RegisterPanelAnimationMap("CMapOverview", "qgui::Panel");
		return true;
	}();
	(void)s_bRegistered;

	for (MapPlayer_t &player : m_Players)
		player = MapPlayer_t{};
	SetBounds(0, 0, 256, 256);
	SetBgColor(Color(0, 0, 0, 100));
	SetPaintBackgroundEnabled(true);
	SetVisible(false);

	// Indices 2 and 3 are the playing teams; the player_team event copies these colors and icons
	// into a player's record.
	m_TeamColors[2] = mapoverview::TEAM_RED;
	m_TeamColors[3] = mapoverview::TEAM_BLUE;
	if (IQGuiSurface *pSurface = qgui::surface())
	{
		m_TeamIcons[2] = pSurface->NewTextureId();
		pSurface->SetTextureFile(m_TeamIcons[2], mapoverview::TEAM_RED_ICON, true, false);
		m_TeamIcons[3] = pSurface->NewTextureId();
		pSurface->SetTextureFile(m_TeamIcons[3], mapoverview::TEAM_BLUE_ICON, true, false);
	}

	// The event manager keeps this pointer until the destructor takes it back with RemoveListener.
	if (g_pGameEventManager)
		g_pGameEventManager->AddListener(this, false);
	g_pMapOverview = this;
}

CMapOverview::~CMapOverview()
{
	ReleaseMapKeys();
	// A later overview may have taken the pointer over; destroying this one must not clear it
	// then.
	if (g_pMapOverview == this)
		g_pMapOverview = nullptr;
	if (g_pGameEventManager)
		g_pGameEventManager->RemoveListener(this);
}

qgui::PanelMessageMap *CMapOverview::GetMessageMap()
{
	static qgui::PanelMessageMap *s_pMap = qgui::FindOrAddPanelMessageMap("CMapOverview");
	return s_pMap;
}

qgui::PanelAnimationMap *CMapOverview::GetAnimMap()
{
	static qgui::PanelAnimationMap *s_pMap = qgui::FindOrAddPanelAnimationMap("CMapOverview");
	return s_pMap;
}

void CMapOverview::ApplySchemeSettings(IQGuiScheme *pScheme)
{
	qgui::Panel::ApplySchemeSettings(pScheme);
	// Repeats the constructor's translucent black after the base class, so that its scheme
	// settings do not decide the background.
	SetBgColor(Color(0, 0, 0, 100));
	SetPaintBackgroundEnabled(true);
	m_hFont = pScheme->GetFont("DefaultSmall");
	// Names are measured again in the new font.
	for (MapPlayer_t &player : m_Players)
		player.m_nNameWide = -1;
}

void CMapOverview::SetData(KeyValues *pData)
{
	if (!pData)
		return;
	// The present values serve as defaults, so a message with only "zoom" leaves the followed
	// entity alone, and the other way round. Entity 0 means that none is followed.
	SetZoom(pData->GetFloat("zoom", m_flZoom));
	SetFollowEntity(pData->GetInt("entity", m_nFollowEntity));
}

bool CMapOverview::NeedsUpdate()
{
	return m_flNextUpdateTime < mapoverview::Now();
}

// Refreshes what Paint works from: the console settings, the world time and each player's health,
// position and angles.
void CMapOverview::Update()
{
	const float flNow = mapoverview::Now();
	m_bShowNames = mapoverview::overview_names.GetBool();
	m_bShowHealth = mapoverview::overview_health.GetBool();
	// The variable locks the angle, the member follows it, hence the negation.
	m_bFollowAngle = !mapoverview::overview_locked.GetBool();
	// Paint uses this as a switch, drawing tracks when it is above 0; the time between points is
	// TRACK_STEP.
	m_flTrackInterval = mapoverview::overview_tracks.GetFloat();
	// UpdateTracks measures against this copy of the time, so track points advance only as Update
	// runs.
	m_flWorldTime = flNow;
	m_flNextUpdateTime = flNow + mapoverview::UPDATE_INTERVAL;

	// Players are entities 1 to MAX_PLAYERS, and the record of entity n is at n - 1.
	for (int nIndex = 1; nIndex <= MAX_PLAYERS; ++nIndex)
	{
		C_BaseEntity *pEntity = ClientEntityList().GetBaseEntity(nIndex);
		if (!pEntity || !pEntity->IsPlayer())
		{
			// A health of -1 keeps the slot from being drawn or tracked, while its name, team and
			// position stay in the record.
			m_Players[nIndex - 1].m_nHealth = -1;
			continue;
		}
		// A player no event has hurt yet would keep the 0 its connection gave it and never show: the health
		// comes from the player resource, which has every player's, or else from the entity.
		IGameResources *pResources = GetGameResources();
		m_Players[nIndex - 1].m_nHealth = pResources ? pResources->GetPlayerHealth(nIndex) : pEntity->GetHealth();
		const Vector position = pEntity->EyePosition();
		// A player still at the world's origin has not arrived yet.
		if (position.x != 0.0f || position.y != 0.0f)
			SetPlayerPositions(nIndex - 1, position, pEntity->EyeAngles());
	}
}

CMapOverview::MapPlayer_t *CMapOverview::FindPlayerByUserId(int nUserId)
{
	// Cleared records hold user id 0: an event without one must not reach them.
	if (nUserId <= 0)
		return nullptr;
	for (MapPlayer_t &player : m_Players)
	{
		if (player.m_nUserId == nUserId)
			return &player;
	}
	return nullptr;
}

// Fills the record's slot, user id and name from the event and returns it, or null for a slot out
// of range. Team, health and track are left to the caller.
CMapOverview::MapPlayer_t *CMapOverview::PlayerOfEventSlot(IGameEvent *pEvent)
{
	// An event without a slot is ignored rather than taken for slot 0.
	const int nIndex = pEvent->GetInt("index", -1);
	if (nIndex < 0 || nIndex >= MAX_PLAYERS)
	{
		DevMsg(1, "CMapOverview: %s for player slot %d ignored.\n", pEvent->GetName(), nIndex);
		return nullptr;
	}
	MapPlayer_t &player = m_Players[nIndex];
	player.m_nIndex = nIndex;
	player.m_nUserId = pEvent->GetInt("userid");
	// The copy is cut to the record's buffer, whatever length the event's name has.
	Q_strncpy(player.m_szName, pEvent->GetString("name", "unknown"), MAX_PLAYER_NAME);
	// Makes DrawPlayer convert and measure the new name the next time it is drawn.
	player.m_nNameWide = -1;
	return &player;
}

// A point at (0, 0) marks the end of a track, so a zeroed array is an empty track for DrawTracks.
void CMapOverview::ResetTrack(MapPlayer_t &player)
{
	std::fill(std::begin(player.m_Track), std::end(player.m_Track), Vector2D(0.0f, 0.0f));
}

// Keeps the player records in step with the game. Connect and info events address a record by slot
// and give it its user id; the team, hurt, death and disconnect events then find it by that id.
void CMapOverview::FireGameEvent(IGameEvent *pEvent)
{
	if (!pEvent)
		return;
	const char *pszName = pEvent->GetName();
	if (std::strcmp(pszName, "game_newmap") == 0)
	{
		OnNewLevel(pEvent->GetString("mapname"));
	}
	else if (std::strcmp(pszName, "round_start") == 0)
	{
		for (MapPlayer_t &player : m_Players)
		{
			if (player.m_nTeam >= mapoverview::FIRST_PLAYING_TEAM)
				player.m_nHealth = mapoverview::FULL_HEALTH;
			ResetTrack(player);
		}
	}
	else if (std::strcmp(pszName, "player_connect") == 0)
	{
		if (MapPlayer_t *pPlayer = PlayerOfEventSlot(pEvent))
		{
			// The slot may still hold an earlier player's values. Team 0 keeps the new one off the
			// map until a player_team event places him.
			ResetTrack(*pPlayer);
			pPlayer->m_nTeam = 0;
			pPlayer->m_nHealth = 0;
		}
	}
	else if (std::strcmp(pszName, "player_info") == 0)
	{
		// The result is not needed: the call itself stores the new name and user id.
		PlayerOfEventSlot(pEvent);
	}
	else if (std::strcmp(pszName, "player_team") == 0)
	{
		MapPlayer_t *pPlayer = FindPlayerByUserId(pEvent->GetInt("userid"));
		const int nTeam = pEvent->GetInt("team");
		if (!pPlayer)
			return;
		// The team indexes the icon and color arrays, so a number outside them must stop here.
		if (nTeam < 0 || nTeam >= MAX_TEAMS)
		{
			DevMsg(1, "CMapOverview: player_team for team %d ignored.\n", nTeam);
			return;
		}
		pPlayer->m_nTeam = nTeam;
		// Icon and color are copies: a later SetTeamColor reaches this player with his next
		// player_team event.
		pPlayer->m_hIcon = m_TeamIcons[nTeam];
		pPlayer->m_Color = m_TeamColors[nTeam];
	}
	else if (std::strcmp(pszName, "player_hurt") == 0)
	{
		if (MapPlayer_t *pPlayer = FindPlayerByUserId(pEvent->GetInt("userid")))
			pPlayer->m_nHealth = pEvent->GetInt("health");
	}
	else if (std::strcmp(pszName, "player_death") == 0)
	{
		if (MapPlayer_t *pPlayer = FindPlayerByUserId(pEvent->GetInt("userid")))
		{
			pPlayer->m_nHealth = 0;
			// Without this the track would run on from the place of death to wherever the player
			// appears next.
			ResetTrack(*pPlayer);
		}
	}
	else if (std::strcmp(pszName, "player_disconnect") == 0)
	{
		// The cleared record has user id 0, which FindPlayerByUserId never matches.
		if (MapPlayer_t *pPlayer = FindPlayerByUserId(pEvent->GetInt("userid")))
			*pPlayer = MapPlayer_t{};
	}
}

void CMapOverview::ReleaseMapKeys()
{
	if (m_pMapKeys)
		m_pMapKeys->Destroy();
	m_pMapKeys = nullptr;
}

// Loads the overview file of a level. The old keys and values go first, so a file that cannot be
// loaded leaves the plain defaults and no picture rather than the previous level's.
void CMapOverview::OnNewLevel(const char *pszMapName)
{
	if (!pszMapName)
		return;
	if (m_pMapKeys && std::strcmp(m_pMapKeys->GetName(), pszMapName) == 0)
		return;

	ReleaseMapKeys();
	ResetMapValues();
	m_pMapKeys = new KeyValues(pszMapName);
	char szPath[mapoverview::MAX_OVERVIEW_PATH];
	// A level named "test" gives "resource/overviews/test.txt".
	Q_snprintf(szPath, sizeof(szPath), mapoverview::OVERVIEW_FILE_FORMAT, pszMapName);
	if (!g_pFileSystem || !m_pMapKeys->LoadFromFile(g_pFileSystem, szPath, "GAME"))
	{
		DevMsg(1, "CMapOverview::OnNewLevel: couldn't load file %s.\n", szPath);
		return;
	}

	// An overview without a picture still places the players. The surface cannot destroy a texture, so one
	// is made for all levels and only given each level's file.
	const char *pszMaterial = m_pMapKeys->GetString("material");
	IQGuiSurface *pSurface = qgui::surface();
	if (pSurface && pszMaterial[0])
	{
		if (m_hLevelTexture == NO_TEXTURE_ID)
			m_hLevelTexture = pSurface->NewTextureId();
		pSurface->SetTextureFile(m_hLevelTexture, pszMaterial, true, false);
		m_hMapTexture = m_hLevelTexture;
	}
	// The world position that WorldToMap turns into map point (0, 0), the picture's upper left
	// corner.
	m_MapOrigin = Vector2D(static_cast<float>(m_pMapKeys->GetInt("pos_x")),
						   static_cast<float>(m_pMapKeys->GetInt("pos_y")));
	m_flMapScale = m_pMapKeys->GetFloat("scale", 1.0f);
	// A scale of nothing would put every player at infinity.
	if (m_flMapScale == 0.0f || !std::isfinite(m_flMapScale))
	{
		Warning("%s: \"scale\" must be a non-zero number; 1 is used.\n", szPath);
		m_flMapScale = 1.0f;
	}
	// Turns the map by 90 degrees in MapToPanel while the view angle is not followed.
	m_bRotateMap = m_pMapKeys->GetInt("rotate") != 0;
	m_flFullZoom = m_pMapKeys->GetFloat("zoom", 1.0f);
	// The full zoom is what SetZoom(FULL_ZOOM) sets: no number or none above 0 would leave no map to see.
	if (!std::isfinite(m_flFullZoom) || m_flFullZoom <= 0.0f)
	{
		Warning("%s: \"zoom\" must be a number above 0; 1 is used.\n", szPath);
		m_flFullZoom = 1.0f;
	}
	m_flNextTrackTime = m_flWorldTime;
}

// Drops the picture by clearing m_hMapTexture, which DrawMapTexture tests. The texture id in
// m_hLevelTexture stays for the next level to use again.
void CMapOverview::ResetMapValues()
{
	m_hMapTexture = NO_TEXTURE_ID;
	m_MapOrigin = Vector2D(0.0f, 0.0f);
	m_flMapScale = 1.0f;
	m_bRotateMap = false;
	m_flFullZoom = 1.0f;
}

// Mode 0 hides the panel, 1 is a square in the upper left corner and 2 spans the screen's width.
// Another number changes nothing. Size and zoom are set before the panel is shown.
void CMapOverview::SetMode(int nMode)
{
	int nScreenWide = 0;
	int nScreenTall = 0;
	if (IQGuiSurface *pSurface = qgui::surface())
		pSurface->GetScreenSize(nScreenWide, nScreenTall);
	switch (nMode)
	{
	case 0:
		// Goes through the viewport rather than hiding the panel directly, since the viewport
		// keeps track of the active panel.
		if (m_pViewPort)
			m_pViewPort->ShowPanel(this, false);
		return;
	case 1:
	{
		// On a screen 1920 wide the side is 1920 * 0.4472136, cut to 858 pixels.
		const int nSide = mapoverview::Pixel(static_cast<float>(nScreenWide) * mapoverview::SMALL_MODE_SIDE);
		SetBounds(0, 0, nSide, nSide);
		SetZoom(mapoverview::SMALL_MODE_ZOOM);
		break;
	}
	case 2:
	{
		const float flTall = static_cast<float>(nScreenTall);
		// On a 1920 by 1080 screen the top is 1080 * 52 / 480 = 117 and the height 1080 - 234 + 1
		// = 847.
		SetBounds(0, mapoverview::Pixel(flTall * mapoverview::LARGE_MODE_TOP / mapoverview::LAYOUT_TALL), nScreenWide,
				  mapoverview::Pixel(flTall - flTall * mapoverview::LARGE_MODE_MARGINS / mapoverview::LAYOUT_TALL + 1.0f));
		SetZoom(FULL_ZOOM);
		break;
	}
	default:
		return;
	}
	if (m_pViewPort)
		m_pViewPort->ShowPanel(this, true);
}

bool CMapOverview::SetTeamColor(int nTeam, Color color)
{
	if (nTeam < 0 || nTeam >= MAX_TEAMS)
		return false;
	m_TeamColors[nTeam] = color;
	return true;
}

// FULL_ZOOM is a marker for the level's own full zoom, looked up here. The result is held between
// MIN_ZOOM and MAX_ZOOM, so even an infinite request ends at a limit.
void CMapOverview::SetZoom(float flZoom)
{
	const float flWanted = flZoom == FULL_ZOOM ? m_flFullZoom : flZoom;
	// No number at all leaves the zoom as it was (std::clamp would pass it through).
	if (std::isnan(flWanted))
		return;
	m_flZoom = std::clamp(flWanted, MIN_ZOOM, MAX_ZOOM);
}

// Centers the view on a map point, but holds it far enough from the map's edges. It uses the zoom
// of the moment, so a new zoom affects the center at the next call.
void CMapOverview::SetCenter(const Vector2D &mapPoint)
{
	// The view origin keeps the point as given, so the red marker stays on it even when the center
	// is held back at an edge.
	m_ViewOrigin = mapPoint;
	m_MapCenter = mapPoint;
	// Half the side of the map part that fills the panel's height: at zoom 2 a quarter of
	// MAP_SIZE, which keeps the center between one quarter and three quarters.
	const float flBorder = std::trunc(MAP_SIZE / (m_flZoom * 2.0f));
	for (int i = 0; i < 2; ++i)
	{
		m_MapCenter[i] = std::max(m_MapCenter[i], flBorder);
		m_MapCenter[i] = std::min(m_MapCenter[i], MAP_SIZE - flBorder);
	}
	// At the full zoom or below, the view rests on the middle of the map instead of following the
	// point.
	if (m_flZoom <= m_flFullZoom)
		m_MapCenter = Vector2D(MAP_SIZE / 2, MAP_SIZE / 2);
}

// World y grows upward and map y downward, hence the minus. With origin (-2000, 3000) and scale 4,
// world (0, 1000) becomes map (500, 500). OnNewLevel makes sure that the scale is not 0.
Vector2D CMapOverview::WorldToMap(const Vector &worldPosition) const
{
	return Vector2D((worldPosition.x - m_MapOrigin.x) / m_flMapScale,
					-(worldPosition.y - m_MapOrigin.y) / m_flMapScale);
}

// Takes the offset from the view's center, turns it, scales it to pixels and moves it to the
// middle of the panel. Picture, tracks and players pass through here, which keeps them aligned.
Vector2D CMapOverview::MapToPanel(const Vector2D &mapPoint)
{
	int nWide = 0;
	int nTall = 0;
	GetSize(nWide, nTall);

	float flAngle = 0.0f;
	// Following the view takes precedence over the level's fixed rotation. A view angle of 90
	// leaves the map unturned.
	if (m_bFollowAngle)
		flAngle = m_flViewAngle - 90.0f;
	else if (m_bRotateMap)
		flAngle = 90.0f;
	Vector offset(mapPoint.x - m_MapCenter.x, mapPoint.y - m_MapCenter.y, 0.0f);
	if (flAngle != 0.0f)
		VectorYawRotate(offset, flAngle, offset);

	// The height alone sets the scale, so a wide panel does not stretch the map. At zoom 1 the
	// height shows MAP_SIZE units, at zoom 3 a third of them.
	const float flPixelsPerUnit = m_flZoom / MAP_SIZE * static_cast<float>(nTall);
	return Vector2D(offset.x * flPixelsPerUnit + static_cast<float>(nWide) / 2,
					offset.y * flPixelsPerUnit + static_cast<float>(nTall) / 2);
}

// The right and bottom edges are outside: in a panel 256 wide, x = 255.5 is in and 256 is not.
bool CMapOverview::IsInPanel(const Vector2D &panelPoint)
{
	int nWide = 0;
	int nTall = 0;
	GetSize(nWide, nTall);
	return panelPoint.x >= 0.0f && panelPoint.x < static_cast<float>(nWide) && panelPoint.y >= 0.0f &&
		   panelPoint.y < static_cast<float>(nTall);
}

// Ignores a slot out of range, so UpdateFollowEntity can pass any entity number less one.
void CMapOverview::SetPlayerPositions(int nSlot, const Vector &position, const QAngle &angles)
{
	if (nSlot < 0 || nSlot >= MAX_PLAYERS)
		return;
	m_Players[nSlot].m_vecPosition = position;
	m_Players[nSlot].m_angAngles = angles;
}

// Runs on each Paint, so the followed entity moves smoothly between the rarer calls of Update.
// When the entity cannot be found, the last center and angle stay.
void CMapOverview::UpdateFollowEntity()
{
	if (m_nFollowEntity == 0)
		return;
	C_BaseEntity *pEntity = ClientEntityList().GetBaseEntity(m_nFollowEntity);
	if (!pEntity)
		return;
	const Vector origin = pEntity->GetAbsOrigin();
	const QAngle angles = pEntity->GetAbsAngles();
	// A player's record follows it; other entities have none.
	SetPlayerPositions(m_nFollowEntity - 1, origin, angles);
	SetCenter(WorldToMap(origin));
	SetAngle(angles.y);
}

// Records one point per TRACK_STEP for living players on a playing team; index 0 is the newest.
void CMapOverview::UpdateTracks()
{
	if (m_flNextTrackTime > m_flWorldTime)
		return;
	m_flNextTrackTime = m_flWorldTime + mapoverview::TRACK_STEP;
	for (MapPlayer_t &player : m_Players)
	{
		if (player.m_nTeam < mapoverview::FIRST_PLAYING_TEAM || player.m_nHealth <= 0)
			continue;
		// The ranges overlap, so the copy runs from the back: A, B, C becomes A, A, B, and the new
		// point then replaces the first A. The oldest point drops out.
		std::copy_backward(player.m_Track, player.m_Track + MAX_TRACK_POINTS - 1, player.m_Track + MAX_TRACK_POINTS);
		player.m_Track[0] = WorldToMap(player.m_vecPosition);
	}
}

// Draws the picture as one textured square and the marker over it. A level without a picture gets
// no marker either.
void CMapOverview::DrawMapTexture()
{
	IQGuiSurface *pSurface = qgui::surface();
	if (m_hMapTexture == NO_TEXTURE_ID)
		return;
	constexpr float flEdge = MAP_SIZE - 1.0f;
	// Both lists go round from the upper left corner in the same order; changing one alone would
	// twist or mirror the picture.
	const Vector2D corners[4] = {{0.0f, 0.0f}, {flEdge, 0.0f}, {flEdge, flEdge}, {0.0f, flEdge}};
	const float texCoords[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
	QGuiVertex_t vertices[4];
	for (int i = 0; i < 4; ++i)
	{
		// Sending the corners through MapToPanel is what makes the picture turn, zoom and shift
		// together with the players.
		const Vector2D point = MapToPanel(corners[i]);
		vertices[i].m_flPosition[0] = point.x;
		vertices[i].m_flPosition[1] = point.y;
		vertices[i].m_flTexCoord[0] = texCoords[i][0];
		vertices[i].m_flTexCoord[1] = texCoords[i][1];
	}
	pSurface->DrawSetColor(255, 255, 255, 255);
	pSurface->DrawSetTexture(m_hMapTexture);
	pSurface->DrawTexturedPolygon(4, vertices);

	const Vector2D marker = MapToPanel(m_ViewOrigin);
	const int x = mapoverview::Pixel(marker.x);
	const int y = mapoverview::Pixel(marker.y);
	constexpr int nHalf = mapoverview::VIEW_MARKER_SIZE / 2;
	pSurface->DrawSetColor(255, 0, 0, 255);
	pSurface->DrawFilledRect(x - nHalf, y - nHalf, x + nHalf, y + nHalf);
}

void CMapOverview::DrawTracks()
{
	IQGuiSurface *pSurface = qgui::surface();
	for (MapPlayer_t &player : m_Players)
	{
		if (player.m_nTeam < mapoverview::FIRST_PLAYING_TEAM)
			continue;
		// The newest point is moved to the player on each Paint, so the line reaches him between
		// two recorded steps.
		player.m_Track[0] = WorldToMap(player.m_vecPosition);
		Vector2D from = MapToPanel(player.m_Track[0]);
		// Stops at the first empty point; the test of k + 1 comes first and keeps the read inside
		// the array.
		for (int k = 0; k + 1 < MAX_TRACK_POINTS && player.m_Track[k + 1] != Vector2D(0.0f, 0.0f); ++k)
		{
			const Vector2D to = MapToPanel(player.m_Track[k + 1]);
			if ((to - from).LengthSqr() < mapoverview::MAX_TRACK_SEGMENT_SQR)
			{
				Color color = player.m_Color;
				// The first segment has alpha 255, the one at k = 10 has 170, and k = 30 reaches
				// exactly 0. More than 32 track points would take the value below 0, which the
				// cast cannot hold.
				color[3] = static_cast<unsigned char>(255.0f - static_cast<float>(k) * mapoverview::TRACK_FADE_PER_POINT);
				pSurface->DrawSetColor(color);
				pSurface->DrawLine(mapoverview::Pixel(from.x), mapoverview::Pixel(from.y), mapoverview::Pixel(to.x),
								   mapoverview::Pixel(to.y));
			}
			// Also done after a skipped jump, so the track goes on from the far side of the gap.
			from = to;
		}
	}
}

// Draws the icon, then the health bar below it and the name below that. DrawPlayers calls it only
// for a living player whose center lies in the panel.
void CMapOverview::DrawPlayer(MapPlayer_t &player, const Vector2D &panelPoint)
{
	IQGuiSurface *pSurface = qgui::surface();
	constexpr float s = mapoverview::ICON_HALF_SIZE;
	// The corners are world offsets, so the icon grows and shrinks with the zoom. The first has
	// positive y because WorldToMap flips y, which puts it at the texture's upper left.
	const Vector offsets[4] = {{-s, s, 0.0f}, {s, s, 0.0f}, {s, -s, 0.0f}, {-s, -s, 0.0f}};
	const float texCoords[4][2] = {{0.0f, 0.0f}, {1.0f, 0.0f}, {1.0f, 1.0f}, {0.0f, 1.0f}};
	QGuiVertex_t vertices[4];
	for (int i = 0; i < 4; ++i)
	{
		Vector offset;
		// Turns the icon in the world by the player's yaw; MapToPanel adds the map's own rotation
		// afterwards.
		VectorYawRotate(offsets[i], player.m_angAngles.y, offset);
		const Vector2D corner = MapToPanel(WorldToMap(player.m_vecPosition + offset));
		vertices[i].m_flPosition[0] = corner.x;
		vertices[i].m_flPosition[1] = corner.y;
		vertices[i].m_flTexCoord[0] = texCoords[i][0];
		vertices[i].m_flTexCoord[1] = texCoords[i][1];
	}
	pSurface->DrawSetColor(255, 255, 255, 255);
	pSurface->DrawSetTexture(player.m_hIcon);
	pSurface->DrawTexturedPolygon(4, vertices);

	const int x = mapoverview::Pixel(panelPoint.x);
	int y = mapoverview::Pixel(panelPoint.y);
	// A point half an icon away is converted to learn the icon's half side in pixels. Being a
	// distance, it does not depend on how the map is turned.
	const Vector2D above = MapToPanel(WorldToMap(player.m_vecPosition + Vector(0.0f, s, 0.0f)));
	const int r = mapoverview::Pixel((above - panelPoint).Length());
	y += r + mapoverview::TEXT_GAP;

	if (m_bShowHealth)
	{
		pSurface->DrawSetColor(0, 0, 0, 255);
		pSurface->DrawFilledRect(x - r, y - 1, x + r, y + 1);
		// In 64 bits, so that no health the server sends can overflow the bar's length.
		const long long nBar = static_cast<long long>(player.m_nHealth) * r * 2 / mapoverview::FULL_HEALTH;
		pSurface->DrawSetColor(0, 255, 0, 255);
		// The green part covers the black bar from the left. Health 50 with r = 10 gives 50 * 10 *
		// 2 / 100 = 10 of 20 pixels; health above 100 is held at the full 20.
		pSurface->DrawFilledRect(x - r, y - 1, x - r + static_cast<int>(std::min<long long>(nBar, 2LL * r)), y + 1);
		y += mapoverview::HEALTH_BAR_STEP;
	}

	if (!m_bShowNames)
		return;
	// Measuring text is most of a name's cost: a name is converted and measured once, not every frame.
	if (player.m_nNameWide < 0)
	{
		IQGuiLocalize *pLocalize = qgui::localize();
		// The width stays at -1, so the name is tried again at the next drawing.
		if (!pLocalize)
			return;
		player.m_wszName[0] = L'\0';
		// The size is passed in bytes, not in characters.
		pLocalize->ConvertANSIToUnicode(player.m_szName, player.m_wszName, sizeof(player.m_wszName));
		int nTall = 0;
		pSurface->GetTextSize(m_hFont, player.m_wszName, player.m_nNameWide, nTall);
		// A negative width would count as unmeasured and bring the work back on each Paint.
		player.m_nNameWide = std::max(player.m_nNameWide, 0);
	}
	const int nLength = static_cast<int>(std::wcslen(player.m_wszName));
	const int nLeft = x - player.m_nNameWide / 2;
	pSurface->DrawSetTextFont(m_hFont);
	pSurface->DrawSetTextColor(0, 0, 0, 255);
	// The black copy, one pixel to the right, goes first and shows as a shadow behind the colored
	// name.
	pSurface->DrawSetTextPos(nLeft + 1, y);
	pSurface->DrawPrintText(player.m_wszName, nLength);
	Color color = player.m_Color;
	// The name is drawn opaque whatever alpha the team color has.
	color[3] = 255;
	pSurface->DrawSetTextColor(color);
	pSurface->DrawSetTextPos(nLeft, y);
	pSurface->DrawPrintText(player.m_wszName, nLength);
}

void CMapOverview::DrawPlayers()
{
	for (MapPlayer_t &player : m_Players)
	{
		if (player.m_nTeam < mapoverview::FIRST_PLAYING_TEAM || player.m_nHealth <= 0)
			continue;
		const Vector2D panelPoint = MapToPanel(WorldToMap(player.m_vecPosition));
		// The center decides: a player just outside the edge is left out whole, even if part of
		// his icon would reach in.
		if (IsInPanel(panelPoint))
			DrawPlayer(player, panelPoint);
	}
}

void CMapOverview::Paint()
{
	// The drawing methods called below use the surface without testing it themselves.
	if (!qgui::surface())
		return;
	// The order matters: following sets the center and angle that the drawing converts with, and
	// the player's position that the track records. The picture comes next, so that tracks and
	// then players lie on top of it.
	UpdateFollowEntity();
	UpdateTracks();
	DrawMapTexture();
	if (m_flTrackInterval > 0.0f)
		DrawTracks();
	DrawPlayers();
}
