// Defining a network table: a static SendPropTable and the set-up that fills it
// once during library load. The array starts with a placeholder that is not part
// of the table.
//
//	SEND_TABLE_BEGIN(DT_Example)
//		MakeSendPropInt("m_nCount", offsetof(CExample, m_nCount), 4),
//		MakeSendPropFloat("m_flSpeed", offsetof(CExample, m_flSpeed), 4),
//	SEND_TABLE_END(DT_Example);
#pragma once

#include "ostrum1/network/sendprop.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendproxies.h"

#include <iterator>

#define SEND_TABLE_BEGIN(tableName)            \
	SendPropTable tableName;                   \
	static int SetUpSendTable_##tableName()    \
	{                                          \
		static SendProp s_Props[] = {          \
			MakeSendPropPlaceholder(),

#define SEND_TABLE_END(tableName)                                                              \
		};                                                                                     \
		tableName.Construct(s_Props + 1, static_cast<int>(std::size(s_Props)) - 1, #tableName); \
		return 1;                                                                              \
	}                                                                                          \
	[[maybe_unused]] static int s_nSendTableSetUp_##tableName = SetUpSendTable_##tableName()
