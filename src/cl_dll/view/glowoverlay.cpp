/*
 * Draws glow sprites that face the viewer, fade as their light is hidden, and shrink and brighten
 * as the view turns toward it. Activating an overlay puts it on the global list, which two static
 * passes walk: one stores how much of a sky glow shows through the sky box, the other draws the
 * active overlays or deletes those that are over. Drawing settles the overlay's visibility first,
 * then sizes, culls and writes its sprites. The sky pass has to run before the drawing pass for
 * its result to count in the same frame.
 */
#include "cl_dll/view/glowoverlay.h"

#include "cl_dll/clienteffects/particles/particlequadwriter.h"
#include "cl_dll/clienteffects/sprites/spriteconvars.h"
#include "cl_dll/clientframework/clientengineservices.h"
#include "cl_dll/clientframework/util/clienttraces.h"
#include "cl_dll/view/glowoverlayconvars.h"
#include "cl_dll/view/glowoverlaysystem.h"
#include "cl_dll/view/iviewrender.h"
#include "cl_dll/view/pixelvisibilityconvars.h"
#include "cl_dll/view/viewrendersceneconvars.h"
#include "cl_dll/view/viewstate.h"
#include "interfaces/globalvars.h"
#include "interfaces/iqmaterialsystem.h"
#include "interfaces/iqmatrendercontext.h"
#include "ostrum0/vprof.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/vectormath.h"

#include <algorithm>

namespace
{
// cos 40 degrees: from this far off the view's axis a glow shows nothing.
constexpr float GLOW_EDGE_COSINE = 0.7660444f;
constexpr float GLOW_SIZE_AT_EDGE = 150.0f;
constexpr float GLOW_SIZE_AT_CENTRE = 70.0f;
// How far in front of the eye the sprites are drawn.
constexpr float GLOW_SPRITE_DISTANCE = 100.0f;
// Pixel visibility fades the glows at 16 a second.
constexpr float GLOW_FADE_TIME = 0.0625f;
// How far a sky glow's point lies short of the far plane.
constexpr float GLOW_SKY_FAR_SHARE = 0.999f;
// How far a line of sight toward a sky glow reaches.
constexpr float GLOW_SKY_TRACE_DISTANCE = 56755.84f;
// A colour's squared length below this draws nothing.
constexpr float GLOW_MIN_COLOUR_SQR = 0.00001f;
// What the line of sight toward a sky glow stops on, and the surface flag of sky.
constexpr unsigned int GLOW_SKY_TRACE_MASK = 0x1;
constexpr uint16_t GLOW_SURFACE_SKY = 0x0004;
// The view frustum's planes a sprite is culled by: all but the far one.
constexpr int GLOW_CULL_PLANES = 5;

float GlowRemapClamped(float flValue, float a, float b, float c, float d)
{
	const float t = std::clamp((flValue - a) / (b - a), 0.0f, 1.0f);
	return c + (d - c) * t;
}

float GlowFrameTime()
{
	return g_pFrameState ? g_pFrameState->m_flFrameTime : 0.0f;
}

// The line of sight from the eye along the direction toward a sky glow.
traceresult_t GlowSkyTrace(const Vector &direction)
{
	const Vector &eye = CurrentViewOrigin();
	CClientTraceFilterSimple filter(nullptr, 0);
	traceresult_t trace;
	ClientTraceLine(eye, eye + direction * GLOW_SKY_TRACE_DISTANCE, GLOW_SKY_TRACE_MASK, &filter, trace);
	return trace;
}

bool GlowTraceHitSky(const traceresult_t &trace)
{
	return (trace.m_nSurfaceFlags & GLOW_SURFACE_SKY) != 0;
}

PixelVisParams GlowPixelVisParams(const Vector &origin, float flProxySize, bool bScreenSpace)
{
	PixelVisParams params;
	params.m_vecOrigin = origin;
	params.m_flProxySize = flProxySize;
	params.m_flFadeTime = GLOW_FADE_TIME;
	params.m_bScreenSpaceSize = bScreenSpace;
	return params;
}

// For a far distance of 1000 the point lies 999 from the eye, just inside the far plane, which
// would otherwise clip what is tested there. The direction has to be a unit vector for that
// distance to hold.
Vector SkyGlowPoint(const Vector &direction, float flFarDistance)
{
	return CurrentViewOrigin() + direction * (flFarDistance * GLOW_SKY_FAR_SHARE);
}

// Visibility moving toward seen (1) or hidden (0) at cl_sun_decay_rate.
float FadeGlowVisibility(float flVisibility, bool bBlocked)
{
	// While cubemaps are built the answer is immediate, so no half-finished fade ends up in the
	// picture.
	if (IsBuildingCubemaps())
		return bBlocked ? 0.0f : 1.0f;
	const float flDecay = cl_sun_decay_rate.GetFloat();
	// A rate of zero or less switches at once and keeps zero out of the division below.
	if (flDecay <= 0.0f)
		return bBlocked ? 0.0f : 1.0f;
	// With a decay of 0.05 seconds, a frame of 0.01 seconds moves the visibility by 0.2, so a full
	// fade takes five frames. Without a frame state the step is 0 and the visibility stands still.
	const float flStep = GlowFrameTime() / flDecay;
	return std::clamp(flVisibility + (bBlocked ? -flStep : flStep), 0.0f, 1.0f);
}

// up and right are perpendicular half extents, so the length of their sum is half the quad's
// diagonal, about 99 for 70 by 70, and the sphere reaches all four corners. Without a view
// renderer nothing is culled.
bool IsGlowSpriteCulled(const Vector &basePoint, const Vector &up, const Vector &right)
{
	if (!g_pViewRender)
		return false;
	const ViewFrustum_t &frustum = g_pViewRender->GetFrustum();
	return IsSphereOutsidePlanes(&frustum.m_Planes[0].m_vecNormal.x, GLOW_CULL_PLANES, basePoint,
								 (up + right).Length());
}

// The quad's corners in drawing order, with their texture coordinates.
void WriteGlowQuad(IQMatRenderContext &context, IQMaterial *pMaterial, const Vector corners[4], uint32_t colour)
{
	static constexpr float TEXCOORDS[4][2] = {{0.0f, 1.0f}, {1.0f, 1.0f}, {1.0f, 0.0f}, {0.0f, 0.0f}};
	context.Bind(pMaterial);
	CParticleQuadWriter writer;
	writer.Begin(context.GetDynamicMesh(true, pMaterial), 4, 6);
	for (int i = 0; i < 4; ++i)
		writer.Vertex(corners[i].x, corners[i].y, corners[i].z, colour, TEXCOORDS[i][0], TEXCOORDS[i][1]);
	writer.EndAndDraw();
}
} // namespace

CGlowOverlay::~CGlowOverlay()
{
	// Without this the list would keep a pointer to a destroyed overlay, and the next walk would
	// follow it.
	if (m_hListEntry != NO_LIST_ENTRY)
		g_GlowOverlaySystem.Remove(m_hListEntry);
	for (GlowOverlaySprite &sprite : m_Sprites)
		sprite.m_Material.Shutdown();
}

void CGlowOverlay::Activate()
{
	m_bIsActive = true;
	// An overlay activated again after Deactivate still has its entry and keeps its place in the
	// order. A full list answers 0xFFFF, the same value as NO_LIST_ENTRY, so the overlay stays
	// unlisted and a later call tries again.
	if (m_hListEntry == NO_LIST_ENTRY)
		m_hListEntry = g_GlowOverlaySystem.Add(this);
}

// The overlay may already be deleted on return, so the caller cannot rely on its pointer
// afterwards.
void CGlowOverlay::ActivateOwned(CGlowOverlay *pOverlay)
{
	pOverlay->Activate();
	if (pOverlay->m_hListEntry == NO_LIST_ENTRY)
		delete pOverlay;
}

void CGlowOverlay::Deactivate()
{
	m_bIsActive = false;
}

void CGlowOverlay::DrawOverlays()
{
	PROFILE_SCOPE("CGlowOverlay::DrawOverlays()");
	uint16_t hEntry = g_GlowOverlaySystem.Head();
	while (hEntry != CGlowOverlaySystem::NO_ENTRY)
	{
		// Read before the overlay can be deleted: its destructor resets the entry, and the cleared
		// link would end the walk early.
		const uint16_t hNext = g_GlowOverlaySystem.Next(hEntry);
		CGlowOverlay *pOverlay = g_GlowOverlaySystem.Get(hEntry);
		// An inactive overlay is not asked ShouldDraw, so it is neither drawn nor deleted here. An
		// active one that answers false is deleted, so an overlay not made with new has to keep
		// answering true.
		if (pOverlay->m_bIsActive)
		{
			if (pOverlay->ShouldDraw())
				pOverlay->Draw();
			else
				delete pOverlay;
		}
		hEntry = hNext;
	}
}

void CGlowOverlay::UpdateSkyOverlays(float flSkyFarDistance)
{
	for (uint16_t hEntry = g_GlowOverlaySystem.Head(); hEntry != CGlowOverlaySystem::NO_ENTRY;
		 hEntry = g_GlowOverlaySystem.Next(hEntry))
	{
		CGlowOverlay *pOverlay = g_GlowOverlaySystem.Get(hEntry);
		if (pOverlay->m_bIsActive && pOverlay->m_bIsDirectional && pOverlay->m_bSkyGlow)
			pOverlay->UpdateSkyGlowObstruction(flSkyFarDistance);
	}
}

void CGlowOverlay::CalcSpriteColorAndSize(float flDot, const GlowOverlaySprite &sprite, float &flHorzSize,
										  float &flVertSize, Vector &colour)
{
	// A sprite of size 2 goes from 300 at the edge down to 140 at the centre.
	flHorzSize = GlowRemapClamped(flDot, GLOW_EDGE_COSINE, 1.0f, sprite.m_flHorzSize * GLOW_SIZE_AT_EDGE,
								  sprite.m_flHorzSize * GLOW_SIZE_AT_CENTRE);
	flVertSize = GlowRemapClamped(flDot, GLOW_EDGE_COSINE, 1.0f, sprite.m_flVertSize * GLOW_SIZE_AT_EDGE,
								  sprite.m_flVertSize * GLOW_SIZE_AT_CENTRE);
	// Halfway between edge and centre, with a visibility of 0.5, the brightness is 0.5 * 0.5 =
	// 0.25.
	const float flBrightness = GlowRemapClamped(flDot, GLOW_EDGE_COSINE, 1.0f, 0.0f, 1.0f) * m_flVisibility;
	colour = sprite.m_vecColour * flBrightness;
}

void CGlowOverlay::CalcBasis(const Vector &toGlow, float flHorzSize, float flVertSize, Vector &basePoint, Vector &up,
							 Vector &right)
{
	basePoint = CurrentViewOrigin() + toGlow * GLOW_SPRITE_DISTANCE;
	// Crossing with the world's z axis keeps the sprite upright instead of rolling with the view.
	// A light along +x gives right = (0, -1, 0) and up = (0, 0, 1) before scaling.
	right = CrossProduct(toGlow, Vector(0.0f, 0.0f, 1.0f));
	VectorNormalize(right);
	right *= flHorzSize;
	// right already carries its half width here, so up has to be normalised before it takes its
	// own length.
	up = CrossProduct(right, toGlow);
	VectorNormalize(up);
	up *= flVertSize;
}

void CGlowOverlay::Draw()
{
	// This returns before the visibility is updated, so m_flVisibility keeps its last value while
	// sprites are switched off.
	if (!r_drawsprites.GetBool())
		return;
	Vector toGlow = m_bIsDirectional ? m_vecDirection : m_vecPos - CurrentViewOrigin();
	VectorNormalize(toGlow);
	const float flDot = toGlow.Dot(CurrentViewForward());
	UpdateGlowObstruction(toGlow);
	// Tested only after the update, because a glow that has reached zero must still be measured to
	// come back.
	if (m_flVisibility == 0.0f)
		return;
	// The count is a public field, and the clamp keeps the index inside m_Sprites.
	for (int i = 0; i < std::clamp(m_nSpriteCount, 0, MAX_SPRITES); ++i)
	{
		GlowOverlaySprite &sprite = m_Sprites[i];
		float flHorzSize = 0.0f;
		float flVertSize = 0.0f;
		Vector colour;
		CalcSpriteColorAndSize(flDot, sprite, flHorzSize, flVertSize, colour);
		// The limit is a colour length of about 0.0032, less than 1/255. It also drops sprites 40
		// degrees or more off the axis, whose brightness is 0.
		if (colour.LengthSqr() < GLOW_MIN_COLOUR_SQR)
			continue;
		Vector basePoint;
		Vector up;
		Vector right;
		CalcBasis(toGlow, flHorzSize, flVertSize, basePoint, up, right);
		if (IsGlowSpriteCulled(basePoint, up, right))
			continue;
		DrawSprite(sprite, basePoint, up, right, colour);
	}
}

void CGlowOverlay::DrawSprite(GlowOverlaySprite &sprite, const Vector &basePoint, const Vector &up,
							  const Vector &right, const Vector &colour)
{
	IQMatRenderContext *pContext = g_pMaterialSystem ? g_pMaterialSystem->GetRenderContext() : nullptr;
	if (!pContext)
		return;
	// The default is stored in the sprite itself, so later draws find it valid and skip this.
	if (!sprite.m_Material.IsValid())
		sprite.m_Material.Init(g_GlowOverlaySystem.DefaultMaterial());
	const Vector corners[4] = {basePoint - right + up, basePoint + right + up, basePoint + right - up,
							   basePoint - right - up};
	WriteGlowQuad(*pContext, sprite.m_Material, corners,
				  CParticleQuadWriter::PackColour(colour.x, colour.y, colour.z, 1.0f));
	// The same corners are drawn a second time, in opaque red, after the filled sprite.
	if (mat_wireframe.GetBool())
		WriteGlowQuad(*pContext, g_GlowOverlaySystem.WireframeMaterial(), corners,
					  CParticleQuadWriter::PackColour(1.0f, 0.0f, 0.0f, 1.0f));
}

void CGlowOverlay::UpdateGlowObstruction(const Vector &toGlow)
{
	if (PixelVisibility_IsAvailable())
	{
		if (m_bSkyGlow)
		{
			const float flFar = g_pViewRender ? g_pViewRender->GetViewSetup().zFar : 0.0f;
			// The two fractions multiply: half visible in the scene and half through the sky box
			// gives 0.25. The sky fraction starts at 1, so until a sky-box pass sets it the
			// scene's fraction stands alone.
			m_flVisibility = PixelVisibility_FractionVisible(
								 GlowPixelVisParams(SkyGlowPoint(m_vecDirection, flFar), m_flProxySize, true),
								 &m_PixelVisHandle) *
							 m_flSkyVisibility;
		}
		else
		{
			m_flVisibility = PixelVisibility_FractionVisible(GlowPixelVisParams(m_vecPos, m_flProxySize, false),
															 &m_PixelVisHandle);
		}
		return;
	}
	bool bBlocked = false;
	if (m_bSkyGlow)
	{
		const traceresult_t trace = GlowSkyTrace(toGlow);
		// Reaching the sky does not hide a sky glow; stopping on a surface without the sky flag
		// does.
		bBlocked = trace.m_flFraction < 1.0f && !GlowTraceHitSky(trace);
	}
	else
		bBlocked = PixelVisibility_FractionVisible(GlowPixelVisParams(m_vecPos, m_flProxySize, false),
												   &m_PixelVisHandle) < 1.0f;
	// The tests above answer only blocked or not, so the gradual change comes from this fade,
	// which starts from the previous draw's value.
	m_flVisibility = FadeGlowVisibility(m_flVisibility, bBlocked);
}

void CGlowOverlay::UpdateSkyGlowObstruction(float flSkyFarDistance)
{
	if (PixelVisibility_IsAvailable())
	{
		m_flSkyVisibility = PixelVisibility_FractionVisible(
			GlowPixelVisParams(SkyGlowPoint(m_vecDirection, flSkyFarDistance), m_flProxySize, true),
			&m_PixelVisHandle);
		return;
	}
	m_flSkyVisibility = GlowTraceHitSky(GlowSkyTrace(m_vecDirection)) ? 1.0f : 0.0f;
}
