// What a save keeps of a vehicle's sound script: the four data descriptions
// in their saved order, the gear and crash-sound lists restored to exactly what
// was saved, and saved list counts that are negative or beyond their record
// refused while the rest of the vehicle reads on.
#include "dlls/physics/vehicles/vehiclesoundfixture.h"

#include "dlls/entities/scopedsavedata.h"
#include "game_shared/saverestore/restore.h"
#include "game_shared/saverestore/save.h"
#include "game_shared/saverestore/saverestoreops.h"
#include "support/testsupport.h"

#include <climits>
#include <cstring>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

namespace
{
constexpr const char *CAR_SOUNDS = "\"vehicle\" { \"wheelsperaxle\" \"2\" }\n"
								   "\"vehicle_sounds\"\n"
								   "{\n"
								   "  \"gear\" { \"max_speed\" \"0.3\" \"speed_approach_factor\" \"1.0\" }\n"
								   "  \"gear\" { \"max_speed\" \"0.6\" \"speed_approach_factor\" \"0.5\" }\n"
								   "  \"gear\" { \"max_speed\" \"1.0\" \"speed_approach_factor\" \"0.25\" }\n"
								   "  \"state\" { \"name\" \"SS_IDLE\" \"sound\" \"Car.Idle\" \"min_time\" \"1.0\" }\n"
								   "  \"state\" { \"name\" \"SS_GEAR_2\" \"sound\" \"Car.Gear2\" "
								   "\"min_time\" \"2.0\" }\n"
								   "  \"crashsound\" { \"sound\" \"Car.CrashLow\" \"min_speed\" \"100\" "
								   "\"min_speed_change\" \"50\" \"gear_limit\" \"1\" }\n"
								   "  \"crashsound\" { \"min_speed\" \"300\" \"min_speed_change\" \"200\" "
								   "\"sound\" \"Car.CrashHigh\" }\n"
								   "  \"misc4\" \"Car.Skid\"\n"
								   "}\n";
// Four gears and one crash sound, for a vehicle restored over.
constexpr const char *OTHER_SOUNDS = "\"vehicle_sounds\"\n"
									 "{\n"
									 "  \"gear\" { \"max_speed\" \"0.1\" }\n"
									 "  \"gear\" { \"max_speed\" \"0.2\" }\n"
									 "  \"gear\" { \"max_speed\" \"0.4\" }\n"
									 "  \"gear\" { \"max_speed\" \"0.8\" }\n"
									 "  \"crashsound\" { \"sound\" \"Car.CrashLow\" }\n"
									 "}\n";

struct SavedField
{
	const char *m_pszName;
	fieldtype_t m_Type;
	int m_nCount;
};

// Compares a description with the expected fields position by position, so a field that is
// renamed, moved, added or given another type or length fails. The flags must be exactly
// FIELDFLAG_SAVE and the external name null, which means that no field can also be set as a level
// key.
void ExpectFields(const datadescmap_t &map, const char *pszClass, const std::vector<SavedField> &expected)
{
	SCOPED_TRACE(pszClass);
	EXPECT_STREQ(map.m_pszClassName, pszClass);
	EXPECT_EQ(map.m_pBaseMap, nullptr);
	// Stops before the loop, which would otherwise index beyond the shorter of the two lists.
	ASSERT_EQ(map.m_nEntries, static_cast<int>(expected.size()));
	for (size_t i = 0; i < expected.size(); ++i)
	{
		const fielddesc_t &field = map.m_pEntries[i];
		EXPECT_STREQ(field.m_pszFieldName, expected[i].m_pszName);
		EXPECT_EQ(field.m_nFieldType, expected[i].m_Type) << expected[i].m_pszName;
		EXPECT_EQ(field.m_nCount, expected[i].m_nCount) << expected[i].m_pszName;
		EXPECT_EQ(field.m_nFlags, FIELDFLAG_SAVE) << expected[i].m_pszName;
		EXPECT_EQ(field.m_pszExternalName, nullptr) << expected[i].m_pszName;
	}
}

// Adds a save record to the sound fixture, with helpers to write a vehicle into it, read it back
// and damage a list count in between. The same buffer is used again for each vehicle in a test, so
// a new Save replaces the previous record.
class VehicleSoundSaveTest : public VehicleSoundTest
{
protected:
	void SetUp() override
	{
		// The base set-up comes first because it creates the vehicle that the entity table refers
		// to.
		VehicleSoundTest::SetUp();
		m_pRecord = std::make_unique<CScopedSaveData>(65536);
		m_pRecord->SetEntityTable({m_pVehicle});
	}
	void TearDown() override
	{
		m_pRecord.reset();
		VehicleSoundTest::TearDown();
	}

	// The vehicle's record, from the start of the buffer; answers the bytes written.
	int Save(CBaseServerVehicle &vehicle)
	{
		m_pRecord->Rewind();
		CSave save(m_pRecord->Get());
		save.WriteAll(&vehicle, vehicle.GetDataDescMap());
		// This is an EXPECT because the ASSERT macros return without a value and can't be used in
		// a function that returns one.
		EXPECT_TRUE(save.WriteSucceeded());
		return m_pRecord->Rewind();
	}
	// Reads the record back into the vehicle; true when the whole record read.
	bool Restore(CBaseServerVehicle &vehicle)
	{
		m_pRecord->Rewind();
		CRestore restore(m_pRecord->Get());
		// Both answers count: the read has to succeed and the restore has to be still valid at the
		// end.
		return restore.ReadAll(&vehicle, vehicle.GetDataDescMap()) && restore.IsValid();
	}
	// Overwrites the count of the named list's record (its header, then the count).
	bool SetSavedCount(const char *pszList, int savedCount, int newCount, int nWritten)
	{
		// This CSave writes nothing; it is used only to turn the list's name into the token that
		// the record's header carries.
		CSave names(m_pRecord->Get());
		const unsigned short token = names.TokenHash(pszList);
		char *pBytes = (*m_pRecord)->m_pBaseData;
		// The search moves one byte at a time because a record can start at any offset, and for
		// the same reason the values are copied out with memcpy. A match needs the 2-byte token at
		// offset 2 and the 4-byte count at offset 4, so 8 bytes must remain: with 100 bytes
		// written, the last start tried is 92.
		for (int i = 0; i + 8 <= nWritten; ++i)
		{
			unsigned short headerToken = 0;
			int count = 0;
			memcpy(&headerToken, pBytes + i + 2, sizeof(headerToken));
			memcpy(&count, pBytes + i + 4, sizeof(count));
			// Asking for the old count as well as the token makes it unlikely that unrelated bytes
			// are taken for the list's header.
			if (headerToken == token && count == savedCount)
			{
				memcpy(pBytes + i + 4, &newCount, sizeof(newCount));
				return true;
			}
		}
		return false;
	}

	std::unique_ptr<CScopedSaveData> m_pRecord;
};
} // namespace

TEST_F(VehicleSoundSaveTest, TheDescriptionsSaveEveryKindStateAndTimeAndBothLists)
{
	ExpectFields(vehicle_gear_t::m_DataMap, "vehicle_gear_t",
				 {{"flMinSpeed", FIELD_FLOAT, 1},
				  {"flMaxSpeed", FIELD_FLOAT, 1},
				  {"flSpeedApproachFactor", FIELD_FLOAT, 1}});
	ExpectFields(vehicle_crashsound_t::m_DataMap, "vehicle_crashsound_t",
				 {{"flMinSpeed", FIELD_FLOAT, 1},
				  {"flMinDeltaSpeed", FIELD_FLOAT, 1},
				  {"iszCrashSound", FIELD_STRING, 1},
				  {"gearLimit", FIELD_INTEGER, 1}});
	// The lengths are part of what is saved: 9 vehicle sounds, and 20 entries each for the state
	// sounds and their minimum times. Adding a sound kind or a state changes them, and this test
	// then fails.
	ExpectFields(vehiclesounds_t::m_DataMap, "vehiclesounds_t",
				 {{"iszSound", FIELD_STRING, 9},
				  {"pGears", FIELD_CUSTOM, 1},
				  {"crashSounds", FIELD_CUSTOM, 1},
				  {"iszStateSounds", FIELD_STRING, 20},
				  {"minStateTime", FIELD_FLOAT, 20}});
	ExpectFields(CBaseServerVehicle::m_DataMap, "CBaseServerVehicle",
				 {{"m_nNPCButtons", FIELD_INTEGER, 1},
				  {"m_nPrevNPCButtons", FIELD_INTEGER, 1},
				  {"m_flTurnDegrees", FIELD_FLOAT, 1},
				  {"m_flVehicleVolume", FIELD_FLOAT, 1},
				  {"m_vehicleSounds", FIELD_EMBEDDED, 1},
				  {"m_iSoundGear", FIELD_INTEGER, 1},
				  {"m_flSpeedPercentage", FIELD_FLOAT, 1},
				  {"m_pStateSound", FIELD_CUSTOM, 1},
				  {"m_pStateSoundFade", FIELD_CUSTOM, 1},
				  {"m_soundState", FIELD_INTEGER, 1},
				  {"m_soundStateStartTime", FIELD_TIME, 1},
				  {"m_lastSpeed", FIELD_FLOAT, 1},
				  {"m_iCurrentExitAnim", FIELD_INTEGER, 1},
				  {"m_vecCurrentExitEndPoint", FIELD_POSITION_VECTOR, 1},
				  {"m_chPreviousTextureType", FIELD_CHARACTER, 1},
				  {"m_savedViewOffset", FIELD_VECTOR, 1},
				  {"m_hExitBlocker", FIELD_EHANDLE, 1}});
	// Entry 4 is m_vehicleSounds in the list above. An embedded field is saved through the map it
	// points to, so it must be the one checked just before.
	EXPECT_EQ(CBaseServerVehicle::m_DataMap.m_pEntries[4].m_pEmbeddedMap, &vehiclesounds_t::m_DataMap);
	// Entries 1 and 2 are pGears and crashSounds, the two custom fields of vehiclesounds_t.
	for (int list : {1, 2})
	{
		const fielddesc_t &field = vehiclesounds_t::m_DataMap.m_pEntries[list];
		vehiclesounds_t sounds;
		const SaveCustomFieldInfo_t info{&sounds.pGears, &sounds, &field};
		EXPECT_FALSE(field.m_pSaveRestoreOps->Parse(info, "1 2 3")) << "lists are not set from level text";
	}
}

TEST_F(VehicleSoundSaveTest, RestoredListsHoldExactlyWhatWasSavedInOrder)
{
	struct Case
	{
		const char *m_pszWhat;
		const char *m_pszSavedScript;
		std::vector<float> m_MaxSpeeds;
		std::vector<std::string> m_CrashSounds;
	};
	// The first case matters as much as the second: a vehicle saved with empty lists must empty
	// those of the vehicle it is restored into.
	const Case cases[] = {
		{"a vehicle without gears or crash sounds", nullptr, {}, {}},
		{"a vehicle with three gears and two crash sounds",
		 CAR_SOUNDS,
		 {0.3f, 0.6f, 1.0f},
		 {"Car.CrashLow", "Car.CrashHigh"}},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(c.m_pszWhat);
		CSoundStateServerVehicle saved;
		if (c.m_pszSavedScript)
			saved.InitializeFromText(c.m_pszSavedScript, "car.txt");
		Save(saved);
		CSoundStateServerVehicle copy;
		// The copy starts with four gears and one crash sound, so a restore that appended to the
		// lists or left old elements behind would end with the wrong count.
		copy.InitializeFromText(OTHER_SOUNDS, "other.txt");
		ASSERT_EQ(copy.VehicleSounds().pGears.size(), 4u);
		ASSERT_TRUE(Restore(copy));
		const vehiclesounds_t &sounds = copy.VehicleSounds();
		ASSERT_EQ(sounds.pGears.size(), c.m_MaxSpeeds.size());
		for (size_t i = 0; i < c.m_MaxSpeeds.size(); ++i)
			EXPECT_FLOAT_EQ(sounds.pGears[i].flMaxSpeed, c.m_MaxSpeeds[i]) << i;
		ASSERT_EQ(sounds.crashSounds.size(), c.m_CrashSounds.size());
		for (size_t i = 0; i < c.m_CrashSounds.size(); ++i)
			EXPECT_STREQ(STRING(sounds.crashSounds[i].iszCrashSound), c.m_CrashSounds[i].c_str()) << i;
		if (!c.m_CrashSounds.empty())
		{
			// gearLimit follows iszCrashSound in the description, so a string read with the wrong
			// length would spoil it.
			EXPECT_EQ(sounds.crashSounds[0].gearLimit, 1) << "the string saved before the integer";
			EXPECT_FLOAT_EQ(sounds.crashSounds[1].flMinDeltaSpeed, 200.0f);
		}
	}
}

TEST_F(VehicleSoundSaveTest, ABadListCountIsRefusedAndTheRestOfTheVehicleReadsOn)
{
	// A list to damage, the count that was saved and the one written over it, then the sizes both
	// lists should have afterwards and the warning expected.
	struct Case
	{
		const char *m_pszList;
		int m_nSavedCount;
		int m_nCount;
		size_t m_nGears;
		size_t m_nCrashSounds;
		const char *m_pszWarning;
	};
	// A negative count leaves the damaged list empty. A count that is too large still gives the
	// elements that are really there: 4 written over 3 restores 3 gears, and so does 2147483647,
	// only with another message. The list that wasn't damaged keeps its full size in each row. Two
	// texts have no line end because they are matched as the beginning of a longer message.
	const Case cases[] = {
		{"pGears", 3, -1, 0, 2, "List pGears: refused the negative element count -1\n"},
		{"pGears", 3, INT_MIN, 0, 2, "List pGears: refused the negative element count -2147483648\n"},
		{"pGears", 3, 0x7FFFFFFF, 3, 2, "List pGears: refused the element count 2147483647"},
		{"pGears", 3, 4, 3, 2, "List pGears: restored 3 of 4 elements\n"},
		{"crashSounds", 2, -7, 3, 0, "List crashSounds: refused the negative element count -7\n"},
		{"crashSounds", 2, 0x10000000, 3, 2, "List crashSounds: refused the element count 268435456"},
	};
	for (const Case &c : cases)
	{
		SCOPED_TRACE(std::string(c.m_pszList) + " " + std::to_string(c.m_nCount));
		CSoundStateServerVehicle saved;
		saved.InitializeFromText(CAR_SOUNDS, "car.txt");
		saved.ForceSoundGear(2);
		saved.SetVehicleVolume(0.75f);
		// Each case saves again, since the count is overwritten in the record itself.
		const int nWritten = Save(saved);
		ASSERT_TRUE(SetSavedCount(c.m_pszList, c.m_nSavedCount, c.m_nCount, nWritten));

		CSoundStateServerVehicle copy;
		// The capture must exist before the restore, which is when the warnings are printed.
		testsupport::CSpewCapture output;
		// A refused count isn't a failed read: the restore as a whole still answers true.
		EXPECT_TRUE(Restore(copy)) << output.Text();
		EXPECT_NE(output.Text().find(c.m_pszWarning), std::string::npos) << output.Text();
		const vehiclesounds_t &sounds = copy.VehicleSounds();
		EXPECT_EQ(sounds.pGears.size(), c.m_nGears);
		EXPECT_EQ(sounds.crashSounds.size(), c.m_nCrashSounds);
		// Size alone wouldn't show memory reserved for the false count. The limit comes from the
		// bytes written, at most 65536 / 8 = 8192 elements with this buffer, far below the
		// 268435456 asked for.
		EXPECT_LE(sounds.pGears.capacity(), static_cast<size_t>(nWritten / 8)) << "no room for the saved count";
		EXPECT_LE(sounds.crashSounds.capacity(), static_cast<size_t>(nWritten / 8)) << "no room for the saved count";
		// State sounds and minimum times are saved after both lists, and the sound gear after the
		// whole embedded block, so correct values here show that reading continued at the right
		// place after the damaged list.
		EXPECT_STREQ(STRING(sounds.iszStateSounds[SS_GEAR_2]), "Car.Gear2");
		EXPECT_FLOAT_EQ(sounds.minStateTime[SS_GEAR_2], 2.0f);
		EXPECT_STREQ(STRING(sounds.iszSound[VS_MISC4]), "Car.Skid");
		EXPECT_EQ(copy.SoundGear(), 2);
		EXPECT_FLOAT_EQ(copy.VehicleVolume(), 0.75f);
	}
}
