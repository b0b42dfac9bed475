// The in-world screen's network class "CQGuiScreen" with its receive table
// "DT_QGuiScreen", its panel, its drawing and its input.
#include "cl_dll/clientworld/c_qguiscreen.h"

#include "cl_dll/clienteffects/particles/clienteffectprecachesystem.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/clientmode/iclientmode.h"
#include "cl_dll/clientframework/leafsystem/clientleafsystem.h"
#include "cl_dll/clientframework/materialprecache.h"
#include "cl_dll/clientframework/player/c_baseplayer.h"
#include "cl_dll/clientframework/qguistartup.h"
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#include "cl_dll/clientframework/thinklist/clientthinklist.h"
#include "cl_dll/clientworld/qguiscreenpanel.h"
#include "cl_dll/view/beams/beamdraw.h"
#include "cl_dll/view/viewstate.h"
#include "interfaces/imatsystemsurface.h"
#include "interfaces/iqengineclientstringtable.h"
#include "interfaces/iqguiinputinternal.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/iqmatrendercontext.h"
#include "interfaces/iqstringtable.h"
#include "ostrum1/mathlib/angleconversion.h"
#include "ostrum1/mathlib/tracerecords.h"
#include "ostrum1/mathlib/vectormath.h"
#include "qgui2/controls/panel.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstddef>

// As in the other tables, offsetof on a polymorphic class draws a GCC warning, silenced here only.
_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

RECEIVE_TABLE_BEGIN_DERIVED(DT_QGuiScreen, DT_BaseEntity)
	MakeRecvPropFloat("m_flWidth", static_cast<int>(offsetof(C_QGuiScreen, m_flWidth))),
	MakeRecvPropFloat("m_flHeight", static_cast<int>(offsetof(C_QGuiScreen, m_flHeight))),
	MakeRecvPropInt("m_fScreenFlags", static_cast<int>(offsetof(C_QGuiScreen, m_fScreenFlags))),
	MakeRecvPropInt("m_nPanelName", static_cast<int>(offsetof(C_QGuiScreen, m_nPanelName))),
	MakeRecvPropInt("m_nAttachmentIndex", static_cast<int>(offsetof(C_QGuiScreen, m_nAttachmentIndex))),
	MakeRecvPropInt("m_nOverlayMaterial", static_cast<int>(offsetof(C_QGuiScreen, m_nOverlayMaterial))),
RECEIVE_TABLE_END(DT_QGuiScreen);

_Pragma("GCC diagnostic pop")

CLIENT_NETCLASS_REGISTER(C_QGuiScreen, DT_QGuiScreen, CQGuiScreen)

namespace qguiscreen
{
constexpr const char *DEPTH_MATERIAL = "engine/writez";
constexpr const char *SCREEN_TEXTURE_GROUP = "QGUI textures";
constexpr const char *PANEL_NAME_TABLE = "QguiScreen";
// The attack buttons, worked as the left and right mouse buttons.
constexpr int PRIMARY_BUTTON = 0x1;
constexpr int SECONDARY_BUTTON = 0x800;
// How far the view reaches a screen it works.
constexpr float INPUT_RAY_LENGTH = 1000.0f;
// A smaller determinant means the ray runs nearly along the screen's plane, or the screen has
// almost no area; dividing by it would give useless fractions.
constexpr float PARALLEL_DETERMINANT = 0.000001f;
// A hit this little beyond either end of the ray still counts.
constexpr float RAY_LENGTH_TOLERANCE = 0.0001f;
// The "Materials" index that names no material.
constexpr int NO_OVERLAY_MATERIAL = 1023;

// The pixel at that fraction of the panel's extent, rounded to the nearest;
// far off the panel (a release looking away) it stops at the int range.
int CursorPixel(int nPixels, float flFraction)
{
	// Worked in double and clamped before the cast, because casting a value outside the int range
	// is undefined. With 200 pixels, a fraction of 0.25 gives 50.5 and so pixel 50. The fraction
	// must not be NaN, which TraceRayToScreen rules out by its finite test.
	const double flPixel = static_cast<double>(nPixels) * static_cast<double>(flFraction) + 0.5;
	return static_cast<int>(std::clamp(flPixel, static_cast<double>(INT_MIN), static_cast<double>(INT_MAX)));
}

// The depth material, held from level start to level end.
CClientEffectMaterials PrecacheEffectQGuiScreen{DEPTH_MATERIAL};
} // namespace qguiscreen

C_QGuiScreen::C_QGuiScreen()
{
	m_DepthMaterial.Init(qguiscreen::DEPTH_MATERIAL, qguiscreen::SCREEN_TEXTURE_GROUP);
	// The overlay starts as the depth material, so DrawDepthQuad has something to draw with before
	// an overlay is named.
	m_OverlayMaterial.Init(m_DepthMaterial);
}

C_QGuiScreen::~C_QGuiScreen()
{
	// The panel goes first, while the screen it was given at creation is still whole; the
	// materials are released after it.
	m_ScreenPanel.Deactivate();
	m_OverlayMaterial.Shutdown();
	m_DepthMaterial.Shutdown();
}

void C_QGuiScreen::PreDataUpdate(DataUpdateType_t updateType)
{
	BaseClass::PreDataUpdate(updateType);
	// Both indices are kept so that OnDataChanged rebuilds only what really changed.
	m_nPrevPanelName = m_nPanelName;
	m_nPrevOverlayMaterial = m_nOverlayMaterial;
}

void C_QGuiScreen::OnDataChanged(DataUpdateType_t updateType)
{
	BaseClass::OnDataChanged(updateType);
	// A new screen needs its panel even when the index equals the earlier value, so creation is
	// tested separately.
	if (updateType == DATA_UPDATE_CREATED || m_nPanelName != m_nPrevPanelName)
	{
		CreateScreenPanel(GetPanelName());
		// The new panel has seen no press. With the state cleared, a button still held counts as
		// newly pressed at the next SetButtons.
		m_nButtons = 0;
	}
	if (m_nOverlayMaterial == m_nPrevOverlayMaterial)
		return;
	// The old material is released before the reference is set up again.
	m_OverlayMaterial.Shutdown();
	// The reserved index 1023 and an index without a name both end as null, which puts the depth
	// material back.
	const char *pszName =
		m_nOverlayMaterial == qguiscreen::NO_OVERLAY_MATERIAL ? nullptr : GetMaterialNameFromIndex(m_nOverlayMaterial);
	if (pszName)
		m_OverlayMaterial.Init(pszName, qguiscreen::SCREEN_TEXTURE_GROUP);
	else
		m_OverlayMaterial.Init(m_DepthMaterial);
}

const char *C_QGuiScreen::GetPanelName() const
{
	IQStringTable *pTable =
		g_pNetworkStringTables ? g_pNetworkStringTables->FindTable(qguiscreen::PANEL_NAME_TABLE) : nullptr;
	// A missing table, a negative index or a null entry all lead to the empty string, so callers
	// never get a null pointer.
	const char *pszName = pTable && m_nPanelName >= 0 ? pTable->GetString(m_nPanelName) : nullptr;
	return pszName ? pszName : "";
}

bool C_QGuiScreen::IsVisibleToTeam(int nTeam)
{
	// The limit applies only to a viewer with a team number above 0; a screen without an owner is
	// also shown to everyone.
	if (!IsOwnerTeamOnly() || nTeam <= 0)
		return true;
	C_BaseEntity *pOwner = GetOwnerEntity();
	return !pOwner || pOwner->GetTeamNumber() == nTeam;
}

void C_QGuiScreen::ListenToButtons()
{
	// Input begins here: the screen thinks every frame, SetButtons feeds it the button state, and
	// StopListening asks for the end.
	SetNextClientThink(CLIENT_THINK_EVERY_FRAME);
}

void C_QGuiScreen::StopListening()
{
	// The thinking is not stopped at once. ClientThink must first send the panel its mouse
	// release, and it clears this flag and stops itself when that is done.
	m_bReleaseOnNextThink = true;
	m_nPrevButtons = 0;
}

void C_QGuiScreen::SetButtons(int nButtons)
{
	m_nPrevButtons = m_nButtons;
	m_nButtons = nButtons;
	// Keeps only the buttons that changed. Going from 0x1 to 0x801 gives pressed 0x800 and
	// released 0; going on to 0x800 gives pressed 0 and released 0x1. Both values stand until the
	// next call.
	m_nButtonsPressed = nButtons & ~m_nPrevButtons;
	m_nButtonsReleased = m_nPrevButtons & ~nButtons;
}

void C_QGuiScreen::CreateScreenPanel(const char *pszPanelName)
{
	m_ScreenPanel.Deactivate();
	// A local, so the pointer passed to Activate is good only during that call.
	QGuiScreenInitData_t initData{this};
	m_ScreenPanel.Activate(pszPanelName, 0, 0, &initData);
	// Zeroed first so that a failed creation does not leave the size of the previous panel.
	m_nPixelsWide = 0;
	m_nPixelsHigh = 0;
	if (qgui::Panel *pPanel = m_ScreenPanel.GetPanel())
	{
		int x = 0, y = 0;
		pPanel->GetBounds(x, y, m_nPixelsWide, m_nPixelsHigh);
	}
}

void C_QGuiScreen::GetScreenCorners(Vector &topLeft, Vector &topRight, Vector &bottomLeft) const
{
	Vector forward, right;
	AnglesToVectors(GetAbsAngles(), &forward, &right, nullptr);
	// The entity's origin is the bottom left corner. Its forward axis runs along the width and its
	// right axis points down the screen, so the top lies at minus right times the height.
	bottomLeft = GetAbsOrigin();
	topLeft = bottomLeft - m_flHeight * right;
	topRight = topLeft + m_flWidth * forward;
}

bool C_QGuiScreen::TraceRayToScreen(const raydesc_t &ray, ScreenRayHit_t &hit) const
{
	Vector topLeft, topRight, bottomLeft;
	GetScreenCorners(topLeft, topRight, bottomLeft);
	const Vector alongTop = topRight - topLeft;
	const Vector down = bottomLeft - topLeft;
	// Solves start + t * delta = topLeft + u * alongTop + v * down by cross products. On a screen
	// 20 wide and 10 high, a hit 5 along and 5 down gives u = 0.25 and v = 0.5.
	const Vector p = CrossProduct(ray.m_vecDelta, down);
	const float flDeterminant = DotProduct(alongTop, p);
	if (std::fabs(flDeterminant) < qguiscreen::PARALLEL_DETERMINANT)
		return false;
	const float flInverse = 1.0f / flDeterminant;
	const Vector fromCorner = ray.m_vecStart - topLeft;
	const Vector q = CrossProduct(fromCorner, alongTop);
	hit.m_flU = DotProduct(fromCorner, p) * flInverse;
	hit.m_flV = DotProduct(ray.m_vecDelta, q) * flInverse;
	hit.m_flT = DotProduct(down, q) * flInverse;
	if (!std::isfinite(hit.m_flU) || !std::isfinite(hit.m_flV))
		return false;
	// Only the distance along the ray is judged here; u and v may lie outside 0 to 1, and the
	// caller decides what that means.
	return hit.m_flT >= -qguiscreen::RAY_LENGTH_TOLERANCE && hit.m_flT <= 1.0f + qguiscreen::RAY_LENGTH_TOLERANCE;
}

bool C_QGuiScreen::FacesAwayFrom(const Vector &point) const
{
	Vector up;
	GetVectors(nullptr, nullptr, &up);
	// The entity's up axis is the normal of the visible face. With the screen at the origin and up
	// along z, a viewer at z 5 gives -5 and sees it, and one at z -5 gives 5 and does not. Exactly
	// edge-on counts as facing.
	return DotProduct(GetAbsOrigin() - point, up) > 0.0f;
}

void C_QGuiScreen::UpdatePanelToWorld()
{
	Vector topLeft, topRight, bottomLeft;
	GetScreenCorners(topLeft, topRight, bottomLeft);
	// Puts the matrix's origin at the top left corner, so the panel and the quad both run from
	// there along x for the width and along negative y for the height.
	m_PanelToWorld.SetFromOriginAngles(topLeft, GetAbsAngles());
}

int C_QGuiScreen::DrawModel(int)
{
	qgui::Panel *pPanel = m_ScreenPanel.GetPanel();
	// A result of 0 means nothing was drawn; 1 is returned only after the drawing below.
	if (!pPanel || !IsActive())
		return 0;
	C_BasePlayer *pLocal = C_BasePlayer::GetLocalPlayer();
	if (!pLocal || !IsVisibleToTeam(pLocal->GetTeamNumber()) || FacesAwayFrom(CurrentViewOrigin()))
		return 0;
	// Must come before the drawing, because both the surface call and DrawDepthQuad read this
	// matrix.
	UpdatePanelToWorld();
	if (g_pMatSystemSurface)
	{
		g_pMatSystemSurface->BeginPanelInWorld(pPanel->GetPanelHandle(), m_PanelToWorld, m_nPixelsWide, m_nPixelsHigh,
											   m_flWidth, m_flHeight);
		// The screen's panel hangs below no root, so nothing else prepares it.
		pPanel->MakeReady();
		pPanel->PaintTree(true, true);
		g_pMatSystemSurface->EndPanelInWorld();
	}
	// Follows the panel, so an overlay material is laid over the finished picture; it is drawn
	// even without a surface.
	DrawDepthQuad();
	return 1;
}

void C_QGuiScreen::DrawDepthQuad()
{
	IQMatRenderContext *pContext = g_pMaterialSystem ? g_pMaterialSystem->GetRenderContext() : nullptr;
	IQMaterial *pMaterial = m_OverlayMaterial;
	if (!pContext || !pMaterial)
		return;
	pContext->SelectMatrixStack(MATRIX_STACK_MODEL);
	pContext->PushMatrix();
	pContext->LoadMatrix(m_PanelToWorld);
	if (IQMesh *pMesh = pContext->GetDynamicMesh(true, pMaterial))
	{
		// Each row is x, y, z and then the texture's u and v, going round from the top left; y is
		// negative because the quad hangs down from the matrix's origin.
		const float corners[4][5] = {{0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
									 {m_flWidth, 0.0f, 0.0f, 1.0f, 0.0f},
									 {m_flWidth, -m_flHeight, 0.0f, 1.0f, 1.0f},
									 {0.0f, -m_flHeight, 0.0f, 0.0f, 1.0f}};
		CMeshBuilder mesh;
		mesh.Begin(pMesh, MESH_PRIMITIVE_QUADS, 1);
		for (const auto &corner : corners)
		{
			mesh.Position3f(corner[0], corner[1], corner[2]);
			mesh.TexCoord2f(0, corner[3], corner[4]);
			mesh.Color4ub(255, 255, 255, 255);
			mesh.AdvanceVertex();
		}
		mesh.End();
	}
	// Outside the mesh test so that the push above is undone even when no mesh was given.
	pContext->PopMatrix();
}

void C_QGuiScreen::ClientThink()
{
	qgui::Panel *pPanel = m_ScreenPanel.GetPanel();
	C_BasePlayer *pLocal = C_BasePlayer::GetLocalPlayer();
	if (!pPanel || !pLocal)
		return;
	Vector forward;
	AnglesToForward(pLocal->EyeAngles(), forward);
	const Vector eye = pLocal->EyePosition();
	raydesc_t ray;
	// The ray's length is part of its delta, so a hit at t of 1 lies 1000 units from the eye.
	ray.Init(eye, eye + forward * qguiscreen::INPUT_RAY_LENGTH);
	ScreenRayHit_t hit;
	if (!TraceRayToScreen(ray, hit))
		return;
	const bool bOutside = hit.m_flU < 0.0f || hit.m_flV < 0.0f || hit.m_flU > 1.0f || hit.m_flV > 1.0f;
	// Looking off the screen normally sends nothing. A pending stop goes on regardless, so a
	// button pressed on the panel is still released after the player has looked away.
	if (bOutside && !m_bReleaseOnNextThink)
		return;
	// From here to the deactivation at the end there must be no return, or the panel's input
	// context would stay active.
	if (g_pClientMode)
		g_pClientMode->ActivateInGameUIContext(pPanel);
	IQGuiInputInternal *pInput = g_pQGuiInputInternal;
	const int px = qguiscreen::CursorPixel(m_nPixelsWide, hit.m_flU);
	const int py = qguiscreen::CursorPixel(m_nPixelsHigh, hit.m_flV);
	// The cursor is moved before the buttons are sent, so a click lands where the player looks
	// now, and only when the pixel has changed.
	if (px != m_nCursorX || py != m_nCursorY)
	{
		if (pInput)
			pInput->InternalCursorMoved(px, py);
		m_nCursorX = px;
		m_nCursorY = py;
	}
	if (pInput)
	{
		if (m_nButtonsPressed & qguiscreen::PRIMARY_BUTTON)
			pInput->InternalMousePressed(MOUSE_LEFT);
		if (m_nButtonsPressed & qguiscreen::SECONDARY_BUTTON)
			pInput->InternalMousePressed(MOUSE_RIGHT);
		// A pending stop releases the left button even when no release was recorded for it.
		if ((m_nButtonsReleased & qguiscreen::PRIMARY_BUTTON) || m_bReleaseOnNextThink)
			pInput->InternalMouseReleased(MOUSE_LEFT);
		if (m_nButtonsReleased & qguiscreen::SECONDARY_BUTTON)
			pInput->InternalMouseReleased(MOUSE_RIGHT);
	}
	if (m_bReleaseOnNextThink)
	{
		// The release has been handled, so the flag is cleared for the next use and the per-frame
		// thinking ends.
		m_bReleaseOnNextThink = false;
		SetNextClientThink(CLIENT_THINK_STOPPED);
	}
	if (g_pClientMode)
		g_pClientMode->DeactivateInGameUIContext();
}

void C_QGuiScreen::GetAttachedEntityOrigin(C_BaseEntity *pEntity, Vector &origin, QAngle &angles)
{
	C_BaseAnimating *pAnimating = pEntity ? pEntity->GetBaseAnimating() : nullptr;
	// Attachment indices count from 1 here, so 0 means none. That case, a parent that is not
	// animating and a failed lookup all fall back to the base class's placement.
	if (pAnimating && m_nAttachmentIndex > 0 && pAnimating->GetAttachment(m_nAttachmentIndex, origin, angles))
		return;
	BaseClass::GetAttachedEntityOrigin(pEntity, origin, angles);
}

int C_QGuiScreen::ComputeRenderGroup()
{
	// A screen fixed to a view model is sorted with the view model's translucent parts instead of
	// the world's.
	return IsViewModelAttached() ? RENDER_GROUP_VIEW_MODEL_TRANSLUCENT : BaseClass::ComputeRenderGroup();
}

void StartScreenInput(C_QGuiScreen *pScreen)
{
	// This and the two functions below accept a null screen and do nothing, so callers need not
	// test for one.
	if (pScreen)
		pScreen->ListenToButtons();
}

void SetScreenButtons(C_QGuiScreen *pScreen, int nButtons)
{
	if (pScreen)
		pScreen->SetButtons(nButtons);
}

void StopScreenInput(C_QGuiScreen *pScreen)
{
	if (pScreen)
		pScreen->StopListening();
}
