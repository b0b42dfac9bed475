// C_QGuiScreen: the client's mirror of "qgui_screen" (network class
// "CQGuiScreen", table "DT_QGuiScreen"): a flat rectangle in the world showing
// the screen panel the server names. It makes that panel through the panel
// meta-class manager, draws it on the rectangle through the UI surface with a
// depth quad over it, and, while it is the local player's current screen,
// turns the view into the panel's cursor and the attack buttons into its
// mouse buttons.
#pragma once

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "cl_dll/hud/metaclasspanelholder.h"
#include "cl_dll/view/materialreference.h"
#include "ostrum1/mathlib/matrix4x4.h"

struct raydesc_t;

// The screen flags the server sends.
enum QGuiScreenFlags_t
{
	QGUI_SCREEN_ACTIVE = 0x01,
	QGUI_SCREEN_OWNER_TEAM_ONLY = 0x02,
	QGUI_SCREEN_VIEW_MODEL_ATTACHED = 0x04,
};

// Where a ray meets a screen's plane: u along the top edge, v from the top
// edge down (both 0..1 inside the rectangle), t along the ray (0..1).
struct ScreenRayHit_t
{
	float m_flU = 0.0f;
	float m_flV = 0.0f;
	float m_flT = 0.0f;
};

class C_QGuiScreen : public C_BaseEntity
{
public:
	CLASS_ALIASES(C_QGuiScreen, C_BaseEntity);
	CLIENT_NETCLASS_DECLARE();

	C_QGuiScreen();
	~C_QGuiScreen() override;

	const char *GetClientClassName() override { return "C_QGuiScreen"; }
	void PreDataUpdate(DataUpdateType_t updateType) override;
	void OnDataChanged(DataUpdateType_t updateType) override;
	bool ShouldDraw() override { return !IsEffectActive(EF_HIDDEN); }
	int DrawModel(int flags) override;
	void ClientThink() override;
	void GetAttachedEntityOrigin(C_BaseEntity *pEntity, Vector &origin, QAngle &angles) override;
	int ComputeRenderGroup() override;

	bool IsActive() const { return (m_fScreenFlags & QGUI_SCREEN_ACTIVE) != 0; }
	bool IsOwnerTeamOnly() const { return (m_fScreenFlags & QGUI_SCREEN_OWNER_TEAM_ONLY) != 0; }
	bool IsViewModelAttached() const { return (m_fScreenFlags & QGUI_SCREEN_VIEW_MODEL_ATTACHED) != 0; }
	// False only for a team-only screen whose owner exists on another team
	// than a team above 0.
	bool IsVisibleToTeam(int nTeam);
	bool AcceptsInput() const { return m_bAcceptsInput; }
	// The "QguiScreen" string of the panel name; "" when there is none.
	const char *GetPanelName() const;
	qgui::Panel *GetPanel() const { return m_ScreenPanel.GetPanel(); }

	// Thinks every frame, turning the view and buttons into the panel's input.
	void ListenToButtons();
	// The next think releases the mouse buttons and stops thinking.
	void StopListening();
	void SetButtons(int nButtons);

	// Makes the panel of that meta class, destroying the one before.
	void CreateScreenPanel(const char *pszPanelName);
	// The corners of the rectangle: top left, top right and bottom left (the
	// origin).
	void GetScreenCorners(Vector &topLeft, Vector &topRight, Vector &bottomLeft) const;
	// False when the ray runs parallel to the rectangle's plane, meets it
	// beyond its length or the rectangle is not a finite one; the hit may lie
	// outside the rectangle.
	bool TraceRayToScreen(const raydesc_t &ray, ScreenRayHit_t &hit) const;
	bool FacesAwayFrom(const Vector &point) const;
	void UpdatePanelToWorld();
	void DrawDepthQuad();

	int m_nPixelsWide = 0;
	int m_nPixelsHigh = 0;
	float m_flWidth = 0.0f;
	float m_flHeight = 0.0f;
	int m_nPanelName = -1;
	int m_nButtons = 0;
	int m_nButtonsPressed = 0;
	int m_nButtonsReleased = 0;
	int m_nCursorX = -1;
	int m_nCursorY = -1;
	int m_nPrevButtons = 0;
	int m_nAttachmentIndex = 0;
	int m_nOverlayMaterial = -1;
	int m_fScreenFlags = 0;
	int m_nPrevPanelName = -1;
	int m_nPrevOverlayMaterial = -1;
	bool m_bReleaseOnNextThink = false;
	bool m_bAcceptsInput = true;
	CMaterialReference m_DepthMaterial;
	CMaterialReference m_OverlayMaterial;
	Matrix4x4 m_PanelToWorld{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
	CMetaClassPanelHolder m_ScreenPanel;
};

// Null-safe: the screen starts listening, takes the buttons, stops listening.
void StartScreenInput(C_QGuiScreen *pScreen);
void SetScreenButtons(C_QGuiScreen *pScreen, int nButtons);
void StopScreenInput(C_QGuiScreen *pScreen);
