// The byte form of one saved thing (layout: interfaces/iqphysicssave.h):
// CSaveRecordWriter gathers a payload and sends it with its header;
// CSaveRecordReader takes one record's payload and reads it back field by
// field. Both offer the same field calls, so a record's fields are listed once
// (VisitX(archive, record)) for writing and reading. A reader that meets a
// fault (short record, non-finite value, bad count) keeps the first reason,
// answers zeros from then on and never reads past the payload.
#pragma once

#include "interfaces/iqphysicssave.h"
#include "ostrum1/mathlib/matrix3x4.h"
#include "ostrum1/mathlib/vector.h"

#include <LinearMath/btTransform.h>
#include <cstdint>
#include <string>
#include <vector>

static_assert(sizeof(btScalar) == sizeof(float), "saved records hold single-precision Bullet values");

// What every record carries besides its kind's own fields.
struct SaveRecordStamp_t
{
	// The part of a substep the saving environment's clock kept.
	float unsimulatedTime = 0.0f;
	// The thing's own id.
	unsigned int id = PHYSSAVE_NO_ID;
};

class CSaveRecordWriter
{
public:
	static constexpr bool IS_READING = false;

	// A writer of an older version leaves out the later fields.
	explicit CSaveRecordWriter(unsigned short version = PHYSSAVE_RECORD_VERSION) : m_nVersion(version) {}

	void Float(const float &value) { Raw(&value, sizeof(value)); }
	void Int(const int &value) { Raw(&value, sizeof(value)); }
	void U16(const unsigned short &value) { Raw(&value, sizeof(value)); }
	void U32(const unsigned int &value) { Raw(&value, sizeof(value)); }
	void Bool(const bool &value);
	void Vec(const Vector &value);
	void Angles(const QAngle &value);
	void Matrix(const Matrix3x4 &value);
	void Bt(const btVector3 &value);
	void Transform(const btTransform &value);
	void Text(const std::string &value);
	// A count of what follows.
	void Count(const unsigned int &count, unsigned int) { U32(count); }
	// A run of bytes with its length.
	void Bytes(const std::vector<unsigned char> &bytes, unsigned int);
	// The record version written.
	unsigned short Version() const { return m_nVersion; }

	// Sends the header and the payload.
	void Send(IPhysicsSaveWriter &writer, int kind) const;
	const std::vector<unsigned char> &Payload() const { return m_Payload; }

private:
	void Raw(const void *pData, size_t size);

	unsigned short m_nVersion = PHYSSAVE_RECORD_VERSION;
	std::vector<unsigned char> m_Payload;
};

class CSaveRecordReader
{
public:
	static constexpr bool IS_READING = true;

	explicit CSaveRecordReader(std::vector<unsigned char> payload, unsigned short version = PHYSSAVE_RECORD_VERSION)
		: m_Payload(std::move(payload)), m_nVersion(version)
	{
	}

	void Float(float &value);
	void Int(int &value) { Raw(&value, sizeof(value)); }
	void U16(unsigned short &value) { Raw(&value, sizeof(value)); }
	void U32(unsigned int &value) { Raw(&value, sizeof(value)); }
	void Bool(bool &value);
	void Vec(Vector &value);
	void Angles(QAngle &value);
	void Matrix(Matrix3x4 &value);
	void Bt(btVector3 &value);
	// A rotation must be one (orthonormal, not mirrored).
	void Transform(btTransform &value);
	void Text(std::string &value);
	// At most the most, and no more than the bytes left could hold.
	void Count(unsigned int &count, unsigned int most);
	void Bytes(std::vector<unsigned char> &bytes, unsigned int most);
	// The version of the record read (older records lack later fields).
	unsigned short Version() const { return m_nVersion; }

	void Fail(const std::string &reason);
	bool Ok() const { return m_Reason.empty(); }
	const std::string &Reason() const { return m_Reason; }
	// Every byte of the payload was read (a longer record is a fault too).
	bool Finished();

private:
	void Raw(void *pData, size_t size);

	std::vector<unsigned char> m_Payload;
	unsigned short m_nVersion = PHYSSAVE_RECORD_VERSION;
	size_t m_nAt = 0;
	std::string m_Reason;
};

// Reads one record of the kind: its header checked (any version from the
// first to the current one), its payload whole. False, with the reason, for a
// record that cannot be used.
bool ReadSaveRecord(IPhysicsSaveReader &reader, int kind, std::vector<unsigned char> &payload, unsigned short &version,
					std::string &reason);

template <typename Archive, typename Stamp>
void VisitSaveRecordStamp(Archive &archive, Stamp &stamp)
{
	archive.Float(stamp.unsimulatedTime);
	archive.U32(stamp.id);
}
