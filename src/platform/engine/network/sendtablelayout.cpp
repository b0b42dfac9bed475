/*
 * Flattens a send table in two walks over the same tables: CExclusionCollector first gathers the
 * exclusion entries into a set, then CLayoutBuilder appends an entry for each property that
 * carries a value and is not in that set. The order matters, since an exclusion may come later in
 * the walk than the property it names. The entries are then indexed for Find.
 */
#include "engine/network/sendtablelayout.h"

#include "engine/net/networkname.h"
#include "ostrum1/network/sendtablewalker.h"

#include <set>

namespace
{
// The properties exclusion entries anywhere in the walk leave out: (table name, property name).
using ExclusionSet = std::set<std::pair<std::string, std::string>>;

class CExclusionCollector final : public ISendTableVisitor
{
public:
	explicit CExclusionCollector(ExclusionSet &exclusions) : m_Exclusions(exclusions) {}

	void EnterTable(const SendPropTable &, const SendProp *, int) override {}
	void LeaveTable(const SendPropTable &, int) override {}
	void VisitProp(const SendPropVisit &visit) override
	{
		if (visit.m_pProp->m_nFlags & SENDFLAG_EXCLUDE)
			m_Exclusions.emplace(NetworkNameOf(visit.m_pProp->m_pSecondName), NetworkNameOf(visit.m_pProp->m_pName));
	}

private:
	ExclusionSet &m_Exclusions;
};

class CLayoutBuilder final : public ISendTableVisitor
{
public:
	CLayoutBuilder(std::vector<SendLayoutEntry> &entries, const ExclusionSet &exclusions)
		: m_Entries(entries), m_Exclusions(exclusions)
	{
	}

	void EnterTable(const SendPropTable &, const SendProp *pOwner, int) override
	{
		// Each level extends a copy of its parent's path and owners, so LeaveTable only has to
		// pop: under owner "a", property "x" gets the path "a.x".
		std::string prefix = m_Stack.empty() ? std::string() : m_Stack.back().m_Prefix;
		std::vector<const SendProp *> owners = m_Stack.empty() ? std::vector<const SendProp *>() : m_Stack.back().m_Owners;
		if (pOwner)
		{
			prefix += NetworkNameOf(pOwner->m_pName);
			prefix += ".";
			owners.push_back(pOwner);
		}
		m_Stack.push_back({pOwner, prefix, std::move(owners)});
	}

	void LeaveTable(const SendPropTable &, int) override { m_Stack.pop_back(); }

	void VisitProp(const SendPropVisit &visit) override
	{
		const SendProp &prop = *visit.m_pProp;
		if (prop.m_PropKind == SENDPROP_DATATABLE || (prop.m_nFlags & SENDFLAG_EXCLUDE))
			return;
		// Without an element property there is nothing to say how the values are encoded.
		if (prop.m_PropKind == SENDPROP_ARRAY && !visit.m_pArrayElement)
			return;
		// Matched by the table that directly holds the property, so it is left out wherever that
		// table is nested.
		if (m_Exclusions.count({NetworkNameOf(visit.m_pTable->m_pszName), NetworkNameOf(prop.m_pName)}))
			return;
		const SendProp *pValueProp = visit.m_pArrayElement ? visit.m_pArrayElement : &prop;
		m_Entries.push_back({m_Stack.back().m_Prefix + NetworkNameOf(prop.m_pName), &prop, pValueProp,
							 m_Stack.back().m_pOwner, m_Stack.back().m_Owners});
	}

private:
	struct Level
	{
		const SendProp *m_pOwner;
		std::string m_Prefix;
		std::vector<const SendProp *> m_Owners;
	};
	std::vector<SendLayoutEntry> &m_Entries;
	const ExclusionSet &m_Exclusions;
	std::vector<Level> m_Stack;
};
} // namespace

// Keeps a reference to the table and pointers to its properties, so the table must outlive the
// layout.
CSendTableLayout::CSendTableLayout(const SendPropTable &table) : m_Table(table)
{
	ExclusionSet exclusions;
	CExclusionCollector collector(exclusions);
	WalkSendTable(table, collector);
	CLayoutBuilder builder(m_Entries, exclusions);
	WalkSendTable(table, builder);
	// The owner is part of the key because one table, and so one property, can be reached through
	// several owners.
	for (size_t i = 0; i < m_Entries.size(); ++i)
		m_Positions.emplace(std::make_pair(m_Entries[i].m_pOwner, m_Entries[i].m_pProp), static_cast<int>(i));
	// Rounds up to whole bits: 5 entries need 3, as 4 < 5 <= 8; none or one keeps the initial 1.
	while ((size_t{1} << m_nIndexBits) < m_Entries.size())
		++m_nIndexBits;
}

int CSendTableLayout::Find(const SendProp *pOwner, const SendProp *pProp) const
{
	auto it = m_Positions.find({pOwner, pProp});
	return it == m_Positions.end() ? -1 : it->second;
}
