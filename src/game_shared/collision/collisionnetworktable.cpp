// The collision property's network table: the server sends "DT_CollisionProperty",
// the client receives it, routing every received change through the setters.
#include "game_shared/collision/collisionproperty.h"

#ifdef CLIENT_DLL
#include "cl_dll/clientframework/recvtables/recvpropbuilders.h"
#else
#include "ostrum1/network/sendtable.h"
#endif

#include <cstddef>

#ifdef CLIENT_DLL
namespace
{
CCollisionProperty *Collision(void *pObject)
{
	return static_cast<CCollisionProperty *>(pObject);
}

Vector Received(const RecvValue *pValue)
{
	return Vector(pValue->m_vecVector[0], pValue->m_vecVector[1], pValue->m_vecVector[2]);
}

void RecvProxy_OBBMins(const RecvValue *pValue, void *pObject, void *)
{
	CCollisionProperty *pCollision = Collision(pObject);
	// The two corners arrive as separate properties, so each proxy pairs the received corner with
	// the other one as it stands now. Between the two calls the box can mix a new corner with an
	// old one; the second call completes it and computes the radius again.
	pCollision->SetCollisionBounds(Received(pValue), pCollision->OBBMaxs());
}

void RecvProxy_OBBMaxs(const RecvValue *pValue, void *pObject, void *)
{
	CCollisionProperty *pCollision = Collision(pObject);
	pCollision->SetCollisionBounds(pCollision->OBBMins(), Received(pValue));
}

void RecvProxy_Solid(const RecvValue *pValue, void *pObject, void *)
{
	// A value the check rejects is dropped, and the property keeps the solid type it had.
	if (IsReceivedEnumValue(pValue, SOLIDTYPE_PHYSICS + 1))
		Collision(pObject)->SetSolid(static_cast<SolidType_t>(pValue->m_nInt));
}

void RecvProxy_SolidFlags(const RecvValue *pValue, void *pObject, void *)
{
	// Equal flags return early in the setter, so receiving the same value again has no side
	// effects.
	Collision(pObject)->SetSolidFlags(pValue->m_nInt);
}

// Stores a received value the surrounding box depends on; only a change marks the box dirty.
template <typename T> void StoreSurroundingInput(void *pObject, T *pMember, const T &received)
{
	// T is deduced from both the member and the value, so the two must have exactly the same type.
	if (*pMember == received)
		return;
	*pMember = received;
	// Marking dereferences the owner, so Init must have run before a changed value can be
	// received.
	Collision(pObject)->MarkSurroundingBoundsDirty();
}

void RecvProxy_SurroundType(const RecvValue *pValue, void *pObject, void *)
{
	// SURROUND_BOX_ONLY is the last kind of the enum; a kind added after it must raise this bound
	// too.
	if (IsReceivedEnumValue(pValue, SURROUND_BOX_ONLY + 1))
		StoreSurroundingInput(pObject, &Collision(pObject)->m_nSurroundType, pValue->m_nInt);
}

void RecvProxy_TriggerBloat(const RecvValue *pValue, void *pObject, void *)
{
	StoreSurroundingInput(pObject, &Collision(pObject)->m_flTriggerBloat, pValue->m_flFloat);
}

// The specified surrounding mins or maxs, the member the property points at.
void RecvProxy_SpecifiedBound(const RecvValue *pValue, void *pObject, void *pOut)
{
	// One proxy serves both corners because it writes through pOut, which depends on the member
	// offsets given in the table.
	StoreSurroundingInput(pObject, static_cast<Vector *>(pOut), Received(pValue));
}
} // namespace

// The first six properties have offset 0 because their proxies work on the whole object and ignore
// the member pointer. The property names must stay the same as those in the server's table.
RECEIVE_TABLE_BEGIN(DT_CollisionProperty)
	MakeRecvPropVector("m_vecMins", 0, sizeof(Vector), 0, RecvProxy_OBBMins),
	MakeRecvPropVector("m_vecMaxs", 0, sizeof(Vector), 0, RecvProxy_OBBMaxs),
	MakeRecvPropInt("solid", 0, 1, 0, RecvProxy_Solid),
	MakeRecvPropInt("solidflags", 0, 1, 0, RecvProxy_SolidFlags),
	MakeRecvPropInt("m_nSurroundType", 0, 1, 0, RecvProxy_SurroundType),
	MakeRecvPropFloat("m_flTriggerBloat", 0, sizeof(float), 0, RecvProxy_TriggerBloat),
	MakeRecvPropVector("m_vecSpecifiedSurroundingMins", offsetof(CCollisionProperty, m_vecSpecifiedSurroundingMins),
					   sizeof(Vector), 0, RecvProxy_SpecifiedBound),
	MakeRecvPropVector("m_vecSpecifiedSurroundingMaxs", offsetof(CCollisionProperty, m_vecSpecifiedSurroundingMaxs),
					   sizeof(Vector), 0, RecvProxy_SpecifiedBound),
RECEIVE_TABLE_END(DT_CollisionProperty);
#else
namespace
{
// The table gives this property offset 0, so the value is taken from the struct through the getter
// and not from the member pointer.
void SendProxy_Solid(const SendProp *, const void *pStruct, const void *, NetValue *pOut)
{
	pOut->m_nValue = static_cast<const CCollisionProperty *>(pStruct)->GetSolid();
}

void SendProxy_SolidFlags(const SendProp *, const void *pStruct, const void *, NetValue *pOut)
{
	pOut->m_nValue = static_cast<const CCollisionProperty *>(pStruct)->GetSolidFlags();
}
} // namespace

// The class has virtual functions, so GCC warns about offsetof on it; the push and pop keep that
// warning off for this table alone. The bit counts limit what can be sent: three unsigned bits
// hold 0 to 7, enough for surrounding kinds 0 to 6, and nine bits hold solid flags up to 511. A
// new flag above that needs a wider field.
_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")
SEND_TABLE_BEGIN(DT_CollisionProperty)
	MakeSendPropVector("m_vecMins", offsetof(CCollisionProperty, m_vecMins), sizeof(Vector), 0, SENDFLAG_NOSCALE,
					   0.0f, SENDPROP_DEFAULT_HIGH),
	MakeSendPropVector("m_vecMaxs", offsetof(CCollisionProperty, m_vecMaxs), sizeof(Vector), 0, SENDFLAG_NOSCALE,
					   0.0f, SENDPROP_DEFAULT_HIGH),
	MakeSendPropInt("solid", 0, 1, 3, SENDFLAG_UNSIGNED, SendProxy_Solid),
	MakeSendPropInt("solidflags", 0, 1, 9, SENDFLAG_UNSIGNED, SendProxy_SolidFlags),
	MakeSendPropInt("m_nSurroundType", offsetof(CCollisionProperty, m_nSurroundType), 1, 3, SENDFLAG_UNSIGNED),
	MakeSendPropFloat("m_flTriggerBloat", offsetof(CCollisionProperty, m_flTriggerBloat), sizeof(float), 0,
					  SENDFLAG_NOSCALE, 0.0f, SENDPROP_DEFAULT_HIGH),
	MakeSendPropVector("m_vecSpecifiedSurroundingMins", offsetof(CCollisionProperty, m_vecSpecifiedSurroundingMins),
					   sizeof(Vector), 0, SENDFLAG_NOSCALE, 0.0f, SENDPROP_DEFAULT_HIGH),
	MakeSendPropVector("m_vecSpecifiedSurroundingMaxs", offsetof(CCollisionProperty, m_vecSpecifiedSurroundingMaxs),
					   sizeof(Vector), 0, SENDFLAG_NOSCALE, 0.0f, SENDPROP_DEFAULT_HIGH),
SEND_TABLE_END(DT_CollisionProperty);
_Pragma("GCC diagnostic pop")
#endif
