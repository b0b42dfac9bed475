#include "dlls/effects/sun.h"

#include "dlls/entities/network/entitysendprops.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"

#include <cstddef>

DATADESC_BEGIN(CSun)
	DATADESC_MEMBER(m_vDirection, FIELD_VECTOR),
	DATADESC_KEY(m_bUseAngles, FIELD_INTEGER, "use_angles"),
	DATADESC_KEY(m_flPitch, FIELD_FLOAT, "pitch"),
	DATADESC_KEY(m_flYaw, FIELD_FLOAT, "angle"),
	DATADESC_KEY(m_nSize, FIELD_INTEGER, "size"),
	DATADESC_MEMBER(m_bOn, FIELD_BOOLEAN),
DATADESC_END(CSun)

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_Sun)
	MakeSendPropInt("m_clrRender", offsetof(CSun, m_clrRender), sizeof(Color), 32, SENDFLAG_UNSIGNED,
					NetProxy_ColorPacked),
	MakeSendPropVector("m_vDirection", offsetof(CSun, m_vDirection), sizeof(Vector), 0, SENDFLAG_NORMAL, 0.0f,
					   0.0f),
	SendPropBool("m_bOn", offsetof(CSun, m_bOn), sizeof(bool)),
	MakeSendPropInt("m_nSize", offsetof(CSun, m_nSize), sizeof(int), 10, SENDFLAG_UNSIGNED),
SEND_TABLE_END(DT_Sun);

_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CSun, DT_Sun)
