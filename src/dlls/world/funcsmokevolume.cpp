/*
 * Sets up a smoke volume's values from level keys and inputs and describes them for saving and for
 * the network. The material exists twice: the "Material" key fills a string_t, and Activate copies
 * it into the fixed character array that the send table carries. Spawn clears that array, so it
 * must run before Activate. The three inputs write their fields through SetNetworked, while the
 * array is changed directly and reported by hand. The send table gives m_spawnflags 8 bits, so
 * flags above 0x80 are not sent.
 */
#include "dlls/world/funcsmokevolume.h"

#include "dlls/entities/io/inputparams.h"
#include "game_shared/collision/collisionproperty.h"
#include "dlls/entities/mapload/entityfactory.h"
#include "dlls/entities/network/entitysendprops.h"
#include "dlls/entities/saverestore/restoredentities.h"
#include "ostrum1/network/sendpropbuilders.h"
#include "ostrum1/network/sendtable.h"
#include "qstdlib/strtools.h"

#include <cstddef>
#include <cstdint>
#include <cstring>

// Embedded as the "baseclass" entry of the table below, so the base class's properties are sent
// along with the smoke's own.
extern SendPropTable DT_BaseParticleEntity;

ENTITY_FACTORY(func_smokevolume, CFuncSmokeVolume);

DATADESC_BEGIN(CFuncSmokeVolume)
	DATADESC_KEY(m_Color1, FIELD_COLOR32, "Color1"),
	DATADESC_KEY(m_Color2, FIELD_COLOR32, "Color2"),
	DATADESC_ARRAY(m_MaterialName, FIELD_CHARACTER, CFuncSmokeVolume::MATERIAL_NAME_SIZE),
	DATADESC_KEY(m_String_tMaterialName, FIELD_STRING, "Material"),
	DATADESC_KEY(m_ParticleDrawWidth, FIELD_FLOAT, "ParticleDrawWidth"),
	DATADESC_KEY(m_ParticleSpacingDistance, FIELD_FLOAT, "ParticleSpacingDistance"),
	DATADESC_KEY(m_DensityRampSpeed, FIELD_FLOAT, "DensityRampSpeed"),
	DATADESC_KEY(m_RotationSpeed, FIELD_FLOAT, "RotationSpeed"),
	DATADESC_KEY(m_MovementSpeed, FIELD_FLOAT, "MovementSpeed"),
	DATADESC_KEY(m_Density, FIELD_FLOAT, "Density"),
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "SetRotationSpeed", InputSetRotationSpeed),
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "SetMovementSpeed", InputSetMovementSpeed),
	DATADESC_INPUT_HANDLER(FIELD_FLOAT, "SetDensity", InputSetDensity),
DATADESC_END(CFuncSmokeVolume)

_Pragma("GCC diagnostic push") _Pragma("GCC diagnostic ignored \"-Winvalid-offsetof\"")

SEND_TABLE_BEGIN(DT_FuncSmokeVolume)
	MakeSendPropDataTable("baseclass", 0, &DT_BaseParticleEntity),
	MakeSendPropInt("m_Color1", offsetof(CFuncSmokeVolume, m_Color1), sizeof(Color), 32, SENDFLAG_UNSIGNED,
					NetProxy_ColorPacked),
	MakeSendPropInt("m_Color2", offsetof(CFuncSmokeVolume, m_Color2), sizeof(Color), 32, SENDFLAG_UNSIGNED,
					NetProxy_ColorPacked),
	MakeSendPropString("m_MaterialName", offsetof(CFuncSmokeVolume, m_MaterialName),
					   CFuncSmokeVolume::MATERIAL_NAME_SIZE),
	MakeSendPropFloat("m_ParticleDrawWidth", offsetof(CFuncSmokeVolume, m_ParticleDrawWidth), sizeof(float), 0,
					  SENDFLAG_NOSCALE),
	MakeSendPropFloat("m_ParticleSpacingDistance", offsetof(CFuncSmokeVolume, m_ParticleSpacingDistance),
					  sizeof(float), 0, SENDFLAG_NOSCALE),
	MakeSendPropFloat("m_DensityRampSpeed", offsetof(CFuncSmokeVolume, m_DensityRampSpeed), sizeof(float), 0,
					  SENDFLAG_NOSCALE),
	MakeSendPropFloat("m_RotationSpeed", offsetof(CFuncSmokeVolume, m_RotationSpeed), sizeof(float), 0,
					  SENDFLAG_NOSCALE),
	MakeSendPropFloat("m_MovementSpeed", offsetof(CFuncSmokeVolume, m_MovementSpeed), sizeof(float), 0,
					  SENDFLAG_NOSCALE),
	MakeSendPropFloat("m_Density", offsetof(CFuncSmokeVolume, m_Density), sizeof(float), 0, SENDFLAG_NOSCALE),
	MakeSendPropInt("m_spawnflags", offsetof(CFuncSmokeVolume, m_spawnflags), sizeof(int), 8, SENDFLAG_UNSIGNED),
	MakeSendPropDataTable("m_Collision", offsetof(CFuncSmokeVolume, m_Collision), &DT_CollisionProperty),
SEND_TABLE_END(DT_FuncSmokeVolume);

// The warning is off only around the table, whose offsetof calls name a class that is not standard
// layout.
_Pragma("GCC diagnostic pop")

SERVER_NETCLASS_REGISTER(CFuncSmokeVolume, DT_FuncSmokeVolume)

void CFuncSmokeVolume::Spawn()
{
	// Activate fills this in later, once it compares it with the key's value.
	m_MaterialName[0] = '\0';
	SetModel(STRING(GetModelName()));
	BaseClass::Spawn();
}

void CFuncSmokeVolume::Activate()
{
	BaseClass::Activate();
	char szMaterial[MATERIAL_NAME_SIZE];
	// Cut to the same size as the member before comparing. A name longer than 255 characters is
	// shortened alike in both, so a second Activate finds no difference and reports no change.
	Q_strncpy(szMaterial, STRING(m_String_tMaterialName), sizeof(szMaterial));
	if (strcmp(szMaterial, m_MaterialName) == 0)
		return;
	Q_strncpy(m_MaterialName, szMaterial, sizeof(m_MaterialName));
	// The array was written directly, without SetNetworked, so the change has to be announced
	// here.
	NetworkStateChanged();
}

int CFuncSmokeVolume::Restore(IRestore &restore)
{
	const int status = BaseClass::Restore(restore);
	// Must follow the base call, which reads the saved fields. Activate's strcmp and the string
	// property both read the array up to its terminator.
	TerminateRestoredText(m_MaterialName);
	return status;
}

void CFuncSmokeVolume::InputSetRotationSpeed(inputparams_t &params)
{
	// The value is stored as given, with no range check; the same holds for the other two inputs.
	SetNetworked(m_RotationSpeed, params.value.Float());
}

void CFuncSmokeVolume::InputSetMovementSpeed(inputparams_t &params)
{
	SetNetworked(m_MovementSpeed, params.value.Float());
}

void CFuncSmokeVolume::InputSetDensity(inputparams_t &params)
{
	SetNetworked(m_Density, params.value.Float());
}
