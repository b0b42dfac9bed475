// CUtlVectorDataOps: the save operations of a member that is a growable list
// (a CUtlVector or a std::vector): the element count, then each element as a
// one-entry data map "uv" whose entry "elems" has the list's element type (an
// embedded element brings its own map).
//
//	DATADESC_CUSTOM(m_Headers, (GetUtlVectorDataOps<CUtlVector<Header_t>, FIELD_EMBEDDED>()))
#pragma once

#include "game_shared/saverestore/saverestoreops.h"
#include "game_shared/saverestore/isaverestore.h"
#include "game_shared/datadesc/datadesc.h"
#include "ostrum0/dbg.h"

#include <algorithm>
#include <type_traits>
#include <utility>

template <typename CONTAINER, fieldtype_t FIELD_TYPE> class CUtlVectorDataOps final : public CDefSaveRestoreOps
{
public:
	using Element_t = std::remove_reference_t<decltype(std::declval<CONTAINER &>()[0])>;

	void Save(const SaveCustomFieldInfo_t &fieldInfo, ISave *pSave) override
	{
		CONTAINER &list = *static_cast<CONTAINER *>(fieldInfo.m_pField);
		ElementMap map;
		const int count = Count(list);
		pSave->WriteInt(&count, 1);
		for (int i = 0; i < count; ++i)
			pSave->WriteAll(&list[i], &map.m_Map);
	}

	// The count comes from the save: one below 0 is refused (the list stays
	// empty), one beyond what the rest of the record can hold is cut to that
	// (the elements there are read, and one more is tried, so that a save cut
	// short is found so by the reader). Elements are added as they are read and
	// reading stops at the first one that does not read whole inside the record.
	void Restore(const SaveCustomFieldInfo_t &fieldInfo, IRestore *pRestore) override
	{
		CONTAINER &list = *static_cast<CONTAINER *>(fieldInfo.m_pField);
		const char *pszName = fieldInfo.m_pTypeDesc->m_pszFieldName;
		Clear(list);
		if (pRestore->GetBlockBytesLeft() < static_cast<int>(sizeof(int)))
			return;
		const int count = pRestore->ReadInt();
		if (count < 0)
		{
			Warning("List %s: refused the negative element count %d\n", pszName, count);
			return;
		}
		const int room = pRestore->GetBlockBytesLeft() / MIN_ELEMENT_BYTES;
		if (count > room)
			Warning("List %s: refused the element count %d, more than its %d bytes can hold\n", pszName, count,
					pRestore->GetBlockBytesLeft());
		const int wanted = std::min(count, room + 1);
		Reserve(list, wanted);
		ElementMap map;
		for (int i = 0; i < wanted; ++i)
		{
			if (!ReadElement(list, map, pRestore))
			{
				Warning("List %s: restored %d of %d elements\n", pszName, i, count);
				return;
			}
		}
	}

	bool IsEmpty(const SaveCustomFieldInfo_t &fieldInfo) override
	{
		return Count(*static_cast<CONTAINER *>(fieldInfo.m_pField)) == 0;
	}

	void MakeEmpty(const SaveCustomFieldInfo_t &fieldInfo) override
	{
		Clear(*static_cast<CONTAINER *>(fieldInfo.m_pField));
	}

private:
	// The least an element takes: the header of its record and its field count.
	static constexpr int MIN_ELEMENT_BYTES = static_cast<int>(sizeof(SaveFieldHeader_t) + sizeof(int));
	static constexpr bool IS_STD_VECTOR = requires(CONTAINER &list) { list.emplace_back(); };

	static int Count(const CONTAINER &list)
	{
		if constexpr (IS_STD_VECTOR)
			return static_cast<int>(list.size());
		else
			return list.Count();
	}

	static void Clear(CONTAINER &list)
	{
		if constexpr (IS_STD_VECTOR)
			list.clear();
		else
			list.RemoveAll();
	}

	// Room for the elements up front, so that an element's address stays put
	// while the later ones are read (a field of it may have been handed on,
	// as physics pointers are to the "Physics" block). A count beyond any
	// real list is not trusted with the memory.
	static void Reserve(CONTAINER &list, int count)
	{
		constexpr int MAX_RESERVED_ELEMENTS = 1 << 16;
		if (count <= 0 || count > MAX_RESERVED_ELEMENTS)
			return;
		if constexpr (IS_STD_VECTOR)
			list.reserve(static_cast<size_t>(count));
		else
			list.EnsureCapacity(count);
	}

	static int AddToTail(CONTAINER &list)
	{
		if constexpr (IS_STD_VECTOR)
		{
			list.emplace_back();
			return static_cast<int>(list.size()) - 1;
		}
		else
			return list.AddToTail();
	}

	static void RemoveLast(CONTAINER &list)
	{
		if constexpr (IS_STD_VECTOR)
			list.pop_back();
		else
			list.Remove(list.Count() - 1);
	}

	// The one-entry map each element is written with.
	struct ElementMap
	{
		ElementMap()
		{
			m_Entry.m_nFieldType = FIELD_TYPE;
			m_Entry.m_pszFieldName = "elems";
			m_Entry.m_nCount = 1;
			m_Entry.m_nFlags = FIELDFLAG_SAVE;
			m_Entry.m_nSizeInBytes = static_cast<int>(sizeof(Element_t));
			if constexpr (FIELD_TYPE == FIELD_EMBEDDED)
				m_Entry.m_pEmbeddedMap = &Element_t::m_DataMap;
			m_Map = datadescmap_t{&m_Entry, 1, "uv", nullptr};
		}
		fielddesc_t m_Entry{};
		datadescmap_t m_Map{};
	};

	// Adds one element read whole inside the record; false (and no element)
	// when it does not read or runs past the record.
	static bool ReadElement(CONTAINER &list, ElementMap &map, IRestore *pRestore)
	{
		const int index = AddToTail(list);
		if (pRestore->ReadAll(&list[index], &map.m_Map) && pRestore->GetBlockBytesLeft() >= 0)
			return true;
		RemoveLast(list);
		return false;
	}
};

// The one operations object of a list type.
template <typename CONTAINER, fieldtype_t FIELD_TYPE> ISaveRestoreOps *GetUtlVectorDataOps()
{
	static CUtlVectorDataOps<CONTAINER, FIELD_TYPE> s_Ops;
	return &s_Ops;
}
