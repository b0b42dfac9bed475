/*
 * Computes the order that one-by-one insertion would give, using a tree whose in-order walk is the
 * current order. For each event, Order prepares a node and Place finds the last placed event it
 * must follow, splits the tree there and merges the node in between. Each node sums up its
 * subtree, so the search can skip whole branches, while three maps remember the last placed event
 * per channel. Placed events never change their order among themselves, so a remembered last event
 * stays valid until a later one joins its group.
 */
#include "dlls/animation/choreography/clock/choreoruninserter.h"

#include "dlls/animation/choreography/events/choreoevent.h"

#include <cmath>
#include <cstring>

namespace
{
// A null first name means the subtree holds no such event, so the test fails; the second name must
// not be null.
bool RunInserterNameNotAfter(const char *pszName, const char *pszOther)
{
	return pszName && strcmp(pszName, pszOther) <= 0;
}

const char *RunInserterSmaller(const char *pszA, const char *pszB)
{
	if (!pszA)
		return pszB;
	if (!pszB)
		return pszA;
	return strcmp(pszB, pszA) < 0 ? pszB : pszA;
}

// A fixed scramble of the position: the tree's shape does not depend on the run.
uint32_t RunInserterPriority(size_t position)
{
	uint64_t x = static_cast<uint64_t>(position) + 0x9E3779B97F4A7C15ull;
	x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
	x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
	return static_cast<uint32_t>(x ^ (x >> 31));
}
} // namespace

// Copies name pointers, not text, so the names must stay valid until Order is done.
CChoreoRunInserter::CChoreoRunInserter(const std::vector<CChoreoEvent *> &events)
{
	m_Events.reserve(events.size());
	for (const CChoreoEvent *pEvent : events)
	{
		RunEvent_t entry{EEndKind::None, 0.0f, pEvent->GetName(), pEvent->GetActor(), pEvent->GetChannel()};
		if (pEvent->HasEndTime())
		{
			const float end = pEvent->GetEndTime();
			// A NaN end is stored as 0 and known only by its kind, which keeps NaN out of
			// comparisons and map keys.
			entry.m_Kind = std::isnan(end) ? EEndKind::NoNumber : EEndKind::Number;
			// Both zeros are one end.
			entry.m_flEnd = std::isnan(end) ? 0.0f : end + 0.0f;
		}
		m_Events.push_back(entry);
	}
}

// Call once per object: the root and the maps are not cleared here. An empty run leaves the root
// at -1 and gives an empty list.
std::vector<size_t> CChoreoRunInserter::Order()
{
	m_Nodes.assign(m_Events.size(), Node_t{});
	for (size_t i = 0; i < m_Events.size(); ++i)
	{
		m_Nodes[i].m_nPriority = RunInserterPriority(i);
		const int node = static_cast<int>(i);
		Update(node);
		Place(node);
	}
	std::vector<size_t> order;
	order.reserve(m_Events.size());
	InOrder(m_nRoot, order);
	return order;
}

void CChoreoRunInserter::Place(int node)
{
	const int target = LastNotLessThan(node);
	int left = -1;
	int right = -1;
	// The target's rank is the number of events that stay in front. With A B C and target B the
	// rank is 2, giving A B, the new event, C; with no target the count is 0 and the event goes
	// first.
	Split(m_nRoot, target < 0 ? 0 : Rank(target), left, right);
	// Split leaves the old parent on the two roots it returns, and Rank climbs until it meets -1,
	// so both must be cut loose.
	if (left >= 0)
		m_Nodes[left].m_nParent = -1;
	if (right >= 0)
		m_Nodes[right].m_nParent = -1;
	m_nRoot = Merge(Merge(left, node), right);
	m_Nodes[m_nRoot].m_nParent = -1;

	const RunEvent_t &event = m_Events[node];
	const ChannelKey_t channel{event.m_pActor, event.m_pChannel};
	// The maps are updated only after the merge, because KeepLast compares ranks and needs the
	// node to be in the tree. A new key starts at -1, which any node replaces.
	KeepLast(m_LastOfChannel.try_emplace(channel, -1).first->second, node);
	if (event.m_Kind == EEndKind::None)
		KeepLast(m_LastWithoutEndOfChannel.try_emplace(channel, -1).first->second, node);
	if (event.m_Kind == EEndKind::Number)
		KeepLast(m_LastOfChannelAndEnd.try_emplace({event.m_pActor, event.m_pChannel, event.m_flEnd}, -1).first->second,
				 node);
}

// The new event is not less than a placed one when:
// - either has no end time, or both ends are equal: they share a channel, or
//   the placed one's name is not after the new one's;
// - both have end times and either is no number: always;
// - both ends are numbers and differ: the placed one ends later.
int CChoreoRunInserter::LastNotLessThan(int node) const
{
	const RunEvent_t &event = m_Events[node];
	const char *pszName = event.m_pszName;
	const ChannelKey_t channel{event.m_pActor, event.m_pChannel};
	const auto lastOf = [](const auto &map, const auto &key) {
		const auto it = map.find(key);
		return it == map.end() ? -1 : it->second;
	};
	const auto withoutEndNamedNotAfter = [&](int root) {
		return Rightmost(
			root, [&](const Node_t &n) { return RunInserterNameNotAfter(n.m_pszSmallestNameWithoutEnd, pszName); },
			[&](int x) {
				return m_Events[x].m_Kind == EEndKind::None && RunInserterNameNotAfter(m_Events[x].m_pszName, pszName);
			});
	};

	// Without an end time the new event is compared by channel and name with every placed event,
	// whatever its end.
	if (event.m_Kind == EEndKind::None)
	{
		const int named = Rightmost(
			m_nRoot, [&](const Node_t &n) { return RunInserterNameNotAfter(n.m_pszSmallestName, pszName); },
			[&](int x) { return RunInserterNameNotAfter(m_Events[x].m_pszName, pszName); });
		return Later(named, lastOf(m_LastOfChannel, channel));
	}
	// From here on the new event has an end, so channel and name count only against events without
	// an end or with an equal one.
	int last = Later(withoutEndNamedNotAfter(m_nRoot), lastOf(m_LastWithoutEndOfChannel, channel));
	if (event.m_Kind == EEndKind::NoNumber)
	{
		return Later(last, Rightmost(
							   m_nRoot, [](const Node_t &n) { return n.m_bAnyEnd; },
							   [&](int x) { return m_Events[x].m_Kind != EEndKind::None; }));
	}
	// Ends alone put later ones first: with 9, 6, 4 placed, a new end of 5 follows 6 and gives 9,
	// 6, 5, 4. Equal ends fall back on the name.
	const auto notBefore = [&](int x) {
		const RunEvent_t &other = m_Events[x];
		return other.m_Kind == EEndKind::Number &&
			   (other.m_flEnd > event.m_flEnd ||
				(other.m_flEnd == event.m_flEnd && RunInserterNameNotAfter(other.m_pszName, pszName)));
	};
	last = Later(last, Rightmost(
						   m_nRoot, [](const Node_t &n) { return n.m_bAnyNoNumberEnd; },
						   [&](int x) { return m_Events[x].m_Kind == EEndKind::NoNumber; }));
	// Testing a subtree's latest end is enough. For a new end 5 named m, a subtree with 5 z, 5 c
	// and 3 a keeps 5 c, which passes; if the best one fails, every other number end there fails
	// too.
	last = Later(last, Rightmost(
						   m_nRoot, [&](const Node_t &n) { return n.m_nLatestEnd >= 0 && notBefore(n.m_nLatestEnd); },
						   notBefore));
	// Covers equal ends that share a channel, where the name test alone would miss a placed event
	// with a later name.
	return Later(last, lastOf(m_LastOfChannelAndEnd, ChannelEndKey_t{event.m_pActor, event.m_pChannel, event.m_flEnd}));
}

// The last placed event in the subtree that passes the node test; the subtree
// test tells exactly whether a subtree holds one.
template <typename SubtreeTest, typename NodeTest>
int CChoreoRunInserter::Rightmost(int root, const SubtreeTest &subtreeTest, const NodeTest &nodeTest) const
{
	// Tries the right subtree first, then the node, then the left one. Because the subtree test is
	// exact, the search follows a single path down and never has to back up.
	int node = root;
	while (node >= 0 && subtreeTest(m_Nodes[node]))
	{
		const int right = m_Nodes[node].m_nRight;
		if (right >= 0 && subtreeTest(m_Nodes[right]))
		{
			node = right;
			continue;
		}
		if (nodeTest(node))
			return node;
		node = m_Nodes[node].m_nLeft;
	}
	return -1;
}

// Whether a (number end) ends later than b, or as late with a smaller name.
bool CChoreoRunInserter::LaterEnd(int a, int b) const
{
	if (b < 0)
		return true;
	const RunEvent_t &first = m_Events[a];
	const RunEvent_t &second = m_Events[b];
	if (first.m_flEnd != second.m_flEnd)
		return first.m_flEnd > second.m_flEnd;
	// Equal ends keep the smallest name, the one most likely to pass the name test in
	// LastNotLessThan.
	return strcmp(first.m_pszName, second.m_pszName) < 0;
}

// Rebuilds the summary from the node's own event and its direct children. The children must be up
// to date already and ancestors are not touched, so Split and Merge call this from the bottom up.
void CChoreoRunInserter::Update(int node)
{
	Node_t &n = m_Nodes[node];
	const RunEvent_t &event = m_Events[node];
	n.m_nSize = 1;
	n.m_pszSmallestName = event.m_pszName;
	n.m_pszSmallestNameWithoutEnd = event.m_Kind == EEndKind::None ? event.m_pszName : nullptr;
	n.m_bAnyEnd = event.m_Kind != EEndKind::None;
	n.m_bAnyNoNumberEnd = event.m_Kind == EEndKind::NoNumber;
	n.m_nLatestEnd = event.m_Kind == EEndKind::Number ? node : -1;
	for (int child : {n.m_nLeft, n.m_nRight})
	{
		if (child < 0)
			continue;
		const Node_t &c = m_Nodes[child];
		n.m_nSize += c.m_nSize;
		n.m_pszSmallestName = RunInserterSmaller(n.m_pszSmallestName, c.m_pszSmallestName);
		n.m_pszSmallestNameWithoutEnd =
			RunInserterSmaller(n.m_pszSmallestNameWithoutEnd, c.m_pszSmallestNameWithoutEnd);
		n.m_bAnyEnd = n.m_bAnyEnd || c.m_bAnyEnd;
		n.m_bAnyNoNumberEnd = n.m_bAnyNoNumberEnd || c.m_bAnyNoNumberEnd;
		if (c.m_nLatestEnd >= 0 && LaterEnd(c.m_nLatestEnd, n.m_nLatestEnd))
			n.m_nLatestEnd = c.m_nLatestEnd;
	}
}

// The count of placed events up to and including this one.
int CChoreoRunInserter::Rank(int node) const
{
	const auto sizeOf = [this](int x) { return x < 0 ? 0 : m_Nodes[x].m_nSize; };
	// Starts with the left subtree and the node itself. Each climb out of a right child adds the
	// parent and its left subtree: with 1 event on the node's left and 2 on its parent's, the rank
	// is 2 + 3 = 5.
	int rank = sizeOf(m_Nodes[node].m_nLeft) + 1;
	for (int child = node, parent = m_Nodes[node].m_nParent; parent >= 0;
		 child = parent, parent = m_Nodes[parent].m_nParent)
	{
		if (m_Nodes[parent].m_nRight == child)
			rank += sizeOf(m_Nodes[parent].m_nLeft) + 1;
	}
	return rank;
}

int CChoreoRunInserter::Later(int a, int b) const
{
	// An index of -1 means no event, so the other one wins; if both are -1, so is the result.
	if (a < 0)
		return b;
	if (b < 0)
		return a;
	return Rank(a) > Rank(b) ? a : b;
}

void CChoreoRunInserter::KeepLast(int &last, int node) const
{
	last = Later(last, node);
}

// Puts the first count events into left and the rest into right, keeping the order within each.
// Only links below the returned roots are repaired.
void CChoreoRunInserter::Split(int root, int count, int &left, int &right)
{
	if (root < 0)
	{
		left = right = -1;
		return;
	}
	Node_t &n = m_Nodes[root];
	const int leftSize = n.m_nLeft < 0 ? 0 : m_Nodes[n.m_nLeft].m_nSize;
	// With 3 events on the left and a count of 2, the root and its right side go to the right
	// part. With a count of 5, the root and its left side take 4, so 1 more comes from the right
	// subtree.
	if (count <= leftSize)
	{
		int inner = -1;
		Split(n.m_nLeft, count, left, inner);
		m_Nodes[root].m_nLeft = inner;
		if (inner >= 0)
			m_Nodes[inner].m_nParent = root;
		right = root;
	}
	else
	{
		int inner = -1;
		Split(n.m_nRight, count - leftSize - 1, inner, right);
		m_Nodes[root].m_nRight = inner;
		if (inner >= 0)
			m_Nodes[inner].m_nParent = root;
		left = root;
	}
	Update(root);
}

// Joins two trees where everything in left comes before everything in right. The higher priority
// becomes the root, which keeps the tree shallow on average whatever the insertion order; the
// caller sets the parent of the returned root.
int CChoreoRunInserter::Merge(int left, int right)
{
	if (left < 0)
		return right;
	if (right < 0)
		return left;
	if (m_Nodes[left].m_nPriority > m_Nodes[right].m_nPriority)
	{
		const int inner = Merge(m_Nodes[left].m_nRight, right);
		m_Nodes[left].m_nRight = inner;
		// Both trees hold events here, so the inner result is never -1 and needs no check, unlike
		// in Split.
		m_Nodes[inner].m_nParent = left;
		Update(left);
		return left;
	}
	const int inner = Merge(left, m_Nodes[right].m_nLeft);
	m_Nodes[right].m_nLeft = inner;
	m_Nodes[inner].m_nParent = right;
	Update(right);
	return right;
}

// Left subtree, node, right subtree: this walk reads the tree back as the final order.
void CChoreoRunInserter::InOrder(int node, std::vector<size_t> &order) const
{
	if (node < 0)
		return;
	InOrder(m_Nodes[node].m_nLeft, order);
	order.push_back(static_cast<size_t>(node));
	InOrder(m_Nodes[node].m_nRight, order);
}
