// CSendTableLayout: a class's send table flattened the way the engine sends it:
// every value-carrying property of the table and its nested tables, in walk
// order, each with its position, which is what names it on the wire. The
// properties that exclusion entries name (a base table's property by its
// table's name) are left out.
#pragma once

#include "ostrum1/network/sendprop.h"

#include <map>
#include <string>
#include <utility>
#include <vector>

struct SendLayoutEntry
{
	// Nested table names and the property's own, joined by '.'.
	std::string m_Path;
	const SendProp *m_pProp;
	// What the values are encoded as: the element of an array, else the property.
	const SendProp *m_pValueProp;
	// The data-table property whose table holds the property; null at the top.
	const SendProp *m_pOwner;
	// The data-table properties leading from the walked table to the property's, outermost first.
	std::vector<const SendProp *> m_Owners;
};

class CSendTableLayout
{
public:
	explicit CSendTableLayout(const SendPropTable &table);

	const SendPropTable &Table() const { return m_Table; }
	const std::vector<SendLayoutEntry> &Entries() const { return m_Entries; }
	// The position of a property met under that owner; -1 when it is not in the layout.
	int Find(const SendProp *pOwner, const SendProp *pProp) const;
	// Bits that name a position on the wire.
	int IndexBits() const { return m_nIndexBits; }

private:
	const SendPropTable &m_Table;
	std::vector<SendLayoutEntry> m_Entries;
	std::map<std::pair<const SendProp *, const SendProp *>, int> m_Positions;
	int m_nIndexBits = 1;
};
