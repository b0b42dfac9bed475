// The entities that advance their own animation on the client (rather than
// take each frame's cycle from the server), and the once-per-frame pass that
// advances them. An animated entity class derives from CClientSideAnimated
// and lists itself while it animates on the client.
#pragma once

#include <cstddef>
#include <vector>

// Entry flag: the entity advances its sequence's cycle itself.
constexpr unsigned int kClientSideAnimationCycle = 0x1;

class CClientSideAnimated
{
public:
	// Advances the entity's animation by the frame.
	virtual void UpdateClientSideAnimation() = 0;

	// The entity's place on the list; -1 while not listed.
	int GetClientSideAnimationListIndex() const { return m_nClientAnimationSlot; }

protected:
	CClientSideAnimated() = default;
	// A listed entity leaves the list as it goes.
	~CClientSideAnimated();
	CClientSideAnimated(const CClientSideAnimated &) = delete;
	CClientSideAnimated &operator=(const CClientSideAnimated &) = delete;

private:
	friend class CClientSideAnimationList;
	int m_nClientAnimationSlot = -1;
};

class CClientSideAnimationList
{
public:
	// Lists the entity with the flags; nothing when it is listed already.
	void Add(CClientSideAnimated *pAnimated, unsigned int flags);
	// The last entry takes the freed place.
	void Remove(CClientSideAnimated *pAnimated);
	// Nothing for an entity that is not listed.
	void SetFlags(CClientSideAnimated *pAnimated, unsigned int flags);
	// Every entry whose flags hold kClientSideAnimationCycle, in list order.
	void UpdateAll();
	int Count() const { return static_cast<int>(m_Entries.size()); }
	CClientSideAnimated *Get(int index) const { return m_Entries[static_cast<size_t>(index)].m_pAnimated; }

private:
	struct Entry_t
	{
		CClientSideAnimated *m_pAnimated;
		unsigned int m_nFlags;
	};
	std::vector<Entry_t> m_Entries;
};

CClientSideAnimationList &ClientSideAnimationList();

// The render-start pass: every listed entity that animates itself advances.
void UpdateClientSideAnimations();
