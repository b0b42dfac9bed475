// CMapOverview: the viewport panel "overview", a radar-like top view of the
// level drawn from the map's pre-rendered image ("resource/overviews/MAP.txt"),
// with an icon per living player turned to its facing, a fading track of its
// recent positions, a health bar and its name, zoom, and a view that can follow
// an entity and turn with it. Player state comes from game events and, while
// the panel is visible, from the client's player entities.
#pragma once

#include "cl_dll/viewport/iviewportpanel.h"
#include "interfaces/igameevents.h"
#include "ostrum1/mathlib/color.h"
#include "ostrum1/mathlib/vector.h"
#include "qgui2/controls/panel.h"

class IViewPort;
class KeyValues;

class CMapOverview : public qgui::Panel, public IViewPortPanel, public IGameEventListener
{
public:
	// Player records, one per player slot (player entity index - 1), and teams with a colour and icon.
	static constexpr int MAX_PLAYERS = 32;
	static constexpr int MAX_TEAMS = 32;
	// Points of a player's track, the latest first.
	static constexpr int MAX_TRACK_POINTS = 30;
	static constexpr int MAX_PLAYER_NAME = 32;
	// The map image covers a square of this many map units a side.
	static constexpr float MAP_SIZE = 1024.0f;
	static constexpr float MIN_ZOOM = 0.5f;
	static constexpr float MAX_ZOOM = 5.0f;
	// SetZoom with this value shows the whole map.
	static constexpr float FULL_ZOOM = -1.0f;

	// What the overview knows of one player.
	struct MapPlayer_t
	{
		int m_nIndex = 0;
		int m_nUserId = 0;
		HTextureId m_hIcon = 0;
		Color m_Color;
		char m_szName[MAX_PLAYER_NAME] = {};
		// The name as it is drawn and its width in the overview's font; -1 until it is measured.
		wchar_t m_wszName[MAX_PLAYER_NAME] = {};
		int m_nNameWide = -1;
		// Players with a team below 2 are not drawn.
		int m_nTeam = 0;
		// 0 or less: not drawn; -1 when the client has no entity of the player.
		int m_nHealth = 0;
		// World units.
		Vector m_vecPosition;
		QAngle m_angAngles;
		// Map units; (0, 0) ends the track.
		Vector2D m_Track[MAX_TRACK_POINTS];
	};

	explicit CMapOverview(IViewPort *pViewPort);
	~CMapOverview() override;

	qgui::PanelMessageMap *GetMessageMap() override;
	qgui::PanelAnimationMap *GetAnimMap() override;
	void ApplySchemeSettings(IQGuiScheme *pScheme) override;
	void Paint() override;
	// The overview takes no clicks.
	void OnMousePressed(MouseCode_t) override {}

	// IViewPortPanel
	using qgui::Panel::SetParent;
	const char *GetName() override { return "overview"; }
	// "zoom" (float) and "entity" (index to follow), each keeping the current value when absent.
	void SetData(KeyValues *pData) override;
	void Reset() override { m_flNextUpdateTime = 0.0f; }
	// The console variables and the players' entities (place, facing, health), at most every 0.2 s.
	void Update() override;
	bool NeedsUpdate() override;
	bool HasInputElements() override { return false; }
	void ShowPanel(bool bShow) override { SetVisible(bShow); }
	HPanel GetPanelHandle() override { return qgui::Panel::GetPanelHandle(); }
	bool IsVisible() override { return qgui::Panel::IsVisible(); }
	void SetParent(HPanel parent) override { SetParentHandle(parent); }

	// IGameEventListener: the map, rounds and the players' connections, teams, health and deaths.
	void FireGameEvent(IGameEvent *pEvent) override;

	virtual float GetZoom() const { return m_flZoom; }
	virtual void SetShowNames(bool bShow) { m_bShowNames = bShow; }
	virtual void SetShowHealth(bool bShow) { m_bShowHealth = bShow; }
	// Seconds between two track points; 0 or less hides the tracks.
	virtual void SetTrackInterval(float flInterval) { m_flTrackInterval = flInterval; }
	// Loads the overview of that map unless it is loaded already.
	virtual void OnNewLevel(const char *pszMapName);
	virtual void SetTime(float flWorldTime) { m_flWorldTime = flWorldTime; }
	// False for a team outside 0..31.
	virtual bool SetTeamColor(int nTeam, Color color);
	// Kept in 0.5..5; FULL_ZOOM is the overview file's full zoom.
	virtual void SetZoom(float flZoom);
	virtual void SetFollowAngle(bool bState) { m_bFollowAngle = bState; }
	// 0: the viewport hides the panel; 1: a small square at the top left at zoom 3; 2: the screen's width
	// between the HUD's bars at full zoom; 1 and 2 then show it. Other modes do nothing.
	void SetMode(int nMode);
	virtual void SetFollowEntity(int nEntityIndex) { m_nFollowEntity = nEntityIndex; }
	// Follows the map point; the point shown at the panel's centre keeps the map's edges inside.
	virtual void SetCenter(const Vector2D &mapPoint);
	virtual void SetAngle(float flYaw) { m_flViewAngle = flYaw; }
	virtual Vector2D WorldToMap(const Vector &worldPosition) const;
	// Slot 0..31: where the player's eyes are and where they look.
	virtual void SetPlayerPositions(int nSlot, const Vector &position, const QAngle &angles);

	// The panel point of a map point; whether it lies inside the panel.
	Vector2D MapToPanel(const Vector2D &mapPoint);
	bool IsInPanel(const Vector2D &panelPoint);

	const MapPlayer_t &GetPlayer(int nSlot) const { return m_Players[nSlot]; }
	HTextureId GetMapTexture() const { return m_hMapTexture; }
	const Vector2D &GetMapCenter() const { return m_MapCenter; }
	const Vector2D &GetViewOrigin() const { return m_ViewOrigin; }
	int GetFollowEntity() const { return m_nFollowEntity; }

private:
	// The record of that user id; null when none has it or the id is 0 or less (that of no player).
	MapPlayer_t *FindPlayerByUserId(int nUserId);
	// "player_connect" and "player_info": the record of the event's slot, or null for a slot outside 0..31.
	MapPlayer_t *PlayerOfEventSlot(IGameEvent *pEvent);
	void ResetTrack(MapPlayer_t &player);
	// Releases the loaded overview file.
	void ReleaseMapKeys();
	// The overview file's values as a level without a file has them.
	void ResetMapValues();
	// The followed entity's place and facing, and the map centre after it.
	void UpdateFollowEntity();
	// Every living player in a team steps its track on once a second.
	void UpdateTracks();
	void DrawMapTexture();
	void DrawTracks();
	void DrawPlayers();
	void DrawPlayer(MapPlayer_t &player, const Vector2D &panelPoint);

	IViewPort *m_pViewPort;
	MapPlayer_t m_Players[MAX_PLAYERS];
	Color m_TeamColors[MAX_TEAMS];
	HTextureId m_TeamIcons[MAX_TEAMS] = {};
	bool m_bShowNames = true;
	bool m_bShowHealth = true;
	// NO_TEXTURE_ID while no overview picture is loaded.
	HTextureId m_hMapTexture;
	// The surface texture made once for the levels' pictures: each level only gives it its file.
	HTextureId m_hLevelTexture = NO_TEXTURE_ID;
	KeyValues *m_pMapKeys = nullptr;
	// World x, y of the image's upper-left corner and world units per map unit.
	Vector2D m_MapOrigin{0.0f, 0.0f};
	float m_flMapScale = 1.0f;
	bool m_bRotateMap = false;
	int m_nFollowEntity = 0;
	float m_flZoom = 3.0f;
	float m_flFullZoom = 1.0f;
	Vector2D m_ViewOrigin{MAP_SIZE / 2, MAP_SIZE / 2};
	Vector2D m_MapCenter{MAP_SIZE / 2, MAP_SIZE / 2};
	float m_flNextUpdateTime = 0.0f;
	float m_flViewAngle = 0.0f;
	float m_flWorldTime = 0.0f;
	float m_flNextTrackTime = 0.0f;
	float m_flTrackInterval = 1.0f;
	bool m_bFollowAngle = false;
	HFont m_hFont = 0;
};

// The overview the console commands act on; null while there is none.
extern CMapOverview *g_pMapOverview;
