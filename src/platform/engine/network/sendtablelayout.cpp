#include "engine/network/sendtablelayout.h"

#include "ostrum1/network/sendtablewalker.h"

namespace
{
class CLayoutBuilder final : public ISendTableVisitor
{
public:
	explicit CLayoutBuilder(std::vector<SendLayoutEntry> &entries) : m_Entries(entries) {}

	void EnterTable(const SendPropTable &, const SendProp *pOwner, int) override
	{
		std::string prefix = m_Stack.empty() ? std::string() : m_Stack.back().m_Prefix;
		if (pOwner)
			prefix += std::string(pOwner->m_pName ? pOwner->m_pName : "") + ".";
		m_Stack.push_back({pOwner, prefix});
	}

	void LeaveTable(const SendPropTable &, int) override { m_Stack.pop_back(); }

	void VisitProp(const SendPropVisit &visit) override
	{
		const SendProp &prop = *visit.m_pProp;
		if (prop.m_PropKind == SENDPROP_DATATABLE || (prop.m_nFlags & SENDFLAG_EXCLUDE))
			return;
		if (prop.m_PropKind == SENDPROP_ARRAY && !visit.m_pArrayElement)
			return;
		const SendProp *pValueProp = visit.m_pArrayElement ? visit.m_pArrayElement : &prop;
		m_Entries.push_back({m_Stack.back().m_Prefix + (prop.m_pName ? prop.m_pName : ""), &prop, pValueProp,
							 m_Stack.back().m_pOwner});
	}

private:
	struct Level
	{
		const SendProp *m_pOwner;
		std::string m_Prefix;
	};
	std::vector<SendLayoutEntry> &m_Entries;
	std::vector<Level> m_Stack;
};
} // namespace

CSendTableLayout::CSendTableLayout(const SendPropTable &table) : m_Table(table)
{
	CLayoutBuilder builder(m_Entries);
	WalkSendTable(table, builder);
	for (size_t i = 0; i < m_Entries.size(); ++i)
		m_Positions.emplace(std::make_pair(m_Entries[i].m_pOwner, m_Entries[i].m_pProp), static_cast<int>(i));
	while ((size_t{1} << m_nIndexBits) < m_Entries.size())
		++m_nIndexBits;
}

int CSendTableLayout::Find(const SendProp *pOwner, const SendProp *pProp) const
{
	auto it = m_Positions.find({pOwner, pProp});
	return it == m_Positions.end() ? -1 : it->second;
}
