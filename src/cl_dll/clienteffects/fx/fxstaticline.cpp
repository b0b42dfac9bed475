/*
 * Draws a textured line between two fixed points as one flat quad turned toward the viewer, until
 * its lifetime runs out. Draw ages the line through Update, builds the four corners from the
 * stored ends and half width, and writes them to the mesh; IsActive turns false once the remaining
 * life reaches zero.
 */
#include "cl_dll/clienteffects/fx/fxquad.h"

#include "cl_dll/clienteffects/fx/fxquadmesh.h"
#include "cl_dll/view/viewstate.h"
#include "ostrum1/mathlib/mathroutines.h"
#include "ostrum1/mathlib/vectormath.h"

namespace
{
struct StaticLineTexCoords_t
{
	float m_flS;
	float m_flT;
};

// The texture coordinates of p1..p4 for the line's flags.
const StaticLineTexCoords_t (&StaticLineCoords(int nFlags))[4]
{
	// Entries follow the corner order in Draw: start minus side, start plus side, end plus side,
	// end minus side. ALONG is tested first, so it wins when both flags are set.
	static constexpr StaticLineTexCoords_t ALONG[4] = {{0, 1}, {1, 1}, {1, 0}, {0, 0}};
	static constexpr StaticLineTexCoords_t ACROSS[4] = {{0, 0}, {1, 0}, {1, 1}, {0, 1}};
	static constexpr StaticLineTexCoords_t PLAIN[4] = {{1, 1}, {0, 1}, {0, 0}, {1, 0}};
	if (nFlags & STATICLINE_TEXTURE_ALONG)
		return ALONG;
	return (nFlags & STATICLINE_TEXTURE_ACROSS) ? ACROSS : PLAIN;
}
} // namespace

CFXStaticLine::CFXStaticLine(const char *pszName, const Vector &start, const Vector &end, float width, float lifetime,
							 const char *pszMaterial, int nFlags)
	: CClientSideEffect(pszName), m_Material(pszMaterial, "ClientEffect textures"), m_vecStart(start), m_vecEnd(end),
	  m_nFlags(nFlags), m_flLife(lifetime), m_flHalfWidth(width * 0.5f)
{
}

CFXStaticLine::~CFXStaticLine() = default;

void CFXStaticLine::Update(double frametime)
{
	m_flLife -= static_cast<float>(frametime);
}

bool CFXStaticLine::IsActive()
{
	return m_flLife > 0.0f;
}

void CFXStaticLine::Destroy()
{
	m_Material.Shutdown();
	CClientSideEffect::Destroy();
}

void CFXStaticLine::Draw(double frametime)
{
	// Ageing comes before the mesh test, so the line still expires when no mesh can be had.
	Update(frametime);
	IQMesh *pMesh = OpenEffectMesh(m_Material);
	if (!pMesh)
		return;
	// The cross product is at right angles to both the line and the sight line to its end, which
	// turns the quad's width toward the viewer.
	Vector side = CrossProduct(m_vecEnd - m_vecStart, m_vecEnd - CurrentViewOrigin());
	VectorNormalize(side);
	side *= m_flHalfWidth;
	const StaticLineTexCoords_t(&coords)[4] = StaticLineCoords(m_nFlags);
	const EffectQuadCorner_t corners[4] = {
		{m_vecStart - side, coords[0].m_flS, coords[0].m_flT},
		{m_vecStart + side, coords[1].m_flS, coords[1].m_flT},
		{m_vecEnd + side, coords[2].m_flS, coords[2].m_flT},
		{m_vecEnd - side, coords[3].m_flS, coords[3].m_flT},
	};
	CMeshBuilder mesh;
	mesh.Begin(pMesh, MESH_PRIMITIVE_QUADS, 1);
	WriteEffectQuad(mesh, corners, CMeshBuilder::PackColor(1.0f, 1.0f, 1.0f, 1.0f));
	mesh.End();
}
