// CLeafLinkSet: unordered pairs (bucket, element) of 16-bit numbers, each pair
// one pooled link chained both in its bucket's list and in its element's
// list, so that either side walks its pairs and every unlink is constant
// time. The list heads live in the callers' records: the set is handed the
// head it changes, and, to unchain the far side of a pair, an accessor giving
// the head of a bucket or of an element. A new pair goes to the front of both
// lists.
#pragma once

#include "ostrum0/dbg.h"

#include <vector>

class CLeafLinkSet
{
public:
	static constexpr unsigned short END = 0xFFFF;

	struct Link_t
	{
		unsigned short m_nBucket;
		unsigned short m_nElement;
		unsigned short m_nPreviousInBucket;
		// Chains the free links too.
		unsigned short m_nNextInBucket;
		unsigned short m_nPreviousInElement;
		unsigned short m_nNextInElement;
	};

	void Add(unsigned short &bucketHead, unsigned short nBucket, unsigned short &elementHead, unsigned short nElement)
	{
		const unsigned short nLink = AllocLink();
		Link_t &link = m_Links[nLink];
		link = {nBucket, nElement, END, bucketHead, END, elementHead};
		if (bucketHead != END)
			m_Links[bucketHead].m_nPreviousInBucket = nLink;
		if (elementHead != END)
			m_Links[elementHead].m_nPreviousInElement = nLink;
		bucketHead = nLink;
		elementHead = nLink;
	}

	// Every pair of the element; its head is left at END.
	template <class BucketHeadOf> void RemoveElement(unsigned short &elementHead, BucketHeadOf bucketHeadOf)
	{
		for (unsigned short nLink = elementHead; nLink != END;)
		{
			const Link_t link = m_Links[nLink];
			Unchain(bucketHeadOf(link.m_nBucket), link.m_nPreviousInBucket, link.m_nNextInBucket,
					&Link_t::m_nPreviousInBucket, &Link_t::m_nNextInBucket);
			FreeLink(nLink);
			nLink = link.m_nNextInElement;
		}
		elementHead = END;
	}
	// Every pair of the bucket; its head is left at END.
	template <class ElementHeadOf> void RemoveBucket(unsigned short &bucketHead, ElementHeadOf elementHeadOf)
	{
		for (unsigned short nLink = bucketHead; nLink != END;)
		{
			const Link_t link = m_Links[nLink];
			Unchain(elementHeadOf(link.m_nElement), link.m_nPreviousInElement, link.m_nNextInElement,
					&Link_t::m_nPreviousInElement, &Link_t::m_nNextInElement);
			FreeLink(nLink);
			nLink = link.m_nNextInBucket;
		}
		bucketHead = END;
	}

	// Walking a list: from its head, END ends it.
	unsigned short NextInBucket(unsigned short nLink) const { return m_Links[nLink].m_nNextInBucket; }
	unsigned short NextInElement(unsigned short nLink) const { return m_Links[nLink].m_nNextInElement; }
	unsigned short ElementOf(unsigned short nLink) const { return m_Links[nLink].m_nElement; }
	unsigned short BucketOf(unsigned short nLink) const { return m_Links[nLink].m_nBucket; }

	// The links by number, for walks that must not look the pool up at each
	// step; valid until the next pair is added.
	const Link_t *Links() const { return m_Links.data(); }

	// Forgets every pair and frees the pool.
	void Purge()
	{
		std::vector<Link_t>().swap(m_Links);
		m_nFirstFree = END;
	}

private:
	// A free link, else a new one; past 65535 links the program stops.
	unsigned short AllocLink()
	{
		if (m_nFirstFree != END)
		{
			const unsigned short nLink = m_nFirstFree;
			m_nFirstFree = m_Links[nLink].m_nNextInBucket;
			return nLink;
		}
		if (m_Links.size() >= END)
			Error("CUtlLinkedList overflow!\n");
		m_Links.emplace_back();
		return static_cast<unsigned short>(m_Links.size() - 1);
	}
	void FreeLink(unsigned short nLink)
	{
		m_Links[nLink].m_nNextInBucket = m_nFirstFree;
		m_nFirstFree = nLink;
	}

	// Takes a link out of one of its two lists, given its neighbours there.
	void Unchain(unsigned short &head, unsigned short nPrevious, unsigned short nNext, unsigned short Link_t::*previous,
				 unsigned short Link_t::*next)
	{
		if (nPrevious != END)
			m_Links[nPrevious].*next = nNext;
		else
			head = nNext;
		if (nNext != END)
			m_Links[nNext].*previous = nPrevious;
	}

	std::vector<Link_t> m_Links;
	unsigned short m_nFirstFree = END;
};
