// CMirroredSendTables: for fuzz targets that feed the client's receive tables
// through the host's decoder, a send table carrying every value of a receive
// table: integers of 32 bits, floats and vectors as raw floats, nested tables
// and arrays alike, so that any value reaches the receiving side.
#pragma once

#include "interfaces/recvtable.h"
#include "interfaces/serverclass.h"
#include "ostrum1/network/sendpropbuilders.h"

#include <deque>
#include <map>
#include <vector>

namespace fuzzsupport
{
class CMirroredSendTables
{
public:
	SendPropTable *Mirror(const RecvPropTable *pRecv)
	{
		auto found = m_Tables.find(pRecv);
		if (found != m_Tables.end())
			return found->second;
		std::vector<SendProp> &props = m_Props.emplace_back();
		for (int i = 0; i < pRecv->m_nProps; ++i)
			props.push_back(MirrorProp(pRecv->m_pProps[i]));
		SendPropTable *pTable = &m_SendTables.emplace_back();
		pTable->Construct(props.data(), static_cast<int>(props.size()), pRecv->m_pNetTableName);
		m_Tables[pRecv] = pTable;
		return pTable;
	}

private:
	SendProp MirrorProp(const RecvPropDesc &prop)
	{
		switch (prop.m_RecvKind)
		{
		case RECVPROP_FLOAT:
			return MakeSendPropFloat(prop.m_pName, 0, 4, 32, SENDFLAG_NOSCALE);
		case RECVPROP_VECTOR:
			return MakeSendPropVector(prop.m_pName, 0, 12, 32, SENDFLAG_NOSCALE, 0.0f, 0.0f);
		case RECVPROP_ARRAY:
			return MakeSendPropArray(prop.m_nElementCount, prop.m_nElementStride, prop.m_pName);
		case RECVPROP_DATATABLE:
			return MakeSendPropDataTable(prop.m_pName, 0, Mirror(prop.m_pChildTable));
		case RECVPROP_STRING:
			return MakeSendPropString(prop.m_pName, 0, prop.m_nStringBufferSize > 0 ? prop.m_nStringBufferSize : 1);
		case RECVPROP_INT:
		default:
			return MakeSendPropInt(prop.m_pName, 0, 4, 32);
		}
	}

	std::map<const RecvPropTable *, SendPropTable *> m_Tables;
	std::deque<std::vector<SendProp>> m_Props;
	std::deque<SendPropTable> m_SendTables;
};
} // namespace fuzzsupport

