// The circular doubly linked lists of touch and ground links: a head record of
// the link's own type is the sentinel, and an empty list is a head linked to
// itself. T has pNext and pPrev.
#pragma once

template <typename T> void MakeEmptyCircle(T *pHead)
{
	pHead->pNext = pHead->pPrev = pHead;
}

// The head as a list: a head still zero-filled from its data object is made an
// empty circle. Null stays null.
template <typename T> T *AsCircle(T *pHead)
{
	if (pHead && !pHead->pNext)
		MakeEmptyCircle(pHead);
	return pHead;
}

template <typename T> bool IsEmptyCircle(const T *pHead)
{
	return pHead->pNext == pHead;
}

template <typename T> void InsertAfterHead(T *pHead, T *pLink)
{
	pLink->pPrev = pHead;
	pLink->pNext = pHead->pNext;
	pHead->pNext->pPrev = pLink;
	pHead->pNext = pLink;
}

template <typename T> void UnlinkFromCircle(T *pLink)
{
	pLink->pPrev->pNext = pLink->pNext;
	pLink->pNext->pPrev = pLink->pPrev;
}

// Visits every link after the head in order. The next link is taken before
// each visit, so that visit(pLink) may unlink and free the link it is given.
template <typename T, typename Visit> void ForEachInCircle(T *pHead, const Visit &visit)
{
	for (T *pLink = pHead->pNext, *pNext = pLink->pNext; pLink != pHead; pLink = pNext, pNext = pLink->pNext)
		visit(pLink);
}

// The first link after the head that passes matches(link), or null.
template <typename T, typename Matches> T *FindInCircle(T *pHead, const Matches &matches)
{
	for (T *pLink = pHead->pNext; pLink != pHead; pLink = pLink->pNext)
	{
		if (matches(*pLink))
			return pLink;
	}
	return nullptr;
}

// The same search from the last link back: the oldest links come first.
template <typename T, typename Matches> T *FindInCircleFromTail(T *pHead, const Matches &matches)
{
	for (T *pLink = pHead->pPrev; pLink != pHead; pLink = pLink->pPrev)
	{
		if (matches(*pLink))
			return pLink;
	}
	return nullptr;
}
