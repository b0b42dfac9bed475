// Variants and outputs through the save buffer: every type a saved variant
// holds, positions moved with the landmark, an output's value and connections.
#include "saverestoretestfixture.h"

#include "dlls/entities/io/entityoutput.h"
#include "dlls/entities/io/variant.h"

namespace
{
// Saves variants through VariantSaveDataOps and outputs through their own Save and Restore, and
// checks what comes back. RoundTrip is the common path: it treats the variant itself as the saved
// object, writes it as one field, rewinds and reads it into another variant.
// PositionsMoveWithTheLandmark takes those steps by hand because the landmark offset has to change
// between writing and reading.
class VariantSaveTest : public SaveRestoreTest
{
protected:
	// Saves the value as a one-element variant member and reads it back.
	variant_t RoundTrip(const variant_t &value)
	{
		const fielddesc_t field = DataDescCustom("m_Value", 0, FIELDFLAG_SAVE, nullptr, VariantSaveDataOps());
		// Starts the record afresh, so one test can call this several times.
		m_pRecord->Rewind();
		CSave save(m_pData);
		save.WriteFields("Holder", &value, nullptr, &field, 1);
		Rewind();
		variant_t restored;
		// A value none of the tests saves, so a read that leaves the variant alone does not pass.
		restored.SetInt(12345);
		CRestore restore(m_pData);
		EXPECT_EQ(restore.ReadFields("Holder", &restored, nullptr, &field, 1), 1);
		EXPECT_EQ(restore.GetReadPos(), m_nWritten);
		return restored;
	}
};

TEST_F(VariantSaveTest, EveryHeldTypeComesBack)
{
	CBaseEntity *pEntity = Create("info_landmark");
	SetEntityTable({pEntity});
	m_pData->m_GameInfo.fUseLandmark = 1;

	variant_t flag, number, real, text, colour, vector, entity;
	flag.SetBool(true);
	number.SetInt(-5);
	real.SetFloat(2.25f);
	text.SetString(AllocPooledString("words"));
	colour.SetColor(1, 2, 3, 4);
	vector.SetVector(Vector(1.0f, 2.0f, 3.0f));
	entity.SetEntity(pEntity);

	EXPECT_TRUE(RoundTrip(flag).Bool());
	EXPECT_EQ(RoundTrip(number).Int(), -5);
	EXPECT_EQ(RoundTrip(real).Float(), 2.25f);
	EXPECT_STREQ(STRING(RoundTrip(text).StringID()), "words");
	EXPECT_EQ(RoundTrip(colour).Color32().b, 3);
	EXPECT_EQ(RoundTrip(vector).GetVector().z, 3.0f);
	EXPECT_EQ(RoundTrip(entity).GetEntity().Get(), pEntity);
}

TEST_F(VariantSaveTest, PositionsMoveWithTheLandmark)
{
	m_pData->m_GameInfo.fUseLandmark = 1;
	m_pData->m_GameInfo.vecLandmarkOffset = Vector(10.0f, 0.0f, 0.0f);
	variant_t position;
	position.SetPosition(Vector(15.0f, 1.0f, 2.0f));
	const fielddesc_t field = DataDescCustom("m_Value", 0, FIELDFLAG_SAVE, nullptr, VariantSaveDataOps());
	CSave save(m_pData);
	save.WriteFields("Holder", &position, nullptr, &field, 1);
	Rewind();
	// Stored as 15 - 10 = 5, read back as 5 + 110 = 115.
	m_pData->m_GameInfo.vecLandmarkOffset = Vector(110.0f, 0.0f, 0.0f);
	variant_t restored;
	CRestore restore(m_pData);
	ASSERT_EQ(restore.ReadFields("Holder", &restored, nullptr, &field, 1), 1);
	EXPECT_EQ(restored.FieldType(), FIELD_POSITION_VECTOR);
	EXPECT_EQ(restored.GetVector().x, 115.0f);
}

TEST_F(VariantSaveTest, AVariantOfATypeWithoutARecordComesBackAsZeroOfThatType)
{
	variant_t value;
	const short number = 7;
	// The type survives but the 7 does not: the restored variant is a short of 0, neither 7 nor
	// the 12345 it held before.
	value.Set(FIELD_SHORT, &number);
	const variant_t restored = RoundTrip(value);
	EXPECT_EQ(restored.FieldType(), FIELD_SHORT);
	EXPECT_EQ(restored.Int(), 0);
}

TEST_F(VariantSaveTest, AVoidVariantIsNotSaved)
{
	RoundTrip(variant_t());
	// A 4-byte record header and the 4-byte count.
	EXPECT_EQ(m_nWritten, 8) << "only the holder's record with a count of 0";
}

TEST_F(VariantSaveTest, AnOutputWithAValueButNoConnectionsIsSaved)
{
	COutputFloat output;
	output.Preset(4.5f);
	CSave save(m_pData);
	output.Save(save);
	output.AddConnectionFromText("sink,Record,,2,3");
	// The output is saved twice into one buffer, without and then with a connection, so the two
	// Restore calls below read them in that order. The text gives target, input, an empty
	// parameter, delay and times to fire.
	output.Save(save);
	Rewind();

	COutputFloat restored;
	CRestore restore(m_pData);
	restored.Restore(restore);
	EXPECT_EQ(restored.Get(), 4.5f);
	EXPECT_EQ(restored.CountConnections(), 0);
	restored.Restore(restore);
	ASSERT_EQ(restored.CountConnections(), 1);
	const CEventAction *pAction = restored.GetFirstAction();
	EXPECT_STREQ(STRING(pAction->m_iTarget), "sink");
	EXPECT_STREQ(STRING(pAction->m_iTargetInput), "Record");
	EXPECT_EQ(pAction->m_flDelay, 2.0f);
	EXPECT_EQ(pAction->m_nTimesToFire, 3);
	EXPECT_EQ(restore.GetReadPos(), m_nWritten);
}
} // namespace
