/*
 * Draws a tracer, a segment sliding along a fixed direction, as one or two camera-facing quads.
 * Draw first calls Update, which raises the age and lowers the remaining life by the same step;
 * the age places the head and tail, while the life alone decides IsActive. DiscreetLineQuads then
 * picks the widths and colours from the tail's depth in the view, and Draw writes the same segment
 * once for each quad.
 */
#include "cl_dll/clienteffects/fx/fxline.h"

#include "cl_dll/clienteffects/fx/fxquadmesh.h"
#include "cl_dll/clientframework/util/screenspace.h"
#include "cl_dll/view/viewstate.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/vectormath.h"

#include <algorithm>

ConVar tracer_extra("tracer_extra", "1", 0);

namespace
{
// How one quad of a tracer is drawn: its half-width and colour.
struct DiscreetLineQuad_t
{
	float m_flHalfWidth;
	uint32_t m_nArgb;
};

uint32_t GreyArgb(float flBrightness)
{
	// Dimming goes into the colour channels; alpha stays at 1.
	return CMeshBuilder::PackColor(flBrightness, flBrightness, flBrightness, 1.0f);
}

// The quads of a tracer of that half-width whose tail lies at the point: with
// "tracer_extra" a core and a glow twice as wide, the core kept at least half a
// pixel wide (and dimmer) far away; without it one white quad.
int DiscreetLineQuads(const Vector &tail, float flWidth, DiscreetLineQuad_t (&out)[2])
{
	if (tracer_extra.GetInt() == 0)
	{
		out[0] = {flWidth, GreyArgb(1.0f)};
		return 1;
	}
	const float flHalfScreen = static_cast<float>(ScreenWidth()) * 0.5f;
	const float flDepth = DotProduct(tail - CurrentViewOrigin(), CurrentViewForward());
	// Projected size in pixels. On a 1920-wide screen a width of 1 at depth 3840 gives 1 / 3840 *
	// 960 = 0.25.
	const float flPixels = flWidth / flDepth * flHalfScreen;
	float flBrightness = 1.0f;
	float flHalfWidth = flWidth;
	if (flPixels < 0.5f)
	{
		// For those 0.25 pixels the brightness is 0.3. It nears 0.4 just below the half-pixel
		// limit, and from the limit on the core is at full brightness.
		flBrightness = std::clamp((flPixels - 0.25f) * 0.4f + 0.3f, 0.25f, 1.0f);
		// The projection above solved for half a pixel: 3840 / 960 * 0.5 = 2 units in the same
		// example.
		flHalfWidth = flDepth / flHalfScreen * 0.5f;
	}
	out[0] = {flHalfWidth, GreyArgb(flBrightness)};
	out[1] = {flHalfWidth * 2.0f, GreyArgb(flBrightness * 64.0f / 255.0f)};
	return 2;
}
} // namespace

CFXDiscreetLine::CFXDiscreetLine(const char *pszName, const Vector &start, const Vector &direction, float velocity,
								 float length, float clipLength, float scale, float life, const char *pszMaterial)
	: CClientSideEffect(pszName), m_Material(pszMaterial, "ClientEffect textures"), m_flLife(life),
	  m_vecStart(start), m_vecDirection(direction), m_flVelocity(velocity), m_flClipLength(clipLength),
	  m_flScale(scale), m_flLength(length)
{
}

CFXDiscreetLine::~CFXDiscreetLine() = default;

void CFXDiscreetLine::Update(double frametime)
{
	m_flAge += static_cast<float>(frametime);
	m_flLife -= static_cast<float>(frametime);
}

bool CFXDiscreetLine::IsActive()
{
	return m_flLife > 0.0f;
}

void CFXDiscreetLine::Destroy()
{
	m_Material.Shutdown();
	CClientSideEffect::Destroy();
}

void CFXDiscreetLine::Draw(double frametime)
{
	Update(frametime);
	float flHead = std::max(m_flAge * m_flVelocity, 0.0f);
	// Taken from the unclipped head, and so before the clipping below; otherwise the tail would
	// halt one length short of the hit point. With velocity 1000, length 100 and clip length 300,
	// at 0.35 seconds the head is cut from 350 to 300 while the tail is at 250, leaving 50 units
	// that shrink to nothing by 0.4.
	float flTail = std::max(flHead - m_flLength, 0.0f);
	if (flHead == 0.0f && flTail == 0.0f)
		return;
	// A clip length of 0 means the tracer is not clipped.
	if (m_flClipLength != 0.0f)
	{
		flHead = std::min(flHead, m_flClipLength);
		flTail = std::min(flTail, m_flClipLength);
	}
	const Vector head = m_vecStart + m_vecDirection * flHead;
	const Vector tail = m_vecStart + m_vecDirection * flTail;
	Vector side = CrossProduct(head - tail, head - CurrentViewOrigin());
	VectorNormalize(side);

	IQMesh *pMesh = OpenEffectMesh(m_Material);
	if (!pMesh)
		return;
	DiscreetLineQuad_t quads[2];
	const int nQuads = DiscreetLineQuads(tail, m_flScale, quads);
	CMeshBuilder mesh;
	// The count given here must match the number of quads the loop writes.
	mesh.Begin(pMesh, MESH_PRIMITIVE_QUADS, nQuads);
	for (int i = 0; i < nQuads; ++i)
	{
		const Vector edge = side * quads[i].m_flHalfWidth;
		const EffectQuadCorner_t corners[4] = {
			{tail - edge, 1.0f, 0.0f},
			{tail + edge, 0.0f, 0.0f},
			{head + edge, 0.0f, 1.0f},
			{head - edge, 1.0f, 1.0f},
		};
		WriteEffectQuad(mesh, corners, quads[i].m_nArgb);
	}
	mesh.End();
}
