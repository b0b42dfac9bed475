// Defining a network table: a static SendPropTable and the set-up that fills it
// once during library load. The array starts with a placeholder that is not part
// of the table. The table object is constant-initialised empty; its set-up fills
// it on the first call (its own file's initialiser makes one) and hands it back
// filled on every later one, so code elsewhere can have it built in an order of
// its own (SEND_TABLE_DECLARE).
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
	int SetUpSendTable_##tableName()           \
	{                                          \
		static SendProp s_Props[] = {          \
			MakeSendPropPlaceholder(),

#define SEND_TABLE_END(tableName)                                                                         \
		};                                                                                                \
		static const int s_nBuilt =                                                                       \
			(tableName.Construct(s_Props + 1, static_cast<int>(std::size(s_Props)) - 1, #tableName), 1); \
		return s_nBuilt;                                                                                  \
	}                                                                                                     \
	[[maybe_unused]] static int s_nSendTableSetUp_##tableName = SetUpSendTable_##tableName()

// A table defined in another file, with its set-up.
#define SEND_TABLE_DECLARE(tableName) \
	extern SendPropTable tableName;   \
	int SetUpSendTable_##tableName()
