// Beam drawing: the dynamic-mesh writer, the camera-facing segment strip and
// one routine per beam shape (straight noisy strip, branching strip, disk,
// cylinder, ring, spline, trail quads, quadratic curve, halo and sprite
// quads). Everything here draws at once through the material system's shared
// dynamic mesh, inside a view render, and keeps no state between calls.
//
// The shape routines take the noise-table size first (the beam manager's
// table holds size + 1 entries); a colour is three floats 0..1, a model a
// sprite model of the level's model table, and the render mode 0 (solid) or
// 5 (additive, the default). A sprite model's data is its CSpriteMaterial.
// The trail list of DrawTrailQuads is the beam manager's list of
// BeamTrailNode records (iviewrenderbeams.h).
#pragma once

#include "interfaces/iqmatrendercontext.h"
#include "ostrum1/convar/convar.h"
#include "ostrum1/mathlib/vector.h"

#include <cstddef>
#include <cstdint>

class CSpriteMaterial;
class IClientRenderable;
class IQMaterial;
struct BeamTrailNode;
struct modeldata_t;

// The flag word every beam carries; bits not listed are never tested.
enum BeamFlags_t
{
	BEAMFLAG_START_ENTITY = 0x1,		// start point follows an entity attachment
	BEAMFLAG_END_ENTITY = 0x2,			// end point follows an entity attachment
	BEAMFLAG_FADE_IN = 0x4,				// colour scaled by the life fraction
	BEAMFLAG_FADE_OUT = 0x8,			// colour scaled by one minus the life fraction
	BEAMFLAG_SINE_NOISE = 0x10,			// noise is a sine wave rotating about the beam
	BEAMFLAG_SOLID = 0x20,				// drawn with render mode 0 instead of 5
	BEAMFLAG_SHADE_IN = 0x40,			// brightness ramps up from the start
	BEAMFLAG_SHADE_OUT = 0x80,			// brightness ramps down toward the end
	BEAMFLAG_NOISE_ONCE = 0x100,		// noise made once; its frequency advances at random
	BEAMFLAG_NO_TILE = 0x200,			// texture spans the beam once instead of every 100 units
	BEAMFLAG_USE_HITBOXES = 0x400,		// entity end points taken from hitboxes
	BEAMFLAG_START_VISIBLE = 0x800,		// start attachment resolved this frame
	BEAMFLAG_END_VISIBLE = 0x1000,		// end attachment resolved this frame
	BEAMFLAG_FOREVER = 0x4000,			// never expires by time
	BEAMFLAG_HALO_SEGMENTED = 0x8000,	// a haloed points beam keeps its end width and segments
};

// The render modes the shape routines draw sprites with.
constexpr int BEAM_RENDERMODE_SOLID = 0;
constexpr int BEAM_RENDERMODE_HALO = 3;
constexpr int BEAM_RENDERMODE_ADDITIVE = 5;

// The most segments a strip is cut into: the noise table's size.
constexpr int BEAM_MAX_SEGMENTS = 128;

// 0 hides the straight and branching strips.
extern ConVar r_DrawBeams;

// Fills a noise table of size + 1 entries (0 and size set before) at a scale.
using BeamNoiseFunc_t = void (*)(float *pNoise, int nSize, float flScale);

// One point of a segment strip: nine floats in this order.
struct BeamSegment
{
	Vector m_vPos;
	Vector m_vColor; // r, g, b 0..1
	float m_flTexCoord;
	float m_flWidth;
	float m_flAlpha;
};

// Writes vertices and indices into a locked dynamic mesh. Begin computes the
// counts of the primitive kind, End unlocks with what was written and draws.
// Attributes the lock has no room for are skipped; so is everything past the
// vertices it gave room for.
class CMeshBuilder
{
public:
	CMeshBuilder() = default;
	// The attribute pointers may point into the builder itself.
	CMeshBuilder(const CMeshBuilder &) = delete;
	CMeshBuilder &operator=(const CMeshBuilder &) = delete;

	void Begin(IQMesh *pMesh, MeshPrimitiveKind_t eKind, int nPrimitiveCount);
	// Indices are written by the caller instead of generated at End.
	void BeginIndexed(IQMesh *pMesh, MeshPrimitiveKind_t eKind, int nVertexCount, int nIndexCount);
	void End(bool bSpew = false, bool bDraw = true);

	// A colour of floats 0..1 as the mesh keeps it: alpha in the top byte,
	// then red, green, blue, each rounded from x * 255.
	static uint32_t PackColor(float r, float g, float b, float a);

	void Position3f(float x, float y, float z)
	{
		m_pPosition[0] = x;
		m_pPosition[1] = y;
		m_pPosition[2] = z;
	}
	void Position3fv(const float *pPos) { Position3f(pPos[0], pPos[1], pPos[2]); }
	void Color3f(float r, float g, float b) { ColorPacked(PackColor(r, g, b, 1.0f)); }
	void Color3fv(const float *pRgb) { Color3f(pRgb[0], pRgb[1], pRgb[2]); }
	void Color3ubv(const uint8_t *pRgb) { Color4ub(pRgb[0], pRgb[1], pRgb[2], 255); }
	void Color4f(float r, float g, float b, float a) { ColorPacked(PackColor(r, g, b, a)); }
	void Color4ubv(const uint8_t *pRgba) { Color4ub(pRgba[0], pRgba[1], pRgba[2], pRgba[3]); }
	void Color4ub(uint8_t r, uint8_t g, uint8_t b, uint8_t a)
	{
		ColorPacked((static_cast<uint32_t>(a) << 24) | (static_cast<uint32_t>(r) << 16) |
					(static_cast<uint32_t>(g) << 8) | static_cast<uint32_t>(b));
	}
	void ColorPacked(uint32_t nArgb) { *m_pColour = nArgb; }
	void TexCoord2f(int nStage, float s, float t)
	{
		if (nStage < 0 || nStage >= MeshLock_t::TEXCOORD_STAGES)
			return;
		m_pTexCoord[nStage][0] = s;
		m_pTexCoord[nStage][1] = t;
	}
	void TangentS3fv(const float *pTangent) { Write3(m_pTangentS, pTangent); }
	void TangentT3fv(const float *pTangent) { Write3(m_pTangentT, pTangent); }
	// Whether the lock keeps the second tangent (computing one may then be skipped).
	bool WritesTangentT() const { return m_Lock.m_pTangentT != nullptr; }
	void AdvanceVertex()
	{
		if (m_nCurrentVertex >= m_Lock.m_nVertexCount)
			return;
		if (++m_nCurrentVertex == m_Lock.m_nVertexCount)
		{
			PointAtCurrentVertex();
			return;
		}
		m_pPosition = Step(m_pPosition, m_nPositionStep);
		m_pColour = Step(m_pColour, m_nColourStep);
		m_pTexCoord[0] = Step(m_pTexCoord[0], m_nTexCoordStep[0]);
		if (!m_bSecondaryAttributes)
			return;
		m_pTexCoord[1] = Step(m_pTexCoord[1], m_nTexCoordStep[1]);
		m_pTangentS = Step(m_pTangentS, m_nTangentSStep);
		m_pTangentT = Step(m_pTangentT, m_nTangentTStep);
	}
	// One whole vertex, then the next: position, colour, the texture
	// coordinate on both stages and the two tangents.
	void WriteVertex(const Vector &position, uint32_t nArgb, float s, float t, const Vector &tangentS,
					 const Vector &tangentT)
	{
		// Taken first: the stores below may not be assumed to leave them alone.
		float *const pPosition = m_pPosition;
		uint32_t *const pColour = m_pColour;
		float *const pTexCoord0 = m_pTexCoord[0];
		pPosition[0] = position.x;
		pPosition[1] = position.y;
		pPosition[2] = position.z;
		*pColour = nArgb;
		pTexCoord0[0] = s;
		pTexCoord0[1] = t;
		if (m_bSecondaryAttributes)
		{
			float *const pTexCoord1 = m_pTexCoord[1];
			float *const pTangentS = m_pTangentS;
			float *const pTangentT = m_pTangentT;
			pTexCoord1[0] = s;
			pTexCoord1[1] = t;
			Write3(pTangentS, tangentS.Base());
			Write3(pTangentT, tangentT.Base());
		}
		AdvanceVertex();
	}
	void Index(uint16_t nIndex)
	{
		if (m_Lock.m_pIndices && m_nCurrentIndex < m_Lock.m_nIndexCount)
			m_Lock.m_pIndices[m_nCurrentIndex++] = nIndex;
	}

	int VertexCount() const { return m_nVertexCount; }
	int IndexCount() const { return m_nIndexCount; }
	int CurrentVertex() const { return m_nCurrentVertex; }
	int CurrentIndex() const { return m_nCurrentIndex; }

private:
	void Lock(IQMesh *pMesh, MeshPrimitiveKind_t eKind, int nVertexCount, int nIndexCount);
	// The attribute pointers at the current vertex; those the lock has no
	// room for (or none at all) at the scratch vertex, so that writes need no test.
	void PointAtCurrentVertex();
	template <typename T> T *AttributeAt(T *pBase, int nStride, int &nStep)
	{
		if (!pBase || m_nCurrentVertex >= m_Lock.m_nVertexCount)
		{
			nStep = 0;
			return reinterpret_cast<T *>(m_flScratch);
		}
		nStep = nStride;
		return reinterpret_cast<T *>(reinterpret_cast<unsigned char *>(pBase) +
									 static_cast<ptrdiff_t>(m_nCurrentVertex) * nStride);
	}
	template <typename T> static T *Step(T *p, int nBytes)
	{
		return reinterpret_cast<T *>(reinterpret_cast<unsigned char *>(p) + nBytes);
	}
	static void Write3(float *p, const float *pValue)
	{
		p[0] = pValue[0];
		p[1] = pValue[1];
		p[2] = pValue[2];
	}

	IQMesh *m_pMesh = nullptr;
	MeshPrimitiveKind_t m_eKind = MESH_PRIMITIVE_TRIANGLES;
	bool m_bGenerateIndices = false;
	int m_nVertexCount = 0;
	int m_nIndexCount = 0;
	int m_nCurrentVertex = 0;
	int m_nCurrentIndex = 0;
	MeshLock_t m_Lock;
	float m_flScratch[3] = {};
	float *m_pPosition = m_flScratch;
	uint32_t *m_pColour = reinterpret_cast<uint32_t *>(m_flScratch);
	float *m_pTexCoord[MeshLock_t::TEXCOORD_STAGES] = {m_flScratch, m_flScratch};
	float *m_pTangentS = m_flScratch;
	float *m_pTangentT = m_flScratch;
	// Whether the lock has the second texture stage or a tangent: without
	// them a vertex writes and moves only its position, colour and first stage.
	bool m_bSecondaryAttributes = false;
	// The bytes each pointer moves a vertex: 0 for those at the scratch vertex.
	int m_nPositionStep = 0;
	int m_nColourStep = 0;
	int m_nTexCoordStep[MeshLock_t::TEXCOORD_STAGES] = {0, 0};
	int m_nTangentSStep = 0;
	int m_nTangentTStep = 0;
};

// A camera-facing triangle strip through a run of segments. With a caller's
// writer the strip only appends to it (six indices a quad); otherwise it
// takes the shared dynamic mesh for the material and draws at End.
class CBeamSegDraw
{
public:
	virtual ~CBeamSegDraw() = default;
	void Start(int nSegments, IQMaterial *pMaterial, CMeshBuilder *pMeshBuilder = nullptr, int nFirstVertex = 0);
	virtual void NextSeg(const BeamSegment &segment);
	void End();

private:
	void EmitSegment(const BeamSegment &segment, const Vector &side);

	CMeshBuilder *m_pMeshBuilder = nullptr;
	int m_nMeshVertexCount = 0;
	CMeshBuilder m_Mesh;
	BeamSegment m_Seg{};
	int m_nTotalSegs = 0;
	int m_nSegsDrawn = 0;
	Vector m_vecPrevSide{0.0f, 0.0f, 0.0f};
	// The current view's origin when the strip started.
	Vector m_vecEye{0.0f, 0.0f, 0.0f};
	// The last colour packed, kept while segments repeat it.
	bool m_bColourPacked = false;
	Vector m_vecPackedColour{0.0f, 0.0f, 0.0f};
	float m_flPackedAlpha = 0.0f;
	uint32_t m_nPackedColour = 0;
};

// The model's sprite data with its frame and render mode set and its
// material bound (the wireframe material while mat_wireframe is on); null
// for a model without a sprite material.
CSpriteMaterial *BindBeamSprite(const modeldata_t *pModel, int nFrame, int nRenderMode);

void DrawBeamStrip(int nNoiseSize, const float *pNoise, const modeldata_t *pSprite, float flFrame, int nRenderMode,
				   const Vector &source, const Vector &delta, float flStartWidth, float flEndWidth, float flAmplitude,
				   float flFreq, float flSpeed, int nSegments, int nFlags, const float *pColor, float flFadeLength);
// The branching lightning: one branch from the middle segment.
void DrawBranchingStrip(int nNoiseSize, const float *pNoise, const modeldata_t *pSprite, float flFrame,
						int nRenderMode, const Vector &source, const Vector &delta, float flStartWidth,
						float flEndWidth, float flAmplitude, float flFreq, float flSpeed, int nSegments, int nFlags,
						const float *pColor, float flFadeLength);
void DrawBeamDisk(int nNoiseSize, const float *pNoise, const modeldata_t *pSprite, float flFrame, int nRenderMode,
				  const Vector &source, const Vector &delta, float flWidth, float flAmplitude, float flFreq,
				  float flSpeed, int nSegments, const float *pColor);
void DrawBeamCylinder(int nNoiseSize, const float *pNoise, const modeldata_t *pSprite, float flFrame, int nRenderMode,
					  const Vector &source, const Vector &delta, float flWidth, float flAmplitude, float flFreq,
					  float flSpeed, int nSegments, const float *pColor);
// Regenerates the noise table with pNoiseFunc as it goes round.
void DrawBeamRing(int nNoiseSize, float *pNoise, BeamNoiseFunc_t pNoiseFunc, const modeldata_t *pSprite,
				  float flFrame, int nRenderMode, const Vector &source, const Vector &delta, float flWidth,
				  float flAmplitude, float flFreq, float flSpeed, int nSegments, const float *pColor);
void DrawBeamSpline(int nNoiseSize, const float *pNoise, const modeldata_t *pSprite, const modeldata_t *pHaloSprite,
					float flHaloScale, float flFrame, int nRenderMode, int nPoints, const Vector *pPoints,
					float flStartWidth, float flEndWidth, float flAmplitude, float flFreq, float flSpeed,
					int nSegments, int nFlags, const float *pColor, float flFadeLength);
// One quad a trail node, from the first edge at firstEdge through every node;
// the screen points are normalised screen positions.
void DrawTrailQuads(const modeldata_t *pSprite, const BeamTrailNode *pHead, float flFrame, int nRenderMode,
					const Vector &firstEdge, const Vector &screen, const Vector &screenLast, float flDieTime,
					float flWidth, float flAmplitude, const float *pColor);
// A 16-segment strip along the quadratic curve, with the material the
// caller has bound.
void DrawQuadraticStrip(const Vector &start, const Vector &control, const Vector &end, float flWidth,
						const Vector &color, float flScrollOffset);
void DrawHaloQuad(IQMaterial *pMaterial, const Vector &origin, float flScale, const float *pColor);
void DrawHaloSprite(const modeldata_t *pHaloSprite, float flFrame, int nRenderMode, const Vector &origin,
					float flScale, const float *pColor);
// One quad from the sprite frame's extents along the given axes; pRenderable
// (or null) is the material's proxy data.
void DrawSpriteQuad(IClientRenderable *pRenderable, CSpriteMaterial *pSprite, const Vector &origin, float flScale,
					float flFrame, int nRenderMode, uint8_t r, uint8_t g, uint8_t b, uint8_t a, const Vector &forward,
					const Vector &right, const Vector &up);
