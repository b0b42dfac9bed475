// The order that inserting a run of events of one start one by one gives (each
// event goes right after the last one already placed that it is not less than,
// by ChoreoClockEventLess), found without walking the placed events: they sit
// in a balanced tree whose subtrees know enough of their events (smallest
// names, largest end, whether some end is no number) to tell at once whether
// the new event is less than all of them, and the last placed event of each
// channel is kept aside.
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <tuple>
#include <vector>

class CChoreoEvent;

class CChoreoRunInserter
{
public:
	// The events of the run, all of one start that is a number, in scene order.
	explicit CChoreoRunInserter(const std::vector<CChoreoEvent *> &events);

	// The positions of the events in the order insertion gives.
	std::vector<size_t> Order();

private:
	enum class EEndKind
	{
		None,	   // no end time
		NoNumber, // an end time that is no number
		Number,
	};

	struct RunEvent_t
	{
		EEndKind m_Kind;
		float m_flEnd;
		const char *m_pszName;
		const void *m_pActor;
		const void *m_pChannel;
	};

	// A placed event, and what its subtree holds.
	struct Node_t
	{
		int m_nLeft = -1;
		int m_nRight = -1;
		int m_nParent = -1;
		uint32_t m_nPriority = 0;
		int m_nSize = 1;
		const char *m_pszSmallestName = nullptr;
		const char *m_pszSmallestNameWithoutEnd = nullptr;
		bool m_bAnyEnd = false;
		bool m_bAnyNoNumberEnd = false;
		// The event with a number end of the largest end, the smallest name among those.
		int m_nLatestEnd = -1;
	};

	using ChannelKey_t = std::tuple<const void *, const void *>;
	using ChannelEndKey_t = std::tuple<const void *, const void *, float>;

	void Place(int node);
	int LastNotLessThan(int node) const;
	template <typename SubtreeTest, typename NodeTest>
	int Rightmost(int root, const SubtreeTest &subtreeTest, const NodeTest &nodeTest) const;
	bool LaterEnd(int a, int b) const;
	void Update(int node);
	int Rank(int node) const;
	int Later(int a, int b) const;
	void KeepLast(int &last, int node) const;
	void Split(int root, int count, int &left, int &right);
	int Merge(int left, int right);
	void InOrder(int node, std::vector<size_t> &order) const;

	std::vector<RunEvent_t> m_Events;
	std::vector<Node_t> m_Nodes;
	int m_nRoot = -1;
	std::map<ChannelKey_t, int> m_LastOfChannel;
	std::map<ChannelKey_t, int> m_LastWithoutEndOfChannel;
	std::map<ChannelEndKey_t, int> m_LastOfChannelAndEnd;
};
