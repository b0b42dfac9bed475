// CModelFaces: the faces a brush model shows, as polygons: each face of each
// brush that is drawn (not a "nodraw" surface, not a brush that only clips),
// its corners in order around its outward normal, with the surface that names
// its material. Built once from the brushes, in time linear in their faces;
// a model with more than MAX_FACES faces keeps the first MAX_FACES.
#pragma once

#include "engine/level/brushmodel.h"

#include <span>
#include <vector>

struct DrawnFace_t
{
	int m_nFirstCorner = 0;
	int m_nCorners = 0;
	// Unit length, pointing out of the brush.
	Vector m_vecNormal{0.0f, 0.0f, 1.0f};
	// Interned: lives as long as the process.
	const char *m_pszSurface = "";
	int m_nContents = 0;
	int m_nSurfaceFlags = 0;
	Vector m_vecMins{0.0f, 0.0f, 0.0f};
	Vector m_vecMaxs{0.0f, 0.0f, 0.0f};
};

class CModelFaces
{
public:
	static constexpr size_t MAX_FACES = 262144;

	CModelFaces() = default;
	explicit CModelFaces(const CBrushModel &brushes);

	const std::vector<DrawnFace_t> &Faces() const { return m_Faces; }
	std::span<const Vector> Corners(const DrawnFace_t &face) const
	{
		return std::span<const Vector>(m_Corners).subspan(static_cast<size_t>(face.m_nFirstCorner),
														   static_cast<size_t>(face.m_nCorners));
	}
	// True when faces past MAX_FACES were left out.
	bool Truncated() const { return m_bTruncated; }

private:
	void AddBrush(const CBrush &brush);

	std::vector<DrawnFace_t> m_Faces;
	std::vector<Vector> m_Corners;
	bool m_bTruncated = false;
};

// True for a brush whose faces are drawn: one that is more than a clip volume.
bool IsDrawnBrush(const CBrush &brush);
