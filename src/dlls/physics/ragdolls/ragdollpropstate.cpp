// What a ragdoll prop saves and sends: its elements (the root is rebuilt from
// the entity's own physics object after a restore), their networked pose, its
// fade and the carrier state.
#include "dlls/physics/ragdolls/ragdollprop.h"

#include "dlls/entities/network/entitysendprops.h"
#include "game_shared/physics/save/physobjsaveops.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"

// The send table at the end needs the address of its base table for the "baseclass" entry, which
// sends the animating entity's own properties along with the ragdoll's. The table is defined
// elsewhere, so this declaration must keep the same name and type as that definition.
extern SendPropTable DT_BaseAnimating;

// The four saved fields of one element past the root.
#define RAGDOLLPROP_ELEMENT_FIELDS(index)                                                                    \
	DATADESC_MEMBER(m_ragdoll.list[index].originParentSpace, FIELD_VECTOR),                                \
		DATADESC_CUSTOM(m_ragdoll.list[index].pObject, GetPhysObjSaveRestoreOps(PHYSSAVE_OBJECT)),         \
		DATADESC_CUSTOM(m_ragdoll.list[index].pConstraint, GetPhysObjSaveRestoreOps(PHYSSAVE_CONSTRAINT)), \
		DATADESC_MEMBER(m_ragdoll.list[index].parentIndex, FIELD_INTEGER)

// Element entries start at 1 and are written out one by one up to 47, so a larger element limit
// needs more lines here. Moments such as m_flFadeOutStartTime are FIELD_TIME, while the duration
// m_flFadeTime is a plain float. The think functions are listed so that a pending one can be found
// again after a load; a new one passed to SetThink needs its own entry. The saved launch flag
// keeps a thrown ragdoll's first impact due across a save. The "fadescale" key fills
// m_flDefaultFadeScale, not the networked m_flFadeScale.
DATADESC_BEGIN(CRagdollProp)
	DATADESC_ARRAY(m_ragdoll.boneIndex, FIELD_INTEGER, RAGDOLL_MAX_ELEMENTS),
	DATADESC_ARRAY(m_ragPos, FIELD_POSITION_VECTOR, RAGDOLL_MAX_ELEMENTS),
	DATADESC_ARRAY(m_ragAngles, FIELD_VECTOR, RAGDOLL_MAX_ELEMENTS),
	DATADESC_KEY(m_anglesOverrideString, FIELD_STRING, "angleOverride"),
	DATADESC_MEMBER(m_lastUpdateTickCount, FIELD_INTEGER),
	DATADESC_MEMBER(m_allAsleep, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_hDamageEntity, FIELD_EHANDLE),
	DATADESC_MEMBER(m_hKiller, FIELD_EHANDLE),
	DATADESC_INPUT_MEMBER(m_fadeMinDist, FIELD_FLOAT, "fademindist"),
	DATADESC_INPUT_MEMBER(m_fadeMaxDist, FIELD_FLOAT, "fademaxdist"),
	DATADESC_KEY(m_flDefaultFadeScale, FIELD_FLOAT, "fadescale"),
	DATADESC_MEMBER(m_flFadeScale, FIELD_FLOAT),
	DATADESC_MEMBER(m_hUnragdoll, FIELD_EHANDLE),
	DATADESC_MEMBER(m_bFirstCollisionAfterLaunch, FIELD_BOOLEAN),
	DATADESC_MEMBER(m_flBlendWeight, FIELD_FLOAT),
	DATADESC_MEMBER(m_nOverlaySequence, FIELD_INTEGER),
	DATADESC_ARRAY(m_ragdollMins, FIELD_VECTOR, RAGDOLL_MAX_ELEMENTS),
	DATADESC_ARRAY(m_ragdollMaxs, FIELD_VECTOR, RAGDOLL_MAX_ELEMENTS),
	DATADESC_MEMBER(m_hPhysicsAttacker, FIELD_EHANDLE),
	DATADESC_MEMBER(m_flLastPhysicsInfluenceTime, FIELD_TIME),
	DATADESC_MEMBER(m_flFadeOutStartTime, FIELD_TIME),
	DATADESC_MEMBER(m_flFadeTime, FIELD_FLOAT),
	DATADESC_MEMBER(m_strSourceClassName, FIELD_STRING),
	DATADESC_MEMBER(m_bHasBeenPhysgunned, FIELD_BOOLEAN),
	DATADESC_THINK(SetDebrisThink),
	DATADESC_THINK(ClearFlagsThink),
	DATADESC_THINK(FadeOutThink),
	DATADESC_MEMBER(m_ragdoll.listCount, FIELD_INTEGER),
	DATADESC_CUSTOM(m_ragdoll.pGroup, GetPhysObjSaveRestoreOps(PHYSSAVE_CONSTRAINT_GROUP)),
	RAGDOLLPROP_ELEMENT_FIELDS(1),
	RAGDOLLPROP_ELEMENT_FIELDS(2),
	RAGDOLLPROP_ELEMENT_FIELDS(3),
	RAGDOLLPROP_ELEMENT_FIELDS(4),
	RAGDOLLPROP_ELEMENT_FIELDS(5),
	RAGDOLLPROP_ELEMENT_FIELDS(6),
	RAGDOLLPROP_ELEMENT_FIELDS(7),
	RAGDOLLPROP_ELEMENT_FIELDS(8),
	RAGDOLLPROP_ELEMENT_FIELDS(9),
	RAGDOLLPROP_ELEMENT_FIELDS(10),
	RAGDOLLPROP_ELEMENT_FIELDS(11),
	RAGDOLLPROP_ELEMENT_FIELDS(12),
	RAGDOLLPROP_ELEMENT_FIELDS(13),
	RAGDOLLPROP_ELEMENT_FIELDS(14),
	RAGDOLLPROP_ELEMENT_FIELDS(15),
	RAGDOLLPROP_ELEMENT_FIELDS(16),
	RAGDOLLPROP_ELEMENT_FIELDS(17),
	RAGDOLLPROP_ELEMENT_FIELDS(18),
	RAGDOLLPROP_ELEMENT_FIELDS(19),
	RAGDOLLPROP_ELEMENT_FIELDS(20),
	RAGDOLLPROP_ELEMENT_FIELDS(21),
	RAGDOLLPROP_ELEMENT_FIELDS(22),
	RAGDOLLPROP_ELEMENT_FIELDS(23),
	RAGDOLLPROP_ELEMENT_FIELDS(24),
	RAGDOLLPROP_ELEMENT_FIELDS(25),
	RAGDOLLPROP_ELEMENT_FIELDS(26),
	RAGDOLLPROP_ELEMENT_FIELDS(27),
	RAGDOLLPROP_ELEMENT_FIELDS(28),
	RAGDOLLPROP_ELEMENT_FIELDS(29),
	RAGDOLLPROP_ELEMENT_FIELDS(30),
	RAGDOLLPROP_ELEMENT_FIELDS(31),
	RAGDOLLPROP_ELEMENT_FIELDS(32),
	RAGDOLLPROP_ELEMENT_FIELDS(33),
	RAGDOLLPROP_ELEMENT_FIELDS(34),
	RAGDOLLPROP_ELEMENT_FIELDS(35),
	RAGDOLLPROP_ELEMENT_FIELDS(36),
	RAGDOLLPROP_ELEMENT_FIELDS(37),
	RAGDOLLPROP_ELEMENT_FIELDS(38),
	RAGDOLLPROP_ELEMENT_FIELDS(39),
	RAGDOLLPROP_ELEMENT_FIELDS(40),
	RAGDOLLPROP_ELEMENT_FIELDS(41),
	RAGDOLLPROP_ELEMENT_FIELDS(42),
	RAGDOLLPROP_ELEMENT_FIELDS(43),
	RAGDOLLPROP_ELEMENT_FIELDS(44),
	RAGDOLLPROP_ELEMENT_FIELDS(45),
	RAGDOLLPROP_ELEMENT_FIELDS(46),
	RAGDOLLPROP_ELEMENT_FIELDS(47),
DATADESC_END(CRagdollProp)

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_Ragdoll)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseAnimating),
	MakeSendPropAngles("m_ragAngles", offsetof(CRagdollProp, m_ragAngles), sizeof(QAngle), 13, 0),
	MakeSendPropArray(RAGDOLL_MAX_ELEMENTS, sizeof(QAngle), "m_ragAngles"),
	MakeSendPropVector("m_ragPos", offsetof(CRagdollProp, m_ragPos), sizeof(Vector), 0, SENDFLAG_COORD, 0.0f,
					   SENDPROP_DEFAULT_HIGH),
	MakeSendPropArray(RAGDOLL_MAX_ELEMENTS, sizeof(Vector), "m_ragPos"),
	SendPropEHandle("m_hUnragdoll", offsetof(CRagdollProp, m_hUnragdoll)),
	MakeSendPropFloat("m_flBlendWeight", offsetof(CRagdollProp, m_flBlendWeight), sizeof(float), 8,
					  SENDFLAG_ROUNDDOWN, 0.0f, 1.0f),
	MakeSendPropInt("m_nOverlaySequence", offsetof(CRagdollProp, m_nOverlaySequence), sizeof(int), 11, 0),
	SendPropFloatNoScale("m_fadeMinDist", offsetof(CRagdollProp, m_fadeMinDist), sizeof(float)),
	SendPropFloatNoScale("m_fadeMaxDist", offsetof(CRagdollProp, m_fadeMaxDist), sizeof(float)),
	SendPropFloatNoScale("m_flFadeScale", offsetof(CRagdollProp, m_flFadeScale), sizeof(float)),
SEND_TABLE_END(DT_Ragdoll);

// Ends the silence around the table above, where offsetof is applied to a class that is not
// standard layout; later code gets the warning again. In that table each array entry takes the
// property just before it as its element, so the two must stay together and share a name. The bit
// counts set the precision: 13 bits split a full turn into 8192 steps of about 0.044 degrees, and
// 8 bits give the blend weight 256 levels. Element positions use the coordinate encoding, and the
// fade distances and scale go unscaled as full floats.
_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CRagdollProp, DT_Ragdoll)
