/*
 * Flattens a brush model into polygons while the object is constructed. Each brush that passes
 * IsDrawnBrush goes to AddBrush, which appends corners to one shared array and stores in the face
 * where they start and how many there are. Later faces only append, so those offsets stay valid
 * for Corners().
 */
#include "engine/level/modelfaces.h"

#include "engine/level/brushfaces.h"
#include "engine/level/drawnsurfaces.h"
#include "ostrum1/mathlib/vectormath.h"
#include "interfaces/contents.h"
#include "qstdlib/strtools.h"

#include <algorithm>

namespace
{
// Contents that stop movement without being seen.
constexpr int CLIP_ONLY_CONTENTS = CONTENTS_PLAYERCLIP | CONTENTS_MONSTERCLIP;

// Twice the polygon's area along its normal: the sum of its fan's cross products.
Vector FanNormal(const std::vector<Vector> &corners)
{
	Vector sum(0.0f, 0.0f, 0.0f);
	// A unit square wound counter-clockwise in the xy plane adds two cross products of z 1, so
	// length 2 for area 1.
	for (size_t i = 2; i < corners.size(); ++i)
		sum += CrossProduct(corners[i - 1] - corners[0], corners[i] - corners[0]);
	return sum;
}

bool IsDrawnSurface(const char *pszSurface)
{
	return pszSurface && Q_stricmp(pszSurface, NODRAW_SURFACE_NAME) != 0;
}
} // namespace

bool IsDrawnBrush(const CBrush &brush)
{
	// One other content bit is enough: solid plus player clip passes, while clip bits alone or no
	// contents fail.
	return (brush.Contents() & ~CLIP_ONLY_CONTENTS) != 0;
}

CModelFaces::CModelFaces(const CBrushModel &brushes)
{
	for (const CBrush &brush : brushes.Brushes())
	{
		if (m_bTruncated)
			break;
		if (IsDrawnBrush(brush))
			AddBrush(brush);
	}
}

void CModelFaces::AddBrush(const CBrush &brush)
{
	for (int nFace = 0; nFace < brush.FaceCount(); ++nFace)
	{
		const BrushSide_t &side = brush.Sides()[nFace];
		if (!IsDrawnSurface(side.m_pszSurfaceName))
			continue;
		std::vector<Vector> corners = BrushFaceWinding(brush, nFace);
		const float flLength = side.m_vecNormal.Length();
		if (corners.size() < 3 || flLength <= 0.0f)
			continue;
		// Tested after the skips, so exactly MAX_FACES drawable faces leave the flag unset.
		if (m_Faces.size() >= MAX_FACES)
		{
			m_bTruncated = true;
			return;
		}
		DrawnFace_t face;
		face.m_nFirstCorner = static_cast<int>(m_Corners.size());
		face.m_nCorners = static_cast<int>(corners.size());
		face.m_vecNormal = side.m_vecNormal * (1.0f / flLength);
		face.m_pszSurface = side.m_pszSurfaceName;
		face.m_nContents = brush.Contents();
		face.m_nSurfaceFlags = side.m_nSurfaceFlags;
		// Starting from a corner keeps the origin out of the box of a face that lies away from it.
		face.m_vecMins = face.m_vecMaxs = corners[0];
		for (const Vector &corner : corners)
		{
			for (int i = 0; i < 3; ++i)
			{
				face.m_vecMins[i] = std::min(face.m_vecMins[i], corner[i]);
				face.m_vecMaxs[i] = std::max(face.m_vecMaxs[i], corner[i]);
			}
		}
		// Corners go round the normal counter-clockwise, seen from outside.
		if (DotProduct(FanNormal(corners), face.m_vecNormal) < 0.0f)
			std::reverse(corners.begin(), corners.end());
		m_Corners.insert(m_Corners.end(), corners.begin(), corners.end());
		m_Faces.push_back(face);
	}
}
