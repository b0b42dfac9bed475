#include "engine/level/brushmodel.h"

#include <algorithm>

namespace
{
constexpr int MAX_BRUSHES_PER_LEAF = 4;

bool BoxContainsPoint(const Vector &mins, const Vector &maxs, const Vector &point)
{
	return point.x >= mins.x && point.y >= mins.y && point.z >= mins.z && point.x <= maxs.x && point.y <= maxs.y &&
		   point.z <= maxs.z;
}
} // namespace

CBrushModel::CBrushModel(std::vector<CBrush> brushes) : m_Brushes(std::move(brushes))
{
	if (m_Brushes.empty())
		return;
	for (size_t i = 0; i < m_Brushes.size(); ++i)
		m_Order.push_back(static_cast<int>(i));
	BuildNode(0, static_cast<int>(m_Brushes.size()));
	m_vecMins = m_Nodes[0].m_vecMins;
	m_vecMaxs = m_Nodes[0].m_vecMaxs;
}

// Splits the brushes where the two halves, ordered by their centres along one
// axis, cost traces the least: the boxes' surface areas weighted by their
// brush counts (a ray meets a box about as often as its area says). Brushes as
// large as the room end up near the root instead of widening every node.
int CBrushModel::BuildNode(int first, int count)
{
	int index = static_cast<int>(m_Nodes.size());
	m_Nodes.push_back(Node());
	Vector mins = m_Brushes[m_Order[first]].Mins();
	Vector maxs = m_Brushes[m_Order[first]].Maxs();
	for (int i = first + 1; i < first + count; ++i)
	{
		mins = mins.Min(m_Brushes[m_Order[i]].Mins());
		maxs = maxs.Max(m_Brushes[m_Order[i]].Maxs());
	}

	Node node;
	node.m_vecMins = mins;
	node.m_vecMaxs = maxs;
	node.m_nChildren[0] = node.m_nChildren[1] = -1;
	node.m_nFirst = first;
	node.m_nCount = count;
	if (count > MAX_BRUSHES_PER_LEAF)
	{
		int bestAxis = 0, bestSplit = count / 2;
		float bestCost = -1.0f;
		for (int axis = 0; axis < 3; ++axis)
		{
			SortByCentre(first, count, axis);
			int split = 0;
			float cost = CheapestSplit(first, count, split);
			if (bestCost < 0.0f || cost < bestCost)
			{
				bestCost = cost;
				bestAxis = axis;
				bestSplit = split;
			}
		}
		SortByCentre(first, count, bestAxis);
		node.m_nChildren[0] = BuildNode(first, bestSplit);
		node.m_nChildren[1] = BuildNode(first + bestSplit, count - bestSplit);
		node.m_nCount = 0;
	}
	m_Nodes[index] = node;
	return index;
}

// Orders the brushes first..first+count by their centres along the axis (ties
// by index, so that every build gives the same tree).
void CBrushModel::SortByCentre(int first, int count, int axis)
{
	auto centre = [this, axis](int brush) { return m_Brushes[brush].Mins()[axis] + m_Brushes[brush].Maxs()[axis]; };
	std::sort(m_Order.begin() + first, m_Order.begin() + first + count, [&centre](int a, int b) {
		const float centreA = centre(a), centreB = centre(b);
		return centreA < centreB || (centreA == centreB && a < b);
	});
}

// The split of the ordered brushes first..first+count into two non-empty runs
// with the least summed area times count; split gets the first run's length.
float CBrushModel::CheapestSplit(int first, int count, int &split) const
{
	auto area = [](const Vector &mins, const Vector &maxs) {
		const Vector size = maxs - mins;
		return size.x * size.y + size.y * size.z + size.z * size.x;
	};
	std::vector<float> rightCost(static_cast<size_t>(count), 0.0f);
	Vector mins = m_Brushes[m_Order[first + count - 1]].Mins();
	Vector maxs = m_Brushes[m_Order[first + count - 1]].Maxs();
	for (int i = count - 1; i > 0; --i)
	{
		mins = mins.Min(m_Brushes[m_Order[first + i]].Mins());
		maxs = maxs.Max(m_Brushes[m_Order[first + i]].Maxs());
		rightCost[static_cast<size_t>(i)] = area(mins, maxs) * static_cast<float>(count - i);
	}
	mins = m_Brushes[m_Order[first]].Mins();
	maxs = m_Brushes[m_Order[first]].Maxs();
	float best = -1.0f;
	for (int i = 1; i < count; ++i)
	{
		const float cost = area(mins, maxs) * static_cast<float>(i) + rightCost[static_cast<size_t>(i)];
		if (best < 0.0f || cost < best)
		{
			best = cost;
			split = i;
		}
		mins = mins.Min(m_Brushes[m_Order[first + i]].Mins());
		maxs = maxs.Max(m_Brushes[m_Order[first + i]].Maxs());
	}
	return best;
}

// Nodes and brushes are tested with the ray's bounding box grown by DIST_EPSILON
// (a box that stops that far short of a brush still counts as meeting it), the
// nearer child first, so that a hit there cuts the farther one short.
void CBrushModel::ClipRay(const BrushRay_t &ray, unsigned int contentsMask, BrushTrace_t &trace) const
{
	if (m_Nodes.empty())
		return;
	const Vector epsilon(DIST_EPSILON, DIST_EPSILON, DIST_EPSILON);
	CSegmentSlabs slabs(ray.m_vecStart, ray.m_vecDelta, BoundingExtents(ray) + epsilon);
	float enter;
	if (slabs.Touches(m_Nodes[0].m_vecMins, m_Nodes[0].m_vecMaxs, trace.m_flFraction, enter))
		ClipRayInNode(0, enter, ray, slabs, contentsMask, trace);
}

// The node's box is met at the fraction enter.
void CBrushModel::ClipRayInNode(int index, float enter, const BrushRay_t &ray, const CSegmentSlabs &slabs,
								unsigned int contentsMask, BrushTrace_t &trace) const
{
	const Node &node = m_Nodes[index];
	if (trace.m_bAllSolid || enter > trace.m_flFraction)
		return;
	if (node.m_nChildren[0] < 0)
	{
		for (int i = node.m_nFirst; i < node.m_nFirst + node.m_nCount && !trace.m_bAllSolid; ++i)
		{
			const CBrush &brush = m_Brushes[m_Order[i]];
			if (slabs.Touches(brush.Mins(), brush.Maxs(), trace.m_flFraction))
				ClipRayToBrush(ray, brush, contentsMask, trace);
		}
		return;
	}
	float childEnter[2];
	bool touches[2];
	for (int child = 0; child < 2; ++child)
	{
		const Node &childNode = m_Nodes[node.m_nChildren[child]];
		touches[child] = slabs.Touches(childNode.m_vecMins, childNode.m_vecMaxs, trace.m_flFraction, childEnter[child]);
	}
	int first = touches[1] && (!touches[0] || childEnter[1] < childEnter[0]) ? 1 : 0;
	for (int child : {first, 1 - first})
	{
		if (touches[child])
			ClipRayInNode(node.m_nChildren[child], childEnter[child], ray, slabs, contentsMask, trace);
	}
}

int CBrushModel::PointContents(const Vector &point) const
{
	return m_Nodes.empty() ? 0 : PointContentsInNode(0, point);
}

int CBrushModel::PointContentsInNode(int index, const Vector &point) const
{
	const Node &node = m_Nodes[index];
	if (!BoxContainsPoint(node.m_vecMins, node.m_vecMaxs, point))
		return 0;
	if (node.m_nChildren[0] >= 0)
		return PointContentsInNode(node.m_nChildren[0], point) | PointContentsInNode(node.m_nChildren[1], point);

	int contents = 0;
	for (int i = node.m_nFirst; i < node.m_nFirst + node.m_nCount; ++i)
	{
		const CBrush &brush = m_Brushes[m_Order[i]];
		if (BoxContainsPoint(brush.Mins(), brush.Maxs(), point) && brush.ContainsPoint(point))
			contents |= brush.Contents();
	}
	return contents;
}
