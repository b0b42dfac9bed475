/*
 * Two recursive passes over a table tree share the rule that an array's element is the property
 * just before it. WalkTable reports the layout without an object, including excluded properties.
 * ReadTable needs an object: it sends nested tables to ReadChildTable, arrays to ReadArray and the
 * rest to ReadValue, which runs the proxy and passes the result to the visitor. Recipients are
 * handed down the recursion, and a child's table proxy can change them on the way.
 */
#include "ostrum1/network/sendtablewalker.h"

#include <algorithm>
#include <cstddef>

namespace
{
bool IsArrayElement(const SendPropTable &table, int iProp)
{
	return iProp + 1 < table.m_nProps && table.m_pProps[iProp + 1].m_PropKind == SENDPROP_ARRAY;
}

// An array at index 0 has nothing before it and gets null, so ReadTable produces no value for it.
const SendProp *ArrayElementOf(const SendPropTable &table, int iProp)
{
	if (table.m_pProps[iProp].m_PropKind != SENDPROP_ARRAY || iProp == 0)
		return nullptr;
	return &table.m_pProps[iProp - 1];
}

void WalkTable(const SendPropTable &table, const SendProp *pOwner, int nDepth, ISendTableVisitor &visitor)
{
	visitor.EnterTable(table, pOwner, nDepth);
	for (int i = 0; i < table.m_nProps; ++i)
	{
		if (IsArrayElement(table, i))
			continue;
		const SendProp &prop = table.m_pProps[i];
		visitor.VisitProp({&table, i, &prop, ArrayElementOf(table, i), nDepth});
		if (prop.m_PropKind == SENDPROP_DATATABLE && prop.m_pChildTable)
			WalkTable(*prop.m_pChildTable, &prop, nDepth + 1, visitor);
	}
	visitor.LeaveTable(table, nDepth);
}

const void *MemberAddress(const void *pStruct, int nOffset)
{
	return static_cast<const char *>(pStruct) + nOffset;
}

// The visitor is told of prop, while valueProp supplies the kind and the proxy; they differ only
// for arrays, where valueProp is the element.
void ReadValue(const SendProp &prop, const SendProp &valueProp, const void *pStruct, const void *pData, int iElement,
			   ISendValueVisitor &visitor)
{
	NetValue value;
	value.m_Kind = valueProp.m_PropKind;
	valueProp.m_ValueProxy(&valueProp, pStruct, pData, &value);
	visitor.VisitValue(prop, iElement, value);
}

void ReadArray(const SendProp &array, const SendProp &element, const void *pStruct, ISendValueVisitor &visitor)
{
	int nLength = array.m_LengthProxy ? array.m_LengthProxy(pStruct) : array.m_nElementCount;
	// A length proxy's answer is held to the declared count: with a count of 8, an answer of 12
	// reads 8 elements and -1 reads none. The count itself must not be negative, as std::clamp
	// needs ordered bounds.
	nLength = std::clamp(nLength, 0, array.m_nElementCount);
	for (int i = 0; i < nLength; ++i)
	{
		// With an element offset of 16 and a stride of 4, element 3 is read at offset 28 from the
		// struct.
		ptrdiff_t nOffset = element.m_nOffset + static_cast<ptrdiff_t>(i) * array.m_nElementStride;
		ReadValue(array, element, pStruct, static_cast<const char *>(pStruct) + nOffset, i, visitor);
	}
}

void ReadTable(const SendPropTable &table, const void *pStruct, const CSendProxyRecipients &recipients,
			   ISendValueVisitor &visitor);

void ReadChildTable(const SendProp &prop, const void *pStruct, const CSendProxyRecipients &recipients,
					ISendValueVisitor &visitor)
{
	if (!prop.m_pChildTable)
		return;
	// The proxy works on a copy, so narrowing the clients reaches this child and the tables below
	// it but not its siblings.
	CSendProxyRecipients childRecipients = recipients;
	const void *pData = MemberAddress(pStruct, prop.m_nOffset);
	const void *pChild = prop.m_TableProxy ? prop.m_TableProxy(&prop, pStruct, pData, &childRecipients) : pData;
	// A null object is dropped before the visitor hears of it, and a refused table gets no
	// LeaveTable, so enter and leave calls stay paired.
	if (!pChild || !visitor.EnterTable(*prop.m_pChildTable, prop, childRecipients))
		return;
	ReadTable(*prop.m_pChildTable, pChild, childRecipients, visitor);
	visitor.LeaveTable(*prop.m_pChildTable);
}

void ReadTable(const SendPropTable &table, const void *pStruct, const CSendProxyRecipients &recipients,
			   ISendValueVisitor &visitor)
{
	for (int i = 0; i < table.m_nProps; ++i)
	{
		const SendProp &prop = table.m_pProps[i];
		if ((prop.m_nFlags & SENDFLAG_EXCLUDE) || IsArrayElement(table, i))
			continue;
		const SendProp *pElement = ArrayElementOf(table, i);
		if (prop.m_PropKind == SENDPROP_DATATABLE)
			ReadChildTable(prop, pStruct, recipients, visitor);
		else if (pElement)
			ReadArray(prop, *pElement, pStruct, visitor);
		else if (prop.m_PropKind != SENDPROP_ARRAY)
			ReadValue(prop, prop, pStruct, MemberAddress(pStruct, prop.m_nOffset), 0, visitor);
	}
}
} // namespace

void WalkSendTable(const SendPropTable &table, ISendTableVisitor &visitor)
{
	WalkTable(table, nullptr, 0, visitor);
}

void ReadSendTableValues(const SendPropTable &table, const void *pObject, ISendValueVisitor &visitor)
{
	ReadTable(table, pObject, CSendProxyRecipients(), visitor);
}
