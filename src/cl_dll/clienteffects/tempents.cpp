/*
 * Counts lifecycle calls and keeps a record of each requested effect instead of playing it. Both
 * live in the single object that TempEnts returns, and a console command prints the records.
 */
#include "cl_dll/clienteffects/tempents.h"

#include "game_shared/keptrecords.h"
#include "ostrum0/dbg.h"
#include "ostrum1/convar/convar.h"

void CTempEnts::PrecacheTempEnts()
{
	++m_Calls.m_nPrecache;
}

void CTempEnts::LevelInit()
{
	++m_Calls.m_nLevelInit;
}

void CTempEnts::LevelShutdown()
{
	++m_Calls.m_nLevelShutdown;
}

void CTempEnts::Update()
{
	++m_Calls.m_nUpdate;
}

void CTempEnts::Clear()
{
	++m_Calls.m_nClear;
}

void CTempEnts::CullDying()
{
	++m_Calls.m_nCullDying;
}

CTempEnts &TempEnts()
{
	// Built at the first call, so it doesn't depend on the order in which static objects are
	// initialised.
	static CTempEnts s_TempEnts;
	return s_TempEnts;
}

void CTempEnts::MuzzleFlashAt(const Vector &origin, const QAngle &, int type, int entityIndex, bool bFirstPerson)
{
	// The angles are not recorded, and the attachment stays 0 because this flash is placed by its
	// origin.
	KeepRecord(m_Effects, EffectRecord_t{"muzzleflash", origin, type, entityIndex, 0, bFirstPerson});
}

void CTempEnts::MuzzleFlashOnAttachment(int type, int entityIndex, int attachment, bool bFirstPerson)
{
	// The origin is a zero placeholder: entity and attachment say where this flash belongs.
	KeepRecord(m_Effects,
			   EffectRecord_t{"muzzleflash_attached", Vector(0.0f, 0.0f, 0.0f), type, entityIndex, attachment, bFirstPerson});
}

void CTempEnts::EjectShell(const Vector &origin, const QAngle &, const QAngle &, int type)
{
	KeepRecord(m_Effects, EffectRecord_t{"shell", origin, type, 0, 0, false});
}

void CTempEnts::SparkBurst(const Vector &origin, int magnitude, int, const Vector &)
{
	// The magnitude goes into the type field, so the log prints it as the type. Trail length and
	// direction are dropped.
	KeepRecord(m_Effects, EffectRecord_t{"sparks", origin, magnitude, 0, 0, false});
}

namespace
{
// One line per kept effect record, oldest first.
void PrintTempEntRecords()
{
	for (const CTempEnts::EffectRecord_t &record : TempEnts().Effects())
		Msg("tempent %s: type %d, entity %d, attachment %d%s\n", record.m_Kind.c_str(), record.m_nType,
			record.m_nEntity, record.m_nAttachment, record.m_bFirstPerson ? ", first person" : "");
}

ConCommand cl_tempents_log("cl_tempents_log", &PrintTempEntRecords,
						   "Prints the muzzle flashes, shells and sparks the client was asked for.");
} // namespace
