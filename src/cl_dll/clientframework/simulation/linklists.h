// An entity's list of touch or ground links, kept as its data object of one
// kind: found, made with a new link, and destroyed once empty.
#pragma once

#include "cl_dll/clientframework/baseentity/c_baseentity.h"
#include "game_shared/links/circularlinklist.h"

// The entity's list of the kind, or null.
template <typename T> T *LinkListOf(const C_BaseEntity *pEntity, int kind)
{
	return AsCircle(static_cast<T *>(pEntity->GetDataObject(kind)));
}

template <typename T> void DestroyLinkListWhenEmpty(C_BaseEntity *pEntity, int kind)
{
	T *pHead = LinkListOf<T>(pEntity, kind);
	if (pHead && IsEmptyCircle(pHead))
		pEntity->DestroyDataObject(kind);
}

// A link from allocate() put first in the entity's list, the list made when
// missing. Null when no list can be made or the pool gives no link; a list made
// for the link goes again then.
template <typename T, typename Allocate> T *AddToLinkList(C_BaseEntity *pEntity, int kind, Allocate allocate)
{
	T *pHead = LinkListOf<T>(pEntity, kind);
	if (!pHead)
		pHead = AsCircle(static_cast<T *>(pEntity->CreateDataObject(kind)));
	if (!pHead)
		return nullptr;
	T *pLink = allocate();
	if (!pLink)
	{
		DestroyLinkListWhenEmpty<T>(pEntity, kind);
		return nullptr;
	}
	InsertAfterHead(pHead, pLink);
	return pLink;
}
