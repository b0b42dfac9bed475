#include "cl_dll/clienteffects/fx/fxquad.h"

#include "cl_dll/clienteffects/fx/fxquadmesh.h"
#include "interfaces/iqmaterialsystem.h"
#include "ostrum1/mathlib/mathroutines.h"

namespace
{
// The faces of a box: on axis, at the minimum or the maximum side.
struct CubeFace_t
{
	int m_nAxis;
	bool m_bMax;
};

constexpr CubeFace_t CUBE_FACES[6] = {{0, false}, {0, true}, {1, false}, {1, true}, {2, false}, {2, true}};

// The four corners of the face, wound one way at the minimum side and the other
// at the maximum side.
void CubeFaceCorners(const Vector &mins, const Vector &maxs, const CubeFace_t &face, EffectQuadCorner_t (&out)[4])
{
	const int u = (face.m_nAxis + 1) % 3;
	const int v = (face.m_nAxis + 2) % 3;
	static constexpr float CORNER_U[4] = {0, 1, 1, 0};
	static constexpr float CORNER_V[4] = {0, 0, 1, 1};
	for (int i = 0; i < 4; ++i)
	{
		const int corner = face.m_bMax ? 3 - i : i;
		Vector position;
		position[face.m_nAxis] = face.m_bMax ? maxs[face.m_nAxis] : mins[face.m_nAxis];
		position[u] = CORNER_U[corner] ? maxs[u] : mins[u];
		position[v] = CORNER_V[corner] ? maxs[v] : mins[v];
		out[i] = {position, CORNER_U[corner], CORNER_V[corner]};
	}
}

// The light falls along (-1, -2, -3): a face's shade is how much it faces away.
float CubeFaceShade(const CubeFace_t &face)
{
	static const Vector s_Light = []
	{
		Vector light(-1.0f, -2.0f, -3.0f);
		VectorNormalize(light);
		return light;
	}();
	const float l = s_Light[face.m_nAxis];
	return face.m_bMax ? (1.0f - l) * 0.5f : (l + 1.0f) * 0.5f;
}
} // namespace

FX_Cube::FX_Cube(const Vector &mins, const Vector &maxs, const Vector &colour, float lifetime, IQMaterial *pMaterial)
	: CClientSideEffect("FX_Cube"), m_vecMins(mins), m_vecMaxs(maxs), m_vecColour(colour), m_flLife(lifetime),
	  m_pMaterial(pMaterial)
{
}

FX_Cube::~FX_Cube() = default;

bool FX_Cube::IsActive()
{
	return m_flLife > 0.0f;
}

void FX_Cube::Destroy()
{
	if (m_pMaterial)
		m_pMaterial->DecrementReferenceCount();
	m_pMaterial = nullptr;
	CClientSideEffect::Destroy();
}

void FX_Cube::Draw(double frametime)
{
	if (IQMesh *pMesh = OpenEffectMesh(m_pMaterial))
	{
		CMeshBuilder mesh;
		mesh.Begin(pMesh, MESH_PRIMITIVE_QUADS, 6);
		for (const CubeFace_t &face : CUBE_FACES)
		{
			EffectQuadCorner_t corners[4];
			CubeFaceCorners(m_vecMins, m_vecMaxs, face, corners);
			const Vector colour = m_vecColour * CubeFaceShade(face);
			WriteEffectQuad(mesh, corners, CMeshBuilder::PackColor(colour.x, colour.y, colour.z, 1.0f));
		}
		mesh.End();
	}
	m_flLife -= static_cast<float>(frametime);
}
