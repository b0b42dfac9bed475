// CBrushModel: the brushes of the world or of one brush entity, with a bounding
// volume tree over them so that a trace or a point test looks only at the
// brushes near it.
#pragma once

#include "engine/level/brush.h"
#include "engine/level/brushtrace.h"
#include "engine/level/segmentbox.h"

#include <vector>

class CBrushModel
{
public:
	CBrushModel() = default;
	explicit CBrushModel(std::vector<CBrush> brushes);

	// Clips the ray against every brush whose contents share a bit with the mask.
	void ClipRay(const BrushRay_t &ray, unsigned int contentsMask, BrushTrace_t &trace) const;
	// The contents of every brush holding the point, or-ed together.
	int PointContents(const Vector &point) const;

	const std::vector<CBrush> &Brushes() const { return m_Brushes; }
	// The union of the brushes' bounds; zero size without brushes.
	const Vector &Mins() const { return m_vecMins; }
	const Vector &Maxs() const { return m_vecMaxs; }

private:
	struct Node
	{
		Vector m_vecMins;
		Vector m_vecMaxs;
		// Children for an inner node; for a leaf, m_nFirst..m_nFirst+m_nCount index m_Order.
		int m_nChildren[2];
		int m_nFirst;
		int m_nCount;
	};

	int BuildNode(int first, int count);
	void SortByCentre(int first, int count, int axis);
	float CheapestSplit(int first, int count, int &split) const;
	void ClipRayInNode(int node, float enter, const BrushRay_t &ray, const CSegmentSlabs &slabs,
					   unsigned int contentsMask, BrushTrace_t &trace) const;
	int PointContentsInNode(int node, const Vector &point) const;

	std::vector<CBrush> m_Brushes;
	// Brush indices in tree order.
	std::vector<int> m_Order;
	std::vector<Node> m_Nodes;
	Vector m_vecMins{0.0f, 0.0f, 0.0f};
	Vector m_vecMaxs{0.0f, 0.0f, 0.0f};
};
